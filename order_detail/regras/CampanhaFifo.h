// The item form's checks of the FIFO campaign typed for an item: the campaign exists, and it holds
// the item's product for the order's company on the order's emission date.
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

using dados::Chave;

struct TCampanhaDoItem {
    Chave Campanha = 0;  // ID_CAMPANHA_FIFO
    String CodigoProduto;
    std::optional<Chave> Empresa;
    Variant DataEmissao;  // the order's
};

// The campaign's description; the refusal when there is no such campaign.
TVeredito CampanhaCadastrada(Chave Campanha, String& Descricao);

// The campaign must hold the product, for the company, in force on the emission date.
TVeredito CampanhaVigente(const TCampanhaDoItem& Campanha);

}  // namespace regras
