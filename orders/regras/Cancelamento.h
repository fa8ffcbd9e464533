// The rules that let the order list cancel an order: an order a re-invoicing bulletin holds is never
// cancelled, and an invoiced order only once its invoices are cancelled. Each answers nothing when
// the order may go on to the cancellation dialog, or its refusal.
#pragma once

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace pedidos::regras {

// The order the user asks to cancel, as the list's row shows it.
struct TPedidoCancelado {
    dados::Chave Pedido = 0;  // SEQUENCIAL_PEDIDO
    bool Faturado = false;    // CONDICAO_PEDIDO "FATURADO"
};

// The order is tied to a re-invoicing bulletin (TORVA_VEN.BOLETIM_PEDIDO_REFATURADO), whatever its state.
TVeredito BoletimOcorrencia(const TPedidoCancelado& Pedido);
// An invoiced order with an invoice not cancelled (TORVA_MAT.NOTA_SAIDA, SITUACAO other than "C").
TVeredito NotasDoPedido(const TPedidoCancelado& Pedido);

}  // namespace pedidos::regras
