// The host's server-side packages, as C++ routines registered in the engine. Each Register*
// function registers one package (or a group of schema-level routines) on a database.
#pragma once

#include "oracle/Engine.h"

namespace hostsim {

// Package state keys (per session).
namespace state {
inline constexpr const char* Empresa = "TORVA.PKG_TORVA.EMPRESA";
inline constexpr const char* NoInsert = "TORVA.PKG_TORVA.NO_INSERT";
inline constexpr const char* NoUpdate = "TORVA.PKG_TORVA.NO_UPDATE";
inline constexpr const char* NoDelete = "TORVA.PKG_TORVA.NO_DELETE";
inline constexpr const char* Programa = "TORVA.PKG_TORVA.PROGRAMA";
inline constexpr const char* Idioma = "TORVA.PKG_TORVA.IDIOMA";
inline constexpr const char* ReplicationMode = "TORVA.PKG_RPL.REPLICATION_MODE";
}  // namespace state

void RegisterPkgTorva(ora::Database& db);
void RegisterPkgErro(ora::Database& db);
void RegisterPkgRpl(ora::Database& db);
void RegisterPkgInconsistenciaContabil(ora::Database& db);
void RegisterTorvaRoutines(ora::Database& db);
void RegisterPkgVendas(ora::Database& db);
void RegisterPkgPedido(ora::Database& db);
void RegisterPkgPedidoCartao(ora::Database& db);
void RegisterPkgCliente(ora::Database& db);
void RegisterPkgTabelaPreco(ora::Database& db);
void RegisterPkgNotaSaida(ora::Database& db);
void RegisterPkgFinanceiro(ora::Database& db);
void RegisterPkgSaldoEstoque(ora::Database& db);
void RegisterPkgCondicaoDesconto(ora::Database& db);

// What TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL reads of an item and its product.
struct ItemValores {
    bool Expedido = false;
    String TipoUnidade;  // "P" kilos, "U" units
    double QuantidadePeso = 0, ValorUnitario = 0, QuantidadeExpedido = 0, Quantidade = 0;
    double PesoMedioEstoque = 0, PesoLiquido = 0;
    bool PrecoPorQuilo = false;  // the product's unit (its weight unit, else its unit of measure) is KG
};

// An item's total as TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL computes it: a kilo item's kilos,
// a unit item's units, or for units of a product priced by the kilo their kilos, times the unit price
// (the weighed kilos or shipped units once the item is shipped). The function takes no discount: this
// is the library's item total (regras::TotalDoItem) at discount 0, which a test of the order detail
// holds equal on a table of items.
double ItemTotal(const ItemValores& item, bool unrounded, int decimals);

// The same total in SQL, for the packages that add up an order's items as the order shows them: the
// item I of the order P with its product PR, the configuration C and the order's price table T, which
// kItensDoPedido joins (FROM ... ; the caller's WHERE follows and joins I to P).
inline constexpr const char* kTotalDoItem =
    "TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(I.EXPEDIDO, I.TIPO_UNIDADE_MEDIDA, I.QUANTIDADE_PESO, "
    "I.VALOR_UNITARIO, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE, I.PESO_MEDIO_ESTOQUE, PR.CODIGO_UNIDADE_PESO, "
    "PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO, C.CODIGO_PAIS_EMPRESA, T.CODIGO_INDICE, C.MOEDA_ESTRANGEIRA1, 2)";
inline constexpr const char* kItensDoPedido =
    " FROM TORVA_VEN.PEDIDO P JOIN TORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
    " JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
    " LEFT JOIN TORVA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO "
    " LEFT JOIN TORVA.CONFIG_TORVA C ON 1 = 1 ";

// Every package above, plus the login check on TORVA.USUARIO.
void RegisterPackages(ora::Database& db);

// The session's language (1 Portuguese, 2 Spanish, 3 English): as set with
// TORVA.PKG_TORVA.SET_IDIOMA, else the user's IDIOMA in TORVA.USUARIO, else 1.
int SessionLanguage(ora::Session& session);

// Translates a message the way TORVA.PKG_ERRO.MENSAGEM_ERRO does, for the given language.
String TranslateError(ora::Session& session, const String& message, int language);

}  // namespace hostsim
