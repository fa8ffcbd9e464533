// The item grid of order 1003 (item 5, product 1003 on table 2) as the user sees it: which item
// buttons the order and the item allow, and the rows' colours.
#include "framework/RegistroBiblioteca.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "tests/order_detail/PedidoAberto.h"
#include "ui/Buttons.h"
#include "ui/ExtCtrls.h"
#include "ui/Graphics.h"
#include "ui/cxGrid.h"

namespace {

class GradeItens : public PedidoAberto {
  protected:
    GradeItens() {
        Exec("UPDATE TORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    }
    // Add, alter, delete, cut list, cut: enabled or not.
    String Botoes() {
        String s;
        for (TSpeedButton* b : {Ui(*D).B_Adiciona, Ui(*D).B_Altera, Ui(*D).B_Exclui,
                                Ui(*D).btnListaCortesProdutos, Ui(*D).btnCortarProdutoPedido})
            s += b->Enabled() ? "1" : "0";
        return s;
    }
};

// The buttons follow the current item: one in expedition (a batch assigned) may only be altered,
// another allows everything; a closed order only lets its items be altered.
TEST_F(GradeItens, TheItemButtonsFollowTheOrderAndTheItem) {
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "SEQUENCIAL_TABELA_PRECO, QUANTIDADE, QUANTIDADE_ORIGINAL, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, "
        "VALOR_UNITARIO_TABELA, EXPEDIDO, MODO_EMBARQUE) VALUES (132, 3, 2, 2, 10, 10, 'P', 42.5, 42.5, 0, "
        "'C')");
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
        "ID_LOTE_ENTRADA, "
        "QUANTIDADE) VALUES (900, 5, 1, 10)");
    Altera([&] {
        TcxGridTableView* v = Ui(*D).cxGridItensDBTV;
        auto linha = [&](int item) {
            for (int r = 0; r < v->RowCount(); ++r)
                if (v->DataController()
                        .FieldValue(v->Rows(r).RecordIndex, "SEQUENCIAL_ITEM_PEDIDO")
                        .AsInteger() == item)
                    return r;
            return -1;
        };
        ui.ClickCell(Ui(*D).cxGridItens, linha(132));
        EXPECT_EQ(Botoes(), "11111");
        ui.ClickCell(Ui(*D).cxGridItens, linha(5));
        EXPECT_EQ(Botoes(), "11000");
        ui.ClickCell(Ui(*D).cxGridItens, linha(132));
        EXPECT_EQ(Botoes(), "11111");
    });
    Exec("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    Altera([&] { EXPECT_EQ(Botoes(), "01000"); });
}

// A unit price of 1.200,00 below a minimum of 1.500,00 is marked red with the warning line (the
// texts shown carry thousands separators); a wholly cut item is green, a cancelled one red.
TEST_F(GradeItens, RowsBelowTheMinimumPriceAreMarked) {
    Exec("UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_LIBERAR_PRECO_VENDA = 1 WHERE USERNAME = 'ANA'");
    Exec(
        "UPDATE TORVA_VEN.ITEM_PRECO SET PRECO_MINIMO = 1500 WHERE SEQUENCIAL_TABELA_PRECO = 2 AND "
        "SEQUENCIAL_PRODUTO = 3");
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 1200 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "SEQUENCIAL_TABELA_PRECO, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, TIPO_UNIDADE_MEDIDA, "
        "VALOR_UNITARIO, VALOR_UNITARIO_TABELA, EXPEDIDO, MODO_EMBARQUE) VALUES (131, 3, 2, 2, 0, 10, 10, "
        "'P', "
        "1600, 1600, 1, 'C')");
    Altera([&] {
        TcxGridTableView* v = Ui(*D).cxGridItensDBTV;
        ASSERT_TRUE(Ui(*D).Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", 131));  // the cut item focused
        v->DrawCells();
        std::map<int, TColor> cor;
        for (int r = 0; r < v->RowCount(); ++r)
            cor[static_cast<int>(v->DataController()
                                     .FieldValue(v->Rows(r).RecordIndex, "SEQUENCIAL_ITEM_PEDIDO")
                                     .AsInteger())] = v->DrawnCells()[static_cast<size_t>(r)][0].FontColor;
        EXPECT_EQ(cor[5], clRed);
        EXPECT_EQ(cor[131], clWhite);  // selected
        EXPECT_TRUE(Ui(*D).pnlMensagemGrid->Visible());
        ASSERT_TRUE(Ui(*D).Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", 5));
        v->DrawCells();
        for (int r = 0; r < v->RowCount(); ++r)
            cor[static_cast<int>(v->DataController()
                                     .FieldValue(v->Rows(r).RecordIndex, "SEQUENCIAL_ITEM_PEDIDO")
                                     .AsInteger())] = v->DrawnCells()[static_cast<size_t>(r)][0].FontColor;
        EXPECT_EQ(cor[131], clGreen);
    });
}

}  // namespace
