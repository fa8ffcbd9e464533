// The order's customer: its address (postal code, city, IBGE code), its blocks and the remittance
// customer's, its link to the agent, its commercial section, its SUFRAMA validity, and the customer and
// agent active at the entity registry.
#pragma once

#include "orders/regras/Gravacao.h"

namespace pedidos::regras {

// The address of the customer's entity, found by the customer's code as an entity code (the
// entity's), or of the customer itself: a postal code, a city for it, an IBGE code for the city. The
// last row found decides; no row passes.
TVeredito CepEntidadeCliente(const TPedidoGravado& Pedido);
TVeredito CepCliente(const TPedidoGravado& Pedido);
// The address check both the save and the customer's exit make, on an opened query of address rows
// (CEP, ID_CIDADE, DESCRICAO, CODIGO_MUNICIPIO_IBGE): its last row decides, no row passes. SemCep is
// the refusal without a postal code; SemCidade, followed by the postal code, the one without a city
// for it; a city without an IBGE code is refused naming the city.
TVeredito RecusaEndereco(TQuery& Enderecos, const String& SemCep, const String& SemCidade);
// Neither the customer nor (for reason 7, inactive at the registry) the remittance customer blocked
// by its latest block-history row; card orders pass.
TVeredito ClienteBloqueado(const TPedidoGravado& Pedido);
// The customer one of the agent's customers.
TVeredito ClienteDoRepresentante(const TPedidoGravado& Pedido);
// The customer's entity (CODIGO_ENTIDADE_CLIENTE) among the agent's customers; a category returning
// goods processed for a third party needs a stock place of the third party's.
TVeredito ClienteDoAgente(const TPedidoGravado& Pedido, bool RetornoBeneficiamento);
// The commercial section: one of the customer's when the customer has sections and the order one.
struct TSecaoComercial {
    bool Mantem = false;  // the order keeps its section (else it is cleared)
    TVeredito Recusa;
};
TSecaoComercial SecaoComercial(const TPedidoGravado& Pedido);
// The customer's SUFRAMA registration still valid today, for a category that checks it.
TVeredito ValidadeSuframa(const TPedidoGravado& Pedido);
// The customer and the agent (when the order has them) active at the entity registry.
TVeredito EntidadesAtivas(const TPedidoGravado& Pedido);

}  // namespace pedidos::regras
