// The table fit of a payment condition, the one rule every screen that takes a condition for a price
// table applies (the order list's save, the order detail's header and lookups, the item form, the
// price release's check, editor and sheet): a table priced by condition ("CA") must list the
// condition (TORVA_VEN.TABELA_PRECO_CONDICAO), a table priced by product ("CO") must price an item
// with it (TORVA_VEN.ITEM_PRECO), a unit table ("UN") takes any condition.
//
// The table is the one of a key (SEQUENCIAL_TABELA_PRECO: the order's table as the list's save found
// it by its number, a release's table) or any table of a number (NUMERO_TABELA: the number the order's
// header and its items show), of which one taking the condition is enough.
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace pedidos::regras {

// How the price table is named: by its key or by its number.
enum class TabelaPor { Chave, Numero };

// The fit as an SQL condition: the payment condition Condicao (a column of the caller's query or a
// bind) fits a price table whose key or number is Tabela (a bind or a literal).
String SqlCondicaoDaTabela(const String& Condicao, TabelaPor Por, const String& Tabela);

// The message of a payment condition that does not fit the table.
extern const char* const MensagemCondicaoForaDaTabela;

// Whether the payment condition fits the table: nothing when it does, else the refusal (a warning).
// A key or number that names no table fits no condition.
TVeredito CondicaoDaTabela(std::optional<dados::Chave> Condicao, TabelaPor Por,
                           std::optional<dados::Chave> Tabela);

}  // namespace pedidos::regras
