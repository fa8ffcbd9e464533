// What every writing action of the order list and its dialogs confirms before it writes: the rows
// its screen showed it, the columns its rule reads, read again as stored inside its unit of work
// (dados::UnidadeDeTrabalho, under the write lock). A row another user changed or deleted since the
// screen read it is the stale refusal of the saves (EChangedByOthers), naming the row and what changed
// in it; a write keyed by what it relies on that touches fewer rows than the screen showed is the
// same refusal, never silence.
#pragma once

#include <vector>

#include "framework/Dados.h"

namespace pedidos::regras {

// A column of a row as the screen showed it: its name in the statement that reads it again, what the
// user calls it, and its value.
struct TColunaMostrada {
    const char* Coluna;
    const char* Descricao;
    Variant Valor;
};

// Nome: the row in the user's words ("o pedido 1032"); Gravado: the row read again in the unit (its
// current row; empty when the row is gone). EChangedByOthers when the row is gone or a column differs
// from what was shown (numbers as numbers, an empty text as NULL).
void ConfirmaComoMostrado(const String& Nome, TDataSet& Gravado,
                          const std::vector<TColunaMostrada>& Mostrado);
// The same, the row read by Sql with Binds.
void ConfirmaComoMostrado(const String& Nome, const String& Sql, dados::Vinculos Binds,
                          const std::vector<TColunaMostrada>& Mostrado);

// A write keyed by what it relies on touched Tocadas rows where the screen showed Esperadas: fewer is
// another user's change of Nome (EChangedByOthers).
void ConfirmaTocadas(const String& Nome, int Tocadas, int Esperadas);

// The stale refusal of Nome, with what changed in it ("" when unknown).
[[noreturn]] void RecusaAlteradoPorOutro(const String& Nome, const String& Mudou = "");

}  // namespace pedidos::regras
