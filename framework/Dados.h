// The data face of the business code: every statement that orders/, order_detail/ and services/ send
// on the shared connection ("Data_Base") goes through these few routines, so that a query is opened,
// bound and freed one way everywhere.
//
//   auto q = dados::Abre("SELECT ... WHERE NUMERO_PEDIDO = :PEDIDO", {{"PEDIDO", pedido}});
//   std::optional<Int64> cliente = dados::Valor<Int64>("SELECT CODIGO_CLIENTE FROM ...", {{"SEQ", seq}});
//   if (dados::Existe("SELECT 1 FROM ...", {{"CLIENTE", cliente}})) ...
//   dados::Executa("BEGIN ... COMMIT; END;", {{"SEQ", seq}});
//
// Binds are named; each names a parameter of the statement (a bind naming none raises
// EDatabaseError "Parameter 'X' not found"), and a parameter of the statement left without a bind
// raises when the statement runs ("No value for parameter 'X'"): no parameter is ever sent as a
// silent NULL. Keys (order and item sequences, customer and agent codes) travel as 64-bit integers
// (`dados::Chave`), never as doubles.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>

#include "db/DBTables.h"
#include "rtl/Variants.h"

namespace acoes {
enum class Id;
}

namespace dados {

// The key of a row (a sequence, a code).
using Chave = Int64;

// A bind: the parameter's name, without its colon, and its value.
using Vinculo = std::pair<const char*, Variant>;
using Vinculos = std::initializer_list<Vinculo>;

// An optional value as a bind's value: Null when absent (a key left empty, a date not given).
template <class T>
Variant OuNulo(const std::optional<T>& Valor) {
    return Valor ? Variant(*Valor) : Variant(Null);
}
// A key read from a dataset or a control (a column's value, a selector's key, a typed code): the one
// conversion of the business code from a value to a key. Nothing for Null, an empty value, or a text
// that is no whole number (blank, or typed wrong); a number is taken as the key it holds.
std::optional<Chave> ChaveDe(const Variant& Valor);
// The same for a field's value.
std::optional<Chave> ChaveDe(const TField* Campo);

// A query on "Data_Base" with its SQL and binds, owned by the caller and not yet opened (for a
// query the caller opens again with other binds, or hands to a grid).
TOwned<TQuery> Prepara(const String& Sql, Vinculos Binds = {});
// The same query, opened: every row fetched.
TOwned<TQuery> Abre(const String& Sql, Vinculos Binds = {});
// Runs a statement or an anonymous PL/SQL block; the number of rows it touched.
int Executa(const String& Sql, Vinculos Binds = {});
// The same for a statement that is the whole of an action of the list of writing actions
// (framework/AcoesQueGravam.h): alone in a unit of work of the action, committed when it ran.
int Executa(acoes::Id Acao, const String& Sql, Vinculos Binds = {});
// Whether the query returns a row.
bool Existe(const String& Sql, Vinculos Binds = {});
// The first column of the first row, Null when no row comes back.
Variant Primeiro(const String& Sql, Vinculos Binds = {});

// The first column of the first row as T (Chave or another integer, double, Currency, TDateTime,
// String, bool); nothing when no row comes back or the value is null.
template <class T>
std::optional<T> Valor(const String& Sql, Vinculos Binds = {}) {
    Variant v = Primeiro(Sql, Binds);
    if (v.IsNull() || v.IsEmpty()) return std::nullopt;
    if constexpr (std::is_same_v<T, String>)
        return v.AsString();
    else if constexpr (std::is_same_v<T, bool>)
        return v.AsBoolean();
    else if constexpr (std::is_same_v<T, double>)
        return v.AsFloat();
    else if constexpr (std::is_same_v<T, Currency>)
        return v.AsCurrency();
    else if constexpr (std::is_same_v<T, TDateTime>)
        return v.AsDateTime();
    else if constexpr (std::is_integral_v<T>)
        return static_cast<T>(v.AsInt64());
    else
        static_assert(sizeof(T) == 0, "dados::Valor: no conversion to this type");
}

// One unit of work on "Data_Base" (TUnitOfWork), made for an action of the list of writing actions
// (framework/AcoesQueGravam.h): under the write lock of the tables its entry locks, a write whose
// checks read other rows re-reads them in it, checks them as stored, writes and commits; left without
// Commit, nothing of it stays. Its writes are held to the tables and routines the entry lists
// (TUnitOfWork::Required); on Banco for a client with a connection of its own. Every unit of the
// library is made from its entry: there is no unit of no action here. A refusal found in it is told
// once it has ended.
//   std::optional<TRecusa> recusa;
//   {
//       auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::CortaItem);
//       recusa = ...the check, on what Valor/Abre read now...;
//       if (!recusa) { dados::Executa(...); trabalho.Commit(); }
//   }
//   if (recusa) ...tell it...
TUnitOfWork UnidadeDeTrabalho(acoes::Id Acao);
TUnitOfWork UnidadeDeTrabalho(TDatabase* Banco, acoes::Id Acao);
// The row's check as the form read it (TQuery::WriteRowAsRead) and the writes that rely on it, in one
// unit of work of the action, committed when they end without error.
void ConfereLinha(acoes::Id Acao, TQuery* Linha, const std::function<void()>& Gravacoes = {});
// What a unit of the action is made for (its name, what its writes may touch), for a unit built in
// place: trabalho.emplace(Banco, acoes::De(Acao).Trava, dados::AcaoDaUnidade(Acao)).
TWriteAction AcaoDaUnidade(acoes::Id Acao);
// The unit of a record editor's save or delete of Tabela for Acao (acoes::Id::GravaRegistro):
// under the write lock of the table its update object writes, its writes held to what that
// object's statements write.
TUnitOfWork UnidadeDeTrabalho(acoes::Id Acao, TDataSet* Tabela);

// Applies the cached updates of a form's query in one unit of work under the write lock of the
// table its update object writes (part of the unit or transaction already open, if any).
void AplicaAlteracoes(TQuery* Tabela);

// A save's part for a dataset written at once on post (its after-post applies it with Aplica): the
// record being edited is posted; a change whose apply was refused, left pending in browse while the
// controls still show it, is applied again. A save after a refusal so stores what the user typed or
// is refused again (another user's change still there), never passing over it.
void GravaPendente(TDataSet* Tabela, const std::function<void()>& Aplica);
// The same for a query whose after-post applies its cached updates (AplicaAlteracoes).
void GravaPendente(TQuery* Tabela);

// A query of a form (a dataset its controls show), owned by Owner and named Nome, on "Data_Base"
// with its SQL; not opened.
TQuery* CriaQuery(TComponent* Owner, const char* Nome, const String& Sql);
// The data source of a form's dataset, owned by Owner and named Nome.
TDataSource* CriaFonte(TComponent* Owner, const char* Nome, TDataSet* DataSet);
// A stored procedure of a form, owned by Owner and named Nome, on "Data_Base", calling Procedimento
// (a schema-qualified name); not prepared.
TStoredProc* CriaProcedimento(TComponent* Owner, const char* Nome, const String& Procedimento);

// A number read from the database, 0 for Null.
inline Integer Inteiro(const Variant& v) {
    return v.IsNull() || v.IsEmpty() ? 0 : v.AsInteger();
}
inline double Real(const Variant& v) {
    return v.IsNull() || v.IsEmpty() ? 0 : v.AsFloat();
}

// The row of DataSet is being edited or inserted (false without a dataset).
inline bool EmEdicao(const TDataSet* DataSet) {
    return DataSet != nullptr && (DataSet->State() == dsEdit || DataSet->State() == dsInsert);
}

// A number as a column of Escala decimals (NUMBER(p, Escala)) stores it: rounded there on its decimal
// digits, halves away from zero (1,005 to two decimals is 1,01). A range check on what is stored (a
// quantity above zero) compares this, not what was typed.
double ComoGravado(double Valor, int Escala);
// Valor as the column Coluna ("SCHEMA.TABLE.COLUMN") stores it: rounded to the decimals the
// catalogue gives the column (NUMBER(p, s)), to none for a whole number, unchanged for a plain NUMBER.
// Every range or limit check of the order's forms compares this, so that nothing passes a check that
// it fails once stored (a quantity of 0,0004 is stored as 0, a price of 59,999951 cut to 59,9999).
double ComoGravado(double Valor, const char* Coluna);
// The number field Campo takes what the user types as the column Coluna stores it (ComoGravado):
// its edit then shows, and every rule reads, the value the save writes (a discount of 3,00004 typed
// into a NUMBER(7,4) column shows 3,0000 in any display format). The field's own reading of the text
// and its refusal stay as they are.
void DigitadoComoGravado(TField* Campo, const char* Coluna);
// What a statement that cuts a number to Escala decimals before storing it (TRUNC(:valor, Escala))
// writes: cut on its decimal digits, as the engine cuts it.
double Truncado(double Valor, int Escala);

}  // namespace dados
