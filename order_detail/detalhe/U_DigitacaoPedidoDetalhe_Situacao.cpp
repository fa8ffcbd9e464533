// The order's situation as the list's seam asks for it (order_detail/detalhe/SituacaoDoPedido.h
// reads the situation, colours its text and enables the controls by it).
#include "order_detail/detalhe/SituacaoDoPedido.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"

bool TF_DigitacaoPedidoDetalhe::alterarPedido() {
    return situacao_->alterarPedido();
}
