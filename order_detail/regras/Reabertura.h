// Reopening a closed order: what must hold before the order goes back to editing (its child orders
// of the network distribution off any load list and not moved, the user's right, no card
// pre-authorisation requested, no transfer order behind it, its load list not sealed).
#pragma once

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

// The order to reopen, as the detail's row has it.
struct TReabertura {
    dados::Chave Pedido = 0;  // SEQUENCIAL_PEDIDO
    String Numero;            // NUMERO_PEDIDO, as the messages name the order
    Variant EspecieCobranca;  // ID_ESPECIE_COBRANCA (Null when none)
    String CartaoSituacao;    // CARTAO_SITUACAO: set once the card operator was asked to pre-authorise
};

// The first reason the order may not be reopened, or nothing.
TVeredito VerificaReabertura(const TReabertura& Pedido);

}  // namespace regras
