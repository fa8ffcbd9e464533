// The item form's checks on its "Critério Faturamento" tab: the billing unit must be a conversion
// unit of the material the item is billed as, and another unit than the item's own.
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

using dados::Chave;

// The material the item is billed as: the material of its billing product (the code
// ProdutoFaturamento), else of its own product (Produto), each code trimmed; nothing for a product
// that is not registered or has no material.
std::optional<Chave> MaterialFaturamento(const String& ProdutoFaturamento, const String& Produto);

// The billing unit, the one rule of the item form's field and of the item's save: Unidade (trimmed)
// must be a conversion unit of the material; its description ("" when it has none), or the refusal.
TVeredito UnidadeFaturamento(std::optional<Chave> Material, const String& Unidade, String& Descricao);

// The billing criterion's quantity and unit value are not negative (0 or none: not billed otherwise).
TVeredito ValoresDoCriterio(double Quantidade, double ValorUnitario);

// Where the item form shows the billing criterion, its unit must differ from the item's unit type
// as the form names it ("UN" or "KG").
TVeredito UnidadeDoCriterio(bool CriterioVisivel, const String& UnidadeFaturamento,
                            const String& UnidadeItem);

}  // namespace regras
