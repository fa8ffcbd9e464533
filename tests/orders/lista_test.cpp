// The order list on the demo database, acted on as the user: what it lists after a search, by whom,
// and how the search text becomes SQL.
#include <algorithm>

#include "Fixture.h"
#include "framework/RegistroBiblioteca.h"
#include "orders/U_DigitacaoPedido.h"
#include "rtl/DateUtils.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/cxEdits.h"

namespace {

// Drives the order list form through simulated user actions and checks the rows it lists, the
// state of its controls and the SQL text it builds. A search test calls Abre first, sets the
// period, company or search controls through ui, runs the search, and reads the outcome with
// Numeros and Coluna or from the query's text. These helpers share the form in F and the cursor of
// its MainTable. PeriodoPedidos stands apart and checks the date bounds from fixed dates, without
// a form.
class ListaPedidos : public FormsTest {
  protected:
    ListaPedidos() { Permissoes(0, 0, 0); }
    // A test may end without having called Abre, and F is then empty. The form has no owner, so
    // this call is what frees it.
    ~ListaPedidos() override {
        if (F) F->Free();
    }
    void Abre() {
        F = New<TF_DigitacaoPedido>(nullptr);
        F->Show();
    }
    // The order numbers listed, in the list's order.
    std::vector<Int64> Numeros() {
        std::vector<Int64> n;
        TQuery* q = F->MainTable;
        // A closed query gives the same empty list as an open one without rows, so a test that
        // must tell them apart checks Active as well.
        if (!q->Active()) return n;
        q->First();
        while (!q->Eof()) {
            n.push_back(q->FieldByName("NUMERO_PEDIDO")->AsLargeInt());
            q->Next();
        }
        q->First();
        return n;
    }
    // Also requires that the search raised no error. A test that expects a failing search clicks
    // B_Localiza directly instead and clears the error log before its next Localiza.
    void Localiza() {
        ui.Click(F->B_Localiza);
        SemErros();
    }
    // Moves the list's cursor to the order and leaves it there, so later reads of the current row
    // see this order. A missing order is reported as a failure, but the test goes on.
    String Coluna(Int64 numero, const char* campo) {
        EXPECT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", numero)) << numero;
        return F->MainTable->FieldByName(campo)->AsString();
    }

    TComponentRef<TF_DigitacaoPedido> F;
};

// Follows the path from a class name to a live form: find the registered entry, create the form
// through it, then publish it in the global F_DigitacaoPedido. Freeing the form must empty that
// global, or its later readers would use a destroyed object.
TEST_F(ListaPedidos, TheHostsEntryFindsTheFormByName) {
    const TClasseFormulario* classe = ProcuraFormulario("TF_DigitacaoPedido");
    ASSERT_NE(classe, nullptr);
    TForm* f = classe->Cria(Application);
    classe->Publica(f);
    EXPECT_EQ(F_DigitacaoPedido.Get(), f);
    EXPECT_EQ(f->Caption(), "Digitação Pedido Venda");
    f->Free();
    EXPECT_EQ(F_DigitacaoPedido.Get(), nullptr);
}

TEST_F(ListaPedidos, ShowingListsNothingUntilASearch) {
    Abre();
    SemErros();
    EXPECT_TRUE(F->MainTable->Active());
    EXPECT_TRUE(F->MainTable->IsEmpty());
    EXPECT_EQ(F->origem, "CA");
    EXPECT_EQ(F->Data->Date(), DateOf(testdb::FixedNow()));
    EXPECT_EQ(F->DataFinal->Date(), DateOf(testdb::FixedNow()));
    EXPECT_EQ(F->ComboEmpresa->KeyValue().AsInteger(), 1);
    EXPECT_EQ(F->validarGravacaoPedido, 1);
    EXPECT_EQ(F->vFiltro_digitacao_pedido, "R");
    // No search has run yet, so the kept statement still equals the query's text. A later search
    // needs the markers back after an earlier one has replaced them.
    EXPECT_EQ(F->MainTableOriginal, F->MainTable->SQL().Text());
    EXPECT_NE(F->MainTableOriginal.find("/*PRG# 0263*/"), String::npos);
}

TEST_F(ListaPedidos, ThisMonthListsTheDemoOrdersWithStatesAndTotals) {
    Abre();
    ui.Pick(F->ComboPeriodo, "Este Mês");
    Localiza();
    EXPECT_EQ(Numeros(), (std::vector<Int64>{1005, 1004, 1003, 1002, 1001}));
    EXPECT_EQ(Coluna(1001, "SITUACAO_PED"), "Expedido");
    EXPECT_EQ(Coluna(1002, "SITUACAO_PED"), "Pendente");
    EXPECT_EQ(Coluna(1003, "SITUACAO_PED"), "Incompleto");
    EXPECT_EQ(Coluna(1004, "SITUACAO_PED"), "Faturado");
    EXPECT_EQ(Coluna(1005, "SITUACAO_PED"), "Cancelado");
    EXPECT_EQ(Coluna(1004, "CONDICAO_PEDIDO"), "FATURADO");
    EXPECT_EQ(Coluna(1001, "CONDICAO_PEDIDO"), "EXPEDIDO");
    EXPECT_EQ(Coluna(1004, "NR_NF"), "15432");
    EXPECT_EQ(F->MainTable->FieldByName("TOTAL_PEDIDO")->AsInteger(), 5);
    EXPECT_FALSE(F->B_Cancela->Enabled());  // the first row, 1005, is cancelled
    // the item level holds the listed orders' items
    ASSERT_TRUE(F->Q_ItemPedido->Active());
    EXPECT_GT(F->Q_ItemPedido->RecordCount(), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2").AsInteger(), 5);
}

TEST_F(ListaPedidos, AnotherCompanyListsItsTeamOrders) {
    Abre();
    // The period is picked before the company because picking the company already searches; in the
    // other order that search would still use the opening dates, a single day.
    ui.Pick(F->ComboPeriodo, "Este Mês");
    ui.Pick(F->ComboEmpresa, "(02) Frigorífico Serra Azul Ltda - Filial Cuiabá");  // runs the search
    SemErros();
    EXPECT_EQ(F->ComboEmpresa->KeyValue().AsInteger(), 2);
    EXPECT_EQ(Numeros(), std::vector<Int64>{2001});
    EXPECT_EQ(Coluna(2001, "CODIGO_EQUIPE_VENDA"), "1");
    EXPECT_EQ(F->Q_Parametros->FieldByName("FILTRO_DIGITACAO_PEDIDO")->AsString(), "E");
}

// The period bounds on the server's date, as whole days (weeks run Monday to Sunday).
TEST(PeriodoPedidos, BoundsOfEachPeriod) {
    auto dia = [](int d, int m, int a) { return EncodeDate(a, m, d); };
    struct Caso {
        const char* nome;
        int periodo;
        TDateTime hoje, de, ate;
    };
    const TDateTime sexta = dia(15, 3, 2024) + 0.4375;  // 10:30
    // With Friday 15 March 2024 as the day, this week starts on Monday 11 and ends on the 15th
    // itself, while last week is the whole span from 4 to 10. The month cases cross a leap
    // February, ending on the 29th, and a year's start, going from January 2024 back to December
    // 2023.
    const Caso casos[] = {
        {"Hoje", 0, sexta, dia(15, 3, 2024), dia(15, 3, 2024)},
        {"Ontem", 1, sexta, dia(14, 3, 2024), dia(14, 3, 2024)},
        {"Esta Semana on a Friday", 2, sexta, dia(11, 3, 2024), dia(15, 3, 2024)},
        {"Esta Semana on a Monday", 2, dia(11, 3, 2024) + 0.9, dia(11, 3, 2024), dia(11, 3, 2024)},
        {"Esta Semana on a Sunday", 2, dia(17, 3, 2024), dia(11, 3, 2024), dia(17, 3, 2024)},
        {"Semana Passada", 3, sexta, dia(4, 3, 2024), dia(10, 3, 2024)},
        {"Semana Passada on a Monday", 3, dia(11, 3, 2024), dia(4, 3, 2024), dia(10, 3, 2024)},
        {"Este Mês", 4, sexta, dia(1, 3, 2024), dia(15, 3, 2024)},
        {"Mês Passado on 1 March", 5, dia(1, 3, 2024), dia(1, 2, 2024), dia(29, 2, 2024)},
        {"Mês Passado in January", 5, dia(20, 1, 2024), dia(1, 12, 2023), dia(31, 12, 2023)},
        {"Periodo Personalizado", 6, sexta, dia(2, 1, 2024), dia(3, 2, 2024)},
    };
    for (const Caso& c : casos) {
        TDateTime de = 0, ate = 0;
        // The custom dates go in with every case and carry a time of day. Only period 6 may use
        // them, and as whole days: 2 January plus 0.5 becomes 2 January.
        TF_DigitacaoPedido::LimitesPeriodo(c.periodo, c.hoje, dia(2, 1, 2024) + 0.5, dia(3, 2, 2024) + 0.7,
                                           de, ate);
        EXPECT_EQ(de, c.de) << c.nome;
        EXPECT_EQ(ate, c.ate) << c.nome;
    }
}

// How the search text and the boxes become the statement's conditions.
TEST_F(ListaPedidos, SearchConditionsReplaceTheMarkers) {
    Abre();
    ui.Pick(F->ComboPeriodo, "Este Mês");
    auto sql = [&] { return F->MainTable->SQL().Text(); };
    // Counts the occurrences of a text in the current statement. A marker still counted was not
    // replaced; a condition counted twice went into both branches.
    auto vezes = [&](const String& parte) {
        const String t = sql();
        int n = 0;
        for (size_t p = t.find(parte); p != String::npos; p = t.find(parte, p + 1)) ++n;
        return n;
    };

    // all eight states, or none: no state condition
    Localiza();
    EXPECT_EQ(vezes("/*FILTRO_SITUACAO*/"), 1);
    EXPECT_EQ(vezes("BETWEEN TRUNC(:DATA) AND TRUNC(:DATA_FINAL)"), 2);  // both branches
    ui.Tick(F->cbSituacoes, false);
    EXPECT_FALSE(F->cbPendentes->Checked());
    Localiza();
    EXPECT_EQ(vezes("/*FILTRO_SITUACAO*/"), 1);
    EXPECT_EQ(Numeros().size(), 5u);
    // some of them: the chosen texts in their fixed order
    ui.Tick(F->cbPendentes, true);
    ui.Tick(F->cbIncompletos, true);
    Localiza();
    EXPECT_EQ(vezes(" AND (SITUACAO_PED IN (  'Incompleto' , 'Pendente'  ) ) "), 1) << sql();
    EXPECT_EQ(Numeros(), (std::vector<Int64>{1003, 1002}));
    // all eight again checks " &Todas Situações " without its click
    for (TCheckBox* c : {F->cbIncompletos, F->cbPendentes, F->cbAprovados, F->cbEmExpedicao, F->cbFaturados,
                         F->cbCancelados, F->cbReprovados, F->cbExpedidos})
        ui.Tick(c, true);
    EXPECT_TRUE(F->cbSituacoes->Checked());

    // an order number ignores the period and the states
    ui.Tick(F->cbSituacoes, false);
    ui.Tick(F->cbFaturados, true);
    ui.Type(F->Word_Search, "1003");
    EXPECT_FALSE(F->gbSituacoes->Enabled());
    EXPECT_FALSE(F->ComboPeriodo->Enabled());
    Localiza();
    EXPECT_EQ(vezes(" AND PEDIDO.NUMERO_PEDIDO = '1003'"), 2);
    EXPECT_EQ(vezes("/*FILTRO_DATA*/"), 2);
    EXPECT_EQ(Numeros(), std::vector<Int64>{1003});

    // a quote in the value stays inside the quoted text: the text is no number, the search fails
    // (as on Oracle) and the list stays closed
    ui.Type(F->Word_Search, "1003' OR 'X' = 'X");
    ui.Click(F->B_Localiza);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_NE(ui.Errors()[0].find("ORA-01722"), String::npos) << ui.Errors()[0];
    // The failure was expected; left in the log, it would make the SemErros inside the next
    // Localiza fail.
    Application->ClearErrorLog();
    EXPECT_EQ(vezes(" AND PEDIDO.NUMERO_PEDIDO = '1003'' OR ''X'' = ''X'"), 2) << sql();
    EXPECT_FALSE(F->MainTable->Active());

    // LIKE on the number compares its text
    ui.Pick(F->ComboOperador, "Iniciado");
    ui.Type(F->Word_Search, "100");
    Localiza();
    EXPECT_NE(sql().find(" AND PEDIDO.NUMERO_PEDIDO  LIKE '100%'"), String::npos) << sql();
    EXPECT_EQ(Numeros().size(), 5u);
}

TEST_F(ListaPedidos, TeamSearchKeepsTheDigitsAndBindsTheNumber) {
    Abre();
    ui.Pick(F->ComboPeriodo, "Este Mês");
    ui.Pick(F->ComboEmpresa, "(02) Frigorífico Serra Azul Ltda - Filial Cuiabá");
    ui.Pick(F->ComboCampo, "Equipe de Venda");
    EXPECT_TRUE(F->pnPesqEquipeVendas->Visible());
    EXPECT_FALSE(F->pnPesqCliente->Visible());
    EXPECT_EQ(F->ComboOperador->Text(), "=");
    ui.Type(F->Word_Search, "E-1");
    EXPECT_EQ(F->EqpVenda(), "E-1");
    EXPECT_EQ(F->RegVenda(), "0");
    Localiza();
    EXPECT_NE(F->MainTable->SQL().Text().find(" AND CODIGO_EQUIPE_VENDA= :VALOR_BUSCA"), String::npos);
    // Only the digits reach the parameter: E-1 gives 1 and, below, E-12 gives 12, so the hyphen is
    // not read as a minus sign.
    EXPECT_EQ(F->MainTable->ParamByName("VALOR_BUSCA")->AsFloat(), 1.0);
    EXPECT_EQ(Numeros(), std::vector<Int64>{2001});
    ui.Type(F->Word_Search, "E-12");
    Localiza();
    EXPECT_EQ(F->MainTable->ParamByName("VALOR_BUSCA")->AsFloat(), 12.0);
    EXPECT_TRUE(Numeros().empty());
}

}  // namespace
