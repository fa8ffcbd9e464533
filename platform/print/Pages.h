// Internal to platform/print: a recorded job split into pages, shared by the renderers.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "print/Render.h"
#include "rtl/Unicode.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace print_internal {

// A page: its number and format, and its run of the job's entries (texts and the rest, in call
// order; a style entry before its first text).
struct TPage {
    int Number = 1;
    TPageFormat Format;
    const char* Begin = nullptr;
    const char* End = nullptr;
    bool HasTexts = false;
};

// The entry at p and the one after it.
inline const char* Next(const char* p, const TEntry& e) {
    return p + sizeof(TEntry) + e.Size;
}
inline bool IsStyle(const TEntry& e) {
    return e.Kind == TEntry::kStyle || e.Kind == TEntry::kStyleF;
}
inline float PitchOf(const TEntry& style) {
    return std::bit_cast<float>(style.B);
}

// A text of a page as the renderers read it.
struct TText {
    int Line;
    int Column;
    float Pitch;
    std::string_view Text;
};

// Calls f(text) for each text of the page, in call order.
template <class F>
void ForEachText(const TPage& page, F&& f) {
    float pitch = 10;
    for (const char* p = page.Begin; p != page.End;) {
        const TEntry e = EntryAt(p);
        if (IsText(e))
            f(TText{e.A, e.B, pitch, {p + sizeof e, e.Size}});
        else if (IsStyle(e))
            pitch = PitchOf(e);
        p = Next(p, e);
    }
}

// Bytes eight at a time (the renderers' loops over the texts): a word of text, its high bits, and
// per byte the high bit of (byte >= 0x21 and byte != 0x7F) of a word of ASCII bytes.
namespace swar {
constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHigh = 0x8080808080808080ULL;
inline uint64_t Load(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
inline void Store(char* p, uint64_t w) {
    std::memcpy(p, &w, sizeof w);
}
// For a word of ASCII bytes: the high bit of each byte from 0x21 to 0x7E (a printable character).
inline uint64_t Printable(uint64_t w) {
    const uint64_t from21 = w + 0x5F * kOnes;  // no carry out of a byte below 0x80
    const uint64_t x = w ^ 0x7F * kOnes;       // zero where the byte is DEL
    const uint64_t notDel = (x + 0x7F * kOnes) | x;
    return from21 & notDel & kHigh;
}
// Each byte's high bit spread over the byte.
inline uint64_t Spread(uint64_t high) {
    return (high >> 7) * 0xFF;
}
// The first n bytes of a word (n below 8; the first bytes in memory are the low ones).
inline uint64_t First(uint64_t w, size_t n) {
    static_assert(std::endian::native == std::endian::little);
    return w & ((uint64_t{1} << (8 * n)) - 1);
}
}  // namespace swar

// Bytes sixteen at a time: a block's bytes with the high bit set, a block of ASCII written with its
// control characters (below 0x20, DEL) as blanks, a block of one byte.
namespace block {
constexpr size_t kSize = 16;
#if defined(__SSE2__)
// Bit i set where byte i has its high bit.
inline unsigned High(const char* p) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}
// Writes blocks of 16 bytes, control characters as blanks (bytes from 0x80: unspecified): a byte
// below a blank is raised to it, and DEL turned into one (0x7F ^ 0x5F).
class TPrintable {
  public:
    void operator()(char* to, const char* from) const {
        const __m128i v = _mm_max_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), blank_);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                         _mm_xor_si128(v, _mm_and_si128(_mm_cmpeq_epi8(v, del_), flip_)));
    }

  private:
    __m128i blank_ = _mm_set1_epi8(0x20), del_ = _mm_set1_epi8(0x7F), flip_ = _mm_set1_epi8(0x5F);
};
// Writes the 16 bytes at from to to, control characters as blanks (bytes from 0x80: unspecified).
inline void Printable(char* to, const char* from) {
    TPrintable()(to, from);
}
// Writes 16 times c (a store, never turned into a call to memset for a loop of them: the gaps
// between texts and the line feeds between lines are short).
inline void Fill(char* to, char c) {
    __m128i bytes = _mm_set1_epi8(c);
    asm("" : "+x"(bytes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
}
#else
inline unsigned High(const char* p) {
    unsigned bits = 0;
    for (size_t i = 0; i < kSize; ++i) bits |= (static_cast<unsigned char>(p[i]) >> 7) << i;
    return bits;
}
inline void Printable(char* to, const char* from) {
    for (size_t i = 0; i < kSize; i += 8) {
        const uint64_t w = swar::Load(from + i);
        const uint64_t keep = swar::Spread(swar::Printable(w));
        swar::Store(to + i, (w & keep) | (0x20 * swar::kOnes & ~keep));
    }
}
struct TPrintable {
    void operator()(char* to, const char* from) const { Printable(to, from); }
};
inline void Fill(char* to, char c) {
    for (size_t i = 0; i < kSize; i += 8) {
        uint64_t bytes = static_cast<unsigned char>(c) * swar::kOnes;
        asm("" : "+r"(bytes));
        swar::Store(to + i, bytes);
    }
}
#endif
// The bytes before the first one from 0x80 in a block, 16 when there is none.
inline size_t Ascii(const char* p) {
    return static_cast<size_t>(std::countr_zero(High(p) | 1U << kSize));
}
// n times c at to, a block at a time (so the room must reach a block past them): where they end.
inline char* Run(char* to, size_t n, char c) {
    char* const end = to + n;
    for (; to < end; to += kSize) Fill(to, c);
    return end;
}
}  // namespace block

// Characters in a text: every byte that does not continue a sequence (10xxxxxx) starts one, as
// unicode::CharCount counts them.
inline size_t Chars(std::string_view text) {
    const char* p = text.data();
    const size_t size = text.size();
    size_t continuing = 0, i = 0;
    for (; i + 8 <= size; i += 8) {
        const uint64_t w = swar::Load(p + i);
        continuing += static_cast<size_t>(std::popcount(w & ~(w << 1) & swar::kHigh));
    }
    for (; i < size; ++i) continuing += (static_cast<unsigned char>(p[i]) & 0xC0U) == 0x80U ? 1 : 0;
    return size - continuing;
}

// unicode::Decode, with two-byte sequences (Latin-1 and the accented letters) decoded in place.
inline char32_t Decode(std::string_view s, size_t& i) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b >= 0xC2 && b <= 0xDF && i + 1 < s.size()) {
        const unsigned char n = static_cast<unsigned char>(s[i + 1]);
        if ((n & 0xC0U) == 0x80U) {
            i += 2;
            return static_cast<char32_t>(((b & 0x1FU) << 6) | (n & 0x3FU));
        }
    }
    return unicode::Decode(s, i);
}

// Whether texts lie beyond a page: a line outside 1 to TamanhoQteLinhas, a column before 1, or an
// end past the page's width (TamanhoQteColunas at the default pitch).
class TPageLimits {
  public:
    explicit TPageLimits(const TPageFormat& format)
        : format_(format), width_(format.Columns / CharactersPerInch(format.FontSize)) {}
    const TPageFormat& Format() const { return format_; }

    bool Beyond(const TText& t) {
        if (t.Line < 1 || t.Line > format_.Lines || t.Column < 1) return true;
        if (t.Pitch != pitch_) Measure(t.Pitch);
        // The text ends at column - 1 + its characters, at most its bytes: the characters are
        // counted only when the bytes reach past the last end that fits.
        const int64_t from = t.Column - 1;
        if (from + static_cast<int64_t>(t.Text.size()) <= lastEnd_) return false;
        return Over(static_cast<double>(from) + static_cast<double>(Chars(t.Text)));
    }

    // Adds a text of page `page` to `beyond` when it lies beyond the page.
    void Check(int page, const TText& t, std::vector<TBeyondPage>& beyond) {
        if (Beyond(t)) beyond.push_back({page, t.Line, t.Column, String(t.Text)});
    }

    // The last end in characters from column 1 that fits at a pitch: a text at a line of the page,
    // from column 1, whose column - 1 plus bytes is at most that lies within the page (the
    // renderers' quick test before Check).
    int64_t LastEnd(float pitch) {
        if (pitch != pitch_) Measure(pitch);
        return lastEnd_;
    }

    // The cut at the page's width: the bytes of a text's characters that end within it, the text
    // printed from its column (column 1 for one before it); all of them for a text that fits, and
    // kNotShown for one that keeps none of its characters, or an empty one starting past the width:
    // it is not printed.
    static constexpr size_t kNotShown = SIZE_MAX;
    size_t Shown(const TText& t) {
        if (t.Pitch != pitch_) Measure(t.Pitch);
        const int64_t from = std::max(t.Column, 1) - 1;
        if (from + static_cast<int64_t>(t.Text.size()) <= lastEnd_) return t.Text.size();
        size_t i = 0;
        for (int64_t end = from + 1; i < t.Text.size() && end <= lastEnd_; ++end) Decode(t.Text, i);
        if (i == 0 && (!t.Text.empty() || from > lastEnd_)) return kNotShown;
        return i;
    }

  private:
    // A text ending at `end` characters of the pitch lies past the page's width.
    bool Over(double end) const { return end / pitch_ > width_ + 1e-9; }
    // The last end that fits at a pitch (Over grows with the end).
    void Measure(float pitch) {
        pitch_ = pitch;
        double last = std::floor((width_ + 1e-9) * pitch);
        while (Over(last)) last -= 1;
        while (!Over(last + 1)) last += 1;
        lastEnd_ = static_cast<int64_t>(std::clamp(last, -1e18, 1e18));
    }

    TPageFormat format_;
    double width_;
    float pitch_ = std::nanf("");
    int64_t lastEnd_ = 0;
};

// Calls f(text) for each text of the page that prints, in call order, cut at the page's width
// (TPageLimits::Shown).
template <class F>
void ForEachShownText(const TPage& page, F&& f) {
    TPageLimits limits(page.Format);
    ForEachText(page, [&](const TText& t) {
        const size_t shown = limits.Shown(t);
        if (shown != TPageLimits::kNotShown) f(TText{t.Line, t.Column, t.Pitch, t.Text.substr(0, shown)});
    });
}

// The job as the renderers lay it out, the same for every layout:
// - each text composed (NFC), so that a letter and its combining accent are one character, which
//   the printer's code page holds;
// - no text runs into the next column its line prints: a text whose printed characters (not blanks
//   or control characters) reach the printed characters of a text of the same page and line that
//   starts right of it ends before that text's column (the nearest such), whatever the order the
//   texts were recorded in; places are measured in inches, each text at its own pitch. A text whose
//   part over another is blanks, or over another's leading blanks only, and texts that start at the
//   same column (one overprinting the other), stay as they are;
// - no text runs past its page's width: it keeps the characters that end within it, and one that
//   keeps none (it starts past the width) is not printed (TPageLimits::Shown; in a job that needs
//   no other laying out, the renderers cut so as they write each text);
// - each page's texts come in the order of their lines (those of a line in the order they were
//   recorded, so that the later still overprints the earlier), so that the printer's head only goes
//   down the page.
// The job's record keeps the texts as given.
struct TLaidOut {
    // `job` itself when it has nothing to lay out, else `cut` made the job laid out. When the job was
    // looked at (TPrintJob::MayNeedLayingOut), `beyond` holds its texts that lie beyond their page,
    // in call order, as composed and cut at the next column (before the cut at the width, which
    // would hide them); the renderers list them themselves otherwise, as the layout gave them.
    static const TPrintJob& Of(const TPrintJob& job, TPrintJob& cut,
                               std::optional<std::vector<TBeyondPage>>& beyond);
};

// Follows a reader through a job's record and gives back the memory of what it has read, a
// megabyte or so at a time (TPrintJob::ReadBack): reading a large job then holds the part being
// read, not the job.
class TReadBack {
  public:
    explicit TReadBack(const TPrintJob& job) : job_(job), from_(job.Record()) {}
    // The reader is done with the record before `at`.
    void Past(const char* at) {
        if (at - from_ < kStep) return;
        job_.ReadBack(from_, at);
        from_ = at;
    }

  private:
    static constexpr std::ptrdiff_t kStep = 1024 * 1024;
    const TPrintJob& job_;
    const char* from_;
};

// Pages 1..job.Pages(); a page's format is the one in force at its first text (or at its start
// when it has none).
std::vector<TPage> SplitPages(const TPrintJob& job);
// Page p (1 to job.Pages()) as SplitPages gives it.
TPage PageOf(const TPrintJob& job, int p);

// A job's pages as SplitPages gives them, each made from its start when asked (a renderer going
// through them in order holds one page, not the job's list of them).
class TPages {
  public:
    explicit TPages(const TPrintJob& job) : job_(job) {}
    const TPrintJob& Job() const { return job_; }
    size_t size() const { return static_cast<size_t>(std::max(job_.Pages(), 0)); }
    bool empty() const { return size() == 0; }
    // page p + 1
    TPage operator[](size_t p) const { return PageOf(job_, static_cast<int>(p) + 1); }

  private:
    const TPrintJob& job_;
};
// The texts that lie beyond their page (see Render.h), in call order.
std::vector<TBeyondPage> ListBeyond(const std::vector<TPage>& pages);

}  // namespace print_internal
