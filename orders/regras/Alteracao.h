// The rule that lets the order list open an order for change: an order already expedited (or on its
// way) only for a user allowed to change expedited orders, an approved order of a category that needs
// approval only for a user allowed to change approved ones. Answers nothing when the order may be
// opened, or its refusal.
#pragma once

#include "framework/Recusa.h"

namespace pedidos::regras {

// The order as the list's row shows it, and the user's permissions (Q_VerificaPermissao).
struct TPedidoAlterado {
    bool Expedido = false;            // CONDICAO_PEDIDO "EXPEDIDO" or a shipping mode (MODO_EMBARQUE > 0)
    bool Aprovado = false;            // approved (SITUACAO "A", SITUACAO_PED "Aprovado") ...
    bool CategoriaAprovacao = false;  // ... in a category that needs approval (CATG_NECESSITA_APROVACAO "S")
    bool AlteraExpedido = false;      // ALTERAR_PEDIDOS
    bool AlteraAprovado = false;      // ALTERA_PEDIDO_APROVADO
};

TVeredito AlteraPedido(const TPedidoAlterado& Pedido);

}  // namespace pedidos::regras
