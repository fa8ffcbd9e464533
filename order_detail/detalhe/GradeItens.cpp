#include "order_detail/detalhe/GradeItens.h"

#include "db/DBTables.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/comum/DialogosDoDetalhe.h"
#include "order_detail/regras/ValidacaoItem.h"
#include "orders/comum/ColunasPedido.h"
#include "ui/Buttons.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/cxClasses.h"
#include "ui/cxGrid.h"

using dados::Inteiro;
using dados::Real;

TGradeItens::TGradeItens(TComponent* Detalhe, TItensDoDetalhe& Itens, TDetalheDaGrade Servicos,
                         const TControlesGrade& Controles)
    : TComponent(Detalhe), itens_(Itens), detalhe_(std::move(Servicos)), c_(Controles) {}

void TGradeItens::Q_Item_PedidoAfterScroll(TDataSet*) {
    TQuery* MainTable = itens_.PedidoDoDetalhe();
    TQuery* Q_Item_Pedido = itens_.ItensDoDetalhe();
    if (MainTable == nullptr || !MainTable->Active()) return;
    auto pedido = [MainTable](pedido::TNome nome) { return pedido::Campo(MainTable, nome); };
    auto cortes = [this](bool habilita) {
        c_.btnListaCortesProdutos->SetEnabled(habilita);
        c_.btnCortarProdutoPedido->SetEnabled(habilita);
    };
    // a closed order, or a child order, takes no new or removed items
    if (pedido("FECHADO")->AsInteger() == 1 || !pedido("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull()) {
        c_.B_Adiciona->SetEnabled(false);
        c_.B_Exclui->SetEnabled(false);
        c_.B_Altera->SetEnabled(true);
        cortes(false);
        HabilitaControles(c_.cxGridItens, false);
        return;
    }
    // under invoicing method C the buttons stay as they are
    if (LeConfiguracao("CALCULO_FATURAMENTO").AsString() == "METODO_C") return;
    const int expedido = Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty()
                             ? Inteiro(item_pedido::Campo(Q_Item_Pedido, "EXPEDIDO")->Value())
                             : 0;
    if (LeConfiguracao("FORMA_FATURAMENTO").AsString() == "R") {
        // invoicing by load list: an order not sealed, or shipped by a mode and neither invoiced nor
        // re-invoiced, still takes items; a shipped item is no longer removed or edited in the grid
        const bool aberto =
            pedido("NUMERO_LACRE")->IsNull() ||
            (pedido("MODO_EMBARQUE")->AsFloat() > 0 && pedido("SITUACAO_PED")->AsString() != "Faturado" &&
             pedido("PEDIDO_REFATURADO")->AsInteger() != 1);
        if (aberto) {
            c_.B_Adiciona->SetEnabled(true);
            if (expedido <= 0) {
                HabilitaControles(c_.Panel2, true);
                HabilitaControles(c_.cxGridItens, true);
            } else {
                c_.B_Altera->SetEnabled(true);
                c_.B_Exclui->SetEnabled(false);
                HabilitaControles(c_.cxGridItens, false);
                cortes(false);
            }
        } else {
            c_.B_Altera->SetEnabled(true);
            cortes(true);
        }
    } else {
        // invoicing by order: an invoiced or re-invoiced order is closed to items; a shipped item
        // is no longer removed
        if (pedido("CONDICAO_PEDIDO")->AsString() == "FATURADO" ||
            pedido("PEDIDO_REFATURADO")->AsInteger() == 1) {
            c_.B_Adiciona->SetEnabled(false);
            c_.B_Exclui->SetEnabled(false);
            cortes(false);
            HabilitaControles(c_.cxGridItens, false);
        } else if (expedido > 0) {
            c_.B_Altera->SetEnabled(true);
            c_.B_Exclui->SetEnabled(false);
            cortes(false);
        } else {
            HabilitaControles(c_.Panel2, true);
            HabilitaControles(c_.cxGridItens, true);
        }
    }
    // the mix calculation needs an item, when the list shows the negotiated mix quantity
    if (detalhe_.QtdeNegociadaMix())
        c_.btnCalcular->SetEnabled(Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty());
}

// Cancelled items red, wholly cut ones green, the selected row white on dark blue; a unit price
// below the item's minimum (read as values, not as the texts shown) red, with the warning line.
void TGradeItens::cxGridItensDBTVCustomDrawCell(TcxGridTableView* Sender, TcxCanvas* ACanvas,
                                                TcxGridTableDataCellViewInfo* AViewInfo, bool&) {
    TQuery* Q_Item_Pedido = itens_.ItensDoDetalhe();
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
    if (detalhe_.PermiteLiberarPreco() && Q_Item_Pedido->State() != dsEdit &&
        Q_Item_Pedido->State() != dsInsert) {
        const double minimo =
            detalhe_.PrecoMinimoItem(dados::ChaveDe(valor("SEQUENCIAL_ITEM_PEDIDO")).value_or(0));
        if (minimo > 0 &&
            regras::ArredondarCasas(4, Real(valor("VALOR_UNITARIO"))) < regras::ArredondarCasas(4, minimo)) {
            ACanvas->Font.SetColor(clRed);
            c_.pnlMensagemGrid->SetVisible(true);
        }
    }
}

void TGradeItens::cxGridItensDBTVMouseMove(TObject*, TShiftState, int X, int Y) {
    const TcxGridHitTest h = c_.cxGridItensDBTV->GetHitTest(X, Y);
    if (h.HitTestCode == htCell && h.Item == c_.cxGridItensDBTVUNIDADES_VENDIDAS.Get()) {
        const int registro = c_.cxGridItensDBTV->Rows(h.RowIndex).RecordIndex;
        if (registro == linhaDica_) return;
        linhaDica_ = registro;
        c_.cxHintStyleController1->HideHint();
        c_.cxHintStyleController1->ShowHint(X, Y,
                                            "Base de calculo para variação de preços por unidade vendida");
        return;
    }
    cxGridItensDBTVMouseLeave(nullptr);
}

void TGradeItens::cxGridItensDBTVMouseLeave(TObject*) {
    linhaDica_ = -1;
    c_.cxHintStyleController1->HideHint();
}
