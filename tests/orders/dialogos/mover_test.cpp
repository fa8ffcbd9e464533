// Moving an order to another company and taking the move back, acting as the user on the order list.
#include "Fixture.h"
#include "orders/dialogos/U_DigitacaoPedidoMover.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "ui/Dialogs.h"

namespace {

class Mover : public FormsTest {
  protected:
    Mover() {
        Permissoes(0, 0, 0);
        L = New<TF_DigitacaoPedido>(nullptr);
        L->Show();
        ui.Pick(Ui(*L).ComboPeriodo, "Este Mês");
        ui.Click(L->B_Localiza);
        SemErros();
    }
    ~Mover() override {
        if (L) L->Free();
    }
    // Shows the dialog on the list's focused order and runs the script.
    void Mostra(bool desfazer, const std::function<void(TF_DigitacaoPedidoMover&)>& script) {
        TOwned<TF_DigitacaoPedidoMover> f = NewOwned<TF_DigitacaoPedidoMover>(nullptr, L.Get());
        f->vDesfazer = desfazer;
        ui.OnModal<TF_DigitacaoPedidoMover>([&](TF_DigitacaoPedidoMover& d) {
            script(d);
            aberto = d.InModalLoop();
            if (aberto) d.Close();
        });
        f->ShowModal();
    }
    // SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, CODIGO_EMPRESA_MOVIDO, SITUACAO_MOVIDO of the orders
    // numbered 1002.
    std::vector<std::vector<String>> Pedidos1002() {
        auto r = Exec(
            "SELECT SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, CODIGO_EMPRESA_MOVIDO, SITUACAO_MOVIDO, "
            "SEQUENCIAL_MOTIVO_CANCELAMENTO FROM TORVA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 1002 ORDER BY 1");
        std::vector<std::vector<String>> v;
        for (const auto& l : r.Rows) {
            std::vector<String> s;
            for (const Variant& x : l) s.push_back(x.IsNull() ? String() : x.AsString());
            v.push_back(s);
        }
        return v;
    }
    // Moves order 1002 to company 2 and leaves the list on the copy.
    String MoveParaDois() {
        EXPECT_TRUE(L->MainTable->Locate("NUMERO_PEDIDO", 1002));
        Mostra(false, [&](TF_DigitacaoPedidoMover& d) {
            std::vector<String> itens;
            for (int i = 0; i < Ui(d).ComboEmpresa->UserItemCount(); ++i)
                itens.push_back(Ui(d).ComboEmpresa->UserItemText(i));
            EXPECT_EQ(itens.size(), 1u);  // the order's own company is never offered
            EXPECT_EQ(itens.at(0).substr(0, 5), "(02) ");
            EXPECT_EQ(Ui(d).txtPedido->Text(), "1002");
            ui.ExpectMessage(
                "O Pedido 1002 será cancelado na Empresa 1 e será movido para a Empresa 2. Confirma a operação?",
                mrYes);
            ui.Click(Ui(d).B_Confirmar);
        });
        EXPECT_FALSE(aberto);
        SemErros();
        return Pedidos1002().back()[0];
    }
    void ListaNaCopia() {
        ui.Pick(Ui(*L).ComboEmpresa, 1);
        ui.Click(L->B_Localiza);
        ASSERT_TRUE(L->MainTable->Locate("NUMERO_PEDIDO", 1002));
        ASSERT_EQ(L->MainTable->FieldByName("CODIGO_EMPRESA")->AsInteger(), 2);
    }

    TComponentRef<TF_DigitacaoPedido> L;
    bool aberto = false;
};

}  // namespace

TEST_F(Mover, MovingAndUndoingBringsTheSourceBack) {
    const String copia = MoveParaDois();
    auto p = Pedidos1002();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0][2], "C");
    EXPECT_EQ(p[0][5], "1");
    EXPECT_EQ(p[1][1], "2");
    EXPECT_EQ(p[1][3], "1");
    EXPECT_EQ(p[1][4], "E");

    ListaNaCopia();
    Mostra(true, [&](TF_DigitacaoPedidoMover& d) {
        EXPECT_FALSE(Ui(d).ComboEmpresa->Enabled());
        EXPECT_EQ(Ui(d).ComboEmpresa->KeyValue().AsInteger(), 1);
        ui.ExpectMessage(
            "O Pedido 1002 será excluído na Empresa 2 e será reativado para a Empresa 1. Confirma a operação?",
            mrYes);
        ui.Click(Ui(d).B_Confirmar);
    });
    EXPECT_FALSE(aberto);
    SemErros();
    p = Pedidos1002();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0][1], "1");
    EXPECT_EQ(p[0][2], "E");
    EXPECT_EQ(p[0][5], "");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", {{"P", copia}})
                  .AsInteger(),
              0);
}

TEST_F(Mover, UndoIsRefusedOnALoadListAndWithAnInvoice) {
    const String copia = MoveParaDois();
    struct Caso {
        const char* Nome;
        const char* Preparo;
        const char* Mensagem;
    } casos[] = {
        {"load list", "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 2 WHERE SEQUENCIAL_PEDIDO = :P",
         "Atenção! O pedido 1002 está adicionado ao Romaneio 2. Para que seja possível desfazer a transferência de empresa, remova o pedido da carga."},
        {"invoice",
         "INSERT INTO TORVA_MAT.NOTA_SAIDA (ID_NOTA_SAIDA, CODIGO_EMPRESA, NR_NF, ESPECIE, SERIE, "
         "DATA_EMISSAO, "
         "SITUACAO, SEQUENCIAL_PEDIDO) VALUES (9901, 2, 777, 'NF', '1', SYSDATE, 'N', :P)",
         "Atenção! O pedido 1002 possui nota fiscal emitida. Não é possível desfazer a transferência de empresa."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Exec("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = :P",
             {{"P", copia}});
        Exec(c.Preparo, {{"P", copia}});
        ListaNaCopia();
        Mostra(true, [&](TF_DigitacaoPedidoMover& d) {
            ui.ExpectMessageContaining("Confirma a operação?", mrYes);
            ui.ExpectMessage(c.Mensagem);
            ui.Click(Ui(d).B_Confirmar);
            EXPECT_EQ(ui.Messages().back().Kind, mtWarning);
        });
        EXPECT_TRUE(aberto);
        SemErros();
        EXPECT_EQ(Pedidos1002().size(), 2u);
        EXPECT_EQ(Pedidos1002()[0][2], "C");
    }
}

// The list shows order 1002 on no load list; before Ana confirms the move another user puts it on load
// list 2 and commits: the move is refused as another user's change and nothing is moved (no copy, the
// source not cancelled).
TEST_F(Mover, MovingAnOrderAnotherUserPutOnALoadListMeanwhileIsRefused) {
    ASSERT_TRUE(L->MainTable->Locate("NUMERO_PEDIDO", 1002));
    host().Admin()->Execute(
        "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 2, ORDEM_CARREGAMENTO = 1 WHERE NUMERO_PEDIDO = 1002");
    Mostra(false, [&](TF_DigitacaoPedidoMover& d) {
        ui.ExpectMessageContaining("Confirma a operação?", mrYes);
        ui.Click(Ui(d).B_Confirmar);
    });
    EXPECT_TRUE(aberto);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_NE(
        ui.Errors()[0].find("Outro usuário alterou ou excluiu o pedido 1002 (romaneio) depois que esta tela"),
        String::npos)
        << ui.Errors()[0];
    const auto p = Pedidos1002();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NE(p[0][2], "C");
}

// The list shows the copy of a move on no load list; another user puts it on load list 96 and commits
// before Ana confirms the undoing: it is refused as another user's change, the copy stays with its
// items and on list 96, and the source stays cancelled. Alone, the undoing goes through (the test
// above).
TEST_F(Mover, UndoingAMoveOfACopyAnotherUserPutOnALoadListIsRefused) {
    const String copia = MoveParaDois();
    ListaNaCopia();
    const int itens =
        Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", {{"P", copia}})
            .AsInteger();
    ASSERT_GT(itens, 0);
    host().Admin()->Execute(
        "BEGIN INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, USUARIO_VISTO) VALUES "
        "(96, 2, SYSDATE, 'BRUNO'); UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 96 WHERE SEQUENCIAL_PEDIDO = " +
        copia + "; COMMIT; END;");
    Mostra(true, [&](TF_DigitacaoPedidoMover& d) {
        ui.ExpectMessageContaining("Confirma a operação?", mrYes);
        ui.ExpectMessageContaining(
            "Outro usuário alterou ou excluiu o pedido 1002 (romaneio) depois que esta tela");
        ui.Click(Ui(d).B_Confirmar);
        EXPECT_EQ(ui.Messages().back().Kind, mtError);
    });
    EXPECT_TRUE(aberto);
    SemErros();
    const auto p = Pedidos1002();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0][2], "C");
    EXPECT_EQ(
        Value("SELECT SEQUENCIAL_ROMANEIO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", {{"P", copia}})
            .AsInteger(),
        96);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", {{"P", copia}})
                  .AsInteger(),
              itens);
}
