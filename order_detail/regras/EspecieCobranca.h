// The collection types of a customer: which of them the payment condition allows.
#pragma once

#include "framework/Dados.h"

namespace regras {

// How many distinct collection types of the customer (CODIGO_CLIENTE) the payment condition allows
// (TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA).
int EspeciesCobrancaPermitidas(const Variant& Cliente, const Variant& CondicaoPagamento);

}  // namespace regras
