// What closing and reopening the order (order_detail/detalhe/FechamentoPedido.h) ask of the detail, and the
// close button's caption and the mix group by the order's state.
#include "db/DBTables.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/detalhe/EntregaDoPedido.h"
#include "order_detail/detalhe/FechamentoPedido.h"
#include "order_detail/detalhe/GradeItens.h"
#include "order_detail/detalhe/ListaDoDetalhe.h"
#include "order_detail/detalhe/SituacaoDoPedido.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/ListaPedidos.h"
#include "ui/Buttons.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/Graphics.h"
#include "ui/cxGrid.h"

// Refreshes what depends on whether the order is open or closed, and reloads its items.
// AtualizaBotaoFechar reads FECHADO from the order row and turns it into the close button's
// caption and the state of the mix group. MostraFechamento relies on that caption, so it refreshes
// the button before anything else. The accepted planned quantity and the closing flag are kept in
// estado_, which the parts of the form share.
void TF_DigitacaoPedidoDetalhe::ValidaPedidoMinimoAoFechar() {
    // The flag goes up first so that the minimum-order check already runs with the order marked as
    // closing.
    estado_.Fechando = true;
    ValidaPedidoMinimoEspecie();
}

bool TF_DigitacaoPedidoDetalhe::QtdeNegociadaMix() const {
    return lista_->QtdeNegociadaMix();
}

void TF_DigitacaoPedidoDetalhe::MostraFechamento() {
    AtualizaBotaoFechar();
    grade_->Q_Item_PedidoAfterScroll(Q_Item_Pedido);
    // The caption serves as the open or closed test, so this text must match the one
    // AtualizaBotaoFechar sets. An order with an origin order gets no price release even while
    // open.
    btnLiberarPrecoVenda->SetEnabled(B_FecharPedido->Caption() == "&Fechar" &&
                                     pedido::Campo(MainTable, "SEQUENCIAL_PEDIDO_ORIGEM")->IsNull());
    situacao_->atualizaSituacao();
    entrega_->dblkModalidadeFreteCloseUp(dblkModalidadeFrete);
}

void TF_DigitacaoPedidoDetalhe::AtualizaBotaoFechar() {
    TListaPedidos* lista = lista_->Lista();
    const bool filho = !pedido::Campo(MainTable, "SEQUENCIAL_PEDIDO_ORIGEM")->IsNull();
    // The list may be absent, so it is tested before its setting is asked for.
    gbQtdeNegociadaMixProduto->SetVisible(!filho && lista != nullptr && lista->QtdeNegociadaMix());
    const bool fechado = pedido::Campo(MainTable, "FECHADO")->AsInteger() == 1;
    if (gbQtdeNegociadaMixProduto->Visible()) {
        // A planned quantity of 0 leaves this false; any positive one counts as accepted.
        estado_.Aceitos.QuantidadePrevista = pedido::Campo(MainTable, "QUANTIDADE_PREVISTA")->AsFloat() > 0;
        if (!fechado) {
            // IsEmpty is asked only of an open query, since this can run with the items closed.
            btnCalcular->SetEnabled(Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty());
            edtQuantidadePrevista->SetReadOnly(false);
            edtQuantidadePrevista->SetColor(clWindow);
        } else {
            btnCalcular->SetEnabled(false);
            edtQuantidadePrevista->SetReadOnly(true);
            edtQuantidadePrevista->SetColor(clBtnFace);
        }
    } else {
        // Without the mix group there is no planned quantity to ask for, so it counts as accepted.
        estado_.Aceitos.QuantidadePrevista = true;
    }
    B_FecharPedido->SetCaption(fechado ? "&Reabrir" : "&Fechar");
}

// FormShow raises adiaPrecoMinimo_ around this call, so that the minimum prices are read once,
// further down.
void TF_DigitacaoPedidoDetalhe::AbreItens() {
    // Each query is closed before its parameter changes, so that Open runs it again for the
    // current order.
    Q_Item_Pedido->Close();
    Q_Item_Pedido->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetAsFloat(pedido::Campo(MainTable, "Sequencial_pedido")->AsFloat());
    Q_Item_Pedido->Open();
    Q_Peso->Close();
    Q_Peso->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetAsFloat(pedido::Campo(MainTable, "Sequencial_pedido")->AsFloat());
    Q_Peso->Open();
}
