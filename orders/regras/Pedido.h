// The order's own state: an invoiced order whose electronic invoice went out, a platform order already
// grouped into distributions, and the reserved invoice number with its series.
#pragma once

#include "orders/regras/Gravacao.h"

namespace pedidos::regras {

// An order changing its state once invoiced with its electronic invoice sent (not denied).
TVeredito PedidoFaturado(const TPedidoGravado& Pedido);
// A platform order being changed (not an item quantity) once grouped by the order grouping, when the
// installation uses platform orders.
TVeredito PedidoPlataformaAgrupado(const TPedidoGravado& Pedido);
// The reserved invoice number, while the detail asks for it, is above zero (0 or none: no reservation)
// and needs its series.
TVeredito SerieNumeroReservado(const TPedidoGravado& Pedido);
// The reserved invoice number of the series held by another order: the refusal naming that
// reservation's reason.
TVeredito NumeroReservadoLivre(const TPedidoGravado& Pedido);

}  // namespace pedidos::regras
