// The columns of one table's row as a form reads and writes it. The select list, the INSERT and the
// UPDATE of that row are made from one table of columns, so that a column the form edits is never
// written by one statement and left out of another.
#pragma once

#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

#include "rtl/SysUtils.h"

class TDataSet;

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

    constexpr const char* NomeDoCampo() const { return Campo != nullptr ? Campo : Nome; }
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

// The fields of a dataset over such a row: the stored columns (each as its field) and the fields the
// dataset's select adds (joined descriptions, computed figures, looked-up codes).
struct TCampos {
    std::span<const TColuna> Colunas;
    std::span<const char* const> Derivados;
};

// Field names compare as the dataset compares them: letters in either case.
consteval bool MesmoNome(const char* A, const char* B) {
    auto maiuscula = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (; *A != '\0' && *B != '\0'; ++A, ++B)
        if (maiuscula(*A) != maiuscula(*B)) return false;
    return *A == *B;
}

consteval bool TemCampo(const TCampos& Campos, const char* Nome) {
    for (const TColuna& c : Campos.Colunas)
        if (MesmoNome(c.NomeDoCampo(), Nome)) return true;
    for (const char* d : Campos.Derivados)
        if (MesmoNome(d, Nome)) return true;
    return false;
}

// The fields of a query with a fixed column list (a lookup, a part's own select), declared once
// beside its SQL and in the select's order, e.g.
//     const char* const SqlCliente = "SELECT C.CODIGO_CLIENTE, C.NOME FROM ...";
//     constexpr const char* CamposCliente[] = {"CODIGO_CLIENTE", "NOME"};
//     constexpr colunas::TConsulta Cliente{CamposCliente};
//     ... colunas::Campo<Cliente>(qry, "NOME")->AsString() ...
// `Sql`, where the part opens the query with that one text, lets a check open it and compare its
// fields with the list. `Opcionais` are the fields only some of the query's texts give (a variant's
// own figure): `{.Campos = ..., .Opcionais = ...}`.
struct TConsulta {
    std::span<const char* const> Campos;
    const char* Sql = nullptr;
    std::span<const char* const> Opcionais = {};
    // Whether the tests compare the open dataset with the list as it is read; false for a dataset whose
    // text the library does not fix: one the host makes (a certificate form's, checked by its own test
    // against the host's form) or one opened by several texts that give different columns.
    bool Conferida = true;
};

consteval bool TemCampo(const TConsulta& Consulta, const char* Nome) {
    for (const char* c : Consulta.Campos)
        if (MesmoNome(c, Nome)) return true;
    for (const char* c : Consulta.Opcionais)
        if (MesmoNome(c, Nome)) return true;
    return false;
}

// Whether the open datasets' fields are compared with their declared lists as they are read: on in
// the tests (TORVA_CAMPOS_CONFERIDOS=1), which run the parts on the demo database.
bool ConfereCampos();
// An open dataset's fields against its query's list: a field the list does not name, or a listed one
// (not optional) the dataset lacks, raises, so a list cannot drift from its SQL.
void Confere(const TConsulta& Consulta, const TDataSet* Linha);

// Reached only by a name that is no field of the dataset: the constant evaluation that meets it
// fails, and so does the build.
void CampoDesconhecido(const char* Nome);

// A field name of the dataset `Campos` (a TCampos or a TConsulta) describes, checked when the
// program is built: a name that is not one of its fields does not compile.
template <const auto& Campos>
struct TNomeCampo {
    const char* Texto;
    template <std::size_t N>
    consteval TNomeCampo(const char (&Nome)[N]) : Texto(Nome) {  // NOLINT: a literal converts implicitly
        if (!TemCampo(Campos, Nome)) CampoDesconhecido(Nome);
    }
};

// The field of that name of a dataset whose fields `Campos` declares: `colunas::Campo<Cliente>(q,
// "NOME")` is the field FieldByName gives of that name, and a name that is not one of its fields does not
// compile.
template <const auto& Campos, class TLinha>
auto Campo(TLinha&& Linha, TNomeCampo<Campos> Nome) {  // a dataset's pointer, raw or owning
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(Campos)>, TConsulta> &&
                  std::is_convertible_v<decltype(&*Linha), const TDataSet*>)
        if (Campos.Conferida && ConfereCampos()) Confere(Campos, &*Linha);
    return Linha->FieldByName(Nome.Texto);
}

}  // namespace colunas
