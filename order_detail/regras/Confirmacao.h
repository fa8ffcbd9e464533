// What an action of the order's forms relies on, confirmed as stored. Each action that writes (a
// reservation, a cut, a redeem or a discard of cuts, a release, a close, a store distribution, a
// credit-limit request) runs in one unit of work (dados::UnidadeDeTrabalho) that re-reads there, under
// the write lock, the rows its screen showed it, in the columns its rule reads, through the very query
// that offered them; a row gone or changed is the stale refusal (EChangedByOthers: what changed, that
// nothing was written, and to read again), never a write on what the screen read minutes ago. Every
// UPDATE and DELETE is keyed by what it relies on, and one that touches fewer rows than the screen
// showed is that refusal too, never silence.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "framework/Dados.h"
#include "rtl/SysUtils.h"

namespace regras {

// The stale refusal of an action: Oque ("a caixa 12", "o item do produto 1003 deste pedido") changed
// or went since the screen read it; Mudou, when given, says how ("foi posto em expedição").
[[noreturn]] void MudouPorOutro(const String& Oque, const String& Mudou = "");

// The text of that refusal.
String TextoMudouPorOutro(const String& Oque, const String& Mudou = "");

// What hangs on an item (a cut, a reservation, a shipping criterion, a price release) is written only
// while the item is stored: one another session deleted since the form read it refuses the write as a
// stale save is refused (EChangedByOthers), naming the item by its product.
[[noreturn]] void ItemExcluidoPorOutro(const String& CodigoProduto);
void ConfereItemGravado(const Variant& Item, const String& CodigoProduto);

// A column of a row as the screen showed it: its name in the offer's query and the value shown.
using TMostrado = std::pair<const char*, Variant>;

// The row the screen showed, as the offer's query (Sql with Binds, restricted to that row) reads it
// now: no row, or a column of Mostrados whose value differs, is the stale refusal naming Oque. Run in
// the action's unit of work, before its writes.
void ConfereComoMostrado(const String& Oque, const String& Sql, dados::Vinculos Binds,
                         std::initializer_list<TMostrado> Mostrados);

// Whether two values of one column are the same as stored: both empty or null, numbers equal to the
// billionth, anything else by its text.
bool MesmoValor(const Variant& A, const Variant& B);

// A write keyed by what it relies on that touched fewer rows than the screen showed: the stale
// refusal naming Oque.
void ConfereTocadas(int Tocadas, int Mostradas, const String& Oque);

}  // namespace regras
