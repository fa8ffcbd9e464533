// The chain-store distribution of order 1003 (customer 102, item 5) as the user: the store columns
// of the grid, the per-cell check of the distributed total, and the store dialog's writes.
#include "framework/RegistroBiblioteca.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/distribuicao/U_DigitacaoPedidoDetalhesRedeLojas.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "tests/order_detail/PedidoAberto.h"
#include "ui/Buttons.h"
#include "ui/ComCtrls.h"
#include "ui/Dialogs.h"
#include "ui/cxClasses.h"
#include "ui/cxGrid.h"

namespace {

class Distribuicao : public PedidoAberto {
  protected:
    Distribuicao() { Exec("UPDATE TORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 3"); }
    void Distribui(const String& Colunas, const String& Valores) {
        Exec(
            "INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
            "SEQUENCIAL_ITEM_PEDIDO, " +
            Colunas + ") VALUES (50, 5, " + Valores + ")");
    }
    Variant Linha(const String& Coluna) {
        return Value("SELECT " + Coluna +
                     " FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    }
    // The distribution tab chosen by the user.
    void AbreAba() {
        ui.Act(Ui(*D).PageControl1, [&] {
            Ui(*D).PageControl1->SetActivePage(Ui(*D).tabDistribuicaoRede);
            if (Ui(*D).PageControl1->OnChange) Ui(*D).PageControl1->OnChange(Ui(*D).PageControl1);
        });
    }
    TcxGridDBBandedTableView* Grade() { return Ui(*D).cxGridDistribuicaoRedeDBBTV; }
};

// Stores in columns 1, 2 and 7 give three columns headed by the store and 11 characters of its
// trade name, and a band 240 wide.
TEST_F(Distribuicao, StoresInColumnsOneTwoAndSevenShowThreeColumns) {
    Distribui("CODIGO_CLIENTE_1, CODIGO_CLIENTE_2, CODIGO_CLIENTE_7", "100, 101, 103");
    Altera([&] {
        AbreAba();
        std::vector<String> legendas;
        for (int n = 1; n <= 50; ++n) {
            TcxGridColumn* c = Grade()->GetColumnByFieldName("QUANTIDADE_" + std::to_string(n));
            if (c->Visible()) legendas.push_back(c->Caption());
        }
        EXPECT_EQ(legendas, (std::vector<String>{"100\rBOM PREÇO", "101\rBOI GORDO", "103\rMERCADO CEN"}));
        EXPECT_TRUE(Grade()->Bands()[1].Visible);
        EXPECT_EQ(Grade()->Bands()[1].Width, 240);
        EXPECT_EQ(Grade()->Bands()[0].Width, 531);
    });
}

// An item of 10 with 5 in store 1: 6 in store 2 is refused when the cell is left, 5 is accepted and
// the row's total becomes 10, written at once.
TEST_F(Distribuicao, TheDistributedTotalMayNotExceedTheItem) {
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 10 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    Distribui("CODIGO_CLIENTE_1, QUANTIDADE_1, CODIGO_CLIENTE_2", "100, 5, 101");
    Altera([&] {
        AbreAba();
        ui.ClickCell(Ui(*D).cxGridDistribuicaoRede, 0, 7);  // store 101
        ui.Type(Ui(*D).cxGridDistribuicaoRede, "6\r");
        ASSERT_EQ(ui.Errors().size(), 1u);
        EXPECT_EQ(
            ui.Errors()[0],
            "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido. Por favor verifique.");
        EXPECT_TRUE(Linha("QUANTIDADE_2").IsNull());
        EXPECT_EQ(Grade()->Site()->EditingText(), "6");  // the editor stays with the text
        ui.Type(Ui(*D).cxGridDistribuicaoRede, "\b5\r");
        EXPECT_EQ(ui.Errors().size(), 1u);
        EXPECT_EQ(Ui(*D).Q_ItemDistribuicaoRede->FieldByName("TOTAL_DISTRIBUIDO")->AsFloat(), 10);
        Application->ClearErrorLog();
    });
    EXPECT_EQ(Linha("QUANTIDADE_2"), Variant(5));
}

// A store quantity refused because another user changed the row meanwhile stays pending with what
// was typed: the save that follows posts it again and is refused again while his change stands,
// instead of closing the detail with the quantity dropped.
TEST_F(Distribuicao, AStaleStoreQuantityStaysPendingForTheSave) {
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 10 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    Distribui("CODIGO_CLIENTE_1, QUANTIDADE_1, CODIGO_CLIENTE_2", "100, 5, 101");
    std::unique_ptr<ora::Session> outra = host().Admin();
    const char* const recusada =
        "Outro usuário alterou ou excluiu este registro (TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE";
    Altera([&] {
        AbreAba();
        outra->Execute(
            "UPDATE TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET QUANTIDADE_1 = 4 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
        ui.ClickCell(Ui(*D).cxGridDistribuicaoRede, 0, 7);  // store 101
        ui.Type(Ui(*D).cxGridDistribuicaoRede, "5\r");
        ASSERT_EQ(ui.Errors().size(), 1u);
        EXPECT_EQ(ui.Errors().back().rfind(recusada, 0), 0u) << ui.Errors().back();
        ui.Click(D->B_Grava);
        EXPECT_TRUE(ui.AllMessagesShown());
        ASSERT_EQ(ui.Errors().size(), 2u);
        EXPECT_EQ(ui.Errors().back().rfind(recusada, 0), 0u) << ui.Errors().back();
        ASSERT_EQ(D->ModalResult(), mrNone);
        EXPECT_EQ(Ui(*D).Q_ItemDistribuicaoRede->FieldByName("QUANTIDADE_2")->AsFloat(), 5);
        Application->ClearErrorLog();
        ui.Click(D->B_Sair);
    });
    EXPECT_TRUE(Linha("QUANTIDADE_2").IsNull());
    EXPECT_EQ(Linha("QUANTIDADE_1"), Variant(4));
}

// A store's quantity is never negative: -20 in store 2 (which would leave room for 25 in store 1 on an
// item of 10) is refused when the cell is left, and so is a negative thousandth; 0 is accepted.
TEST_F(Distribuicao, AStoreQuantityBelowZeroIsRefused) {
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 10 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    Distribui("CODIGO_CLIENTE_1, QUANTIDADE_1, CODIGO_CLIENTE_2", "100, 5, 101");
    const String negativa =
        "Operação não permitida! A quantidade distribuída a uma loja não pode ser negativa. Por favor verifique.";
    Altera([&] {
        AbreAba();
        ui.ClickCell(Ui(*D).cxGridDistribuicaoRede, 0, 7);  // store 101
        String digitado;
        for (const char* valor : {"-20", "-0,001"}) {
            SCOPED_TRACE(valor);
            ui.Type(Ui(*D).cxGridDistribuicaoRede, String(digitado.size(), '\b') + valor + "\r");
            digitado = valor;
            ASSERT_FALSE(ui.Errors().empty());
            EXPECT_EQ(ui.Errors().back(), negativa);
            EXPECT_TRUE(Linha("QUANTIDADE_2").IsNull());
        }
        ui.Type(Ui(*D).cxGridDistribuicaoRede, String(digitado.size(), '\b') + "0\r");
        EXPECT_EQ(ui.Errors().size(), 2u);
        Application->ClearErrorLog();
    });
    EXPECT_EQ(Linha("QUANTIDADE_2"), Variant(0));
    EXPECT_EQ(Linha("QUANTIDADE_1"), Variant(5));
}

// A refused store quantity never traps the user: after the refusal (the cell's own check of -20, or
// the row's check on posting when another store holds a stored negative), Esc drops the text, the
// cell shows its stored value and the next Esc leaves the detail; leaving at once with the close box
// drops the refused text without telling it again. Nothing refused is stored.
TEST_F(Distribuicao, ARefusedStoreQuantityIsDroppedByEscOrByLeaving) {
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 10 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    const String negativa =
        "Operação não permitida! A quantidade distribuída a uma loja não pode ser negativa. Por favor verifique.";
    struct Caso {
        const char* nome;
        const char* terceira;  // store 3's stored quantity
        const char* digitado;
        bool peloEsc;
    } casos[] = {
        {"cell, Esc", "NULL", "-20", true},
        {"cell, close box", "NULL", "-20", false},
        {"row, Esc", "-1", "2", true},
        {"row, close box", "-1", "2", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Exec("DELETE FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE");
        Distribui(
            "CODIGO_CLIENTE_1, QUANTIDADE_1, CODIGO_CLIENTE_2, QUANTIDADE_2, CODIGO_CLIENTE_3, QUANTIDADE_3",
            String("100, 5, 101, 3, 103, ") + c.terceira);
        const bool daCelula = String(c.terceira) == "NULL";
        if (!daCelula) ui.ExpectMessage(negativa);  // the row's check tells it in a message box
        bool fechou = false;
        Altera([&] {
            AbreAba();
            ui.ClickCell(Ui(*D).cxGridDistribuicaoRede, 0, 7);  // store 101
            ui.Type(Ui(*D).cxGridDistribuicaoRede, String("\b") + c.digitado + "\r");
            EXPECT_EQ(ui.Errors().size(), daCelula ? 1u : 0u);
            EXPECT_TRUE(ui.AllMessagesShown());
            EXPECT_EQ(Grade()->Site()->EditingText(), c.digitado);
            EXPECT_EQ(Ui(*D).Q_ItemDistribuicaoRede->FieldByName("QUANTIDADE_2")->AsFloat(), 3);
            if (c.peloEsc) {
                ui.Keys("Esc");
                EXPECT_FALSE(Grade()->Site()->Editing());
                EXPECT_TRUE(D->TakesInput());
                ui.Keys("Esc");
            } else {
                ui.CloseBox(D.Get());
            }
            fechou = !D->TakesInput();
            EXPECT_EQ(ui.Errors().size(), daCelula ? 1u : 0u);
            Application->ClearErrorLog();
        });
        EXPECT_TRUE(fechou);
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_EQ(Linha("QUANTIDADE_2"), Variant(3));
    }
}

// The dialog lists the head office's network, the placed store first. A blocked store is refused;
// unticking the placed store frees its column; three new stores land in the three lowest free
// columns, their quantities empty; the grid shows them once the dialog closes.
TEST_F(Distribuicao, TheStoreDialogPlacesEachNewStoreInTheLowestFreeColumn) {
    for (int loja = 201; loja <= 204; ++loja)
        Exec(
            "INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, "
            "CGC_MATRIZ, SEQUENCIAL_SITUACAO_CLIENTE) VALUES (:C, 1003, :R, :F, '45.678.901/0002-04', "
            "'45.678.901/0001-23', 1)",
            {{"C", loja}, {"R", "Loja " + std::to_string(loja)}, {"F", "LOJA " + std::to_string(loja)}});
    Exec(
        "INSERT INTO TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, "
        "TIPO) "
        "VALUES (900, 204, SYSDATE, 'B')");
    Distribui("CODIGO_CLIENTE_1, QUANTIDADE_1", "102, 4");
    Altera([&] {
        AbreAba();
        ui.OnModal<TF_DigitacaoPedidoDetalhesRedeLojas>([&](TF_DigitacaoPedidoDetalhesRedeLojas& f) {
            TQuery* q = Ui(f).Q_RedesLojas;
            ASSERT_EQ(q->RecordCount(), 5);
            EXPECT_EQ(f.LojasEscolhidas(), 1);
            q->First();
            EXPECT_EQ(q->FieldByName("CODIGO_CLIENTE")->AsInteger(), 102);
            EXPECT_EQ(q->FieldByName("SELECIONADO")->AsInteger(), 1);
            ui.ExpectMessage("ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.");
            ui.ClickCell(Ui(f).cxGridRedesLojas, 4, 0);  // 204, blocked
            q->Locate("CODIGO_CLIENTE", 204);
            EXPECT_EQ(q->FieldByName("SELECIONADO")->AsInteger(), 0);
            for (int linha : {0, 1, 2, 3}) ui.ClickCell(Ui(f).cxGridRedesLojas, linha, 0);
            EXPECT_EQ(f.LojasEscolhidas(), 3);
            ui.Click(Ui(f).B_Adicionar);
        });
        ui.Click(Ui(*D).btnDestinos);
        int mostradas = 0;
        for (int n = 1; n <= 50; ++n)
            if (Grade()->GetColumnByFieldName("QUANTIDADE_" + std::to_string(n))->Visible()) ++mostradas;
        EXPECT_EQ(mostradas, 3);
    });
    EXPECT_EQ(Linha("CODIGO_CLIENTE_1 || ' ' || CODIGO_CLIENTE_2 || ' ' || CODIGO_CLIENTE_3"),
              Variant(String("201 202 203")));
    EXPECT_TRUE(Linha("QUANTIDADE_1").IsNull());
    EXPECT_EQ(
        Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE CODIGO_CLIENTE_4 IS NOT NULL OR "
              "CODIGO_CLIENTE_50 IS NOT NULL"),
        Variant(0));
}

// Unticking one of two placed stores takes the store out of its column and keeps the quantities
// typed there; the other store and its quantities stay as they were.
TEST_F(Distribuicao, UntickingAPlacedStoreKeepsItsQuantities) {
    Exec(
        "INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, "
        "CGC_MATRIZ, SEQUENCIAL_SITUACAO_CLIENTE) VALUES (201, 1003, 'Loja 201', 'LOJA 201', "
        "'45.678.901/0002-04', '45.678.901/0001-23', 1)");
    Distribui("CODIGO_CLIENTE_1, QUANTIDADE_1, CODIGO_CLIENTE_2, QUANTIDADE_2", "102, 4, 201, 6");
    Altera([&] {
        AbreAba();
        ui.OnModal<TF_DigitacaoPedidoDetalhesRedeLojas>([&](TF_DigitacaoPedidoDetalhesRedeLojas& f) {
            EXPECT_EQ(f.LojasEscolhidas(), 2);
            ASSERT_TRUE(Ui(f).Q_RedesLojas->Locate("CODIGO_CLIENTE", 201));
            ASSERT_EQ(Ui(f).Q_RedesLojas->FieldByName("SELECIONADO")->AsInteger(), 1);
            ui.ClickCell(Ui(f).cxGridRedesLojas, Ui(f).Q_RedesLojas->RecNo() - 1, 0);
            EXPECT_EQ(f.LojasEscolhidas(), 1);
            ui.Click(Ui(f).B_Adicionar);
        });
        ui.Click(Ui(*D).btnDestinos);
    });
    EXPECT_EQ(Linha("CODIGO_CLIENTE_1"), Variant(102));
    EXPECT_EQ(Linha("QUANTIDADE_1"), Variant(4));
    EXPECT_TRUE(Linha("CODIGO_CLIENTE_2").IsNull());
    EXPECT_EQ(Linha("QUANTIDADE_2"), Variant(6));
}

// Ana's store dialog shows no store placed when another session places store 201 and types its
// quantity: her confirmation with nothing ticked would delete the order's distribution as she saw it
// (none), his with it. It is refused as a stale save, the dialog stays, and his store and quantity stay.
TEST_F(Distribuicao, TheStoreDialogDoesNotUndoStoresAnotherSessionPlacedMeanwhile) {
    Exec(
        "INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, "
        "CGC_MATRIZ, SEQUENCIAL_SITUACAO_CLIENTE) VALUES (201, 1003, 'Loja 201', 'LOJA 201', "
        "'45.678.901/0002-04', '45.678.901/0001-23', 1)");
    std::unique_ptr<ora::Session> outra = host().Admin();
    Altera([&] {
        AbreAba();
        ui.OnModal<TF_DigitacaoPedidoDetalhesRedeLojas>([&](TF_DigitacaoPedidoDetalhesRedeLojas& f) {
            EXPECT_EQ(f.LojasEscolhidas(), 0);
            outra->Execute(
                "UPDATE TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_1 = 201, QUANTIDADE_1 = 6 WHERE "
                "SEQUENCIAL_ITEM_PEDIDO = 5");
            const size_t erros = ui.Errors().size();
            ui.Click(Ui(f).B_Adicionar);
            ASSERT_EQ(ui.Errors().size(), erros + 1);
            EXPECT_EQ(ui.Errors().back().rfind(
                          "Outro usuário alterou ou excluiu as lojas da distribuição deste pedido depois", 0),
                      0u)
                << ui.Errors().back();
            Application->ClearErrorLog();
            ui.Click(f.B_Sair);
        });
        ui.Click(Ui(*D).btnDestinos);
    });
    EXPECT_EQ(Linha("CODIGO_CLIENTE_1"), Variant(201));
    EXPECT_EQ(Linha("QUANTIDADE_1"), Variant(6));
}

// Hovering along the "Nº Itens" cells of a row shows the hint once; elsewhere it goes.
TEST_F(Distribuicao, TheUnitsHintShowsOncePerRow) {
    Altera([&] {
        TcxGridTableView* v = Ui(*D).cxGridItensDBTV;
        TcxGridColumn* unidades = Ui(*D).cxGridItensDBTVUNIDADES_VENDIDAS;
        unidades->SetVisible(true);
        int coluna = 0;
        for (int i = 0; i < v->VisibleColumnCount(); ++i)
            if (v->VisibleColumns(i) == unidades) coluna = i;
        int x = 0, y = 0;
        v->CellCenter(0, coluna, x, y);
        TcxGridSite* site = v->Site();
        ui.Act(site, [&] { site->UserMouseMove(x, y); });
        ui.Act(site, [&] { site->UserMouseMove(x + 3, y + 2); });
        EXPECT_TRUE(Ui(*D).cxHintStyleController1->HintVisible());
        EXPECT_EQ(Ui(*D).cxHintStyleController1->HintCaption(),
                  "Base de calculo para variação de preços por unidade vendida");
        EXPECT_EQ(Ui(*D).cxHintStyleController1->ShowCount(), 1);
        ui.Act(site, [&] { site->UserMouseMove(1, y); });
        EXPECT_FALSE(Ui(*D).cxHintStyleController1->HintVisible());
        ui.Act(site, [&] { site->UserMouseMove(x, y); });
        ui.Act(site, [&] { site->UserMouseLeave(); });
        EXPECT_FALSE(Ui(*D).cxHintStyleController1->HintVisible());
        EXPECT_EQ(Ui(*D).cxHintStyleController1->ShowCount(), 2);
    });
}

}  // namespace
