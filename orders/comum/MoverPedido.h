// How the order list opens the move dialog (TF_DigitacaoPedidoMover), which reads the list's current
// order (TPedidoDaLista), and the order as the move rules read it.
#pragma once

#include "orders/comum/AberturaDialogo.h"
#include "orders/comum/PedidoDaLista.h"
#include "orders/regras/Mover.h"

class TComponent;
class TDataSet;

// The order of the list's row Linha (a row of the order list's MainTable) as the move rules read it.
pedidos::regras::TPedidoMovido PedidoMovido(TDataSet& Linha);

// Shows the move dialog on the list's current order modally, owned by Dono, and frees it; Desfazer:
// takes a move back instead.
TAberturaDialogo<TComponent*, TPedidoDaLista&, bool>& DialogoMover();
