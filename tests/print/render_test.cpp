// The renderers of a recorded job: text pages, ESC/P bytes in both accent modes, PDF pages.
#include "print/Render.h"

#include <gtest/gtest.h>

#include <regex>

#include "rtl/SysUtils.h"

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
        rd->ImpF(3, 1, "OBS :       ", {normal}, clNone);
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

TEST(TextPages, TextBeyondThePageIsKeptAndListed) {
    auto rd = Printer();
    rd->Abrir();
    rd->ImpF(50, 150, "2026", {comp17}, clNone);  // year past column 136, footer below line 44
    rd->ImpF(44, 133, "1234", {comp17}, clNone);  // ends at column 136: inside
    rd->ImpF(44, 80, "ab", {normal}, clNone);     // 10 cpi: ends 8.1 inches out, past the 8 of the page
    rd->ImpF(1, 0, "x", {comp17}, clNone);
    rd->Fechar();
    const TRendered r = RenderTextPages(rd->Job());
    const std::vector<TBeyondPage> beyond{{1, 50, 150, "2026"}, {1, 44, 80, "ab"}, {1, 1, 0, "x"}};
    EXPECT_EQ(r.Beyond, beyond);
    const std::vector<String> lines = [&] {
        std::vector<String> v;
        size_t start = 0;
        for (size_t nl; (nl = r.Bytes.find('\n', start)) != String::npos; start = nl + 1)
            v.push_back(r.Bytes.substr(start, nl - start));
        return v;
    }();
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0], "x");
    EXPECT_EQ(lines[43], String(79, ' ') + "ab" + String(51, ' ') + "1234");
    EXPECT_EQ(lines[49], String(149, ' ') + "2026");
}

// A two-page job: a line above the head on page 1 (reverse feed), the default pitch on page 2.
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
    const String pitch17 = E + "P" + "\x0f" + E + "W\0"s;  // 10 cpi condensed, single width
    const auto expected = [&](const String& inspecao, const String& acao) {
        return E + "@" + top +                                         //
               "\r\n" + pitch17 + E + "$\x0e\0"s + inspecao +          // line 2, 4 columns of 17 cpi
               E + "j\x24" + "\r" + "\x12" + E + "$\0\0"s + "N\xba" +  // back one line, 10 cpi
               "\r\f" + top +                                          //
               "\r\n\n" + "\x0f" + E + "$\x23\0"s + acao + "\r\f";     // line 3, 10 columns of 17 cpi
    };
    EXPECT_EQ(RenderEscP(TwoPages(SemAcento)->Job(), SemAcento).Bytes, expected("Inspecao", "Acao"));
    EXPECT_EQ(RenderEscP(TwoPages(Transliterate)->Job(), Transliterate).Bytes,
              expected("Inspe\xe7\xe3o", "A\xe7\xe3o"));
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
}

}  // namespace
