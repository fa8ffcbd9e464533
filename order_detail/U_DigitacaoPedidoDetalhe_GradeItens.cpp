// The item grid of the order detail: the item buttons by the order and the current item, the row
// colours with the below-minimum marking, and the hint over "Nº Itens".
#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "orders/ListaPedidos.h"
#include "ui/Buttons.h"
#include "ui/StdCtrls.h"
#include "ui/cxClasses.h"
#include "ui/cxGrid.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterScroll(TDataSet*) {
    if (MainTable == nullptr || !MainTable->Active()) return;
    auto pedido = [this](const char* nome) { return MainTable->FieldByName(nome); };
    auto cortes = [this](bool habilita) {
        btnListaCortesProdutos->SetEnabled(habilita);
        btnCortarProdutoPedido->SetEnabled(habilita);
    };
    // a closed order, or a child order, takes no new or removed items
    if (pedido("FECHADO")->AsInteger() == 1 || !pedido("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull()) {
        B_Adiciona->SetEnabled(false);
        B_Exclui->SetEnabled(false);
        B_Altera->SetEnabled(true);
        cortes(false);
        HabilitaControles(cxGridItens, false);
        return;
    }
    // under invoicing method C the buttons stay as they are
    if (LeConfiguracao("CALCULO_FATURAMENTO").AsString() == "METODO_C") return;
    const int expedido = Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty()
                             ? Inteiro(Q_Item_Pedido->FieldByName("EXPEDIDO")->Value())
                             : 0;
    if (LeConfiguracao("FORMA_FATURAMENTO").AsString() == "R") {
        // invoicing by load list: an order not sealed, or shipped by a mode and neither invoiced nor
        // re-invoiced, still takes items; a shipped item is no longer removed or edited in the grid
        const bool aberto =
            pedido("NUMERO_LACRE")->IsNull() ||
            (pedido("MODO_EMBARQUE")->AsFloat() > 0 && pedido("SITUACAO_PED")->AsString() != "Faturado" &&
             pedido("PEDIDO_REFATURADO")->AsInteger() != 1);
        if (aberto) {
            B_Adiciona->SetEnabled(true);
            if (expedido <= 0) {
                HabilitaControles(Panel2, true);
                HabilitaControles(cxGridItens, true);
            } else {
                B_Altera->SetEnabled(true);
                B_Exclui->SetEnabled(false);
                HabilitaControles(cxGridItens, false);
                cortes(false);
            }
        } else {
            B_Altera->SetEnabled(true);
            cortes(true);
        }
    } else {
        // invoicing by order: an invoiced or re-invoiced order is closed to items; a shipped item
        // is no longer removed
        if (pedido("CONDICAO_PEDIDO")->AsString() == "FATURADO" ||
            pedido("PEDIDO_REFATURADO")->AsInteger() == 1) {
            B_Adiciona->SetEnabled(false);
            B_Exclui->SetEnabled(false);
            cortes(false);
            HabilitaControles(cxGridItens, false);
        } else if (expedido > 0) {
            B_Altera->SetEnabled(true);
            B_Exclui->SetEnabled(false);
            cortes(false);
        } else {
            HabilitaControles(Panel2, true);
            HabilitaControles(cxGridItens, true);
        }
    }
    // the mix calculation needs an item, when the list shows the negotiated mix quantity
    TListaPedidos* lista = Lista();
    if (lista != nullptr && lista->QtdeNegociadaMix())
        btnCalcular->SetEnabled(Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty());
}

// Cancelled items red, wholly cut ones green, the selected row white on dark blue; a unit price
// below the item's minimum (read as values, not as the texts shown) red, with the warning line.
void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVCustomDrawCell(TcxGridTableView* Sender, TcxCanvas* ACanvas,
                                                              TcxGridTableDataCellViewInfo* AViewInfo,
                                                              bool&) {
    const TcxCustomDataController& dc = Sender->DataController();
    const int registro = AViewInfo->GridRecord.RecordIndex;
    auto valor = [&](const char* campo) { return dc.FieldValue(registro, campo); };
    ACanvas->Font.SetColor(clBlack);
    if (valor("ROTULO").AsString() == "CANCELADO")
        ACanvas->Font.SetColor(clRed);
    else if (Real(valor("QUANTIDADE")) == 0 && Real(valor("QUANTIDADE_CORTE")) > 0)
        ACanvas->Font.SetColor(clGreen);
    if (AViewInfo->GridRecord.Focused()) {
        ACanvas->Font.SetColor(clWhite);
        ACanvas->Brush.Color = static_cast<TColor>(0x6A240A);
    }
    if (vPERMITE_LIBERAR_PRECO_VENDA && Q_Item_Pedido->State() != dsEdit &&
        Q_Item_Pedido->State() != dsInsert) {
        const double minimo = PrecoMinimoItem(dados::ChaveDe(valor("SEQUENCIAL_ITEM_PEDIDO")).value_or(0));
        if (minimo > 0 && ArredondarCasas(4, Real(valor("VALOR_UNITARIO"))) < ArredondarCasas(4, minimo)) {
            ACanvas->Font.SetColor(clRed);
            pnlMensagemGrid->SetVisible(true);
        }
    }
}

void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVMouseMove(TObject*, TShiftState, int X, int Y) {
    const TcxGridHitTest h = cxGridItensDBTV->GetHitTest(X, Y);
    if (h.HitTestCode == htCell && h.Item == cxGridItensDBTVUNIDADES_VENDIDAS) {
        const int registro = cxGridItensDBTV->Rows(h.RowIndex).RecordIndex;
        if (registro == linhaDica_) return;
        linhaDica_ = registro;
        cxHintStyleController1->HideHint();
        cxHintStyleController1->ShowHint(X, Y, "Base de calculo para variação de preços por unidade vendida");
        return;
    }
    cxGridItensDBTVMouseLeave(nullptr);
}

void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVMouseLeave(TObject*) {
    linhaDica_ = -1;
    cxHintStyleController1->HideHint();
}
