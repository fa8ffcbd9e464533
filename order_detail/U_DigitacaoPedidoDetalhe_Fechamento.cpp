// Closing and reopening the order as the detail wires it (order_detail/FechamentoPedido.h closes and
// reopens), what closing asks of the detail, and the close button's caption and the mix group by the
// order's state.
#include "db/DBTables.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/FechamentoPedido.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "orders/ListaPedidos.h"
#include "ui/Buttons.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/Graphics.h"
#include "ui/cxGrid.h"

// Hands the closing helper the form's controls, queries and payment link, and supplies the methods
// that adjust the form as an order closes or reopens. The order's state is read from MainTable:
// FECHADO equal to 1 means closed, and a non-null SEQUENCIAL_PEDIDO_ORIGEM marks a child order.
// AtualizaBotaoFechar turns that state into the button caption and the mix group, and
// MostraFechamento builds on it to refresh the remaining controls. The flags in estado_ carry the
// closing and minimum-order choices between methods.
void TF_DigitacaoPedidoDetalhe::CriaFechamento() {
    fechamento_ = New<TFechamentoPedido>(this, *this,
                                         TControlesFechamento{
                                             .B_FecharPedido = B_FecharPedido,
                                             .CheckBox1 = CheckBox1,
                                             .tabRemessaContaOrdem = tabRemessaContaOrdem,
                                             .edtQuantidadePrevista = edtQuantidadePrevista,
                                             .btnCalcular = btnCalcular,
                                             .Q_Item_Pedido = Q_Item_Pedido,
                                             .Q_ItemDistribuicaoRede = Q_ItemDistribuicaoRede,
                                             .Q_BuscaSituacao = Q_BuscaSituacao,
                                             .Q_EspecieCobranca = Q_EspecieCobranca,
                                         },
                                         LinkPagamento);
}

void TF_DigitacaoPedidoDetalhe::ValidaPedidoMinimoAoFechar() {
    // Set before the call so that the validation already runs with the closing flag on.
    estado_.Fechando = true;
    ValidaPedidoMinimoEspecie();
}

void TF_DigitacaoPedidoDetalhe::ExibeMensagemPedidoMinimo(bool Exibe) {
    estado_.AvisaPedidoMinimo = Exibe;
}

// Without a list the answer is false, so a detail with no list behaves as if the mix quantity were
// not in use.
bool TF_DigitacaoPedidoDetalhe::QtdeNegociadaMix() const {
    TListaPedidos* lista = Lista();
    return lista != nullptr && lista->QtdeNegociadaMix();
}

// A reopened order is typed again; a child order only its delivery date.
void TF_DigitacaoPedidoDetalhe::HabilitaPedidoReaberto() {
    if (MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull()) {
        HabilitaControles(this, true);
        cxGridItens->SetEnabled(true);
        Panel2->SetEnabled(true);
    } else {
        HabilitaControles(pnlDataEntrega, true);
    }
}

void TF_DigitacaoPedidoDetalhe::MostraFechamento() {
    // Must come first: the price release button below is decided from the caption set here. It
    // also precedes the scroll handler, which returns early on a closed order and so leaves
    // btnCalcular disabled.
    AtualizaBotaoFechar();
    Q_Item_PedidoAfterScroll(Q_Item_Pedido);
    btnLiberarPrecoVenda->SetEnabled(B_FecharPedido->Caption() == "&Fechar" &&
                                     MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull());
    atualizaSituacao();
    dblkModalidadeFreteCloseUp(dblkModalidadeFrete);
}

void TF_DigitacaoPedidoDetalhe::FechaDetalhe() {
    Close();
}

void TF_DigitacaoPedidoDetalhe::AtualizaBotaoFechar() {
    TListaPedidos* lista = Lista();
    const bool filho = !MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull();
    gbQtdeNegociadaMixProduto->SetVisible(!filho && lista != nullptr && lista->QtdeNegociadaMix());
    const bool fechado = MainTable->FieldByName("FECHADO")->AsInteger() == 1;
    if (gbQtdeNegociadaMixProduto->Visible()) {
        // A planned quantity of 0 leaves the acceptance pending, while 1200 counts as already
        // accepted.
        estado_.Aceitos.QuantidadePrevista = MainTable->FieldByName("QUANTIDADE_PREVISTA")->AsFloat() > 0;
        if (!fechado) {
            btnCalcular->SetEnabled(Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty());
            edtQuantidadePrevista->SetReadOnly(false);
            edtQuantidadePrevista->SetColor(clWindow);
        } else {
            btnCalcular->SetEnabled(false);
            edtQuantidadePrevista->SetReadOnly(true);
            edtQuantidadePrevista->SetColor(clBtnFace);
        }
    } else {
        // With the mix group hidden there is no quantity to ask for, so it counts as accepted.
        estado_.Aceitos.QuantidadePrevista = true;
    }
    B_FecharPedido->SetCaption(fechado ? "&Reabrir" : "&Fechar");
}

void TF_DigitacaoPedidoDetalhe::AbreItens() {
    // Closed first so that reopening runs the query with the current order's key; Q_Peso follows
    // the same steps to stay on the same order.
    Q_Item_Pedido->Close();
    Q_Item_Pedido->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetAsFloat(MainTable->FieldByName("Sequencial_pedido")->AsFloat());
    Q_Item_Pedido->Open();
    Q_Peso->Close();
    Q_Peso->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetAsFloat(MainTable->FieldByName("Sequencial_pedido")->AsFloat());
    Q_Peso->Open();
}
