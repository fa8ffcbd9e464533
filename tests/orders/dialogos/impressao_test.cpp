// The order print dialog acting as the user: its options and their rules, the dot-matrix layout of
// "Venda (Matricial)" (golden text pages: two orders a sheet, an order continued on the next page,
// four-decimal prices), the banded reports (model B forced by the company, Report1 to PDF, per-row
// formats) and the printed mark that only a report reaching the printer sets.
#include <unistd.h>

#include <filesystem>

#include "Fixture.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_Preview.h"
#include "orders/dialogos/U_DigitacaoPedidoParametroRelatorio.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "print/Printers.h"
#include "print/Render.h"
#include "report/Spooler.h"
#include "report/ppReport.h"
#include "rtl/Unicode.h"
#include "tests/support/report/PlacedTexts.h"
#include "ui/Buttons.h"
#include "ui/cxEdits.h"

namespace {

namespace fs = std::filesystem;

const String kCondicao =
    " AND EXISTS (SELECT 1 FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) ";

class Impressao : public FormsTest {
  protected:
    Impressao() {
        Permissoes(0, 0, 0);
        SetPrintJobDestination([this](const TPrintJob& job) { trabalhos.push_back(job); });
        SetPrintSpoolerCommand({"lp", "-d", "escritorio"});
        anterior_ = SetPrintRunner([this](const std::vector<String>& argv) {
            spool.push_back(argv);
            return falhaSpool ? 1 : 0;
        });
    }
    ~Impressao() override {
        SetPrintJobDestination(nullptr);
        SetPrintRunner(std::move(anterior_));
        SetPrintSpoolerCommand({});
        if (F) F->Free();
    }

    // The dialog on the orders (SEQUENCIAL_PEDIDO), as the list hands them over, shown.
    TF_DigitacaoPedidoParametroRelatorio* Dialogo(const std::vector<int>& pedidos) {
        Exec("DELETE FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2");
        for (int p : pedidos)
            Exec("INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, :P)", {{"P", p}});
        F = New<TF_DigitacaoPedidoParametroRelatorio>(nullptr);
        SubstituiNoSQL(Ui(*F).Q_Pedidos, "/*FILTRO*/", kCondicao);
        F->Show();
        return F.Get();
    }
    // Adds items to an order: n copies of product 1 (the first at the price given).
    void Itens(int pedido, int n, double preco = 10) {
        for (int i = 0; i < n; ++i)
            Exec(
                "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                "SEQUENCIAL_PRODUTO, "
                "QUANTIDADE, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, EXPEDIDO) VALUES (:I, :P, :PR, :Q, 'P', "
                ":V, 0)",
                {{"I", 5000 + pedido * 100 + i},
                 {"P", pedido},
                 {"PR", 1 + i % 4},
                 {"Q", 10 + i},
                 {"V", i == 0 ? preco : 10.5}});
    }
    // Previews the dot-matrix layout and answers its text pages.
    String Matricial(const String& formato = "Dois por Página") {
        ui.Pick(Ui(*F).RadioGroup1, "Venda (Matricial)");
        if (formato != "Dois por Página") ui.Pick(Ui(*F).RadioGroup2, formato);
        trabalhos.clear();
        EXPECT_TRUE(ui.Click(F->B_Visualiza));
        EXPECT_EQ(trabalhos.size(), 1u);
        if (trabalhos.empty()) return {};
        return RenderTextPages(trabalhos.back()).Bytes;
    }
    // Page/line of every text starting with the prefix in the last job.
    std::vector<String> Onde(const String& prefixo) {
        std::vector<String> v;
        const TPrintJob& job = trabalhos.back();
        for (const TPrintCall& c : job.Calls())
            if (c.kind == TPrintCall::kText && job.Text(c).starts_with(prefixo))
                v.push_back(IntToStr(c.Page) + "/" + IntToStr(c.Line) + "/" + IntToStr(c.Column));
        return v;
    }
    void ConfereGolden(const String& nome, const String& paginas) {
        const String file = String(TORVA_GOLDEN_DIR) + "/" + nome + ".txt";
        const char* update = std::getenv("TORVA_UPDATE_GOLDEN");
        if (update != nullptr && String(update) == "1") WriteFileBytes(file, paginas);
        EXPECT_EQ(paginas, ReadFileBytes(file)) << file;
    }
    // The order list of a company on model B, this month's orders listed.
    TF_DigitacaoPedido* ListaModeloB() {
        Exec("UPDATE TORVA_VEN.PARAMETROS SET MODELO_IMPRESSAO_PEDIDO = 'B' WHERE CODIGO_EMPRESA = 1");
        TF_DigitacaoPedido* lista = New<TF_DigitacaoPedido>(nullptr);
        lista->Show();
        ui.Pick(Ui(*lista).ComboPeriodo, "Este Mês");
        ui.Click(lista->B_Localiza);
        return lista;
    }
    int Impressos() {
        // read through another connection: only what was committed
        return static_cast<int>(host()
                                    .Connect("BRUNO")
                                    ->Execute("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE IMPRESSO = 1")
                                    .Rows[0][0]
                                    .AsInt64());
    }

    TComponentRef<TF_DigitacaoPedidoParametroRelatorio> F;
    std::vector<TPrintJob> trabalhos;
    std::vector<std::vector<String>> spool;
    bool falhaSpool = false;

  private:
    TCommandRunner anterior_;
};

// ---- options -----------------------------------------------------------------------------------------

TEST_F(Impressao, DotMatrixNeverPrintsContinuouslyAndTheUnprintedFilterBelongsToDistribution) {
    Dialogo({1});
    EXPECT_EQ(F->Caption(), "Impressão de Pedidos");
    EXPECT_EQ(Ui(*F).RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(Ui(*F).RadioGroup2->ItemIndex(), 0);
    EXPECT_FALSE(Ui(*F).CheckBox2->Enabled());
    ui.Pick(Ui(*F).RadioGroup1, "Distribuição");
    EXPECT_TRUE(Ui(*F).CheckBox2->Enabled());
    ui.Pick(Ui(*F).RadioGroup1, "Venda (Matricial)");
    EXPECT_FALSE(Ui(*F).CheckBox2->Enabled());
    EXPECT_EQ(Ui(*F).RadioGroup2->ItemIndex(), 2);  // "Dois por Página"
    ui.Pick(Ui(*F).RadioGroup2, "Um por Página");
    EXPECT_EQ(Ui(*F).RadioGroup2->ItemIndex(), 1);
    ui.ExpectMessage("Opção não permitida para \"Venda (Matricial)\"");
    ui.Pick(Ui(*F).RadioGroup2, "Contínuo");
    EXPECT_EQ(Ui(*F).RadioGroup2->ItemIndex(), 2);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].Kind, mtInformation);
    ui.Pick(Ui(*F).RadioGroup1, "Venda");
    ui.Pick(Ui(*F).RadioGroup2, "Contínuo");  // allowed for the reports
    EXPECT_EQ(Ui(*F).RadioGroup2->ItemIndex(), 0);
    SemErros();
}

// ---- the dot-matrix layout ----------------------------------------------------------------------------

TEST_F(Impressao, ThreeOrdersTwoPerSheetStartAtRowsOneAndThirtyFiveThenOne) {
    Dialogo({1, 2, 3});
    const String paginas = Matricial();
    const TPrintJob& job = trabalhos.back();
    EXPECT_TRUE(job.Preview);
    EXPECT_EQ(job.PreviewCaption, "Impressão de Pedidos");
    EXPECT_EQ(job.Accents, Transliterate);
    EXPECT_EQ(job.Pages(), 2);
    EXPECT_EQ(Onde("PEDIDO "), (std::vector<String>{"1/2/2", "1/36/2", "2/2/2"}));
    EXPECT_EQ(Onde("FAVOR CONFERIR"), (std::vector<String>{"1/29/3", "1/63/3", "2/29/3"}));
    EXPECT_TRUE(RenderTextPages(job).Beyond.empty());
    ConfereGolden("matricial_dois_por_pagina", paginas);
    EXPECT_EQ(Impressos(), 0);  // the dot-matrix layout marks nothing
    SemErros();
}

TEST_F(Impressao, TheNineteenthItemContinuesOnTheNextPage) {
    Itens(3, 19);  // order 3 has one item already: 20 items
    Dialogo({3});
    const String paginas = Matricial("Um por Página");
    const TPrintJob& job = trabalhos.back();
    EXPECT_EQ(job.Format(job.Calls().front()).Lines, 33);
    EXPECT_EQ(job.Pages(), 2);
    EXPECT_EQ(Onde("**Continua**"), std::vector<String>{"1/29/69"});  // s+28, ending at column 80
    // items on rows 11 to 28 of the first page, then from row 12 of the second
    std::vector<String> produtos;
    for (const TPrintCall& c : job.Calls())
        if (c.kind == TPrintCall::kText && c.Column == 52)
            produtos.push_back(IntToStr(c.Page) + "/" + IntToStr(c.Line));
    ASSERT_EQ(produtos.size(), 21u);  // the heading "UNID." and 20 items
    EXPECT_EQ(produtos[1], "1/11");
    EXPECT_EQ(produtos[18], "1/28");
    EXPECT_EQ(produtos[19], "2/12");
    EXPECT_EQ(produtos[20], "2/13");
    EXPECT_EQ(Onde("FAVOR CONFERIR"), std::vector<String>{"2/29/3"});
    EXPECT_EQ(Onde("NAO ACEITAREMOS"), std::vector<String>{"2/30/3"});
    EXPECT_TRUE(RenderTextPages(job).Beyond.empty());
    ConfereGolden("matricial_continua", paginas);
    SemErros();
}

TEST_F(Impressao, AFourDecimalPricePrintsEveryPriceOfItsOrderWithFourDecimals) {
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 12.3456 WHERE SEQUENCIAL_ITEM_PEDIDO = 1");
    Dialogo({1, 2});
    const String paginas = Matricial();
    ConfereGolden("matricial_quatro_decimais", paginas);
    EXPECT_NE(paginas.find("12,3456"), String::npos);
    EXPECT_NE(paginas.find("42,5000"), String::npos);  // the order's other item
    EXPECT_NE(paginas.find("24,90"), String::npos);    // order 2 keeps two
    EXPECT_EQ(paginas.find("24,9000"), String::npos);
    SemErros();
}

// Fields longer than the form holds from their column, as the customer's and the agent's records
// allow them: every text the layout hands the printer ends by column 80 (the agent's name cut to 40
// as far as the form holds it: 31 characters from column 50), counted in printed characters (a
// letter typed with its combining accent is one and keeps its accent), so nothing lies beyond the
// page.
TEST_F(Impressao, NoFieldPassesTheFormsEightyColumns) {
    const String fantasia = "REPRESENTACOES COMERCIAIS DO CENTRO-OESTE E NORTE DO BRASILX";  // 60
    const String bairro = "JARDIM DAS AGUAS CLARAS DO SETOR NORTE I";                        // 40
    // "José Açougue Comércio de Carnes e Derivados", its accents typed after their letters
    const String nome = "Jose\u0301 Ac\u0327ougue Come\u0301rcio de Carnes e Derivados";
    const String rua = "AVENIDA DOS FRIGORIFICOS DA REGIAO METROPOLITANA DE GOIANIA";
    Exec(
        "UPDATE TORVA_VEN.ENTIDADE SET FANTASIA = :F, BAIRRO = :B, TELEFONE = '(62) 99999-8888 r123', "
        "NOME = :N, ENDERECO = :E, NUMERO = '1234567890'",
        {{"F", fantasia}, {"B", bairro}, {"N", nome}, {"E", rua}});
    Exec("UPDATE TORVA_VEN.PRODUTO SET DESCRICAO = :D",
         {{"D", "Carne bovina em pedac\u0327os congelada tipo exportac\u0327a\u0303o"}});
    Dialogo({1, 2});
    Matricial();
    const TPrintJob& job = trabalhos.back();
    std::vector<String> vendedores, clientes, bairros, produtos;
    for (const TPrintCall& c : job.Calls()) {
        if (c.kind != TPrintCall::kText) continue;
        const String texto = unicode::Composed(job.Text(c));
        EXPECT_LE(c.Column - 1 + static_cast<int>(unicode::CharCount(texto)), 80)
            << c.Page << "/" << c.Line << "/" << c.Column << ": " << texto;
        if (texto.starts_with("VENDEDOR ")) vendedores.push_back(texto);
        if (texto.starts_with("CLIENTE ")) clientes.push_back(texto);
        if (texto.starts_with("BAIRRO ")) bairros.push_back(texto);
        if (c.Column == 10 && texto.starts_with("Carne")) produtos.push_back(texto);
    }
    EXPECT_TRUE(RenderTextPages(job).Beyond.empty());
    ASSERT_EQ(vendedores.size(), 2u);
    EXPECT_EQ(vendedores[0], Copy("VENDEDOR " + fantasia, 1, 31));
    ASSERT_EQ(bairros.size(), 2u);
    EXPECT_EQ(bairros[0], "BAIRRO   " + Copy(bairro, 1, 22));
    // the customer's 49 characters and the product's 40 as they print, accents kept
    ASSERT_EQ(clientes.size(), 2u);
    const size_t traco = clientes[0].find(" - ");
    ASSERT_NE(traco, String::npos) << clientes[0];
    EXPECT_EQ(clientes[0],
              Copy(clientes[0].substr(0, traco + 3) + "José Açougue Comércio de Carnes e Derivados", 1, 49));
    EXPECT_EQ(Length(clientes[0]), 49) << clientes[0];
    ASSERT_FALSE(produtos.empty());
    EXPECT_EQ(produtos[0], "Carne bovina em pedaços congelada tipo e");
    SemErros();
}

// ---- reports ------------------------------------------------------------------------------------------

TEST_F(Impressao, SalesReportPreviewGroupsByOrderWithItsItemsTotalsAndPriceDecimals) {
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 12.3456 WHERE SEQUENCIAL_ITEM_PEDIDO = 1");
    Dialogo({1, 2});
    TPageModel paginas;
    ui.OnModal("F_Preview", [&](TCustomForm&) {
        paginas = F_Preview->ppViewer1->Pages();
        ui.Keys("Esc");
    });
    ui.Click(F->B_Visualiza);
    ASSERT_EQ(paginas.Pages.size(), 1u);  // "Contínuo": both orders on one page
    std::vector<String> precos, pedidos;
    for (const TPlacedItem& i : paginas.Pages[0].Items) {
        if (i.Name == "dbVALOR_UNITARIO") precos.push_back(i.Text);
        if (i.Name == "dbNUMERO_PEDIDO") pedidos.push_back(i.Text);
    }
    EXPECT_EQ(pedidos, (std::vector<String>{"1001", "1002"}));
    EXPECT_EQ(precos, (std::vector<String>{"12,3456", "42,5000", "24,90", "189,00"}));
    const std::vector<String> textos = paginas.Texts(0);
    EXPECT_EQ(textos.front(), "Pedidos de Venda");
    EXPECT_NE(std::find(textos.begin(), textos.end(), "QUORVANE Software"), textos.end());
    EXPECT_NE(std::find(textos.begin(), textos.end(), "12.345.678/0001-90"), textos.end());
    EXPECT_EQ(Impressos(), 0);  // a preview marks nothing
    EXPECT_TRUE(spool.empty());
    SemErros();
}

TEST_F(Impressao, OneOrTwoOrdersPerSheetInTheReports) {
    Dialogo({1, 2, 3});
    auto paginas = [&](const String& formato) {
        ui.Pick(Ui(*F).RadioGroup2, formato);
        size_t n = 0;
        std::vector<String> primeiros;
        ui.OnModal("F_Preview", [&](TCustomForm&) {
            const TPageModel& m = F_Preview->ppViewer1->Pages();
            n = m.Pages.size();
            for (const auto& p : m.Pages)
                for (const TPlacedItem& i : p.Items)
                    if (i.Name == "dbNUMERO_PEDIDO") {
                        primeiros.push_back(i.Text);
                        break;
                    }
            ui.Keys("Esc");
        });
        ui.Click(F->B_Visualiza);
        return primeiros;
    };
    EXPECT_EQ(paginas("Um por Página"), (std::vector<String>{"1001", "1002", "1003"}));
    EXPECT_EQ(paginas("Dois por Página"), (std::vector<String>{"1001", "1003"}));
    EXPECT_EQ(paginas("Contínuo"), (std::vector<String>{"1001"}));
    SemErros();
}

TEST_F(Impressao, Report1ToPdfWithTheCompanyLogo) {
    // a 2x2 24-bit bitmap, as logos are kept
    String bmp = "BM";
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto le16 = [&](uint16_t v) {
        bmp += static_cast<char>(v & 0xFF);
        bmp += static_cast<char>(v >> 8);
    };
    le32(70), le32(0), le32(54), le32(40), le32(2), le32(2), le16(1), le16(24), le32(0), le32(16), le32(2835),
        le32(2835), le32(0), le32(0);
    bmp += String("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8) + String("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8);
    Exec("UPDATE TORVA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1", {{"L", bmp}});
    Dialogo({1, 2});
    const fs::path dir = fs::temp_directory_path() / ("torva_pedidos_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const String pdf = (dir / "pedidos.pdf").string();
    ui.Act(F.Get(), [&] {
        Ui(*F).Q_Pedidos->Open();
        Ui(*F).Report1->DeviceType = "PDFFile";
        Ui(*F).Report1->TextFileName = pdf;
        Ui(*F).Report1->PrintToDevices();
    });
    const String bytes = ReadFileBytes(pdf);
    EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
    EXPECT_NE(bytes.find("Pedidos de Venda"), String::npos);
    EXPECT_NE(bytes.find("/Subtype /Image"), String::npos);
    EXPECT_EQ(Impressos(), 0);  // a file is no printer
    if (const char* keep = std::getenv("TORVA_KEEP_PDF"); keep != nullptr)
        fs::copy_file(pdf, keep, fs::copy_options::overwrite_existing);
    fs::remove_all(dir);
    SemErros();
}

TEST_F(Impressao, OnlyAReportReachingThePrinterMarksItsOrdersPrinted) {
    Dialogo({1, 2});
    ui.OnDialog([](TCommonDialog&) { return false; });  // the print dialog cancelled: nothing
    ui.Click(F->B_Imprime);
    EXPECT_TRUE(spool.empty());
    EXPECT_EQ(Impressos(), 0);
    falhaSpool = true;  // the spooler refuses the job: an error, nothing marked
    ui.OnDialog([](TCommonDialog&) { return true; });
    EXPECT_FALSE(ui.Click(F->B_Imprime));
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_EQ(Impressos(), 0);
    falhaSpool = false;
    spool.clear();
    ui.OnDialog([](TCommonDialog&) { return true; });
    ui.Click(F->B_Imprime);
    ASSERT_EQ(spool.size(), 1u);
    EXPECT_EQ(Impressos(), 2);  // committed: another connection sees them
    // the distribution of the orders not printed yet prints none of them now
    ui.Pick(Ui(*F).RadioGroup1, "Distribuição");
    ui.Tick(Ui(*F).CheckBox2, true);
    ui.OnModal("F_Preview", [&](TCustomForm&) {
        for (const auto& p : F_Preview->ppViewer1->Pages().Pages)
            for (const TPlacedItem& i : p.Items) EXPECT_NE(i.Name, "dbNUMERO_PEDIDO");
        ui.Keys("Esc");
    });
    ui.Click(F->B_Visualiza);
    EXPECT_EQ(ui.Errors().size(), 1u);  // the spooler's refusal alone
}

// Printing some pages marks the orders on those pages alone: an order whose items run onto a page
// printed is marked, the orders of pages left out stay unprinted (whatever the copies, directly or
// from the preview), and the next print of the orders not printed yet still finds them.
TEST_F(Impressao, APrintOfSomePagesMarksOnlyTheOrdersOnThosePages) {
    auto marcados = [&] {
        std::vector<Int64> v;
        for (const auto& r :
             host()
                 .Connect("BRUNO")
                 ->Execute("SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO WHERE IMPRESSO = 1 "
                           "ORDER BY SEQUENCIAL_PEDIDO")
                 .Rows)
            v.push_back(r[0].AsInt64());
        return v;
    };
    auto paginas = [](int de, int ate, int copias = 1) {
        return [=](TCommonDialog& d) {
            auto& p = dynamic_cast<TPrintDialog&>(d);
            p.PrintRange = prPageNums;
            p.FromPage = de;
            p.ToPage = ate;
            p.Copies = copias;
            return true;
        };
    };
    struct Caso {
        const char* Layout;
        const char* Formato;
        int De, Ate, Copias;
        bool DaVisualizacao;
        std::vector<Int64> Marcados;
    };
    // order 1 has 60 items: one order a page, it fills pages 1 and 2 (its last items and its notes),
    // orders 2 and 3 pages 3 and 4; continuously, order 1's last items and orders 2 and 3 share page 2
    const std::vector<Caso> casos = {
        {"Venda", "Um por Página", 3, 3, 1, false, {2}},
        {"Venda", "Um por Página", 2, 2, 1, false, {1}},
        {"Venda", "Um por Página", 4, 4, 2, false, {3}},
        {"Venda", "Contínuo", 2, 2, 1, false, {1, 2, 3}},
        {"Venda", "Contínuo", 1, 1, 1, true, {1}},
        {"Distribuição", "Um por Página", 3, 4, 1, false, {2, 3}},
        {"Distribuição", "Um por Página", 1, 1, 1, true, {1}},
    };
    Itens(1, 60);
    Dialogo({1, 2, 3});
    for (const Caso& c : casos) {
        SCOPED_TRACE(String(c.Layout) + " " + c.Formato + " " + IntToStr(c.De) + ".." + IntToStr(c.Ate));
        Exec("UPDATE TORVA_VEN.PEDIDO SET IMPRESSO = 0");
        ui.Pick(Ui(*F).RadioGroup1, c.Layout);
        ui.Pick(Ui(*F).RadioGroup2, c.Formato);
        spool.clear();
        ui.OnDialog(paginas(c.De, c.Ate, c.Copias));
        if (c.DaVisualizacao) {
            ui.OnModal("F_Preview", [&](TCustomForm&) {
                ui.Keys("Ctrl+P");
                ui.Keys("Esc");
            });
            ui.Click(F->B_Visualiza);
        } else {
            ui.Click(F->B_Imprime);
        }
        EXPECT_EQ(spool.size(), 1u);
        EXPECT_EQ(marcados(), c.Marcados);
    }
    // the orders of the pages left out are still offered as not printed
    ui.Pick(Ui(*F).RadioGroup1, "Distribuição");
    ui.Tick(Ui(*F).CheckBox2, true);
    std::vector<String> listados;
    ui.OnModal("F_Preview", [&](TCustomForm&) {
        for (const auto& p : F_Preview->ppViewer1->Pages().Pages)
            for (const TPlacedItem& i : p.Items)
                if (i.Name == "dbNUMERO_PEDIDO") listados.push_back(i.Text);
        ui.Keys("Esc");
    });
    ui.Click(F->B_Visualiza);
    EXPECT_EQ(listados, (std::vector<String>{"1002", "1003"}));
    SemErros();
}

TEST_F(Impressao, PrintingFromThePreviewMarksTheOrdersDotMatrixPrintingDoesNot) {
    SetPortPrinter("LPT1", "epson");
    Dialogo({1});
    ui.Pick(Ui(*F).RadioGroup1, "Venda (Matricial)");
    ui.Click(F->B_Imprime);
    ASSERT_EQ(trabalhos.size(), 1u);
    EXPECT_FALSE(trabalhos[0].Preview);
    EXPECT_EQ(trabalhos[0].Port, "LPT1");
    EXPECT_EQ(Impressos(), 0);
    ui.Pick(Ui(*F).RadioGroup1, "Venda");
    ui.OnModal("F_Preview", [&](TCustomForm&) {
        ui.OnDialog([](TCommonDialog&) { return true; });
        ui.Keys("Ctrl+P");
        ui.Keys("Esc");
    });
    ui.Click(F->B_Visualiza);
    EXPECT_EQ(spool.size(), 1u);
    EXPECT_EQ(Impressos(), 1);
    SetPortPrinter("LPT1", "");
    SemErros();
}

// ---- from the order list --------------------------------------------------------------------------------

TEST_F(Impressao, TheListsPrintButtonOpensTheDialogAndModelBForcesItsReport) {
    TComponentRef<TF_DigitacaoPedido> lista = ListaModeloB();
    ASSERT_TRUE(lista->MainTable->Locate("NUMERO_PEDIDO", Int64{1002}));
    TPageModel paginas;
    const fs::path arquivo =
        fs::temp_directory_path() / ("torva_modelo_b_" + std::to_string(::getpid()) + ".pdf");
    ui.OnModal<TF_DigitacaoPedidoParametroRelatorio>([&](TF_DigitacaoPedidoParametroRelatorio& d) {
        EXPECT_TRUE(d.ModeloB());
        EXPECT_EQ(Ui(d).RadioGroup1->ItemIndex(), 0);
        EXPECT_EQ(Ui(d).RadioGroup2->ItemIndex(), 1);
        EXPECT_FALSE(Ui(d).RadioGroup1->Enabled());
        EXPECT_FALSE(Ui(d).RadioGroup2->Enabled());
        EXPECT_EQ(Ui(d).Label2->Caption(), Ui(*lista).Q_Empresa->FieldByName("RAZAO_SOCIAL")->AsString());
        ui.OnModal("F_Preview", [&](TCustomForm&) {
            EXPECT_EQ(F_Preview->ppViewer1->Report(), Ui(d).RepModeloB);
            paginas = F_Preview->ppViewer1->Pages();
            ui.Keys("Esc");
        });
        ui.Click(d.B_Visualiza);
        // each preview is released once closed, while the dialog stays open: the next is a new one of
        // the same name
        EXPECT_EQ(F_Preview.Get(), nullptr);
        String segunda;
        ui.OnModal("F_Preview", [&](TCustomForm& p) {
            segunda = p.Name();
            ui.Keys("Esc");
        });
        ui.Click(d.B_Visualiza);
        EXPECT_EQ(segunda, "F_Preview");
        EXPECT_EQ(F_Preview.Get(), nullptr);
        // printed to a file the user names: the PDF goes there, nothing is spooled or marked printed
        ui.OnDialog([&](TCommonDialog& c) {
            auto* p = dynamic_cast<TPrintDialog*>(&c);
            EXPECT_TRUE(p != nullptr && p->PrintToFileAllowed);
            if (p) p->PrintToFile = true;
            return true;
        });
        ui.OnDialog([&](TCommonDialog& c) {
            auto* s = dynamic_cast<TSaveDialog*>(&c);
            EXPECT_TRUE(s != nullptr);
            if (s) s->FileName = arquivo.string();
            return true;
        });
        ui.Click(d.B_Imprime);
        d.Close();
    });
    ui.Click(lista->B_Print);
    ASSERT_TRUE(fs::exists(arquivo));
    EXPECT_EQ(ReadFileBytes(arquivo.string()).rfind("%PDF-", 0), 0u);
    fs::remove(arquivo);
    EXPECT_TRUE(spool.empty());
    EXPECT_EQ(Impressos(), 0);
    ASSERT_EQ(paginas.Pages.size(), 1u);  // the current order alone, one per page
    const std::vector<String> textos = paginas.Texts(0);
    for (const char* t : {"ICMS (%)", "IPI (%)", "Valor IPI", "Total Item", "Usuário: ", "Tabela de Preço:"})
        EXPECT_NE(std::find(textos.begin(), textos.end(), t), textos.end()) << t;
    lista->Free();
    SemErros();
}

// Model B's twelve item columns on a portrait page, with a long product name, a four-decimal price
// and totals in the hundreds of thousands: every text stays in its column, none over another.
TEST_F(Impressao, ModelBKeepsEveryTextInsideItsColumn) {
    Exec(
        "UPDATE TORVA_VEN.PRODUTO SET DESCRICAO = 'PICANHA BOVINA RESFRIADA EMBALADA A VÁCUO PEÇA INTEIRA "
        "TIPO EXPORTAÇÃO' WHERE SEQUENCIAL_PRODUTO = 1");
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, EXPEDIDO) VALUES (5900, 2, 1, 4980, 'P', 98.7654, "
        "0)");
    TComponentRef<TF_DigitacaoPedido> lista = ListaModeloB();
    ASSERT_TRUE(lista->MainTable->Locate("NUMERO_PEDIDO", Int64{1002}));
    TPageModel paginas;
    ui.OnModal<TF_DigitacaoPedidoParametroRelatorio>([&](TF_DigitacaoPedidoParametroRelatorio& d) {
        ui.OnModal("F_Preview", [&](TCustomForm&) {
            paginas = F_Preview->ppViewer1->Pages();
            ui.Keys("Esc");
        });
        ui.Click(d.B_Visualiza);
        d.Close();
    });
    ui.Click(lista->B_Print);
    ASSERT_EQ(paginas.Pages.size(), 1u);
    EXPECT_EQ(testreport::TextFaults(paginas), std::vector<String>{});
    const std::vector<String> textos = paginas.Texts(0);
    for (const char* t :
         {"Total Produto", "Peso Bruto", "Peso Líquido", "4.980,000", "98,7654", "491.851,69"})
        EXPECT_NE(std::find(textos.begin(), textos.end(), t), textos.end()) << t;
    lista->Free();
    SemErros();
}

}  // namespace
