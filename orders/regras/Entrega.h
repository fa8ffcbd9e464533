// The delivery of the order: the delivery date the company's export layout needs, another open order
// of the customer for the same delivery day, the delivery date's term, and the freight charged to the
// customer.
#pragma once

#include "orders/regras/Gravacao.h"

namespace pedidos::regras {

// The delivery date is required by the company's export layouts 3 and 5; the refusal points at it.
TVeredito DataEntregaExigida(const TPedidoGravado& Pedido);
// Another open order (typed or approved, not on a load list) of the customer and the list's company
// for the same delivery day, when the company asks about it: the question put to the user (of kind
// mtConfirmation), with the other order's delivery and typing dates.
TVeredito OutroPedidoMesmaEntrega(const TPedidoGravado& Pedido);
// The delivery date's term, checked after the save while the detail has the date given.
struct TPrazoEntrega {
    ChaveOpcional Empresa;  // the order's company, whose calendar counts the business days
    int Dias = 0;           // the company's largest number of days to the delivery
    bool Uteis = false;     // business days (else calendar days)
    TDateTime Emissao = 0;  // DATA_EMISSAO
    TDateTime Entrega = 0;  // DATA_ENTREGA (none reads as day 0)
};
// The delivery not past the term from the issue date (each business day the day after the last, as
// the financial package moves it past holidays and weekends) and not before the issue date.
TVeredito PrazoEntrega(const TPrazoEntrega& Prazo);
// The freight value is not negative.
TVeredito ValorFrete(const TPedidoGravado& Pedido);
// Freight charged to the customer only with modality 0 or 3.
TVeredito CobrancaFrete(const TPedidoGravado& Pedido);

}  // namespace pedidos::regras
