// The field lists of the order dialogs' fixed queries, each defined beside its query and declared here
// so that a check can open the query and compare the fields it gives with the list.
#pragma once

#include "framework/Colunas.h"

namespace consultas_pedido {

extern const colunas::TConsulta Cartao;          // the cancellation's card link and payment kind
extern const colunas::TConsulta EmpresaDestino;  // the companies an order may move to
extern const colunas::TConsulta Impresso;        // the printed orders
extern const colunas::TConsulta ItemImpresso;    // the printed orders' items

}  // namespace consultas_pedido
