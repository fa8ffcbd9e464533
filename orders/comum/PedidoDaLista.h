// What the move dialog (TF_DigitacaoPedidoMover) and the order print dialog
// (TF_DigitacaoPedidoParametroRelatorio) read of the order list that opens them: its current order and
// its company.
#pragma once

#include "rtl/SysUtils.h"

class TQuery;

class TPedidoDaLista {
  public:
    virtual ~TPedidoDaLista() = default;
    // The list's order row, on its current order: the order to move (or whose move to take back), the
    // print model (MODELO_IMPRESSAO_PEDIDO) of the orders to print.
    virtual TQuery* Pedido() const = 0;
    // The name of the list's chosen company (RAZAO_SOCIAL), empty while the list has none open.
    virtual String RazaoSocialEmpresa() const = 0;
};
