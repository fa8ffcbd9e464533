// The rules of moving an order to another company and of undoing a move: an order on a load list,
// cancelled or still open is not moved, nor a copy another company's move made (that move is undone
// first); a move is undone only for an order on no load list and without an invoice. Each answers
// nothing when the order may go on to the move dialog, or its refusal.
#pragma once

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace pedidos::regras {

// The order as the list's row shows it.
struct TPedidoMovido {
    dados::Chave Pedido = 0;    // SEQUENCIAL_PEDIDO
    String Numero;              // NUMERO_PEDIDO
    dados::Chave Empresa = 0;   // CODIGO_EMPRESA
    dados::Chave Romaneio = 0;  // SEQUENCIAL_ROMANEIO (0 on no load list)
    bool Cancelado = false;     // CONDICAO_PEDIDO "CANCELADO"
    bool Fechado = false;       // FECHADO
    bool NotaSaida = false;     // the row's NOTA_SAIDA names an invoice
};

// Moving the order to another company.
TVeredito MoverPedido(const TPedidoMovido& Pedido);

// The order as stored now (read in the unit of work of the move or its undoing, under the lock):
// EChangedByOthers when another user changed what the rules read of it (its load list, its state,
// whether it is closed or invoiced) or deleted it since the list showed it as Mostrado.
TPedidoMovido ConfirmaPedidoMovido(const TPedidoMovido& Mostrado);
// Undoing the move that made this copy of the order.
TVeredito DesfazerMovimentacao(const TPedidoMovido& Pedido);

}  // namespace pedidos::regras
