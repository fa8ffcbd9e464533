// The customer's situation at the taxpayer registry (SITUACAO_SINTEGRA of the order: "B" blocked, "N"
// not consulted, "F" released by the user): a blocked customer takes no new items, typed or re-invoiced.
#pragma once

#include "framework/Recusa.h"

namespace regras {

// An item typed for the order of a blocked customer is refused.
TVeredito VerificaSefazNovoItem(const String& SituacaoSintegra);
// The re-invoiced items of a return report are refused for the order of a blocked customer.
TVeredito VerificaSefazRefaturamento(const String& SituacaoSintegra);

// The user enables the order of a customer the registry did not clear: not for an order already
// blocked ("B"), enabled ("H") or released ("F") — SituacaoMostrada is the situation as the panel shows
// it — and only by a user with the right LIBERA_PEDIDO_SEM_SINTEGRA.
TVeredito VerificaHabilitacaoPedido(const String& SituacaoSintegra, const String& SituacaoMostrada);
TVeredito VerificaPermissaoHabilitarPedido();

}  // namespace regras
