// What the move dialog (TF_DigitacaoPedidoMover) reads of the order list that opens it, and how the
// list opens it.
#pragma once

#include "orders/AberturaDialogo.h"
#include "orders/regras/Mover.h"
#include "rtl/SysUtils.h"

class TComponent;
class TDataSet;
class TQuery;

class TListaMover {
  public:
    virtual ~TListaMover() = default;
    // The list's order row, on the order to move (or whose move to take back); the dialog reads it.
    virtual TQuery* Pedido() const = 0;
    // The name of the list's chosen company (RAZAO_SOCIAL), empty while the list has none open.
    virtual String RazaoSocialEmpresa() const = 0;
};

// The order of the list's row Linha (a row of the order list's MainTable) as the move rules read it.
pedidos::regras::TPedidoMovido PedidoMovido(TDataSet& Linha);

// Shows the move dialog on the list's current order modally, owned by Dono, and frees it; Desfazer:
// takes a move back instead.
TAberturaDialogo<TComponent*, TListaMover&, bool>& DialogoMover();
