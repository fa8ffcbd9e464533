// A new order typed by the user whose saves the database refuses: what was typed stays on the form,
// the user saves again once the cause is gone, and the order is stored whole.
#include "Fixture.h"
#include "db/DBTables.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/StdCtrls.h"
#include "ui/cxDBEdits.h"

namespace {

class NovoPedidoRecusado : public FormsTest {
  protected:
    NovoPedidoRecusado() { Permissoes(0, 0, 0); }
    ~NovoPedidoRecusado() override {
        if (Lista) Lista->Free();
    }
    // The errors that reached the application's handler since the last call.
    std::vector<String> NovosErros() {
        const std::vector<String> todos = ui.Errors();
        std::vector<String> e(todos.begin() + static_cast<long>(vistos_), todos.end());
        vistos_ = todos.size();
        return e;
    }
    String Campo(const char* nome) { return D->MainTable->FieldByName(nome)->AsString(); }
    Int64 Conta(const char* sql) { return Value(sql).AsInt64(); }

    // The order list shown, this month's orders listed.
    void AbreLista() {
        Lista = New<TF_DigitacaoPedido>(nullptr);
        F_DigitacaoPedido = Lista.Get();
        Lista->Show();
        ui.Pick(Ui(*Lista).ComboPeriodo, "Este Mês");
        ui.Click(Lista->B_Localiza);
    }
    // On the new order's detail (which becomes D): agent 10, customer 102, ticked, delivery in two
    // days, as the user types them.
    void DigitaCabecalho(TCustomForm& f) {
        D = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(&f);
        ui.Type(Ui(*D).DBEdit1, "10");
        ui.Focus(Ui(*D).DBEdit4);
        ui.Type(Ui(*D).DBEdit4, "102");
        ui.Focus(Ui(*D).DBMemo5);
        ui.Tick(Ui(*D).CheckBox1, true);
        ui.Act(D, [&] { D->MainTable->FieldByName("DATA_ENTREGA")->SetAsDateTime(Date() + 2); });
        ui.Focus(Ui(*D).AdrockDBDateTimeEdit1);
        ui.Focus(Ui(*D).DBMemo5);
    }

    TComponentRef<TF_DigitacaoPedido> Lista;
    TF_DigitacaoPedidoDetalhe* D = nullptr;

  private:
    size_t vistos_ = 0;
};

// The number the new order draws is taken meanwhile (another order holds it): the first save, when
// the user adds the first item, is refused and the header stays as typed; once the number is free the
// same save goes through and the item is added. Then the order's last save is refused while another
// session holds the database (a deadlock the server reports at once): the header change and the item
// stay; when that session ends, saving again stores them.
TEST_F(NovoPedidoRecusado, KeepsTheTypedHeaderAndItemsUntilSavedAgain) {
    const Int64 proximo = Value("SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL").AsInt64() + 1;
    Exec("UPDATE TORVA_VEN.PEDIDO SET NUMERO_PEDIDO = :N WHERE SEQUENCIAL_PEDIDO = 5", {{"N", proximo}});
    const String doNovo = " FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " + IntToStr(proximo);
    AbreLista();
    std::unique_ptr<ora::Session> outra;
    ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm& f) {
        DigitaCabecalho(f);
        ASSERT_TRUE(NovosErros().empty());

        // the number is taken: refused, the header stays
        ui.Click(Ui(*D).B_Adiciona);
        std::vector<String> erros = NovosErros();
        ASSERT_EQ(erros.size(), 1u);
        EXPECT_NE(erros[0].find("ORA-00001"), String::npos) << erros[0];
        EXPECT_EQ(Conta(("SELECT COUNT(*)" + doNovo).c_str()), 0);
        EXPECT_EQ(Campo("NUMERO_PEDIDO"), IntToStr(proximo));
        EXPECT_EQ(Ui(*D).DBEdit1->Text(), "10");
        EXPECT_EQ(Ui(*D).DBEdit4->Text(), "102");
        EXPECT_EQ(Campo("CODIGO_CLIENTE"), "102");
        EXPECT_EQ(D->MainTable->FieldByName("DATA_ENTREGA")->AsDateTime(), Date() + 2);

        // the number freed: the same save, and the item
        Exec("UPDATE TORVA_VEN.PEDIDO SET NUMERO_PEDIDO = 1005 WHERE SEQUENCIAL_PEDIDO = 5");
        ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& form) {
            auto& item = dynamic_cast<TF_DigitacaoPedidoDetalheProduto&>(form);
            ui.Type(Ui(item).Codigo_Produto, "1001");
            ui.Focus(Ui(item).DBEdit2);
            ui.Type(Ui(item).DBEdit2, "10");
            ui.Focus(Ui(item).DBEdit3);
            ui.Type(Ui(item).DBEdit3, "64,00");
            ui.Focus(Ui(item).DBEdit2);
            ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
            ui.Click(item.B_Sair);
        });
        ui.Click(Ui(*D).B_Adiciona);
        EXPECT_TRUE(NovosErros().empty());
        EXPECT_EQ(Conta(("SELECT COUNT(*)" + doNovo).c_str()), 1);
        EXPECT_EQ(Ui(*D).Q_Item_Pedido->RecordCount(), 1);

        // the last save refused while another session holds the database
        ui.Type(Ui(*D).DBMemo5, "Entregar pela manhã.");
        ui.Focus(Ui(*D).DBEdit4);
        outra = host().Connect("BRUNO");
        outra->StartTransaction();
        outra->Execute("UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO = 'bloqueio' WHERE SEQUENCIAL_PEDIDO = 2");
        ui.ExpectMessage("Fechar o pedido?", mrNo);
        ui.Click(D->B_Grava);
        erros = NovosErros();
        ASSERT_EQ(erros.size(), 1u);
        EXPECT_NE(erros[0].find("ORA-00060"), String::npos) << erros[0];
        EXPECT_TRUE(D->Visible());
        EXPECT_EQ(Trim(Ui(*D).DBMemo5->Text()), "Entregar pela manhã.");
        EXPECT_EQ(Ui(*D).Q_Item_Pedido->RecordCount(), 1);
        EXPECT_EQ(Ui(*D).Q_Item_Pedido->FieldByName("CODIGO_PRODUTO")->AsString(), "1001");

        // that session ends: saved
        outra->Rollback();
        ui.ExpectMessage("Fechar o pedido?", mrNo);
        ui.Click(D->B_Grava);
        EXPECT_TRUE(NovosErros().empty());
    });
    ui.Click(Lista->B_Novo);
    EXPECT_TRUE(NovosErros().empty());
    EXPECT_EQ(Value("SELECT TRIM(OBSERVACAO_PEDIDO) || ' ' || CODIGO_REPRESENTANTE || ' ' || CODIGO_CLIENTE "
                    "|| ' ' || "
                    "TO_CHAR(DATA_ENTREGA, 'DD/MM/YYYY') || ' ' || NUMERO_PEDIDO" +
                    doNovo)
                  .AsString(),
              "Entregar pela manhã. 10 102 17/03/2024 " + IntToStr(proximo));
    EXPECT_EQ(Value("SELECT SEQUENCIAL_PRODUTO || ' ' || QUANTIDADE || ' ' || VALOR_UNITARIO FROM "
                    "TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                    {{"P", proximo}})
                  .AsString(),
              "1 10 64");
}

// The item's key is taken meanwhile: the item's save, on leaving its price, is refused and says so
// (the error reaches the user) and the item stays as typed on the item form.
TEST_F(NovoPedidoRecusado, KeepsTheTypedItemUntilSavedAgain) {
    AbreLista();
    Variant pedido;
    ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm& f) {
        DigitaCabecalho(f);
        pedido = D->MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value();
        const Int64 item = Value("SELECT TORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL FROM DUAL").AsInt64() + 1;
        Exec(
            "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
            "SEQUENCIAL_PRODUTO, "
            "QUANTIDADE, VALOR_UNITARIO) VALUES (:K, 2, 1, 1, 1)",
            {{"K", item}});
        ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& form) {
            auto& f = dynamic_cast<TF_DigitacaoPedidoDetalheProduto&>(form);
            ui.Type(Ui(f).Codigo_Produto, "1001");
            ui.Focus(Ui(f).DBEdit2);
            ui.Type(Ui(f).DBEdit2, "10");
            ui.Focus(Ui(f).DBEdit3);
            ui.Type(Ui(f).DBEdit3, "64,00");
            ui.Focus(Ui(f).DBEdit2);
            const std::vector<String> erros = NovosErros();
            ASSERT_EQ(erros.size(), 1u);
            EXPECT_NE(erros[0].find("ORA-00001"), String::npos) << erros[0];
            EXPECT_EQ(Ui(f).Codigo_Produto->Text(), "1001");
            EXPECT_EQ(f.MainTable->FieldByName("QUANTIDADE")->AsFloat(), 10);
            EXPECT_EQ(f.MainTable->FieldByName("VALOR_UNITARIO")->AsFloat(), 64);
            EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                            {{"P", pedido}})
                          .AsInt64(),
                      0);
            ui.Click(f.B_Sair);
        });
        ui.Click(Ui(*D).B_Adiciona);
        EXPECT_EQ(Ui(*D).Q_Item_Pedido->RecordCount(), 0);
        ui.ExpectMessage("Fechar o pedido?", mrNo);
        ui.Click(D->B_Grava);
    });
    ui.Click(Lista->B_Novo);
    EXPECT_TRUE(NovosErros().empty());
}

}  // namespace
