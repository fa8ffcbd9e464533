// The item form's check of an item's quantity against what it has shipped: once shipped, only a
// quantity of at least what shipped is accepted (the units of a unit item, the weight of a weight
// item).
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

using dados::Chave;

// Answered as an error (mtError): the form raises it rather than refusing silently.
TVeredito QuantidadeExpedida(std::optional<Chave> Item, bool Unidade, double Quantidade);

}  // namespace regras
