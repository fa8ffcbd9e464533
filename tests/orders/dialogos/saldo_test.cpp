// The stock available for sale, opened from the order list's stock button: the day's shares of the
// region or team typed in the list's search, a product sold beyond its share, and the report.
#include "Fixture.h"
#include "framework/U_Preview.h"
#include "orders/dialogos/U_DigitacaoPedidoConsultaSaldo.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "ui/cxEdits.h"

namespace {

// Runs the stock dialog over a list already searched for the month. The constructor seeds the
// shares; each test then sets the filter kind and the search before opening the dialog, and reads
// the grid through Linhas.
class Saldo : public FormsTest {
  protected:
    Saldo() {
        Permissoes(0, 0, 0);
        L = New<TF_DigitacaoPedido>(nullptr);
        F_DigitacaoPedido = L.Get();
        L->Show();
        ui.Pick(Ui(*L).ComboPeriodo, "Este Mês");
        ui.Click(L->B_Localiza);
        SemErros();
        // Taken from the list's own date box, so the seeded rows match the day on screen whatever
        // date the tests run on.
        const TDateTime dia = Ui(*L).Data->Date();
        // the list's day for company 1, and another day that must not show
        Exec("INSERT INTO TORVA_VEN.DISPONIBILIDADE_VENDA VALUES (1, 1, :D)", {{"D", dia}});
        Exec("INSERT INTO TORVA_VEN.DISPONIBILIDADE_VENDA VALUES (2, 1, :D)", {{"D", dia + 1}});
        // Each tuple is row id, sale and product. Row 4 is product 1 again but under sale 2, the
        // next day's, so its 999 for region 1 would show up if the day were ignored. Only the
        // first needs its type spelled out; the others take it from there.
        for (auto [id, venda, produto] : {std::tuple{1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 2, 1}})
            Exec("INSERT INTO TORVA_VEN.DISPONIBILIDADE_PRODUTO VALUES (:I, :V, :P)",
                 {{"I", id}, {"V", venda}, {"P", produto}});
        // region 1: picanha sold beyond its share, alcatra started at 0 (reallocated later), contra-filé
        // untouched; region 2 and the other day hold rows of their own
        Exec(
            "INSERT INTO TORVA_VEN.DISPONIBILIDADE_REGIAO (ID_DISPONIBILIDADE_PRODUTO, "
            "SEQUENCIAL_REGIAO_VENDA, "
            "QUANTIDADE_INICIAL, QUANTIDADE_REALOCADA, VENDIDO) "
            "SELECT 1, 1, 100, 20, 150 FROM DUAL UNION ALL SELECT 2, 1, 0, 50, 0 FROM DUAL UNION ALL "
            "SELECT 3, 1, 40, NULL, NULL FROM DUAL UNION ALL SELECT 1, 2, 70, 0, 5 FROM DUAL UNION ALL "
            "SELECT 4, 1, 999, 0, 0 FROM DUAL");
        // The team's only share is of alcatra (row 2), the product whose region share starts at 0,
        // so the two kinds of filter cannot give the same rows.
        Exec(
            "INSERT INTO TORVA_VEN.DISPONIBILIDADE_EQUIPE_VENDA (ID_DISPONIBILIDADE_PRODUTO, "
            "ID_EQUIPE_VENDA, "
            "QUANTIDADE_INICIAL, QUANTIDADE_REALOCADA, VENDIDO) VALUES (2, 1, 30, 5, 10)");
    }
    ~Saldo() override {
        if (L) L->Free();
    }
    // The list is already open when this runs, so the tests count on the setting being read
    // afterwards.
    void Filtro(const char* tipo) {
        Exec("UPDATE TORVA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = :F WHERE CODIGO_EMPRESA = 1",
             {{"F", tipo}});
    }
    // Only fills in the search, without clicking B_Localiza: the dialog has to work from what is
    // typed, not from a search already run.
    void Busca(const String& campo, const String& valor) {
        ui.Pick(Ui(*L).ComboCampo, campo);
        Ui(*L).Word_Search->SetText(valor);
    }
    // Opens the dialog from the list's stock button and runs the script on it.
    void Abre(const std::function<void(TF_DigitacaoPedidoConsultaSaldo&)>& script) {
        // The script holds the expectations; without this flag a button that opened nothing would
        // let them all be skipped unnoticed.
        bool aberto = false;
        // Registered before the click, since the click does not return until the dialog is closed.
        ui.OnModal<TF_DigitacaoPedidoConsultaSaldo>([&](TF_DigitacaoPedidoConsultaSaldo& f) {
            aberto = true;
            script(f);
            f.Close();
        });
        ui.Click(L->B_Pesquisa_Principal);
        EXPECT_TRUE(aberto);
        SemErros();
    }
    // Each row the grid shows as its four columns' texts.
    static std::vector<std::vector<String>> Linhas(TF_DigitacaoPedidoConsultaSaldo& f) {
        std::vector<std::vector<String>> v;
        TDataSet* d = Ui(f).DS_ConsultaEstoque->DataSet();
        // With no dataset, or a closed one, there are no rows, which lets the tests for an empty
        // grid call this too.
        if (d == nullptr || !d->Active()) return v;
        // Moves the dialog's own cursor and leaves it at the end, so fields read after this come
        // from the last row.
        for (d->First(); !d->Eof(); d->Next()) {
            std::vector<String> l;
            for (int c = 0; c < Ui(f).DBGrid1->Columns().Count(); ++c)
                l.push_back(Ui(f).DBGrid1->Columns()[c]->Field()->AsString());
            v.push_back(l);
        }
        return v;
    }
    TComponentRef<TF_DigitacaoPedido> L;
};

}  // namespace

// Allocated is initial plus reallocated, and the balance is that less the sold: picanha gives 100
// + 20 = 120, and 120 - 150 = -30. Contra-filé has NULL in both later columns, which count as 0,
// so 40 stays 40. Region 2's 70 must not be added.
TEST_F(Saldo, TheRegionsSharesOfTheDayWithANegativeBalance) {
    Filtro("R");
    Busca("Região de Venda", "1");
    Abre([&](TF_DigitacaoPedidoConsultaSaldo& f) {
        EXPECT_EQ(f.Caption(), "Consulta Saldo Estoque");
        std::vector<String> titulos;
        for (int c = 0; c < Ui(f).DBGrid1->Columns().Count(); ++c)
            titulos.push_back(Ui(f).DBGrid1->Columns()[c]->TitleCaption());
        EXPECT_EQ(titulos,
                  (std::vector<String>{"Descrição Produto", "Alocado ", "Vendidos", "Saldo p/ Venda"}));
        // by description; alcatra's share started at 0 and is left out although stock was moved to it
        EXPECT_EQ(Linhas(f), (std::vector<std::vector<String>>{
                                 {"001003-CONTRA-FILÉ BOVINO RESFRIADO", "40", "0", "40"},
                                 {"001001-PICANHA BOVINA RESFRIADA", "120", "150", "-30"}}));
        EXPECT_EQ(Ui(f).Q_ConsultaEstoqueR->FieldByName("REGIAO_VENDA")->AsString(),
                  "001 - GOIÂNIA E REGIÃO");
        EXPECT_EQ(Ui(f).Q_ConsultaEstoqueR->FieldByName("USUARIO")->AsString(), "ANA");
    });
}

// Alcatra for team 1 is 30 + 5 = 35 allocated, less 10 sold, leaving 25.
TEST_F(Saldo, TheTeamsSharesOfTheDay) {
    Filtro("E");
    // The spaces around the number are deliberate: the team must still be found.
    Busca("Equipe de Venda", " 1 ");
    Abre([&](TF_DigitacaoPedidoConsultaSaldo& f) {
        EXPECT_EQ(Linhas(f),
                  (std::vector<std::vector<String>>{{"001002-ALCATRA BOVINA RESFRIADA", "35", "10", "25"}}));
        EXPECT_EQ(Ui(f).Q_ConsultaEstoqueE->FieldByName("EQUIPE_VENDA")->AsString(),
                  "1 - EQUIPE MATO GROSSO");
    });
}

TEST_F(Saldo, NothingWithoutARegionOrWithAnotherFilterKind) {
    struct Caso {
        const char* filtro;
        const char* campo;
        const char* valor;
    };
    // In order: no region typed, a field that is not a region, a region typed while the setting
    // asks for teams, and an unknown kind. The seeded rows would show for region 1 under "R", so
    // an empty grid comes from the search or the setting.
    for (const Caso& c : {Caso{"R", "Região de Venda", ""}, Caso{"R", "Número Pedido", "1"},
                          Caso{"E", "Região de Venda", "1"}, Caso{"X", "Região de Venda", "1"}}) {
        SCOPED_TRACE(String(c.filtro) + " " + c.campo + " '" + c.valor + "'");
        Filtro(c.filtro);
        Busca(c.campo, c.valor);
        Abre([&](TF_DigitacaoPedidoConsultaSaldo& f) {
            EXPECT_TRUE(Linhas(f).empty());
            if (String(c.filtro) == "X") {
                // the print button does nothing either
                EXPECT_EQ(Ui(f).DS_ConsultaEstoque->DataSet(), nullptr);
                ui.Click(Ui(f).B_Imprime);
            }
        });
    }
}

TEST_F(Saldo, TheReportPreviewsTheGridsRows) {
    Filtro("R");
    Busca("Região de Venda", "1");
    Abre([&](TF_DigitacaoPedidoConsultaSaldo& f) {
        bool visto = false;
        ui.OnModal<TF_Preview>([&](TF_Preview& p) {
            visto = true;
            const TPageModel& m = p.ppViewer1->Pages();
            // Must hold before going on, as the texts and shapes below are read from the first
            // page.
            ASSERT_EQ(m.Pages.size(), 1u);
            const std::vector<String> t = m.Texts(0);
            // Compares whole texts, so a value inside a longer one does not count.
            auto tem = [&](const String& s) { return std::find(t.begin(), t.end(), s) != t.end(); };
            for (const char* s :
                 {"Saldo Estoque", "Região de Venda:", "001 - GOIÂNIA E REGIÃO", "Produto", "Alocado",
                  "Vendido", "Saldo para Venda", "001001-PICANHA BOVINA RESFRIADA", "120,000", "150,000",
                  "-30,000", "Torva - Sistemas Corporativos - RB", "Usuário:", "ANA"})
                EXPECT_TRUE(tem(s)) << s;
            // The team heading must be absent, which shows that the region's layout was printed.
            EXPECT_FALSE(tem("Equipe de Venda:"));
            // the detail rows' background: white, then light grey
            std::vector<TColor> fundos;
            for (const TPlacedItem& i : m.Pages[0].Items)
                if (i.Kind == TReportItemKind::Shape && i.Band == "ppDetailBand1") fundos.push_back(i.Fill);
            // Two colours also mean exactly two detail rows, the same number as in the grid.
            EXPECT_EQ(fundos, (std::vector<TColor>{clWhite, 0xDBDBDB}));
            p.Close();
        });
        ui.Click(Ui(f).B_Imprime);
        EXPECT_TRUE(visto);
    });
}
