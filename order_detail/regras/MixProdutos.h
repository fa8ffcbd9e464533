// A price table that negotiates a quantity per order (a mix of products): the order must give the
// planned quantity before an item is entered, and no price is released while part of it is left.
#pragma once

#include "framework/Recusa.h"

namespace regras {

// An item entered for an order whose table negotiates the quantity per order (NegociadaPorMix) without
// a planned quantity (QUANTIDADE_PREVISTA) is refused.
TVeredito VerificaMixQuantidadePrevista(bool NegociadaPorMix, double QuantidadePrevista);
// Adding an item to such an order while its planned quantity shows "0" (QuantidadePrevista, the text
// of the planned-quantity edit) is refused: the user is asked for it.
TVeredito VerificaMixQuantidadeInformada(bool NegociadaPorMix, const String& QuantidadePrevista);
// A price release while the mix still has a quantity to place (RESTANTE_MIX_PRODUTO above 0) is
// refused.
TVeredito VerificaLiberacaoMixRestante(double Restante);

}  // namespace regras
