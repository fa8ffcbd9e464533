// The delivery of the order: the delivery date the company's export layout needs, another open order
// of the customer for the same delivery day, and the freight charged to the customer.
#pragma once

#include "orders/regras/Gravacao.h"

namespace pedidos::regras {

// The delivery date is required by the company's export layouts 3 and 5; the refusal points at it.
TVeredito DataEntregaExigida(const TPedidoGravado& Pedido);
// Another open order (typed or approved, not on a load list) of the customer and the list's company
// for the same delivery day, when the company asks about it: the question put to the user (of kind
// mtConfirmation), with the other order's delivery and typing dates.
TVeredito OutroPedidoMesmaEntrega(const TPedidoGravado& Pedido);
// Freight charged to the customer only with modality 0 or 3.
TVeredito CobrancaFrete(const TPedidoGravado& Pedido);

}  // namespace pedidos::regras
