#include "print/Render.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "print/Pages.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

namespace print_internal {

TPage PageOf(const TPrintJob& job, int p) {
    const int count = job.Pages();
    const char* const record = job.Record();
    TPage page;
    const TPrintJob::TPageStart& start = job.PageStart(p);
    page.Number = p;
    page.Begin = record + start.At;
    page.End = p < count ? record + job.PageStart(p + 1).At : job.RecordEnd();
    // The format at the page's first text, or at its start when it has none.
    uint32_t formatAt = start.FormatAt;
    for (const char* at = page.Begin; at != page.End;) {
        const TEntry e = EntryAt(at);
        if (IsText(e)) {
            page.HasTexts = true;
            break;
        }
        if (e.Kind == TEntry::kFormat) formatAt = static_cast<uint32_t>(e.A);
        at = Next(at, e);
    }
    page.Format = job.FormatAt(page.HasTexts ? formatAt : start.FormatAt);
    return page;
}

std::vector<TPage> SplitPages(const TPrintJob& job) {
    const int count = job.Pages();
    std::vector<TPage> pages;
    pages.reserve(static_cast<size_t>(std::max(count, 0)));
    TReadBack read(job);
    for (int p = 1; p <= count; ++p) {
        pages.push_back(PageOf(job, p));
        read.Past(pages.back().Begin);
    }
    return pages;
}

namespace {

// A text of a page as laying out reads it: its entry, the style entry it prints in, its place in
// inches and its bytes (composed); where its printed characters lie is read only for a text that
// may reach another's; the bytes it keeps.
struct TPlaced {
    const char* At;     // its entry
    const char* Style;  // the style entry in force
    int Line;
    int Column;
    double Start;  // (column - 1) / pitch
    float Pitch;
    const char* Bytes;
    uint32_t Size;
    uint32_t Kept;      // bytes kept (Size when not cut)
    bool Shown = true;  // false: cut to nothing at the page's width, not printed
    bool Read = false;
    double Printed = 0;  // where its first printed character (not a blank or control character) starts
    double Reach = 0;    // where its last printed character ends (Start when it prints none)
    bool Prints() const { return Reach > Start; }
    std::string_view Text() const { return {Bytes, Kept}; }
};

bool IsBlank(char32_t c) {
    return c == U' ' || c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// Reads where a text's printed characters lie.
void ReadPrinted(TPlaced& t) {
    if (t.Read) return;
    t.Read = true;
    const std::string_view text(t.Bytes, t.Size);
    size_t first = 0, last = 0, chars = 0;
    bool any = false;
    for (size_t i = 0; i < text.size(); ++chars)
        if (!IsBlank(Decode(text, i))) {
            if (!any) first = chars;
            any = true;
            last = chars + 1;
        }
    t.Printed = t.Start + static_cast<double>(first) / t.Pitch;
    t.Reach = t.Start + static_cast<double>(last) / t.Pitch;
}

// The bytes of a text's characters that end by `at` (inches), the text starting at `start`.
size_t KeptBytes(std::string_view text, double start, float pitch, double at) {
    const double room = (at - start) * pitch + 1e-6;
    size_t chars = 0, i = 0;
    while (i < text.size()) {
        if (static_cast<double>(chars) + 1 > room) return i;
        Decode(text, i);
        ++chars;
    }
    return text.size();
}

// A text that reaches the printed characters of a text starting right of it on its line ends at the
// nearest start of those (Kept). `order` is the page's texts by line, then start.
void CutAtNextColumns(std::vector<TPlaced>& texts, const std::vector<uint32_t>& order) {
    for (size_t i = 0; i < order.size(); ++i) {
        TPlaced& t = texts[order[i]];
        size_t j = i + 1;
        while (j < order.size() && texts[order[j]].Line == t.Line && texts[order[j]].Start <= t.Start + 1e-9)
            ++j;
        // Its bytes are at least its characters: ending by the next start, it reaches no text.
        if (j == order.size() || texts[order[j]].Line != t.Line ||
            t.Start + t.Size / static_cast<double>(t.Pitch) <= texts[order[j]].Start + 1e-9)
            continue;
        ReadPrinted(t);
        if (!t.Prints()) continue;
        for (; j < order.size() && texts[order[j]].Line == t.Line && texts[order[j]].Start < t.Reach; ++j) {
            TPlaced& u = texts[order[j]];
            ReadPrinted(u);
            if (u.Prints() && t.Reach > u.Printed + 1e-9) {
                // the nearest: the texts are in order of their starts
                t.Kept = static_cast<uint32_t>(KeptBytes(t.Text(), t.Start, t.Pitch, u.Start));
                break;
            }
        }
    }
}

// A page as laid out: its texts in call order, whether it differs from the record, whether its
// texts came in the order of their lines.
struct TLaidPage {
    std::vector<TPlaced> Texts;
    uint32_t FormatAt = 0;  // the format at its first text, or at its start
    bool Changed = false;
    bool InLineOrder = true;
};

// Copies an entry with its payload to `to`; returns the end.
char* CopyEntry(char* to, const char* at) {
    const TEntry e = EntryAt(at);
    std::memcpy(to, at, sizeof e + e.Size);
    return to + sizeof e + e.Size;
}

// Writes a text's entry with the bytes it keeps (its kind said again from them); returns the end.
char* WriteText(char* to, const TPlaced& t) {
    TEntry e = EntryAt(t.At);
    e.Size = t.Kept;
    const bool high =
        print_internal::CopyText(to + sizeof e, t.Bytes, t.Kept) != print_internal::kCopiedAscii;
    e.Kind = high ? TEntry::kTextHigh : TEntry::kText;
    std::memcpy(to, &e, sizeof e);
    return to + sizeof e + e.Size;
}

}  // namespace

const TPrintJob& TLaidOut::Of(const TPrintJob& job, TPrintJob& cut,
                              std::optional<std::vector<TBeyondPage>>& beyond) {
    if (!job.MayNeedLayingOut()) return job;
    beyond.emplace();
    const std::vector<TPage> pages = SplitPages(job);
    std::vector<TLaidPage> laid(pages.size());
    std::vector<String> composed;  // the texts composed anew, in call order
    size_t grown = 0;              // bytes the composed texts add to the record
    std::vector<uint32_t> order;
    bool changed = false;
    for (size_t p = 0; p < pages.size(); ++p) {
        const TPage& page = pages[p];
        TLaidPage& lp = laid[p];
        std::vector<TPlaced>& texts = lp.Texts;
        // The texts in call order, composed.
        const char* style = nullptr;
        float pitch = 10;
        int line = INT_MIN;
        lp.FormatAt = job.PageStart(page.Number).FormatAt;
        for (const char* at = page.Begin; at != page.End;) {
            const TEntry e = EntryAt(at);
            if (e.Kind == TEntry::kFormat && texts.empty()) {
                lp.FormatAt = static_cast<uint32_t>(e.A);
            } else if (IsStyle(e)) {
                style = at;
                pitch = PitchOf(e);
            } else if (IsText(e)) {
                std::string_view text(at + sizeof e, e.Size);
                if (e.Kind == TEntry::kTextHigh && !unicode::IsComposed(text)) {
                    composed.push_back(unicode::Composed(text));
                    grown += composed.back().size() > text.size() ? composed.back().size() - text.size() : 0;
                    text = {};  // its bytes once `composed` is whole
                    lp.Changed = true;
                }
                texts.push_back({at, style, e.A, e.B, (e.B - 1.0) / pitch, pitch, text.data(),
                                 static_cast<uint32_t>(text.size()), static_cast<uint32_t>(text.size())});
                // (the line it prints on: a line before the first prints on the first)
                if (std::max(e.A, 1) < line) lp.InLineOrder = false;
                line = std::max(e.A, 1);
            }
            at = Next(at, e);
        }
    }
    // The composed texts' bytes, now that they stay where they are.
    {
        size_t c = 0;
        for (TLaidPage& lp : laid)
            for (TPlaced& t : lp.Texts)
                if (t.Bytes == nullptr) {
                    t.Bytes = composed[c].data();
                    t.Size = t.Kept = static_cast<uint32_t>(composed[c].size());
                    ++c;
                }
    }
    for (size_t p = 0; p < pages.size(); ++p) {
        const TPage& page = pages[p];
        TLaidPage& lp = laid[p];
        std::vector<TPlaced>& texts = lp.Texts;
        if (texts.size() >= 2) {
            order.resize(texts.size());
            for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
            const auto before = [&](uint32_t a, uint32_t b) {
                const TPlaced &x = texts[a], &y = texts[b];
                return x.Line != y.Line ? x.Line < y.Line : x.Start < y.Start;
            };
            if (!std::is_sorted(order.begin(), order.end(), before))
                std::stable_sort(order.begin(), order.end(), before);
            CutAtNextColumns(texts, order);
        }
        // The texts beyond the page as cut at the next column, then the cut at the page's width.
        TPageLimits limits(page.Format);
        for (TPlaced& t : texts) {
            const TText shown{t.Line, t.Column, t.Pitch, t.Text()};
            limits.Check(page.Number, shown, *beyond);
            const size_t within = limits.Shown(shown);
            if (within == TPageLimits::kNotShown)
                t.Shown = false;
            else
                t.Kept = static_cast<uint32_t>(within);
            if (t.Kept != t.Size || !t.Shown) lp.Changed = true;
        }
        if (!lp.InLineOrder) lp.Changed = true;
        changed = changed || lp.Changed;
    }
    if (!changed) return job;
    // The copy: the same entries, each page's texts as laid out (cut, composed, in line order), the
    // pages' starts moved with them.
    cut = TPrintJob();
    cut.Printer = job.Printer;
    cut.Accents = job.Accents;
    cut.Title = job.Title;
    cut.Port = job.Port;
    cut.Preview = job.Preview;
    cut.PreviewCaption = job.PreviewCaption;
    cut.formats_ = job.formats_;
    cut.pages_ = job.pages_;
    // (Every entry is written at most once, with at most its bytes or its composed ones, but a page
    // laid out says a text's style again: an entry more a text at most.)
    size_t room = job.record_.size() + grown;
    for (const TLaidPage& lp : laid)
        if (lp.Changed) room += lp.Texts.size() * sizeof(TEntry);
    char* const begin = cut.record_.Grow(room);
    char* to = begin;
    std::vector<uint32_t> lines;
    for (size_t p = 0; p < pages.size(); ++p) {
        const TPage& page = pages[p];
        const TLaidPage& lp = laid[p];
        cut.pages_[p].At = static_cast<uint32_t>(to - begin);
        if (!lp.Changed) {
            const auto n = static_cast<size_t>(page.End - page.Begin);
            std::memcpy(to, page.Begin, n);
            to += n;
            continue;
        }
        // The entries before the page's first text (its start, the format it prints in), its texts
        // by line, each with its style where it changes, then the page's other entries (so that the
        // page keeps its format whichever text comes first; a page whose texts all went keeps it
        // from its start).
        cut.pages_[p].FormatAt = lp.FormatAt;
        const char* at = page.Begin;
        for (TEntry e; at != page.End && !IsText(e = EntryAt(at)); at = Next(at, e))
            if (!IsStyle(e)) to = CopyEntry(to, at);
        lines.resize(lp.Texts.size());
        for (uint32_t i = 0; i < lines.size(); ++i) lines[i] = i;
        if (!lp.InLineOrder)
            std::stable_sort(lines.begin(), lines.end(), [&](uint32_t a, uint32_t b) {
                return std::max(lp.Texts[a].Line, 1) < std::max(lp.Texts[b].Line, 1);
            });
        TEntry style{};
        bool styled = false;
        for (const uint32_t i : lines) {
            const TPlaced& t = lp.Texts[i];
            if (!t.Shown) continue;
            const TEntry s = EntryAt(t.Style);
            if (!styled || s.Kind != style.Kind || s.A != style.A || s.B != style.B) {
                to = CopyEntry(to, t.Style);
                style = s;
                styled = true;
            }
            to = WriteText(to, t);
        }
        for (TEntry e; at != page.End; at = Next(at, e))
            if (!IsText(e = EntryAt(at)) && !IsStyle(e)) to = CopyEntry(to, at);
    }
    cut.record_.Commit(to);
    cut.record_.Close();
    return cut;
}

std::vector<TBeyondPage> ListBeyond(const std::vector<TPage>& pages) {
    std::vector<TBeyondPage> beyond;
    for (const TPage& page : pages) {
        TPageLimits limits(page.Format);
        ForEachText(page, [&](const TText& t) { limits.Check(page.Number, t, beyond); });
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
// below U+0100 (one byte a cell, the usual case) and char32_t otherwise. The rows share one block,
// a row of the page's widest reach apart; each row holds cells up to its length, blanks where
// nothing printed, and the cells past it are not touched until a text reaches them.
template <class Cell>
class TPageRows {
  public:
    // Lays the page's texts out; false (Cell = char) at a character that does not fit in a cell.
    bool Lay(const TPage& page) {
        // Rows 1 to the last printed line; a row's reach is at most its texts' columns plus bytes
        // (a byte is at most a character) and a word a text's last bytes may be written in.
        size_t count = 0, reach = 0;
        ForEachShownText(page, [&](const TText& t) {
            count = std::max(count, static_cast<size_t>(std::max(t.Line, 1)));
            reach = std::max(reach, static_cast<size_t>(std::max(t.Column, 1)) - 1 + t.Text.size());
        });
        const size_t stride = reach + sizeof(uint64_t);  // a last word (Place)
        if (count * stride > room_) {
            room_ = std::max(count * stride, 2 * room_);
            cells_ = std::make_unique_for_overwrite<Cell[]>(room_);
        }
        if (lengths_.size() < count) {
            lengths_.resize(count);
            ascii_.resize(count);
        }
        count_ = count;
        stride_ = stride;
        std::fill_n(lengths_.begin(), count, 0);
        std::fill_n(ascii_.begin(), count, 1);
        bool fits = true;
        ForEachShownText(page, [&](const TText& text) {
            if (!fits) return;
            const size_t r = static_cast<size_t>(std::max(text.Line, 1)) - 1;
            Cell* const row = cells_.get() + r * stride;
            const size_t col = static_cast<size_t>(std::max(text.Column, 1)) - 1;
            const std::string_view t = text.Text;
            size_t& length = lengths_[r];
            Cell* end;
            if (col >= length) {
                // Past what the row holds (texts placed left to right): blanks up to the text, and
                // the text written over nothing.
                if constexpr (sizeof(Cell) == 1) {
                    // A word at a time: what passes the text's column lies where it will be written.
                    // (Gaps are short: plain stores, not a call to memset.)
                    for (Cell* c = row + length; c < row + col; c += 8) {
                        uint64_t blanks = 0x20 * swar::kOnes;
                        asm("" : "+r"(blanks));
                        swar::Store(c, blanks);
                    }
                } else {
                    std::fill(row + length, row + col, Cell(' '));
                }
                end = Place<false>(row + col, t, r);
            } else {
                // Over what the row holds: blanks under the whole text, and its blanks and control
                // characters leaving the cells below them.
                if (col + t.size() > length) std::fill(row + length, row + col + t.size(), Cell(' '));
                length = std::max(length, col + t.size());
                end = Place<true>(row + col, t, r);
            }
            if (end == nullptr) {
                fits = false;
                return;
            }
            length = std::max(length, static_cast<size_t>(end - row));
        });
        return fits;
    }

    // The rows as UTF-8, trailing blanks cut, each ending in "\n".
    void Write(String& out) const {
        // Room for the page at once (a byte a cell in a row of ASCII, at most two below U+0100, four
        // above), grown by half: a long job's text stays in the heap's usual blocks.
        size_t need = out.size();
        for (size_t r = 0; r < count_; ++r)
            need += (ascii_[r] != 0 ? 1 : sizeof(Cell) == 1 ? 2 : 4) * lengths_[r] + 1;
        if (need > out.capacity()) out.reserve(std::max(need, out.capacity() + out.capacity() / 2));
        for (size_t r = 0; r < count_; ++r) {
            const Cell* const cells = cells_.get() + r * stride_;
            size_t end = lengths_[r];
            while (end > 0 && cells[end - 1] == Cell(' ')) --end;
            if (ascii_[r] != 0) {
                if constexpr (sizeof(Cell) == 1) {
                    out.append(cells, end);
                } else {
                    const size_t at = out.size();
                    out.resize(at + end);
                    char* p = out.data() + at;
                    for (size_t i = 0; i < end; ++i) p[i] = static_cast<char>(cells[i]);
                }
                out += '\n';
                continue;
            }
            if constexpr (sizeof(Cell) == 1) {
                // Latin-1: two bytes for each character from U+0080.
                const size_t at = out.size();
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

    // Writes a text's characters from cell on, in row r: printable ones over the cell; blanks and
    // control characters leave the cell below them (Over) or a blank (not Over: nothing below).
    // Returns the cell past the text's last character, nullptr (Cell = char) at a character that
    // does not fit in a cell.
    template <bool Over>
    Cell* Place(Cell* cell, std::string_view t, size_t r) {
        const char* const bytes = t.data();
        const size_t size = t.size();
        size_t i = 0;
        while (i < size) {
            // A run of ASCII.
            size_t k = i;
            if constexpr (sizeof(Cell) == 1) {
                for (; k + 8 <= size; k += 8) {
                    const uint64_t w = swar::Load(bytes + k);
                    if ((w & swar::kHigh) != 0) break;
                    const uint64_t keep = swar::Spread(swar::Printable(w));
                    if constexpr (Over)
                        swar::Store(cell, (swar::Load(cell) & ~keep) | (w & keep));
                    else
                        swar::Store(cell, (0x20 * swar::kOnes & ~keep) | (w & keep));
                    cell += 8;
                }
                // Fewer than 8 bytes left: one word, read over what follows the text in the record and
                // written whole, its cells past the text left as they were (Over) or past the row's
                // length, where nothing is kept (not Over).
                if (k < size && size - k < 8) {
                    const uint64_t w = swar::First(swar::Load(bytes + k), size - k);
                    if ((w & swar::kHigh) == 0) {
                        const uint64_t keep = swar::Spread(swar::Printable(w));
                        if constexpr (Over)
                            swar::Store(cell, (swar::Load(cell) & ~keep) | (w & keep));
                        else
                            swar::Store(cell, (0x20 * swar::kOnes & ~keep) | (w & keep));
                        cell += size - k;
                        break;
                    }
                }
            }
            for (; k < size && static_cast<unsigned char>(bytes[k]) < 0x80; ++k, ++cell) {
                const unsigned char b = static_cast<unsigned char>(bytes[k]);
                if (b > 0x20 && b != 0x7F)
                    *cell = static_cast<Cell>(b);
                else if constexpr (!Over)
                    *cell = Cell(' ');
            }
            i = k;
            if (i == size) break;
            const char32_t c = print_internal::Decode(t, i);
            if constexpr (sizeof(Cell) == 1)
                if (c > 0xFF) return nullptr;
            if (!IsControl(c)) {
                *cell = static_cast<Cell>(c);
                ascii_[r] = 0;
            } else if constexpr (!Over) {
                *cell = Cell(' ');
            }
            ++cell;
        }
        return cell;
    }

    std::unique_ptr<Cell[]> cells_;  // count_ rows of stride_ cells; kept from page to page
    size_t room_ = 0;                // cells in cells_
    std::vector<size_t> lengths_;    // per row: the cells it holds
    std::vector<char> ascii_;        // per row: no character from U+0080 placed
    size_t count_ = 0;               // rows of the page: 1 to its last printed line
    size_t stride_ = 1;
};

// Makes room for `need` more bytes at b in the output, grown by half at least; returns where b and
// the output's end now stand.
[[gnu::noinline]] std::pair<char*, char*> Grow(String& bytes, char* b, size_t need) {
    const size_t at = static_cast<size_t>(b - bytes.data());
    bytes.resize(std::max(bytes.size() + bytes.size() / 2, at + need));
    return {bytes.data() + at, bytes.data() + bytes.size()};
}

// The quick test of a text against its page (the renderers check each text as they write it): a
// text on a line of the page, from column 1, whose bytes end by the last end that fits at its pitch
// lies within; any other goes to the full check (TPageLimits::Check).
class TQuickLimits {
  public:
    explicit TQuickLimits(const TPageFormat& format)
        : limits_(format), lines_(static_cast<unsigned>(std::max(format.Lines, 0))) {}
    const TPageFormat& Format() const { return limits_.Format(); }
    // The page's lines, and the last end that fits at a pitch (see TPageLimits::LastEnd).
    unsigned Lines() const { return lines_; }
    int64_t LastEnd(float pitch) {
        if (pitch != pitch_) {
            pitch_ = pitch;
            lastEnd_ = limits_.LastEnd(pitch);
        }
        return lastEnd_;
    }

    // Adds a text of page `page` to `beyond` when it lies beyond the page.
    void Check(int page, const TText& t, std::vector<TBeyondPage>& beyond) {
        if (t.Pitch != pitch_) [[unlikely]] {
            pitch_ = t.Pitch;
            lastEnd_ = limits_.LastEnd(t.Pitch);
        }
        if (static_cast<unsigned>(t.Line) - 1U >= lines_ || t.Column < 1 ||
            t.Column - 1 + static_cast<int64_t>(t.Text.size()) > lastEnd_) [[unlikely]]
            limits_.Check(page, t, beyond);
    }
    // The bytes of a text that print within the page's width (TPageLimits::Shown), after Check.
    size_t Shown(const TText& t) {
        if (std::max(t.Column, 1) - 1 + static_cast<int64_t>(t.Text.size()) <= lastEnd_) [[likely]]
            return t.Text.size();
        return limits_.Shown(t);
    }

  private:
    TPageLimits limits_;
    unsigned lines_;
    float pitch_ = std::nanf("");
    int64_t lastEnd_ = 0;
};

// The UTF-8 of the character from U+0080 at t[i] as a text page shows it (a control character as a
// blank, a byte that is no character as the character of its value, as unicode::Decode gives it),
// written at p; returns the end and where the next
// character starts. Out of line: the loop over a text's ASCII keeps its place in a register.
[[gnu::noinline]] std::pair<char*, size_t> PageChar(char* p, std::string_view t, size_t i) {
    const char32_t c = print_internal::Decode(t, i);
    if (IsControl(c)) {
        *p++ = ' ';
    } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        const String e = unicode::Encode(c);
        p = std::copy(e.begin(), e.end(), p);
    }
    return {p, i};
}

// Where Stream stands on a page, and what a text must be for the plain run: the cursor and the
// output's end, the line being written (its start, its characters so far), the last end that fits
// at the pitch of the texts from here, the page's lines.
struct TPageRun {
    char* b;
    char* limit;
    char* lineStart;
    int line;
    size_t filled;
    int64_t lastEnd;
    unsigned lines;
};

// Writes texts from `at` on while each is the plain case, which is most of a layout's: a text (no
// other entry) on a line of the page below the one being written or on it past its characters,
// from column 1 and within the page's width, in ASCII (kText), with room for it in the output. Stops at the
// first entry that is not (nothing of it written) and returns it; Stream writes it in full. Out of
// line and without calls, so that its loop keeps everything in registers.
[[gnu::noinline]] const char* PlainPageTexts(const char* at, const char* end, TPageRun& run) {
    char* b = run.b;
    char* const limit = run.limit;
    char* lineStart = run.lineStart;
    int line = run.line;
    size_t filled = run.filled;
    const int64_t lastEnd = run.lastEnd;
    const unsigned lines = run.lines;
    while (at != end) {
        const TEntry e = EntryAt(at);
        const int row = e.A, column = e.B;
        const size_t size = e.Size;
        if (e.Kind != TEntry::kText || static_cast<unsigned>(row) - 1U >= lines || column < 1 ||
            column - 1 + static_cast<int64_t>(size) > lastEnd || row < line)
            break;
        const auto col = static_cast<size_t>(column) - 1;
        if (row == line && col < filled) break;
        // Room: the line feeds, the blanks up to the column and the text, a block of each more.
        if (static_cast<size_t>(limit - b) < static_cast<size_t>(row - line) + col + size + 3 * block::kSize)
            [[unlikely]]
            break;
        const char* const text = at + sizeof e;
        if (row > line) {
            // The line's trailing blanks cut, then line feeds, a block of them written whole.
            while (b > lineStart && b[-1] == ' ') --b;
            b = block::Run(b, static_cast<size_t>(row - line), '\n');
            line = row;
            lineStart = b;
            filled = 0;
        }
        // Blanks up to the column, then the text, a block of either written whole.
        b = block::Run(b, col - filled, ' ');
        // (A block at a time, read over what follows the text in the record; an empty text writes
        // one all the same, within the room.)
        size_t i = 0;
        do {
            block::Printable(b + i, text + i);
            i += block::kSize;
        } while (i < size);
        b += size;
        filled = col + size;
        at = text + size;
    }
    run.b = b;
    run.lineStart = lineStart;
    run.line = line;
    run.filled = filled;
    return at;
}

// Where a page written straight stopped: b and the output's end, and whether the page was written.
struct TStreamed {
    char* b;
    char* limit;
    bool written;
};

// Writes a page's text straight from its texts when they come line by line and left to right, no
// text reaching back over a printed character (the usual layout): the same bytes as laying the rows
// out. The texts go at b, up to limit (the end of `bytes`, grown as needed), each checked against
// the page. Not written (b back where it was, the texts beyond the page listed so far left to the
// caller) at a text above the line being written or over a printed character of it. The limits
// are the page's format's.
TStreamed Stream(const TPage& page, TQuickLimits& limits, String& bytes, char* b, char* limit,
                 std::vector<TBeyondPage>& beyond) {
    if (!page.HasTexts) return {b, limit, true};
    const size_t start = static_cast<size_t>(b - bytes.data());
    int line = 1;         // the line being written
    char* lineStart = b;  // where it starts
    size_t filled = 0;    // its characters so far
    float pitch = 10;
    bool styled = false;  // a style entry gave the pitch (the plain run's last end)
    int64_t lastEnd = 0;
    bool written = false;  // a text was written
    for (const char* at = page.Begin; at != page.End;) {
        // The plain texts from here, then this entry in full.
        if (styled) {
            TPageRun run{b, limit, lineStart, line, filled, lastEnd, limits.Lines()};
            const char* const from = at;
            at = PlainPageTexts(at, page.End, run);
            written = written || at != from;
            b = run.b;
            lineStart = run.lineStart;
            line = run.line;
            filled = run.filled;
            if (at == page.End) break;
        }
        // Its fields read once: the bytes written below could be the entry's as far as the compiler
        // knows.
        const TEntry e = EntryAt(at);
        const char* const next = Next(at, e);
        at = next;
        if (!IsText(e)) {
            if (IsStyle(e)) {
                pitch = PitchOf(e);
                lastEnd = limits.LastEnd(pitch);
                styled = true;
            }
            continue;
        }
        const int lineAt = e.A, column = e.B;
        std::string_view t(next - e.Size, e.Size);
        limits.Check(page.Number, {lineAt, column, pitch, t}, beyond);
        // Cut at the page's width; one that keeps nothing is not written.
        if (const size_t shown = limits.Shown({lineAt, column, pitch, t}); shown != t.size()) {
            if (shown == TPageLimits::kNotShown) continue;
            t = t.substr(0, shown);
        }
        written = true;
        const int row = std::max(lineAt, 1);
        const size_t col = static_cast<size_t>(std::max(column, 1)) - 1;
        if (row > line) {
            while (b > lineStart && b[-1] == ' ') --b;
            // Line feeds, a block of them written whole.
            const size_t feeds = static_cast<size_t>(row - line);
            if (static_cast<size_t>(limit - b) < feeds + block::kSize) [[unlikely]] {
                const char* const base = bytes.data();
                std::tie(b, limit) = Grow(bytes, b, feeds + block::kSize);
                lineStart = bytes.data() + (lineStart - base);
            }
            b = block::Run(b, feeds, '\n');
            line = row;
            lineStart = b;
            filled = 0;
        } else if (row < line) {
            return {bytes.data() + start, limit, false};
        } else if (col < filled) {
            // Blanks at the line's end lie under the text as nothing would.
            while (filled > col && b > lineStart && b[-1] == ' ') {
                --b;
                --filled;
            }
            if (col < filled) return {bytes.data() + start, limit, false};
        }
        // Blanks up to the column, then the text: at most 2 bytes a byte (a byte that is no
        // character becomes the character of its value), and a block of either written whole.
        const size_t need = (col - filled) + 2 * t.size() + 2 * block::kSize;
        if (static_cast<size_t>(limit - b) < need) [[unlikely]] {
            const char* const base = bytes.data();
            std::tie(b, limit) = Grow(bytes, b, need);
            lineStart = bytes.data() + (lineStart - base);
        }
        b = block::Run(b, col - filled, ' ');
        const char* const text = t.data();
        const size_t size = t.size();
        size_t i = 0, chars = 0;
        while (i < size) {
            // A block (read over what follows the text in the record for its last bytes) written whole;
            // its ASCII up to the first byte from 0x80 kept, control characters as blanks.
            const size_t n = std::min(size - i, block::kSize);
            const size_t ascii = block::Ascii(text + i);
            block::Printable(b, text + i);
            if (ascii >= n) {
                b += n;
                i += n;
                chars += n;
                continue;
            }
            std::tie(b, i) = PageChar(b + ascii, t, i + ascii);
            chars += ascii + 1;
        }
        filled = col + chars;
    }
    if (!written) return {b, limit, true};  // its texts all past the page's width
    while (b > lineStart && b[-1] == ' ') --b;
    if (limit == b) [[unlikely]]
        std::tie(b, limit) = Grow(bytes, b, 1);
    *b++ = '\n';
    return {b, limit, true};
}

// Adds the page's texts that lie beyond it to `beyond`.
void CheckPage(const TPage& page, std::vector<TBeyondPage>& beyond) {
    TQuickLimits limits(page.Format);
    ForEachText(page, [&](const TText& t) { limits.Check(page.Number, t, beyond); });
}

// With a sink, hands it the bytes written from the output's start to b once they make a part (a
// page's end: the renderers write on from there), and writes on from the start; at the end (`last`)
// whatever is left. Without one the output keeps growing.
void HandOn(const TRenderSink* sink, String& bytes, char*& b, char*& limit, bool last) {
    if (sink == nullptr) return;
    const size_t n = static_cast<size_t>(b - bytes.data());
    if (n == 0 || (!last && n < kRenderPart)) return;
    (*sink)(std::string_view(bytes.data(), n));
    b = bytes.data();
    limit = b + bytes.size();
}

// The text pages into their output, or handed to the sink a part at a time.
TRendered RenderText(const TPrintJob& given, const TRenderSink* sink) {
    TPrintJob cut;
    std::optional<std::vector<TBeyondPage>> listed;
    const TPrintJob& job = TLaidOut::Of(given, cut, listed);
    const TPages pages(job);  // each made as it is reached
    TReadBack read(job);      // the pages written given back
    TRendered out;
    // The texts beyond their page, as laying out listed them or as written.
    std::vector<TBeyondPage> written;
    std::vector<TBeyondPage>& beyond = listed ? written : out.Beyond;
    // Written at b with room up to limit after it: for the first page, its lines and twice its part
    // of the record (its texts with the blanks before them); then for the whole job as the first
    // page went (pages of a job are much alike).
    String& bytes = out.Bytes;
    if (!pages.empty())
        bytes.resize(2 + static_cast<size_t>(std::max(pages[0].Format.Lines, 0)) +
                     2 * static_cast<size_t>(pages[0].End - pages[0].Begin));
    char* b = bytes.data();
    char* limit = b + bytes.size();
    TPageRows<char> narrow;
    TPageRows<char32_t> wide;
    // The limits kept from a page of the same format, as measured.
    TQuickLimits limits(pages.empty() ? TPageFormat{} : pages[0].Format);
    for (size_t p = 0; p < pages.size(); ++p) {
        const TPage page = pages[p];
        if (p == 1 && sink == nullptr) {
            const size_t n = static_cast<size_t>(b - bytes.data());
            if (static_cast<size_t>(limit - b) < n * (pages.size() - 1) + n / 16 * pages.size())
                std::tie(b, limit) = Grow(bytes, b, n * (pages.size() - 1) + n / 16 * pages.size());
        }
        if (p > 0) {
            if (static_cast<size_t>(limit - b) < 2) std::tie(b, limit) = Grow(bytes, b, 2);
            *b++ = '\f';
            *b++ = '\n';
        }
        const size_t count = beyond.size();
        if (limits.Format() != page.Format) limits = TQuickLimits(page.Format);
        const TStreamed s = Stream(page, limits, bytes, b, limit, beyond);
        b = s.b;
        limit = s.limit;
        if (s.written) {
            read.Past(page.End);
            HandOn(sink, bytes, b, limit, false);
            continue;
        }
        // Texts out of order or overprinting: the page's rows laid out cell by cell.
        beyond.resize(count);
        CheckPage(page, beyond);
        bytes.resize(static_cast<size_t>(b - bytes.data()));
        if (narrow.Lay(page)) {
            narrow.Write(bytes);
        } else {
            wide.Lay(page);
            wide.Write(bytes);
        }
        b = bytes.data() + bytes.size();
        limit = b;
        read.Past(page.End);
        HandOn(sink, bytes, b, limit, false);
    }
    HandOn(sink, bytes, b, limit, true);
    bytes.resize(static_cast<size_t>(b - bytes.data()));
    if (listed) out.Beyond = std::move(*listed);
    return out;
}

}  // namespace

TRendered RenderTextPages(const TPrintJob& job) {
    return RenderText(job, nullptr);
}

std::vector<TBeyondPage> RenderTextPages(const TPrintJob& job, const TRenderSink& sink) {
    return RenderText(job, &sink).Beyond;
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
    float pitch = std::nanf("");  // the last pitch set, which the three above give
};

// Writes at p the commands that set a pitch (at most 6 bytes); returns the end.
[[gnu::noinline]] char* Pitch(char* out, TEscPState& st, float pitch) {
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

// A column's offset from the left margin in 1/60 inch at a pitch, rounded; the pitch's first 256
// columns are kept as they are asked for (a job comes back to the same columns, and a division is
// most of a text's positioning).
class TColumnOffsets {
  public:
    // The pitch of the columns asked for next.
    void Use(float pitch) {
        if (pitch != pitch_) {
            pitch_ = pitch;
            std::fill(std::begin(units_), std::end(units_), -1);
        }
    }
    long Units(int column) {
        if (column >= static_cast<int>(std::size(units_))) return Compute(column);
        long& u = units_[column];
        if (u < 0) u = Compute(column);
        return u;
    }
    // The kept offsets: a column's from 0 to kKept - 1, negative while not yet asked for.
    const long* Kept() const { return units_; }
    static constexpr int kKept = 256;

  private:
    long Compute(int column) const { return Round(column * 60.0 / pitch_); }

    float pitch_ = std::nanf("");
    long units_[kKept];
};

// One ASCII character for a character the printer's table lacks (typographic quotes and dashes,
// signs of Latin-1 without an accented letter's base), keeping the text's length and so its
// columns; 0 for none.
char AsciiLike(char32_t c) {
    static constexpr std::pair<char32_t, char> kLike[] = {
        {0xA0, ' '},    {0xA1, '!'},    {0xA2, 'c'},    {0xA3, 'L'},    {0xA5, 'Y'},    {0xA6, '|'},
        {0xA7, 'S'},    {0xA8, '"'},    {0xA9, 'C'},    {0xAA, 'a'},    {0xAB, '"'},    {0xAC, '-'},
        {0xAD, '-'},    {0xAE, 'R'},    {0xAF, '-'},    {0xB0, 'o'},    {0xB1, '+'},    {0xB2, '2'},
        {0xB3, '3'},    {0xB4, '\''},   {0xB5, 'u'},    {0xB6, 'P'},    {0xB7, '.'},    {0xB8, ','},
        {0xB9, '1'},    {0xBA, 'o'},    {0xBB, '"'},    {0xBF, '?'},    {0xC6, 'A'},    {0xD7, 'x'},
        {0xDE, 'T'},    {0xDF, 's'},    {0xE6, 'a'},    {0xF7, '/'},    {0xFE, 't'},    {0x152, 'O'},
        {0x153, 'o'},   {0x192, 'f'},   {0x2C6, '^'},   {0x2DC, '~'},   {0x2010, '-'},  {0x2011, '-'},
        {0x2012, '-'},  {0x2013, '-'},  {0x2014, '-'},  {0x2015, '-'},  {0x2212, '-'},  {0x2018, '\''},
        {0x2019, '\''}, {0x201A, '\''}, {0x201B, '\''}, {0x2032, '\''}, {0x2039, '\''}, {0x203A, '\''},
        {0x201C, '"'},  {0x201D, '"'},  {0x201E, '"'},  {0x201F, '"'},  {0x2033, '"'},  {0x2020, '+'},
        {0x2022, '*'},  {0x2026, '.'},  {0x2030, '%'},  {0x20AC, 'E'},  {0x2122, 'T'}};
    for (const auto& [from, to] : kLike)
        if (from == c) return to;
    return 0;
}

// The PC 850 (multilingual Latin) bytes of U+00A0 to U+00FF: the code page the ESC/P writer selects
// for a job that transliterates, which holds every letter of Portuguese.
constexpr unsigned char kPc850[96] = {
    0xFF, 0xAD, 0xBD, 0x9C, 0xCF, 0xBE, 0xDD, 0xF5, 0xF9, 0xB8, 0xA6, 0xAE, 0xAA, 0xF0, 0xA9, 0xEE,  // A0..AF
    0xF8, 0xF1, 0xFD, 0xFC, 0xEF, 0xE6, 0xF4, 0xFA, 0xF7, 0xFB, 0xA7, 0xAF, 0xAC, 0xAB, 0xF3, 0xA8,  // B0..BF
    0xB7, 0xB5, 0xB6, 0xC7, 0x8E, 0x8F, 0x92, 0x80, 0xD4, 0x90, 0xD2, 0xD3, 0xDE, 0xD6, 0xD7, 0xD8,  // C0..CF
    0xD1, 0xA5, 0xE3, 0xE0, 0xE2, 0xE5, 0x99, 0x9E, 0x9D, 0xEB, 0xE9, 0xEA, 0x9A, 0xED, 0xE8, 0xE1,  // D0..DF
    0x85, 0xA0, 0x83, 0xC6, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,  // E0..EF
    0xD0, 0xA4, 0x95, 0xA2, 0x93, 0xE4, 0x94, 0xF6, 0x9B, 0x97, 0xA3, 0x96, 0x81, 0xEC, 0xE7, 0x98,  // F0..FF
};

}  // namespace

// The printer's byte of a character: control characters as blanks; with SemAcento accented letters
// as their base letters and every other character as ASCII (AsciiLike, else '?'), so that no byte
// from 0x80 leaves; with Transliterate the PC 850 byte of a Latin-1 character, and for any other an
// accented letter's base, AsciiLike, else '?'.
char PrinterByte(char32_t c, TAcentuacao accents) {
    if (IsControl(c)) return ' ';
    if (accents == Transliterate && c >= 0xA0 && c <= 0xFF) return static_cast<char>(kPc850[c - 0xA0]);
    if (c < 0x80) return static_cast<char>(c);
    if (const char base = BaseLetter(c); base != 0) return base;
    if (const char ascii = AsciiLike(c); ascii != 0) return ascii;
    return '?';
}

namespace {

// The commands that make PC 850 the printer's table, sent after the reset of a job that
// transliterates and has a character from 0x80 to print: ESC ( t assigns PC 850 (3, 0) to table 1,
// ESC t 1 selects table 1, ESC 6 prints the codes from 0x80 to 0x9F as characters (where PC 850
// keeps ç, é, â, ê, à, Ç, É).
constexpr char kSelectPc850[] = {'\x1b', '(', 't', 3, 0, 1, 3, 0, '\x1b', 't', 1, '\x1b', '6'};

// Whether a job prints a byte from 0x80: a text with one in what it keeps within its page's width.
bool HasHighText(const TPages& pages) {
    TReadBack read(pages.Job());
    for (size_t p = 0; p < pages.size(); ++p) {
        const TPage page = pages[p];
        read.Past(page.Begin);
        std::optional<TPageLimits> limits;  // made at the page's first such text
        float pitch = 10;
        for (const char* at = page.Begin; at != page.End;) {
            const TEntry e = EntryAt(at);
            if (IsStyle(e)) pitch = PitchOf(e);
            if (e.Kind == TEntry::kTextHigh) {
                if (!limits) limits.emplace(page.Format);
                const TText t{e.A, e.B, pitch, {at + sizeof e, e.Size}};
                const size_t shown = limits->Shown(t);
                if (shown == t.Text.size()) return true;
                if (shown != TPageLimits::kNotShown)
                    for (const char c : t.Text.substr(0, shown))
                        if (static_cast<unsigned char>(c) >= 0x80) return true;
            }
            at = Next(at, e);
        }
    }
    return false;
}

// The printer's bytes of the characters from U+0080 to U+00FF (two bytes in UTF-8, led by 0xC2 or
// 0xC3), by the two bytes' low bits ((lead & 1) << 6 | continuation & 0x3F): with SemAcento, then
// with Transliterate.
struct TLatinBytes {
    char Bytes[2][128];
};
TLatinBytes LatinBytes() {
    TLatinBytes t{};
    for (char32_t c = 0x80; c <= 0xFF; ++c) {
        t.Bytes[0][c - 0x80] = PrinterByte(c, SemAcento);
        t.Bytes[1][c - 0x80] = PrinterByte(c, Transliterate);
    }
    return t;
}
const TLatinBytes kLatinBytes = LatinBytes();

// Writes at p a text of ASCII and characters from U+0080 to U+00FF as the printer takes them
// (PrinterText), the text holding a byte from 0x80 and p its ASCII up to that byte already;
// nullptr at any other character (a byte that is no character among them). Returns the end. Out of
// line: the plain run keeps its registers for the ASCII texts.
[[gnu::noinline]] char* LatinText(char* p, const char* text, size_t size, const char* latin) {
    size_t i = 0;
    for (size_t ascii; (ascii = block::Ascii(text + i)) == block::kSize;) i += ascii;
    i += block::Ascii(text + i);
    p += i;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if ((lead & 0xFEU) != 0xC2U || i + 1 >= size ||
            (static_cast<unsigned char>(text[i + 1]) & 0xC0U) != 0x80U)
            return nullptr;
        *p++ = latin[(lead & 1U) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3FU)];
        i += 2;
        // The ASCII after it, a block at a time (read over what follows the text in the record).
        while (i < size) {
            const size_t n = std::min(size - i, block::kSize);
            const size_t ascii = block::Ascii(text + i);
            block::Printable(p, text + i);
            if (ascii < n) {
                p += ascii;
                i += ascii;
                break;
            }
            p += n;
            i += n;
        }
    }
    return p;
}

// The printer's byte for the character from U+0080 at text[i] (a byte that is no character as
// '?', a mark the table cannot map as '\0': nothing printed), and where the next character starts. Out of
// line: the loop over a text's ASCII keeps its place in a register.
[[gnu::noinline]] std::pair<char, size_t> PrinterChar(std::string_view text, size_t i, TAcentuacao accents) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    char32_t c = 0;
    bool valid = true;
    if (const unsigned char n = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        b >= 0xC2 && b <= 0xDF && (n & 0xC0U) == 0x80U) {
        // Latin-1 and the accented letters, decoded in place.
        c = static_cast<char32_t>(((b & 0x1FU) << 6) | (n & 0x3FU));
        i += 2;
    } else {
        c = unicode::Decode(text, i, &valid);
    }
    if (!valid) return {'?', i};
    const char byte = PrinterByte(c, accents);
    // a mark the printer's table has no byte for prints nothing: the letter it marks stands alone
    if (byte == '?' && c >= 0x300 && unicode::ExtendsLetter(c)) return {'\0', i};
    return {byte, i};
}

// A text as the printer takes it (PrinterByte), control characters as blanks, a byte that
// is no character as '?', accented letters as their base letters with SemAcento.
// Writes at p (room for text.size() bytes, a character being at least a byte, and a block more);
// text is a job's (TPrintJob::kSlack). Returns the end.
char* PrinterText(char* p, std::string_view text, TAcentuacao accents) {
    const char* const bytes = text.data();
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        // A block (read over what follows the text in the record for its last bytes) written whole; its
        // ASCII up to the first byte from 0x80 kept.
        const size_t n = std::min(size - i, block::kSize);
        const size_t ascii = block::Ascii(bytes + i);
        block::Printable(p, bytes + i);
        if (ascii >= n) {
            p += n;
            i += n;
            continue;
        }
        const auto [c, next] = PrinterChar(text, i + ascii, accents);
        p += ascii;
        if (c != '\0') *p++ = c;
        i = next;
    }
    return p;
}

// Writes at p the head's way from a line down to a line at or below it (a carriage return, then a
// line feed a line, a block of them written whole: the room has a block to spare); returns the end.
inline char* LinesDown(char* p, int line, int target) {
    if (target == line + 1) {
        std::memcpy(p, "\r\n", 2);
        return p + 2;
    }
    *p++ = '\r';
    return block::Run(p, static_cast<size_t>(target - line), '\n');
}

// Where the ESC/P writer stands on a page, and what a text must be for the plain run: the cursor
// and the output's end, the head's line, the last end that fits at the pitch the printer is at
// (TPageLimits::LastEnd), the page's lines.
struct TEscPRun {
    char* b;
    char* limit;
    int line;
    int64_t lastEnd;
    unsigned lines;
};

// Writes texts from `at` on while each is the plain case, which is most of a layout's: a text (no
// other entry) on a line of the page at or below the head's, from column 1 and within the page's
// width at the printer's pitch, at a column whose offset is kept, in ASCII and letters from U+0080
// to U+00FF (latin: their bytes, kLatinBytes), with room for it in the output. Stops at the first entry that
// is not (nothing of it written) and returns it; the caller writes it in full. Out of line and without calls
// of its own, so that its loop keeps everything in registers (a byte written could be any of the job's as far
// as the compiler knows: each entry is read once).
[[gnu::noinline]] const char* PlainTexts(const char* at, const char* end, const long* offsets,
                                         const char* latin, TEscPRun& run) {
    char* b = run.b;
    char* const limit = run.limit;
    int64_t line = run.line;
    const int64_t lastEnd = run.lastEnd;
    const int64_t lines = run.lines;
    // The head below the page takes no text here (a text's line is from the head's to the page's
    // last: one test while the head is on the page).
    if (line > lines) return at;
    const block::TPrintable printable;
    while (at != end) {
        const TEntry e = EntryAt(at);
        const int64_t target = e.A, column = e.B;
        const auto size = static_cast<int64_t>(e.Size);
        if (!IsText(e) || static_cast<uint64_t>(target - line) > static_cast<uint64_t>(lines - line) ||
            static_cast<uint64_t>(column - 1) >= TColumnOffsets::kKept || column - 1 + size > lastEnd)
            [[unlikely]]
            break;
        const long units = offsets[column - 1];
        // Room: a carriage return, the line feeds (a block of them), ESC $, the text (a block more).
        if (units < 0 || limit - b < target - line + size + 8 + 2 * static_cast<int64_t>(block::kSize))
            [[unlikely]]
            break;
        // The way to the line, ESC $ and the offset's low and high bytes (on the same line or the
        // next, with the carriage return and line feed in one word written whole); the text a
        // block at a time (read over the entries after it or the record's slack), control
        // characters as blanks; a text with bytes from 0x80 (kTextHigh) written again from the
        // first, its letters from U+0080 as the printer's.
        const uint64_t position = 0x241BU | (static_cast<uint64_t>(units) & 0xFFFFU) << 16;
        char* p = b;
        if (target == line) {
            const uint64_t word = '\r' | position << 8;
            std::memcpy(p, &word, sizeof word);
            p += 5;
        } else if (target == line + 1) {
            const uint64_t word = ('\n' << 8 | '\r') | position << 16;
            std::memcpy(p, &word, sizeof word);
            p += 6;
        } else {
            p = LinesDown(p, static_cast<int>(line), static_cast<int>(target));
            const auto word = static_cast<uint32_t>(position);
            std::memcpy(p, &word, sizeof word);
            p += sizeof word;
        }
        const char* const text = at + sizeof e;
        int64_t i = 0;  // (an empty text writes a block all the same, within the room)
        do {
            printable(p + i, text + i);
            i += static_cast<int64_t>(block::kSize);
        } while (i < size);
        char* textEnd = p + size;
        if (e.Kind == TEntry::kTextHigh) [[unlikely]] {
            textEnd = LatinText(p, text, static_cast<size_t>(size), latin);
            if (textEnd == nullptr) break;
        }
        b = textEnd;
        line = target;
        at = text + size;
    }
    run.b = b;
    run.line = static_cast<int>(line);
    return at;
}

// The printer bytes into their output, or handed to the sink a part at a time.
TRendered RenderPrinterBytes(const TPrintJob& given, TAcentuacao accents, const TRenderSink* sink) {
    TPrintJob cut;
    std::optional<std::vector<TBeyondPage>> listed;
    const TPrintJob& job = TLaidOut::Of(given, cut, listed);
    const TPages pages(job);  // each made as it is reached
    TReadBack read(job);      // the pages written given back
    TRendered out;
    // The texts beyond their page, as laying out listed them or as written.
    std::vector<TBeyondPage> written;
    std::vector<TBeyondPage>& beyond = listed ? written : out.Beyond;
    // Written in place and cut to what was written, with room first for what the job takes when
    // its lines go down within their pages: a text's commands (11 bytes at most) and bytes take no
    // more than its entry in the record, then per page its commands and a line feed a line; grown
    // as needed (lines beyond the page). Each text makes sure of its room.
    String& bytes = out.Bytes;
    size_t room =
        2 + sizeof kSelectPc850 + static_cast<size_t>(job.RecordEnd() - job.Record()) + 2 * block::kSize;
    // (handed on a part at a time: room for a part and the page that ends it, grown as needed)
    if (sink != nullptr)
        room = std::min(room, 2 * kRenderPart);
    else
        for (size_t p = 0; p < pages.size(); ++p)
            room += 5 + 2 + static_cast<size_t>(std::max(pages[p].Format.Lines, 0));
    bytes.resize(room);
    // The cursor's two pointers stay apart from the output (a byte written could be any of the
    // job's as far as the compiler knows, but not a local whose address is never taken).
    char* b = bytes.data();
    char* limit = b + bytes.size();
    *b++ = '\x1b';
    *b++ = '@';
    if (accents == Transliterate && HasHighText(pages)) {
        std::memcpy(b, kSelectPc850, sizeof kSelectPc850);
        b += sizeof kSelectPc850;
    }
    TEscPState st;
    TColumnOffsets offsets;
    TPageLimits limits(pages.empty() ? TPageFormat{} : pages[0].Format);
    for (size_t p = 0; p < pages.size(); ++p) {
        const TPage page = pages[p];
        if (static_cast<size_t>(limit - b) < 7 + block::kSize) [[unlikely]]
            std::tie(b, limit) = Grow(bytes, b, 7 + block::kSize);
        // At the top of the form: line spacing, then the form length (which makes this line the top).
        *b++ = '\x1b';
        *b++ = page.Format.LPP == Oito ? '0' : '2';
        *b++ = '\x1b';
        *b++ = 'C';
        *b++ = static_cast<char>(std::clamp(page.Format.Lines, 1, 127));
        // Texts beyond the page: a text on a line of the page, from column 1, its bytes ending by
        // the last end that fits at its pitch lies within; any other goes to the full check. (The
        // limits kept from a page of the same format, as measured.)
        if (limits.Format() != page.Format) limits = TPageLimits(page.Format);
        const unsigned lines = static_cast<unsigned>(std::max(page.Format.Lines, 0));
        float pitch =
            std::nanf("");      // the page's texts' from here; the printer is set to it at the next text
        bool pitchSet = false;  // the printer is at it
        int64_t lastEnd = 0;
        int line = 1;
        for (const char* at = page.Begin; at != page.End;) {
            // The plain texts from here (at the printer's pitch), then this entry in full.
            if (pitchSet) {
                TEscPRun run{b, limit, line, lastEnd, lines};
                at = PlainTexts(at, page.End, offsets.Kept(), kLatinBytes.Bytes[accents == SemAcento ? 0 : 1],
                                run);
                b = run.b;
                line = run.line;
                if (at == page.End) break;
            }
            const TEntry e = EntryAt(at);
            const char* const text = at + sizeof e;
            at = text + e.Size;
            if (IsStyle(e)) {
                if (PitchOf(e) != pitch) {
                    pitch = PitchOf(e);
                    lastEnd = limits.LastEnd(pitch);
                    offsets.Use(pitch);
                    pitchSet = pitch == st.pitch;  // (a page's first style, the pitch of the last page)
                }
                continue;
            }
            if (!IsText(e)) continue;
            const int lineAt = e.A, column = e.B;
            std::string_view t(text, e.Size);
            if (static_cast<unsigned>(lineAt) - 1U >= lines || column < 1 ||
                column - 1 + static_cast<int64_t>(t.size()) > lastEnd) [[unlikely]] {
                const TText given{lineAt, column, pitch, t};
                limits.Check(page.Number, given, beyond);
                // Cut at the page's width; one that keeps nothing is not sent (the head stays).
                const size_t shown = limits.Shown(given);
                if (shown == TPageLimits::kNotShown) continue;
                t = t.substr(0, shown);
            }
            // Room for the way to its line (line feeds), a pitch (6 bytes), ESC $, the text (a
            // character is at least a byte) and a block more. A page laid out has its texts in the
            // order of their lines (TLaidOut): the head never goes back up, as a tractor form on a
            // 9-pin printer cannot and a 24-pin one would measure in its own unit.
            const int target = std::max(lineAt, 1);
            const size_t need =
                static_cast<size_t>(std::max(target - line, 0)) + 1 + 6 + 4 + t.size() + 2 * block::kSize;
            if (static_cast<size_t>(limit - b) < need) [[unlikely]]
                std::tie(b, limit) = Grow(bytes, b, need);
            if (target > line)
                b = LinesDown(b, line, target);
            else
                *b++ = '\r';
            line = target;
            if (!pitchSet) [[unlikely]] {
                b = Pitch(b, st, pitch);
                pitchSet = true;
            }
            // ESC $ and the offset's low and high bytes.
            const auto units = static_cast<uint32_t>(offsets.Units(std::max(column, 1) - 1));
            const uint32_t position = 0x241BU | (units & 0xFFFFU) << 16;
            std::memcpy(b, &position, sizeof position);
            b += sizeof position;
            b = PrinterText(b, t, accents);
        }
        if (static_cast<size_t>(limit - b) < 2) [[unlikely]]
            std::tie(b, limit) = Grow(bytes, b, 2);
        *b++ = '\r';
        *b++ = '\f';
        read.Past(page.End);
        HandOn(sink, bytes, b, limit, false);
    }
    HandOn(sink, bytes, b, limit, true);
    bytes.resize(static_cast<size_t>(b - bytes.data()));
    if (listed) out.Beyond = std::move(*listed);
    return out;
}

}  // namespace

TRendered RenderEscP(const TPrintJob& job, TAcentuacao accents) {
    return RenderPrinterBytes(job, accents, nullptr);
}

std::vector<TBeyondPage> RenderEscP(const TPrintJob& job, TAcentuacao accents, const TRenderSink& sink) {
    return RenderPrinterBytes(job, accents, &sink).Beyond;
}
