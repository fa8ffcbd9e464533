// The item form's checks on its "Critério Faturamento" tab: the billing unit must be a conversion
// unit of the material the item is billed as, and another unit than the item's own.
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

using dados::Chave;

// The unit's description when the material converts to it (the unit as typed, upper-cased and
// trimmed).
TVeredito UnidadeFaturamento(std::optional<Chave> Material, const String& Unidade, String& Descricao);

// Where the item form shows the billing criterion, its unit must differ from the item's unit type
// as the form names it ("UN" or "KG").
TVeredito UnidadeDoCriterio(bool CriterioVisivel, const String& UnidadeFaturamento,
                            const String& UnidadeItem);

}  // namespace regras
