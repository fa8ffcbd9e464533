// The price release: the table price a release starts from, whether a payment condition fits the
// customer and the table, the user's release bands, and the check every save of a release runs (the
// release list's and editor's), which answers the columns it completes and its refusal.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "rtl/SysUtils.h"

namespace regras {

// The table price of a product (the release's previous price): PRECO, PRECO_CUSTO (0 for none) and
// the table's VENDA_LIBERADA; nothing when the product is not in the table. Unidade is the quantity
// the table's bands price (0 for a table that does not price by quantity).
struct TPrecoTabela {
    double Preco = 0;
    double PrecoCusto = 0;
    Variant VendaLiberada;
};
std::optional<TPrecoTabela> PrecoTabela(std::optional<dados::Chave> Tabela,
                                        std::optional<dados::Chave> Produto,
                                        std::optional<dados::Chave> Condicao, double Unidade);

// The conditions that fit a customer and a price table (binds CODIGO_CLIENTE and
// SEQUENCIAL_TABELA_PRECO); the caller adds its own restriction on the condition.
String SqlCondicaoPermitida();
// Its fields, in the select's order.
inline constexpr const char* NomesCondicaoPermitida[] = {
    "SEQUENCIAL_CONDICAO_PAGAMENTO", "CODIGO_CONDICAO_PAGAMENTO", "DESCRICAO", "PRINCIPAL"};
inline constexpr colunas::TConsulta CamposCondicaoPermitida{NomesCondicaoPermitida};
// Whether the payment condition fits the customer and the price table: one of the conditions of the
// customer's situation, and one the table takes (orders/regras/CondicaoTabela.h). When it does not,
// the refusal is pedidos::regras::MensagemCondicaoForaDaTabela.
bool CondicaoPermitida(std::optional<dados::Chave> Cliente, std::optional<dados::Chave> Tabela,
                       std::optional<dados::Chave> Condicao);

// A reduction from Anterior to Liberado measured by the user's bands: refused (the message) when the
// user may not release it, or let through out of the user's bands (stored as
// LIBERADO_PRECO_FORA_ALCADA) when the user may release outside them.
struct TResultadoFaixa {
    TVeredito Recusa;
    bool ForaAlcada = false;
};
// Each band in order of its minimum, with its own measure (the value for a 'V' band, the percentage
// otherwise); the first that holds it lets the release through.
TResultadoFaixa TestaFaixas(double Anterior, double Liberado);
// The release sheet's test: the bands grouped by kind, of which only the last (highest minimum)
// decides.
TResultadoFaixa TestaFaixasAgrupadas(double Anterior, double Liberado);

// The release row as the user leaves it.
struct TLiberacao {
    bool Nova = false;                                                   // being inserted
    std::optional<dados::Chave> EntidadeCliente, EntidadeRepresentante;  // entity codes
    std::optional<dados::Chave> Cliente;                                 // CODIGO_CLIENTE
    std::optional<dados::Chave> Empresa;
    std::optional<dados::Chave> Produto, ProdutoGravado;  // SEQUENCIAL_PRODUTO, and as stored
    std::optional<dados::Chave> Tabela, TabelaGravada;    // SEQUENCIAL_TABELA_PRECO, and as stored
    std::optional<dados::Chave> Condicao;                 // SEQUENCIAL_CONDICAO_PAGAMENTO
    String NumeroTabela;                                  // "Número Tabela"
    double PrecoAnterior = 0;                             // "Preço Anterior"
    std::optional<double> PrecoLiberado;                  // "Preço Liberado", nothing when empty
    bool PorQuantidade = false;                           // VARIACAO_UNIDADE_VENDIDA = 1
    double QuantidadePrevista = 0;                        // PESO_MINIMO_LIBERACAO
    bool TabelaDescentralizada = false;                   // the company's tables are its own
};

// The columns the check completes, in the order it writes them (Null clears one).
struct TLiberacaoCompletada {
    std::vector<std::pair<String, Variant>> Colunas;
    void Escreve(const char* Coluna, Variant Valor) { Colunas.emplace_back(Coluna, std::move(Valor)); }
};

// A released price is a price: above zero as PRECO_LIBERADO keeps it (4 decimals). Its refusal names
// the field "Preço Liberado".
TVeredito PrecoLiberadoPositivo(double PrecoLiberado);

// The release the order detail offers for one of its items: the existing release for the item's
// conditions (customer and agent codes, table, product, company, the order's emission date and planned
// quantity; tied to the item, or to none), the one tied to the item first, or a new one when none is
// found. The offer's query and its confirmation at the save are this one predicate.
struct TOfertaLiberacao {
    Variant Cliente, Representante, Tabela, Produto, Empresa;
    TDateTime Data;
    double Quantidade = 0;
    Variant Item;               // SEQUENCIAL_ITEM_PEDIDO
    String CodigoProduto;       // the item's product, to name it
    std::optional<Variant> Id;  // the release offered, nothing for a new one
};
// The offer's query (binds CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO,
// SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, DATA_VENCIMENTO, QUANTIDADE, SEQUENCIAL_ITEM_PEDIDO): the
// releases' ID_LIBERACAO_PRECO, the one tied to the item first.
extern const char* const SqlLiberacaoDoItem;
// The release the offer's query finds now for Oferta's conditions (its Id is not read).
std::optional<Variant> LiberacaoOferecida(const TOfertaLiberacao& Oferta);
// The offer confirmed at the save of its release, under the write lock: the item is still stored and
// the query still finds the release it offered (none, for a new one). Another session's release
// stored for the item meanwhile, or the item deleted, is the stale refusal (EChangedByOthers).
void ConfereOfertaLiberacao(const TOfertaLiberacao& Oferta);

// The release check: active customer and agent, a product and a released price, the table price of a
// new product or table, a released price above zero, the user's bands on a reduction (a release within them
// ends the check), the table of the company, the payment condition (cleared for a 'UN' table) and the planned
// quantity of a table that prices by quantity. The columns completed before a refusal are kept.
TVeredito VerificaLiberacao(const TLiberacao& Liberacao, TLiberacaoCompletada& Completada);

}  // namespace regras
