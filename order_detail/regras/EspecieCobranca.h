// The collection types of a customer: which of them the payment condition allows, and whether the
// type typed for an order is the customer's (or, for a customer without types, the agent's).
#pragma once

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

// The collection type typed (ID_ESPECIE_COBRANCA) as the payment condition allows it
// (ESPECIE_COBRANCA_PERMITIDA): its description, type and minimum instalment, or the refusal of a type
// not found or not allowed for the condition.
struct TEspecieDaCondicao {
    String Descricao;
    String Tipo;
    Variant ValidaMinimoParcelas;
    Variant ValorMinimoParcela;
    TVeredito Recusa;
};
TEspecieDaCondicao EspecieDaCondicao(const Variant& Especie, const Variant& CondicaoPagamento);

// How many distinct collection types of the customer (CODIGO_CLIENTE) the payment condition allows
// (TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA).
int EspeciesCobrancaPermitidas(const Variant& Cliente, const Variant& CondicaoPagamento);

// The type typed (ID_ESPECIE_COBRANCA) must be one of the customer's when the customer has types
// (DoCliente), else one of the agent's.
TVeredito VerificaEspecieAutorizada(const Variant& Especie, bool DoCliente, const Variant& Cliente,
                                    const Variant& Representante);

// When the order is activated the collection type typed must be one of the customer's when the
// customer has types, else one of the agent's; either way the refusal names the customer, as an error.
TVeredito VerificaEspecieNaAtivacao(const Variant& Cliente, const Variant& Especie,
                                    const Variant& Representante);

}  // namespace regras
