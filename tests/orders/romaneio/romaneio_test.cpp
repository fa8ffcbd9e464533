// The load-list assembly acting as the user on the order list's orders: adding (new and chosen lists,
// the Marchant rule, the loading positions), removing, moving, weighing, sending and closing, and the
// order list's per-order checks.
#include "Fixture.h"
#include "framework/U_Login_Confirmacao.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "orders/romaneio/U_Adiciona_Pedido_Romaneio.h"
#include "orders/romaneio/U_DigitacaoPedidoSelecionaRomaneio.h"
#include "ui/Dialogs.h"
#include "ui/cxEdits.h"

namespace {

// Drives the load-list screen through its buttons and grids, then compares the tables with what
// the user should have obtained. The constructor puts orders 1 to 3 in a known state and runs the
// order list's search; a test then adds its own rows and parameters, calls Abre, and selects grid
// rows by order key. Answers to dialogs are queued before the click that opens them, since the
// dialog runs inside that click. NaLista reads the stored positions back, so a test checks what
// was written and not just what the screen shows.
class Romaneio : public FormsTest {
  protected:
    Romaneio() {
        Permissoes(0, 0, 0);
        // orders 1, 2 and 3: approved, closed, off any list
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'A', FECHADO = 1, SEQUENCIAL_ROMANEIO = NULL, "
            "ORDEM_CARREGAMENTO = 0, SITUACAO_SINTEGRA = NULL WHERE SEQUENCIAL_PEDIDO IN (1, 2, 3)");
        // A lot row on an order's items makes the loading variant treat the order as expedited and
        // keep it on the list, so rows left on these three orders would change what the remove
        // tests see.
        Exec(
            "DELETE FROM TORVA_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT "
            "SEQUENCIAL_ITEM_PEDIDO "
            "FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO IN (1, 2, 3))");
        L = New<TF_DigitacaoPedido>(nullptr);
        F_DigitacaoPedido = L.Get();
        L->Show();
        // The period has to be searched before Abre: the candidates offered by the load-list
        // screen depend on the period this list searched.
        ui.Pick(Ui(*L).ComboPeriodo, "Este Mês");
        ui.Click(L->B_Localiza);
        SemErros();
    }
    ~Romaneio() override {
        // A was created with L as its owner, so it is freed first. The null tests matter because
        // some tests work on the order list alone and do not open A.
        if (A) A->Free();
        if (L) L->Free();
    }
    // Call this after the test's own rows and parameters are in place, because the candidates are
    // read when the screen is shown. A later change in the database reaches the grids when
    // something reads them again.
    void Abre() {
        A = New<TF_AdicionaPedidoRomaneio>(L.Get());  // opened by the list
        F_AdicionaPedidoRomaneio = A.Get();
        A->vFiltro_digitacao_pedido = "R";
        A->Show();
        SemErros();
    }
    std::vector<Int64> Candidatos() {
        // Returns the keys in the dataset's current order, so a test can check the sort as well as
        // the content. The walk leaves the cursor at the end; a test that needs a current order
        // must Locate it afterwards.
        std::vector<Int64> v;
        for (Ui(*A).Q_Pedidos->First(); !Ui(*A).Q_Pedidos->Eof(); Ui(*A).Q_Pedidos->Next())
            v.push_back(Ui(*A).Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger());
        return v;
    }
    // Selects the candidates with these keys in the candidate grid.
    void Seleciona(TDBGrid* g, TDataSet* d, std::vector<Int64> chaves) {
        // Turns keys into zero-based row positions by walking the dataset the grid shows, so g and
        // d must belong together. The rows come out in grid order whatever order the keys are
        // given in: keys {3, 1} over rows 1, 2, 3 give {0, 2}.
        std::vector<int> linhas;
        int i = 0;
        for (d->First(); !d->Eof(); d->Next(), ++i)
            if (std::find(chaves.begin(), chaves.end(), d->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger()) !=
                chaves.end())
                linhas.push_back(i);
        // A key that the dataset lacks, or one given twice, makes the sizes differ. The assertion
        // leaves this helper alone, so the calling test goes on with no rows selected and its
        // later checks fail too.
        ASSERT_EQ(linhas.size(), chaves.size());
        ui.SelectRows(g, linhas);
    }
    // (order, list, loading order) of the orders in the list, by loading order.
    std::vector<std::tuple<Int64, Int64, Int64>> NaLista(Int64 romaneio) {
        // The order key breaks ties on the loading position, which keeps the result stable even if
        // two orders shared a position. A list that is empty or does not exist gives an empty
        // vector.
        std::vector<std::tuple<Int64, Int64, Int64>> v;
        auto r = Exec(
            "SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO FROM TORVA_VEN.PEDIDO WHERE "
            "SEQUENCIAL_ROMANEIO = :R ORDER BY ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO",
            {{"R", romaneio}});
        for (const auto& l : r.Rows) v.emplace_back(l[0].AsInt64(), l[1].AsInt64(), l[2].AsInt64());
        return v;
    }
    // The key is held as text and is empty until a list has been made or chosen. StrToInt64 raises
    // on empty text, so call this after an addition that opened a list.
    Int64 Lista() { return StrToInt64(A->sequencial_romaneio); }
    // Adds the orders to a new list.
    Int64 AdicionaNova(std::vector<Int64> chaves) {
        // Meant for a screen with no list open yet: that is when the question about a new list is
        // asked. Once a list is open, an addition joins it without the question, and the answer
        // queued here would stay unused.
        Seleciona(Ui(*A).DBGrid1, Ui(*A).Q_Pedidos, chaves);
        ui.ExpectMessage("Deseja gerar um novo romaneio? ", mrYes);
        ui.Click(Ui(*A).b_Adiciona);
        return Lista();
    }

    // L lives for the whole test, while the tests with several cases free A and open it again. The
    // search made by the constructor therefore serves all rounds.
    TComponentRef<TF_DigitacaoPedido> L;
    TComponentRef<TF_AdicionaPedidoRomaneio> A;
};

}  // namespace

TEST_F(Romaneio, CandidatesAreTheClosedApprovedOrdersOffAnyList) {
    Abre();
    EXPECT_EQ(Candidatos(), (std::vector<Int64>{1, 2, 3}));
    // With no list open there is nothing to send, while leaving is allowed. Both buttons swap
    // state once orders join a list.
    EXPECT_FALSE(Ui(*A).b_enviar->Enabled());
    EXPECT_TRUE(A->B_Sair->Enabled());
    EXPECT_EQ(Ui(*A).Label4->Caption(), "0");
}

TEST_F(Romaneio, AddingToANewListNumbersTheOrdersAndWeighsThem) {
    Abre();
    // The keys are given as 3 then 1 on purpose: positions follow the rows of the grid, so order 1
    // gets position 1 and order 3 position 2.
    const Int64 r = AdicionaNova({3, 1});
    SemErros();
    EXPECT_EQ(NaLista(r), (std::vector<std::tuple<Int64, Int64, Int64>>{{1, r, 1}, {3, r, 2}}));
    auto rom = Exec("SELECT USUARIO_VISTO, EXPEDIDO FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                    {{"R", r}});
    ASSERT_EQ(rom.Rows.size(), 1u);
    EXPECT_EQ(rom.Rows[0][0].AsString(), "ANA");
    EXPECT_EQ(rom.Rows[0][1].AsInt64(), 0);
    EXPECT_EQ(Ui(*A).Label4->Caption(), "2");
    EXPECT_EQ(Ui(*A).GroupBox2->Caption(), " Romaneio Número - " + IntToStr(r));
    // The expected weight comes from the same database function the orders are weighed with, so
    // the check holds for whatever items the test data gives orders 1 and 3.
    const double peso = Value(
                            "SELECT TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(1) + "
                            "TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(3) FROM DUAL")
                            .AsFloat();
    EXPECT_EQ(Ui(*A).Label5->Caption(), FormatFloat("###,###,##0.000", peso) + " KG");
    // A list holding orders blocks the exit button; the user has to send it, empty it or go
    // through the close box, which asks about sending.
    EXPECT_FALSE(A->B_Sair->Enabled());
    EXPECT_TRUE(Ui(*A).b_enviar->Enabled());
    EXPECT_EQ(Candidatos(), std::vector<Int64>{2});
    // a later addition takes the next position
    Seleciona(Ui(*A).DBGrid1, Ui(*A).Q_Pedidos, {2});
    // No question is queued here because the list from the first addition is still open. Order 2
    // lands after the highest position, 2, and gets 3, although its key is lower than that of
    // order 3.
    ui.Click(Ui(*A).b_Adiciona);
    SemErros();
    EXPECT_EQ(NaLista(r), (std::vector<std::tuple<Int64, Int64, Int64>>{{1, r, 1}, {3, r, 2}, {2, r, 3}}));
}

// Both grids show the order's weight with three decimals, the candidates their value with two.
TEST_F(Romaneio, TheGridsShowValuesAndWeightsInTheirFormats) {
    Abre();
    // Moving order 1 to the list leaves order 2 among the candidates, so each of the two datasets
    // has a row to look at.
    AdicionaNova({1});
    SemErros();
    for (auto [d, pedido] :
         {std::pair<TDataSet*, Int64>{Ui(*A).Q_Pedidos, 2}, {Ui(*A).Q_Pedido_Romaneio, 1}}) {
        ASSERT_TRUE(d->Locate("SEQUENCIAL_PEDIDO", pedido));
        TField* peso = d->FieldByName("PESO_TOTAL_PEDIDO");
        EXPECT_EQ(peso->DisplayText(), FormatFloat("0.000", peso->AsFloat())) << pedido;
        // FindField gives null where the dataset has no such field, so the value is checked just
        // where it is shown, while the weight is required in both datasets.
        if (TField* valor = d->FindField("VALOR_TOTAL")) {
            // A value under 1000 would format the same with or without the thousands separator, so
            // the next check would prove nothing about it.
            EXPECT_GE(valor->AsFloat(), 1000) << pedido;  // shown with its thousands' dot
            EXPECT_EQ(valor->DisplayText(), FormatFloat("#,##0.00", valor->AsFloat())) << pedido;
        }
    }
}

TEST_F(Romaneio, NoSelectionIsRefused) {
    Abre();
    // The refusal is queued alone, without the question about a new list: the selection is checked
    // first, and the list's query stays closed because no list is made.
    ui.ExpectMessage(
        "Selecione o(s) pedido(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !");
    ui.Click(Ui(*A).b_Adiciona);
    EXPECT_EQ(ui.Messages().back().Kind, mtError);
    EXPECT_FALSE(Ui(*A).Q_Pedido_Romaneio->Active());
}

TEST_F(Romaneio, RemovingRenumbersAndAnInvoicedOrderChangesNothing) {
    Abre();
    const Int64 r = AdicionaNova({1, 2, 3});
    Exec("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 2");
    // The query is read again so that the screen itself knows order 2 is invoiced. Without this,
    // the stale row would be met as another user's change and refused with a different error.
    Ui(*A).Q_Pedido_Romaneio->Close();
    Ui(*A).Q_Pedido_Romaneio->Open();
    // Order 1 could be removed by itself, but one invoiced order in the selection refuses the
    // whole removal, so three orders are still on the list afterwards.
    Seleciona(Ui(*A).DBGrid2, Ui(*A).Q_Pedido_Romaneio, {1, 2});
    ui.ExpectMessage("Operação não Permitida! O Pedido (2), está Faturado!");
    ui.Click(Ui(*A).b_Remove);
    EXPECT_EQ(NaLista(r).size(), 3u);

    Exec("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 2");
    Ui(*A).Q_Pedido_Romaneio->Close();
    Ui(*A).Q_Pedido_Romaneio->Open();
    Seleciona(Ui(*A).DBGrid2, Ui(*A).Q_Pedido_Romaneio, {1});
    // Taking off position 1 closes the gap: orders 2 and 3 move from positions 2 and 3 to 1 and 2.
    ui.Click(Ui(*A).b_Remove);
    SemErros();
    EXPECT_EQ(NaLista(r), (std::vector<std::tuple<Int64, Int64, Int64>>{{2, r, 1}, {3, r, 2}}));
    auto fora = Exec(
        "SELECT SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1");
    // An order off any list has a null list key and position 0, the same state the constructor
    // sets up and the candidates are drawn from.
    EXPECT_TRUE(fora.Rows[0][0].IsNull());
    EXPECT_EQ(fora.Rows[0][1].AsInt64(), 0);

    // removing all deletes the list its user created
    ui.Click(Ui(*A).b_Remove_Todos);
    SemErros();
    EXPECT_TRUE(NaLista(r).empty());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R", {{"R", r}})
                  .AsInteger(),
              0);
    // Emptying the list returns the screen to its state before the first addition: query closed,
    // count 0, exit allowed. The weight goes back to a bare 0.000, without the unit.
    EXPECT_FALSE(Ui(*A).Q_Pedido_Romaneio->Active());
    EXPECT_EQ(Ui(*A).Label4->Caption(), "0");
    EXPECT_EQ(Ui(*A).Label5->Caption(), "0.000");
    EXPECT_TRUE(A->B_Sair->Enabled());
}

TEST_F(Romaneio, MovingUpAndSendingReversesTheLoadingOrder) {
    // This parameter is what makes the send reverse the positions, so it is set before the screen
    // opens.
    Exec("UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_ORDEM_ENTREGA = 1 WHERE CODIGO_EMPRESA = 1");
    Abre();
    const Int64 r = AdicionaNova({1, 2, 3});
    // The move works on the current record of the list's query, so the order has to be located
    // first.
    ASSERT_TRUE(Ui(*A).Q_Pedido_Romaneio->Locate("SEQUENCIAL_PEDIDO", 3));
    ui.Click(Ui(*A).b_Sobe);
    SemErros();
    EXPECT_EQ(NaLista(r), (std::vector<std::tuple<Int64, Int64, Int64>>{{1, r, 1}, {3, r, 2}, {2, r, 3}}));
    // The cursor stays on the moved order after the list is read again, which lets the user click
    // repeatedly to move the same order further.
    EXPECT_EQ(Ui(*A).Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger(), 3);
    ui.Type(Ui(*A).Edit1, "doca 4");
    ui.Click(Ui(*A).b_enviar);
    SemErros();
    // With three orders, position p becomes 4 - p: order 1 goes from 1 to 3, order 3 stays at 2,
    // and order 2 goes from 3 to 1.
    EXPECT_EQ(NaLista(r), (std::vector<std::tuple<Int64, Int64, Int64>>{{2, r, 1}, {3, r, 2}, {1, r, 3}}));
    auto rom = Exec("SELECT EXPEDIDO, OBSERVACOES FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                    {{"R", r}});
    EXPECT_EQ(rom.Rows[0][0].AsInt64(), 1);
    EXPECT_EQ(rom.Rows[0][1].AsString(), "doca 4");
    EXPECT_FALSE(Ui(*A).Q_Pedido_Romaneio->Active());
    EXPECT_TRUE(A->B_Sair->Enabled());
}

TEST_F(Romaneio, AFreightMixRefusesTheSend) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET VALIDAR_TIPO_FRETE_ROMANEIO = 1 WHERE CODIGO_EMPRESA = 1");
    Exec("UPDATE TORVA_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = 1 WHERE SEQUENCIAL_PEDIDO IN (1, 2)");
    // Order 3 has no freight mode while orders 1 and 2 have mode 1. A missing mode counts as a
    // different one, so this is already a mix.
    Exec("UPDATE TORVA_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = NULL WHERE SEQUENCIAL_PEDIDO = 3");
    // The order list read its parameters when the constructor opened it, before the update above;
    // reading them again makes the new value take effect.
    Ui(*L).Q_Parametros->Close();
    Ui(*L).Q_Parametros->Open();
    Abre();
    // The mix is accepted while the list is being built and is checked when it is sent, so this
    // addition gives no message.
    const Int64 r = AdicionaNova({1, 2, 3});
    ui.ExpectMessage(
        "Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de Frete diferentes. Verifique!");
    ui.Click(Ui(*A).b_enviar);
    EXPECT_EQ(Value("SELECT EXPEDIDO FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R", {{"R", r}})
                  .AsInteger(),
              0);
    // The refusal leaves the list open on the screen and unsent, so the user can take the odd
    // order off and try again.
    EXPECT_TRUE(Ui(*A).Q_Pedido_Romaneio->Active());
}

TEST_F(Romaneio, ClosingWithNoTakesOutOnlyThisShowingsOrdersFromAChosenList) {
    // list 50 of ANA already holds order 1 at position 1
    Exec(
        "INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, "
        "USUARIO_VISTO) VALUES (50, 1, SYSDATE, 1, 'ANA')");
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 50, ORDEM_CARREGAMENTO = 1 WHERE "
        "SEQUENCIAL_PEDIDO = 1");
    // Ties ANA to region 1, the region of list 50. The tests that choose an existing list or look
    // lists up add this row first.
    Exec("INSERT INTO TORVA_FIN.REGIAO_USUARIO (USUARIO, SEQUENCIAL_REGIAO_VENDA) VALUES ('ANA', 1)");
    Abre();
    EXPECT_EQ(Candidatos(), (std::vector<Int64>{2, 3}));
    Seleciona(Ui(*A).DBGrid1, Ui(*A).Q_Pedidos, {2, 3});
    // Answering No leads to the dialog for choosing an existing list. Its handler is registered
    // before the click, because the dialog opens and closes inside it.
    ui.ExpectMessage("Deseja gerar um novo romaneio? ", mrNo);
    ui.OnModal<TF_DigitacaoPedidoSelecionaRomaneio>([&](TF_DigitacaoPedidoSelecionaRomaneio& d) {
        ui.Type(Ui(d).NumEdit1, "50");
        // In this dialog B_Sair accepts the typed number; the window's close box is the way to
        // cancel.
        ui.Click(d.B_Sair);
    });
    ui.Click(Ui(*A).b_Adiciona);
    SemErros();
    // Marks the list as chosen and not made here, which matters on closing: the list and the
    // orders it already had must survive.
    EXPECT_TRUE(A->existe_romaneio);
    // positions after the list's highest, never shared
    EXPECT_EQ(NaLista(50),
              (std::vector<std::tuple<Int64, Int64, Int64>>{{1, 50, 1}, {2, 50, 2}, {3, 50, 3}}));

    // Declining to send undoes this showing's additions. Orders 2 and 3 leave, order 1 was there
    // before and keeps position 1, and list 50 itself stays.
    ui.ExpectMessage("Deseja enviar o romaneio gerado para expedição ?", mrNo);
    EXPECT_TRUE(ui.CloseBox(A.Get()));
    SemErros();
    EXPECT_EQ(NaLista(50), (std::vector<std::tuple<Int64, Int64, Int64>>{{1, 50, 1}}));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 50").AsInteger(), 1);
}

TEST_F(Romaneio, WeighingBindsTheKeysAThousandAtATime) {
    Abre();
    std::vector<Int64> chaves;
    // 1500 keys need two statements, one of 1000 and one of 500, because Oracle refuses more than
    // 1000 expressions in an IN list. Keys with no order behind them must add nothing.
    for (int i = 1; i <= 1500; ++i) chaves.push_back(i);
    const double todos = A->PesoPedidos(chaves);
    double esperado = 0;
    // NVL keeps an order without a weight from turning the sum into null. The keys left out of
    // this loop are expected to weigh nothing.
    for (int p : {1, 2, 3, 4, 5, 6, 11})
        esperado +=
            Value("SELECT NVL(TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(:P), 0) FROM DUAL", {{"P", p}}).AsFloat();
    // The two totals add floating-point numbers in different groupings, so they are compared
    // within a tolerance. The check after it rules out the case where both are zero.
    EXPECT_NEAR(todos, esperado, 1e-6);
    EXPECT_GT(todos, 0);
}

TEST_F(Romaneio, ProductionAndOverdueChecksSkipOrdersAndTheSupervisorIsRecorded) {
    Exec("INSERT INTO TORVA_PCP.PARAMETROS (CODIGO_EMPRESA, UTILIZA_PRODUCAO_ENCOMENDA) VALUES (1, 1)");
    // The three orders are prepared for three outcomes: order 1 is clear, order 2 is still in
    // production, and order 3 belongs to customer 102, who gets an overdue title below.
    Exec("UPDATE TORVA_VEN.PEDIDO SET SITUACAO_PRODUCAO = 'PR' WHERE SEQUENCIAL_PEDIDO = 2");
    Exec("UPDATE TORVA_VEN.PARAMETROS SET VALIDA_CLIENTE_DEV_ROMANEIO = 1 WHERE CODIGO_EMPRESA = 1");
    // The title was issued 40 days ago and fell due 10 days ago, so it is overdue whatever day the
    // test data calls today.
    Exec(
        "INSERT INTO TORVA_FIN.TITULO_RECEBER (ID_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
        "CODIGO_CLIENTE, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, ID_ESPECIE_COBRANCA) VALUES "
        "(9101, 1, "
        "1, 102, 'T9', SYSDATE - 40, SYSDATE - 10, 100, 5)");
    Exec(
        "INSERT INTO TORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, "
        "VALIDA_MINIMO_PARCELAS, "
        "VALOR_MINIMO_PARCELA, ATIVA) VALUES (5, 'CARTEIRA', 'CA', 0, 0, 1)");
    // The company row was read when the order list opened, before the production parameter
    // existed, so it is read again here.
    Ui(*L).Q_Empresa->Close();
    Ui(*L).Q_Empresa->Open();
    Abre();
    Seleciona(Ui(*A).DBGrid1, Ui(*A).Q_Pedidos, {1, 2, 3});
    ui.ExpectMessage("Deseja gerar um novo romaneio? ", mrYes);
    ui.ExpectMessage(
        "Atenção! Pedido 2 está em produção! É necessário fazer a Liberação para Expedição antes de incluir no Romaneio.");
    ui.ExpectMessageContaining("possui título vencido desde", mrYes);
    // Closing the confirmation without a login gives no supervisor, so order 3 stays off even
    // though the question before it was answered Yes.
    ui.OnModal("TF_Login_Confirmacao", [&](TCustomForm& f) { f.Close(); });
    ui.Click(Ui(*A).b_Adiciona);
    const Int64 r = Lista();
    // Order 2 is skipped for production and order 3 for the missing confirmation; neither stops
    // the batch, and order 1 takes position 1.
    EXPECT_EQ(NaLista(r), (std::vector<std::tuple<Int64, Int64, Int64>>{{1, r, 1}}));
}

TEST_F(Romaneio, AddingAllToAnOpenListGoesOrderByOrderAndThenEndsThePeriodAtTheListsBox) {
    // order 2 is emitted after the period the order list searched (up to today)
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET DATA_EMISSAO = TO_DATE('20/03/2024', 'DD/MM/YYYY') WHERE "
        "SEQUENCIAL_PEDIDO = 2");
    Exec("DELETE FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2");  // no launch: the candidates follow the period
    // the user widens the list's end box without searching again
    ui.Pick(Ui(*L).ComboPeriodo, "Periodo Personalizado");
    // The new end date covers order 2, emitted on 20/03, but no search follows. Until the batch
    // runs, the candidates keep the period searched earlier.
    ui.Type(Ui(*L).DataFinal, "31/03/2024");
    // Moving the focus away from the end box makes it take the typed date.
    ui.Focus(Ui(*L).Data);
    Abre();
    const Int64 r = AdicionaNova({3});
    // Order 3 is on the list and order 2 is beyond the searched period, so order 1 is what adding
    // all can reach.
    EXPECT_EQ(Candidatos(), std::vector<Int64>{1});
    ui.Click(Ui(*A).b_Adiciona_Todos);
    SemErros();
    EXPECT_EQ(NaLista(r), (std::vector<std::tuple<Int64, Int64, Int64>>{{3, r, 1}, {1, r, 2}}));
    EXPECT_EQ(Ui(*A).Label4->Caption(), "2");
    // after the batch the candidates end at the box: order 2 is offered
    EXPECT_EQ(Candidatos(), std::vector<Int64>{2});
}

// ---- loading by loading order ----------------------------------------------------------------------

namespace {
// Runs the loading variant of the screen through the same helpers: the variant is assigned to A,
// so Seleciona, AdicionaNova and the rest work on it unchanged. Tests here call AbreCarregamento
// in place of Abre, because the variant takes its period from the edit boxes and not from the
// search already made.
class RomaneioCarregamento : public Romaneio {
  protected:
    // The list's period typed in its edit boxes, which this form reads.
    void AbreCarregamento(const char* de = "01/03/2024", const char* ate = "31/03/2024") {
        ui.Pick(Ui(*L).ComboPeriodo, "Periodo Personalizado");
        ui.Type(Ui(*L).Data, de);
        ui.Type(Ui(*L).DataFinal, ate);
        ui.Focus(Ui(*L).Data);  // leaving the box takes the date typed
        auto* c = New<TF_AdicionaPedidoRomaneioCarregamento>(L.Get());
        // The variant has a global of its own, set before the screen is shown, while A gives the
        // inherited helpers and the destructor access to the same instance.
        F_AdicionaPedidoRomaneioCarregamento = c;
        A = c;
        A->vFiltro_digitacao_pedido = "R";
        A->Show();
        SemErros();
    }
};
}  // namespace

TEST_F(RomaneioCarregamento, ACostObjectMismatchRefusesTheBatchBeforeAnyInclusion) {
    // Category 1 gets cost object 7 and order 3 moves to category 2, which has none, so the
    // selection below mixes two cost objects.
    Exec(
        "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET CODIGO_OBJETO_CUSTO = 7 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = "
        "1");
    Exec("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 2 WHERE SEQUENCIAL_PEDIDO = 3");
    AbreCarregamento();
    EXPECT_EQ(A->Caption(), "-");
    Seleciona(Ui(*A).DBGrid1, Ui(*A).Q_Pedidos, {1, 2, 3});
    ui.ExpectMessage("Deseja gerar um novo romaneio? ", mrYes);
    // the list takes the focused order's (3) cost object: none
    ui.ExpectMessage("A categoria do pedido (1) não possui o mesmo objeto de custo do romaneio!");
    ui.Click(Ui(*A).b_Adiciona);
    // The list row is made before the cost objects are compared. The refused batch therefore
    // leaves a list that exists and has a key but holds no orders.
    const Int64 r = Lista();
    EXPECT_TRUE(
        Value("SELECT CODIGO_OBJETO_CUSTO FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R", {{"R", r}})
            .IsNull());
    EXPECT_TRUE(NaLista(r).empty());
}

TEST_F(RomaneioCarregamento, AddingAllToAnOpenListStopsAtTheFirstCostObjectMismatchKeepingTheOrdersBefore) {
    AbreCarregamento();
    // The list is opened while order 1's category has no cost object, so the list has none either.
    // Giving category 2 an object and moving order 3 to it afterwards creates the mismatch.
    const Int64 r = AdicionaNova({1});
    Exec(
        "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET CODIGO_OBJETO_CUSTO = 7 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = "
        "2");
    Exec("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 2 WHERE SEQUENCIAL_PEDIDO = 3");
    ui.ExpectMessage("A categoria do pedido (3) não possui o mesmo objeto de custo do romaneio!");
    ui.Click(Ui(*A).b_Adiciona_Todos);
    EXPECT_TRUE(ui.AllMessagesShown());
    // Adding all goes order by order, so order 2 is already written when order 3 is refused, and
    // it stays. A selected batch, by contrast, is refused as a whole before the first order joins.
    EXPECT_EQ(NaLista(r), (std::vector<std::tuple<Int64, Int64, Int64>>{{1, r, 1}, {2, r, 2}}));
    // the screen shows what was written
    EXPECT_EQ(Ui(*A).Label4->Caption(), "2");
    EXPECT_EQ(Candidatos(), std::vector<Int64>{3});
}

TEST_F(RomaneioCarregamento, RemoveAllKeepsExpeditedOrdersAndTheCloseIsRefusedWhileTheListHoldsOrders) {
    AbreCarregamento();
    const Int64 r = AdicionaNova({1, 2, 3});
    SemErros();
    EXPECT_EQ(NaLista(r), (std::vector<std::tuple<Int64, Int64, Int64>>{{1, r, 1}, {2, r, 2}, {3, r, 3}}));
    EXPECT_FALSE(A->B_Sair->Enabled());
    // the close box is refused silently
    ui.CloseBox(A.Get());
    EXPECT_TRUE(A->Visible());

    // One lot row on one item is enough to mark order 2 as expedited. MIN reduces the select to a
    // single item, so exactly one row is inserted.
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
        "ID_LOTE_ENTRADA, "
        "QUANTIDADE) SELECT 9001, MIN(SEQUENCIAL_ITEM_PEDIDO), 1, 1 FROM TORVA_VEN.ITEM_PEDIDO WHERE "
        "SEQUENCIAL_PEDIDO = 2");
    ui.Click(Ui(*A).b_Remove_Todos);
    SemErros();
    // Order 2 keeps position 2 although position 1 is now free: removing all does not renumber
    // what stays.
    EXPECT_EQ(NaLista(r), (std::vector<std::tuple<Int64, Int64, Int64>>{{2, r, 2}}));
    EXPECT_FALSE(Ui(*A).Q_Pedido_Romaneio->Active());
    // The screen lets go of the list, which allows the exit, but the list row is kept because it
    // still holds an order.
    EXPECT_TRUE(A->B_Sair->Enabled());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R", {{"R", r}})
                  .AsInteger(),
              1);
}

// ---- the Marchant rule, the supervisor's confirmation and the launch ----------------------------------

TEST_F(Romaneio, MarchantOrdersTravelInAListOfTheirOwn) {
    // orders 1 and 2 become Marchant orders: their agents are their customers, paid by pass-through
    Exec(
        "INSERT INTO TORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (93, "
        "'REPASSE', 'R')");
    // The agent shares the customer's entity, which is how an order's agent and customer turn out
    // to be the same party. The code is 90 + customer - 99, so customer 100 gives agent 91 and
    // customer 101 gives agent 92, the codes put on orders 1 and 2 below.
    Exec(
        "INSERT INTO TORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE, TIPO_AGENTE, "
        "ID_TIPO_COMISSAO, "
        "SITUACAO) SELECT 90 + CODIGO_CLIENTE - 99, ID_ENTIDADE, 'R', 93, 'A' FROM TORVA_FIN.CLIENTE WHERE "
        "CODIGO_CLIENTE IN (100, 101)");
    Exec("UPDATE TORVA_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 91 WHERE SEQUENCIAL_PEDIDO = 1");
    Exec("UPDATE TORVA_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 92 WHERE SEQUENCIAL_PEDIDO = 2");
    struct Caso {
        const char* Nome;
        std::vector<Int64> Selecao;
        std::vector<const char*> Mensagens;  // after "Deseja gerar um novo romaneio? " when a list is made
        // False when the batch is refused outright: then the question is not queued, and the
        // number of lists must stay the same.
        bool NovaLista;
        std::vector<Int64> NaLista;
    } casos[] = {
        {"one Marchant order alone", {1}, {}, true, {1}},
        {"two Marchant orders alone",
         {1, 2},
         {" É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! "},
         false,
         {}},
        {"a Marchant order among others",
         {1, 3},
         {" É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os pedidos: 1, não serão incluidos no romaneio!"},
         true,
         {3}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // Takes the orders off the list of the round before, so they are candidates again when the
        // screen is reopened.
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = 0 WHERE "
            "SEQUENCIAL_PEDIDO IN (1, 2, 3)");
        if (A) A->Free();
        Abre();
        // Lists made in earlier rounds remain in the table, so each round compares the count with
        // its own starting point.
        const Int64 antes = Value("SELECT COUNT(*) FROM TORVA_VEN.ROMANEIO").AsInt64();
        Seleciona(Ui(*A).DBGrid1, Ui(*A).Q_Pedidos, c.Selecao);
        // The Marchant warning is queued ahead of the question. Two Marchant orders stop before
        // any list is made, while one among other orders is dropped and the rest go on to the
        // question.
        for (const char* m : c.Mensagens) ui.ExpectMessage(m);
        if (c.NovaLista) ui.ExpectMessage("Deseja gerar um novo romaneio? ", mrYes);
        ui.Click(Ui(*A).b_Adiciona);
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ROMANEIO").AsInt64(), antes + (c.NovaLista ? 1 : 0));
        std::vector<Int64> na;
        // Lista can be read just when a list was made; after a refusal the key on the screen is
        // still empty and converting it would raise.
        if (c.NovaLista)
            for (const auto& t : NaLista(Lista())) na.push_back(std::get<0>(t));
        EXPECT_EQ(na, c.NaLista);
        SemErros();
    }
}

TEST_F(Romaneio, AnOverdueCustomersOrderJoinsUnderTheSupervisorWhoConfirmed) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET VALIDA_CLIENTE_DEV_ROMANEIO = 1 WHERE CODIGO_EMPRESA = 1");
    // The cheque falls due 20 days from now, so its date alone does not make the customer a
    // debtor. The movement below, with a return reason, is what does.
    Exec(
        "INSERT INTO TORVA_FIN.CHEQUE_PRE (ID_CHEQUE_PRE, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, "
        "NUMERO_CHEQUE, "
        "VENCIMENTO, VALOR) VALUES (1, 1, 102, 4455, SYSDATE + 20, 300)");
    Exec("INSERT INTO TORVA_FIN.MOTIVO_DEVOLUCAO (ID_MOTIVO_DEVOLUCAO, DESCRICAO) VALUES (11, 'SEM FUNDOS')");
    Exec(
        "INSERT INTO TORVA_FIN.MOVIMENTO_CHEQUE_PRE (ID_MOVIMENTO_CHEQUE_PRE, ID_CHEQUE_PRE, TIPO, "
        "ID_MOTIVO_DEVOLUCAO) VALUES (1, 1, 2, 11)");
    struct Caso {
        const char* Nome;
        int Permite;  // BRUNO's PERMITE_CLIENTE_DEV_ROMANEIO
        bool Entra;
    } casos[] = {{"supervisor without the flag", 0, false}, {"supervisor with the flag", 1, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // The flag is changed on BRUNO, the supervisor who logs in, and not on ANA, who works the
        // screen: the confirming user's right decides.
        Exec("UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_CLIENTE_DEV_ROMANEIO = :P WHERE USERNAME = 'BRUNO'",
             {{"P", c.Permite}});
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = 0 WHERE "
            "SEQUENCIAL_PEDIDO IN (1, 2, 3)");
        if (A) A->Free();
        Abre();
        Seleciona(Ui(*A).DBGrid1, Ui(*A).Q_Pedidos, {3});
        ui.ExpectMessage("Deseja gerar um novo romaneio? ", mrYes);
        // a returned cheque counts even before it falls due
        ui.ExpectMessageContaining("O cliente \"102 - ", mrYes);
        if (!c.Entra)
            ui.ExpectMessage(
                "O usuário informado não possue permissão para incluir Cliente Inadimplente na Montagem de Romaneio!");
        // The trailing carriage return acts as Enter and submits the login, so the handler needs
        // no button click.
        ui.OnModal<TF_Login_Confirmacao>([&](TF_Login_Confirmacao& f) {
            ui.Type(f.Usuario, "bruno");
            ui.Type(f.Senha, "bruno2024\r");
        });
        ui.Click(Ui(*A).b_Adiciona);
        // A supervisor without the right is told by a message, not by an error, so the error log
        // must be empty in both cases.
        SemErros();
        auto r = Exec(
            "SELECT SEQUENCIAL_ROMANEIO, USUARIO_INCLUSAO_ROMANEIO FROM TORVA_VEN.PEDIDO WHERE "
            "SEQUENCIAL_PEDIDO = 3");
        // Both rounds make a new list. What differs is whether order 3 carries its key: null
        // without the supervisor's right, filled with it.
        EXPECT_EQ(!r.Rows[0][0].IsNull(), c.Entra);
        if (c.Entra) {
            EXPECT_EQ(r.Rows[0][1].AsString(), "BRUNO");  // the supervisor, not ANA
        }
    }
}

TEST_F(Romaneio, TheLaunchHandsOverTheListedOrdersAndRefusesAUserWithoutTheRight) {
    // With this parameter off, the button opens the plain load-list screen, the type the handler
    // further down waits for.
    Exec("UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_ORDEM_CARREGAMENTO = 0 WHERE CODIGO_EMPRESA = 1");
    Ui(*L).Q_Parametros->Close();
    Ui(*L).Q_Parametros->Open();
    Exec("UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_GERAR_ROM_TELA_PEDIDO = 0 WHERE USERNAME = 'ANA'");
    // The button is enabled and shown by force so that the click reaches the permission check
    // itself, whatever state the order list gave the button.
    Ui(*L).B_Carregamento->SetEnabled(true);
    Ui(*L).B_Carregamento->SetVisible(true);
    ui.ExpectMessage("Atenção! Usuário sem permissão para gerar romaneio! Verifique!");
    ui.Click(Ui(*L).B_Carregamento);

    // Nothing is reopened between this update and the second click, so the right has to be read at
    // the click.
    Exec("UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_GERAR_ROM_TELA_PEDIDO = 1 WHERE USERNAME = 'ANA'");
    std::vector<Int64> candidatos;
    // The launched screen exists just while its modal loop runs, so its candidates are copied out
    // inside the handler. Closing it asks nothing, because no list was opened.
    ui.OnModal<TF_AdicionaPedidoRomaneio>([&](TF_AdicionaPedidoRomaneio& f) {
        EXPECT_EQ(F_AdicionaPedidoRomaneio.Get(), &f);
        for (Ui(f).Q_Pedidos->First(); !Ui(f).Q_Pedidos->Eof(); Ui(f).Q_Pedidos->Next())
            candidatos.push_back(Ui(f).Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger());
        f.Close();
    });
    ui.Click(Ui(*L).B_Carregamento);
    SemErros();
    // every order the list shows went into the IN list; the candidates are those among them
    EXPECT_EQ(candidatos, (std::vector<Int64>{1, 2, 3}));
    // At least three, not exactly three: the order list may show orders that are not candidates,
    // and their keys go into the table as well.
    EXPECT_GE(Value("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2").AsInteger(), 3);
}

TEST_F(Romaneio, ThePickDialogOffersNoSealedOrOldListAndItsCloseBoxCancels) {
    Exec("INSERT INTO TORVA_FIN.REGIAO_USUARIO (USUARIO, SEQUENCIAL_REGIAO_VENDA) VALUES ('ANA', 1)");
    // List 51 differs from an acceptable one by its seal number, and list 52 below by being 91
    // days old, so each number tries one rule.
    Exec(
        "INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, "
        "USUARIO_VISTO, NUMERO_LACRE) VALUES (51, 1, SYSDATE, 1, 'ANA', 'L-77')");
    Exec(
        "INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, "
        "USUARIO_VISTO) VALUES (52, 1, SYSDATE - 91, 1, 'ANA')");
    Abre();
    for (const char* numero : {"51", "52"}) {
        SCOPED_TRACE(numero);
        // The dialog is built and shown directly, without an addition, and a new one is used per
        // number so that the cancel flag starts fresh.
        TOwned<TF_DigitacaoPedidoSelecionaRomaneio> d =
            NewOwned<TF_DigitacaoPedidoSelecionaRomaneio>(A.Get());
        ui.OnModal<TF_DigitacaoPedidoSelecionaRomaneio>([&](TF_DigitacaoPedidoSelecionaRomaneio& f) {
            ui.Type(Ui(f).NumEdit1, numero);
            ui.ExpectMessage("Atenção! Romaneio não encontrado.");
            ui.Click(f.B_Sair);
            // An unknown number does not end the dialog; the user can type another. That is why
            // the close box is needed to leave it.
            EXPECT_TRUE(f.InModalLoop());
            ui.CloseBox(&f);
        });
        d->ShowModal();
        EXPECT_TRUE(d->cancela);
        // Cancelling must leave the calling screen without a list, otherwise the next addition
        // would join one the user did not choose.
        EXPECT_TRUE(A->sequencial_romaneio.empty());
    }
    SemErros();
}

TEST_F(Romaneio, FifteenHundredCandidatesAreAddedAndWeighedAtOnce) {
    // 1,500 copies of order 1 and its items: every statement over the list's keys binds them, a
    // thousand to a statement (the engine refuses an IN list of more than 1,000 expressions)
    const auto colunas = [&](const char* tabela, const char* chave) {
        std::vector<String> v;
        for (const auto& c : Exec(String("SELECT * FROM ") + tabela + " WHERE " + chave + " = 1").Columns)
            v.push_back(c.Name);
        return v;
    };
    // Builds an INSERT that copies a row onto the same table, putting the expressions in troca in
    // place of the named columns. With columns A and B and A replaced by :S, it gives (A, B)
    // SELECT :S, B.
    const auto copia = [&](const char* tabela, const std::vector<String>& cols,
                           const std::map<String, String>& troca, const char* onde) {
        String nomes, valores;
        for (const String& c : cols) {
            nomes += (nomes.empty() ? "" : ", ") + c;
            valores += (valores.empty() ? "" : ", ") + (troca.count(c) ? troca.at(c) : c);
        }
        return "INSERT INTO " + String(tabela) + " (" + nomes + ") SELECT " + valores + " FROM " + tabela +
               " WHERE " + onde;
    };
    const String pedido =
        copia("TORVA_VEN.PEDIDO", colunas("TORVA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO"),
              {{"SEQUENCIAL_PEDIDO", ":S"}, {"NUMERO_PEDIDO", ":S"}}, "SEQUENCIAL_PEDIDO = 1");
    // Item keys are shifted by ten times the new order's key, so copies of neighbouring orders are
    // 10 apart. They stay unique as long as order 1's item keys span fewer than 10 values.
    const String itens =
        copia("TORVA_VEN.ITEM_PEDIDO", colunas("TORVA_VEN.ITEM_PEDIDO", "SEQUENCIAL_PEDIDO"),
              {{"SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO + :S * 10"}, {"SEQUENCIAL_PEDIDO", ":S"}},
              "SEQUENCIAL_PEDIDO = 1");
    for (Int64 s = 700001; s <= 701500; ++s) {
        Exec(pedido, {{"S", s}});
        Exec(itens, {{"S", s}});
    }
    Abre();
    ASSERT_EQ(Candidatos().size(), 1503u);
    ui.ExpectMessage("Deseja gerar um novo romaneio? ", mrYes);
    // With no list open, adding all asks for a new list first and then adds the candidates
    // together, 1500 copies plus orders 1 to 3.
    ui.Click(Ui(*A).b_Adiciona_Todos);
    SemErros();
    const Int64 r = Lista();
    const auto lista = NaLista(r);
    ASSERT_EQ(lista.size(), 1503u);
    // Positions must run from 1 to 1503 without gap or repeat, including across the boundaries
    // between statements of a thousand keys.
    for (size_t i = 0; i < lista.size(); ++i) EXPECT_EQ(std::get<2>(lista[i]), Int64(i + 1));
    EXPECT_EQ(Ui(*A).Label4->Caption(), "1503");
    const double peso = Value(
                            "SELECT SUM(TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(SEQUENCIAL_PEDIDO)) FROM "
                            "TORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :R",
                            {{"R", r}})
                            .AsFloat();
    EXPECT_EQ(Ui(*A).Label5->Caption(), FormatFloat("###,###,##0.000", peso) + " KG");

    // all of them leave the list again at once
    ui.Click(Ui(*A).b_Remove_Todos);
    SemErros();
    EXPECT_TRUE(NaLista(r).empty());
}

TEST_F(Romaneio, TheDeliveryDateFilterAndTheTitleClickSort) {
    Abre();
    EXPECT_FALSE(Ui(*A).EDT_DataInicial->Enabled());
    EXPECT_FALSE(Ui(*A).B_Filtrar->Enabled());
    // delivered 15/03, 18/03 and 20/03: today is 15/03
    ui.Tick(Ui(*A).CHK_FiltroData, true);
    EXPECT_EQ(Ui(*A).EDT_DataInicial->Text(), "15/03/2024");
    EXPECT_EQ(Ui(*A).EDT_DataFinal->Text(), "15/03/2024");
    EXPECT_TRUE(Ui(*A).B_Filtrar->Enabled());
    // Both ends of the range count: order 1 is delivered on the first day, 15/03, and order 2 on
    // the last, 18/03. Order 3, on 20/03, is left out.
    ui.Type(Ui(*A).EDT_DataFinal, "18/03/2024");
    ui.Click(Ui(*A).B_Filtrar);
    SemErros();
    EXPECT_EQ(Candidatos(), (std::vector<Int64>{1, 2}));
    // Clearing the tick empties the dates, and the next click on the filter button brings the full
    // set of candidates back.
    ui.Tick(Ui(*A).CHK_FiltroData, false);
    EXPECT_EQ(Ui(*A).EDT_DataInicial->Text(), "");
    ui.Click(Ui(*A).B_Filtrar);
    EXPECT_EQ(Candidatos(), (std::vector<Int64>{1, 2, 3}));

    // a title click sorts by that column
    Exec("UPDATE TORVA_VEN.PEDIDO SET NUMERO_PEDIDO = 9001 WHERE SEQUENCIAL_PEDIDO = 1");
    ui.ClickTitle(Ui(*A).DBGrid1, "NUMERO_PEDIDO");
    SemErros();
    EXPECT_EQ(Candidatos(), (std::vector<Int64>{2, 3, 1}));
    EXPECT_TRUE(Ui(*A).b_Adiciona->Enabled());
    // the sorted candidates still go into a list in its loading order
    const Int64 r = AdicionaNova({1, 3});
    SemErros();
    EXPECT_EQ(NaLista(r), (std::vector<std::tuple<Int64, Int64, Int64>>{{3, r, 1}, {1, r, 2}}));
}

TEST_F(Romaneio, ARoutedListRefusesAUserWithoutTheRight) {
    Exec(
        "INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, "
        "USUARIO_VISTO) VALUES (50, 1, SYSDATE, 1, 'ANA')");
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 50, ORDEM_CARREGAMENTO = 1 WHERE "
        "SEQUENCIAL_PEDIDO = 1");
    // An integration row in state R on order 1 is what makes the whole of list 50 count as routed;
    // order 2, the one being added, has none.
    Exec(
        "INSERT INTO TORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, "
        "SITUACAO_INTEGRACAO) VALUES (1, 1, 1, 'R')");
    Exec("UPDATE TORVA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 2 WHERE CODIGO_EMPRESA = 1");
    Exec("UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_ALTERAR_ROM_INTEGRADO = 0 WHERE USERNAME = 'ANA'");
    Exec("INSERT INTO TORVA_FIN.REGIAO_USUARIO (USUARIO, SEQUENCIAL_REGIAO_VENDA) VALUES ('ANA', 1)");
    Abre();
    // Runs the same addition twice. The refusal is queued just for the round without the right,
    // and it comes after the list has been chosen in the dialog.
    const auto escolhe50 = [&](bool recusa) {
        Seleciona(Ui(*A).DBGrid1, Ui(*A).Q_Pedidos, {2});
        ui.ExpectMessage("Deseja gerar um novo romaneio? ", mrNo);
        if (recusa)
            ui.ExpectMessage(
                "Atenção! Usuário sem permissão para alterar a carga de um romaneio que já foi integrado no Roteirizador Visilog! Verifique!");
        ui.OnModal<TF_DigitacaoPedidoSelecionaRomaneio>([&](TF_DigitacaoPedidoSelecionaRomaneio& d) {
            ui.Type(Ui(d).NumEdit1, "50");
            ui.Click(d.B_Sair);
        });
        ui.Click(Ui(*A).b_Adiciona);
    };
    escolhe50(true);
    EXPECT_EQ(ui.Messages().back().Kind, mtWarning);
    EXPECT_EQ(NaLista(50), (std::vector<std::tuple<Int64, Int64, Int64>>{{1, 50, 1}}));
    // with the right the order joins the routed list
    Exec("UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_ALTERAR_ROM_INTEGRADO = 1 WHERE USERNAME = 'ANA'");
    // The same screen is used again without reopening: the refusal left it with no list, so the
    // question is asked anew, and the user's right is read at each addition.
    escolhe50(false);
    SemErros();
    EXPECT_EQ(NaLista(50), (std::vector<std::tuple<Int64, Int64, Int64>>{{1, 50, 1}, {2, 50, 2}}));
}

TEST_F(Romaneio, ABlockedCustomerRefusesTheSendAfterTheRegistryBatch) {
    // the company consults its lists' customers; only customer 102 (order 3) is, and it is blocked
    Exec("UPDATE TORVA_VEN.PARAMETROS SET CONSULTAR_SEFAZ_ROMANEIO = 1 WHERE CODIGO_EMPRESA = 1");
    // Exempting all entities and then lifting the exemption for customer 102 makes that customer
    // the single one to consult, so order 1 plays no part in the outcome.
    Exec("UPDATE TORVA_VEN.ENTIDADE SET IGNORAR_CONSULTA_SEFAZ = 1");
    Exec(
        "UPDATE TORVA_VEN.ENTIDADE SET IGNORAR_CONSULTA_SEFAZ = 0 WHERE ID_ENTIDADE = (SELECT ID_ENTIDADE "
        "FROM "
        "TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 102)");
    Exec(
        "INSERT INTO TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, "
        "CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO) VALUES (9001, SYSDATE - 1, 'INATIVO', 'B', 102, 'ANA', 7)");
    Abre();
    const Int64 r = AdicionaNova({1, 3});
    SemErros();
    bool consultou = false;
    // The consultation dialog is matched by name and answered with OK at once. The flag proves it
    // was opened, since the refusal message alone would not show that.
    ui.OnModal("F_ExpedicaoNovoConsultaClienteSefaz", [&](TCustomForm& f) {
        consultou = true;
        f.SetModalResult(mrOk);
    });
    // The blocks are checked after the consultation returns. The message names the blocked
    // customers by code, one to a line.
    ui.ExpectMessage("OPERAÇÃO NÃO PERMITIDA! O Romaneio (" + IntToStr(r) +
                     ") possui Cliente(s) Bloqueado(s). \r102\r");
    ui.Click(Ui(*A).b_enviar);
    EXPECT_TRUE(consultou);
    EXPECT_EQ(ui.Messages().back().Kind, mtError);
    EXPECT_EQ(Value("SELECT EXPEDIDO FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R", {{"R", r}})
                  .AsInteger(),
              0);
    // The refused list stays open and can still be sent, so the user can remove the blocked
    // customer's order and try again.
    EXPECT_TRUE(Ui(*A).Q_Pedido_Romaneio->Active());
    EXPECT_TRUE(Ui(*A).b_enviar->Enabled());
}

TEST_F(RomaneioCarregamento, ThePeriodIsTheOneTypedInTheListsEditBoxes) {
    // the list's row was searched for the whole month; its edit boxes now say 13/03 to 14/03
    AbreCarregamento("13/03/2024", "14/03/2024");
    // Order 3 was within the month searched but is outside the two typed days, so its absence
    // shows that the boxes win over the search.
    EXPECT_EQ(Candidatos(), (std::vector<Int64>{1, 2}));
}

// The list's deletions of route-planner and order rows, each committed at once: the planner's row of
// that company, the order's integration rows, and the order of that company with its items; other
// orders keep theirs.
TEST_F(Romaneio, TheListDeletesPlannerRowsAndOrders) {
    // Two planner rows of the same return, for orders 3 and 2, and one integration row for each of
    // these orders, so every deletion below has a neighbour that must survive.
    Exec(
        "BEGIN INSERT INTO TORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
        "ID_RETORNO_ROTEIRIZADOR, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (1, 44, 3, 1); "
        "INSERT INTO TORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
        "ID_RETORNO_ROTEIRIZADOR, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (2, 44, 2, 1); "
        "INSERT INTO TORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, "
        "SITUACAO_INTEGRACAO) VALUES (1, 3, 1, 'R'); "
        "INSERT INTO TORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, "
        "SITUACAO_INTEGRACAO) VALUES (2, 2, 1, 'R'); END;");
    // A table name cannot be a bind variable, so it is joined into the text. The tables counted
    // here all have the order key column.
    const auto conta = [&](const char* tabela, Int64 pedido) {
        return Value(String("SELECT COUNT(*) FROM TORVA_VEN.") + tabela +
                     " WHERE SEQUENCIAL_PEDIDO = " + std::to_string(pedido))
            .AsInteger();
    };
    const int itens2 = conta("ITEM_PEDIDO", 2);
    // The first argument is the company and the second the key of the planner row, not of the
    // order: row 1 belongs to order 3.
    L->excluiPedidoRoteirizador(2, 1);  // of another company: nothing
    EXPECT_EQ(conta("RETORNO_ROTEIRIZADOR_PEDIDO", 3), 1);
    L->excluiPedidoRoteirizador(1, 1);
    EXPECT_EQ(conta("RETORNO_ROTEIRIZADOR_PEDIDO", 3), 0);
    EXPECT_EQ(conta("RETORNO_ROTEIRIZADOR_PEDIDO", 2), 1);
    L->excluiIntegracao(1, 2);
    EXPECT_EQ(conta("PEDIDO_INTEGRACAO", 2), 0);
    const int itens3 = conta("ITEM_PEDIDO", 3);
    // Without items to begin with, the later checks that they stay and then go would pass without
    // proving anything.
    ASSERT_GT(itens3, 0);
    L->excluiPedido(2, 3);  // of another company: the order and its items stay
    EXPECT_EQ(conta("PEDIDO", 3), 1);
    EXPECT_EQ(conta("ITEM_PEDIDO", 3), itens3);
    L->excluiPedido(1, 3);
    // The integration row of order 3 goes along with the order, although no separate call deleted
    // it.
    for (const char* tabela : {"PEDIDO", "ITEM_PEDIDO", "PEDIDO_INTEGRACAO"})
        EXPECT_EQ(conta(tabela, 3), 0) << tabela;
    EXPECT_EQ(conta("PEDIDO", 2), 1);
    EXPECT_EQ(conta("ITEM_PEDIDO", 2), itens2);
}

// An order another user put on his list (and dispatched it) after this screen listed the
// candidates stays on that list: adding it is refused with a message, the other orders join, and
// the candidates are read again.
TEST_F(Romaneio, AnOrderAnotherUserPutOnHisListStaysThere) {
    Abre();
    EXPECT_EQ(Candidatos(), (std::vector<Int64>{1, 2, 3}));
    // Goes through a separate administrator session, after the candidates were read, so the screen
    // still shows order 2 as free.
    host().Admin()->Execute(
        "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 2, ORDEM_CARREGAMENTO = 3, "
        "USUARIO_INCLUSAO_ROMANEIO = 'BRUNO' WHERE SEQUENCIAL_PEDIDO = 2");
    const String numero =
        Value("SELECT NUMERO_PEDIDO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsString();
    Seleciona(Ui(*A).DBGrid1, Ui(*A).Q_Pedidos, {1, 2});
    // The new list is made first and the conflict is met while the orders are being added, so the
    // question comes before the warning.
    ui.ExpectMessage("Deseja gerar um novo romaneio? ", mrYes);
    ui.ExpectMessage(
        "Atenção! O Pedido " + numero +
        " foi incluído no romaneio 2 pelo usuário BRUNO depois que esta tela listou os pedidos, e "
        "continua nele: não foi incluído neste romaneio. A lista de pedidos foi lida de novo.");
    ui.Click(Ui(*A).b_Adiciona);
    SemErros();
    EXPECT_TRUE(ui.AllMessagesShown());
    const Int64 r = Lista();
    EXPECT_EQ(NaLista(r), (std::vector<std::tuple<Int64, Int64, Int64>>{{1, r, 1}}));
    // Compares list, position and including user in one string, so an overwrite of any of the
    // three shows up.
    EXPECT_EQ(
        Value("SELECT SEQUENCIAL_ROMANEIO || '/' || ORDEM_CARREGAMENTO || '/' || USUARIO_INCLUSAO_ROMANEIO "
              "FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2")
            .AsString(),
        "2/3/BRUNO");
    // Reading the candidates again drops order 1, now on Ana's list, and order 2, on Bruno's.
    EXPECT_EQ(Candidatos(), std::vector<Int64>{3});
}

// ---- two users: each write confirms, as stored, what the screen showed ------------------------------

namespace {
// The one error the application's handler showed, which must be another user's change of Linha.
void RecusaDeOutroUsuario(const std::vector<String>& Erros, const String& Linha) {
    // The assertion ends the helper before Erros[0] is read on an empty vector. It also refuses a
    // second error, so one conflict must give one report.
    ASSERT_EQ(Erros.size(), 1u);
    EXPECT_NE(
        Erros[0].find("Outro usuário alterou ou excluiu " + Linha + " depois que esta tela leu os dados"),
        String::npos)
        << Erros[0];
}
}  // namespace

// Ana's list shows orders 1 and 2; meanwhile Bruno moves 1 to his open list 92, or invoices 2, and
// commits: Ana's "<" on that order is refused as another user's change, nothing is written (Bruno's
// list keeps order 1, the invoiced order stays on Ana's list), and her screen reads the list again.
TEST_F(Romaneio, RemovingAnOrderAnotherUserChangedMeanwhileIsRefusedAndLosesNothing) {
    struct Caso {
        const char* Nome;
        Int64 Pedido;
        const char* DeBruno;
        // The word the error puts in parentheses after the order's number, naming what changed
        // since the screen read it.
        const char* Mudou;
    } casos[] = {
        {"moved to Bruno's list 92", 1,
         "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 92, ORDEM_CARREGAMENTO = 1 WHERE SEQUENCIAL_PEDIDO = 1",
         "romaneio"},
        {"invoiced", 2, "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 2", "situação"},
    };
    Exec(
        "INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, "
        "USUARIO_VISTO) VALUES (92, 1, SYSDATE, 1, 'BRUNO')");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // Undoes the case before: order 1 would otherwise still sit on Bruno's list and could not
        // join Ana's.
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'A', SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = 0 "
            "WHERE SEQUENCIAL_PEDIDO IN (1, 2, 3)");
        if (A) A->Free();
        Abre();
        const Int64 r = AdicionaNova({1, 2});
        SemErros();
        const auto antes = std::vector<std::tuple<Int64, Int64, Int64>>{{1, r, 1}, {2, r, 2}};
        ASSERT_EQ(NaLista(r), antes);
        host().Admin()->Execute(c.DeBruno);
        const String numero = Value("SELECT NUMERO_PEDIDO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                                    {{"P", c.Pedido}})
                                  .AsString();
        // The list's query is not read again after the other user's change, so the grid still
        // offers the order as Ana saw it. That stale row is what the removal must notice.
        Seleciona(Ui(*A).DBGrid2, Ui(*A).Q_Pedido_Romaneio, {c.Pedido});
        ui.Click(Ui(*A).b_Remove);
        RecusaDeOutroUsuario(ui.Errors(), "o pedido " + numero + " (" + c.Mudou + ")");
        // The error was expected, so it is cleared; left in the log, it would fail the next
        // SemErros and be counted again in the next case.
        Application->ClearErrorLog();
        if (c.Pedido == 1) {
            EXPECT_EQ(NaLista(92), (std::vector<std::tuple<Int64, Int64, Int64>>{{1, 92, 1}}));
            // Order 2 keeps position 2: the refused removal does not renumber the orders that
            // stay.
            EXPECT_EQ(NaLista(r), (std::vector<std::tuple<Int64, Int64, Int64>>{{2, r, 2}}));
        } else {
            EXPECT_EQ(NaLista(r), antes);
        }
        // the screen shows the list as stored
        EXPECT_EQ(Ui(*A).Q_Pedido_Romaneio->RecordCount(), static_cast<int>(NaLista(r).size()));
    }
}

// Ana's candidates list orders 1, 2 and 3; before she adds 1 and 2, another user cancels order 2
// (through the server package), reopens it, empties it of its items or the registry refuses its
// customer, and commits: order 2 is refused as another user's change and never joins the list; order 1,
// before it, joins. Alone, both join.
TEST_F(Romaneio, AddingAnOrderAnotherUserCancelledReopenedOrEmptiedIsRefused) {
    struct Caso {
        const char* Nome;
        const char* Outro;  // what the other user commits; none when Ana is alone
        const char* Mudou;
    } casos[] = {
        {"alone", "", ""},
        {"cancelled", "BEGIN TORVA_VEN.PKG_PEDIDO.CANCELAR(2, SYSDATE, 2); COMMIT; END;", "situação"},
        {"reopened", "UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 2", "fechamento"},
        {"registry status N",
         "UPDATE TORVA_VEN.PEDIDO SET SITUACAO_SINTEGRA = 'N' WHERE SEQUENCIAL_PEDIDO = 2",
         "situação na Sefaz"},
        {"emptied", "DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2", "itens"},
    };
    const String numero =
        Value("SELECT NUMERO_PEDIDO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsString();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // Puts back the columns the cases change, but not deleted items. The case that empties
        // order 2 must therefore stay last.
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'A', FECHADO = 1, SITUACAO_SINTEGRA = NULL, "
            "SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = 0 WHERE SEQUENCIAL_PEDIDO IN (1, 2, 3)");
        if (A) A->Free();
        Abre();
        ASSERT_EQ(Candidatos(), (std::vector<Int64>{1, 2, 3}));
        const bool sozinha = String(c.Outro).empty();
        if (!sozinha) host().Admin()->Execute(c.Outro);
        // The refusal comes after the list has been made, so its key can be read in the refused
        // cases as well.
        const Int64 r = AdicionaNova({1, 2});
        if (sozinha) {
            SemErros();
            EXPECT_EQ(NaLista(r), (std::vector<std::tuple<Int64, Int64, Int64>>{{1, r, 1}, {2, r, 2}}));
            continue;
        }
        RecusaDeOutroUsuario(ui.Errors(), "o pedido " + numero + " (" + c.Mudou + ")");
        Application->ClearErrorLog();
        // Orders are written one after the other, and order 1 was already in when order 2 was
        // refused. The refusal does not take it back.
        EXPECT_EQ(NaLista(r), (std::vector<std::tuple<Int64, Int64, Int64>>{{1, r, 1}}));
        EXPECT_EQ(Candidatos(), std::vector<Int64>{3});  // the candidates were read again
    }
}

// Ana's screen shows her list with orders 1 and 2; another user empties it (and deletes it) and
// commits: her send is refused as another user's change, and nothing is sent.
TEST_F(Romaneio, SendingAListAnotherUserEmptiedOrDeletedIsRefused) {
    for (const bool exclui : {false, true}) {
        SCOPED_TRACE(exclui ? "deleted" : "emptied");
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = 0 WHERE "
            "SEQUENCIAL_PEDIDO IN (1, 2, 3)");
        if (A) A->Free();
        Abre();
        const Int64 r = AdicionaNova({1, 2});
        SemErros();
        // The orders are released in both cases, and the deletion follows in the second, so no
        // order is left pointing to a list that is gone.
        host().Admin()->Execute(
            "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_ROMANEIO = " +
            IntToStr(r));
        if (exclui)
            host().Admin()->Execute("DELETE FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = " +
                                    IntToStr(r));
        ui.Click(Ui(*A).b_enviar);
        RecusaDeOutroUsuario(ui.Errors(),
                             "o romaneio " + IntToStr(r) + " (" + (exclui ? "excluído" : "pedidos") + ")");
        Application->ClearErrorLog();
        // Counting sent rows gives 0 both for a list that is still unsent and for one that no
        // longer exists, so one check serves both cases.
        EXPECT_EQ(
            Value("SELECT COUNT(*) FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R AND EXPEDIDO = 1",
                  {{"R", r}})
                .AsInteger(),
            0);
        EXPECT_TRUE(Ui(*A).b_enviar->Enabled());  // the form did not go on as after a send
    }
}

// Ana works in company 1; an open list of hers in company 2 (97) is offered neither by the "Romaneio"
// button nor by the pick dialog, whose lookup lists her company's list 50 only.
TEST_F(Romaneio, TheListLookupsOfferOnlyTheListCompanysLoadLists) {
    Exec("INSERT INTO TORVA_FIN.REGIAO_USUARIO (USUARIO, SEQUENCIAL_REGIAO_VENDA) VALUES ('ANA', 1)");
    Exec(
        "INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, "
        "USUARIO_VISTO) VALUES (97, 2, SYSDATE, 1, 'ANA')");
    // At this moment the other company's list is the one added for ANA, so a visible button would
    // mean it was being offered.
    Abre();
    EXPECT_FALSE(Ui(*A).b_Romaneio->Visible());
    // Added after the screen opened but before the dialog is built; the dialog's lookup runs its
    // own query and finds it.
    Exec(
        "INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, "
        "USUARIO_VISTO) VALUES (50, 1, SYSDATE, 1, 'ANA')");
    TOwned<TF_DigitacaoPedidoSelecionaRomaneio> d = NewOwned<TF_DigitacaoPedidoSelecionaRomaneio>(A.Get());
    std::vector<Int64> oferecidos;
    // The dialog hands out the text of its lookup query, which is run here as it stands; the first
    // column is the list's key.
    for (const auto& l : Exec(d->TextoRomaneios(false)).Rows) oferecidos.push_back(l[0].AsInt64());
    EXPECT_EQ(oferecidos, std::vector<Int64>{50});
    ui.OnModal<TF_DigitacaoPedidoSelecionaRomaneio>([&](TF_DigitacaoPedidoSelecionaRomaneio& f) {
        ui.Type(Ui(f).NumEdit1, "97");
        ui.ExpectMessage("Atenção! Romaneio não encontrado.");
        ui.Click(f.B_Sair);
        ui.CloseBox(&f);
    });
    d->ShowModal();
    EXPECT_TRUE(d->cancela);
    EXPECT_TRUE(A->sequencial_romaneio.empty());
    SemErros();
}

// Ana's list shows orders 1 and 2; another user puts order 3 on it and commits: her "<<" takes off
// the two orders she saw, order 3 stays on the list, and the list, not empty as stored, is kept.
// Alone, "<<" empties the list and deletes it.
TEST_F(Romaneio, RemovingAllTakesOffOnlyTheShownOrdersAndKeepsAListAnotherUserAddedTo) {
    for (const bool outro : {false, true}) {
        SCOPED_TRACE(outro ? "another user added order 3" : "alone");
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = 0 WHERE "
            "SEQUENCIAL_PEDIDO IN (1, 2, 3)");
        if (A) A->Free();
        Abre();
        const Int64 r = AdicionaNova({1, 2});
        SemErros();
        if (outro)
            host().Admin()->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = " + IntToStr(r) +
                                    ", ORDEM_CARREGAMENTO = 3 WHERE SEQUENCIAL_PEDIDO = 3");
        ui.Click(Ui(*A).b_Remove_Todos);
        SemErros();
        using Linhas = std::vector<std::tuple<Int64, Int64, Int64>>;
        // Order 3 keeps the position the other user gave it, 3, even though positions 1 and 2 are
        // now free.
        EXPECT_EQ(NaLista(r), (outro ? Linhas{{3, r, 3}} : Linhas{}));
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R", {{"R", r}})
                      .AsInteger(),
                  outro ? 1 : 0);
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN (1, 2) AND "
                        "SEQUENCIAL_ROMANEIO IS NOT NULL")
                      .AsInteger(),
                  0);
    }
}

// Ana's list shows orders 1 and 2; another user cancels order 2 (through the server package), reopens
// it or empties it of its items, and commits: her send is refused as another user's change of order
// 2, and nothing is sent. Alone, the list is sent.
TEST_F(Romaneio, SendingAListHoldingAnOrderAnotherUserCancelledIsRefused) {
    struct Caso {
        const char* Nome;
        const char* Outro;  // what the other user commits; none when Ana is alone
        // Text expected right after the order's number, with its own space and parentheses. Where
        // it is left empty, the check covers the order named and not the reason.
        const char* Mudou;
    } casos[] = {
        {"alone", "", ""},
        {"cancelled", "BEGIN TORVA_VEN.PKG_PEDIDO.CANCELAR(2, SYSDATE, 2); COMMIT; END;", " (situação)"},
        {"reopened", "UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 2", ""},
        {"emptied", "DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2", " (itens)"},
    };
    const String numero =
        Value("SELECT NUMERO_PEDIDO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsString();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // The state and the closed flag are restored here but deleted items are not, so the case
        // that empties order 2 has to be the last one.
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'A', FECHADO = 1, SEQUENCIAL_ROMANEIO = NULL, "
            "ORDEM_CARREGAMENTO = 0 WHERE SEQUENCIAL_PEDIDO IN (1, 2, 3)");
        if (A) A->Free();
        Abre();
        const Int64 r = AdicionaNova({1, 2});
        SemErros();
        const bool sozinha = String(c.Outro).empty();
        if (!sozinha) host().Admin()->Execute(c.Outro);
        ui.Click(Ui(*A).b_enviar);
        // Read before the branch so that the undisturbed case and the refused ones are judged by
        // the same query.
        const int enviado =
            Value("SELECT COUNT(*) FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R AND EXPEDIDO = 1",
                  {{"R", r}})
                .AsInteger();
        if (sozinha) {
            SemErros();
            EXPECT_EQ(enviado, 1);
            continue;
        }
        RecusaDeOutroUsuario(ui.Errors(), "o pedido " + numero + c.Mudou);
        Application->ClearErrorLog();
        EXPECT_EQ(enviado, 0);
        EXPECT_TRUE(Ui(*A).b_enviar->Enabled());
    }
}

// Ana's list shows orders 1, 2 and 3 in that loading order; another user takes order 2 off the list
// and commits: her "Desce" on order 1 is refused as another user's change of the loading order, and
// order 1 does not change places with order 3. Alone, order 1 changes places with order 2.
TEST_F(Romaneio, MovingDownPastAnOrderAnotherUserTookOffIsRefused) {
    using Linhas = std::vector<std::tuple<Int64, Int64, Int64>>;
    for (const bool outro : {false, true}) {
        SCOPED_TRACE(outro ? "another user took order 2 off" : "alone");
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = 0 WHERE "
            "SEQUENCIAL_PEDIDO IN (1, 2, 3)");
        if (A) A->Free();
        Abre();
        const Int64 r = AdicionaNova({1, 2, 3});
        SemErros();
        if (outro)
            host().Admin()->Execute(
                "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = 0 WHERE "
                "SEQUENCIAL_PEDIDO = 2");
        // The move down acts on the current record, so order 1 is located first. The query still
        // holds order 2 below it, although another user may have taken it off.
        ASSERT_TRUE(Ui(*A).Q_Pedido_Romaneio->Locate("SEQUENCIAL_PEDIDO", 1));
        ui.Click(Ui(*A).b_Desce);
        if (!outro) {
            SemErros();
            EXPECT_EQ(NaLista(r), (Linhas{{2, r, 1}, {1, r, 2}, {3, r, 3}}));
            continue;
        }
        // The error names the list and its loading order, not order 1: the order being moved is
        // unchanged, and it is the neighbour shown below it that has gone.
        RecusaDeOutroUsuario(ui.Errors(), "o romaneio " + IntToStr(r) + " (ordem de carregamento)");
        Application->ClearErrorLog();
        // The gap at position 2 is what the other user's removal left behind; the refused move
        // writes nothing, so it stays.
        EXPECT_EQ(NaLista(r), (Linhas{{1, r, 1}, {3, r, 3}}));
        EXPECT_EQ(Ui(*A).Q_Pedido_Romaneio->RecordCount(), 2);  // the screen reads the list again
    }
}
