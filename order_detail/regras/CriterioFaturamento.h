// The item form's check on its "Critério Faturamento" tab: the billing unit must be a conversion
// unit of the material the item is billed as.
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

using dados::Chave;

// The unit's description when the material converts to it (the unit as typed, upper-cased and
// trimmed).
TVeredito UnidadeFaturamento(std::optional<Chave> Material, const String& Unidade, String& Descricao);

}  // namespace regras
