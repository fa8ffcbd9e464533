// Closing an order (and saving it where the same checks apply): what the order must have before it is
// closed: the remittance customer of a third-party shipment, its items, the quantity planned for a
// product mix reached, the customer's purchase order when the invoice needs it, and the minimum value
// of its collection type.
#pragma once

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

// An order with the third-party shipment tab needs its remittance customer (CODIGO_CLIENTE_REMESSA).
TVeredito VerificaClienteRemessa(bool RemessaPorContaEOrdem, std::optional<dados::Chave> ClienteRemessa);
// An order is closed with items only.
TVeredito VerificaItensDoPedido(bool SemItens);
// A product mix must not plan more than its items add up to.
TVeredito VerificaQuantidadePrevista(double QuantidadePrevista, double TotalItens);
// The customer's purchase order (PEDIDO_CLIENTE), when the invoice must carry it: neither empty nor
// "S/N".
TVeredito VerificaPedidoCliente(const String& PedidoCliente);

// The minimum value the agent's collection type sets for an order (TORVA_FIN.ESPECIE_COBRANCA_REPRES).
struct TMinimoEspecie {
    Variant Pedido;         // SEQUENCIAL_PEDIDO
    Variant Especie;        // ID_ESPECIE_COBRANCA
    String EspecieTexto;    // the same, as the refusal names it
    Variant Representante;  // CODIGO_REPRESENTANTE
    bool SemItens = false;  // the order has no items
    double ValorTotal = 0;  // the order's total (VALOR_TOTAL_GERAL_PEDIDO)
};
struct TVereditoMinimo {
    // The order's items shipped with no quantity (an order with some is not held to the minimum).
    int ItensExpedidosSemQuantidade = 0;
    // Whether the collection type has a minimum that applies to this order (it has the type and items,
    // or items shipped).
    bool Aplica = false;
    // The refusal of an order below the minimum.
    TVeredito Recusa;
};
TVereditoMinimo VerificaMinimoEspecie(const TMinimoEspecie& Pedido);

}  // namespace regras
