// The item grid as a part of its own, on a stand-in for the detail: which item buttons the order and
// the current item allow, and the rows' colours with the mark of a price below the item's minimum.
#include <map>

#include "framework/C_Componentes.h"
#include "order_detail/detalhe/GradeItens.h"
#include "tests/order_detail/DetalheDuplo.h"
#include "ui/Buttons.h"
#include "ui/ExtCtrls.h"
#include "ui/Graphics.h"
#include "ui/StdCtrls.h"
#include "ui/cxClasses.h"
#include "ui/cxGrid.h"

namespace {

class GradeDoPedido : public ParteDosItens {
  protected:
    GradeDoPedido() : ParteDosItens(3, "CAST('ABERTO' AS VARCHAR2(20)) CONDICAO_PEDIDO") {
        painel = Cria<TPanel>(D.get(), nullptr, "Panel2");
        adiciona = Cria<TSpeedButton>(D.get(), painel, "B_Adiciona");
        altera = Cria<TSpeedButton>(D.get(), painel, "B_Altera");
        exclui = Cria<TSpeedButton>(D.get(), painel, "B_Exclui");
        listaCortes = Cria<TSpeedButton>(D.get(), painel, "btnListaCortesProdutos");
        corta = Cria<TSpeedButton>(D.get(), painel, "btnCortarProdutoPedido");
        grade = Cria<TPanel>(D.get(), nullptr, "cxGridItens");
        visao = New<TcxGridDBTableView>(D.get());
        visao->DataController().SetDataSource(D->Fonte);
        for (const char* campo : {"CODIGO_PRODUTO", "VALOR_UNITARIO"})
            visao->CreateColumn()->FieldName = campo;
        aviso = New<TPanel>(D.get());
        aviso->SetVisible(false);
        parte = New<TGradeItens>(
            D.get(), *D,
            TDetalheDaGrade{.QtdeNegociadaMix = [] { return false; },
                            .PermiteLiberarPreco = [this] { return liberaPreco; },
                            .PrecoMinimoItem = [this](dados::Chave Item) { return minimos[Item]; }},
            TControlesGrade{.B_Adiciona = adiciona,
                            .B_Altera = altera,
                            .B_Exclui = exclui,
                            .btnListaCortesProdutos = listaCortes,
                            .btnCortarProdutoPedido = corta,
                            .btnCalcular = New<TButton>(D.get()),
                            .Panel2 = painel,
                            .cxGridItens = grade,
                            .cxGridItensDBTV = visao,
                            .cxGridItensDBTVUNIDADES_VENDIDAS = visao->CreateColumn(),
                            .cxHintStyleController1 = New<TcxHintStyleController>(D.get()),
                            .pnlMensagemGrid = aviso});
        visao->OnCustomDrawCell = [this](TcxGridTableView* v, TcxCanvas* c, TcxGridTableDataCellViewInfo* i,
                                         bool& feito) {
            parte->cxGridItensDBTVCustomDrawCell(v, c, i, feito);
        };
    }
    // Add, alter, delete, cut list, cut: enabled or not, once the item dataset has scrolled.
    String Botoes() {
        parte->Q_Item_PedidoAfterScroll(D->Itens);
        String s;
        for (TSpeedButton* b : {adiciona, altera, exclui, listaCortes, corta}) s += b->Enabled() ? "1" : "0";
        return s;
    }
    void Muda(const char* Coluna, const Variant& Valor) {
        D->Pedido->Edit();
        D->Pedido->FieldByName(Coluna)->SetValue(Valor);
        D->Pedido->Post();
    }
    TPanel* painel = nullptr;
    TPanel* grade = nullptr;
    TSpeedButton *adiciona = nullptr, *altera = nullptr, *exclui = nullptr, *listaCortes = nullptr,
                 *corta = nullptr;
    TcxGridDBTableView* visao = nullptr;
    TPanel* aviso = nullptr;
    TGradeItens* parte = nullptr;
    bool liberaPreco = false;
    std::map<dados::Chave, double> minimos;
};

// An open order allows everything on an item not in expedition; an item with a batch may not be
// removed or cut; an invoiced order, a closed one and a child order take no new or removed items.
TEST_F(GradeDoPedido, TheItemButtonsFollowTheOrderAndTheItem) {
    D->AbreItens();
    for (TSpeedButton* b : {adiciona, altera, exclui, listaCortes, corta}) b->SetEnabled(false);
    EXPECT_EQ(Botoes(), "11111");
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA, "
        "QUANTIDADE) VALUES (900, 5, 1, 10)");
    D->AbreItens();
    EXPECT_EQ(Botoes(), "11000");
    Exec("DELETE FROM TORVA_VEN.ITEM_PEDIDO_LOTE");
    D->AbreItens();
    EXPECT_EQ(Botoes(), "11111");
    Muda("CONDICAO_PEDIDO", "FATURADO");
    EXPECT_EQ(Botoes(), "01000");
    Muda("CONDICAO_PEDIDO", "ABERTO");
    EXPECT_EQ(Botoes(), "11111");
    Muda("FECHADO", 1);
    EXPECT_EQ(Botoes(), "01000");
    Muda("FECHADO", 0);
    EXPECT_EQ(Botoes(), "11111");
    Muda("SEQUENCIAL_PEDIDO_ORIGEM", 1);
    EXPECT_EQ(Botoes(), "01000");
}

// A unit price below the item's minimum (as values, 1.200,00 under 1.500,00) is red with the warning
// line, only where the user may release prices; a wholly cut item is green, a cancelled one red.
TEST_F(GradeDoPedido, RowsBelowTheMinimumPriceAreMarked) {
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 1200 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "SEQUENCIAL_TABELA_PRECO, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, TIPO_UNIDADE_MEDIDA, "
        "VALOR_UNITARIO, VALOR_UNITARIO_TABELA, EXPEDIDO, MODO_EMBARQUE) VALUES (131, 3, 2, 2, 0, 10, 10, 'P', "
        "1600, 1600, 1, 'C')");
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "SEQUENCIAL_TABELA_PRECO, QUANTIDADE, QUANTIDADE_ORIGINAL, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, "
        "VALOR_UNITARIO_TABELA, EXPEDIDO, MODO_EMBARQUE, ROTULO) VALUES (132, 3, 2, 2, 5, 5, 'P', 1600, 1600, 0, "
        "'C', 'CANCELADO')");
    minimos[5] = 1500;
    D->AbreItens();
    ASSERT_TRUE(D->Itens->Locate("SEQUENCIAL_ITEM_PEDIDO", 131));  // the cut item focused
    auto cores = [&] {
        visao->DrawCells();
        std::map<int, TColor> cor;
        for (int r = 0; r < visao->RowCount(); ++r)
            cor[static_cast<int>(visao->DataController()
                                     .FieldValue(visao->Rows(r).RecordIndex, "SEQUENCIAL_ITEM_PEDIDO")
                                     .AsInteger())] =
                visao->DrawnCells()[static_cast<size_t>(r)][0].FontColor;
        return cor;
    };
    std::map<int, TColor> cor = cores();
    EXPECT_EQ(cor[5], clBlack);
    EXPECT_EQ(cor[131], clWhite);  // focused
    EXPECT_EQ(cor[132], clRed);
    EXPECT_FALSE(aviso->Visible());
    liberaPreco = true;
    ASSERT_TRUE(D->Itens->Locate("SEQUENCIAL_ITEM_PEDIDO", 132));
    cor = cores();
    EXPECT_EQ(cor[5], clRed);
    EXPECT_EQ(cor[131], clGreen);
    EXPECT_TRUE(aviso->Visible());
}

}  // namespace
