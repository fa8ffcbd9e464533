// Shared database routines: small database chores that the forms of every subsystem call (one
// value or one row by key, the host configuration, the current user, company and server time,
// sequence numbers, marker comments in a query's SQL, the server-side IN list, enabling the
// controls of a panel, unsaved-change detection, per-user check-box preferences, whether the
// taxpayer-registry consultation is required).
//
// Every routine that touches the database creates its own query on "Data_Base", runs one statement
// and frees the query before returning, also on error. Database errors pass through unchanged
// unless a routine says otherwise.
//
// The server-side IN list TORVA.CLAUSULA_IN: a writer clears its key with LimpaClausulaIn, adds
// one row per value with InsereClausulaIn, then selects by the list on the same connection through
// a sub-select of NUMERO for that CHAVE. Keys in use: 0 (orders removed from a load list, orders of
// a certificate or transit guide), 2 (orders selected in the order list; sales regions of a header
// filter), 19 (order items of item cuts).
//
// SQL marker lines: queries that the framework re-filters or re-sorts carry the lines
// "/* Clausula WHERE */" (the WHERE lines follow, up to the next marker) and
// "/* Clausula ORDER BY */" (the ORDER BY lines follow), each on a line by itself.
#pragma once

#include <functional>
#include <memory>

#include "rtl/Variants.h"

class TQuery;
class TDataSet;
class TField;
class TParams;
class TWinControl;
class TBitmap;
class EDatabaseError;

// The database name of the shared connection.
inline constexpr const char* NomeBancoDados = "Data_Base";
inline constexpr const char* MarcadorWhere = "/* Clausula WHERE */";
inline constexpr const char* MarcadorOrderBy = "/* Clausula ORDER BY */";

// ---- reading by key and configuration ----------------------------------------------------------

// "SELECT <Colunas> FROM <Tabela> WHERE <ColunaChave> = :1" [+ "AND (<CondicaoExtra>)"], the key
// bound as text; the first column of the first row, Null when no row matches. Table, column and
// condition texts are spliced into the SQL as given: pass only fixed texts of the program, never
// text typed by a user (the key always travels as a bound parameter).
Variant BuscaValor(const String& Tabela, const String& Colunas, const String& ColunaChave,
                   const String& CondicaoExtra, const Variant& Chave);
void BuscaValor(const String& Tabela, const String& Colunas, const String& ColunaChave,
                const String& CondicaoExtra, const Variant& Chave, Variant& Resultado);

// The same statement with the key bound with its own type. A new parameter list with one
// input/output parameter per column of the first row (named after the column, of the column's
// type, holding the value as text, "" for null), or nullptr when no row matches.
std::unique_ptr<TParams> BuscaRegistro(const String& Tabela, const String& Colunas, const String& ColunaChave,
                                       const String& CondicaoExtra, const Variant& Chave);

// The column of the first row of TORVA.CONFIG_TORVA, Null when the table has no row.
Variant LeConfiguracao(const String& Coluna);
void LeConfiguracao(const String& Coluna, Variant& Resultado);

// ATIVA of the TORVA_VEN.ENTIDADE row, 0 when there is none.
Integer EntidadeAtiva(double IdEntidade);
// "<Todas>" for a code of 0 or less (no query); otherwise the company's name in upper case, ""
// when there is no such company.
String NomeEmpresa(double Codigo);
// The current company's logo as a new bitmap owned by the caller; none when the company has no
// row or no logo, or anything fails (every error is caught here).
std::unique_ptr<TBitmap> LogotipoEmpresa();

// ---- values of the connection ------------------------------------------------------------------

String UsuarioAtual();
Integer CodigoUsuarioAtual();
Variant EmpresaAtual();        // TORVA.PKG_TORVA.Get_Empresa
TDateTime DataHoraServidor();  // SYSDATE

// ---- sequences, SQL text and the IN list -------------------------------------------------------

// NEXTVAL of the sequence (name trimmed of blanks). A sequence that is not there (SequenciaAusente)
// or a name that is not an identifier becomes the error "Sequence <name> não existe!"; any other
// database error (the database held by another program past the wait, ORA-00054 naming it) is raised
// as it is. The name must be a (possibly schema-qualified) identifier.
double ProximoSequencial(const String& Nome);
// The database error says the sequence is not there for this user (nor a name the statement reads).
bool SequenciaAusente(const EDatabaseError& e);

// Every occurrence of Antigo replaced by Novo, left to right, case-sensitive, never rescanning
// replaced text; an empty Antigo leaves the text unchanged.
String SubstituiTodos(const String& Texto, const String& Antigo, const String& Novo);
// SubstituiTodos on every line of the query's SQL, in place (changing the SQL closes the query).
void SubstituiNoSQL(TQuery* Query, const String& Antigo, const String& Novo);
// The lines of the text, each trimmed of blanks and control characters and followed by one blank,
// joined and trimmed: one line where each line break has become a single blank.
String JuntaLinhas(const String& Texto);

// DELETE TORVA.CLAUSULA_IN WHERE CHAVE = :Chave
void LimpaClausulaIn(Integer Chave);
// Inserts one row for the key: NUMERO for a small integer, integer, single, double, currency or
// byte value, DATA for a date, CARACTER for a text; the value is bound as its text form (numbers as
// the library formats them, dates "dd/mm/yyyy" plus the time when it is not midnight). Any other
// kind (Boolean, 64-bit integer, Null, Empty) raises "Tipo de dado inválido!" and sends nothing.
void InsereClausulaIn(Integer Chave, const Variant& Valor);

// ---- forms and datasets ------------------------------------------------------------------------

// Walks the controls of Container depth first: plain and data-aware edits become read-only or
// writable, the other edits, buttons, speed buttons, radio groups, check boxes, date edits, lookup
// combo boxes, grids and data-aware check boxes are enabled or disabled; other controls keep their
// state (their children are still walked).
void HabilitaControles(TWinControl* Container, bool Habilita);

// Whether the dataset holds unsaved changes: false for none, closed or empty; in edit state a
// non-blob field whose new and old values differ as text; in insert state a non-blob field that is
// not null; in any state a modified blob field.
bool RegistroAlterado(TDataSet* Query);
// The same, where ComoLido tells the fields that hold the very value they were read with, written
// back in the form the database stores it (a code the query decodes for display): such a field is
// no change while it holds that value.
bool RegistroAlterado(TDataSet* Query, const std::function<bool(const TField*)>& ComoLido);

// A when Cond converts to true, else B.
Variant IIfVariant(const Variant& Cond, const Variant& A, const Variant& B);

// The user's own private temporary folder, with its trailing path delimiter.
String DiretorioTemporario();

// Whole number: the whole part, plus one when the fraction is 5000 ten-thousandths or more;
// negative values are cut toward zero (2.4999 -> 2, 2.5 -> 3, -2.5 -> -2).
Int64 ArredondaMoeda(Currency Valor);

// True for 0 without a query. Otherwise: no such category shows the warning
// "Categoria não cadastrada!" and gives false; ATIVA = 0 shows the error
// "Atenção! Esta categoria está desativada!" and gives false; else true.
bool CategoriaPedidoAtiva(double Sequencial);

// ---- per-user check-box preferences of a form --------------------------------------------------

// Stores the state of every check box inside Box (at any depth) in TORVA.PREFERENCIA_USUARIO for
// the database user and the form, as INI text (one section per check box, key "Checked").
void SalvaPreferencias(const String& Form, TWinControl* Box);
// Restores them: a box without a stored value, or with a value that is not a Boolean, keeps its
// state. The text passes through the file <Form>.INI in the user's private temporary folder.
void CarregaPreferencias(const String& Form, TWinControl* Box);

// ---- taxpayer-registry consultation rules ------------------------------------------------------

// False when the entity is marked to skip the consultation; true otherwise (also for 0 and for an
// entity that does not exist).
bool EntidadeExigeConsultaSefaz(double IdEntidade);
// Whether the consultation applies at the point ("ENTIDADE", "PEDIDO", "ROMANEIO", "EXPEDICAO",
// "FATSAIDA", "OCORIGINACAO", "FATORIGINACAO", compared exactly) for the company (0: the current
// company of the server package) and the entity: the point's flag in TORVA_VEN.PARAMETROS must be
// 1, then EntidadeExigeConsultaSefaz decides. Any other point, or no parameters row, gives false.
bool ConsultaSefazObrigatoria(const String& Ponto, double CodigoEmpresa, double IdEntidade);
