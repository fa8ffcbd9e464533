// The order list on the demo database, acted on as the user: what it lists after a search, by whom,
// and what the search text and the boxes narrow it to.
#include <algorithm>
#include <array>

#include "Fixture.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/U_FiltroGlobal2.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "rtl/DateUtils.h"
#include "tests/support/orders/DetalheSubstituto.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/cxEdits.h"

namespace {

// Drives the order list form through simulated picks, typing and clicks, then checks the listed
// rows, the buttons, the message boxes and the database. The fixtures build on each other: the
// first opens the form and searches, the second starts a new order with Insert, the third posts an
// edited order and tells whether validation let it through. They share the form F and its
// MainTable, whose cursor decides which order is read or edited. Database settings are changed
// before the form opens, or the form is made to read them again. Expected messages are registered
// before the action that shows them.
class ListaPedidos : public FormsTest {
  protected:
    ListaPedidos() { Permissoes(0, 0, 0); }
    // F stays empty in a test that does not call Abre, hence the check. The form goes here, before
    // the base fixture it was running on is torn down.
    ~ListaPedidos() override {
        if (F) F->Free();
    }
    // Created without an owner, so the destructor above is what frees it. Settings a test writes
    // to the database beforehand are in place when the form starts up.
    void Abre() {
        F = New<TF_DigitacaoPedido>(nullptr);
        F->Show();
    }
    // The order numbers listed, in the list's order.
    std::vector<Int64> Numeros() {
        std::vector<Int64> n;
        TQuery* q = F->MainTable;
        // A closed list gives an empty vector, the same as a search that found nothing. Tests that
        // must tell the two apart also check Active().
        if (!q->Active()) return n;
        q->First();
        while (!q->Eof()) {
            n.push_back(q->FieldByName("NUMERO_PEDIDO")->AsLargeInt());
            q->Next();
        }
        // The walk leaves the cursor past the last row. Going back to the first makes the next
        // read or button check start from a known order.
        q->First();
        return n;
    }
    // For searches that must succeed. A test that expects an error clicks B_Localiza itself,
    // because SemErros would fail there.
    void Localiza() {
        ui.Click(F->B_Localiza);
        SemErros();
    }
    // Locate leaves the cursor on the order it found, so later reads of the current row and the
    // buttons' state refer to the last order asked for.
    String Coluna(Int64 numero, const char* campo) {
        EXPECT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", numero)) << numero;
        return F->MainTable->FieldByName(campo)->AsString();
    }

    TComponentRef<TF_DigitacaoPedido> F;
};

// Works without the fixture's F: the form is created through the registry entry, published to the
// global reference and freed here. The last check shows that freeing the form empties that
// reference, so no dangling pointer stays behind.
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

// What the order detail reads of the list: the chosen company's code and its sales parameters by name,
// each Null read as 0 (false).
TEST_F(ListaPedidos, TheDetailReadsTheChosenCompanysSalesParameters) {
    // The id 5000000001 is larger than 32 bits can hold (4294967295 at most), so it checks that
    // the value arrives through a 64-bit field as well as under the right name.
    Exec(
        "UPDATE TORVA_VEN.PARAMETROS SET BUSCA_ESPECIE_COBRANCA_VENDA = 2, TABELA_PRECO_DESCENTRALIZADA = 1, "
        "UTILIZA_ESTOQUE_RESERVADO = 1, ID_ESPECIE_COBRANCA_PADRAO = 5000000001, ITEM_PEDIDO_ABAIXO_TABELA = "
        "1, "
        "ALTERA_COMISSAO_ITEM_PEDIDO = 1, CORTE_AUTOMATICO_PEDIDO = 1, PED_EXIBIR_OBS_CORPO = 1, "
        "PED_EXIBIR_OBS_FATURAMENTO = 2, UTILIZA_LIMITE_CREDITO_RPL = 1, LAYOUT_EXPORTACAO_DADOS = 3, "
        "UTILIZA_FRETE_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    Abre();
    EXPECT_EQ(F->EmpresaSelecionada(), std::optional<Int64>(1));
    TParametrosVenda p = F->ParametrosVenda();
    EXPECT_EQ(p.BuscaEspecieCobrancaVenda, 2);
    EXPECT_TRUE(p.TabelaPrecoDescentralizada);
    EXPECT_TRUE(p.UtilizaEstoqueReservado);
    EXPECT_EQ(p.IdEspecieCobrancaPadrao, 5000000001);
    EXPECT_TRUE(p.ItemPedidoAbaixoTabela);
    EXPECT_TRUE(p.AlteraComissaoItemPedido);
    EXPECT_TRUE(p.CorteAutomaticoPedido);
    EXPECT_EQ(p.PedExibirObsCorpo, 1);
    EXPECT_EQ(p.PedExibirObsFaturamento, 2);
    EXPECT_EQ(p.UtilizaLimiteCreditoRpl, 1);
    EXPECT_EQ(p.LayoutExportacaoDados, 3);
    EXPECT_TRUE(p.UtilizaFretePedido);

    Exec(
        "UPDATE TORVA_VEN.PARAMETROS SET BUSCA_ESPECIE_COBRANCA_VENDA = NULL, TABELA_PRECO_DESCENTRALIZADA = "
        "NULL, "
        "UTILIZA_ESTOQUE_RESERVADO = NULL, ID_ESPECIE_COBRANCA_PADRAO = NULL, ITEM_PEDIDO_ABAIXO_TABELA = "
        "NULL, "
        "ALTERA_COMISSAO_ITEM_PEDIDO = NULL, CORTE_AUTOMATICO_PEDIDO = NULL, PED_EXIBIR_OBS_CORPO = NULL, "
        "PED_EXIBIR_OBS_FATURAMENTO = NULL, UTILIZA_LIMITE_CREDITO_RPL = NULL, LAYOUT_EXPORTACAO_DADOS = "
        "NULL, "
        "UTILIZA_FRETE_PEDIDO = NULL WHERE CODIGO_EMPRESA = 1");
    // The open query still holds the row it read earlier. Closing and opening it fetches the Nulls
    // just written.
    Ui(*F).Q_Parametros->Close();
    Ui(*F).Q_Parametros->Open();
    p = F->ParametrosVenda();
    EXPECT_EQ(p.BuscaEspecieCobrancaVenda, 0);
    EXPECT_FALSE(p.TabelaPrecoDescentralizada || p.UtilizaEstoqueReservado || p.ItemPedidoAbaixoTabela ||
                 p.AlteraComissaoItemPedido || p.CorteAutomaticoPedido || p.UtilizaFretePedido);
    EXPECT_EQ(p.IdEspecieCobrancaPadrao, 0);
    // One sum stands for four integers: as none of them is negative, 0 means that each was read as
    // 0.
    EXPECT_EQ(
        p.PedExibirObsCorpo + p.PedExibirObsFaturamento + p.UtilizaLimiteCreditoRpl + p.LayoutExportacaoDados,
        0);
}

// The list is open but empty at first, which differs from the closed list a failed search leaves
// behind. The dates are compared with the tests' fixed clock, so the result does not depend on the
// day the tests run.
TEST_F(ListaPedidos, ShowingListsNothingUntilASearch) {
    Abre();
    SemErros();
    EXPECT_TRUE(F->MainTable->Active());
    EXPECT_TRUE(F->MainTable->IsEmpty());
    EXPECT_EQ(F->Origem(), "CA");
    EXPECT_EQ(Ui(*F).Data->Date(), DateOf(testdb::FixedNow()));
    EXPECT_EQ(Ui(*F).DataFinal->Date(), DateOf(testdb::FixedNow()));
    EXPECT_EQ(Ui(*F).ComboEmpresa->KeyValue().AsInteger(), 1);
    EXPECT_EQ(F->validarGravacaoPedido, 1);
    EXPECT_EQ(F->vFiltro_digitacao_pedido, "R");
}

// Order matters here: the checks before the first Coluna see the first row, 1005, and those after
// the last one see 1004. The same button is read at both points to show that it follows the
// cursor.
TEST_F(ListaPedidos, ThisMonthListsTheDemoOrdersWithStatesAndTotals) {
    Abre();
    ui.Pick(Ui(*F).ComboPeriodo, "Este Mês");
    Localiza();
    EXPECT_FALSE(Ui(*F).B_Cancela->Enabled());  // the first row, 1005, is cancelled
    EXPECT_EQ(Numeros(), (std::vector<Int64>{1005, 1004, 1003, 1002, 1001}));
    EXPECT_EQ(Coluna(1001, "SITUACAO_PED"), "Expedido");
    EXPECT_EQ(Coluna(1002, "SITUACAO_PED"), "Pendente");
    EXPECT_EQ(Coluna(1003, "SITUACAO_PED"), "Incompleto");
    EXPECT_EQ(Coluna(1004, "SITUACAO_PED"), "Faturado");
    EXPECT_EQ(Coluna(1005, "SITUACAO_PED"), "Cancelado");
    EXPECT_EQ(Coluna(1004, "CONDICAO_PEDIDO"), "FATURADO");
    EXPECT_EQ(Coluna(1001, "CONDICAO_PEDIDO"), "EXPEDIDO");
    EXPECT_EQ(Coluna(1004, "NR_NF"), "15432");
    // Read from 1004, where the last Coluna left the cursor. The value 5 equals the number of
    // orders listed.
    EXPECT_EQ(F->MainTable->FieldByName("TOTAL_PEDIDO")->AsInteger(), 5);
    EXPECT_TRUE(Ui(*F).B_Cancela->Enabled());  // the buttons follow the focused order, 1004
    // the item level holds the listed orders' items
    ASSERT_TRUE(Ui(*F).Q_ItemPedido->Active());
    EXPECT_GT(Ui(*F).Q_ItemPedido->RecordCount(), 0);
    // Five rows under this key, as many as the search listed: 1001 to 1005.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2").AsInteger(), 5);
}

// The period is picked first because picking the company already runs the search; with the picks
// reversed, that search would still use the opening period of one day.
TEST_F(ListaPedidos, AnotherCompanyListsItsTeamOrders) {
    Abre();
    ui.Pick(Ui(*F).ComboPeriodo, "Este Mês");
    ui.Pick(Ui(*F).ComboEmpresa, "(02) Frigorífico Serra Azul Ltda - Filial Cuiabá");  // runs the search
    SemErros();
    EXPECT_EQ(Ui(*F).ComboEmpresa->KeyValue().AsInteger(), 2);
    EXPECT_EQ(Numeros(), std::vector<Int64>{2001});
    EXPECT_EQ(Coluna(2001, "CODIGO_EQUIPE_VENDA"), "1");
    EXPECT_EQ(Ui(*F).Q_Parametros->FieldByName("FILTRO_DIGITACAO_PEDIDO")->AsString(), "E");
}

// The period bounds on the server's date, as whole days (weeks run Monday to Sunday).
TEST(PeriodoPedidos, BoundsOfEachPeriod) {
    // Takes day, month, year so that the table below reads like the dates on screen, and hands
    // them to EncodeDate in its own order of year, month, day.
    auto dia = [](int d, int m, int a) { return EncodeDate(a, m, d); };
    // Holds the two inputs, the period's index and the moment taken as now, with the first and
    // last day expected. The name appears only in a failure's output.
    struct Caso {
        const char* nome;
        int periodo;
        TDateTime hoje, de, ate;
    };
    const TDateTime sexta = dia(15, 3, 2024) + 0.4375;  // 10:30
    // Current periods end today and past ones are complete. From Friday 15 March, this week is 11
    // to 15 and last week 4 to 10. Sunday 17 still belongs to the week begun on the 11th. The
    // previous month must cope with a leap February (29 days in 2024) and with January, which goes
    // back to December of the year before.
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
        // The custom dates are passed in every case, so the other periods also show that they
        // ignore them. Their times, 0.5 and 0.7, must be cut off and not rounded: 3 February plus
        // 0.7 has to stay 3 February.
        TFiltroDaLista::LimitesPeriodo(c.periodo, c.hoje, dia(2, 1, 2024) + 0.5, dia(3, 2, 2024) + 0.7, de,
                                       ate);
        EXPECT_EQ(de, c.de) << c.nome;
        EXPECT_EQ(ate, c.ate) << c.nome;
    }
}

// What the search text and the boxes list.
TEST_F(ListaPedidos, SearchConditionsNarrowTheList) {
    Abre();
    ui.Pick(Ui(*F).ComboPeriodo, "Este Mês");

    // all eight states, or none: no state condition
    Localiza();
    const std::vector<Int64> todos = Numeros();
    EXPECT_EQ(todos.size(), 5u);
    // Unticking the box for all states must untick the single states too. One of them is checked
    // next, so that the following search really runs with none chosen.
    ui.Tick(Ui(*F).cbSituacoes, false);
    EXPECT_FALSE(Ui(*F).cbPendentes->Checked());
    Localiza();
    EXPECT_EQ(Numeros(), todos);
    // some of them: the orders in the chosen states
    ui.Tick(Ui(*F).cbPendentes, true);
    ui.Tick(Ui(*F).cbIncompletos, true);
    Localiza();
    EXPECT_EQ(Numeros(), (std::vector<Int64>{1003, 1002}));
    // all eight again checks " &Todas Situações " without its click
    for (TCheckBox* c : {Ui(*F).cbIncompletos, Ui(*F).cbPendentes, Ui(*F).cbAprovados, Ui(*F).cbEmExpedicao,
                         Ui(*F).cbFaturados, Ui(*F).cbCancelados, Ui(*F).cbReprovados, Ui(*F).cbExpedidos})
        ui.Tick(c, true);
    // The opposite direction of the untick above: the single boxes drive the box for all of them.
    EXPECT_TRUE(Ui(*F).cbSituacoes->Checked());

    // an order number ignores the period and the states
    ui.Tick(Ui(*F).cbSituacoes, false);
    // Order 1003 is \"Incompleto\", so with only the invoiced box ticked it can be found only if
    // the number search leaves the states out.
    ui.Tick(Ui(*F).cbFaturados, true);
    ui.Type(Ui(*F).Word_Search, "1003");
    EXPECT_FALSE(Ui(*F).gbSituacoes->Enabled());
    EXPECT_FALSE(Ui(*F).ComboPeriodo->Enabled());
    Localiza();
    EXPECT_EQ(Numeros(), std::vector<Int64>{1003});

    // a quote in the value stays inside the quoted text: the text is no number, the search fails
    // (as on Oracle) and the list stays closed
    ui.Type(Ui(*F).Word_Search, "1003' OR 'X' = 'X");
    ui.Click(F->B_Localiza);
    // An assertion that ends the test, because the next line reads the first error and would go
    // out of bounds on an empty list.
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_NE(ui.Errors()[0].find("ORA-01722"), String::npos) << ui.Errors()[0];
    // Without this the error just expected would still be there for the SemErros inside the later
    // Localiza calls.
    Application->ClearErrorLog();
    EXPECT_FALSE(F->MainTable->Active());

    // LIKE on the number compares its text
    ui.Pick(Ui(*F).ComboOperador, "Iniciado");
    // As a prefix, 100 matches 1001 to 1005. With \"=\" it would ask for an order numbered 100.
    ui.Type(Ui(*F).Word_Search, "100");
    Localiza();
    EXPECT_EQ(Numeros().size(), 5u);
    // Integer division drops the last digit: 1003 / 10 is 100, so each number listed begins with
    // the text typed.
    for (Int64 n : Numeros()) EXPECT_EQ(n / 10, 100) << n;
    ui.Type(Ui(*F).Word_Search, "1002");
    Localiza();
    EXPECT_EQ(Numeros(), std::vector<Int64>{1002});
}

// A field searched by number refuses a text that is no number with a message in the interface's
// language, and the list keeps what it showed.
// A text in a field searched by number fails the search through the error handler: the list stays
// closed and so do the actions on its rows; the next search opens both again.
TEST_F(ListaPedidos, ATextInANumberFieldFailsTheSearchAndClosesTheList) {
    Abre();
    ui.Pick(Ui(*F).ComboPeriodo, "Este Mês");
    Localiza();
    // Together with the two checks below this fixes the starting point: rows listed and buttons
    // enabled. Only then do the disabled buttons after the failed search show a change.
    ASSERT_FALSE(Numeros().empty());
    ASSERT_TRUE(F->B_Altera->Enabled());
    ASSERT_TRUE(F->B_Novo->Enabled());
    ui.Pick(Ui(*F).ComboCampo, "Cliente");
    ui.Type(Ui(*F).Word_Search, "100 OR 1=1");
    ui.Click(F->B_Localiza);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_NE(ui.Errors()[0].find("100 OR 1=1"), String::npos) << ui.Errors()[0];
    EXPECT_FALSE(F->MainTable->Active());
    // The explicit element type lets buttons be walked through their common base, TControl.
    // Creating a new order is closed along with the actions that need a row.
    for (TControl* c :
         std::initializer_list<TControl*>{F->B_Novo, F->B_Altera, Ui(*F).B_Cancela, Ui(*F).B_MoverPedido,
                                          Ui(*F).btnExportarExcel, Ui(*F).btnSelecionarTodos})
        EXPECT_FALSE(c->Enabled()) << c->Name();
    // a number searches; a LIKE operator compares the text and takes any
    ui.Type(Ui(*F).Word_Search, "101");
    // A plain click instead of Localiza, since the earlier error is deliberately kept. The count
    // of 1 at the end then shows that neither of the two later searches added another.
    ui.Click(F->B_Localiza);
    EXPECT_EQ(Numeros(), std::vector<Int64>{1002});
    EXPECT_TRUE(F->B_Novo->Enabled());
    EXPECT_TRUE(F->B_Altera->Enabled());
    ui.Pick(Ui(*F).ComboOperador, "Contendo");
    ui.Type(Ui(*F).Word_Search, "1 OR");
    ui.Click(F->B_Localiza);
    EXPECT_TRUE(Numeros().empty());
    // Here the list is open but has no rows, and altering is closed as it was with the failed
    // search: there is no order to alter.
    EXPECT_FALSE(F->B_Altera->Enabled());
    EXPECT_EQ(ui.Errors().size(), 1u);
}

// Enter in the search box searches; with "Número Pedido", "=" and one order found, that order opens
// for alteration. Tab searches as well and moves on.
TEST_F(ListaPedidos, EnterOnOneOrderNumberOpensItAndTabSearches) {
    Abre();
    ui.Pick(Ui(*F).ComboPeriodo, "Este Mês");
    Localiza();
    TRegistroDetalheSubstituto registro;
    int abertos = 0;
    // The handler runs while the detail is open, inside the ui.Type call below. It finds the
    // cursor already on the order searched for, and its click on B_Sair closes the detail so that
    // typing can return.
    ui.OnModal<TF_DetalhePedidoSubstituto>([&](TF_DetalhePedidoSubstituto& d) {
        ++abertos;
        EXPECT_EQ(F->MainTable->FieldByName("NUMERO_PEDIDO")->AsInteger(), 1003);
        ui.Click(d.B_Sair);
    });
    // The trailing carriage return is the Enter key, and the tab further down is the Tab key. Both
    // are typed as part of the text.
    ui.Type(Ui(*F).Word_Search, "1003\r");
    EXPECT_EQ(Numeros(), std::vector<Int64>{1003});
    EXPECT_EQ(abertos, 1);
    ui.Pick(Ui(*F).ComboCampo, "Cliente");
    ui.Type(Ui(*F).Word_Search, "101\t");
    // This search also ends with a single order, yet nothing opens: the count of opened details
    // stays at 1.
    EXPECT_EQ(Numeros(), std::vector<Int64>{1002});
    EXPECT_NE(F->ActiveControl(), Ui(*F).Word_Search);
    EXPECT_EQ(abertos, 1);
    SemErros();
}

// The text stays as typed for whoever asks the form for the team, while the query receives only
// its digits as a number: \"E-1\" binds 1, not -1, and \"E-12\" binds 12. Team 12 gives an empty
// list without an error.
TEST_F(ListaPedidos, TeamSearchKeepsTheDigitsAndBindsTheNumber) {
    Abre();
    ui.Pick(Ui(*F).ComboPeriodo, "Este Mês");
    ui.Pick(Ui(*F).ComboEmpresa, "(02) Frigorífico Serra Azul Ltda - Filial Cuiabá");
    ui.Pick(Ui(*F).ComboCampo, "Equipe de Venda");
    EXPECT_TRUE(Ui(*F).pnPesqEquipeVendas->Visible());
    EXPECT_FALSE(Ui(*F).pnPesqCliente->Visible());
    EXPECT_EQ(Ui(*F).ComboOperador->Text(), "=");
    ui.Type(Ui(*F).Word_Search, "E-1");
    EXPECT_EQ(F->EqpVenda(), "E-1");
    // The region reads as \"0\" because the box is searching by team. A new order takes this same
    // value as its region.
    EXPECT_EQ(F->RegVenda(), "0");
    Localiza();
    EXPECT_EQ(F->MainTable->ParamByName("VALOR_BUSCA")->AsFloat(), 1.0);
    EXPECT_EQ(Numeros(), std::vector<Int64>{2001});
    ui.Type(Ui(*F).Word_Search, "E-12");
    Localiza();
    EXPECT_EQ(F->MainTable->ParamByName("VALOR_BUSCA")->AsFloat(), 12.0);
    EXPECT_TRUE(Numeros().empty());
}

// The toolbar's "Filtro" on the list (whose statement already filters by company, period and the
// rest): each criterion narrows the listed orders and the period stays; no criterion lists them all
// again.
TEST_F(ListaPedidos, TheFilterNarrowsTheListedOrdersKeepingThePeriod) {
    Abre();
    ui.Pick(Ui(*F).ComboPeriodo, "Este Mês");
    Localiza();
    // Runs one pass through the filter dialog and returns what the list then shows. Each criterion
    // is connector, field, operator and value. The rows already in the dialog are deleted first,
    // so a call replaces the previous criteria instead of adding to them.
    auto filtra = [&](std::vector<std::array<const char*, 4>> criterios) {
        ui.OnModal("F_FiltroGlobal2", [&](TCustomForm& f) {
            // Casting to a reference throws when the form under that name is of another type, so a
            // wrong dialog cannot go on as a null pointer.
            auto& dialogo = dynamic_cast<TF_FiltroGlobal2&>(f);
            TDataSet* q = dialogo.Criterios();
            while (!q->IsEmpty()) q->Delete();
            for (const auto& [conector, campo, operador, valor] : criterios) {
                q->Append();
                q->FieldByName("CONECTOR")->SetAsString(conector);
                q->FieldByName("CAMPO")->SetAsString(campo);
                q->FieldByName("OPERADOR")->SetAsString(operador);
                q->FieldByName("VALOR1")->SetAsString(valor);
                q->Post();
            }
            ui.Click(dialogo.B_OK);
        });
        // The handler has to be registered by now: the dialog opens, is filled in and closes
        // within this click.
        ui.Click(F->B_Filtro);
        SemErros();
        return Numeros();
    };
    EXPECT_EQ(filtra({{"E", "NUMERO_PEDIDO", "IGUAL", "1003"}}), std::vector<Int64>{1003});
    // This criterion compares the state's text as the list shows it, while the next ones use the
    // stored one-letter code in SITUACAO. Both kinds of column must work as filter fields.
    EXPECT_EQ(filtra({{"E", "SITUACAO_PED", "IGUAL", "Pendente"}}), std::vector<Int64>{1002});
    // February's invoiced order 998 is outside the period
    EXPECT_EQ(filtra({{"E", "SITUACAO", "IGUAL", "F"}}), std::vector<Int64>{1004});
    // alternatives stay inside the list's own condition
    EXPECT_EQ(filtra({{"E", "SITUACAO", "IGUAL", "F"}, {"OU", "NUMERO_PEDIDO", "IGUAL", "998"}}),
              std::vector<Int64>{1004});
    EXPECT_EQ(filtra({}), (std::vector<Int64>{1005, 1004, 1003, 1002, 1001}));
}

// ---- a new order's defaults (the row the order detail edits) ----

class NovoPedido : public ListaPedidos {
  protected:
    // The list searched for this month, then a new row as the order detail starts it.
    void Novo() {
        // Inserting is enough to bring in the defaults; no search runs here. What the form shows
        // at this moment, such as company, period and search text, decides them, so a test sets
        // those first.
        F->MainTable->Insert();
        SemErros();
    }
    String Campo(const char* nome) { return F->MainTable->FieldByName(nome)->AsString(); }
    int Ocorrencias() {
        // A second connection, as another user, sees only what has been committed. Counting
        // through the form's own connection could include a row that a rollback would still
        // remove.
        auto outra = host().Connect("BRUNO");
        return outra->Execute("SELECT COUNT(*) FROM TORVA_VEN.OCORRENCIA_PEDIDO").Rows[0][0].AsInteger();
    }
};

// Covers the values that do not depend on the search box. The order number starts out equal to the
// internal key, and the second insert shows that cancelling a row does not give its number back:
// after 1000 cancelled, the next would be 1001.
TEST_F(NovoPedido, FixedDefaultsAndTheNextNumber) {
    Abre();
    Novo();
    const String numero = Campo("SEQUENCIAL_PEDIDO");
    EXPECT_EQ(Campo("NUMERO_PEDIDO"), numero);
    EXPECT_GE(F->MainTable->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger(), 1000);
    EXPECT_EQ(Campo("CODIGO_EMPRESA"), "1");
    EXPECT_EQ(Campo("USUARIO_DIGITACAO"), "ANA");
    EXPECT_EQ(Campo("SEQUENCIAL_REGIAO_VENDA"), "0");
    EXPECT_EQ(Campo("SITUACAO"), "A");
    EXPECT_EQ(Campo("MERCADO"), "I");
    EXPECT_EQ(Campo("TIPO_FRETE"), "C");
    EXPECT_EQ(Campo("FECHADO"), "0");
    EXPECT_EQ(Campo("SITUACAO_PED"), "Incompleto");
    EXPECT_EQ(Campo("DESCRICAO_CARTAO_SITUACAO"), "Aguardando geração do link.");
    EXPECT_EQ(F->MainTable->FieldByName("DATA_EMISSAO")->AsDateTime(), DateOf(testdb::FixedNow()));
    EXPECT_EQ(F->MainTable->FieldByName("DATA_CHEGADA")->AsDateTime(), DateOf(testdb::FixedNow()));
    EXPECT_FALSE(F->QtdeNegociadaMix());
    // a second new order takes the next number
    F->MainTable->Cancel();
    Novo();
    EXPECT_EQ(F->MainTable->FieldByName("SEQUENCIAL_PEDIDO")->AsFloat(), StrToFloat(numero) + 1);
}

// The new order's freight modality is the company's default as it is stored: a modality's code.
TEST_F(NovoPedido, TheFreightModalityIsTheCompanysDefaultCode) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET FRETE_PADRAO = '9' WHERE CODIGO_EMPRESA = 1");
    Abre();
    Novo();
    EXPECT_EQ(Campo("CODIGO_MODALIDADE_FRETE"), "9");
}

// The emission date is the later of the period's start and today: 20 March is taken as typed,
// while 1 March lies in the past and gives way to the current date. The first row is cancelled
// before the second insert so that the defaults are worked out again.
TEST_F(NovoPedido, EmissionDateFollowsALaterCustomPeriod) {
    Abre();
    ui.Pick(Ui(*F).ComboPeriodo, "Periodo Personalizado");
    ui.Type(Ui(*F).Data, "20/03/2024");
    // Leaving the box finishes the entry, so the new order sees the date just typed.
    ui.Tab();
    Novo();
    EXPECT_EQ(F->MainTable->FieldByName("DATA_EMISSAO")->AsDateTime(), EncodeDate(2024, 3, 20));
    F->MainTable->Cancel();
    ui.Type(Ui(*F).Data, "01/03/2024");
    ui.Tab();
    Novo();
    EXPECT_EQ(F->MainTable->FieldByName("DATA_EMISSAO")->AsDateTime(), DateOf(testdb::FixedNow()));
}

// No search is run in any of the three parts: the new order takes the region or team straight from
// the text in the box. Which of the two it keeps depends on the company and not only on the field
// chosen.
TEST_F(NovoPedido, RegionAndTeamComeFromTheSearchBox) {
    Abre();
    ui.Pick(Ui(*F).ComboCampo, "Região de Venda");
    ui.Type(Ui(*F).Word_Search, "12");
    Novo();
    EXPECT_EQ(Campo("SEQUENCIAL_REGIAO_VENDA"), "12");
    EXPECT_TRUE(F->MainTable->FieldByName("ID_EQUIPE_VENDA")->IsNull());  // company 1 works by region
    F->MainTable->Cancel();

    // the branch types its orders by sales team: the list follows its company
    ui.Pick(Ui(*F).ComboEmpresa, "(02) Frigorífico Serra Azul Ltda - Filial Cuiabá");
    ui.Pick(Ui(*F).ComboCampo, "Equipe de Venda");
    ui.Type(Ui(*F).Word_Search, "1");
    Novo();
    EXPECT_EQ(Campo("CODIGO_EMPRESA"), "2");
    EXPECT_EQ(Campo("SEQUENCIAL_REGIAO_VENDA"), "0");
    EXPECT_EQ(Campo("CODIGO_EQUIPE_VENDA"), "1");
    EXPECT_EQ(Campo("ID_EQUIPE_VENDA"), "1");
    F->MainTable->Cancel();

    // and back on the head office, by region again
    ui.Pick(Ui(*F).ComboEmpresa, "(01) Frigorífico Serra Azul Ltda");
    // The team is typed exactly as it was for the branch. The Null below therefore comes from the
    // company working by region, not from an empty box.
    ui.Pick(Ui(*F).ComboCampo, "Equipe de Venda");
    ui.Type(Ui(*F).Word_Search, "1");
    Novo();
    EXPECT_EQ(Campo("CODIGO_EMPRESA"), "1");
    EXPECT_TRUE(F->MainTable->FieldByName("ID_EQUIPE_VENDA")->IsNull());
}

TEST_F(NovoPedido, TheOccurrenceRowStaysWhenTheOrderIsAbandoned) {
    // Written before Abre because the form loads this setting into v_controla_numeracao_pedido, as
    // checked two lines below.
    Exec("UPDATE TORVA.CONFIG_TORVA SET CONTROLA_NUMERACAO_PEDIDO = 1");
    Abre();
    EXPECT_EQ(F->v_controla_numeracao_pedido, 1);
    const int antes = Ocorrencias();
    Novo();
    // Kept before Cancel, which takes the new row and its number away from the list.
    const Variant numero = F->MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value();
    F->MainTable->Cancel();
    EXPECT_EQ(Ocorrencias(), antes + 1);  // committed, seen by another connection
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.OCORRENCIA_PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 "
                    "AND STATUS_PEDIDO = 0 AND USUARIO_ULT_ALT_PEDIDO = 'ANA'",
                    {{"1", numero}})
                  .AsInteger(),
              1);
}

// Catching the exception by hand, instead of only expecting a throw, allows its text to be
// compared: it must name the sequence that the company is set to use.
TEST_F(NovoPedido, AMissingSequenceStopsTheNewOrder) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET SQ_PEDIDO = 'TORVA_VEN.SQ_PEDIDO_FILIAL' WHERE CODIGO_EMPRESA = 1");
    Abre();
    try {
        F->MainTable->Insert();
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Sequence TORVA_VEN.SQ_PEDIDO_FILIAL não existe!");
    }
}

TEST_F(NovoPedido, PendingAndFutureDeliveryAlertsForTheUsersOwnOrders) {
    // There is no WHERE, so the setting applies to every company.
    Exec(
        "UPDATE TORVA_VEN.PARAMETROS SET EMITIR_ALERTA_PEDIDO_PENDENTE = 1, EMITIR_ALERT_PEDIDO_DT_FUTURA = "
        "1");
    Abre();
    Novo();  // ANA is no agent: no alert
    F->MainTable->Cancel();
    EXPECT_TRUE(ui.Messages().empty());

    Exec("UPDATE TORVA_RH.FUNCIONARIO SET ID_ENTIDADE = 902 WHERE USERNAME = 'ANA'");  // agent 11's entity
    // Both expectations are registered before the insert, since the boxes open inside it and need
    // their answers ready.
    ui.ExpectMessage(
        "Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para atualizar as infromações.",
        mrOk);
    ui.ExpectMessage(
        "Atenção! Existem pedidos digitados em dias anteriores com data entrega futura, verifique os pedidos para evitar futuros problemas!",
        mrOk);
    Novo();
    F->MainTable->Cancel();

    // with automatic cancellation: order 2, delivery 18/03 + the agent's own 7 days - 15/03
    Exec("UPDATE TORVA_VEN.PARAMETROS SET CANCELAR_AUT_PEDIDOS = 1, EMITIR_ALERT_PEDIDO_DT_FUTURA = 0");
    // Left closed on purpose: the next insert has to work with the values just written, not with
    // the row read earlier.
    Ui(*F).Q_Parametros->Close();
    ui.ExpectMessage(
        "Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para atualizar as infromações. Não havendo atualizações o pedido será cancelado em 10 dias!",
        mrOk);
    Novo();
    // Two from the insert before and one from this one. The future delivery alert is switched off
    // now, so it does not appear a second time.
    EXPECT_EQ(ui.Messages().size(), 3u);
    EXPECT_EQ(ui.Messages()[0].Kind, mtWarning);
}

TEST_F(NovoPedido, ReservedInvoiceNumbers) {
    Abre();
    Novo();
    const Variant numero = F->MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value();
    // Counts by the order's internal key, so reservations held by other orders do not affect the
    // result.
    auto reservas = [&] {
        return Value("SELECT COUNT(*) FROM TORVA_MAT.INUTILIZACAO_NFE WHERE SEQUENCIAL_PEDIDO = :1",
                     {{"1", numero}})
            .AsInteger();
    };
    // Series and number go onto the row in memory only. The order itself is not posted in this
    // test; the reservation is written by the direct call below.
    F->MainTable->FieldByName("SERIE_RESERVADO_NOTA")->SetAsString("1");
    F->MainTable->FieldByName("NUMERO_RESERVADO_NOTA")->SetAsInteger(777);
    F->geraRegistroNumeroReservado();
    EXPECT_EQ(reservas(), 1);
    EXPECT_EQ(
        Value("SELECT MOTIVO FROM TORVA_MAT.INUTILIZACAO_NFE WHERE SEQUENCIAL_PEDIDO = :1", {{"1", numero}})
            .AsString(),
        "Numeração Reservada para o Pedido " + VarToStr(numero));
    // a number another order holds is refused
    Exec(
        "INSERT INTO TORVA_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL, NUMERO_FINAL, "
        "MOTIVO, "
        "CODIGO_EMPRESA, SEQUENCIAL_PEDIDO) VALUES (9001, '1', 778, 778, 'Numeração Reservada para o Pedido "
        "2', 1, 2)");
    F->MainTable->FieldByName("NUMERO_RESERVADO_NOTA")->SetAsInteger(778);
    // The text quotes the reason stored with the conflicting row, which is why the row inserted
    // above carries a full sentence there.
    ui.ExpectMessage(
        "Numeração de Nota Fiscal Reservada não permitida! Numeração Reservada para o Pedido 2! Verifique!",
        mrOk);
    EXPECT_THROW(F->geraRegistroNumeroReservado(), EAbort);
    // The method removes the order's own reservation before it checks the new number, so a refusal
    // leaves none at all: 777 is gone and 778 was not taken. It must therefore run in a
    // transaction that the caller rolls back on EAbort.
    EXPECT_EQ(reservas(), 0);  // the caller's rollback restores the earlier one
    // 0 removes the reservation without a new one
    F->MainTable->FieldByName("NUMERO_RESERVADO_NOTA")->SetAsInteger(777);
    F->geraRegistroNumeroReservado();
    F->MainTable->FieldByName("NUMERO_RESERVADO_NOTA")->SetAsInteger(0);
    F->geraRegistroNumeroReservado();
    EXPECT_EQ(reservas(), 0);
}

// ---- the save validation, as the order detail's save posts the row ----

class GravaPedido : public NovoPedido {
  protected:
    // Lists the whole month, since the tests then Locate their orders in the list and the period
    // chosen stays in force when another company is picked.
    void AbreMes() {
        Abre();
        ui.Pick(Ui(*F).ComboPeriodo, "Este Mês");
        Localiza();
    }
    // Posts the row as the detail's save does; false when the validation stopped it.
    bool Grava() {
        try {
            // Only EAbort counts as a refusal, the silent stop after a message has been shown. Any
            // other exception goes through and fails the test. After a refusal the row is still
            // being edited, so the test must correct it and post again, or cancel.
            F->MainTable->Post();
            return true;
        } catch (const EAbort&) {
            return false;
        }
    }
};

TEST_F(GravaPedido, AnInactiveCategoryStopsTheSave) {
    AbreMes();
    ASSERT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", 1003));
    F->MainTable->Edit();
    F->MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetAsInteger(3);
    // Registered ahead of the save because the box opens inside Post and waits for this answer.
    ui.ExpectMessage("Atenção! Esta categoria está desativada!", mrOk);
    EXPECT_FALSE(Grava());
    // The row stays in edit with its values, so the user can correct the category without typing
    // the rest again.
    EXPECT_EQ(F->MainTable->State(), dsEdit);
    EXPECT_EQ(ui.Messages().back().Kind, mtError);
    // nothing is checked while the list posts its own print mark
    F->vSelecao = true;
    // The same row still holds category 3 and now goes through: the flag skips the validation and
    // does not repair the value.
    EXPECT_TRUE(Grava());
}

TEST_F(GravaPedido, FreightTypeFollowsTheModality) {
    AbreMes();
    // Modality codes with the freight type expected. The cases run on the same order, each
    // starting from the type saved by the one before, so 3 after 2 has to turn F back into C, and
    // Null after 4 does the same.
    const std::pair<Variant, const char*> casos[] = {{Variant(0), "C"}, {Variant(1), "F"},
                                                     {Variant(2), "F"}, {Variant(3), "C"},
                                                     {Variant(4), "F"}, {Variant(Null), "C"}};
    for (const auto& [modalidade, tipo] : casos) {
        ASSERT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", 1002));
        F->MainTable->Edit();
        F->MainTable->FieldByName("CODIGO_MODALIDADE_FRETE")->SetValue(modalidade);
        EXPECT_TRUE(Grava()) << VarToStr(modalidade);
        EXPECT_EQ(F->MainTable->FieldByName("TIPO_FRETE")->AsString(), tipo) << VarToStr(modalidade);
    }
}

TEST_F(GravaPedido, RegistryStatusEnabledWhereTheCompanyDoesNotConsult) {
    // Clears the status on one order of each company, so that a value found later was put there by
    // the save.
    Exec("UPDATE TORVA_VEN.PEDIDO SET SITUACAO_SINTEGRA = NULL WHERE NUMERO_PEDIDO IN (1002, 2001)");
    AbreMes();
    ASSERT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", 1002));
    F->MainTable->Edit();
    EXPECT_TRUE(Grava());
    EXPECT_TRUE(F->MainTable->FieldByName("SITUACAO_SINTEGRA")->IsNull());  // company 1 consults
    // Picking the company runs the search, which lists only 2001. It is already the current row
    // and needs no Locate.
    ui.Pick(Ui(*F).ComboEmpresa, "(02) Frigorífico Serra Azul Ltda - Filial Cuiabá");
    F->MainTable->Edit();
    EXPECT_TRUE(Grava());
    EXPECT_EQ(F->MainTable->FieldByName("SITUACAO_SINTEGRA")->AsString(), "H");
}

TEST_F(GravaPedido, WithoutARegionTheOrderTakesTheCustomers) {
    AbreMes();
    ASSERT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", 1002));
    F->MainTable->Edit();
    // Zero counts as no region, and so does the Null used further down. Both send the save to the
    // customer's own region.
    F->MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA")->SetAsInteger(0);
    EXPECT_TRUE(Grava());
    EXPECT_EQ(
        F->MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA")->AsString(),
        VarToStr(Value("SELECT SEQUENCIAL_REGIAO_VENDA FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 101")));

    // With the customer's region removed there is nothing left to fall back on, so the save must
    // stop and ask for one.
    Exec("UPDATE TORVA_FIN.CLIENTE SET SEQUENCIAL_REGIAO_VENDA = NULL WHERE CODIGO_CLIENTE = 101");
    F->MainTable->Edit();
    F->MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA")->Clear();
    ui.ExpectMessage(
        " Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe uma região \r na tela de seleção de pedidos.",
        mrOk);
    EXPECT_FALSE(Grava());
    EXPECT_EQ(ui.Messages().back().Kind, mtInformation);
}

// Walks the chain from the customer's postal code to its city and the city's code, then the postal
// code of the customer's entity. Each case breaks one link and expects the message that names it.
TEST_F(GravaPedido, TheCustomersPostalCodeCityAndIbgeCode) {
    AbreMes();
    struct Caso {
        const char* preparo;
        const char* mensagem;  // empty: the save goes through
    };
    // The first case changes nothing and shows that the untouched data passes. The entity case has
    // to stay last: its change is not undone by the loop, so a case placed after it would meet the
    // missing postal code too.
    const Caso casos[] = {
        {"SELECT 1 FROM DUAL", ""},
        {"UPDATE TORVA_FIN.CLIENTE SET CEP = NULL WHERE CODIGO_CLIENTE = 101",
         "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!"},
        {"UPDATE TORVA_FIN.CLIENTE SET CEP = '74999-999' WHERE CODIGO_CLIENTE = 101",
         "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: 74999-999"},
        {"UPDATE TORVA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = NULL WHERE ID_CIDADE = 1",
         "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: 1 - Goiânia"},
        // the entity whose code is the customer's code
        {"UPDATE TORVA_VEN.ENTIDADE SET CODIGO_ENTIDADE = 101, CEP = NULL WHERE ID_ENTIDADE = "
         "(SELECT ID_ENTIDADE FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 101)",
         "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.preparo);
        // Restores the customer and the city before each case, so that only the change made by
        // preparo is in force.
        Exec("UPDATE TORVA_FIN.CLIENTE SET CEP = '74110-090' WHERE CODIGO_CLIENTE = 101");
        Exec("UPDATE TORVA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = 5208707 WHERE ID_CIDADE = 1");
        Exec(c.preparo);
        ASSERT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", 1002));
        F->MainTable->Edit();
        if (*c.mensagem) ui.ExpectMessage(c.mensagem, mrOk);
        // An empty text begins with the terminating zero, so !*c.mensagem is true exactly where
        // the save is expected to pass.
        EXPECT_EQ(Grava(), !*c.mensagem);
        if (*c.mensagem) {
            EXPECT_EQ(ui.Messages().back().Kind, mtWarning);
            // The refused row is still in edit. Dropping it lets the next round locate the order
            // and start from the stored values.
            F->MainTable->Cancel();
        }
    }
}

TEST_F(GravaPedido, ACategoryChangeNeedsTheItemsIcmsGroups) {
    Exec(
        "INSERT INTO TORVA_VEN.GRUPO_ICMS (ID_GRUPO_ICMS, CODIGO_GRUPO_ICMS, DESCRICAO) VALUES (1, 40, "
        "'CARNES')");
    Exec("UPDATE TORVA_VEN.PRODUTO SET ID_GRUPO_ICMS = 1");
    // Links category 2 to agent 11, who holds order 1002. The missing group row is then the only
    // obstacle, as the last save of the test shows.
    Exec(
        "INSERT INTO TORVA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, "
        "CODIGO_REPRESENTANTE) "
        "VALUES (2, 11)");
    AbreMes();
    ASSERT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", 1002));
    // The destination is read from the order and used twice: in the expected message and, as a
    // number, in the row that satisfies the check.
    const String destino = F->MainTable->FieldByName("CODIGO_REGIAO_UF")->AsString();
    // the category is unchanged: nothing checked
    F->MainTable->Edit();
    EXPECT_TRUE(Grava());
    // another category without the group's row: every item listed, the save stops
    F->MainTable->Edit();
    F->MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetAsInteger(2);
    // Only the opening words are matched here. The full text is taken from the shown message and
    // checked in parts below.
    ui.ExpectMessageContaining("Operação cancelada!", mrOk);
    EXPECT_FALSE(Grava());
    ASSERT_FALSE(ui.Messages().empty());
    const auto& caixa = ui.Messages().back();
    EXPECT_EQ(caixa.Kind, mtWarning);
    EXPECT_EQ(caixa.Caption, "Digitação Pedido Venda");
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this header. The product lines follow it.
    EXPECT_EQ(
        caixa.Text.rfind(
            "Operação cancelada! Os seguintes itens não possuem grupo de icms informado para a categoria 2 e destino " +
                destino + "\rGrupo ICMS: 40\rProdutos: \r",
            0),
        0u)
        << caixa.Text;
    // The product name is cut by characters and not by bytes: this text has 20 characters, but its
    // accented letter makes it 21 bytes in UTF-8.
    EXPECT_NE(caixa.Text.find("\r2001 CARNE MOÍDA BOVINA 5"), String::npos) << caixa.Text;  // 20 characters
    // with the row the save goes on
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_GRUPO_ICMS (ID_ITEM_GRUPO_ICMS, ID_GRUPO_ICMS, DESTINO, "
        "SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (1, 1, :1, 2)",
        {{"1", StrToInt(destino)}});
    // No new Edit is needed: the refused save left the row in edit, still with category 2.
    EXPECT_TRUE(Grava());
}

TEST_F(GravaPedido, RegionAllowedToTheUser) {
    AbreMes();
    ASSERT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", 1002));
    F->MainTable->Edit();
    F->MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA")->SetAsInteger(99);  // no such region
    ui.ExpectMessage("Região de Venda não permitida para o usuário! ", mrOk);
    EXPECT_FALSE(Grava());
    EXPECT_EQ(ui.Messages().back().Kind, mtError);
    F->MainTable->Cancel();
    // a user who sees only his regions
    Exec("UPDATE TORVA_RH.FUNCIONARIO SET VISUALIZAR_PEDIDOS = 0 WHERE USERNAME = 'ANA'");
    // Removes the regions the user had before, so that region 2, added next, is the only one
    // allowed.
    Exec("DELETE FROM TORVA_FIN.REGIAO_USUARIO WHERE USUARIO = 'ANA'");
    Exec("INSERT INTO TORVA_FIN.REGIAO_USUARIO (USUARIO, SEQUENCIAL_REGIAO_VENDA) VALUES ('ANA', 2)");
    Exec(
        "INSERT INTO TORVA_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE) VALUES "
        "(2, 11)");
    // Makes the form load the user's permissions again, now that the tables behind them have
    // changed.
    F->BuscaPermissaoUsuario();
    // The cursor is still on 1002 after the Cancel above, so the order is not located again.
    F->MainTable->Edit();
    F->MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA")->SetAsInteger(1);
    ui.ExpectMessage("Região de Venda não permitida para o usuário! ", mrOk);
    EXPECT_FALSE(Grava());
    // Corrects the region in the same edit that was just refused, and the save goes on from there.
    F->MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA")->SetAsInteger(2);
    EXPECT_TRUE(Grava());
    EXPECT_EQ(F->codigo_agente, 11);
}

TEST_F(GravaPedido, SalesTeamOfAUserWorkingByTeam) {
    AbreMes();
    ui.Pick(Ui(*F).ComboEmpresa, "(02) Frigorífico Serra Azul Ltda - Filial Cuiabá");
    // Set after the company is picked and by hand, so that this part tests the save as a user who
    // works by team whatever the form loaded.
    F->vFiltro_digitacao_pedido = "E";
    ASSERT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", 2001));
    F->MainTable->Edit();
    // Clearing the team's id makes the save fill in team 1 with its description. Emptying the
    // typed team code, as the first case below does, is refused instead.
    F->MainTable->FieldByName("ID_EQUIPE_VENDA")->Clear();
    EXPECT_TRUE(Grava());
    EXPECT_EQ(F->MainTable->FieldByName("ID_EQUIPE_VENDA")->AsString(), "1");
    EXPECT_EQ(F->MainTable->FieldByName("DESCRICAO_EQUIPE_VENDA")->AsString(), "EQUIPE MATO GROSSO");

    // A Null agent means that the order keeps the agent it has; only the last case puts another
    // one on it.
    struct Caso {
        const char* equipe;
        Variant agente;  // the agent's entity code
        TMsgDlgType tipo;
        const char* mensagem;
    };
    // Three ways to fail: no team, a team the user may not use or that does not exist, and a valid
    // team whose agent is not linked to it. The agent is reached only once the team itself has
    // been accepted.
    const Caso casos[] = {
        {"", Variant(Null), mtInformation,
         "Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique."},
        {"9", Variant(Null), mtInformation,
         "O usuário \"ANA\" não possui permissão de cadastro de pedidos\rna Equipe de Venda informada ou a equipe de venda não existe.\r\rInforme uma Equipe de Venda válida!"},
        {"1", Variant(801), mtWarning,
         "Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        F->MainTable->Edit();
        F->MainTable->FieldByName("CODIGO_EQUIPE_VENDA")->SetAsString(c.equipe);
        if (!c.agente.IsNull())
            F->MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")->SetValue(c.agente);
        ui.ExpectMessage(c.mensagem, mrOk);
        EXPECT_FALSE(Grava());
        EXPECT_EQ(ui.Messages().back().Kind, c.tipo);
        F->MainTable->Cancel();
    }
    // a user working by region leaves no team on the order
    F->vFiltro_digitacao_pedido = "R";
    F->MainTable->Edit();
    EXPECT_TRUE(Grava());
    EXPECT_TRUE(F->MainTable->FieldByName("ID_EQUIPE_VENDA")->IsNull());
}

TEST_F(GravaPedido, AReservedNumberNeedsItsSeriesWhileTheDetailShowsIt) {
    AbreMes();
    // Owned by the list form, whose save looks at this detail's panel. Being a local, it is
    // released at the end of the test, before the fixture frees the list.
    TOwned<TF_DetalhePedidoSubstituto> detalhe = NewOwned<TF_DetalhePedidoSubstituto>(F.Get());
    TPanel* painel = detalhe->pnlNumeroReservado;
    painel->SetVisible(true);
    ASSERT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", 1002));
    F->MainTable->Edit();
    F->MainTable->FieldByName("NUMERO_RESERVADO_NOTA")->SetAsInteger(5);
    ui.ExpectMessage(
        "O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está vazio! Por Favor Verifique!",
        mrOk);
    EXPECT_FALSE(Grava());
    // The number 5 is still in the row from the refused save; only the series was missing.
    F->MainTable->FieldByName("SERIE_RESERVADO_NOTA")->SetAsString("1");
    EXPECT_TRUE(Grava());
    // Queried by the internal key: order number 1002 has key 2.
    EXPECT_EQ(Value("SELECT NUMERO_INICIAL FROM TORVA_MAT.INUTILIZACAO_NFE WHERE SEQUENCIAL_PEDIDO = 2")
                  .AsInteger(),
              5);
    // hidden panel: nothing reserved
    painel->SetVisible(false);
    F->MainTable->Edit();
    F->MainTable->FieldByName("NUMERO_RESERVADO_NOTA")->SetAsInteger(6);
    EXPECT_TRUE(Grava());
    // The order now carries 6, but the reservation still says 5, because with the panel hidden the
    // save does not touch it.
    EXPECT_EQ(Value("SELECT NUMERO_INICIAL FROM TORVA_MAT.INUTILIZACAO_NFE WHERE SEQUENCIAL_PEDIDO = 2")
                  .AsInteger(),
              5);
}

TEST_F(GravaPedido, BlockedCustomersAndTheAgentsCustomers) {
    AbreMes();
    // Customer and agent for the order, an optional remittance customer and a billing type. An
    // empty type means the order's own.
    struct Caso {
        int cliente, agente;
        Variant remessa;
        const char* especie;
        const char* mensagem;  // empty: the save goes through
    };
    // Customer 104 appears in two roles: as the buyer it is refused, as the remittance customer it
    // passes while its block has another reason. Customer 103 is accepted with agent 12 and
    // refused with agent 11.
    const Caso casos[] = {
        {101, 11, Variant(Null), "", ""},
        {104, 10, Variant(Null), "", "Não é possível realizar esta operação com um Cliente Bloqueado!"},
        // card orders pass the block, to stop at the inactive entity
        {104, 10, Variant(Null), "CT",
         "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {103, 12, Variant(Null), "", ""},  // blocked, then released
        {103, 11, Variant(Null), "", "Esse Cliente não é deste Representante!"},
        {101, 11, Variant(104), "", ""},  // remittance customer blocked for another reason
    };
    // Gives agent 12 a place in region 1 before the case that puts this agent on the order.
    Exec(
        "INSERT INTO TORVA_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE) VALUES "
        "(1, 12)");
    ASSERT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", 1002));
    // Kept before the loop, so that each case can set the type explicitly, either its own or this
    // one.
    const String especie = F->MainTable->FieldByName("TIPO_ESPECIE_COBRANCA")->AsString();
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.cliente << " " << c.agente << " " << c.especie);
        ASSERT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", 1002));
        F->MainTable->Edit();
        // The row carries the customer under two codes. Both are set to the same number so that
        // they point to one customer.
        F->MainTable->FieldByName("CODIGO_CLIENTE")->SetAsInteger(c.cliente);
        F->MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->SetAsInteger(c.cliente);
        F->MainTable->FieldByName("CODIGO_REPRESENTANTE")->SetAsInteger(c.agente);
        F->MainTable->FieldByName("CODIGO_CLIENTE_REMESSA")->SetValue(c.remessa);
        F->MainTable->FieldByName("TIPO_ESPECIE_COBRANCA")
            ->SetAsString(*c.especie ? String(c.especie) : especie);
        if (*c.mensagem) ui.ExpectMessage(c.mensagem, mrOk);
        EXPECT_EQ(Grava(), !*c.mensagem);
        if (*c.mensagem) {
            EXPECT_EQ(ui.Messages().back().Kind, mtError);
            F->MainTable->Cancel();
        }
    }
    // the remittance customer inactive at the registry
    Exec("UPDATE TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE SET TIPO_MOTIVO = 7 WHERE ID_HISTORICO_BLOQUEIO = 2");
    // The row still has the values of the last case, which passed with remittance customer 104.
    // Only the block's reason has changed to 7 since then, and that alone makes the same customer
    // unacceptable.
    F->MainTable->Edit();
    F->MainTable->FieldByName("CODIGO_CLIENTE_REMESSA")->SetAsInteger(104);
    ui.ExpectMessage(
        "Não é possível gravar o Pedido porque o Cliente da Nota de Remessa está \"NEGATIVADO - INATIVO NA SEFAZ\"!",
        mrOk);
    EXPECT_FALSE(Grava());
}

// The answer is that save's: No refuses it, and the next save asks again (it was dropped silently).
TEST_F(GravaPedido, DuplicateDeliveryAsksAtEverySave) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET VALIDAR_DUPLICIDADE_PEDIDO = 1");
    AbreMes();
    ASSERT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", 1002));
    // Turns order 1002 into a second delivery for 1003's customer on the same day. It is called
    // again after Cancel, which throws these values away.
    auto mesmaEntrega = [&] {
        F->MainTable->Edit();
        F->MainTable->FieldByName("CODIGO_CLIENTE")->SetAsInteger(102);  // order 1003's customer and day
        F->MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->SetAsInteger(102);
        F->MainTable->FieldByName("CODIGO_REPRESENTANTE")->SetAsInteger(10);
        F->MainTable->FieldByName("DATA_ENTREGA")->SetAsDateTime(EncodeDate(2024, 3, 20));
    };
    const String pergunta =
        "Esse cliente já possui pedido para a entrega no dia 20/03/2024. Este pedido foi digitado em 15/03/2024! Deseja continuar?";
    mesmaEntrega();
    // The refused row stays in edit, so the second round posts the same values again and must be
    // asked the same question.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        ui.ExpectMessage(pergunta, mrNo);
        EXPECT_FALSE(Grava());
        EXPECT_TRUE(ui.AllMessagesShown());
        // A refusal must not leave the flag set, or the next save would take the duplicate as
        // already accepted.
        EXPECT_FALSE(F->vValidouDuplicidadePedido);
    }
    F->MainTable->Cancel();
    mesmaEntrega();
    ui.ExpectMessage(pergunta, mrYes);
    EXPECT_TRUE(Grava());
    EXPECT_EQ(ui.Messages().back().Kind, mtConfirmation);
}

TEST_F(GravaPedido, PriceTableByNumberNotBlockedAndTheAgents) {
    AbreMes();
    // The order is edited by the table's number but stores its key, so the numbers are looked up
    // from keys 1 and 2 instead of being written into the test.
    const Variant numero1 =
        Value("SELECT NUMERO_TABELA FROM TORVA_VEN.TABELA_PRECO WHERE SEQUENCIAL_TABELA_PRECO = 1");
    const Variant numero2 =
        Value("SELECT NUMERO_TABELA FROM TORVA_VEN.TABELA_PRECO WHERE SEQUENCIAL_TABELA_PRECO = 2");
    // Lets table 2 be used with payment condition 1, so that changing the order to that table can
    // be saved.
    Exec(
        "INSERT INTO TORVA_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, "
        "SEQUENCIAL_CONDICAO_PAGAMENTO) "
        "VALUES (2, 1)");
    ASSERT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", 1002));  // table 1, agent 11
    F->MainTable->Edit();
    F->MainTable->FieldByName("NUMERO_TABELA")->SetValue(numero2);
    EXPECT_TRUE(Grava());
    EXPECT_EQ(F->MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO")->AsInteger(), 2);
    // no table with the number: key 0, whose (missing) price type takes no condition
    F->MainTable->Edit();
    F->MainTable->FieldByName("NUMERO_TABELA")->SetAsInteger(9999);
    ui.ExpectMessage("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !",
                     mrOk);
    EXPECT_FALSE(Grava());
    // The key was already replaced by 0 when the save stopped, so the edit has to be cancelled to
    // get the order's table back.
    EXPECT_EQ(F->MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO")->AsInteger(), 0);
    F->MainTable->Cancel();

    // another table blocked at a later date leaves this one alone; its own block refuses
    Exec(
        "INSERT INTO TORVA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, "
        "DATA, "
        "SITUACAO) VALUES (1, 2, TO_DATE('10/03/2024', 'DD/MM/YYYY'), 'B')");
    Exec(
        "INSERT INTO TORVA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, "
        "DATA, "
        "SITUACAO) VALUES (2, 1, TO_DATE('01/03/2024', 'DD/MM/YYYY'), 'L')");
    // By date alone the newest occurrence is table 2's \"B\" of 10 March, while table 1 has an
    // older \"L\". This save passes only because the look-up is limited to the order's own table.
    F->MainTable->Edit();
    F->MainTable->FieldByName("NUMERO_TABELA")->SetValue(numero1);
    EXPECT_TRUE(Grava());
    F->MainTable->Edit();
    F->MainTable->FieldByName("NUMERO_TABELA")->SetValue(numero2);
    ui.ExpectMessage("Não é possível realizar esta operação com uma Tabela Bloqueada!", mrOk);
    EXPECT_FALSE(Grava());
    F->MainTable->Cancel();
    // Removes the blocks, which would otherwise stop table 2 before the check of the agent's
    // tables is reached.
    Exec("DELETE FROM TORVA_VEN.OCORRENCIA_TABELA_PRECO");

    // while the detail's price-table button is enabled: the agent's table, or the customer's
    TOwned<TF_DetalhePedidoSubstituto> detalhe = NewOwned<TF_DetalhePedidoSubstituto>(F.Get());
    detalhe->B_TabelaPreco->SetEnabled(true);
    F->MainTable->Edit();
    F->MainTable->FieldByName("NUMERO_TABELA")->SetValue(numero2);  // agent 10's only
    ui.ExpectMessage("Essa Tabela de Preço não pertence a este Representante!", mrOk);
    EXPECT_FALSE(Grava());
    EXPECT_EQ(ui.Messages().back().Kind, mtWarning);
    // Linking the table to customer 101 is enough: the agent still does not have it, and the same
    // edit now goes through.
    Exec(
        "INSERT INTO TORVA_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) VALUES (101, "
        "2)");
    EXPECT_TRUE(Grava());
    // the payment condition follows its code
    F->MainTable->Edit();
    F->MainTable->FieldByName("CODIGO_CONDICAO_PAGAMENTO")
        ->SetValue(Value("SELECT CODIGO_CONDICAO_PAGAMENTO FROM TORVA_VEN.CONDICAO_PAGAMENTO WHERE "
                         "SEQUENCIAL_CONDICAO_PAGAMENTO = 2"));
    EXPECT_TRUE(Grava());
    // Only the condition's code was written to the row; the save found the key 2 that belongs to
    // it.
    EXPECT_EQ(F->MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")->AsInteger(), 2);
}

}  // namespace
