// The translator's internals: the translated SQL expression, the scopes and sources that names
// resolve in, and the compiler whose parts live in one file per stage (names, expressions,
// queries, DML, DDL). Internal to the engine.
// Internal to platform/oracle: the engine's units (and its tests) only.
#pragma once

#include <map>
#include <optional>
#include <set>

#include "oracle/Ast.h"
#include "oracle/Internal.h"

namespace ora::translate {

using namespace ast;

inline String Quote(std::string_view name) {
    String r = "\"";
    for (char c : name) {
        if (c == '"') r += '"';
        r += c;
    }
    r += '"';
    return r;
}

inline String Literal(std::string_view v) {
    String r = "'";
    for (char c : v) {
        if (c == '\'') r += '\'';
        r += c;
    }
    r += '\'';
    return r;
}

inline String Join(const std::vector<String>& parts, const char* sep) {
    String r;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) r += sep;
        r += parts[i];
    }
    return r;
}

enum Origin { kOther = 0, kBind = 1, kTextLit = 2, kNullLit = 3, kNumLit = 4 };

// SQL text translated from an Oracle expression, with what the translator knows of its value.
struct SqlExpr {
    String s;                        // SQLite text
    DataKind k = DataKind::Unknown;  // kind of its value
    int size = 0;                    // text length when known (result descriptions)
    int origin = kOther;             // Origin: binds and literals convert as Oracle converts them
};

struct Source {
    String alias;   // as referenced (upper case unless quoted)
    String stored;  // stored table name for tables and views, empty otherwise
    std::vector<ColumnInfo> cols;
    bool rowid = false;
    bool dual = false;
    bool outer = false;  // joined with (+)
    std::vector<size_t> outerDeps;
    std::vector<String> onConds;
    String sqlFrom;  // the FROM element as SQLite text
    String join;     // ANSI join keyword
    String onSql;    // ANSI ON condition
    String via;      // the derived table that carries this source's columns (ROWNUM before grouping)
};

struct Scope {
    Scope* parent = nullptr;
    std::vector<Source> sources;
    std::map<String, std::vector<ColumnInfo>> ctes;
    std::set<size_t>* touched = nullptr;
    std::set<size_t>* outerTouched = nullptr;
    const std::vector<ColumnInfo>* selectAliases = nullptr;
    bool allowRownum = false;
    const std::vector<ColumnInfo>* FindCte(const String& name) const {
        for (const Scope* s = this; s; s = s->parent) {
            auto it = s->ctes.find(name);
            if (it != s->ctes.end()) return &it->second;
        }
        return nullptr;
    }
};

// Whether pred holds for e or a part of it (subqueries are not looked into).
template <class Pred>
bool AnyPart(const ast::Expr& e, const Pred& pred) {
    if (pred(e)) return true;
    for (const auto& a : e.Args)
        if (a && AnyPart(*a, pred)) return true;
    for (const auto& [w, r] : e.Whens)
        if (AnyPart(*w, pred) || AnyPart(*r, pred)) return true;
    if (e.CaseOperand && AnyPart(*e.CaseOperand, pred)) return true;
    if (e.Else && AnyPart(*e.Else, pred)) return true;
    return false;
}

inline bool HasAggregate(const ast::Expr& e) {
    return AnyPart(e, [](const ast::Expr& x) {
        if (x.Kind != EK::Call || x.Over || x.Names.size() != 1) return false;
        const String& n = x.Names[0];
        return n == "COUNT" || n == "SUM" || n == "AVG" || n == "MIN" || n == "MAX" || n == "LISTAGG";
    });
}

// An aggregate or an analytic function: it sees only the rows that ROWNUM lets through.
inline bool CountsRows(const ast::Expr& e) {
    return HasAggregate(e) || AnyPart(e, [](const ast::Expr& x) { return x.Kind == EK::Call && x.Over; });
}

inline bool MentionsRownum(const ast::Expr& e) {
    if (e.Kind == EK::Name && e.Names.size() == 1 && e.Names[0] == "ROWNUM") return true;
    for (const auto& a : e.Args)
        if (a && MentionsRownum(*a)) return true;
    return false;
}

// Conditions joined by op (" AND ", " OR "), in parentheses. A long list is a balanced tree of
// parenthesised groups: SQLite refuses an expression more than 1000 levels deep, and a flat chain
// of n operators is n levels deep there. AND and OR are associative in three-valued logic too.
String JoinBalanced(const std::vector<String>& parts, std::string_view op);

struct TableBuild;

// A parameter's default as SQL text, for an argument left out before one given by name.
String DefaultValueSql(const Variant& v);

class Compiler {
  public:
    Compiler(Session::Impl& s, std::string_view sql, const std::set<String>* dateBinds)
        : s_(s), sql_(sql), dateBinds_(dateBinds) {}

    std::shared_ptr<Plan> Run();

  private:
    // statements
    void CompileQuery(Parser& p);
    void CompileInsert(Parser& p);
    void PlanCheckedInsert(const Insert& ins, const std::vector<ColumnInfo>& target, const String& stored,
                           const String& columns);
    void CompileUpdate(Parser& p);
    // Appends RETURNING with the values translated in the target's scope (columns unqualified, as
    // SQLite's RETURNING reads them) and describes them as the plan's columns.
    void AddReturning(const Returning& ret, Scope& scope, String& sql);
    void CompileDelete(Parser& p);
    void CompileMerge(Parser& p);
    void CompileCreate(const Create& c);
    void CompileDrop(const Drop& d);
    void CompileAlter(const AlterTable& a);
    void CompileTruncate(const Truncate& t);

    // DDL
    void CheckNewTableName(const std::vector<String>& name);  // ORA-00955 when the table exists
    std::vector<String> InOwnSchema(const std::vector<String>& name) const;
    void CompileCreateTable(const CreateTable& t);
    void CompileCreateTableAs(const CreateTable& t);
    void AddColumnDef(const ColumnDef& col, TableBuild& b);
    void AddTableConstraint(const TableConstraint& c, TableBuild& b);
    void CheckForeignKey(const TableBuild& b, const String& refStored);
    String DefaultSql(const ast::Expr& value, const ColumnInfo& column, const String& stored);
    void CompileCreateSequence(const CreateSequence& q);
    void CompileCreateView(const CreateView& v);
    void CompileCreateIndex(const CreateIndex& x);

    // queries
    String SelectSql(const Select& sel, Scope* parent, std::vector<ColumnInfo>& cols,
                     const std::vector<ColumnInfo>* target);
    // named (when given): for each column, whether ORDER BY may name it (an alias or a column, not
    // an expression's text)
    String SimpleSelect(const Select& sel, Scope& scope, std::vector<ColumnInfo>& cols,
                        const std::vector<ColumnInfo>* target, String* limit,
                        std::vector<bool>* named = nullptr);
    void AddSource(const TableRef& ref, Scope& scope);
    void RownumLimit(const ast::Expr& condition, Scope& scope, String& limit);
    String FromClause(Scope& scope);
    String OrderBy(const std::vector<OrderItem>& items, Scope& scope, const std::vector<ColumnInfo>* outCols,
                   bool compound, const std::vector<bool>* named = nullptr);

    // expressions
    SqlExpr Expr(const ast::Expr& e, Scope& scope);
    SqlExpr Constant(const ast::Expr& e);
    SqlExpr UnaryOp(const ast::Expr& e, Scope& scope);
    SqlExpr BinaryOp(const ast::Expr& e, Scope& scope);
    SqlExpr Concatenation(const ast::Expr& e, Scope& scope);
    SqlExpr Logical(const ast::Expr& e, Scope& scope);
    SqlExpr Arithmetic(const ast::Expr& e, Scope& scope);
    std::vector<String> ArithmeticSteps(const ast::Expr& e, Scope& scope, DataKind& kind);
    SqlExpr CaseExpr(const ast::Expr& e, Scope& scope);
    SqlExpr InList(const ast::Expr& e, Scope& scope);
    SqlExpr BetweenExpr(const ast::Expr& e, Scope& scope);
    SqlExpr LikeExpr(const ast::Expr& e, Scope& scope);
    SqlExpr ScalarSubquery(const ast::Expr& e, Scope& scope);
    SqlExpr Name(const ast::Expr& e, Scope& scope);
    SqlExpr Call(const ast::Expr& e, Scope& scope);
    SqlExpr CallStoredFunction(const ast::Expr& e, Scope& scope);
    void CheckBuiltinArguments(const ast::Expr& e, const SqlFunction& fi);
    std::optional<SqlExpr> AnalyticDistinct(const ast::Expr& e, const SqlFunction& fi, Scope& scope);
    SqlExpr BuiltinCall(const ast::Expr& e, const SqlFunction& fi, Scope& scope);
    SqlExpr CountCall(const ast::Expr& e, const SqlFunction& fi, Scope& scope);
    SqlExpr CoalesceCall(const ast::Expr& e, const SqlFunction& fi, Scope& scope);
    SqlExpr Nvl2Call(const ast::Expr& e, Scope& scope);
    SqlExpr NullifCall(const ast::Expr& e, Scope& scope);
    SqlExpr DecodeCall(const ast::Expr& e, const SqlFunction& fi, Scope& scope);
    SqlExpr TruncRoundCall(const ast::Expr& e, Scope& scope);
    SqlExpr ToCharCall(const ast::Expr& e, Scope& scope);
    SqlExpr CastCall(const ast::Expr& e, Scope& scope);
    SqlExpr ListaggCall(const ast::Expr& e, Scope& scope);
    SqlExpr PlainCall(const ast::Expr& e, const SqlFunction& fi, Scope& scope);
    SqlExpr CallRoutine(const ast::Expr& e, const Routine& r, Scope& scope);
    std::vector<const ast::Expr*> RoutineArguments(const ast::Expr& e, const Routine& r);
    SqlExpr ColumnRef(Scope& scope, size_t idx, const ColumnInfo& c, bool outer);
    String ColumnSql(const Source& src, const String& column) const;
    String RowidSql(const Source& src) const;
    bool FindColumn(Scope& scope, const String& name, SqlExpr& out, bool outer);
    void Harmonize(SqlExpr& a, SqlExpr& b);
    SqlExpr ConvertTo(SqlExpr v, const ColumnInfo& target, const String& table);
    String BindRef(const String& name);
    String ExprName(const ast::Expr& e) const;
    std::vector<SqlExpr> Args(const ast::Expr& e, Scope& scope);
    String Window(const WindowSpec& w, Scope& scope);
    String Sequence(const std::vector<String>& seqParts, bool next);

    // tables
    String StoredTable(const std::vector<String>& parts, int pos);
    // DML: the target table (a table, not a view) as the plan's Table; its catalogue entry in info
    String DmlTarget(const std::vector<String>& name, const char* verb,
                     std::shared_ptr<const TableInfo>& info);
    std::shared_ptr<const TableInfo> Table(const String& stored);

    std::shared_ptr<Routine> LookupRoutine(
        const String& name);  // nullptr too when the user may not execute it
    std::shared_ptr<Routine> FindRoutineByName(const String& name);
    [[noreturn]] void Invalid(const ast::Expr& e) const;
    [[noreturn]] void Fail(int code, const String& text, int pos) const;

    Session::Impl& s_;
    std::string_view sql_;
    const std::set<String>* dateBinds_;
    std::shared_ptr<Plan> plan_;
    std::map<String, int> bindIndex_;
    bool qualify_ = true;           // column references as "alias"."COL" (off in DDL)
    std::set<String> nextvalSeen_;  // sequences whose NEXTVAL this statement already takes
    bool singleRow_ = false;        // the next select is a scalar subquery that must give one row
    int genAlias_ = 0;
};

}  // namespace ora::translate
