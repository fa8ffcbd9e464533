// The columns of one table's row as a form reads and writes it. The select list, the INSERT and the
// UPDATE of that row are made from one table of columns, so that a column the form edits is never
// written by one statement and left out of another.
#pragma once

#include <span>
#include <vector>

#include "rtl/SysUtils.h"

namespace colunas {

// How a statement writes a column: `Nao` leaves it, `Parametro` binds it as :FIELD (its dataset
// field), any other text is the value's SQL (an NVL with a default, another field's parameter).
inline constexpr const char* Nao = nullptr;
inline constexpr const char* Parametro = "";

struct TColuna {
    const char* Nome;          // the stored column
    const char* Insere = Nao;  // the INSERT's value
    const char* Altera = Nao;  // the UPDATE's value
    // The select's expression: "" reads ALIAS.NOME; nullptr leaves the column to the statement's own
    // derived columns (a value it reads through a join or a DECODE).
    const char* Le = "";
    const char* Campo = nullptr;  // the dataset's field, where its name is not the column's
    unsigned Grupo = 0;           // an UPDATE value written only by the statements that name its group

    const char* NomeDoCampo() const { return Campo != nullptr ? Campo : Nome; }
};

// "A.X, A.Y, NVL(A.F, 0) F": the columns as the select reads them (each as its field), wrapped
// before `Largura` characters, each line after the first indented by `Recuo` blanks.
String Selecao(std::span<const TColuna> Colunas, const char* Alias, int Recuo, int Largura = 118);
// The columns' names, as a select of the table itself lists them.
String Nomes(std::span<const TColuna> Colunas, int Recuo, int Largura = 118);
// INSERT <Comentario> INTO <Tabela> (the columns it writes) VALUES (their values).
String Insercao(const char* Tabela, const char* Comentario, std::span<const TColuna> Colunas);
// UPDATE <Comentario> <Tabela> SET (the columns it writes, those of `Grupos` too) WHERE <Onde>.
String Alteracao(const char* Tabela, const char* Comentario, std::span<const TColuna> Colunas,
                 const char* Onde, unsigned Grupos = 0);
// Whether the row's UPDATE (or INSERT) writes the dataset's field.
bool Altera(std::span<const TColuna> Colunas, const String& Campo);
bool Insere(std::span<const TColuna> Colunas, const String& Campo);

}  // namespace colunas
