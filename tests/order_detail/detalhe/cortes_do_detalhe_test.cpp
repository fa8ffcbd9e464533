// The cuts of the detail's items as a part of their own, on a stand-in for the detail: an item in
// expedition refused, the cut dialog opened on the current item, and what the detail reads again
// after it (its items, the order's weight, the credit panel), also when the dialog is left.
#include "order_detail/cortes/U_DigitacaoPedidoCorteProduto.h"
#include "order_detail/detalhe/CortesDoDetalhe.h"
#include "tests/order_detail/DetalheDuplo.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/NumEdit.h"
#include "ui/StdCtrls.h"

namespace {

class CortesDoDetalhe : public ParteDosItens {
  protected:
    CortesDoDetalhe() {
        Exec("UPDATE TORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
        cortar = New<TSpeedButton>(D.get());
        lista = New<TSpeedButton>(D.get());
        peso = dados::CriaQuery(
            D.get(), "Q_Peso",
            "SELECT SUM(QUANTIDADE) PESO_BRUTO FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3");
        cortes = New<TCortesDoDetalhe>(
            D.get(), *D,
            TControlesCortes{
                .btnCortarProdutoPedido = cortar, .btnListaCortesProdutos = lista, .Q_Peso = peso},
            [this] { ++creditoLido; });
        D->AbreItens();
    }
    TSpeedButton* cortar = nullptr;
    TSpeedButton* lista = nullptr;
    TQuery* peso = nullptr;
    TCortesDoDetalhe* cortes = nullptr;
    int creditoLido = 0;
};

TEST_F(CortesDoDetalhe, AnItemWithBatchesIsInExpeditionAndIsNotCut) {
    EXPECT_TRUE(cortes->ValidaCorteItemExpedido("", 5));
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA, "
        "QUANTIDADE) VALUES (900, 5, 1, 10)");
    const String mensagem =
        "ATENÇÃO: O produto 1003 - CONTRA-FILÉ BOVINO RESFRIADO encontra-se em expedição! Não será possível realizar o corte de produtos.";
    ui.ExpectMessage(mensagem);
    EXPECT_FALSE(cortes->ValidaCorteItemExpedido("", 5));
    // the button refuses the same way, before any dialog, and nothing is read again
    ui.ExpectMessage(mensagem);
    EXPECT_THROW(cortes->btnCortarProdutoPedidoClick(cortar), EAbort);
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_EQ(creditoLido, 0);
}

// The dialog cuts the detail's current item; the items, the weight and the credit are read again.
TEST_F(CortesDoDetalhe, TheDialogCutsTheCurrentItemAndTheDetailReadsItAgain) {
    ui.OnModal<TF_DigitacaoPedidoCorteProduto>([&](TF_DigitacaoPedidoCorteProduto& c) {
        EXPECT_EQ(Ui(c).dbtCodigoProduto->Caption(), "1003");
        ui.Type(Ui(c).nedtQtdeCortar, "5");
        ui.Type(Ui(c).mmJustificativa, "Sem estoque");
        ui.Click(Ui(c).btnCortarProduto);
    });
    cortes->btnCortarProdutoPedidoClick(cortar);
    EXPECT_EQ(Value("SELECT QUANTIDADE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 5"),
              Variant(45));
    EXPECT_DOUBLE_EQ(D->Itens->FieldByName("QUANTIDADE")->AsFloat(), 45);
    EXPECT_DOUBLE_EQ(peso->FieldByName("PESO_BRUTO")->AsFloat(), 45);
    EXPECT_EQ(creditoLido, 1);
    SemErros();
}

// Left without a cut: the detail still reads its items and credit again; a disabled button does nothing.
TEST_F(CortesDoDetalhe, ALeftDialogStillRefreshesAndADisabledButtonOpensNone) {
    ui.OnModal<TF_DigitacaoPedidoCorteProduto>([&](TF_DigitacaoPedidoCorteProduto& c) { ui.CloseBox(&c); });
    cortes->btnCortarProdutoPedidoClick(cortar);
    EXPECT_EQ(creditoLido, 1);
    EXPECT_TRUE(D->Itens->Active());
    cortar->SetEnabled(false);
    cortes->btnCortarProdutoPedidoClick(cortar);
    lista->SetEnabled(false);
    cortes->btnListaCortesProdutosClick(lista);
    EXPECT_EQ(creditoLido, 1);
    EXPECT_EQ(Value("SELECT QUANTIDADE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 5"),
              Variant(50));
}

}  // namespace
