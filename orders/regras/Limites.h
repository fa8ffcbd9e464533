// The limits of the order: the customer's credit and per-order limits (which the detail computes)
// and the largest discounts the detail allows.
#pragma once

#include "orders/regras/Gravacao.h"

namespace pedidos::regras {

// Whether the customer's credit limit is asked about: a new order with a total, or a change of the
// total, the customer or the category.
bool PerguntaLimiteCredito(const TPedidoGravado& Pedido);
// What the detail answered of the customer's limits.
struct TLimitesUltrapassados {
    bool Credito = false;  // the order passes the customer's credit limit
    bool Pedido = false;   // the order passes the customer's per-order limit
};
TVeredito LimitesCredito(const TLimitesUltrapassados& Limites);
// The promotional, special and financial discounts: each a percentage (0 to 100, as stored with four
// decimals), and within the largest the detail allows.
TVeredito LimitesDesconto(const TPedidoGravado& Pedido);

}  // namespace pedidos::regras
