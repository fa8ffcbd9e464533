// The payment of the order: its payment condition (for the customer's situation, with instalments, of
// the price table) and its collection type (the customer's or the agent's, allowed for the condition).
#pragma once

#include "orders/regras/Gravacao.h"

namespace pedidos::regras {

// The payment condition allowed for the customer's situation (of any company or of the order's).
TVeredito CondicaoSituacaoCliente(const TPedidoGravado& Pedido);
// The payment condition has instalments.
TVeredito ParcelasCondicao(const TPedidoGravado& Pedido);
// The payment condition fits the order's price table (the table its number gave, CondicaoTabela.h).
TVeredito CondicaoTabelaPreco(const TPedidoGravado& Pedido);
// The collection type one of the customer's (when the customer has some, in the detail) or else of
// the agent's, and allowed for the payment condition; unless the company takes it from elsewhere.
// The customer's refusal points at the collection type.
TVeredito EspecieCobranca(const TPedidoGravado& Pedido);

}  // namespace pedidos::regras
