// The item form's checks of the price table chosen for an item (multi-table mode): the order's
// payment condition is registered for the table, the table is not blocked, and the table is the
// customer's own or, for a customer without tables of its own, the agent's.
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

using dados::Chave;

// The table (by its number) and what of the order decides whether it may price the item.
struct TTabelaDoItem {
    Variant NumeroTabela;  // NUMERO_TABELA of the chosen table (the order's when none is chosen)
    std::optional<Chave> CondicaoPagamento, Cliente, Representante, Empresa;
    bool Descentralizada = false;  // the company owns its tables (TABELA_PRECO_DESCENTRALIZADA)
};

TVeredito TabelaPrecoDoItem(const TTabelaDoItem& Tabela);

}  // namespace regras
