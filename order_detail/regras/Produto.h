// The item form's checks of the product typed for an item: it is in the item's price table, of a
// line released to the order's agent, and of a material whose latest blocking does not block it.
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

using dados::Chave;

// The product typed and what of the order decides whether its price table holds it.
struct TProdutoNaTabela {
    String Codigo;                           // CODIGO_PRODUTO as typed, trimmed
    Chave TabelaPreco = 0;                   // the item's price table
    bool PorCondicao = false;                // the order's table prices by payment condition ("CO")
    std::optional<Chave> CondicaoPagamento;  // the order's
    Chave NotaDevolucao = 0;                 // the order's return note, 0 when none
};

// The condition "P.CODIGO_PRODUTO is a product of the return note :NOTA_DEVOLUCAO" (its entry
// items' materials), to append to a query on TORVA_VEN.PRODUTO P.
extern const char* const SqlProdutosNotaDevolucao;

// The product must have a price row in the table (for the order's payment condition when the table
// prices by condition, among the return note's products when the order has one).
TVeredito ProdutoNaTabela(const TProdutoNaTabela& Produto);

// The product's line must be released to the order's agent.
TVeredito LinhaDoRepresentante(std::optional<Chave> Linha, std::optional<Chave> Representante);

// The latest blocking of the product's material must not be a block ("B").
TVeredito MaterialLiberado(std::optional<Chave> Material);

}  // namespace regras
