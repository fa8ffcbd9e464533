// Cutting an order item as the user: the cut dialog opened from the detail form, its refusals, and
// the committed item.
#include "framework/RegistroBiblioteca.h"
#include "order_detail/cortes/U_DigitacaoPedidoCorteProduto.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "tests/order_detail/PedidoAberto.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/NumEdit.h"
#include "ui/StdCtrls.h"

namespace {

// Order 1003: one item (5), 50 kg of product 1003.
class Cortes : public PedidoAberto {
  protected:
    Variant Armazenado(const char* coluna) {
        return Value(String("SELECT ") + coluna +
                     " FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    }
};

// Exactly the original minus what was already cut is allowed, 0.001 kg more is refused; the cut
// is committed on the item and the grid shows the item's new quantity.
TEST_F(Cortes, CutsUpToTheOriginalLessWhatWasCut) {
    Exec(
        "UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 40, QUANTIDADE_ORIGINAL = 50, QUANTIDADE_CORTE = 10 "
        "WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    Exec("UPDATE TORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    Altera([&] {
        ui.OnModal<TF_DigitacaoPedidoCorteProduto>([&](TF_DigitacaoPedidoCorteProduto& c) {
            ui.ExpectMessage("A quantidade à cortar deve ser maior que zero!");
            ui.Click(Ui(c).btnCortarProduto);
            ui.Type(Ui(c).nedtQtdeCortar, "40,001");
            ui.ExpectMessage("A Justificativa deve ser preenchida!");
            ui.Click(Ui(c).btnCortarProduto);
            ui.Type(Ui(c).mmJustificativa, "Sem estoque");
            ui.ExpectMessage(
                "Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade Original do item do pedido!");
            ui.Click(Ui(c).btnCortarProduto);
            EXPECT_EQ(Armazenado("QUANTIDADE_CORTE"), Variant(10));
            Ui(c).nedtQtdeCortar->SetValue(40);
            ui.Click(Ui(c).btnCortarProduto);
        });
        ui.Click(Ui(*D).btnCortarProdutoPedido);
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_EQ(Ui(*D).Q_Item_Pedido->FieldByName("QUANTIDADE")->AsFloat(), 0);
    });
    EXPECT_EQ(Armazenado("QUANTIDADE"), Variant(0));
    EXPECT_EQ(Armazenado("QUANTIDADE_CORTE"), Variant(50));
    EXPECT_EQ(Armazenado("QUANTIDADE_RESGATADA"), Variant(0));
    EXPECT_EQ(Armazenado("EXPEDIDO"), Variant(1));
    EXPECT_EQ(Armazenado("JUSTIFICATIVA_CORTE"), Variant(String("Sem estoque")));
    EXPECT_FALSE(Armazenado("DATA_CORTE").IsNull());
    EXPECT_FALSE(Armazenado("USUARIO_CORTE").IsNull());
}

// Tab out of the justification with a quantity typed cuts at once; the item's fields are shown
// read-only from the detail's item.
TEST_F(Cortes, TabWithQuantityAndJustificationCuts) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    Altera([&] {
        ui.OnModal<TF_DigitacaoPedidoCorteProduto>([&](TF_DigitacaoPedidoCorteProduto& c) {
            EXPECT_EQ(Ui(c).dbtCodigoProduto->Caption(), "1003");
            EXPECT_EQ(Ui(c).dbtUnidadeQuantidade->Caption(), "QUILOS");
            ui.Type(Ui(c).nedtQtdeCortar, "5");
            ui.Tab();
            EXPECT_TRUE(c.Visible());  // no justification yet
            ui.Type(Ui(c).mmJustificativa, "Sem estoque");
            ui.Tab();
        });
        ui.Click(Ui(*D).btnCortarProdutoPedido);
    });
    EXPECT_EQ(Armazenado("QUANTIDADE"), Variant(45));
    EXPECT_EQ(Armazenado("QUANTIDADE_CORTE"), Variant(5));
}

// The item dataset shows the unit as "KG" or "UN": a weight item is cut in kilos with three decimals
// (12,345 kg stores 12.345), a unit item in whole units.
TEST_F(Cortes, WeightItemsAreCutWithThreeDecimals) {
    struct Caso {
        const char* unidade;  // as stored
        int casas;
        const char* digitado;
        double cortado;
    };
    const Caso casos[] = {{"P", 3, "12,345", 12.345}, {"U", 0, "12", 12}};
    Exec("UPDATE TORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.unidade);
        Exec(
            "UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 50, QUANTIDADE_ORIGINAL = 50, QUANTIDADE_CORTE = "
            "0, "
            "TIPO_UNIDADE_MEDIDA = :1 WHERE SEQUENCIAL_ITEM_PEDIDO = 5",
            {{"1", String(c.unidade)}});
        Altera([&] {
            ui.OnModal<TF_DigitacaoPedidoCorteProduto>([&](TF_DigitacaoPedidoCorteProduto& d) {
                EXPECT_EQ(static_cast<int>(Ui(d).nedtQtdeCortar->Decimals()), c.casas);
                ui.Type(Ui(d).nedtQtdeCortar, c.digitado);
                ui.Type(Ui(d).mmJustificativa, "Sem estoque");
                ui.Click(Ui(d).btnCortarProduto);
            });
            ui.Click(Ui(*D).btnCortarProdutoPedido);
        });
        EXPECT_NEAR(Armazenado("QUANTIDADE_CORTE").AsFloat(), c.cortado, 1e-9);
        EXPECT_NEAR(Armazenado("QUANTIDADE").AsFloat(), 50 - c.cortado, 1e-9);
    }
}

}  // namespace
