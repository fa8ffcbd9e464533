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
// Replaces the order's reserved invoice number (inside the save's transaction): its reservations go,
// then a number above 0 is reserved for it, Serie and Numero as the row holds them
// (SERIE_RESERVADO_NOTA, NUMERO_RESERVADO_NOTA); a number another order holds is refused
// (NumeroReservadoLivre) before anything is reserved.
TVeredito RenovaNumeroReservado(const TPedidoGravado& Pedido, const Variant& Serie, const Variant& Numero);
// Removes the order's reserved invoice numbers.
void RemoveNumerosReservados(const Variant& Pedido);

}  // namespace pedidos::regras
