// The order's price table, as typed in the header: it must not be blocked, and it must be a table of the
// customer's or, for a customer with no tables of its own, of the agent's.
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

// The order's price-table field (NUMERO_TABELA), which a refusal of the table points at.
inline constexpr const char* CampoTabelaPreco = "NUMERO_TABELA";

// The table typed for an order.
struct TTabelaPrecoPedido {
    dados::Chave Numero = 0;                    // NUMERO_TABELA
    std::optional<dados::Chave> Representante;  // the order's agent (CODIGO_REPRESENTANTE)
    std::optional<dados::Chave> Cliente;        // the order's customer (CODIGO_CLIENTE)
    // With decentralised tables, the order's company: the table must be one of that company's.
    std::optional<dados::Chave> Empresa;
};

// What the order takes from the table it accepts: its price type and how its quantities are
// negotiated ("I" by item, "P" by product mix, "I" when unset) with its unit-sold variation (0 when
// unset); or the refusal.
struct TTabelaPrecoAdotada {
    Variant TipoPreco;
    String TipoQtdeNegociada;
    double VariacaoUnidadeVendida = 0;
    TVeredito Recusa;
};

// A table whose latest occurrence blocks it is refused; so is a table that is neither the customer's
// nor (for a customer without tables) the agent's.
TTabelaPrecoAdotada VerificaTabelaPreco(const TTabelaPrecoPedido& Tabela);

}  // namespace regras
