// The renderers of a recorded job: text pages, ESC/P bytes in both accent modes, PDF pages.
#include "print/Render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <regex>

#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

using namespace std::string_literals;

namespace {

// RDprint1 as the certificate form has it: 44 lines of 136 columns at 17 cpi, 6 lines per inch.
TOwned<TRDprint> Printer(TAcentuacao accents = SemAcento) {
    auto rd = NewOwned<TRDprint>(nullptr);
    rd->SetName("RDprint1");
    rd->SetTamanhoQteLinhas(44);
    rd->SetTamanhoQteColunas(136);
    rd->SetFonteTamanhoPadrao(S17cpp);
    rd->SetAcentuacao(accents);
    return rd;
}

TEST(TextPages, LaterTextOverprintsAndItsBlanksLeaveWhatIsBelow) {
    // "OBS : " and six blanks, then the text at the column right after "OBS : ", in either order.
    for (bool textFirst : {false, true}) {
        auto rd = Printer();
        rd->Abrir();
        if (textFirst) rd->ImpF(3, 7, "carne resfriada", {comp17}, clNone);
        rd->ImpF(3, 1, "OBS :       ", {comp17}, clNone);
        if (!textFirst) rd->ImpF(3, 7, "carne resfriada", {comp17}, clNone);
        rd->Fechar();
        EXPECT_EQ(RenderTextPages(rd->Job()).Bytes, "\n\nOBS : carne resfriada\n") << textFirst;
    }
}

TEST(TextPages, PagesEndAtTheirLastPrintedLineWithAFormFeedLineBetween) {
    auto rd = Printer();
    rd->Abrir();
    rd->ImpF(2, 3, "Peso   ", {comp17}, clNone);
    rd->ImpF(1, 1, "Inspeção", {comp17}, clNone);
    rd->Novapagina();
    rd->Novapagina();  // an empty page stays a page
    rd->ImpF(3, 2, "fim", {expandido}, clNone);
    rd->Fechar();
    EXPECT_EQ(RenderTextPages(rd->Job()).Bytes, "Inspeção\n  Peso\n\f\n\f\n\n\n fim\n");
}

// A text past the page's width keeps what ends within it (one starting past it prints nothing); a
// line below the page is kept; each is listed as the layout gave it.
TEST(TextPages, TextBeyondThePageIsListedAndEndsAtItsWidth) {
    auto rd = Printer();
    rd->Abrir();
    rd->ImpF(50, 150, "2026", {comp17}, clNone);   // year past column 136, footer below line 44
    rd->ImpF(50, 10, "rodape", {comp17}, clNone);  // below line 44, within the width
    rd->ImpF(44, 133, "1234", {comp17}, clNone);   // ends at column 136: inside
    rd->ImpF(43, 80, "ab", {normal}, clNone);      // 10 cpi: ends 8.1 inches out, past the 8 of the page
    rd->ImpF(1, 0, "x", {comp17}, clNone);
    rd->Fechar();
    const TRendered r = RenderTextPages(rd->Job());
    const std::vector<TBeyondPage> beyond{
        {1, 50, 150, "2026"}, {1, 50, 10, "rodape"}, {1, 43, 80, "ab"}, {1, 1, 0, "x"}};
    EXPECT_EQ(r.Beyond, beyond);
    EXPECT_EQ(RenderEscP(rd->Job(), SemAcento).Beyond, beyond);
    const std::vector<String> lines = [&] {
        std::vector<String> v;
        size_t start = 0;
        for (size_t nl; (nl = r.Bytes.find('\n', start)) != String::npos; start = nl + 1)
            v.push_back(r.Bytes.substr(start, nl - start));
        return v;
    }();
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0], "x");
    EXPECT_EQ(lines[42], String(79, ' ') + "a");
    EXPECT_EQ(lines[43], String(132, ' ') + "1234");
    EXPECT_EQ(lines[49], String(9, ' ') + "rodape");
    const String escp = RenderEscP(rd->Job(), SemAcento).Bytes;
    EXPECT_EQ(escp.find("2026"), String::npos);
    EXPECT_EQ(escp.find("ab"), String::npos);
    EXPECT_NE(escp.find("a\r"), String::npos);
}

// A text that runs into the printed characters of a text further right on its line ends before
// that text's column, whatever order the texts came in; what lies over it only as blanks or only
// over its leading blanks, and a text at the same column, stay.
TEST(LaidOut, ATextEndsBeforeTheNextColumnItsLinePrints) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, String>> texts;  // column and text, on line 1, in call order
        String page;
    };
    const String abc = "ABCDEFGHIJKLMNOP";
    const std::vector<Case> cases{
        {"weight after the description", {{1, abc}, {11, "21,500"}}, "ABCDEFGHIJ21,500\n"},
        {"weight before the description", {{11, "21,500"}, {1, abc}}, "ABCDEFGHIJ21,500\n"},
        {"cut where the text starts, its blanks too", {{1, abc}, {13, "   2,5"}}, "ABCDEFGHIJKL   2,5\n"},
        {"over another's leading blanks only", {{1, "S.I.F."}, {6, " 1234"}}, "S.I.F.1234\n"},
        {"the nearest of two further columns", {{20, "Z"}, {1, abc}, {5, "x"}}, "ABCDx              Z\n"},
        {"only blanks over the next column", {{1, "CARNE      "}, {7, "CX"}}, "CARNE CX\n"},
        {"a text of blanks is no column", {{1, abc}, {5, "   "}}, abc + "\n"},
        {"the same column overprints", {{1, "OBS : "}, {1, "      memo"}}, "OBS : memo\n"},
    };
    for (const Case& c : cases) {
        auto rd = Printer();
        rd->Abrir();
        for (const auto& [column, text] : c.texts) rd->ImpF(1, column, text, {comp17}, clNone);
        rd->Fechar();
        EXPECT_EQ(RenderTextPages(rd->Job()).Bytes, c.page) << c.what;
        EXPECT_EQ(rd->Job().Text(rd->Job().Calls()[1]), c.texts[0].second) << c.what;  // the record as given
    }
    // On the printer, in inches: a 10 cpi text stops where a 17 cpi one starts (column 18 of 17 cpi
    // is an inch in: ten characters at 10 cpi), and the cut text is what leaves.
    auto rd = Printer();
    rd->Abrir();
    rd->ImpF(1, 1, abc, {normal}, clNone);
    rd->ImpF(1, 18, "9,5", {comp17}, clNone);
    rd->Fechar();
    const String bytes = RenderEscP(rd->Job(), SemAcento).Bytes;
    EXPECT_NE(bytes.find("ABCDEFGHIJ\r"), String::npos);
    EXPECT_EQ(bytes.find('K'), String::npos);
}

// A two-page job: a line above the last one's on page 1 (sent in the order of the lines), the
// default pitch on page 2.
TOwned<TRDprint> TwoPages(TAcentuacao accents) {
    auto rd = Printer(accents);
    rd->Abrir();
    rd->ImpF(2, 5, "Inspeção", {comp17}, clNone);
    rd->ImpF(1, 1, "Nº", {normal}, clNone);
    rd->Novapagina();
    rd->Imp(3, 11, "Ação");
    rd->Fechar();
    return rd;
}

TEST(EscP, TwoPagesPinnedInBothAccentModes) {
    const String E = "\x1b";
    const String top = E + "2" + E + "C" + "\x2c";         // 6 lpi, 44 lines
    const String pitch10 = E + "P" + "\x12" + E + "W\0"s;  // 10 cpi, single width
    const auto expected = [&](const String& inspecao, const String& numero, const String& acao) {
        return E + "@" + top +                                               //
               "\r" + pitch10 + E + "$\0\0"s + numero +                      // line 1, 10 cpi
               "\r\n" + "\x0f" + E + "$\x0e\0"s + inspecao + "\r\f" + top +  // line 2, 4 columns of 17 cpi
               "\r\n\n" + E + "$\x23\0"s + acao + "\r\f";                    // line 3, 10 columns of 17 cpi
    };
    EXPECT_EQ(RenderEscP(TwoPages(SemAcento)->Job(), SemAcento).Bytes, expected("Inspecao", "No", "Acao"));
    // PC 850 selected after the reset, and its bytes: ç 0x87, ã 0xC6, º 0xA7.
    const String pc850 = "\x1b(t\x03\0\x01\x03\0"s + "\x1bt\x01" + "\x1b" + "6";
    String transliterated = expected("Inspe\x87\xc6o", "N\xa7", "A\x87\xc6o");
    EXPECT_EQ(RenderEscP(TwoPages(Transliterate)->Job(), Transliterate).Bytes,
              transliterated.insert(2, pc850));
}

TEST(EscP, EightLinesPerInchAndAFormatChangedAtAPageBreakReachThePrinter) {
    auto rd = Printer();
    rd->Abrir();
    rd->Imp(1, 1, "a");
    rd->Novapagina();
    rd->SetTamanhoQteLPP(Oito);
    rd->SetTamanhoQteLinhas(48);
    rd->ImpF(1, 1, "b", {comp20}, clNone);
    rd->Fechar();
    const String bytes = RenderEscP(rd->Job(), SemAcento).Bytes;
    const size_t second = bytes.find('\f');
    ASSERT_NE(second, String::npos);
    EXPECT_EQ(bytes.substr(second + 1, 5),
              "\x1b"
              "0\x1b"
              "C\x30");
    EXPECT_NE(bytes.find("\x1bM", second), String::npos);  // 20 cpi: 12 condensed
}

// What a printer on its starting table cannot read never leaves: with SemAcento only ASCII, one
// byte a character; with Transliterate PC 850's bytes, selected at the job's start only when a
// text needs them.
TEST(EscP, NoByteFrom0x80UnlessPc850IsSelected) {
    const String text = "Frigorífico “Goiânia” – Preço ‘ºª°’ € Œ…中";
    const auto bytesOf = [&](TAcentuacao accents, const String& t) {
        auto rd = Printer(accents);
        rd->Abrir();
        rd->ImpF(1, 1, t, {comp17}, clNone);
        rd->Fechar();
        const String all = RenderEscP(rd->Job(), accents).Bytes;
        const size_t at = all.find("\x1b$\0\0"s);
        return std::pair{all.substr(0, at), all.substr(at + 4, unicode::CharCount(t))};
    };
    const auto [plainStart, plain] = bytesOf(SemAcento, text);
    EXPECT_EQ(plain, "Frigorifico \"Goiania\" - Preco 'oao' E O.?");
    EXPECT_EQ(plainStart.find("\x1bt"), String::npos);
    const auto [start, pc850] = bytesOf(Transliterate, text);
    EXPECT_EQ(start.substr(0, 15), "\x1b@\x1b(t\x03\0\x01\x03\0\x1bt\x01\x1b"s + "6");
    EXPECT_EQ(pc850,
              "Frigor\xa1"
              "fico \"Goi\x83nia\" - Pre\x87o '\xa7\xa6\xf8' E O.?");
    const auto [asciiStart, ascii] = bytesOf(Transliterate, "CARNE");
    EXPECT_EQ(asciiStart.find("\x1bt"), String::npos);  // nothing to select for ASCII
    EXPECT_EQ(ascii, "CARNE");
    // Every Portuguese letter has its own PC 850 byte, and reads back as itself.
    for (const char32_t c : U"áàâãçéêíóôõúüÁÀÂÃÇÉÊÍÓÔÕÚÜ") {
        if (c == 0) break;
        const unsigned char b = static_cast<unsigned char>(PrinterByte(c, Transliterate));
        EXPECT_GE(b, 0x80) << static_cast<unsigned>(c);
        EXPECT_LT(static_cast<unsigned char>(PrinterByte(c, SemAcento)), 0x80) << static_cast<unsigned>(c);
    }
}

// A letter with a combining accent (as pasted from some programs) prints as the composed letter on
// both printers, in its one column: é as PC 850's byte where the job transliterates, as e where it
// removes accents, never "e?"; a right-aligned text ends at its column.
TEST(EscP, ALetterAndItsCombiningAccentPrintAsOneComposedLetter) {
    const String jose =
        "JOSE\xcc\x81 Ac\xcc\xa7"
        "a\xcc\x83o";  // JOSÉ Ação, decomposed
    for (const TAcentuacao accents : {SemAcento, Transliterate}) {
        auto rd = Printer(accents);
        rd->Abrir();
        rd->ImpF(1, 1, jose, {comp17}, clNone);
        rd->ImpF(1, 12, "|", {comp17}, clNone);
        rd->ImpD(2, 10, jose);
        rd->Fechar();
        const String escp = RenderEscP(rd->Job(), accents).Bytes;
        const String expected = accents == SemAcento ? "JOSE Acao" : "JOS\x90 A\x87\xc6o";
        EXPECT_NE(escp.find("\0\0"s + expected + "\r"), String::npos) << accents;
        EXPECT_EQ(escp.find('?'), String::npos) << accents;
        EXPECT_EQ(RenderTextPages(rd->Job()).Bytes, "JOSÉ Ação  |\n JOSÉ Ação\n") << accents;
        EXPECT_EQ(rd->Job().Text(rd->Job().Calls()[1]), jose);  // the record as given
    }
}

// An accent left over after composition (a second circumflex on "â") prints nothing on either
// printer: the letter prints alone, never followed by "?".
TEST(EscP, AMarkThePrintersTableCannotMapPrintsNothing) {
    for (const TAcentuacao accents : {SemAcento, Transliterate}) {
        auto rd = Printer(accents);
        rd->Abrir();
        rd->ImpF(1, 1, "Sa\xcc\x82\xcc\x82o|", {comp17}, clNone);
        rd->Fechar();
        const String escp = RenderEscP(rd->Job(), accents).Bytes;
        const String expected = accents == SemAcento ? "Sao|" : "S\x83o|";
        EXPECT_NE(escp.find("\0\0"s + expected + "\r"), String::npos) << accents;
        EXPECT_EQ(escp.find('?'), String::npos) << accents;
    }
}

TEST(RemoveAccents, BaseLettersForAccentedOnesOthersKept) {
    EXPECT_EQ(RemoveAccents("ÁÀÂÃÄÇÉÊÍÓÔÕÚÜÑ áàâãäçéêíóôõúüñ ºª°×÷ßÆ€"),
              "AAAAACEEIOOOUUN aaaaaceeiooouun ºª°×÷ßÆ€");
}

TEST(Pdf, OnePagePerPrintedPageReadBackFromTheFile) {
    auto rd = Printer(Transliterate);
    rd->Abrir();
    rd->ImpF(1, 1, "Certificado Sanitário", {comp17}, clNone);
    rd->Novapagina();
    rd->ImpF(60, 150, "além da página", {comp17}, clNone);
    rd->Novapagina();
    rd->Imp(2, 2, "fim");
    rd->Fechar();
    const String file = testing::TempDir() + "render_test.pdf";
    const TRendered r = RenderPdf(rd->Job(), file);
    EXPECT_EQ(r.Beyond.size(), 1u);
    const String pdf = ReadFileBytes(file);
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    const std::regex page("/Type /Page[^s]");
    EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 3);
    EXPECT_NE(pdf.find("/Count 3"), String::npos);
    DeleteFile(file);
    EXPECT_THROW(RenderPdf(rd->Job(), "/nonexistent-folder/x.pdf"), EPrintError);
    // a full disk (the device that is always full) is reported, not a PDF cut short
    EXPECT_THROW(RenderPdf(rd->Job(), "/dev/full"), EPrintError);
}

// The renderers against the plainest reading of what they promise, on random jobs: a grid of cells
// per page for text pages, one text after another in the order of their lines for ESC/P, each text
// composed, cut at the next column and the page's width and measured for the page's limits. Texts
// in layout order half the time (text pages write those straight), ASCII runs across the
// renderers' 16-byte blocks, accented letters, letters with combining accents, control and invalid
// bytes, lines going back up, overprinting, formats changing mid-page.
bool Control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// The format of each page: the one in force at its first text, or at its start.
std::vector<TPageFormat> PageFormats(const TPrintJob& job) {
    std::vector<TPageFormat> formats(static_cast<size_t>(job.Pages()));
    std::vector<bool> fixed(formats.size());
    for (const TPrintCall& c : job.Calls()) {
        const size_t p = static_cast<size_t>(c.Page - 1);
        if (fixed[p]) continue;
        formats[p] = job.Format(c);
        fixed[p] = c.kind == TPrintCall::kText;
    }
    return formats;
}

// The texts composed and cut at the next column, by where their text lies in the record: a text
// whose printed characters (not blanks or control characters) reach the first printed character of
// a text of its page and line starting right of it keeps the characters that end by the nearest
// start of those, in inches at each text's pitch.
std::map<uint32_t, String> PlainLaidOut(const TPrintJob& job) {
    struct Span {
        double start, first, reach;  // inches; reach == start: prints nothing
    };
    const auto span = [](const TPrintCall& c, std::string_view text) {
        const double start = (c.Column - 1.0) / c.Pitch;
        Span s{start, start, start};
        size_t k = 0;
        for (size_t i = 0; i < text.size(); ++k) {
            const char32_t ch = unicode::Decode(text, i);
            if (ch == U' ' || Control(ch)) continue;
            if (s.reach == start) s.first = start + k / c.Pitch;
            s.reach = start + (k + 1.0) / c.Pitch;
        }
        return s;
    };
    std::map<uint32_t, String> out, composed;
    const auto calls = job.Calls();
    for (const TPrintCall& t : calls)
        if (t.kind == TPrintCall::kText) composed[t.TextAt] = unicode::Composed(job.Text(t));
    for (const TPrintCall& t : calls) {
        if (t.kind != TPrintCall::kText) continue;
        const std::string_view text = composed[t.TextAt];
        out[t.TextAt] = String(text);
        const Span st = span(t, text);
        double at = 1e300;
        for (const TPrintCall& u : calls) {
            if (u.kind != TPrintCall::kText || u.Page != t.Page || u.Line != t.Line) continue;
            const Span su = span(u, composed[u.TextAt]);
            if (su.start > st.start + 1e-9 && su.reach > su.start && st.reach > su.first + 1e-9)
                at = std::min(at, su.start);
        }
        if (at == 1e300) continue;
        size_t k = 0, i = 0;
        while (i < text.size() && st.start + (k + 1.0) / t.Pitch <= at + 1e-9) {
            unicode::Decode(text, i);
            ++k;
        }
        out[t.TextAt] = String(text.substr(0, i));
    }
    return out;
}

// The texts as they print: laid out (PlainLaidOut), then cut at the page's width, from the column
// they print at (1 for one before it); a text that keeps nothing of what it had, or an empty one
// starting past the width, prints nothing (none).
std::map<uint32_t, std::optional<String>> PlainShown(const TPrintJob& job) {
    const std::vector<TPageFormat> formats = PageFormats(job);
    auto laid = PlainLaidOut(job);
    std::map<uint32_t, std::optional<String>> shown;
    for (const TPrintCall& c : job.Calls()) {
        if (c.kind != TPrintCall::kText) continue;
        const TPageFormat& f = formats[static_cast<size_t>(c.Page - 1)];
        const double width = f.Columns / CharactersPerInch(f.FontSize);
        const String& text = laid[c.TextAt];
        const double from = std::max(c.Column, 1) - 1.0;
        size_t i = 0, k = 0;
        while (i < text.size() && (from + k + 1) / c.Pitch <= width + 1e-9) {
            unicode::Decode(text, i);
            ++k;
        }
        if (i < text.size() && i == 0)
            shown[c.TextAt] = std::nullopt;
        else if (text.empty() && from / c.Pitch > width + 1e-9)
            shown[c.TextAt] = std::nullopt;
        else
            shown[c.TextAt] = text.substr(0, i);
    }
    return shown;
}

std::vector<TBeyondPage> PlainBeyond(const TPrintJob& job) {
    const std::vector<TPageFormat> formats = PageFormats(job);
    auto laid = PlainLaidOut(job);
    std::vector<TBeyondPage> beyond;
    for (const TPrintCall& c : job.Calls()) {
        if (c.kind != TPrintCall::kText) continue;
        const TPageFormat& f = formats[static_cast<size_t>(c.Page - 1)];
        const double end =
            (c.Column - 1.0 + static_cast<double>(unicode::CharCount(laid[c.TextAt]))) / c.Pitch;
        if (c.Line < 1 || c.Line > f.Lines || c.Column < 1 ||
            end > f.Columns / CharactersPerInch(f.FontSize) + 1e-9)
            beyond.push_back({c.Page, c.Line, c.Column, laid[c.TextAt]});
    }
    return beyond;
}

String PlainTextPages(const TPrintJob& job) {
    auto shown = PlainShown(job);
    std::vector<std::map<int, std::u32string>> pages(static_cast<size_t>(job.Pages()));
    for (const TPrintCall& c : job.Calls()) {
        if (c.kind != TPrintCall::kText || !shown[c.TextAt]) continue;
        std::u32string& row = pages[static_cast<size_t>(c.Page - 1)][std::max(c.Line, 1)];
        size_t col = static_cast<size_t>(std::max(c.Column, 1)) - 1;
        const std::string_view text = *shown[c.TextAt];
        for (size_t i = 0; i < text.size(); ++col) {
            const char32_t ch = unicode::Decode(text, i);
            if (row.size() <= col) row.resize(col + 1, U' ');
            if (ch != U' ' && !Control(ch)) row[col] = ch;
        }
    }
    String out;
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) out += "\f\n";
        const int last = pages[p].empty() ? 0 : pages[p].rbegin()->first;
        for (int l = 1; l <= last; ++l) {
            std::u32string row = pages[p].count(l) != 0 ? pages[p][l] : U"";
            while (!row.empty() && row.back() == U' ') row.pop_back();
            for (char32_t ch : row) unicode::Append(out, ch);
            out += '\n';
        }
    }
    return out;
}

String PlainEscP(const TPrintJob& job, TAcentuacao accents) {
    const std::vector<TPageFormat> formats = PageFormats(job);
    auto shown = PlainShown(job);
    String out = "\x1b@";
    bool high = false;
    // The texts that print, each page's in the order of their lines.
    std::vector<TPrintCall> texts;
    for (const TPrintCall& c : job.Calls())
        if (c.kind == TPrintCall::kText && shown[c.TextAt]) texts.push_back(c);
    std::stable_sort(texts.begin(), texts.end(), [](const TPrintCall& a, const TPrintCall& b) {
        return a.Page != b.Page ? a.Page < b.Page : std::max(a.Line, 1) < std::max(b.Line, 1);
    });
    for (const TPrintCall& c : texts)
        for (char b : *shown[c.TextAt]) high = high || static_cast<unsigned char>(b) >= 0x80;
    if (accents == Transliterate && high) out += "\x1b(t\x03\0\x01\x03\0\x1bt\x01\x1b"s + "6";
    int base = -1, condensed = -1, doubled = -1;
    for (int p = 1; p <= job.Pages(); ++p) {
        const TPageFormat& f = formats[static_cast<size_t>(p - 1)];
        out += f.LPP == Oito ? "\x1b"
                               "0"
                             : "\x1b"
                               "2";
        out +=
            "\x1b"
            "C";
        out += static_cast<char>(std::clamp(f.Lines, 1, 127));
        int line = 1;
        for (const TPrintCall& c : texts) {
            if (c.Page != p) continue;
            const int target = std::max(c.Line, 1);
            EXPECT_GE(target, line);  // the head never goes back up
            out += '\r';
            if (target > line) out += String(static_cast<size_t>(target - line), '\n');
            line = target;
            // 10 or 12 cpi, condensed (17, 20), double width (half of any).
            double pitch = c.Pitch;
            const int d = pitch < 9.5 ? 1 : 0;
            if (d != 0) pitch *= 2;
            const int b = pitch >= 19.5 || (pitch >= 11.5 && pitch < 14.5) ? 12 : 10;
            const int k = pitch >= 14.5 ? 1 : 0;
            if (b != base) out += b == 12 ? "\x1bM" : "\x1bP";
            if (k != condensed) out += k != 0 ? '\x0f' : '\x12';
            if (d != doubled) out += String("\x1bW") + static_cast<char>(d);
            base = b, condensed = k, doubled = d;
            const long units = std::lround((std::max(c.Column, 1) - 1) * 60.0 / c.Pitch);
            out += String("\x1b$") + static_cast<char>(units % 256) + static_cast<char>(units / 256);
            const std::string_view text = *shown[c.TextAt];
            for (size_t i = 0; i < text.size();) {
                bool valid = true;
                const char32_t ch = unicode::Decode(text, i, &valid);
                const char byte = !valid ? '?' : PrinterByte(ch, accents);
                // a mark the printer's table cannot map prints nothing
                if (!(valid && byte == '?' && unicode::ExtendsLetter(ch))) out += byte;
            }
        }
        out += "\r\f";
    }
    return out;
}

TEST(Renderers, AgreeWithThePlainReadingOnRandomJobs) {
    std::mt19937 rng(20261218);
    const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); };
    const char* const pieces[] = {"a",
                                  " ",
                                  "\t",
                                  "\x7f",
                                  "ç",
                                  "Ã",
                                  "é",
                                  "€",
                                  "中",
                                  "\xc2\x85",
                                  "\xc2\xa0",
                                  "\xff",
                                  "\xc3",
                                  "\x80",
                                  "ß",
                                  "Ÿ",
                                  "Š",
                                  "\xe2\x82",
                                  "\xf0\x9f\x98\x80",
                                  "e\xcc\x81",     // e and its combining acute: é
                                  "\xcc\xa7",      // a combining cedilla, after whatever came before
                                  "\xe2\x84\xab",  // the angstrom sign: Å
                                  "\xcd\x84"};     // U+0344: two marks, longer composed
    const TFonte fonts[] = {0, comp12, comp17, comp20, expandido, normal, expandido | comp17};
    for (int job = 0; job < 1500; ++job) {
        auto rd = Printer(pick(0, 1) != 0 ? SemAcento : Transliterate);
        rd->SetTamanhoQteLinhas(pick(0, 70));
        rd->SetTamanhoQteColunas(pick(20, 200));
        rd->SetFonteTamanhoPadrao(static_cast<TTamanhoFonte>(pick(0, 4)));
        rd->Abrir();
        const bool ordered = pick(0, 1) != 0;
        for (int page = pick(1, 3); page > 0; --page) {
            if (rd->Pagina() < page) rd->Novapagina();
            int line = 1, col = 1;
            for (int texts = pick(0, 30); texts > 0; --texts) {
                if (pick(0, 25) == 0) rd->SetTamanhoQteLinhas(pick(0, 70));
                if (pick(0, 25) == 0) rd->SetFonteTamanhoPadrao(static_cast<TTamanhoFonte>(pick(0, 4)));
                if (pick(0, 40) == 0) rd->SetTamanhoQteLPP(pick(0, 1) != 0 ? Oito : Seis);
                String text;
                const bool ascii = pick(0, 2) != 0;
                for (int n = pick(0, 3) == 0 ? pick(0, 50) : pick(0, 18); n > 0; --n)
                    text += ascii ? (pick(0, 8) == 0 ? String(" ")
                                                     : String(1, static_cast<char>(pick(0x21, 0x7e))))
                                  : String(pieces[pick(0, static_cast<int>(std::size(pieces)) - 1)]);
                if (ordered) {
                    if (pick(0, 2) == 0) line += pick(1, 3), col = 1;
                    col += pick(0, 12);
                    rd->ImpF(line, col, text, fonts[pick(0, 6)], clNone);
                    col += static_cast<int>(unicode::CharCount(text));
                } else if (pick(0, 4) == 0) {
                    rd->Imp(pick(-2, 75), pick(-3, 210), text);
                } else {
                    rd->ImpF(pick(-2, 75), pick(-3, 210), text, fonts[pick(0, 6)], clNone);
                }
            }
        }
        rd->Fechar();
        const TPrintJob& j = rd->Job();
        const std::vector<TBeyondPage> beyond = PlainBeyond(j);
        const TRendered text = RenderTextPages(j);
        ASSERT_EQ(text.Bytes, PlainTextPages(j)) << "job " << job;
        ASSERT_EQ(text.Beyond, beyond) << "job " << job;
        const TRendered escp = RenderEscP(j, j.Accents);
        ASSERT_EQ(escp.Bytes, PlainEscP(j, j.Accents)) << "job " << job;
        ASSERT_EQ(escp.Beyond, beyond) << "job " << job;
    }
}

}  // namespace
