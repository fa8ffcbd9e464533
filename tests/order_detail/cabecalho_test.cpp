// The order header acted on as the user on the demo database: a new order typed from agent and
// customer to delivery date, the refusals of each header field with their texts and focus, the
// defaults the customer brings, the header-completion step and the lookup texts.
#include "Fixture.h"
#include "framework/RegistroBiblioteca.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedido.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/StdCtrls.h"
#include "ui/cxDBEdits.h"

namespace {

class Cabecalho : public FormsTest {
  protected:
    Cabecalho() { Permissoes(0, 0, 0); }
    ~Cabecalho() override {
        if (Lista) Lista->Free();
        PesquisaGlobalDetalhe() = original_;
    }
    void AbreLista() {
        Lista = New<TF_DigitacaoPedido>(nullptr);
        F_DigitacaoPedido = Lista.Get();
        Lista->Show();
        ui.Pick(Lista->ComboPeriodo, "Este Mês");
        ui.Click(Lista->B_Localiza);
    }
    // Clicks New in the list; Acoes runs while the detail is shown, then the detail is left (saving
    // nothing unless the script saved).
    void Novo(const std::function<void()>& Acoes) {
        if (!Lista) AbreLista();
        ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm& f) {
            D = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(&f);
            B_AdicionaClicado = 0;
            D->B_Adiciona->OnClick = [this](TObject*) { ++B_AdicionaClicado; };
            Acoes();
            if (D->MainTable->State() == dsInsert || D->MainTable->State() == dsEdit)
                ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
            ui.Click(D->B_Sair);
        });
        ui.Click(Lista->B_Novo);
    }
    // Types a value into a header edit and leaves it (its exit runs).
    void Digita(TDBEdit* Campo, const String& Valor, TWinControl* Depois = nullptr) {
        ui.Type(Campo, Valor);
        ui.Focus(Depois != nullptr ? Depois : static_cast<TWinControl*>(D->DBMemo5));
    }
    String Campo(const char* nome) { return D->MainTable->FieldByName(nome)->AsString(); }

    TComponentRef<TF_DigitacaoPedido> Lista;
    TF_DigitacaoPedidoDetalhe* D = nullptr;
    int B_AdicionaClicado = 0;

  private:
    TPesquisaGlobalDetalhe original_ = PesquisaGlobalDetalhe();
};

// Ana clicks New, types agent and customer (the entity codes of agent 10 and customer 102), sets
// the delivery date and saves without closing: the stored order carries what the header filled.
TEST_F(Cabecalho, AnaTypesAgentAndCustomerSetsTheDeliveryDateAndSaves) {
    Variant sequencial;
    Novo([&] {
        Digita(D->DBEdit1, "10", D->DBEdit4);
        Digita(D->DBEdit4, "102");
        SemErros();
        EXPECT_EQ(Campo("CODIGO_REPRESENTANTE"), "10");
        EXPECT_EQ(Campo("CODIGO_CLIENTE"), "102");
        EXPECT_EQ(Campo("REGIAO_VENDA"), "BRASÍLIA");
        EXPECT_EQ(Campo("SEQUENCIAL_CATEGORIA_PEDIDO"), "1");  // the agent's default category
        EXPECT_EQ(Campo("NUMERO_TABELA"), "2");                // the customer's only table, locked
        EXPECT_FALSE(D->DBEdit5->Enabled());
        EXPECT_FALSE(Campo("CODIGO_CONDICAO_PAGAMENTO").empty());
        EXPECT_EQ(Campo("ID_ESPECIE_COBRANCA"), "1");  // the customer's default of its two types
        EXPECT_EQ(Campo("CODIGO_MODALIDADE_FRETE"), "0");
        EXPECT_EQ(B_AdicionaClicado, 0);  // the header is not complete yet
        ui.Tick(D->CheckBox1, true);
        ui.Act(D, [&] { D->MainTable->FieldByName("DATA_ENTREGA")->SetAsDateTime(Date() + 2); });
        ui.Focus(D->AdrockDBDateTimeEdit1);
        ui.Focus(D->DBMemo5);
        EXPECT_TRUE(D->DataEntrega_OK);
        ui.ExpectMessage("Fechar o pedido?", mrNo);
        ui.Click(D->B_Grava);
        SemErros();
        sequencial = D->MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value();
    });
    SemErros();
    ASSERT_FALSE(sequencial.IsNull());
    const String onde = " FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " + sequencial.AsString();
    EXPECT_EQ(Value("SELECT CODIGO_REPRESENTANTE" + onde).AsString(), "10");
    EXPECT_EQ(Value("SELECT CODIGO_CLIENTE" + onde).AsString(), "102");
    EXPECT_EQ(Value("SELECT SEQUENCIAL_REGIAO_VENDA" + onde).AsString(), "2");
    EXPECT_EQ(Value("SELECT SEQUENCIAL_CATEGORIA_PEDIDO" + onde).AsString(), "1");
    EXPECT_EQ(Value("SELECT SEQUENCIAL_TABELA_PRECO" + onde).AsString(), "2");
    EXPECT_EQ(Value("SELECT ID_ESPECIE_COBRANCA" + onde).AsString(), "1");
    EXPECT_EQ(Value("SELECT CODIGO_MODALIDADE_FRETE" + onde).AsString(), "0");
    EXPECT_EQ(Value("SELECT NVL(FECHADO, 0)" + onde).AsInteger(), 0);
    EXPECT_FALSE(Value("SELECT DATA_ENTREGA" + onde).IsNull());
}

}  // namespace
