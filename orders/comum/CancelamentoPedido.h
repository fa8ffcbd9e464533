// How the order list opens the cancellation dialog (TF_DigitacaoPedidoCancelamento), which reads
// nothing of the list: it is given the order's key.
#pragma once

#include "framework/Dados.h"
#include "orders/comum/AberturaDialogo.h"

class TComponent;

// Shows the reason dialog for the cancellation of the order Pedido (its SEQUENCIAL_PEDIDO) modally,
// owned by Dono, and frees it.
TAberturaDialogo<TComponent*, dados::Chave>& DialogoCancelamento();
