#include "print/Render.h"

#include <algorithm>
#include <cmath>

#include "print/Pages.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

namespace print_internal {

std::vector<TPage> SplitPages(const TPrintJob& job) {
    std::vector<TPage> pages(static_cast<size_t>(std::max(job.Pages(), 0)));
    std::vector<bool> started(pages.size(), false);
    for (const TPrintCall& call : job.Calls) {
        if (call.Page < 1 || call.Page > static_cast<int>(pages.size())) continue;
        TPage& page = pages[static_cast<size_t>(call.Page - 1)];
        if (call.kind == TPrintCall::kText) {
            if (page.Texts.empty()) page.Format = call.Format;
            page.Texts.push_back(&call);
        } else if (!started[static_cast<size_t>(call.Page - 1)]) {
            page.Format = call.Format;
        }
        started[static_cast<size_t>(call.Page - 1)] = true;
    }
    return pages;
}

bool IsBeyond(const TPrintCall& text, const TPageFormat& format) {
    if (text.Line < 1 || text.Line > format.Lines || text.Column < 1) return true;
    const double width = format.Columns / CharactersPerInch(format.FontSize);
    const double end = (text.Column - 1 + static_cast<double>(unicode::CharCount(text.Text))) / text.Pitch;
    return end > width + 1e-9;
}

std::vector<TBeyondPage> ListBeyond(const std::vector<TPage>& pages) {
    std::vector<TBeyondPage> beyond;
    for (const TPage& page : pages)
        for (const TPrintCall* text : page.Texts)
            if (IsBeyond(*text, page.Format))
                beyond.push_back({text->Page, text->Line, text->Column, text->Text});
    return beyond;
}

}  // namespace print_internal

using namespace print_internal;

namespace {

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// A row of characters as UTF-8, and its line end.
void AppendRow(String& out, const std::u32string& row) {
    const size_t at = out.size();
    out.resize(at + row.size() + 1);
    char* p = out.data() + at;
    size_t i = 0;
    for (; i < row.size() && row[i] < 0x80; ++i) *p++ = static_cast<char>(row[i]);
    if (i < row.size()) {
        out.resize(static_cast<size_t>(p - out.data()));
        for (; i < row.size(); ++i) unicode::Append(out, row[i]);
        out += '\n';
        return;
    }
    *p = '\n';
}

}  // namespace

TRendered RenderTextPages(const TPrintJob& job) {
    const std::vector<TPage> pages = SplitPages(job);
    TRendered out;
    out.Beyond = ListBeyond(pages);
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) out.Bytes += "\f\n";
        std::vector<std::u32string> lines;
        for (const TPrintCall* text : pages[p].Texts) {
            const size_t line = static_cast<size_t>(std::max(text->Line, 1));
            if (lines.size() < line) lines.resize(line);
            std::u32string& row = lines[line - 1];
            size_t col = static_cast<size_t>(std::max(text->Column, 1)) - 1;
            const String& t = text->Text;
            for (size_t i = 0; i < t.size();) {
                const unsigned char b = static_cast<unsigned char>(t[i]);
                char32_t c = b;
                if (b < 0x80)
                    ++i;
                else
                    c = unicode::Decode(t, i);
                if (c != U' ' && !IsControl(c)) {
                    if (row.size() <= col) row.resize(col + 1, U' ');
                    row[col] = c;
                }
                ++col;
            }
        }
        for (std::u32string& row : lines) {
            while (!row.empty() && row.back() == U' ') row.pop_back();
            AppendRow(out.Bytes, row);
        }
    }
    return out;
}

String RemoveAccents(const String& text) {
    // Latin-1 letters from U+00C0 to U+00FF and their base letters ('\0': none, kept as it is).
    static const char base[] =
        "AAAAAAACEEEEIIII"    // C0..CF (Æ kept below)
        "DNOOOOO\0OUUUUYTs"   // D0..DF (× kept, Þ, ß kept)
        "aaaaaaaceeeeiiii"    // E0..EF
        "dnooooo\0ouuuuyty";  // F0..FF (÷ kept, þ)
    String out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const char32_t c = unicode::Decode(text, i);
        char b = 0;
        if (c >= 0xC0 && c <= 0xFF && c != 0xC6 && c != 0xE6 && c != 0xDE && c != 0xDF && c != 0xFE)
            b = base[c - 0xC0];
        else if (c == 0x160 || c == 0x161 || c == 0x17D || c == 0x17E || c == 0x178 || c == 0x152 ||
                 c == 0x153)
            b = c == 0x160   ? 'S'
                : c == 0x161 ? 's'
                : c == 0x17D ? 'Z'
                : c == 0x17E ? 'z'
                : c == 0x178 ? 'Y'
                             : 0;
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
};

void Pitch(String& out, TEscPState& st, double pitch) {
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
        out += base == 12 ? "\x1bM" : "\x1bP";
        st.cpiBase = base;
    }
    if (cond != st.condensed) {
        out += cond ? '\x0f' : '\x12';
        st.condensed = cond;
    }
    const int d = dbl ? 1 : 0;
    if (d != st.doubleWidth) {
        out += "\x1bW";
        out += static_cast<char>(d);
        st.doubleWidth = d;
    }
}

String PrinterText(const String& text, TAcentuacao accents) {
    // Plain ASCII (most texts): the same bytes, control characters as blanks.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        String out = text;
        for (char& c : out)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
        return out;
    }
    String clean;
    clean.reserve(text.size());
    for (char32_t c : unicode::ToCodePoints(text, U'?')) unicode::Append(clean, IsControl(c) ? U' ' : c);
    return Utf8ToWin1252(accents == SemAcento ? RemoveAccents(clean) : clean);
}

}  // namespace

TRendered RenderEscP(const TPrintJob& job, TAcentuacao accents) {
    const std::vector<TPage> pages = SplitPages(job);
    TRendered out;
    out.Beyond = ListBeyond(pages);
    String& b = out.Bytes;
    b += "\x1b@";
    TEscPState st;
    for (const TPage& page : pages) {
        // At the top of the form: line spacing, then the form length (which makes this line the top).
        b += page.Format.LPP == Oito ? "\x1b"
                                       "0"
                                     : "\x1b"
                                       "2";
        b += "\x1b"
             "C";
        b += static_cast<char>(std::clamp(page.Format.Lines, 1, 127));
        const int reverseUnit = page.Format.LPP == Oito ? 27 : 36;  // one line in 1/216 inch
        int line = 1;
        for (const TPrintCall* text : page.Texts) {
            const int target = std::max(text->Line, 1);
            if (target > line) {
                b += '\r';
                b.append(static_cast<size_t>(target - line), '\n');
            } else if (target < line) {
                for (int i = target; i < line; ++i) {
                    b += "\x1bj";
                    b += static_cast<char>(reverseUnit);
                }
                b += '\r';
            } else {
                b += '\r';
            }
            line = target;
            Pitch(b, st, text->Pitch);
            const long units = std::lround((std::max(text->Column, 1) - 1) * 60.0 / text->Pitch);
            b += "\x1b$";
            b += static_cast<char>(units % 256);
            b += static_cast<char>(units / 256);
            b += PrinterText(text->Text, accents);
        }
        b += "\r\f";
    }
    return out;
}
