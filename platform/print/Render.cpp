#include "print/Render.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "print/Pages.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

namespace print_internal {

std::vector<TPage> SplitPages(const TPrintJob& job) {
    int count = 0;
    std::vector<size_t> texts;
    for (const TPrintCall& call : job.Calls) {
        if (call.Page > count) {
            count = call.Page;
            texts.resize(static_cast<size_t>(count), 0);
        }
        if (call.kind == TPrintCall::kText && call.Page >= 1) ++texts[static_cast<size_t>(call.Page - 1)];
    }
    std::vector<TPage> pages(static_cast<size_t>(count));
    for (size_t p = 0; p < pages.size(); ++p) pages[p].Texts.reserve(texts[p]);
    std::vector<char> started(pages.size(), 0);
    for (const TPrintCall& call : job.Calls) {
        if (call.Page < 1) continue;
        TPage& page = pages[static_cast<size_t>(call.Page - 1)];
        if (call.kind == TPrintCall::kText) {
            if (page.Texts.empty()) page.Format = call.Format;
            page.Texts.push_back(&call);
        } else if (!started[static_cast<size_t>(call.Page - 1)]) {
            page.Format = call.Format;
        }
        started[static_cast<size_t>(call.Page - 1)] = 1;
    }
    return pages;
}

namespace {

// Whether texts lie beyond a page: a line outside 1 to TamanhoQteLinhas, a column before 1, or an
// end past the page's width (TamanhoQteColunas at the default pitch).
class TPageLimits {
  public:
    explicit TPageLimits(const TPageFormat& format)
        : format_(format), width_(format.Columns / CharactersPerInch(format.FontSize)) {}

    bool Beyond(const TPrintCall& text) {
        if (text.Line < 1 || text.Line > format_.Lines || text.Column < 1) return true;
        if (text.Pitch != pitch_) Measure(text.Pitch);
        // The text ends at column - 1 + its characters, at most its bytes: the characters are
        // counted only when the bytes reach past the last end that fits.
        const double from = text.Column - 1;
        if (from + static_cast<double>(text.Text.size()) <= last_) return false;
        return Over(from + static_cast<double>(Chars(text.Text)));
    }

  private:
    // A text ending at `end` characters of the pitch lies past the page's width.
    bool Over(double end) const { return end / pitch_ > width_ + 1e-9; }
    // The last end that fits at a pitch (Over grows with the end).
    void Measure(double pitch) {
        pitch_ = pitch;
        last_ = std::floor((width_ + 1e-9) * pitch);
        while (Over(last_)) last_ -= 1;
        while (!Over(last_ + 1)) last_ += 1;
    }

    TPageFormat format_;
    double width_;
    double pitch_ = std::nan("");
    double last_ = 0;
};

}  // namespace

std::vector<TBeyondPage> ListBeyond(const std::vector<TPage>& pages) {
    std::vector<TBeyondPage> beyond;
    for (const TPage& page : pages) {
        TPageLimits limits(page.Format);
        for (const TPrintCall* text : page.Texts)
            if (limits.Beyond(*text)) beyond.push_back({text->Page, text->Line, text->Column, text->Text});
    }
    return beyond;
}

}  // namespace print_internal

using namespace print_internal;

namespace {

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// The rows of one page, one cell a character: Cell is char while every character of the page is
// below U+0100 (one byte a cell, the usual case) and char32_t otherwise.
template <class Cell>
class TPageRows {
  public:
    using Row = std::basic_string<Cell>;

    // Lays the page's texts out; false (Cell = char) at a character that does not fit in a cell.
    bool Lay(const TPage& page) {
        size_t count = 0;
        for (const TPrintCall* text : page.Texts)
            count = std::max(count, static_cast<size_t>(std::max(text->Line, 1)));
        if (rows_.size() < count) {
            rows_.resize(count);
            ascii_.resize(count);
        }
        count_ = count;
        for (size_t r = 0; r < count; ++r) {
            rows_[r].clear();
            ascii_[r] = 1;
        }
        for (const TPrintCall* text : page.Texts) {
            const size_t r = static_cast<size_t>(std::max(text->Line, 1)) - 1;
            Row& row = rows_[r];
            const size_t col = static_cast<size_t>(std::max(text->Column, 1)) - 1;
            const String& t = text->Text;
            // Room for the whole text at once (a byte is at most a character); blanks past its last
            // character are cut with the row's trailing blanks.
            if (row.size() < col + t.size()) row.resize(col + t.size(), Cell(' '));
            Cell* cell = row.data() + col;
            const char* const bytes = t.data();
            const size_t size = t.size();
            size_t i = 0;
            while (i < size) {
                // A run of ASCII: its printable characters, blanks and control characters leaving the
                // cell below them.
                size_t k = i;
                if constexpr (sizeof(Cell) == 1) {
                    for (; k + 8 <= size; k += 8) {
                        const uint64_t w = swar::Load(bytes + k);
                        if ((w & swar::kHigh) != 0) break;
                        const uint64_t keep = swar::Spread(swar::Printable(w));
                        swar::Store(cell, (swar::Load(cell) & ~keep) | (w & keep));
                        cell += 8;
                    }
                }
                for (; k < size && static_cast<unsigned char>(bytes[k]) < 0x80; ++k, ++cell) {
                    const unsigned char b = static_cast<unsigned char>(bytes[k]);
                    if (b > 0x20 && b != 0x7F) *cell = static_cast<Cell>(b);
                }
                i = k;
                if (i == size) break;
                const char32_t c = unicode::Decode(t, i);
                if constexpr (sizeof(Cell) == 1)
                    if (c > 0xFF) return false;
                if (!IsControl(c)) {
                    *cell = static_cast<Cell>(c);
                    ascii_[r] = 0;
                }
                ++cell;
            }
        }
        return true;
    }

    // The rows as UTF-8, trailing blanks cut, each ending in "\n".
    void Write(String& out) const {
        for (size_t r = 0; r < count_; ++r) {
            const Row& row = rows_[r];
            size_t end = row.size();
            while (end > 0 && row[end - 1] == Cell(' ')) --end;
            const Cell* cells = row.data();
            const size_t at = out.size();
            if (ascii_[r] != 0) {
                out.resize(at + end + 1);
                char* p = out.data() + at;
                if constexpr (sizeof(Cell) == 1)
                    std::memcpy(p, cells, end);
                else
                    for (size_t i = 0; i < end; ++i) p[i] = static_cast<char>(cells[i]);
                p[end] = '\n';
                continue;
            }
            if constexpr (sizeof(Cell) == 1) {
                // Latin-1: two bytes for each character from U+0080.
                out.resize(at + 2 * end + 1);
                char* p = out.data() + at;
                for (size_t i = 0; i < end; ++i) {
                    if (i + 8 <= end) {
                        const uint64_t w = swar::Load(cells + i);
                        if ((w & swar::kHigh) == 0) {
                            swar::Store(p, w);
                            p += 8;
                            i += 7;
                            continue;
                        }
                    }
                    const unsigned char c = static_cast<unsigned char>(cells[i]);
                    if (c < 0x80) {
                        *p++ = static_cast<char>(c);
                    } else {
                        *p++ = static_cast<char>(0xC0 | (c >> 6));
                        *p++ = static_cast<char>(0x80 | (c & 0x3F));
                    }
                }
                *p++ = '\n';
                out.resize(static_cast<size_t>(p - out.data()));
            } else {
                for (size_t i = 0; i < end; ++i) unicode::Append(out, Code(cells[i]));
                out += '\n';
            }
        }
    }

  private:
    static char32_t Code(Cell c) { return static_cast<char32_t>(static_cast<std::make_unsigned_t<Cell>>(c)); }

    std::vector<Row> rows_;    // kept from page to page
    std::vector<char> ascii_;  // per row: no character from U+0080 placed
    size_t count_ = 0;         // rows of the page: 1 to its last printed line
};

}  // namespace

TRendered RenderTextPages(const TPrintJob& job) {
    const std::vector<TPage> pages = SplitPages(job);
    TRendered out;
    out.Beyond = ListBeyond(pages);
    TPageRows<char> narrow;
    TPageRows<char32_t> wide;
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) out.Bytes += "\f\n";
        if (narrow.Lay(pages[p])) {
            narrow.Write(out.Bytes);
        } else {
            wide.Lay(pages[p]);
            wide.Write(out.Bytes);
        }
    }
    return out;
}

namespace {

// The base letter of an accented Latin letter, 0 for any other character.
char BaseLetter(char32_t c) {
    // Latin-1 letters from U+00C0 to U+00FF and their base letters ('\0': none, kept as it is).
    static const char base[] =
        "AAAAAAACEEEEIIII"    // C0..CF (Æ kept below)
        "DNOOOOO\0OUUUUYTs"   // D0..DF (× kept, Þ, ß kept)
        "aaaaaaaceeeeiiii"    // E0..EF
        "dnooooo\0ouuuuyty";  // F0..FF (÷ kept, þ)
    if (c >= 0xC0 && c <= 0xFF && c != 0xC6 && c != 0xE6 && c != 0xDE && c != 0xDF && c != 0xFE)
        return base[c - 0xC0];
    switch (c) {
        case 0x160:
            return 'S';
        case 0x161:
            return 's';
        case 0x17D:
            return 'Z';
        case 0x17E:
            return 'z';
        case 0x178:
            return 'Y';
        default:
            return 0;
    }
}

}  // namespace

String RemoveAccents(const String& text) {
    String out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const char b = BaseLetter(unicode::Decode(text, i));
        if (b != 0)
            out += b;
        else
            out.append(text, start, i - start);
    }
    return out;
}

namespace {

// The printer's state the writer keeps in step with, to send a command only when it changes.
struct TEscPState {
    int cpiBase = -1;  // 10 or 12
    int condensed = -1;
    int doubleWidth = -1;
    double pitch = std::nan("");  // the last pitch set, which the three above give
};

// Writes at p the commands that set a pitch (at most 6 bytes); returns the end.
char* Pitch(char* out, TEscPState& st, double pitch) {
    if (pitch == st.pitch) return out;
    st.pitch = pitch;
    // 10 and 12 cpi are the printer's pitches; condensed makes 17 and 20 of them; double width
    // halves any of them.
    bool dbl = false;
    double p = pitch;
    if (p < 9.5) {
        dbl = true;
        p *= 2;
    }
    int base = 10;
    int cond = 0;
    if (p >= 19.5) {
        base = 12;
        cond = 1;
    } else if (p >= 14.5) {
        cond = 1;
    } else if (p >= 11.5) {
        base = 12;
    }
    if (base != st.cpiBase) {
        *out++ = '\x1b';
        *out++ = base == 12 ? 'M' : 'P';
        st.cpiBase = base;
    }
    if (cond != st.condensed) {
        *out++ = cond ? '\x0f' : '\x12';
        st.condensed = cond;
    }
    const int d = dbl ? 1 : 0;
    if (d != st.doubleWidth) {
        *out++ = '\x1b';
        *out++ = 'W';
        *out++ = static_cast<char>(d);
        st.doubleWidth = d;
    }
    return out;
}

// std::lround of a value that is not negative, without the library call.
long Round(double v) {
    long r = static_cast<long>(v);
    if (v - static_cast<double>(r) >= 0.5) ++r;  // exact: v and r share their integer part
    return r;
}

// A text as the printer takes it: Windows-1252, control characters as blanks, a byte that
// is no character as '?', accented letters as their base letters with SemAcento.
// Writes at p (room for text.size() bytes: a character is at least a byte); returns the end.
char* PrinterText(char* p, const String& text, TAcentuacao accents) {
    const char* const bytes = text.data();
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        size_t k = i;
        for (; k + 8 <= size; k += 8, p += 8) {
            const uint64_t w = swar::Load(bytes + k);
            if ((w & swar::kHigh) != 0) break;
            // Control characters (below 0x20, DEL) as blanks; a blank is a blank either way.
            const uint64_t keep = swar::Spread(swar::Printable(w));
            swar::Store(p, (w & keep) | (0x20 * swar::kOnes & ~keep));
        }
        for (; k < size && static_cast<unsigned char>(bytes[k]) < 0x80; ++k) {
            const unsigned char b = static_cast<unsigned char>(bytes[k]);
            *p++ = b < 0x20 || b == 0x7F ? ' ' : static_cast<char>(b);
        }
        i = k;
        if (i == size) break;
        bool valid = true;
        const char32_t c = unicode::Decode(text, i, &valid);
        char base = 0;
        if (!valid)
            *p++ = '?';
        else if (IsControl(c))
            *p++ = ' ';
        else if (accents == SemAcento && (base = BaseLetter(c)) != 0)
            *p++ = base;
        else if (c <= 0xFF)
            *p++ = static_cast<char>(c);
        else
            *p++ = Utf8ToWin1252(unicode::Encode(c))[0];  // the code page's own, or '?'
    }
    return p;
}

}  // namespace

TRendered RenderEscP(const TPrintJob& job, TAcentuacao accents) {
    const std::vector<TPage> pages = SplitPages(job);
    TRendered out;
    out.Beyond = ListBeyond(pages);
    // Room for the most the job can take, written in place and cut to what was written.
    size_t room = 2;
    for (const TPage& page : pages) {
        room += 5 + 2;
        int line = 1;
        for (const TPrintCall* text : page.Texts) {
            const int target = std::max(text->Line, 1);
            room += 1 + static_cast<size_t>(target > line ? target - line : 3 * (line - target)) + 6 + 4 +
                    text->Text.size();
            line = target;
        }
    }
    String& bytes = out.Bytes;
    bytes.resize(room);
    char* b = bytes.data();
    *b++ = '\x1b';
    *b++ = '@';
    TEscPState st;
    for (const TPage& page : pages) {
        // At the top of the form: line spacing, then the form length (which makes this line the top).
        *b++ = '\x1b';
        *b++ = page.Format.LPP == Oito ? '0' : '2';
        *b++ = '\x1b';
        *b++ = 'C';
        *b++ = static_cast<char>(std::clamp(page.Format.Lines, 1, 127));
        const char reverseUnit = page.Format.LPP == Oito ? 27 : 36;  // one line in 1/216 inch
        int line = 1;
        for (const TPrintCall* text : page.Texts) {
            const int target = std::max(text->Line, 1);
            if (target > line) {
                *b++ = '\r';
                b = std::fill_n(b, target - line, '\n');
            } else if (target < line) {
                for (int i = target; i < line; ++i) {
                    *b++ = '\x1b';
                    *b++ = 'j';
                    *b++ = reverseUnit;
                }
                *b++ = '\r';
            } else {
                *b++ = '\r';
            }
            line = target;
            b = Pitch(b, st, text->Pitch);
            const long units = Round((std::max(text->Column, 1) - 1) * 60.0 / text->Pitch);
            *b++ = '\x1b';
            *b++ = '$';
            *b++ = static_cast<char>(units % 256);
            *b++ = static_cast<char>(units / 256);
            b = PrinterText(b, text->Text, accents);
        }
        *b++ = '\r';
        *b++ = '\f';
    }
    bytes.resize(static_cast<size_t>(b - bytes.data()));
    return out;
}
