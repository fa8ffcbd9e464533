// The order category: active, allowed for the agent or the customer and the order's company, an ICMS
// group of every item for it, the same entry consistency after dispatch, the return invoice it
// demands and the export port of an indirect-export category.
#pragma once

#include "orders/regras/Gravacao.h"

namespace pedidos::regras {

// A new or changed category registered and active; the refusal points at the category.
TVeredito CategoriaAtiva(const TPedidoGravado& Pedido);
// An existing order changing its category: every item's ICMS group has a row for the new category
// and the customer's state region. The refusal lists the products without one.
TVeredito GruposIcmsItens(const TPedidoGravado& Pedido);
// The category linked to the agent (the company's category filter 0), the customer (1) or either
// (any other), and allowed for the order's company.
struct TCategoriaPermitida {
    bool RetornoBeneficiamento = false;  // the category returns goods processed for a third party
    TVeredito Recusa;
};
TCategoriaPermitida CategoriaPermitida(const TPedidoGravado& Pedido);
// After dispatch (or during it) the category changes only to one that generates entry consistency
// alike.
TVeredito CategoriaAposExpedicao(const TPedidoGravado& Pedido);
// The return invoice a category demands (while the detail shows its panel); the refusal points at it.
TVeredito NotaDevolucao(const TPedidoGravado& Pedido);
// The export port given of an indirect-export category (the export page shown, with items) must
// exist; the refusal points at it.
TVeredito PortoExportacao(const TPedidoGravado& Pedido);

}  // namespace pedidos::regras
