// The price release of an item as the detail wires it (order_detail/LiberacaoDoItem.h releases it).
#include "order_detail/LiberacaoDoItem.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "ui/Buttons.h"

void TF_DigitacaoPedidoDetalhe::CriaLiberacaoPreco() {
    liberacao_ =
        New<TLiberacaoDoItem>(this, *this, TControlesLiberacao{.Q_LiberacaoPreco = Q_LiberacaoPreco});
    btnLiberarPrecoVenda->OnClick = [this](TObject* s) { liberacao_->btnLiberarPrecoVendaClick(s); };
}
