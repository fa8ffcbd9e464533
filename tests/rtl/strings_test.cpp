#include <gtest/gtest.h>

#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

TEST(Strings, CopyCountsCharactersAndClamps) {
    const String s = "Açougue São João";
    EXPECT_EQ(Length(s), 16);
    struct Case {
        Integer Index, Count;
        const char* Expected;
    };
    const Case cases[] = {
        {1, 7, "Açougue"}, {9, 3, "São"}, {0, 2, "Aç"}, {-5, 2, "Aç"}, {13, 100, "João"},
        {16, 1, "o"},      {17, 1, ""},   {99, 1, ""},  {2, 0, ""},    {2, -1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Copy(s, c.Index, c.Count), c.Expected) << c.Index << "," << c.Count;
    EXPECT_EQ(Copy(s, 12), " João");
    EXPECT_EQ(Pos("São", s), 9);
    EXPECT_EQ(Pos("x", s), 0);
    EXPECT_EQ(Pos("", s), 0);

    // Padding to a fixed width counts characters, so accented names line up in print columns.
    auto padRight = [](const String& text, Integer width) {
        return Copy(text + StringOfChar(' ', width), 1, width);
    };
    EXPECT_EQ(padRight("Frigorífico", 13), "Frigorífico  ");
    EXPECT_EQ(Length(padRight("Frigorífico", 13)), 13);
    EXPECT_EQ(padRight("Linguiça Toscana Resfriada", 10), "Linguiça T");
    EXPECT_EQ(StringOfChar("é", 3), "ééé");

    String d = "Maçã verde";
    Delete(d, 3, 2);
    EXPECT_EQ(d, "Ma verde");
    Insert("çã", d, 3);
    EXPECT_EQ(d, "Maçã verde");
}

TEST(Strings, TrimCaseAndCompare) {
    EXPECT_EQ(Trim("\t  ação \r\n"), "ação");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a \x01"), "  a");
    EXPECT_EQ(UpperCase("ação"), "AçãO");  // ASCII only
    EXPECT_EQ(LowerCase("AÇÃO"), "aÇÃo");
    EXPECT_EQ(AnsiUpperCase("ação côté ÿ œ"), "AÇÃO CÔTÉ Ÿ Œ");
    EXPECT_EQ(AnsiLowerCase("AÇÃO CÔTÉ"), "ação côté");
    EXPECT_TRUE(SameText("Metodo_C", "METODO_C"));
    EXPECT_FALSE(SameText("ação", "AÇÃO"));
    EXPECT_TRUE(AnsiSameText("ação", "AÇÃO"));
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_LT(AnsiCompareText("édson", "fabio"), 0);  // accents sort with their letter
    EXPECT_GT(AnsiCompareText("Eva", "édson"), 0);
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(AnsiDequotedStr("'it''s'", '\''), "it's");
}

TEST(Strings, StringReplace) {
    struct Case {
        const char* Text;
        const char* Old;
        const char* New;
        TReplaceFlags Flags;
        const char* Expected;
    };
    const Case cases[] = {
        {"a.b.c", ".", "", rfReplaceAll, "abc"},
        {"a.b.c", ".", ",", 0, "a,b.c"},
        {"Ação AÇÃO ação", "ação", "x", rfReplaceAll | rfIgnoreCase, "x x x"},
        {"Ação AÇÃO", "ação", "x", rfReplaceAll, "Ação AÇÃO"},
        {"aaa", "a", "aa", rfReplaceAll, "aaaaaa"},
        {"abc", "", "x", rfReplaceAll, "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringReplace(c.Text, c.Old, c.New, c.Flags), c.Expected) << c.Text;
}

TEST(Strings, Windows1252) {
    EXPECT_EQ(Utf8ToWin1252("Ação €"), "A\xE7\xE3o \x80");
    EXPECT_EQ(Utf8ToWin1252("日本 ok"), "?? ok");
    EXPECT_EQ(Utf8ToWin1252("bad \xC3"), "bad ?");
    EXPECT_EQ(Win1252ToUtf8("A\xE7\xE3o \x80\x96"), "Ação €–");
    const String all = "Olá, coração! Preço: € 10 – “ok” Š Ž ÿ";
    EXPECT_EQ(Win1252ToUtf8(Utf8ToWin1252(all)), all);
    EXPECT_TRUE(IsValidUtf8(all));
    String bytes;
    for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
    EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(bytes)), bytes);  // every byte survives the round trip
    EXPECT_FALSE(IsValidUtf8("\xE7"));
    EXPECT_EQ(Utf8Sanitize("a\xE7o"), "aço");
}

TEST(Strings, FormatWithRegionalSeparators) {
    TScopedFormatSettings br;
    struct Case {
        const char* Fmt;
        std::initializer_list<Variant> Args;
        const char* Expected;
    };
    const Case cases[] = {
        {"%s - %d", {"Pedido", 42}, "Pedido - 42"},
        {"%.2f", {1234.567}, "1234,57"},
        {"%.4F", {12.5}, "12,5000"},
        {"|%8d|%8d-", {42, 1234567}, "|      42| 1234567-"},
        {"%f", {2.5}, "2,50"},
        {"%n", {1234567.891}, "1.234.567,89"},
        {"%.0n", {1234.5}, "1.235"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%.3d", {7}, "007"},
        {"%1:s %0:s", {"a", "b"}, "b a"},
        {"%*d", {4, 7}, "   7"},
        {"%.4s", {"Açougue"}, "Açou"},
        {"100%%", {}, "100%"},
        {"%m", {1234.5}, "R$ 1.234,50"},
        {"%e", {1234.5}, "1,23450000000000E+003"},
        {"%g", {0.5}, "0,5"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.Fmt, c.Args), c.Expected) << c.Fmt;
    EXPECT_THROW(Format("%d", {1.5}), EConvertError);
    EXPECT_THROW(Format("%s", {5}), EConvertError);
    EXPECT_THROW(Format("%d %d", {1}), EConvertError);
    EXPECT_THROW(Format("%", {1}), EConvertError);
    EXPECT_THROW(Format("%k", {1}), EConvertError);
}

// Canonical composition: letters with combining accents become the composed letters, the rest of
// the text (invalid bytes too) as it was.
TEST(Strings, ComposedJoinsLettersWithTheirCombiningAccents) {
    struct Case {
        const char* given;
        const char* composed;
    };
    const Case cases[] = {
        {"Jose\xcc\x81", "José"},  // e + U+0301
        {"Ac\xcc\xa7"
         "a\xcc\x83o",
         "Ação"},                              // c + cedilla, a + tilde
        {"\xcc\x81inicio", "\xcc\x81inicio"},  // an accent with nothing before it stays
        {"\xe2\x84\xab", "Å"},                 // the angstrom sign is the letter
        {"e\xcc\x81\xff"
         "a\xcc\x80",
         "é\xff"
         "à"},                                   // an invalid byte kept between composed runs
        {"Goiânia – “SÃO”", "Goiânia – “SÃO”"},  // composed already
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unicode::Composed(c.given), c.composed) << c.given;
        EXPECT_EQ(unicode::IsComposed(c.given), String(c.given) == c.composed) << c.given;
    }
    EXPECT_EQ(unicode::Composed("\xcd\x84"), "\xcc\x88\xcc\x81");  // U+0344 is two marks: longer
}

// The printed width of a text, and where a cut at a width falls: a letter typed with its combining
// accents takes one column and is cut whole, also with an accent it cannot compose with.
TEST(Strings, WidthCountsPrintedLettersAndACutKeepsThemWhole) {
    struct Case {
        const char* text;
        size_t width;
        size_t columns, offset;  // a cut at `columns` keeps `offset` bytes
    };
    const Case cases[] = {
        {"CONCEIC\xcc\xa7"
         "A\xcc\x83O",
         9, 8, 12},  // the cut takes the accents with their letters
        {"CONCEIC\xcc\xa7"
         "A\xcc\x83O",
         9, 6, 6},  // before the C and its cedilla
        {"CONCEIC\xcc\xa7"
         "A\xcc\x83O",
         9, 7, 9},  // the C with it
        {"CONCEIÇÃO", 9, 7, 8},
        {"e\xcc\x81", 1, 0, 0},
        {"q\xcc\x81x", 2, 1, 3},  // q and the accent it cannot compose with: one printed letter
        {"q\xcc\x81x", 2, 0, 0},
        {"a\xcc\x82\xcc\x82x", 2, 1, 5},  // "â" and a second circumflex: one letter, never cut inside
        {"xa\xcc\x82\xcc\x82", 2, 1, 1},
        {"\xcc\x81"
         "a",
         2, 1, 2},  // a mark that starts the text prints on its own
        {"ABC", 3, 5, 3},
        {"", 0, 3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unicode::Width(c.text), c.width) << c.text;
        EXPECT_EQ(unicode::WidthOffset(c.text, c.columns), c.offset) << c.text << " at " << c.columns;
    }
}

// Where a letter ends with the accents composed into it: a text cut there keeps each letter whole.
TEST(Strings, ComposedEndKeepsALetterWithItsAccents) {
    struct Case {
        const char* text;
        size_t at, end;
    };
    const Case cases[] = {
        {"Jose\xcc\x81!", 3, 6},       // e + U+0301
        {"Jose\xcc\x81!", 2, 3},       // s alone
        {"a\xcc\xa7\xcc\x81x", 0, 5},  // two accents on one letter
        {"a\xe2\x82\xac", 0, 1},       // a euro sign after a letter starts anew
        {"\xcc\x81x", 0, 2},           // an accent with nothing before it stands alone
        {"e\xff\xcc\x81", 0, 1},       // an invalid byte parts them
        {"e\xff\xcc\x81", 1, 2},
        {"\xea\xb0\x80\xe1\x86\xa8", 0, 6},  // a Hangul syllable and its final consonant
        {"", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unicode::ComposedEnd(c.text, c.at), c.end) << c.text << " at " << c.at;
}
