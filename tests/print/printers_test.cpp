// A component with a port delivers its job when closed: to the installed destination, else a
// preview stays in the component and a print goes to the printer named for the port as ESC/P bytes
// through lp with an argument vector. Right-aligned texts and drawn lines as the layouts use them.
#include "print/Printers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "print/Render.h"

namespace {

// Each test records a small job on a component and closes it, since Fechar is what triggers
// delivery. The destination, the raw print runner and the port's printer are set through free
// functions rather than on the component, so they outlive it and the fixture clears all three
// after each test.
class Entrega : public ::testing::Test {
  protected:
    // The tests install lambdas that capture their locals by reference; left in place, they would
    // be called by a later test after those locals are gone.
    ~Entrega() override {
        SetPrintJobDestination(nullptr);
        SetRawPrintRunner(nullptr);
        SetPortPrinter("LPT1", "");
    }
    TOwned<TRDprint> Pedido(bool preview) {
        TOwned<TRDprint> rd = NewOwned<TRDprint>(nullptr);
        rd->SetName("RDprint1");
        rd->Titulo = "Impressão de Pedidos";
        rd->OpcoesPreview.Preview = preview;
        rd->PortaComunicacao = "LPT1";
        rd->SetAcentuacao(Transliterate);
        rd->SetTamanhoQteColunas(80);
        rd->SetTamanhoQteLinhas(33);
        return rd;
    }
};

TEST_F(Entrega, RightAlignedTextsEndAtTheColumnAndLinesSpanTheirColumns) {
    auto rd = Pedido(true);
    rd->Abrir();
    rd->Imp(2, 2, "PEDIDO 10");
    // ImpD takes the column of the last character: 15 characters ending at 80 start at 66, and
    // "PEDIDO 10" fills columns 2 to 10, which leaves the 55 blanks expected below.
    rd->ImpD(2, 80, "DATA 01/03/2024");
    rd->ImpD(3, 80, "1.234,5678");
    rd->ImpLinha(4, 1, 80);
    rd->ImpD(5, 80, "DESCRIÇÃO");  // characters, not bytes
    rd->Fechar();
    const String texto = RenderTextPages(rd->Job()).Bytes;
    const String linha(80, '-');
    EXPECT_EQ(texto, "\n PEDIDO 10" + String(55, ' ') + "DATA 01/03/2024\n" + String(70, ' ') +
                         "1.234,5678\n" + linha + "\n" + String(71, ' ') + "DESCRIÇÃO\n");
    EXPECT_TRUE(RenderTextPages(rd->Job()).Beyond.empty());
}

TEST_F(Entrega, TheDestinationReceivesEveryJobWithItsTitleAndKind) {
    std::vector<std::pair<String, bool>> recebidos;
    SetPrintJobDestination(
        [&](const TPrintJob& job) { recebidos.emplace_back(job.PreviewCaption, job.Preview); });
    // No printer is set for LPT1, so the job with preview false closes without an error only
    // because the destination takes it.
    for (bool preview : {true, false}) {
        auto rd = Pedido(preview);
        rd->Abrir();
        rd->Imp(1, 1, "x");
        rd->Fechar();
    }
    EXPECT_EQ(recebidos, (std::vector<std::pair<String, bool>>{{"Impressão de Pedidos", true},
                                                               {"Impressão de Pedidos", false}}));
}

TEST_F(Entrega, APrintGoesAsEscPToThePrinterOfThePortThroughLp) {
    // Set in lower case while the component says "LPT1": the port is matched without regard to
    // case.
    SetPortPrinter("lpt1", "epson-expedicao");
    std::vector<String> argv;
    String bytes;
    // The file has to be read inside the runner, because it no longer exists once Fechar returns.
    SetRawPrintRunner([&](const std::vector<String>& a) {
        argv = a;
        std::ifstream f(a.back(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), {});
        return 0;
    });
    auto rd = Pedido(false);
    rd->Abrir();
    rd->Imp(1, 2, "DESCRIÇÃO");
    rd->Fechar();
    // Seven fixed arguments and the file's path; the iterator range below needs at least seven.
    ASSERT_EQ(argv.size(), 8u);
    EXPECT_EQ(
        (std::vector<String>(argv.begin(), argv.begin() + 7)),
        (std::vector<String>{"lp", "-o", "raw", "-d", "epson-expedicao", "-t", "Impressão de Pedidos"}));
    EXPECT_EQ(bytes, RenderEscP(rd->Job(), Transliterate).Bytes);
    EXPECT_NE(bytes.find("DESCRI\x80\xC7O"), String::npos);  // PC 850, the table the job selects
    EXPECT_FALSE(std::filesystem::exists(argv.back()));      // the temporary file is gone
}

TEST_F(Entrega, APrintFailsWithoutAPrinterForThePortOrWhenTheCommandFails) {
    int chamadas = 0;
    SetRawPrintRunner([&](const std::vector<String>&) { return ++chamadas, 1; });
    auto rd = Pedido(false);
    rd->Abrir();
    rd->Imp(1, 1, "x");
    EXPECT_THROW(rd->Fechar(), EPrintError);
    // The job ends even when its delivery throws, which lets the same component open again below.
    EXPECT_FALSE(rd->Aberto());
    EXPECT_EQ(chamadas, 0);
    SetPortPrinter("LPT1", "epson");
    rd->Abrir();
    EXPECT_THROW(rd->Fechar(), EPrintError);
    EXPECT_EQ(chamadas, 1);
}

TEST_F(Entrega, APreviewWithoutDestinationAndAComponentWithoutPortOnlyRecord) {
    // A runner that throws turns any attempt to print into a failure of the EXPECT_NO_THROW
    // checks.
    SetRawPrintRunner([](const std::vector<String>&) -> int { throw std::logic_error("printed"); });
    auto rd = Pedido(true);
    rd->Abrir();
    rd->Imp(1, 1, "x");
    EXPECT_NO_THROW(rd->Fechar());
    rd->OpcoesPreview.Preview = false;
    rd->PortaComunicacao.clear();
    rd->Abrir();
    EXPECT_NO_THROW(rd->Fechar());
    // Only the open and close of the second job, as Abrir dropped the first job's text.
    EXPECT_EQ(rd->Job().Calls().size(), 2u);
}

}  // namespace
