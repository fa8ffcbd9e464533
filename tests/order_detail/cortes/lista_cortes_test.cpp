// The cut list as the user: pending cuts of the customer with the stock now available, their
// discard and their redemption into the open order (order 1003, customer 102), checked on the
// committed items.
#include "framework/RegistroBiblioteca.h"
#include "order_detail/cortes/U_DigitacaoPedidoListaCortesProdutos.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "tests/order_detail/PedidoAberto.h"
#include "ui/Buttons.h"
#include "ui/ComCtrls.h"
#include "ui/Dialogs.h"
#include "ui/StdCtrls.h"
#include "ui/cxGrid.h"

namespace {

class ListaCortes : public PedidoAberto {
  protected:
    ListaCortes() {
        Exec("UPDATE TORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    }
    // Opens the cut list from the detail and acts on it.
    void NaLista(const std::function<void(TF_DigitacaoPedidoListaCortesProdutos&)>& Acoes) {
        ui.OnModal<TF_DigitacaoPedidoListaCortesProdutos>(Acoes);
        ui.Click(Ui(*D).btnListaCortesProdutos);
        for (const String& e : Application->ErrorLog()) ADD_FAILURE() << e;
        Application->ClearErrorLog();
    }
    // The company's stock of a product (its material): that many boxes, together of that weight,
    // and no other box.
    void Estoque(int Produto, int Caixas, double Quilos) {
        Exec("UPDATE TORVA_PCP.LOTE_ENTRADA SET EXPEDIDO = 1 WHERE SEQUENCIAL_PRODUTO = :P",
             {{"P", Produto}});
        for (int i = 0; i < Caixas; ++i)
            Exec(
                "INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, "
                "DATA_PRODUCAO, QUANTIDADE) VALUES (:ID, 1, :P, TO_DATE('01/03/2024', 'DD/MM/YYYY'), :Q)",
                {{"ID", 9000 + Produto * 100 + i}, {"P", Produto}, {"Q", Quilos / Caixas}});
    }
    Variant Item(int Item, const char* Coluna) {
        return Value(String("SELECT ") + Coluna +
                     " FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(Item));
    }
    // Item 5 of order 1003 (product 1003, by weight): 25 of its 50 kg cut, boxes of 10 kg.
    void CorteDePeso() {
        Exec(
            "UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 25, QUANTIDADE_ORIGINAL = 50, QUANTIDADE_CORTE = "
            "25, "
            "QUANTIDADE_RESGATADA = 0, PESO_MEDIO_ESTOQUE = 10, DATA_CORTE = SYSDATE, USUARIO_CORTE = 'ANA', "
            "JUSTIFICATIVA_CORTE = 'Sem estoque' WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    }
};

// A weight item cut by 25 kg at 10 kg a box shows 3 boxes; redeemed with stock for all of it, the
// item takes back its 25 kg, the cut is recorded as redeemed in kilograms and leaves the list, so it
// cannot be redeemed twice.
TEST_F(ListaCortes, AWeightCutIsRedeemedInKilogramsOnce) {
    CorteDePeso();
    Estoque(3, 10, 100);
    Altera([&] {
        NaLista([&](TF_DigitacaoPedidoListaCortesProdutos& l) {
            TQuery* q = Ui(l).Q_Pendentes;
            ASSERT_EQ(q->RecordCount(), 1);
            EXPECT_EQ(q->FieldByName("QTDE_CORTE")->AsFloat(), 3);
            EXPECT_EQ(q->FieldByName("PESO_CORTE")->AsFloat(), 25);
            EXPECT_EQ(q->FieldByName("CODIGO_UNIDADE_MEDIDO")->AsString(), "KG");
            EXPECT_EQ(q->FieldByName("VALOR_TOTAL_ITEM")->AsFloat(), 1350);  // 25 kg at 54,00
            ui.ClickCell(Ui(l).cxGridPendentes, 0, 0);
            EXPECT_EQ(q->FieldByName("FLAG")->AsInteger(), 1);
            ui.Click(Ui(l).btnRecuperar);
        });
        EXPECT_EQ(Ui(*D).Q_Item_Pedido->FieldByName("QUANTIDADE")->AsFloat(), 50);
        NaLista([&](TF_DigitacaoPedidoListaCortesProdutos& l) {
            EXPECT_TRUE(Ui(l).Q_Pendentes->IsEmpty());
            EXPECT_FALSE(Ui(l).btnRecuperar->Enabled());
            EXPECT_FALSE(Ui(l).btnDescartar->Enabled());
            ui.Click(l.B_Sair);
        });
    });
    EXPECT_EQ(Item(5, "QUANTIDADE"), Variant(50));
    EXPECT_EQ(Item(5, "QUANTIDADE_RESGATADA"), Variant(25));
    EXPECT_EQ(Item(5, "EXPEDIDO"), Variant(0));
}

// With stock for part of the cut, exactly that part is redeemed: 12 of the 25 kg go back to the
// item and the 13 kg left stay pending (2 boxes).
TEST_F(ListaCortes, RedeemsWhatTheStockServesAndLeavesTheRestPending) {
    CorteDePeso();
    Estoque(3, 1, 12);
    Altera([&] {
        NaLista([&](TF_DigitacaoPedidoListaCortesProdutos& l) {
            ui.Click(Ui(l).btnSelecionarTodos);
            ui.Click(Ui(l).btnRecuperar);
        });
        NaLista([&](TF_DigitacaoPedidoListaCortesProdutos& l) {
            ASSERT_EQ(Ui(l).Q_Pendentes->RecordCount(), 1);
            EXPECT_EQ(Ui(l).Q_Pendentes->FieldByName("PESO_CORTE")->AsFloat(), 13);
            EXPECT_EQ(Ui(l).Q_Pendentes->FieldByName("QTDE_CORTE")->AsFloat(), 2);
            ui.Click(l.B_Sair);
        });
    });
    EXPECT_EQ(Item(5, "QUANTIDADE"), Variant(37));
    EXPECT_EQ(Item(5, "QUANTIDADE_RESGATADA"), Variant(12));
}

// A cut of another order of the customer: listed under "Todos", not under "Meu Pedido"; redeemed,
// it becomes a new item of the open order with the boxes in stock; ticked cuts without stock are
// skipped.
TEST_F(ListaCortes, ACutOfAnotherOrderBecomesANewItemOfTheOpenOrder) {
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "SEQUENCIAL_TABELA_PRECO, QUANTIDADE, QUANTIDADE_ORIGINAL, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, "
        "VALOR_UNITARIO_TABELA, EXPEDIDO, PESO_MEDIO_ESTOQUE, MODO_EMBARQUE, QUANTIDADE_CORTE, DATA_CORTE, "
        "USUARIO_CORTE) VALUES (121, 11, 6, 2, 6, 10, 'U', 145, 145, 0, 2.3, 'C', 4, SYSDATE, 'ANA')");
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "SEQUENCIAL_TABELA_PRECO, QUANTIDADE, QUANTIDADE_ORIGINAL, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, "
        "VALOR_UNITARIO_TABELA, EXPEDIDO, MODO_EMBARQUE, QUANTIDADE_CORTE, DATA_CORTE, USUARIO_CORTE) "
        "VALUES (122, 11, 2, 2, 5, 10, 'P', 42.5, 42.5, 0, 'C', 5, SYSDATE, 'ANA')");
    Estoque(6, 20, 46);
    Estoque(2, 0, 0);
    Altera([&] {
        NaLista([&](TF_DigitacaoPedidoListaCortesProdutos& l) {
            EXPECT_EQ(Ui(l).Q_Pendentes->RecordCount(), 2);
            ui.Pick(Ui(l).rdgTipoFiltro, "Meu Pedido");
            EXPECT_TRUE(Ui(l).Q_Pendentes->IsEmpty());
            ui.Pick(Ui(l).rdgTipoFiltro, "Todos");
            ASSERT_EQ(Ui(l).Q_Pendentes->RecordCount(), 2);
            ui.Click(Ui(l).btnInverterSelecao);
            ui.Click(Ui(l).btnRecuperar);
        });
    });
    EXPECT_EQ(Value("SELECT QUANTIDADE || ' ' || TIPO_UNIDADE_MEDIDA || ' ' || VALOR_UNITARIO FROM "
                    "TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3 AND SEQUENCIAL_PRODUTO = 6"),
              Variant(String("4 U 145")));
    EXPECT_EQ(Item(121, "QUANTIDADE_RESGATADA"), Variant(4));
    EXPECT_TRUE(Item(122, "QUANTIDADE_RESGATADA").IsNull());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3 AND "
                    "SEQUENCIAL_PRODUTO = 2"),
              Variant(0));
}

// Ana's cut list shows the cut of item 121 (order 998) ticked to redeem into order 1003 when another
// session cancels or deletes order 1003, or discards or redeems that cut: her redeem is refused as a
// stale save, nothing is redeemed and no item hangs on a cancelled or missing order; alone, the same
// redeem goes through.
struct OutraNoResgate {
    const char* Outra;   // what the other session commits while the list is open, nothing alone
    const char* Recusa;  // the beginning of the refusal, nothing when the redeem goes through
};

class ResgateDisputado : public ListaCortes, public ::testing::WithParamInterface<OutraNoResgate> {};

TEST_P(ResgateDisputado, ARedeemIntoAnOrderOrOfACutAnotherSessionChangedMeanwhileIsRefused) {
    const OutraNoResgate& c = GetParam();
    std::unique_ptr<ora::Session> outra = host().Admin();
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "SEQUENCIAL_TABELA_PRECO, QUANTIDADE, QUANTIDADE_ORIGINAL, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, "
        "VALOR_UNITARIO_TABELA, EXPEDIDO, PESO_MEDIO_ESTOQUE, MODO_EMBARQUE, QUANTIDADE_CORTE, DATA_CORTE, "
        "USUARIO_CORTE) VALUES (121, 11, 6, 2, 6, 10, 'U', 145, 145, 0, 2.3, 'C', 4, SYSDATE, 'ANA')");
    Estoque(6, 20, 46);
    Exec(
        "UPDATE TORVA_VEN.ITEM_PEDIDO SET DATA_DESCARTE = SYSDATE, USUARIO_DESCARTE = 'ANA' WHERE "
        "SEQUENCIAL_ITEM_PEDIDO <> 121 AND QUANTIDADE_CORTE > 0");  // only this cut pending
    String erro;
    Altera([&] {
        ui.OnModal<TF_DigitacaoPedidoListaCortesProdutos>([&](TF_DigitacaoPedidoListaCortesProdutos& l) {
            ASSERT_TRUE(Ui(l).Q_Pendentes->Locate("SEQUENCIAL_ITEM_PEDIDO", 121));
            ui.Click(Ui(l).btnSelecionarTodos);
            if (c.Outra != nullptr) outra->Execute(c.Outra);
            ui.Click(Ui(l).btnRecuperar);
            if (c.Recusa != nullptr) ui.Click(l.B_Sair);
        });
        ui.Click(Ui(*D).btnListaCortesProdutos);
        const auto erros = Application->ErrorLog();
        if (!erros.empty()) erro = erros.front();
        Application->ClearErrorLog();
    });
    const int resgatados =
        Value(
            "SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3 AND SEQUENCIAL_PRODUTO = 6")
            .AsInteger();
    if (c.Recusa != nullptr) {
        EXPECT_EQ(erro.rfind(c.Recusa, 0), 0u) << erro;
        EXPECT_EQ(resgatados, 0);
    } else {
        EXPECT_EQ(erro, "");
        EXPECT_EQ(resgatados, 1);
        EXPECT_EQ(Item(121, "QUANTIDADE_RESGATADA"), Variant(4));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ListaCortes, ResgateDisputado,
    ::testing::Values(
        OutraNoResgate{
            "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE WHERE SEQUENCIAL_PEDIDO = 3",
            "Outro usuário alterou ou excluiu o pedido 1003 depois que esta tela leu os dados."},
        OutraNoResgate{"BEGIN DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3; DELETE FROM "
                       "TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3; END;",
                       "Outro usuário alterou ou excluiu o pedido 1003 depois que esta tela leu os dados."},
        OutraNoResgate{"UPDATE TORVA_VEN.ITEM_PEDIDO SET DATA_DESCARTE = SYSDATE, USUARIO_DESCARTE = 'BRUNO' "
                       "WHERE SEQUENCIAL_ITEM_PEDIDO = 121",
                       "Outro usuário alterou ou excluiu o corte do produto 2002 do pedido 998 depois que "
                       "esta tela leu os dados."},
        OutraNoResgate{
            "UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE_RESGATADA = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = "
            "121",
            "Outro usuário alterou ou excluiu o corte do produto 2002 do pedido 998 depois que "
            "esta tela leu os dados."},
        OutraNoResgate{nullptr, nullptr}));

// Ana's list shows item 5's cut of 25 kg ticked to discard when another session redeems part of it:
// her discard is refused as a stale save and the cut stays pending, not discarded.
TEST_F(ListaCortes, ADiscardOfACutAnotherSessionRedeemedMeanwhileIsRefused) {
    CorteDePeso();
    std::unique_ptr<ora::Session> outra = host().Admin();
    String erro;
    Altera([&] {
        ui.OnModal<TF_DigitacaoPedidoListaCortesProdutos>([&](TF_DigitacaoPedidoListaCortesProdutos& l) {
            ui.Click(Ui(l).btnSelecionarTodos);
            outra->Execute(
                "UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE_RESGATADA = 10 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
            ui.ExpectMessage(
                "Os itens selecionados serão descartados e não aparecerão mais como corte a ser resgatado. Confirma Operação?",
                mrYes);
            ui.Click(Ui(l).btnDescartar);
            ui.Click(l.B_Sair);
        });
        ui.Click(Ui(*D).btnListaCortesProdutos);
        const auto erros = Application->ErrorLog();
        if (!erros.empty()) erro = erros.front();
        Application->ClearErrorLog();
    });
    EXPECT_EQ(erro.rfind("Outro usuário alterou ou excluiu o corte do produto 1003 do pedido 1003", 0), 0u)
        << erro;
    EXPECT_TRUE(Item(5, "DATA_DESCARTE").IsNull());
}

// Nothing ticked: both actions say so and change nothing; a discard asked and confirmed moves the
// ticked cut to "Descartados".
TEST_F(ListaCortes, DiscardsTheTickedCutsAfterConfirming) {
    CorteDePeso();
    Altera([&] {
        NaLista([&](TF_DigitacaoPedidoListaCortesProdutos& l) {
            ui.ExpectMessage("Não há itens selecionados para realizar o descarte!");
            ui.Click(Ui(l).btnDescartar);
            ui.ExpectMessage("Não há itens selecionados para recuperar!");
            ui.Click(Ui(l).btnRecuperar);
            ui.Click(Ui(l).btnSelecionarTodos);
            EXPECT_FALSE(Ui(l).Q_Pendentes->UpdatesPending());  // the ticks live only in the rows
            ui.ExpectMessage(
                "Os itens selecionados serão descartados e não aparecerão mais como corte a ser resgatado. Confirma Operação?",
                mrNo);
            ui.Click(Ui(l).btnDescartar);
            EXPECT_TRUE(Item(5, "DATA_DESCARTE").IsNull());
            ui.ExpectMessage(
                "Os itens selecionados serão descartados e não aparecerão mais como corte a ser resgatado. Confirma Operação?",
                mrYes);
            ui.Click(Ui(l).btnDescartar);
            EXPECT_TRUE(Ui(l).Q_Pendentes->IsEmpty());
            ASSERT_EQ(Ui(l).Q_Descartados->RecordCount(), 1);
            EXPECT_EQ(Ui(l).Q_Descartados->FieldByName("PESO_CORTE")->AsFloat(), 25);
            ui.Click(l.B_Sair);
        });
        EXPECT_TRUE(ui.AllMessagesShown());
    });
    EXPECT_FALSE(Item(5, "DATA_DESCARTE").IsNull());
    EXPECT_EQ(Item(5, "USUARIO_DESCARTE"), Variant(String("ANA")));
    EXPECT_EQ(Item(5, "QUANTIDADE"), Variant(25));
}

}  // namespace
