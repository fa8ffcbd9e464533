/*
 * Walks UTF-8 text character by character and, on top of that, maps case, composes accents and
 * measures printed width. Decode is the base: it takes a malformed byte as a one-byte step flagged
 * invalid, so a scan moves on whatever the input, and the composing and case-mapping code copies
 * such bytes through unchanged. Composition and width first look for a byte from 0xCC and answer
 * text without one without asking ICU. Otherwise ForEachRun hands well-formed runs to ICU as
 * UTF-16, while LetterEnd builds on ComposedEnd, and Width and WidthOffset step through the text
 * by LetterEnd. No state is kept between calls.
 */
#include "rtl/Unicode.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <stdexcept>

namespace unicode {

// The caller makes sure that i < s.size(), since s[i] is read at once. For "é" (C3 A9) the lead
// byte gives 3 and the next adds its six low bits: (3 << 6) | 0x29 = 0xE9, and i moves by 2.
char32_t Decode(std::string_view s, size_t& i, bool* valid) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (valid) *valid = true;
    if (c < 0x80) {
        ++i;
        return c;
    }
    // len stays 0 for a stray continuation byte (0x80 to 0xBF) and for 0xF8 to 0xFF, which start
    // nothing; both are refused below.
    size_t len = 0;
    char32_t cp = 0;
    if ((c & 0xE0U) == 0xC0U) {
        len = 2;
        cp = c & 0x1FU;
    } else if ((c & 0xF0U) == 0xE0U) {
        len = 3;
        cp = c & 0x0FU;
    } else if ((c & 0xF8U) == 0xF0U) {
        len = 4;
        cp = c & 0x07U;
    }
    // Moves one byte only, not the announced length, so a good character right after a broken lead
    // byte is still found.
    auto invalid = [&] {
        if (valid) *valid = false;
        ++i;
        return static_cast<char32_t>(c);
    };
    // The length is checked before the loop reads ahead, so a sequence cut short at the end of s
    // is never read past it.
    if (len == 0 || i + len > s.size()) return invalid();
    for (size_t k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if (!IsContinuation(cc)) return invalid();
        cp = (cp << 6U) | (cc & 0x3FU);
    }
    // Indexed by len: the least code point that needs that many bytes (the first two entries are
    // never decisive). C0 80 decodes to 0, below 0x80, and is refused as overlong.
    static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return invalid();
    i += len;
    return cp;
}

// Writes the shortest form, the one Decode accepts. The value is not checked here, so the caller
// passes a real code point: no surrogate and nothing above 0x10FFFF.
void Append(String& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0U | (cp >> 6U));
        out += static_cast<char>(0x80U | (cp & 0x3FU));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0U | (cp >> 12U));
        out += static_cast<char>(0x80U | ((cp >> 6U) & 0x3FU));
        out += static_cast<char>(0x80U | (cp & 0x3FU));
    } else {
        out += static_cast<char>(0xF0U | (cp >> 18U));
        out += static_cast<char>(0x80U | ((cp >> 12U) & 0x3FU));
        out += static_cast<char>(0x80U | ((cp >> 6U) & 0x3FU));
        out += static_cast<char>(0x80U | (cp & 0x3FU));
    }
}

String Encode(char32_t cp) {
    String out;
    Append(out, cp);
    return out;
}

// Counts without decoding, so on malformed text it can differ from the number of Decode steps: a
// stray continuation byte counts as nothing here but is a step of its own there.
size_t CharCount(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

size_t CharOffset(std::string_view s, size_t n) {
    size_t i = 0;
    while (i < s.size() && n > 0) {
        // The first byte is passed whatever it is, so the loop advances even when s begins with a
        // continuation byte.
        ++i;
        while (i < s.size() && IsContinuation(static_cast<unsigned char>(s[i]))) ++i;
        --n;
    }
    return i;
}

std::vector<size_t> CharStarts(std::string_view s) {
    std::vector<size_t> r;
    // One entry for each byte is the upper limit, reached by ASCII text, so the vector never grows
    // in the loop.
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        if (!IsContinuation(static_cast<unsigned char>(s[i]))) r.push_back(i);
    return r;
}

std::u32string ToCodePoints(std::string_view s, char32_t invalid) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        bool ok = true;
        char32_t cp = Decode(s, i, &ok);
        // With `invalid` 0 a bad byte 0xFF becomes U+00FF, which FromCodePoints then writes as two
        // bytes: the way back does not restore malformed input.
        out.push_back(ok || invalid == 0 ? cp : invalid);
    }
    return out;
}

String FromCodePoints(std::u32string_view s) {
    String out;
    out.reserve(s.size());
    for (char32_t c : s) Append(out, c);
    return out;
}

char32_t ToUpper(char32_t c) {
    // ASCII is answered without ICU. Above it u_toupper gives the simple mapping, and a character
    // without one comes back as it is.
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

char32_t ToLower(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

// InitCap takes its word limits from here, so an apostrophe, a hyphen or an underscore ends a
// word.
bool IsLetterOrDigit(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return u_isalnum(static_cast<UChar32>(c)) != 0;
}

namespace {

// Where the first byte that may start a character from U+0300 lies (a lead byte from 0xCC), or
// s.size(): every character before it is composed, and stays so whatever follows.
size_t FirstFromU0300(std::string_view s) {
    // Looking at single bytes is enough: U+02FF is CB BF and U+0300 is CC 80, and continuation
    // bytes stop at 0xBF, so they never match.
    for (size_t i = 0; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0xCC) return i;
    return s.size();
}

// The instance is a singleton owned by ICU: callers use it and never close it.
const UNormalizer2* Nfc() {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status)) throw std::runtime_error(String("ICU NFC: ") + u_errorName(status));
    return nfc;
}

// Calls run(utf16, bytes) for each well-formed run of s and gap(byte) for each invalid byte, in order.
template <class Run, class Gap>
void ForEachRun(std::string_view s, Run run, Gap gap) {
    // ICU wants UTF-16, so the run is gathered here while `from` remembers where its bytes start
    // in s; run gets both views of the same text.
    std::u16string units;
    size_t from = 0;
    const auto flush = [&](size_t to) {
        if (!units.empty()) run(units, s.substr(from, to - from));
        units.clear();
    };
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        bool valid = true;
        const char32_t c = Decode(s, i, &valid);
        if (!valid) {
            // The run before the bad byte goes out first, which keeps the output in the order of
            // s. Between two bad bytes in a row units is empty and flush calls nothing.
            flush(at);
            gap(s[at]);
            from = i;
            continue;
        }
        if (c < 0x10000) {
            units += static_cast<char16_t>(c);
        } else {
            // A character above U+FFFF takes two units: U+1F600 less 0x10000 is 0xF600, which
            // gives D83D and DE00.
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    flush(s.size());
}

}  // namespace

bool IsComposed(std::string_view s) {
    const size_t first = FirstFromU0300(s);
    if (first == s.size()) return true;
    // The character before the first one from U+0300 may take it as its accent.
    size_t start = first;
    while (start > 0 && IsContinuation(static_cast<unsigned char>(s[start]))) --start;
    // `first` is a lead byte, so one step back and then over continuation bytes lands on the start
    // of the character before it.
    if (start > 0) {
        --start;
        while (start > 0 && IsContinuation(static_cast<unsigned char>(s[start]))) --start;
    }
    const UNormalizer2* nfc = Nfc();
    bool composed = true;
    ForEachRun(
        s.substr(start),
        [&](const std::u16string& units, std::string_view) {
            // ForEachRun cannot be stopped, so once one run has failed the later ones are passed
            // over here.
            if (!composed) return;
            UErrorCode status = U_ZERO_ERROR;
            composed = unorm2_isNormalized(nfc, reinterpret_cast<const UChar*>(units.data()),
                                           static_cast<int32_t>(units.size()), &status) != 0;
            if (U_FAILURE(status)) throw std::runtime_error(String("ICU NFC: ") + u_errorName(status));
        },
        [](char) {});
    return composed;
}

String Composed(std::string_view s) {
    if (IsComposed(s)) return String(s);
    const UNormalizer2* nfc = Nfc();
    String out;
    out.reserve(s.size());
    ForEachRun(
        s,
        [&](const std::u16string& units, std::string_view bytes) {
            UErrorCode status = U_ZERO_ERROR;
            const auto n = static_cast<int32_t>(units.size());
            // A run that is composed already is copied as bytes, which spares the way back from
            // UTF-16. If the check itself fails, the code below runs and reports the error.
            if (unorm2_isNormalized(nfc, reinterpret_cast<const UChar*>(units.data()), n, &status) != 0 &&
                U_SUCCESS(status)) {
                out.append(bytes);
                return;
            }
            // NFC may grow a run (U+0344 becomes two marks): room for it measured when short.
            std::u16string composed(units.size() + 8, u'\0');
            int32_t length = 0;
            // On overflow ICU returns the length it needs, so the second attempt has a buffer of
            // that size and a third is not needed.
            for (int attempt = 0; attempt < 2; ++attempt) {
                status = U_ZERO_ERROR;
                length = unorm2_normalize(nfc, reinterpret_cast<const UChar*>(units.data()), n,
                                          reinterpret_cast<UChar*>(composed.data()),
                                          static_cast<int32_t>(composed.size()), &status);
                if (status != U_BUFFER_OVERFLOW_ERROR) break;
                composed.assign(static_cast<size_t>(length) + 1, u'\0');
            }
            if (U_FAILURE(status)) throw std::runtime_error(String("ICU NFC: ") + u_errorName(status));
            for (int32_t k = 0; k < length; ++k) {
                char32_t c = composed[static_cast<size_t>(k)];
                // Joins a surrogate pair back into one code point and skips its second half;
                // Append would otherwise write each half as a character.
                if (c >= 0xD800 && c < 0xDC00 && k + 1 < length) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (composed[static_cast<size_t>(++k)] - 0xDC00);
                }
                Append(out, c);
            }
        },
        [&](char b) { out += b; });
    return out;
}

size_t ComposedEnd(std::string_view s, size_t i) {
    if (i >= s.size()) return s.size();
    bool valid = true;
    Decode(s, i, &valid);
    if (!valid) return i;  // an invalid byte is kept apart
    // a character below U+0300 always starts anew
    while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0xCC) {
        size_t next = i;
        bool ok = true;
        const char32_t c = Decode(s, next, &ok);
        // Stops before a character that ICU says starts anew, or before a bad byte. For "e" +
        // U+0301 (65 CC 81) there is no boundary before the accent, so the end is 3, not 1.
        if (!ok || unorm2_hasBoundaryBefore(Nfc(), static_cast<UChar32>(c)) != 0) break;
        i = next;
    }
    return i;
}

bool ExtendsLetter(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_GRAPHEME_EXTEND) != 0;
}

size_t LetterEnd(std::string_view s, size_t i) {
    size_t end = ComposedEnd(s, i);
    // a mark that composes with none before it still prints on that letter (it extends the cluster)
    while (end < s.size() && static_cast<unsigned char>(s[end]) >= 0xCC) {
        size_t next = end;
        bool ok = true;
        const char32_t c = Decode(s, next, &ok);
        if (!ok || !ExtendsLetter(c)) break;
        // Goes on from the mark through ComposedEnd rather than to `next`, so accents that join
        // the mark are taken with it. "a" + U+20DD (an enclosing circle) ends at byte 4:
        // ComposedEnd stops at 1 and the mark adds its three bytes.
        end = ComposedEnd(s, end);
    }
    return end;
}

namespace {
// Where the measure of s by printed letters starts: the character before its first one from U+0300
// (which may take it as its mark); every character before that is a letter of its own.
size_t MeasureStart(std::string_view s, size_t first) {
    size_t i = first;
    if (i > 0) {
        --i;
        while (i > 0 && IsContinuation(static_cast<unsigned char>(s[i]))) --i;
    }
    return i;
}
}  // namespace

size_t Width(std::string_view s) {
    const size_t first = FirstFromU0300(s);
    if (first == s.size()) return CharCount(s);
    size_t i = MeasureStart(s, first);
    // Only the tail needs letter steps. For "cafe" + U+0301 the measure starts at the "e": three
    // characters before it and one letter from there make 4 columns.
    size_t n = CharCount(s.substr(0, i));
    for (; i < s.size(); i = LetterEnd(s, i)) ++n;
    return n;
}

size_t WidthOffset(std::string_view s, size_t columns) {
    // without a character from U+0300 every character is a letter of its own, one column wide
    const size_t first = FirstFromU0300(s);
    const size_t plain = CharOffset(s.substr(0, first), columns);
    // A cut before `first` has a character below U+0300 after it, so it parts nothing. A cut
    // exactly at `first` may stand between a letter and its accent and is worked out again from
    // the letter: "cafe" + U+0301 at 4 columns gives 6 bytes, not 4.
    if (plain < first || first == s.size()) return plain;
    size_t i = MeasureStart(s, first);
    size_t taken = CharCount(s.substr(0, i));
    for (; i < s.size() && taken < columns; ++taken) i = LetterEnd(s, i);
    return i;
}

namespace {

// Calls map once for each valid character, from left to right; InitCap relies on that order. Bad
// bytes bypass map and are copied.
template <class Map>
String MapText(std::string_view s, Map map) {
    String out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const size_t start = i;
        bool valid = true;
        const char32_t cp = Decode(s, i, &valid);
        if (valid)
            Append(out, map(cp));
        else
            out.append(s, start, i - start);
    }
    return out;
}

}  // namespace

String Upper(std::string_view s) {
    String out(s);
    for (char& c : out) {
        // Starts again from s, not from the half-changed out, because an upper-case letter may
        // take another number of bytes.
        if (static_cast<unsigned char>(c) >= 0x80) return MapText(s, ToUpper);
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return out;
}
String Lower(std::string_view s) {
    return MapText(s, ToLower);
}

bool SameText(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Everything before i matched as ASCII, so both texts can be cut at the same offset
        // without splitting a character.
        if (x >= 0x80 || y >= 0x80) return Upper(a.substr(i)) == Upper(b.substr(i));
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return a.size() == b.size();
}

String InitCap(std::string_view s) {
    bool inWord = false;
    // inWord lives here and is captured by reference, so it carries over from one character to the
    // next. "JOÃO d'ávila" becomes "João D'Ávila", since the apostrophe resets it.
    return MapText(s, [&](char32_t c) {
        const bool alnum = IsLetterOrDigit(c);
        const char32_t r = alnum ? (inWord ? ToLower(c) : ToUpper(c)) : c;
        inWord = alnum;
        return r;
    });
}

}  // namespace unicode
