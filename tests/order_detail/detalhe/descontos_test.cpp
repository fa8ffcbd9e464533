// The order header's discount tab on the demo database, without the form: an order row of agent 10
// (who may grant the financial discount) and customer 102 (DF), the tab's controls on their own, and
// what the tab shows and writes for the customer's Suframa registration and the commercial agreements.
#include <gtest/gtest.h>

#include "db/DBTables.h"
#include "framework/Dados.h"
#include "order_detail/detalhe/DescontosDoPedido.h"
#include "tests/order_detail/LinhaDoPedido.h"
#include "tests/support/db/SharedDatabase.h"
#include "ui/ComCtrls.h"
#include "ui/StdCtrls.h"

namespace {

class DescontosPedido : public testdb::SharedDatabaseTest {
  protected:
    DescontosPedido() {
        // The Suframa rate of category 1 in the customer's state region.
        Exec("UPDATE TORVA_VEN.ITEM_GRUPO_ICMS SET DESCONTO_SUFRAMA = 7 WHERE ID_ITEM_GRUPO_ICMS = 10");
        for (TControl** c :
             {&c_.Label14, &c_.Label19, &c_.Label15, &c_.Label21, &c_.Label16, &c_.Label22, &c_.Label34})
            *c = New<TLabel>(dono_.get());
        for (TWinControl** c : {&c_.DBEdit2, &c_.DBEdit7, &c_.DBEdit8}) *c = New<TEdit>(dono_.get());
        c_.TabSheet1 = New<TTabSheet>(dono_.get());
        descontos_ = New<TDescontosDoPedido>(
            dono_.get(), [this] { return pedido_.get(); }, [] { return Int64{1}; }, c_, acordos_.get());
    }
    // A new order of the agent and customer in company 1, category 1, issued today.
    void Abre(Int64 Agente = 10, Int64 Cliente = 102) {
        pedido_ = LinhaDoPedido(
            "SELECT 1 CODIGO_EMPRESA, :AGENTE CODIGO_REPRESENTANTE, :CLIENTE CODIGO_CLIENTE, "
            "CAST(NULL AS NUMBER) ID_ESPECIE_COBRANCA, 2 SEQUENCIAL_CONDICAO_PAGAMENTO, "
            "1 SEQUENCIAL_CATEGORIA_PEDIDO, CAST(NULL AS NUMBER) ID_SECAO_COMERCIAL, TRUNC(SYSDATE) "
            "DATA_EMISSAO, 'A' SITUACAO, CAST(NULL AS NUMBER) DESCONTO_PROMOCIONAL, CAST(NULL AS NUMBER) "
            "DESCONTO_DUPLICATA, CAST(NULL AS NUMBER) DESCONTO_ESPECIAL FROM DUAL",
            {{"AGENTE", Agente}, {"CLIENTE", Cliente}});
    }
    double Campo(const char* Nome) { return pedido_->FieldByName(Nome)->AsFloat(); }

    TOwned<TComponent> dono_ = NewOwned<TComponent>(nullptr);
    TControlesDescontos c_;
    TOwned<TQuery> acordos_ = dados::Prepara("");
    TOwned<TQuery> pedido_;
    TComponentRef<TDescontosDoPedido> descontos_;
};

// Agent 10 may grant the financial discount only: the tab shows it and hides and clears the others.
TEST_F(DescontosPedido, TheAgentsDiscountsShowTheTab) {
    Abre();
    const std::optional<TLimitesDesconto> limites = descontos_->Visualiza();
    ASSERT_TRUE(limites.has_value());
    EXPECT_EQ(limites->Promocional + limites->Especial + limites->Financeiro, 0);
    EXPECT_TRUE(c_.TabSheet1->TabVisible());
    EXPECT_TRUE(c_.DBEdit8->Visible());
    EXPECT_FALSE(c_.DBEdit2->Visible());
    EXPECT_FALSE(c_.DBEdit7->Visible());
    EXPECT_FALSE(c_.Label34->Visible());
    EXPECT_EQ(Campo("DESCONTO_PROMOCIONAL"), 0);
    // An agent who may grant none, for a customer without a registration: no tab.
    Exec("UPDATE TORVA_FIN.REPRESENTANTE SET DESCONTO_CONCEDIDO = 0 WHERE CODIGO_REPRESENTANTE = 10");
    descontos_->Visualiza();
    EXPECT_FALSE(c_.TabSheet1->TabVisible());
    // Without an open order row nothing is read.
    pedido_->Close();
    EXPECT_FALSE(descontos_->Visualiza().has_value());
}

// The Suframa registration is valid up to its validity date, inclusive: the rate becomes the
// promotional discount, fixed; an agreement's promotional value replaces it and gives its limit.
TEST_F(DescontosPedido, SuframaRateAndAgreements) {
    struct Caso {
        const char* nome;
        const char* validade;  // SQL of the validity date
        double promocionalAcordo;
        double promocional;
        bool nota;
        double limite;
    };
    const Caso casos[] = {
        {"valid up to today", "TRUNC(SYSDATE)", 0, 7, true, 0},
        {"expired yesterday", "TRUNC(SYSDATE) - 1", 0, 0, false, 0},
        {"no validity date", "NULL", 0, 0, false, 0},
        {"an agreement's promotional value", "TRUNC(SYSDATE)", 2, 2, true, 5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Exec(String("UPDATE TORVA_FIN.CLIENTE SET SUFRAMA = '200123456', DATA_VALIDADE_SUFRAMA = ") +
             c.validade + " WHERE CODIGO_CLIENTE = 102");
        Exec("DELETE FROM TORVA_VEN.CONDICAO_DESCONTO WHERE ID_CONDICAO_DESCONTO = 90");
        if (c.promocionalAcordo > 0)
            Exec(
                "INSERT INTO TORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_CLIENTE, "
                "DESCONTO_PROMOCIONAL, DESCONTO_PROMOCIONAL_ATE) VALUES (90, 102, :1, 5)",
                {{"1", c.promocionalAcordo}});
        Abre();
        const std::optional<TLimitesDesconto> limites = descontos_->Visualiza();
        ASSERT_TRUE(limites.has_value());
        EXPECT_EQ(Campo("DESCONTO_PROMOCIONAL"), c.promocional);
        EXPECT_EQ(c_.Label34->Visible(), c.nota);
        EXPECT_EQ(c_.DBEdit2->Visible(), c.promocional > 0);
        if (c.promocional > 0) {
            EXPECT_FALSE(c_.DBEdit2->Enabled());
        }
        EXPECT_EQ(limites->Promocional, c.limite);
    }
}

// The agreements' query binds the order's keys: the customer's own agreement comes first.
TEST_F(DescontosPedido, AgreementsQueryOfTheOrder) {
    Exec(
        "INSERT INTO TORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_CLIENTE, DESCONTO_INSTRUCAO, "
        "DESCONTO_INSTRUCAO_ACRESCIDO) VALUES (91, 102, 3, 1)");
    Abre();
    acordos_->Open();
    ASSERT_FALSE(acordos_->IsEmpty());
    EXPECT_EQ(acordos_->FieldByName("CODIGO_CLIENTE")->AsInteger(), 102);
    EXPECT_EQ(acordos_->FieldByName("CONDICAO_DESCONTO_VALOR")->AsFloat(), 3);
    acordos_->Close();
    // Another customer's order does not see it.
    Abre(10, 101);
    acordos_->Open();
    for (; !acordos_->Eof(); acordos_->Next())
        EXPECT_NE(acordos_->FieldByName("CODIGO_CLIENTE")->AsInteger(), 102);
}

}  // namespace
