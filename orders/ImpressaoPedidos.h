// What the order print dialog (TF_DigitacaoPedidoParametroRelatorio) reads of the order list that
// opens it, and how the list opens it.
#pragma once

#include "orders/AberturaDialogo.h"
#include "rtl/SysUtils.h"

class TComponent;
class TQuery;

class TListaImpressao {
  public:
    virtual ~TListaImpressao() = default;
    // The list's order row: its current order's print model (MODELO_IMPRESSAO_PEDIDO).
    virtual TQuery* Pedido() const = 0;
    // The name of the list's chosen company (RAZAO_SOCIAL), empty while the list has none open.
    virtual String RazaoSocialEmpresa() const = 0;
};

// Shows the print dialog modally, owned by Dono, on the orders that Filtro selects (the condition that
// replaces "/*FILTRO*/" in its Q_Pedidos), and frees it.
TAberturaDialogo<TComponent*, TListaImpressao&, const String&>& DialogoImpressao();
