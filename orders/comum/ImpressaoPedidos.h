// How the order list opens its print dialog (TF_DigitacaoPedidoParametroRelatorio), which reads the
// list's current order and company (TPedidoDaLista).
#pragma once

#include "orders/comum/AberturaDialogo.h"
#include "orders/comum/PedidoDaLista.h"
#include "rtl/SysUtils.h"

class TComponent;

// Shows the print dialog modally, owned by Dono, on the orders that Filtro selects (the condition that
// replaces "/*FILTRO*/" in its Q_Pedidos), and frees it.
TAberturaDialogo<TComponent*, TPedidoDaLista&, const String&>& DialogoImpressao();
