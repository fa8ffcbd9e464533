// The item form's checks on its "Exportação" tab (indirect export): the entry invoice a link names
// is a purchase for export, a link gives its export registration and a quantity, and the links of
// an item of an open order add up to the item's quantity in kilos.
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

using dados::Chave;

// The entry invoice of a link with its columns (NOTA_ENTRADA, DATA_ENTRADA, SERIE, FORNECEDOR), when
// it holds an item of purchase for export (natures 1501, 2501).
TVeredito NotaEntradaExportacao(const Variant& Nota, TOwned<TQuery>& Colunas);

// A link's own fields.
TVeredito LinkExportacao(const String& NumeroRE, double QuantidadeExportada);

// What the item's links export against the item's quantity in kilos.
TVeredito QuantidadeExportada(std::optional<Chave> Item, double QuantidadeItem);

}  // namespace regras
