// The order's price table: found by its number (of the list's company when the numbers are per
// company), not blocked, and the agent's or the customer's while it may still be chosen.
#pragma once

#include "orders/regras/Gravacao.h"

namespace pedidos::regras {

// The table of the order's table number; 0 when there is none.
dados::Chave SequencialTabelaPreco(const TPedidoGravado& Pedido);
// The table's own occurrences at their latest date: the last of them blocks it ("B").
TVeredito TabelaBloqueada(const TPedidoGravado& Pedido);
// While the detail lets the table be chosen, one of the agent's tables or of the customer's.
TVeredito TabelaDoRepresentante(const TPedidoGravado& Pedido);

}  // namespace pedidos::regras
