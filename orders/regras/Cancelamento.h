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

// The order as a screen showed it to the cancellation: what the cancellation's rules read of it.
struct TPedidoACancelar {
    dados::Chave Pedido = 0;  // SEQUENCIAL_PEDIDO
    String Numero;            // NUMERO_PEDIDO
    Variant Situacao;         // SITUACAO
    Int64 Notas = 0;          // its invoices (TORVA_MAT.NOTA_SAIDA rows)
    Variant Romaneio;         // SEQUENCIAL_ROMANEIO, the load list it is on (null: none)
};
// The order as stored now, for the dialog that shows it.
TPedidoACancelar PedidoACancelar(dados::Chave Pedido);
// EChangedByOthers when another user changed the order's state (Situacao: also its SITUACAO),
// invoiced it, put it on a load list or took it off one (or deleted it) since the screen showed it as
// Mostrado, so that no cancelled order is left on a list; else the rules that let the list
// cancel it, on the order as stored (a re-invoicing bulletin, an invoice in force). Run before the
// checkout is asked anything, and in the cancellation's unit of work under the lock (there without the
// state, which the checkout's own answers may have set meanwhile).
TVeredito ConfirmaCancelamento(const TPedidoACancelar& Mostrado, bool Situacao);

}  // namespace pedidos::regras
