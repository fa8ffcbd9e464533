// UTF-8 text and case mapping: the one decoder, encoder and case table that the run-time library,
// the SQL engine, the datasets and the forms share, so that they agree on every character.
//
// Case mapping is Unicode's simple (one character to one character) mapping, without a locale:
// UPPER of the dotless "ı" is "I" and LOWER of the dotted "İ" is "i", as Oracle does under its
// usual NLS settings and as a Portuguese user expects of "I"/"i"; "ß" and other letters without a
// single upper-case letter stay as they are.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/System.h"

namespace unicode {

// A character XML 1.0 can carry: tab, line feed, carriage return and every character from U+0020
// but the surrogates, U+FFFE and U+FFFF.
constexpr bool IsXmlChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// A byte that continues a multi-byte sequence (10xxxxxx).
constexpr bool IsContinuation(unsigned char c) {
    return (c & 0xC0U) == 0x80U;
}

// Decodes the character at s[i] and moves i past it. A byte that does not start a well-formed
// sequence (overlong, surrogate, cut short, stray continuation) is returned as itself, one byte
// long, with *valid false.
char32_t Decode(std::string_view s, size_t& i, bool* valid = nullptr);

// Appends one code point as UTF-8.
void Append(String& out, char32_t cp);
String Encode(char32_t cp);

// Characters in s (every byte that does not continue a sequence starts one).
size_t CharCount(std::string_view s);
// Byte offset of the character with 0-based index n (s.size() when past the end).
size_t CharOffset(std::string_view s, size_t n);
// Byte offsets where each character of s starts.
std::vector<size_t> CharStarts(std::string_view s);

// The code points of s; a byte of an invalid sequence becomes `invalid` (or itself when 0).
std::u32string ToCodePoints(std::string_view s, char32_t invalid = 0);
String FromCodePoints(std::u32string_view s);

// Case of one character, and of text (invalid bytes are kept as they are).
char32_t ToUpper(char32_t c);
char32_t ToLower(char32_t c);
String Upper(std::string_view s);  // ASCII text takes a short path
String Lower(std::string_view s);
// Upper case for the first letter of each word, lower case for the rest; words are runs of
// letters and digits (Oracle's INITCAP).
String InitCap(std::string_view s);

bool IsLetterOrDigit(char32_t c);

// Canonical composition (NFC): a letter followed by its combining accent ("e" + U+0301) becomes the
// one composed letter ("é"), as text pasted from some programs arrives. Invalid bytes are kept as
// they are, the well-formed runs between them composed each. A text of characters below U+0300
// (ASCII, Latin-1, the Latin letters of Portuguese) is always composed, and is told so in place.
bool IsComposed(std::string_view s);
String Composed(std::string_view s);
// Composed(s), with the short path of a text without a byte from 0x80 (ASCII, most texts) taken in
// place: what a field's or a control's text costs where it enters.
inline String ComposedText(const String& s) {
    const char* p = s.data();
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if ((w & 0x8080808080808080ULL) != 0) return Composed(s);
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return Composed(s);
    return s;
}
// Where the character at s[i] ends together with the accents that compose with it: the next place
// that composition joins nothing across. Composing s piece by piece between such places gives
// Composed(s), so a text cut there never parts a letter from its accent.
size_t ComposedEnd(std::string_view s, size_t i);

// Whether c is a mark that prints on the letter before it (Unicode's Grapheme_Extend: combining
// accents and the like).
bool ExtendsLetter(char32_t c);
// Where the printed letter at s[i] ends: the letter, the accents composing with it and every mark
// after them that composes with none (it prints on the letter: a grapheme cluster's marks).
size_t LetterEnd(std::string_view s, size_t i);
// The one measure of printed text: the columns a text takes on a page or a printer, one for each
// printed letter (LetterEnd: a letter typed with its combining accents takes one column, as it prints
// composed, also with a mark that cannot compose with it). Every measure, cut, wrap, alignment and
// fill of printed text counts this way.
size_t Width(std::string_view s);
// The bytes of the longest start of s that takes at most `columns` columns: a cut there never parts a
// letter from its marks (the letter and its marks go to the rest).
size_t WidthOffset(std::string_view s, size_t columns);

// Whether two names are equal without regard to case, by the table above ("preço" and "PREÇO");
// ASCII text is compared in place.
bool SameText(std::string_view a, std::string_view b);

}  // namespace unicode
