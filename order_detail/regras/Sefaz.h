// The customer's situation at the taxpayer registry (SITUACAO_SINTEGRA of the order: "B" blocked, "N"
// not consulted, "F" released by the user): a blocked customer takes no new items, typed or re-invoiced.
#pragma once

#include "framework/Recusa.h"

namespace regras {

// An item typed for the order of a blocked customer is refused.
TVeredito VerificaSefazNovoItem(const String& SituacaoSintegra);
// The re-invoiced items of a return report are refused for the order of a blocked customer.
TVeredito VerificaSefazRefaturamento(const String& SituacaoSintegra);

}  // namespace regras
