/*
 * Refuses the cut of an item once at least one ITEM_PEDIDO_LOTE row exists for it, with a single
 * query that brings both the count of those rows and the product text for the message.
 */
#include "order_detail/regras/Corte.h"

#include "framework/Colunas.h"

namespace {

// The item's batches and its product.
constexpr const char* NomesLotesDoItem[] = {"EXPEDIDO", "DESCRICAO", "TEM_ITEM_LOTE"};
constexpr colunas::TConsulta LotesDoItem{NomesLotesDoItem};

}  // namespace

namespace regras {

TVeredito VerificaCorteItemExpedido(dados::Chave Item) {
    // The LEFT JOIN keeps an item without batches in the result, and COUNT of the joined key skips
    // nulls, so such an item comes back with 0 instead of 1.
    TOwned<TQuery> q = dados::Abre(
        "SELECT /*PRG#270*/ IP.EXPEDIDO, P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO DESCRICAO, "
        "COUNT(IPL.ID_ITEM_PEDIDO_LOTE) TEM_ITEM_LOTE "
        "FROM TORVA_VEN.ITEM_PEDIDO IP "
        "LEFT JOIN TORVA_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO "
        "JOIN TORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO "
        "WHERE IP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO "
        "GROUP BY P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO, IP.EXPEDIDO",
        {{"SEQUENCIAL_ITEM_PEDIDO", Item}});
    // An item that is not stored gives no row and so no refusal.
    if (q->IsEmpty() || colunas::Campo<LotesDoItem>(q, "TEM_ITEM_LOTE")->AsInteger() <= 0)
        return std::nullopt;
    return TRecusa{"ATENÇÃO: O produto " + colunas::Campo<LotesDoItem>(q, "DESCRICAO")->AsString() +
                       " encontra-se em expedição! Não será possível realizar o corte de produtos.",
                   mtInformation, ""};
}

}  // namespace regras
