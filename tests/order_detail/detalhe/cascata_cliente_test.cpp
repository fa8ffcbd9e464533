// Leaving the customer field of a new order, for every demo customer: the cascade ends (it once
// re-ran the field's own exit through the collection type's focus move until the stack ran out) and
// leaves the collection type its defaults give: the customer's only type, locked; the customer's
// default of several, open to change; nothing for a customer without types of its own whose agent
// has several.
#include <fstream>
#include <sstream>

#include "Fixture.h"
#include "db/DBTables.h"
#include "hostsim/SqlScript.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/StdCtrls.h"

namespace {

class CascataCliente : public FormsTest {
  protected:
    CascataCliente() {
        Permissoes(0, 0, 0);
        // Customer 106 (demo/detalhe.sql) has no collection type of its own.
        std::ifstream f(String(TORVA_SOURCE_DIR) + "/hostsim/demo/detalhe.sql");
        std::stringstream texto;
        texto << f.rdbuf();
        hostsim::RunScript(session(), "demo/detalhe.sql", texto.str());
    }
    ~CascataCliente() override {
        if (Lista) Lista->Free();
        if (outra_) DataModule_Library->Database1->SetHandle(&session());
    }
    void ComoUsuario(const String& usuario) {
        outra_ = host().Connect(usuario);
        outra_->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(1); END;");
        DataModule_Library->Database1->SetHandle(outra_.get());
    }
    // New in the list; Acoes runs while the detail is shown, which is then left without saving.
    void Novo(const std::function<void()>& Acoes) {
        Lista = New<TF_DigitacaoPedido>(nullptr);
        F_DigitacaoPedido = Lista.Get();
        Lista->Show();
        ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm& f) {
            D = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(&f);
            Acoes();
            ui.Act(D, [&] { D->MainTable->Cancel(); });
            ui.Click(D->B_Sair);
        });
        ui.Click(Lista->B_Novo);
    }
    // Alter in the list on the order, found this month or the last; the detail is left as in Novo.
    void Altera(Int64 Numero, const std::function<void()>& Acoes) {
        Lista = New<TF_DigitacaoPedido>(nullptr);
        F_DigitacaoPedido = Lista.Get();
        Lista->Show();
        for (const char* periodo : {"Este Mês", "Mês Passado"}) {
            ui.Pick(Ui(*Lista).ComboPeriodo, periodo);
            ui.Click(Lista->B_Localiza);
            if (Lista->MainTable->Locate("NUMERO_PEDIDO", Numero)) break;
        }
        ASSERT_TRUE(Lista->MainTable->Locate("NUMERO_PEDIDO", Numero));
        ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm& f) {
            D = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(&f);
            Acoes();
            ui.Act(D, [&] { D->MainTable->Cancel(); });
            ui.Click(D->B_Sair);
        });
        ui.Click(Lista->B_Altera);
    }
    String Campo(const char* nome) { return D->MainTable->FieldByName(nome)->AsString(); }

    TComponentRef<TF_DigitacaoPedido> Lista;
    TF_DigitacaoPedidoDetalhe* D = nullptr;

  private:
    std::unique_ptr<ora::Session> outra_;
};

// Bruno's new order for Boi Gordo (agent 11, customer 101, one collection type of its own): the user
// leaves the customer field for the observations.
TEST_F(CascataCliente, BrunoLeavesTheCustomerFieldOfANewOrder) {
    ComoUsuario("BRUNO");
    Novo([&] {
        ui.Type(Ui(*D).DBEdit1, "11");
        ui.Focus(Ui(*D).DBEdit4);
        ui.Type(Ui(*D).DBEdit4, "101");
        ui.Focus(Ui(*D).DBMemo5);
        SemErros();
        EXPECT_EQ(Campo("CODIGO_CLIENTE"), "101");
        EXPECT_EQ(Campo("ID_ESPECIE_COBRANCA"), "1");
        EXPECT_EQ(Campo("DESCRICAO_ESPECIE_COBRANCA"), "BOLETO BANCÁRIO");
        EXPECT_TRUE(D->Estado().Aceitos.EspeciePagamento);
        EXPECT_TRUE(Ui(*D).DBEdit11->ReadOnly());
        EXPECT_FALSE(Ui(*D).B_EspeciePagamento->Enabled());
        // The header is not complete: the completion step put the focus back on the customer (no
        // commercial section confirmed yet). Leaving it again runs the cascade once more.
        EXPECT_EQ(D->ActiveControl(), Ui(*D).DBEdit4);
        ui.Focus(Ui(*D).DBMemo5);
        EXPECT_EQ(Campo("ID_ESPECIE_COBRANCA"), "1");
    });
    SemErros();
}

// The collection type's exit ends by focusing the check box: leaving the field for any other control
// runs that exit once, and the focus ends on the check box.
TEST_F(CascataCliente, LeavingTheCollectionTypeOfOrder1010) {
    Altera(1010, [&] {
        ui.Focus(Ui(*D).DBEdit11);
        ui.Focus(Ui(*D).DBMemo5);
        SemErros();
        EXPECT_EQ(D->ActiveControl(), Ui(*D).CheckBox1);
        EXPECT_EQ(Campo("ID_ESPECIE_COBRANCA"), "1");
    });
    SemErros();
}

// The item form saves a changed item when its price is left (the save moves the focus to the
// product and closes the form): Ana changes the price of order 1003's item and leaves the price.
TEST_F(CascataCliente, LeavingThePriceOfAChangedItemSavesItOnce) {
    int salvos = 0;
    Altera(1003, [&] {
        ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& f) {
            auto& item = dynamic_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
            auto grava = item.B_Grava->OnClick;
            item.B_Grava->OnClick = [&, grava](TObject* s) {
                ++salvos;
                grava(s);
            };
            ui.Type(Ui(item).DBEdit3, "55,00");
            ui.Focus(Ui(item).DBEdit2);
            SemErros();
            EXPECT_FALSE(item.TakesInput());  // saved and closed
        });
        ui.Click(Ui(*D).B_Altera);
        EXPECT_DOUBLE_EQ(Ui(*D).Q_Item_Pedido->FieldByName("VALOR_UNITARIO")->AsFloat(), 55);
    });
    EXPECT_EQ(salvos, 1);
    SemErros();
}

TEST_F(CascataCliente, TheCollectionTypeEveryDemoCustomerGets) {
    struct Caso {
        const char* Agente;
        const char* Cliente;
        const char* Especie;  // empty: none
        bool Travada;         // the collection-type edit locked (read-only or disabled)
        std::vector<String> Mensagens;
    };
    const Caso casos[] = {
        {"10", "100", "1", true, {}},   // two types, only the bank slip allowed without a condition
        {"11", "101", "1", true, {}},   // one type
        {"10", "102", "1", false, {}},  // two types allowed: the default one, open to change
        {"12", "103", "1", true, {}},   // one type
        {"10",
         "104",
         "",
         false,
         {"Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "}},
        {"11", "105", "3", true, {}},  // one type
        {"10", "106", "", false, {}},  // none, and its agent has two
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(String("customer ") + c.Cliente);
        for (const String& m : c.Mensagens) ui.ExpectMessage(m);
        Novo([&] {
            ui.Type(Ui(*D).DBEdit1, c.Agente);
            ui.Focus(Ui(*D).DBEdit4);
            ui.Type(Ui(*D).DBEdit4, c.Cliente);
            ui.Focus(Ui(*D).DBMemo5);
            EXPECT_EQ(Campo("CODIGO_CLIENTE"), c.Cliente);
            EXPECT_EQ(Campo("ID_ESPECIE_COBRANCA"), c.Especie);
            const bool travada = Ui(*D).DBEdit11->ReadOnly() || !Ui(*D).DBEdit11->Enabled();
            EXPECT_EQ(travada, c.Travada);
        });
        Lista->Free();
    }
    EXPECT_TRUE(ui.AllMessagesShown());
    SemErros();
}

}  // namespace
