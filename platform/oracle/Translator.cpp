// Translation of Oracle SQL to SQLite SQL: name resolution against the catalogue, Oracle's
// semantics expressed through the engine's SQL functions, the result description, and DDL.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "oracle/Ast.h"
#include "oracle/Internal.h"

namespace ora {

using namespace ast;

namespace {

String Quote(std::string_view name) {
    String r = "\"";
    for (char c : name) {
        if (c == '"') r += '"';
        r += c;
    }
    r += '"';
    return r;
}

String Literal(std::string_view v) {
    String r = "'";
    for (char c : v) {
        if (c == '\'') r += '\'';
        r += c;
    }
    r += '\'';
    return r;
}

String Join(const std::vector<String>& parts, const char* sep) {
    String r;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) r += sep;
        r += parts[i];
    }
    return r;
}

enum Origin { kOther = 0, kBind = 1, kTextLit = 2, kNullLit = 3, kNumLit = 4 };

struct T {
    String s;
    DataKind k = DataKind::Unknown;
    int size = 0;
    int origin = kOther;
};

struct Source {
    String alias;     // as referenced (upper case unless quoted)
    String stored;    // stored table name for tables and views, empty otherwise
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

struct FuncInfo {
    const char* sql;   // SQLite function, or nullptr for special handling
    DataKind kind;     // result kind; Unknown: the first argument's kind
    int minArgs, maxArgs;
};

const std::map<std::string_view, FuncInfo>& Functions() {
    static const std::map<std::string_view, FuncInfo> m = {
        {"UPPER", {"ora_upper", DataKind::Text, 1, 1}},
        {"LOWER", {"ora_lower", DataKind::Text, 1, 1}},
        {"INITCAP", {"ora_initcap", DataKind::Text, 1, 1}},
        {"SUBSTR", {"ora_substr", DataKind::Text, 2, 3}},
        {"SUBSTRB", {"ora_substr", DataKind::Text, 2, 3}},
        {"LENGTH", {"ora_length", DataKind::Number, 1, 1}},
        {"LENGTHB", {"ora_lengthb", DataKind::Number, 1, 1}},
        {"INSTR", {"ora_instr", DataKind::Number, 2, 4}},
        {"LPAD", {"ora_lpad", DataKind::Text, 2, 3}},
        {"RPAD", {"ora_rpad", DataKind::Text, 2, 3}},
        {"TRIM", {"ora_trim", DataKind::Text, 1, 2}},
        {"EXTRACT", {"ora_extract", DataKind::Number, 2, 2}},
        {"CAST", {nullptr, DataKind::Unknown, 2, 2}},
        {"LTRIM", {"ora_ltrim", DataKind::Text, 1, 2}},
        {"RTRIM", {"ora_rtrim", DataKind::Text, 1, 2}},
        {"REPLACE", {"ora_replace", DataKind::Text, 2, 3}},
        {"TRANSLATE", {"ora_translate", DataKind::Text, 3, 3}},
        {"CHR", {"ora_chr", DataKind::Text, 1, 1}},
        {"ASCII", {"ora_ascii", DataKind::Number, 1, 1}},
        {"CONCAT", {"ora_concat", DataKind::Text, 2, 2}},
        {"ABS", {"ora_abs", DataKind::Number, 1, 1}},
        {"MOD", {"ora_mod", DataKind::Number, 2, 2}},
        {"REMAINDER", {"ora_remainder", DataKind::Number, 2, 2}},
        {"SIGN", {"ora_sign", DataKind::Number, 1, 1}},
        {"CEIL", {"ora_ceil", DataKind::Number, 1, 1}},
        {"FLOOR", {"ora_floor", DataKind::Number, 1, 1}},
        {"POWER", {"ora_power", DataKind::Number, 2, 2}},
        {"SQRT", {"ora_sqrt", DataKind::Number, 1, 1}},
        {"EXP", {"ora_exp", DataKind::Number, 1, 1}},
        {"LN", {"ora_ln", DataKind::Number, 1, 1}},
        {"LOG", {"ora_log", DataKind::Number, 2, 2}},
        {"BITAND", {"ora_bitand", DataKind::Number, 2, 2}},
        {"TO_DATE", {"ora_to_date", DataKind::Date, 1, 3}},
        {"TO_NUMBER", {"ora_to_number", DataKind::Number, 1, 3}},
        {"TO_CLOB", {"ora_to_text", DataKind::Clob, 1, 1}},
        {"TO_NCHAR", {"ora_to_text", DataKind::Text, 1, 1}},
        {"ADD_MONTHS", {"ora_add_months", DataKind::Date, 2, 2}},
        {"LAST_DAY", {"ora_last_day", DataKind::Date, 1, 1}},
        {"MONTHS_BETWEEN", {"ora_months_between", DataKind::Number, 2, 2}},
        {"NEXT_DAY", {"ora_next_day", DataKind::Date, 2, 2}},
        {"GREATEST", {"ora_greatest", DataKind::Unknown, 1, 255}},
        {"LEAST", {"ora_least", DataKind::Unknown, 1, 255}},
        {"SYS_CONTEXT", {"ora_sys_context", DataKind::Text, 2, 3}},
        {"USERENV", {"ora_userenv", DataKind::Text, 1, 1}},
        {"NVL", {nullptr, DataKind::Unknown, 2, 2}},
        {"NVL2", {nullptr, DataKind::Unknown, 3, 3}},
        {"COALESCE", {nullptr, DataKind::Unknown, 1, 255}},
        {"NULLIF", {nullptr, DataKind::Unknown, 2, 2}},
        {"DECODE", {nullptr, DataKind::Unknown, 3, 255}},
        {"TRUNC", {nullptr, DataKind::Unknown, 1, 2}},
        {"ROUND", {nullptr, DataKind::Unknown, 1, 2}},
        {"TO_CHAR", {nullptr, DataKind::Text, 1, 3}},
        {"COUNT", {nullptr, DataKind::Number, 0, 1}},
        {"SUM", {"sum", DataKind::Number, 1, 1}},
        {"AVG", {"avg", DataKind::Number, 1, 1}},
        {"MIN", {"min", DataKind::Unknown, 1, 1}},
        {"MAX", {"max", DataKind::Unknown, 1, 1}},
        {"LISTAGG", {nullptr, DataKind::Text, 1, 2}},
        {"ROW_NUMBER", {"row_number", DataKind::Number, 0, 0}},
        {"RANK", {"rank", DataKind::Number, 0, 0}},
        {"DENSE_RANK", {"dense_rank", DataKind::Number, 0, 0}},
        {"NTILE", {"ntile", DataKind::Number, 1, 1}},
        {"PERCENT_RANK", {"percent_rank", DataKind::Number, 0, 0}},
        {"CUME_DIST", {"cume_dist", DataKind::Number, 0, 0}},
        {"LAG", {"lag", DataKind::Unknown, 1, 3}},
        {"LEAD", {"lead", DataKind::Unknown, 1, 3}},
        {"FIRST_VALUE", {"first_value", DataKind::Unknown, 1, 1}},
        {"LAST_VALUE", {"last_value", DataKind::Unknown, 1, 1}},
    };
    return m;
}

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

bool HasAggregate(const ast::Expr& e) {
    return AnyPart(e, [](const ast::Expr& x) {
        if (x.Kind != EK::Call || x.Over || x.Names.size() != 1) return false;
        const String& n = x.Names[0];
        return n == "COUNT" || n == "SUM" || n == "AVG" || n == "MIN" || n == "MAX" || n == "LISTAGG";
    });
}

// An aggregate or an analytic function: it sees only the rows that ROWNUM lets through.
bool CountsRows(const ast::Expr& e) {
    return HasAggregate(e) || AnyPart(e, [](const ast::Expr& x) { return x.Kind == EK::Call && x.Over; });
}

bool MentionsRownum(const ast::Expr& e) {
    if (e.Kind == EK::Name && e.Names.size() == 1 && e.Names[0] == "ROWNUM") return true;
    for (const auto& a : e.Args)
        if (a && MentionsRownum(*a)) return true;
    return false;
}

class Compiler {
public:
    Compiler(Session::Impl& s, std::string_view sql, const std::set<String>* dateBinds)
        : s_(s), sql_(sql), dateBinds_(dateBinds) {}

    std::shared_ptr<Plan> Run();

private:
    // statements
    void CompileQuery(Parser& p);
    void CompileInsert(Parser& p);
    void CompileUpdate(Parser& p);
    void CompileDelete(Parser& p);
    void CompileMerge(Parser& p);
    void CompileCreate(Parser& p);
    void CompileDrop(Parser& p);
    void CompileAlter(Parser& p);
    void CompileTruncate(Parser& p);

    // queries
    String SelectSql(const Select& sel, Scope* parent, std::vector<ColumnInfo>& cols,
                     const std::vector<ColumnInfo>* target);
    String SimpleSelect(const Select& sel, Scope& scope, std::vector<ColumnInfo>& cols,
                        const std::vector<ColumnInfo>* target, String* limit);
    void AddSource(const TableRef& ref, Scope& scope);
    String OrderBy(const std::vector<OrderItem>& items, Scope& scope, const std::vector<ColumnInfo>* outCols,
                   bool compound);

    // expressions
    T Expr(const ast::Expr& e, Scope& scope);
    T Name(const ast::Expr& e, Scope& scope);
    T Call(const ast::Expr& e, Scope& scope);
    T CallRoutine(const ast::Expr& e, const Routine& r, Scope& scope);
    T ColumnRef(Scope& scope, size_t idx, const ColumnInfo& c, bool outer);
    String ColumnSql(const Source& src, const String& column) const;
    String RowidSql(const Source& src) const;
    bool FindColumn(Scope& scope, const String& name, T& out, bool outer);
    void Harmonize(T& a, T& b);
    T ConvertTo(T v, const ColumnInfo& target, const String& table);
    String BindRef(const String& name);
    String ExprName(const ast::Expr& e) const;
    std::vector<T> Args(const ast::Expr& e, Scope& scope);
    String Window(const WindowSpec& w, Scope& scope);
    String Sequence(const std::vector<String>& seqParts, bool next);

    // tables
    String StoredTable(const std::vector<String>& parts, int pos);
    // DML: the target table (a table, not a view) as the plan's Table; its catalogue entry in info
    String DmlTarget(const std::vector<String>& name, const char* verb, std::shared_ptr<const TableInfo>& info);
    std::shared_ptr<const TableInfo> Table(const String& stored);

    std::shared_ptr<Routine> LookupRoutine(const String& name);
    [[noreturn]] void Invalid(const ast::Expr& e) const;
    [[noreturn]] void Fail(int code, const String& text, int pos) const;

    Session::Impl& s_;
    std::string_view sql_;
    const std::set<String>* dateBinds_;
    std::shared_ptr<Plan> plan_;
    std::map<String, int> bindIndex_;
    bool qualify_ = true;  // column references as "alias"."COL" (off in DDL)
    std::set<String> nextvalSeen_;  // sequences whose NEXTVAL this statement already takes
    bool singleRow_ = false;        // the next select is a scalar subquery that must give one row
    int genAlias_ = 0;
};

[[noreturn]] void Compiler::Fail(int code, const String& text, int pos) const {
    int line = 0, col = 0;
    LineColumn(sql_, pos, line, col);
    RaiseOra(code, text + " (line " + std::to_string(line) + ", column " + std::to_string(col) + ")");
}

[[noreturn]] void Compiler::Invalid(const ast::Expr& e) const {
    String id;
    for (size_t i = 0; i < e.Names.size(); ++i) {
        if (i) id += '.';
        id += '"' + e.Names[i] + '"';
    }
    RaiseOra(904, id + ": invalid identifier");
}

std::shared_ptr<Routine> Compiler::LookupRoutine(const String& name) {
    auto& d = s_.db->impl();
    if (auto r = d.FindRoutine(name)) return r;
    // without its schema: the user's own schema, else the one schema that has it
    if (auto r = d.FindRoutine(s_.user + "." + name)) return r;
    String suffix = "." + name;
    std::shared_ptr<Routine> found;
    std::lock_guard lk(d.mu);
    for (const auto& [key, r] : d.routines) {
        if (key.size() > suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            key.find('.') == key.size() - suffix.size()) {
            if (found) return nullptr;
            found = r;
        }
    }
    return found;
}

String Compiler::BindRef(const String& name) {
    auto it = bindIndex_.find(name);
    if (it == bindIndex_.end()) {
        plan_->Binds.push_back(name);
        it = bindIndex_.emplace(name, static_cast<int>(plan_->Binds.size())).first;
    }
    return "?" + std::to_string(it->second);
}

std::shared_ptr<const TableInfo> Compiler::Table(const String& stored) { return s_.FindTable(stored); }

String Compiler::StoredTable(const std::vector<String>& parts, int pos) {
    String stored = s_.ResolveTable(parts);
    if (stored.empty()) RaiseOra(942, "table or view does not exist");
    return stored;
}

String Compiler::ExprName(const ast::Expr& e) const {
    std::string_view text = sql_.substr(static_cast<size_t>(e.Pos), static_cast<size_t>(e.End - e.Pos));
    String out;
    try {
        for (const Token& t : Tokenize(text)) {
            switch (t.Kind) {
            case TokenKind::End: break;
            case TokenKind::String: {
                String v = "'";
                for (char c : t.Text) v += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
                out += v + "'";
                break;
            }
            case TokenKind::QuotedIdentifier: out += '"' + t.Text + '"'; break;
            case TokenKind::Bind: out += ":" + t.Text; break;
            default: out += t.Text;
            }
        }
    } catch (const EDatabaseError&) {
        out = UpperText(text);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Expressions

void Compiler::Harmonize(T& a, T& b) {
    auto convert = [](T& x, DataKind to) {
        if (to == DataKind::Number && (x.k == DataKind::Text || x.k == DataKind::Clob || x.origin == kBind)) {
            x.s = "ora_num(" + x.s + ")";
            x.k = DataKind::Number;
        } else if (to == DataKind::Date && (x.k == DataKind::Text || x.origin == kBind)) {
            x.s = "ora_date(" + x.s + ")";
            x.k = DataKind::Date;
        }
    };
    if (a.k == DataKind::Number || a.k == DataKind::Date) convert(b, a.k);
    if (b.k == DataKind::Number || b.k == DataKind::Date) convert(a, b.k);
}

T Compiler::ConvertTo(T v, const ColumnInfo& c, const String& table) {
    if (v.origin == kNullLit) return v;
    switch (c.Kind) {
    case DataKind::Number:
        if (c.Precision > 0 || c.Scale > 0)
            v.s = "ora_numcol(" + v.s + "," + std::to_string(c.Precision) + "," + std::to_string(c.Scale) + ")";
        else if (v.k != DataKind::Number || v.origin == kBind)
            v.s = "ora_num(" + v.s + ")";
        break;
    case DataKind::Date:
        // a DATE keeps whole seconds
        v.s = "ora_datecol(" + v.s + ")";
        break;
    case DataKind::Text:
        if (v.k == DataKind::Date) v.s = "ora_datetext(" + v.s + ")";
        if (c.Size > 0) {
            String id = table;
            size_t dot = id.find('.');
            String full = dot == String::npos ? "\"" + id + "\"" : "\"" + id.substr(0, dot) + "\".\"" + id.substr(dot + 1) + "\"";
            v.s = "ora_textcol(" + v.s + "," + std::to_string(c.Size) + "," + Literal(full + ".\"" + c.Name + "\"") + ")";
        } else if (v.k != DataKind::Text) {
            v.s = "ora_to_text(" + v.s + ")";
        }
        break;
    default: break;
    }
    v.k = c.Kind;
    return v;
}

T Compiler::ColumnRef(Scope& scope, size_t idx, const ColumnInfo& c, bool outer) {
    const Source& src = scope.sources[idx];
    if (scope.touched) scope.touched->insert(idx);
    if (outer && scope.outerTouched) scope.outerTouched->insert(idx);
    T t;
    t.s = src.dual ? String("'X'") : ColumnSql(src, c.Name);
    t.k = c.Kind == DataKind::Clob ? DataKind::Text : c.Kind;
    if (c.Kind == DataKind::Blob) t.k = DataKind::Blob;
    t.size = c.Size;
    return t;
}

String Compiler::ColumnSql(const Source& src, const String& column) const {
    if (!src.via.empty()) return Quote(src.via) + "." + Quote(src.alias + "." + column);
    return qualify_ ? Quote(src.alias) + "." + Quote(column) : Quote(column);
}

String Compiler::RowidSql(const Source& src) const {
    if (!src.via.empty()) return Quote(src.via) + "." + Quote(src.alias + ".ROWID");
    return qualify_ ? Quote(src.alias) + ".rowid" : "rowid";
}

bool Compiler::FindColumn(Scope& scope, const String& name, T& out, bool outer) {
    for (Scope* sc = &scope; sc; sc = sc->parent) {
        int found = -1;
        const ColumnInfo* col = nullptr;
        for (size_t i = 0; i < sc->sources.size(); ++i) {
            for (const auto& c : sc->sources[i].cols) {
                if (c.Name == name) {
                    if (found >= 0 && static_cast<size_t>(found) != i) RaiseOra(918, "column ambiguously defined");
                    found = static_cast<int>(i);
                    col = &c;
                    break;
                }
            }
        }
        if (found >= 0) {
            out = ColumnRef(*sc, static_cast<size_t>(found), *col, outer);
            return true;
        }
    }
    return false;
}

String Compiler::Sequence(const std::vector<String>& parts, bool next) {
    String name = s_.ResolveSequence(Join(parts, "."));
    if (name.empty()) RaiseOra(2289, "sequence does not exist");
    // every NEXTVAL of one sequence in a statement gives the row the same value
    if (next && !nextvalSeen_.insert(name).second) next = false;
    return String(next ? "ora_nextval(" : "ora_currval(") + Literal(name) + ")";
}

T Compiler::Name(const ast::Expr& e, Scope& scope) {
    const auto& n = e.Names;
    T t;
    if (n.size() == 1 && !e.Quoted[0]) {
        const String& id = n[0];
        if (id == "SYSDATE" || id == "SYSTIMESTAMP" || id == "CURRENT_DATE" || id == "CURRENT_TIMESTAMP" ||
            id == "LOCALTIMESTAMP") {
            t.s = "ora_sysdate()";
            t.k = DataKind::Date;
            return t;
        }
        if (id == "USER") {
            t.s = "ora_user()";
            t.k = DataKind::Text;
            t.size = 30;
            return t;
        }
        if (id == "UID") {
            t.s = "ora_uid()";
            t.k = DataKind::Number;
            return t;
        }
        if (id == "ROWNUM") {
            if (!scope.allowRownum) RaiseOra(3001, "unimplemented feature: ROWNUM in this position");
            t.s = "row_number() OVER ()";
            t.k = DataKind::Number;
            return t;
        }
        if (id == "TRUE" || id == "FALSE") {
            t.s = id == "TRUE" ? "1" : "0";
            t.k = DataKind::Number;
            return t;
        }
    }
    if (n.size() == 1) {
        if (FindColumn(scope, n[0], t, e.Outer)) return t;
        if (n[0] == "ROWID") {
            for (Scope* sc = &scope; sc; sc = sc->parent)
                for (size_t i = 0; i < sc->sources.size(); ++i)
                    if (sc->sources[i].rowid) {
                        t.s = RowidSql(sc->sources[i]);
                        t.k = DataKind::Number;
                        return t;
                    }
        }
        if (auto r = LookupRoutine(n[0]); r && r->Kind == RoutineKind::Function)
            return CallRoutine(e, *r, scope);
        Invalid(e);
    }
    const String& last = n.back();
    if ((last == "NEXTVAL" || last == "CURRVAL") && n.size() <= 3) {
        std::vector<String> seq(n.begin(), n.end() - 1);
        t.s = Sequence(seq, last == "NEXTVAL");
        t.k = DataKind::Number;
        return t;
    }
    if (n.size() == 2) {
        for (Scope* sc = &scope; sc; sc = sc->parent) {
            for (size_t i = 0; i < sc->sources.size(); ++i) {
                Source& src = sc->sources[i];
                if (src.alias != n[0]) continue;
                for (const auto& c : src.cols)
                    if (c.Name == n[1]) return ColumnRef(*sc, i, c, e.Outer);
                if (n[1] == "ROWID" && src.rowid) {
                    if (sc->touched) sc->touched->insert(i);
                    t.s = RowidSql(src);
                    t.k = DataKind::Number;
                    return t;
                }
                Invalid(e);
            }
        }
    }
    if (n.size() == 3) {
        String stored = n[0] + "." + n[1];
        for (Scope* sc = &scope; sc; sc = sc->parent)
            for (size_t i = 0; i < sc->sources.size(); ++i)
                if (sc->sources[i].stored == stored && sc->sources[i].alias == n[1])
                    for (const auto& c : sc->sources[i].cols)
                        if (c.Name == n[2]) return ColumnRef(*sc, i, c, e.Outer);
    }
    if (auto r = LookupRoutine(Join(n, ".")); r && r->Kind == RoutineKind::Function)
        return CallRoutine(e, *r, scope);
    Invalid(e);
}

std::vector<T> Compiler::Args(const ast::Expr& e, Scope& scope) {
    std::vector<T> out;
    out.reserve(e.Args.size());
    for (const auto& a : e.Args) out.push_back(Expr(*a, scope));
    return out;
}

T Compiler::CallRoutine(const ast::Expr& e, const Routine& r, Scope& scope) {
    T t;
    t.s = "ora_call(" + Literal(r.Name);
    for (const auto& a : e.Args) t.s += "," + Expr(*a, scope).s;
    t.s += ")";
    t.k = r.ResultKind;
    return t;
}

String Compiler::Window(const WindowSpec& w, Scope& scope) {
    String s = " OVER (";
    if (!w.Partition.empty()) {
        s += "PARTITION BY ";
        for (size_t i = 0; i < w.Partition.size(); ++i) {
            if (i) s += ",";
            s += Expr(*w.Partition[i], scope).s;
        }
    }
    if (!w.Order.empty()) {
        if (!w.Partition.empty()) s += " ";
        s += OrderBy(w.Order, scope, nullptr, false);
    }
    if (!w.Frame.empty()) s += " " + w.Frame;
    return s + ")";
}

T Compiler::Call(const ast::Expr& e, Scope& scope) {
    const auto& n = e.Names;
    String name = n.size() == 1 ? n[0] : String();
    const auto& fns = Functions();
    auto it = name.empty() ? fns.end() : fns.find(name);
    if (it == fns.end() || (n.size() == 1 && e.Quoted[0])) {
        auto r = LookupRoutine(Join(n, "."));
        if (!r || r->Kind != RoutineKind::Function) {
            if (n.size() == 1) RaiseOra(904, "\"" + n[0] + "\": invalid identifier");
            Invalid(e);
        }
        return CallRoutine(e, *r, scope);
    }
    const FuncInfo& fi = it->second;
    int argc = static_cast<int>(e.Args.size());
    if (!e.StarArg && (argc < fi.minArgs || argc > fi.maxArgs))
        Fail(argc < fi.minArgs ? 938 : 939, argc < fi.minArgs ? "not enough arguments for function"
                                                             : "too many arguments for function",
             e.Pos);
    T t;
    t.k = fi.kind;
    if (name == "COUNT") {
        if (e.StarArg)
            t.s = "count(*)";
        else {
            if (argc != 1) Fail(909, "invalid number of arguments", e.Pos);
            t.s = String("count(") + (e.Distinct ? "DISTINCT " : "") + Expr(*e.Args[0], scope).s + ")";
        }
    } else if (name == "NVL" || name == "COALESCE") {
        auto a = Args(e, scope);
        for (size_t i = 1; i < a.size(); ++i) Harmonize(a[0], a[i]);
        if (a.size() == 1) return a[0];
        t.s = "coalesce(";
        for (size_t i = 0; i < a.size(); ++i) t.s += (i ? "," : "") + a[i].s;
        t.s += ")";
        for (auto& x : a)
            if (t.k == DataKind::Unknown) t.k = x.k;
        t.size = a[0].size;
    } else if (name == "NVL2") {
        auto a = Args(e, scope);
        Harmonize(a[1], a[2]);
        t.s = "(CASE WHEN " + a[0].s + " IS NOT NULL THEN " + a[1].s + " ELSE " + a[2].s + " END)";
        t.k = a[1].k != DataKind::Unknown ? a[1].k : a[2].k;
    } else if (name == "NULLIF") {
        auto a = Args(e, scope);
        Harmonize(a[0], a[1]);
        t.s = "nullif(" + a[0].s + "," + a[1].s + ")";
        t.k = a[0].k;
    } else if (name == "DECODE") {
        auto a = Args(e, scope);
        t.s = "(CASE";
        size_t i = 1;
        for (; i + 1 < a.size(); i += 2) {
            T key = a[0], search = a[i];
            Harmonize(key, search);
            t.s += " WHEN " + key.s + " IS " + search.s + " THEN " + a[i + 1].s;
            if (t.k == DataKind::Unknown) t.k = a[i + 1].k;
        }
        if (i < a.size()) {
            t.s += " ELSE " + a[i].s;
            if (t.k == DataKind::Unknown) t.k = a[i].k;
        }
        t.s += " END)";
    } else if (name == "TRUNC" || name == "ROUND") {
        auto a = Args(e, scope);
        bool date = a[0].k == DataKind::Date;
        String fn = String(name == "TRUNC" ? "ora_trunc" : "ora_round") + (date ? "_date(" : "_num(");
        t.s = fn + a[0].s + (a.size() > 1 ? "," + a[1].s : String()) + ")";
        t.k = date ? DataKind::Date : DataKind::Number;
    } else if (name == "TO_CHAR") {
        auto a = Args(e, scope);
        String fn = a[0].k == DataKind::Date ? "ora_char_date(" : a[0].k == DataKind::Number ? "ora_char_num(" : "ora_to_char(";
        t.s = fn + a[0].s + (a.size() > 1 ? "," + a[1].s : String()) + ")";
        t.k = DataKind::Text;
        t.size = a.size() > 1 && e.Args[1]->Kind == EK::String ? static_cast<int>(e.Args[1]->Text.size()) + 12 : 40;
    } else if (name == "TO_DATE" && e.Args.size() >= 1 && Expr(*e.Args[0], scope).k == DataKind::Date) {
        // a date needs no conversion (Oracle would go through text in the session's format)
        return Expr(*e.Args[0], scope);
    } else if (name == "CAST") {
        T v = Expr(*e.Args[0], scope);
        const String& type = e.Args[1]->Text;
        if (type == "NUMBER" || type == "INTEGER" || type == "INT" || type == "FLOAT" || type == "DECIMAL") {
            t.s = "ora_num(" + v.s + ")";
            t.k = DataKind::Number;
        } else if (type == "DATE" || type == "TIMESTAMP") {
            t.s = v.k == DataKind::Date ? v.s : "ora_date(" + v.s + ")";
            t.k = DataKind::Date;
        } else if (type == "VARCHAR2" || type == "VARCHAR" || type == "CHAR" || type == "NVARCHAR2" || type == "CLOB") {
            t.s = v.k == DataKind::Date ? "ora_datetext(" + v.s + ")" : "ora_to_text(" + v.s + ")";
            t.k = DataKind::Text;
        } else {
            RaiseOra(902, "invalid datatype");
        }
    } else if (name == "LISTAGG") {
        auto a = Args(e, scope);
        t.s = "group_concat(" + a[0].s + "," + (a.size() > 1 ? a[1].s : String("''")) + ")";
        t.k = DataKind::Text;
        t.size = 4000;
    } else {
        auto a = Args(e, scope);
        if (!std::strncmp(fi.sql, "ora_", 4) || true) {
            t.s = String(fi.sql) + "(" + (e.Distinct ? "DISTINCT " : "");
            for (size_t i = 0; i < a.size(); ++i) {
                if (i) t.s += ",";
                // text arguments of arithmetic functions are numbers for Oracle
                t.s += a[i].s;
            }
            t.s += ")";
        }
        if (t.k == DataKind::Unknown && !a.empty()) t.k = a[0].k;
        if (name == "SUBSTR" && a.size() == 3 && e.Args[2]->Kind == EK::Number)
            t.size = std::max(1, std::atoi(e.Args[2]->Text.c_str()));
        else if ((name == "RPAD" || name == "LPAD") && e.Args[1]->Kind == EK::Number)
            t.size = std::max(1, std::atoi(e.Args[1]->Text.c_str()));
        else if (t.k == DataKind::Text && !a.empty())
            t.size = a[0].size;
    }
    if (e.Over) t.s += Window(*e.Over, scope);
    return t;
}

T Compiler::Expr(const ast::Expr& e, Scope& scope) {
    T t;
    switch (e.Kind) {
    case EK::Number:
        t.s = e.Text;
        if (!t.s.empty() && t.s[0] == '.') t.s = "0" + t.s;
        if (!t.s.empty() && t.s.back() == '.') t.s += "0";
        t.k = DataKind::Number;
        t.origin = kNumLit;
        return t;
    case EK::String:
        if (e.Text.empty()) {
            t.s = "NULL";
            t.origin = kNullLit;
            t.k = DataKind::Text;
            return t;
        }
        t.s = Literal(e.Text);
        t.k = DataKind::Text;
        t.size = static_cast<int>(e.Text.size());
        t.origin = kTextLit;
        return t;
    case EK::Null:
        t.s = "NULL";
        t.origin = kNullLit;
        return t;
    case EK::DateLit: {
        double d = ParseDate(e.Text, "YYYY-MM-DD");
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", d);
        t.s = buf;
        if (t.s.find('.') == String::npos && t.s.find('e') == String::npos) t.s += ".0";
        t.k = DataKind::Date;
        return t;
    }
    case EK::Bind:
        t.s = BindRef(e.Text);
        t.origin = kBind;
        if (dateBinds_ && dateBinds_->count(e.Text)) t.k = DataKind::Date;  // bound with a date
        return t;
    case EK::Name: return Name(e, scope);
    case EK::Star: Fail(936, "missing expression", e.Pos);
    case EK::Call: return Call(e, scope);
    case EK::Unary: {
        T a = Expr(*e.Args[0], scope);
        if (e.Text == "NOT") {
            t.s = "(NOT " + a.s + ")";
        } else if (e.Text == "-") {
            if (a.k == DataKind::Text || a.origin == kBind) a.s = "ora_num(" + a.s + ")";
            t.s = "(-" + a.s + ")";
            t.k = DataKind::Number;
        } else if (e.Text == "+") {
            return a;
        } else {
            RaiseOra(3001, "unimplemented feature: " + e.Text);
        }
        return t;
    }
    case EK::Binary: {
        const String& op = e.Text;
        if (op == "||") {
            // flatten a || b || c into one call
            std::vector<const ast::Expr*> parts;
            std::vector<const ast::Expr*> stack{&e};
            while (!stack.empty()) {
                const ast::Expr* x = stack.back();
                stack.pop_back();
                if (x->Kind == EK::Binary && x->Text == "||") {
                    stack.push_back(x->Args[1].get());
                    stack.push_back(x->Args[0].get());
                } else {
                    parts.push_back(x);
                }
            }
            t.s = "ora_concat(";
            int size = 0;
            for (size_t i = 0; i < parts.size(); ++i) {
                T a = Expr(*parts[i], scope);
                if (a.k == DataKind::Date) a.s = "ora_datetext(" + a.s + ")";
                if (i) t.s += ",";
                t.s += a.s;
                size += a.size > 0 ? a.size : (a.k == DataKind::Number ? 40 : a.k == DataKind::Date ? 20 : 0);
                if (a.size == 0 && a.k != DataKind::Number && a.k != DataKind::Date && a.origin != kNullLit) size = 4000;
            }
            t.s += ")";
            t.k = DataKind::Text;
            t.size = std::min(size, 4000);
            return t;
        }
        T a = Expr(*e.Args[0], scope);
        T b = Expr(*e.Args[1], scope);
        if (op == "AND" || op == "OR") {
            t.s = "(" + a.s + " " + op + " " + b.s + ")";
            return t;
        }
        if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=") {
            Harmonize(a, b);
            t.s = "(" + a.s + " " + (op == "<>" ? String("<>") : op) + " " + b.s + ")";
            return t;
        }
        // arithmetic: text operands are numbers
        auto num = [](T& x) {
            if (x.k == DataKind::Text || x.k == DataKind::Clob || x.origin == kBind) {
                x.s = "ora_num(" + x.s + ")";
                if (x.origin == kBind) x.k = DataKind::Number;
            }
        };
        if (op == "+" || op == "-") {
            if (a.k == DataKind::Date && b.k == DataKind::Date && op == "-") {
                t.k = DataKind::Number;
            } else if (a.k == DataKind::Date) {
                num(b);
                t.k = DataKind::Date;
            } else if (b.k == DataKind::Date && op == "+") {
                num(a);
                t.k = DataKind::Date;
            } else {
                num(a);
                num(b);
                t.k = DataKind::Number;
            }
            t.s = "(" + a.s + " " + op + " " + b.s + ")";
            return t;
        }
        num(a);
        num(b);
        t.k = DataKind::Number;
        if (op == "/")
            t.s = "ora_div(" + a.s + "," + b.s + ")";
        else
            t.s = "(" + a.s + " " + op + " " + b.s + ")";
        return t;
    }
    case EK::Case: {
        t.s = "(CASE";
        T op;
        bool simple = e.CaseOperand != nullptr;
        if (simple) op = Expr(*e.CaseOperand, scope);
        std::vector<T> results;
        for (const auto& [w, r] : e.Whens) {
            T cond = Expr(*w, scope);
            if (simple) {
                T o = op;
                Harmonize(o, cond);
                t.s += " WHEN " + o.s + " = " + cond.s;
            } else {
                t.s += " WHEN " + cond.s;
            }
            T res = Expr(*r, scope);
            t.s += " THEN " + res.s;
            if (t.k == DataKind::Unknown) t.k = res.k;
            t.size = std::max(t.size, res.size);
        }
        if (e.Else) {
            T res = Expr(*e.Else, scope);
            t.s += " ELSE " + res.s;
            if (t.k == DataKind::Unknown) t.k = res.k;
            t.size = std::max(t.size, res.size);
        }
        t.s += " END)";
        return t;
    }
    case EK::In: {
        T lhs = Expr(*e.Args[0], scope);
        String list;
        if (e.Sub) {
            std::vector<ColumnInfo> cols;
            list = SelectSql(*e.Sub, &scope, cols, nullptr);
        } else {
            for (size_t i = 1; i < e.Args.size(); ++i) {
                T l = lhs;
                T v = Expr(*e.Args[i], scope);
                Harmonize(l, v);
                list += (i > 1 ? "," : "") + v.s;
                lhs = l;  // the list converts the column: compare it converted
            }
        }
        t.s = "(" + lhs.s + (e.Negated ? " NOT IN (" : " IN (") + list + "))";
        return t;
    }
    case EK::Between: {
        T a = Expr(*e.Args[0], scope);
        T lo = Expr(*e.Args[1], scope);
        T hi = Expr(*e.Args[2], scope);
        T a2 = a;
        Harmonize(a, lo);
        Harmonize(a2, hi);
        if (a.s == a2.s) {
            t.s = "(" + a.s + (e.Negated ? " NOT BETWEEN " : " BETWEEN ") + lo.s + " AND " + hi.s + ")";
        } else {
            // each end converts the value its own way (a text column against a text and a number)
            t.s = String(e.Negated ? "(NOT (" : "((") + a.s + " >= " + lo.s + " AND " + a2.s + " <= " + hi.s + "))";
        }
        return t;
    }
    case EK::Like: {
        T a = Expr(*e.Args[0], scope);
        if (a.k == DataKind::Date) a.s = "ora_datetext(" + a.s + ")";
        if (a.k == DataKind::Number) a.s = "ora_to_text(" + a.s + ")";
        T p = Expr(*e.Args[1], scope);
        t.s = "(" + a.s + (e.Negated ? " NOT LIKE " : " LIKE ") + p.s;
        if (e.Args.size() > 2) t.s += " ESCAPE " + Expr(*e.Args[2], scope).s;
        t.s += ")";
        return t;
    }
    case EK::IsNull: {
        T a = Expr(*e.Args[0], scope);
        t.s = "(" + a.s + (e.Negated ? " IS NOT NULL)" : " IS NULL)");
        return t;
    }
    case EK::Exists: {
        std::vector<ColumnInfo> cols;
        t.s = String(e.Negated ? "(NOT EXISTS (" : "(EXISTS (") + SelectSql(*e.Sub, &scope, cols, nullptr) + "))";
        return t;
    }
    case EK::Subquery: {
        std::vector<ColumnInfo> cols;
        // a plain single-column subquery checks that it finds at most one row (ORA-01427)
        const Select& q = *e.Sub;
        bool plain = !q.Next && q.With.empty() && !q.Distinct && q.GroupBy.empty() && !q.Having && q.OrderBy.empty() &&
                     q.Items.size() == 1 && q.Items[0].E->Kind != EK::Star && !HasAggregate(*q.Items[0].E) &&
                     !(q.Where && MentionsRownum(*q.Where));
        singleRow_ = plain;
        t.s = "(" + SelectSql(*e.Sub, &scope, cols, nullptr) + ")";
        singleRow_ = false;
        if (!cols.empty()) {
            t.k = cols[0].Kind;
            t.size = cols[0].Size;
        }
        return t;
    }
    case EK::List: {
        t.s = "(";
        for (size_t i = 0; i < e.Args.size(); ++i) {
            if (i) t.s += ",";
            t.s += Expr(*e.Args[i], scope).s;
        }
        t.s += ")";
        return t;
    }
    }
    return t;
}

// ---------------------------------------------------------------------------------------------
// Queries

void Compiler::AddSource(const TableRef& ref, Scope& scope) {
    Source src;
    src.join = ref.Join;
    if (ref.K == TableRef::Table) {
        if (ref.Name.size() == 1) {
            if (const auto* cte = scope.FindCte(ref.Name[0])) {
                src.alias = ref.Alias.empty() ? ref.Name[0] : ref.Alias;
                src.cols = *cte;
                src.sqlFrom = Quote(ref.Name[0]) + " AS " + Quote(src.alias);
                scope.sources.push_back(std::move(src));
                return;
            }
            if (ref.Name[0] == "DUAL" && !ref.NameQuoted[0]) {
                src.alias = ref.Alias.empty() ? "DUAL" : ref.Alias;
                src.dual = true;
                ColumnInfo c;
                c.Name = "DUMMY";
                c.Kind = DataKind::Text;
                c.Size = 1;
                src.cols.push_back(c);
                scope.sources.push_back(std::move(src));
                return;
            }
        }
        if (ref.Name.size() == 2 && ref.Name[0] == "SYS" && ref.Name[1] == "DUAL") {
            src.alias = ref.Alias.empty() ? "DUAL" : ref.Alias;
            src.dual = true;
            ColumnInfo c;
            c.Name = "DUMMY";
            c.Kind = DataKind::Text;
            src.cols.push_back(c);
            scope.sources.push_back(std::move(src));
            return;
        }
        String stored = StoredTable(ref.Name, ref.Pos);
        auto info = Table(stored);
        if (!info) RaiseOra(942, "table or view does not exist");
        src.stored = stored;
        src.alias = ref.Alias.empty() ? ref.Name.back() : ref.Alias;
        src.cols = info->Columns;
        src.rowid = !info->IsView;
        src.sqlFrom = Quote(stored) + " AS " + Quote(src.alias);
    } else if (ref.K == TableRef::Subquery) {
        std::vector<ColumnInfo> cols;
        String sub = SelectSql(*ref.Sub, scope.parent, cols, nullptr);
        src.alias = ref.Alias.empty() ? "$v" + std::to_string(++genAlias_) : ref.Alias;
        src.cols = std::move(cols);
        src.sqlFrom = "(" + sub + ") AS " + Quote(src.alias);
    } else {
        const ast::Expr& f = *ref.Func;
        auto r = LookupRoutine(Join(f.Names, "."));
        if (!r || r->Kind != RoutineKind::TableFunction) Invalid(f);
        plan_->TableFunctions.push_back(r);
        src.alias = ref.Alias.empty() ? "$t" + std::to_string(++genAlias_) : ref.Alias;
        for (auto c : r->Columns) {
            c.Name = UpperText(c.Name);
            src.cols.push_back(c);
        }
        String args;
        for (size_t i = 0; i < f.Args.size(); ++i) {
            if (i) args += ",";
            args += Expr(*f.Args[i], scope).s;
        }
        src.sqlFrom = Quote(TableFunctionModuleName(*r)) + "(" + args + ") AS " + Quote(src.alias);
    }
    scope.sources.push_back(std::move(src));
}

String Compiler::OrderBy(const std::vector<OrderItem>& items, Scope& scope, const std::vector<ColumnInfo>* outCols,
                         bool compound) {
    String s = "ORDER BY ";
    for (size_t i = 0; i < items.size(); ++i) {
        const OrderItem& o = items[i];
        if (i) s += ",";
        const ast::Expr& e = *o.E;
        String term;
        if (e.Kind == EK::Number) {
            term = e.Text;
        } else if (outCols && e.Kind == EK::Name && e.Names.size() == 1) {
            int pos = -1;
            for (size_t k = 0; k < outCols->size(); ++k)
                if ((*outCols)[k].Name == e.Names[0]) {
                    pos = static_cast<int>(k);
                    break;
                }
            if (pos >= 0) term = std::to_string(pos + 1);  // a select-list name comes first
        }
        if (term.empty()) {
            if (compound) {
                // a compound is ordered by its output columns; match the expression's name
                String nm = e.Kind == EK::Name ? e.Names.back() : ExprName(e);
                for (size_t k = 0; outCols && k < outCols->size(); ++k)
                    if ((*outCols)[k].Name == nm) term = std::to_string(k + 1);
                if (term.empty()) RaiseOra(1785, "ORDER BY item must be the number of a SELECT-list expression");
            } else {
                term = Expr(e, scope).s;
            }
        }
        bool nullsFirst = o.Nulls == 1 || (o.Nulls == 0 && o.Desc);
        s += term + (o.Desc ? " DESC" : " ASC") + (nullsFirst ? " NULLS FIRST" : " NULLS LAST");
    }
    return s;
}

namespace {
// Splits an AND tree into its conjuncts.
void Conjuncts(const ast::Expr* e, std::vector<const ast::Expr*>& out) {
    if (e->Kind == EK::Binary && e->Text == "AND") {
        Conjuncts(e->Args[0].get(), out);
        Conjuncts(e->Args[1].get(), out);
    } else {
        out.push_back(e);
    }
}

bool IsRownum(const ast::Expr& e) { return e.Kind == EK::Name && e.Names.size() == 1 && e.Names[0] == "ROWNUM"; }
}  // namespace

String Compiler::SimpleSelect(const Select& sel, Scope& scope, std::vector<ColumnInfo>& cols,
                              const std::vector<ColumnInfo>* target, String* limit) {
    bool single = singleRow_;
    singleRow_ = false;
    if (sel.ConnectBy || sel.StartWith) RaiseOra(3001, "unimplemented feature: CONNECT BY");
    for (const auto& ref : sel.From) AddSource(ref, scope);
    // ANSI ON conditions
    for (size_t i = 0; i < sel.From.size(); ++i) {
        const TableRef& ref = sel.From[i];
        if (ref.On) scope.sources[i].onSql = Expr(*ref.On, scope).s;
        if (!ref.Using.empty()) {
            String on;
            for (const auto& u : ref.Using) {
                if (!on.empty()) on += " AND ";
                on += Quote(scope.sources[i - 1].alias) + "." + Quote(u) + " = " + Quote(scope.sources[i].alias) + "." +
                      Quote(u);
            }
            scope.sources[i].onSql = on;
        }
    }
    // WHERE: conjuncts with (+) become the ON conditions of outer joins; ROWNUM limits become LIMIT
    std::vector<String> where;
    if (sel.Where) {
        std::vector<const ast::Expr*> conj;
        Conjuncts(sel.Where.get(), conj);
        for (const ast::Expr* c : conj) {
            if (c->Kind == EK::Binary && (IsRownum(*c->Args[0]) || IsRownum(*c->Args[1]))) {
                bool left = IsRownum(*c->Args[0]);
                const ast::Expr& other = left ? *c->Args[1] : *c->Args[0];
                String op = c->Text;
                if (!left) op = op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : op == ">=" ? "<=" : op;
                bool constant = other.Kind == EK::Number || other.Kind == EK::Bind ||
                                (other.Kind == EK::Unary && other.Text == "-" && other.Args[0]->Kind == EK::Number);
                if (constant) {
                    // ROWNUM counts the rows that pass: "< n", "<= n" and "= 1" keep the first rows,
                    // "> 0" keeps all, any other "=", ">" or ">=" keeps none
                    String v = "ora_num(" + Expr(other, scope).s + ")";
                    String lim;
                    if (op == "<=")
                        lim = "max(0, CAST(ora_floor(" + v + ") AS INTEGER))";
                    else if (op == "<")
                        lim = "max(0, CAST(ora_ceil(" + v + ") AS INTEGER) - 1)";
                    else if (op == "=")
                        lim = "CASE WHEN " + v + " = 1 THEN 1 ELSE 0 END";
                    else if (op == ">")
                        lim = "CASE WHEN " + v + " < 1 THEN -1 ELSE 0 END";
                    else if (op == ">=")
                        lim = "CASE WHEN " + v + " <= 1 THEN -1 ELSE 0 END";
                    else
                        RaiseOra(3001, "unimplemented feature: ROWNUM condition");
                    // several conditions: the fewest rows win (-1 is no limit)
                    *limit = limit->empty() ? lim
                                            : "(SELECT CASE WHEN a < 0 THEN b WHEN b < 0 THEN a ELSE min(a, b) END FROM "
                                              "(SELECT " + *limit + " AS a, " + lim + " AS b))";
                    continue;
                }
                RaiseOra(3001, "unimplemented feature: ROWNUM condition");
            }
            std::set<size_t> touched, outerTouched;
            scope.touched = &touched;
            scope.outerTouched = &outerTouched;
            T t = Expr(*c, scope);
            scope.touched = nullptr;
            scope.outerTouched = nullptr;
            if (outerTouched.empty()) {
                where.push_back(t.s);
                continue;
            }
            if (outerTouched.size() > 1) RaiseOra(1468, "a predicate may reference only one outer-joined table");
            size_t o = *outerTouched.begin();
            Source& src = scope.sources[o];
            src.outer = true;
            src.onConds.push_back(t.s);
            for (size_t d : touched)
                if (d != o) src.outerDeps.push_back(d);
        }
    }
    // FROM: inner sources in order, then the outer-joined ones once what they depend on is placed
    String from;
    bool anyFrom = false;
    std::vector<bool> placed(scope.sources.size(), false);
    bool allDual = true;
    for (const auto& s : scope.sources)
        if (!s.dual) allDual = false;
    if (!allDual) {
        for (size_t i = 0; i < scope.sources.size(); ++i) {
            Source& s = scope.sources[i];
            if (s.outer) continue;
            if (s.dual) {
                s.sqlFrom = "(SELECT 'X' AS \"DUMMY\") AS " + Quote(s.alias);
                s.dual = false;
            }
            if (anyFrom) {
                if (s.join.empty())
                    from += ", ";
                else
                    from += " " + String(s.join == "FULL" ? "FULL OUTER" : s.join) + " JOIN ";
            }
            from += s.sqlFrom;
            if (!s.onSql.empty()) from += " ON " + s.onSql;
            anyFrom = true;
            placed[i] = true;
        }
        for (size_t round = 0; round < scope.sources.size(); ++round) {
            for (size_t i = 0; i < scope.sources.size(); ++i) {
                Source& s = scope.sources[i];
                if (placed[i] || !s.outer) continue;
                bool ready = true;
                for (size_t d : s.outerDeps)
                    if (!placed[d]) ready = false;
                if (!ready && round + 1 < scope.sources.size()) continue;
                from += (anyFrom ? " LEFT JOIN " : "") + s.sqlFrom + " ON " + Join(s.onConds, " AND ");
                anyFrom = true;
                placed[i] = true;
            }
        }
    }
    // ROWNUM numbers the rows of FROM and WHERE before the select groups, aggregates, numbers,
    // removes duplicates or sorts them: those rows are limited first and the rest of the select
    // reads them (the ORDER BY of a compound belongs to the whole compound)
    bool countsRows = sel.Distinct || !sel.GroupBy.empty() || sel.Having || (!sel.OrderBy.empty() && !sel.Next);
    for (const auto& item : sel.Items)
        if (item.E->Kind != EK::Star && CountsRows(*item.E)) countsRows = true;
    if (!limit->empty() && countsRows) {
        String rows;
        for (const auto& s : scope.sources) {
            if (s.dual) continue;
            for (const auto& c : s.cols) rows += (rows.empty() ? "" : ", ") + ColumnSql(s, c.Name) + " AS " + Quote(s.alias + "." + c.Name);
            if (s.rowid) rows += (rows.empty() ? "" : ", ") + RowidSql(s) + " AS " + Quote(s.alias + ".ROWID");
        }
        String inner = "SELECT " + (rows.empty() ? String("1") : rows);
        if (anyFrom) inner += " FROM " + from;
        if (!where.empty()) inner += " WHERE " + Join(where, " AND ");
        String via = "$r" + std::to_string(++genAlias_);
        // OFFSET keeps SQLite from merging the limited rows into the outer select (which would
        // sort before it limits)
        from = "(" + inner + " LIMIT " + *limit + " OFFSET 0) AS " + Quote(via);
        anyFrom = true;
        where.clear();
        limit->clear();
        for (auto& s : scope.sources) s.via = via;
    }
    // select list
    String items;
    scope.allowRownum = true;
    size_t pos = 0;
    std::set<size_t> itemTouched;
    auto add = [&](const String& sqlIn, ColumnInfo info) {
        // only over a column of this level: an aggregate of outer columns would belong to the outer query
        String sql = single && !itemTouched.empty() ? "ora_single(" + sqlIn + ")" : sqlIn;
        if (!items.empty()) items += ", ";
        if (target && pos < target->size()) {
            T v;
            v.s = sql;
            v.k = info.Kind;
            T c = ConvertTo(v, (*target)[pos], "");
            items += c.s + " AS " + Quote(info.Name);
        } else {
            items += sql + " AS " + Quote(info.Name);
        }
        cols.push_back(std::move(info));
        ++pos;
    };
    for (const auto& item : sel.Items) {
        if (item.E->Kind == EK::Star) {
            const auto& q = item.E->Names;
            bool any = false;
            for (size_t i = 0; i < scope.sources.size(); ++i) {
                Source& s = scope.sources[i];
                if (!q.empty() && !(s.alias == q.back() && (q.size() == 1 || s.stored == Join(q, "."))))
                    continue;
                any = true;
                for (const auto& c : s.cols) add(ColumnRef(scope, i, c, false).s, c);
            }
            if (!any) Invalid(*item.E);
            continue;
        }
        scope.touched = &itemTouched;
        T v = Expr(*item.E, scope);
        scope.touched = nullptr;
        ColumnInfo info;
        if (!item.Alias.empty())
            info.Name = item.Alias;
        else if (item.E->Kind == EK::Name && item.E->Names.back() != "ROWNUM" && item.E->Names.size() <= 3)
            info.Name = item.E->Names.back() == "NEXTVAL" || item.E->Names.back() == "CURRVAL" ? ExprName(*item.E)
                                                                                                : item.E->Names.back();
        else
            info.Name = ExprName(*item.E);
        info.Kind = v.k == DataKind::Clob ? DataKind::Clob : v.k;
        info.Size = v.size;
        if (info.Kind == DataKind::Text && info.Size <= 0) info.Size = 4000;
        info.Scale = -1;
        if (item.E->Kind == EK::Name) {
            // a plain column keeps the catalogue's description
            for (Scope* sc = &scope; sc; sc = sc->parent)
                for (const auto& s : sc->sources)
                    for (const auto& c : s.cols)
                        if (v.s == ColumnSql(s, c.Name)) {
                            String nm = info.Name;
                            info = c;
                            info.Name = nm;
                        }
        }
        add(v.s, info);
    }
    scope.allowRownum = false;
    String sql = String("SELECT ") + (sel.Distinct ? "DISTINCT " : "") + items;
    if (anyFrom) sql += " FROM " + from;
    if (!where.empty()) sql += " WHERE " + Join(where, " AND ");
    if (!sel.GroupBy.empty()) {
        sql += " GROUP BY ";
        for (size_t i = 0; i < sel.GroupBy.size(); ++i) {
            if (i) sql += ",";
            sql += Expr(*sel.GroupBy[i], scope).s;
        }
    }
    if (sel.Having) sql += " HAVING " + Expr(*sel.Having, scope).s;
    return sql;
}

String Compiler::SelectSql(const Select& sel, Scope* parent, std::vector<ColumnInfo>& cols,
                           const std::vector<ColumnInfo>* target) {
    Scope withScope;
    withScope.parent = parent;
    String with;
    for (const auto& [name, q] : sel.With) {
        std::vector<ColumnInfo> c;
        String sub = SelectSql(*q, &withScope, c, nullptr);
        with += (with.empty() ? "WITH " : ", ") + Quote(name) + " AS (" + sub + ")";
        withScope.ctes[name] = std::move(c);
    }
    Scope* base = sel.With.empty() ? parent : &withScope;
    String sql;
    bool compound = sel.Next != nullptr;
    Scope firstScope;
    firstScope.parent = base;
    const Select* m = &sel;
    bool first = true;
    while (m) {
        Scope local;
        local.parent = base;
        std::vector<ColumnInfo> mc;
        String limit;
        String part = SimpleSelect(*m, first ? firstScope : local, mc, target, &limit);
        if (first) {
            cols = mc;
        } else {
            if (mc.size() != cols.size()) RaiseOra(1789, "query block has incorrect number of result columns");
            for (size_t i = 0; i < cols.size(); ++i)
                if (cols[i].Kind == DataKind::Unknown) cols[i].Kind = mc[i].Kind;
        }
        if (!limit.empty()) {
            // (a single select with ORDER BY has taken its limit on the rows it sorts already)
            if (compound)
                part = "SELECT * FROM (" + part + " LIMIT " + limit + ")";
            else
                part += " LIMIT " + limit;
        }
        sql += part;
        if (m->Next) {
            String op = m->SetOp == "MINUS" ? "EXCEPT" : m->SetOp;
            sql += " " + op + " ";
        }
        m = m->Next.get();
        first = false;
    }
    if (!sel.OrderBy.empty()) sql += " " + OrderBy(sel.OrderBy, firstScope, &cols, compound);
    return with.empty() ? sql : with + " " + sql;
}

// ---------------------------------------------------------------------------------------------
// Statements

namespace {

// The columns named in a DML statement (every column when none is named).
std::vector<ColumnInfo> TargetColumns(const TableInfo& info, const std::vector<String>& names) {
    if (names.empty()) return info.Columns;
    std::vector<ColumnInfo> target;
    for (const auto& c : names) {
        const ColumnInfo* ci = info.Find(c);
        if (!ci) RaiseOra(904, "\"" + c + "\": invalid identifier");
        target.push_back(*ci);
    }
    return target;
}

void CheckValueCount(size_t values, size_t targets) {
    if (values < targets) RaiseOra(947, "not enough values");
    if (values > targets) RaiseOra(913, "too many values");
}

// The DML target table as the source its conditions and values read.
Source TargetSource(const String& alias, const String& stored, const TableInfo& info) {
    Source src;
    src.alias = alias;
    src.stored = stored;
    src.cols = info.Columns;
    src.rowid = true;
    return src;
}

}  // namespace

String Compiler::DmlTarget(const std::vector<String>& name, const char* verb, std::shared_ptr<const TableInfo>& info) {
    plan_->Kind = StmtKind::Dml;
    plan_->Verb = verb;
    String stored = StoredTable(name, 0);
    info = Table(stored);
    if (!info || info->IsView) RaiseOra(942, "table or view does not exist");
    plan_->Table = stored;
    return stored;
}

void Compiler::CompileQuery(Parser& p) {
    auto sel = p.ParseQuery();
    p.ExpectEnd();
    plan_->Kind = StmtKind::Query;
    std::vector<ColumnInfo> cols;
    plan_->Sql.push_back(SelectSql(*sel, nullptr, cols, nullptr));
    plan_->ColumnBinds.assign(cols.size(), String());
    if (sel->Items.size() == cols.size())
        for (size_t i = 0; i < cols.size(); ++i)
            if (sel->Items[i].E->Kind == EK::Bind && cols[i].Kind == DataKind::Unknown)
                plan_->ColumnBinds[i] = sel->Items[i].E->Text;
    plan_->Columns = std::move(cols);
}

void Compiler::CompileInsert(Parser& p) {
    Insert ins = p.ParseInsert();
    p.ExpectEnd();
    std::shared_ptr<const TableInfo> info;
    String stored = DmlTarget(ins.Table, "INSERT", info);
    std::vector<ColumnInfo> target = TargetColumns(*info, ins.Columns);
    String sql = "INSERT INTO " + Quote(stored) + " (";
    for (size_t i = 0; i < target.size(); ++i) sql += (i ? "," : "") + Quote(target[i].Name);
    sql += ") ";
    if (ins.Query) {
        std::vector<ColumnInfo> cols;
        String q = SelectSql(*ins.Query, nullptr, cols, &target);
        CheckValueCount(cols.size(), target.size());
        sql += q;
    } else {
        CheckValueCount(ins.Values.size(), target.size());
        Scope scope;
        sql += "VALUES (";
        for (size_t i = 0; i < target.size(); ++i) {
            T v = ConvertTo(Expr(*ins.Values[i], scope), target[i], stored);
            sql += (i ? "," : "") + v.s;
        }
        sql += ")";
    }
    plan_->Sql.push_back(sql);
}

void Compiler::CompileUpdate(Parser& p) {
    Update up = p.ParseUpdate();
    p.ExpectEnd();
    std::shared_ptr<const TableInfo> info;
    String stored = DmlTarget(up.Table, "UPDATE", info);
    Scope scope;
    scope.sources.push_back(TargetSource(up.Alias.empty() ? up.Table.back() : up.Alias, stored, *info));
    String sql = "UPDATE " + Quote(stored) + " AS " + Quote(scope.sources[0].alias) + " SET ";
    for (size_t i = 0; i < up.Sets.size(); ++i) {
        const SetItem& s = up.Sets[i];
        if (i) sql += ", ";
        std::vector<ColumnInfo> target = TargetColumns(*info, s.Columns);
        if (s.Columns.size() == 1) {
            T v = ConvertTo(Expr(*s.Value, scope), target[0], stored);
            sql += Quote(target[0].Name) + " = " + v.s;
        } else {
            std::vector<ColumnInfo> cols;
            String q = SelectSql(*s.Value->Sub, &scope, cols, &target);
            CheckValueCount(cols.size(), target.size());
            sql += "(";
            for (size_t k = 0; k < target.size(); ++k) sql += (k ? "," : "") + Quote(target[k].Name);
            sql += ") = (" + q + ")";
        }
    }
    if (up.Where) sql += " WHERE " + Expr(*up.Where, scope).s;
    plan_->Sql.push_back(sql);
}

void Compiler::CompileDelete(Parser& p) {
    Delete d = p.ParseDelete();
    p.ExpectEnd();
    std::shared_ptr<const TableInfo> info;
    String stored = DmlTarget(d.Table, "DELETE", info);
    Scope scope;
    scope.sources.push_back(TargetSource(d.Alias.empty() ? d.Table.back() : d.Alias, stored, *info));
    String sql = "DELETE FROM " + Quote(stored) + " AS " + Quote(scope.sources[0].alias);
    if (d.Where) sql += " WHERE " + Expr(*d.Where, scope).s;
    plan_->Sql.push_back(sql);
}

void Compiler::CompileMerge(Parser& p) {
    Merge m = p.ParseMerge();
    p.ExpectEnd();
    std::shared_ptr<const TableInfo> info;
    String stored = DmlTarget(m.Table, "MERGE", info);
    String alias = m.Alias.empty() ? m.Table.back() : m.Alias;
    // WHEN MATCHED: UPDATE target SET ... WHERE EXISTS (SELECT FROM source WHERE on)
    // the SET values may read the source: they become correlated subqueries over it
    auto sourceScope = [&](Scope& scope, Scope* parent) {
        scope.parent = parent;
        AddSource(m.Source, scope);
    };
    if (!m.Sets.empty()) {
        Scope outer;
        outer.sources.push_back(TargetSource(alias, stored, *info));
        String sql = "UPDATE " + Quote(stored) + " AS " + Quote(alias) + " SET ";
        for (size_t i = 0; i < m.Sets.size(); ++i) {
            const SetItem& s = m.Sets[i];
            if (s.Columns.size() != 1) RaiseOra(3001, "unimplemented feature: MERGE with a row update");
            const ColumnInfo* ci = info->Find(s.Columns[0]);
            if (!ci) RaiseOra(904, "\"" + s.Columns[0] + "\": invalid identifier");
            Scope sc;
            sourceScope(sc, &outer);
            T v = ConvertTo(Expr(*s.Value, sc), *ci, stored);
            String on = Expr(*m.On, sc).s;
            sql += (i ? ", " : "") + Quote(ci->Name) + " = (SELECT " + v.s + " FROM " + sc.sources[0].sqlFrom + " WHERE " +
                   on + ")";
        }
        Scope sc;
        sourceScope(sc, &outer);
        String on = Expr(*m.On, sc).s;
        String cond = "EXISTS (SELECT 1 FROM " + sc.sources[0].sqlFrom + " WHERE " + on;
        if (m.UpdateWhere) cond += " AND " + Expr(*m.UpdateWhere, sc).s;
        cond += ")";
        sql += " WHERE " + cond;
        plan_->Sql.push_back(sql);
    }
    if (!m.InsertValues.empty()) {
        std::vector<ColumnInfo> target = TargetColumns(*info, m.InsertColumns);
        CheckValueCount(m.InsertValues.size(), target.size());
        Scope sc;
        sourceScope(sc, nullptr);
        String sql = "INSERT INTO " + Quote(stored) + " (";
        for (size_t i = 0; i < target.size(); ++i) sql += (i ? "," : "") + Quote(target[i].Name);
        sql += ") SELECT ";
        for (size_t i = 0; i < target.size(); ++i)
            sql += (i ? "," : "") + ConvertTo(Expr(*m.InsertValues[i], sc), target[i], stored).s;
        sql += " FROM " + sc.sources[0].sqlFrom + " WHERE NOT EXISTS (SELECT 1 FROM " + Quote(stored) + " AS " +
               Quote(alias) + " WHERE ";
        Scope both;
        both.sources.push_back(sc.sources[0]);
        Source tgt = TargetSource(alias, stored, *info);
        tgt.rowid = false;
        both.sources.push_back(tgt);
        sql += Expr(*m.On, both).s + ")";
        if (m.InsertWhere) sql += " AND " + Expr(*m.InsertWhere, sc).s;
        plan_->Sql.push_back(sql);
    }
}

std::shared_ptr<Plan> Compiler::Run() {
    plan_ = std::make_shared<Plan>();
    Parser p(sql_, Tokenize(sql_));
    const Token& t = p.Peek();
    if (t.Kind == TokenKind::End) RaiseOra(900, "invalid SQL statement");
    if (t.Is("SELECT") || t.Is("WITH") || t.Is("(")) {
        CompileQuery(p);
    } else if (t.Is("INSERT")) {
        p.Next();
        CompileInsert(p);
    } else if (t.Is("UPDATE")) {
        p.Next();
        CompileUpdate(p);
    } else if (t.Is("DELETE")) {
        p.Next();
        CompileDelete(p);
    } else if (t.Is("MERGE")) {
        p.Next();
        CompileMerge(p);
    } else if (t.Is("CREATE")) {
        p.Next();
        plan_->Cacheable = false;
        CompileCreate(p);
    } else if (t.Is("DROP")) {
        p.Next();
        plan_->Cacheable = false;
        CompileDrop(p);
    } else if (t.Is("ALTER")) {
        p.Next();
        plan_->Cacheable = false;
        CompileAlter(p);
    } else if (t.Is("TRUNCATE")) {
        p.Next();
        CompileTruncate(p);
    } else if (t.Is("COMMIT") || t.Is("ROLLBACK")) {
        plan_->Kind = StmtKind::Transaction;
        plan_->Verb = p.Next().Text;
        if (p.Accept("TO")) {
            p.Accept("SAVEPOINT");
            plan_->Verb = "ROLLBACK TO";
            plan_->Table = p.Identifier();
        } else {
            p.Accept("WORK");
        }
        p.ExpectEnd();
    } else if (t.Is("SAVEPOINT")) {
        p.Next();
        plan_->Kind = StmtKind::Transaction;
        plan_->Verb = "SAVEPOINT";
        plan_->Table = p.Identifier();
        p.ExpectEnd();
    } else if (t.Is("COMMENT") || t.Is("GRANT") || t.Is("REVOKE") || t.Is("ANALYZE") || t.Is("SET") ||
               t.Is("LOCK")) {
        plan_->Kind = StmtKind::Nothing;
    } else {
        p.Error(900, "invalid SQL statement", t.Pos);
    }
    return plan_;
}

// ---------------------------------------------------------------------------------------------
// DDL

namespace {

// Oracle column type -> declared type stored in SQLite (the declared type keeps the Oracle text,
// chosen so that SQLite's affinity matches: NUMBER/DATE numeric, VARCHAR2/CHAR/CLOB text, BLOB none).
String DeclaredType(Parser& p) {
    String t = p.Identifier();
    String args;
    if (t == "LONG" && p.Peek().Is("RAW")) {
        p.Next();
        t = "BLOB";
    }
    if (t == "DOUBLE" && p.Peek().Is("PRECISION")) {
        p.Next();
        t = "FLOAT";
    }
    if (p.Accept("(")) {
        args = "(";
        for (;;) {
            const Token& a = p.Next();
            if (a.Kind == TokenKind::Number) {
                args += a.Text;
            } else if (a.Is("*")) {
                args += "38";
            } else if (a.Is("BYTE") || a.Is("CHAR")) {
            } else if (a.Is(",")) {
                args += ",";
            } else if (a.Is(")")) {
                break;
            } else {
                p.Error(907, "missing right parenthesis", a.Pos);
            }
        }
        args += ")";
    }
    if (t == "VARCHAR2" || t == "VARCHAR" || t == "NVARCHAR2" || t == "CHAR" || t == "NCHAR" || t == "CHARACTER")
        return (t == "CHAR" || t == "NCHAR" || t == "CHARACTER" ? "CHAR" : "VARCHAR2") + (args.empty() ? "(1)" : args);
    if (t == "NUMBER" || t == "NUMERIC" || t == "DECIMAL" || t == "DEC") return "NUMBER" + args;
    if (t == "INTEGER" || t == "INT" || t == "SMALLINT") return "NUMBER(38,0)";
    if (t == "FLOAT" || t == "REAL" || t == "BINARY_DOUBLE" || t == "BINARY_FLOAT") return "NUMBER";
    if (t == "DATE" || t == "TIMESTAMP") {
        if (p.Accept("WITH")) {
            p.Accept("LOCAL");
            p.Expect("TIME");
            p.Expect("ZONE");
        }
        return "DATE";
    }
    if (t == "CLOB" || t == "NCLOB" || t == "LONG") return "CLOB";
    if (t == "BLOB" || t == "RAW" || t == "BFILE") return "BLOB";
    if (t == "XMLTYPE") return "CLOB";
    RaiseOra(902, "invalid datatype");
}

String SqlIdent(const String& s) { return Quote(s); }

}  // namespace

void Compiler::CompileCreate(Parser& p) {
    plan_->Kind = StmtKind::Ddl;
    bool orReplace = false;
    if (p.Accept("OR")) {
        p.Expect("REPLACE");
        orReplace = true;
    }
    bool unique = p.Accept("UNIQUE");
    p.Accept("BITMAP");
    p.Accept("PUBLIC");
    p.Accept("FORCE");
    p.Accept("NOFORCE");
    if (p.Accept("GLOBAL")) p.Expect("TEMPORARY");
    qualify_ = false;
    auto storedName = [&](const std::vector<String>& parts) { return Join(parts, "."); };
    if (p.Accept("TABLE")) {
        auto name = p.QualifiedName();
        String stored = storedName(name);
        if (!s_.ResolveTable(name).empty() && s_.ResolveTable(name) == stored)
            RaiseOra(955, "name is already used by an existing object");
        if (p.Accept("AS")) {
            auto sel = p.ParseQuery();
            std::vector<ColumnInfo> cols;
            qualify_ = true;
            String q = SelectSql(*sel, nullptr, cols, nullptr);
            String sql = "CREATE TABLE " + SqlIdent(stored) + " (";
            for (size_t i = 0; i < cols.size(); ++i) {
                const auto& c = cols[i];
                String decl = c.Kind == DataKind::Number ? "NUMBER"
                              : c.Kind == DataKind::Date ? "DATE"
                              : c.Kind == DataKind::Blob ? "BLOB"
                              : c.Kind == DataKind::Clob ? "CLOB"
                                                         : "VARCHAR2(" + std::to_string(c.Size > 0 ? c.Size : 4000) + ")";
                sql += (i ? ", " : "") + SqlIdent(c.Name) + " " + decl;
            }
            sql += ")";
            plan_->Sql.push_back(sql);
            String ins = "INSERT INTO " + SqlIdent(stored) + " " + q;
            plan_->Sql.push_back(ins);
            return;
        }
        p.Expect("(");
        std::vector<String> defs;
        std::vector<String> cons;  // ORA$CONS rows
        std::vector<ColumnInfo> cols;
        int autoName = 0;
        auto consName = [&](const String& given) {
            if (!given.empty()) return given;
            char buf[32];
            std::snprintf(buf, sizeof buf, "SYS_C%07d", static_cast<int>(std::hash<String>{}(stored) % 1000000) * 10 + ++autoName);
            return String(buf);
        };
        String schema = name.size() > 1 ? name[0] : String();
        auto qualifiedCons = [&](const String& n) { return schema.empty() ? n : schema + "." + n; };
        auto record = [&](const String& cname, const char* type, const std::vector<String>& colsList,
                          const String& ref) {
            String row = "INSERT OR REPLACE INTO \"ORA$CONS\" (NAME, TABNAME, TYPE, COLS, REFTAB) VALUES (" +
                         Literal(qualifiedCons(cname)) + "," + Literal(stored) + "," + Literal(type) + "," +
                         Literal(Join(colsList, ",")) + "," + Literal(ref) + ")";
            cons.push_back(row);
        };
        Scope tableScope;
        Source self;
        self.alias = name.back();
        tableScope.sources.push_back(self);
        do {
            String cname;
            if (p.Accept("CONSTRAINT")) cname = p.Identifier();
            if (p.Peek().Is("PRIMARY") || p.Peek().Is("UNIQUE") || p.Peek().Is("FOREIGN") || p.Peek().Is("CHECK")) {
                String n = consName(cname);
                if (p.Accept("PRIMARY") || p.Peek().Is("UNIQUE")) {
                    bool pk = !p.Peek().Is("UNIQUE");
                    if (pk)
                        p.Expect("KEY");
                    else
                        p.Next();
                    p.Expect("(");
                    std::vector<String> cl;
                    do cl.push_back(p.Identifier());
                    while (p.Accept(","));
                    p.Expect(")");
                    String list;
                    for (auto& c : cl) list += (list.empty() ? "" : ",") + SqlIdent(c);
                    defs.push_back(String(pk ? "PRIMARY KEY (" : "UNIQUE (") + list + ")");
                    record(n, pk ? "P" : "U", cl, "");
                    if (pk)
                        for (auto& c : cols)
                            if (std::find(cl.begin(), cl.end(), c.Name) != cl.end()) c.Nullable = false;
                } else if (p.Accept("FOREIGN")) {
                    p.Expect("KEY");
                    p.Expect("(");
                    std::vector<String> cl;
                    do cl.push_back(p.Identifier());
                    while (p.Accept(","));
                    p.Expect(")");
                    p.Expect("REFERENCES");
                    auto ref = p.QualifiedName();
                    String refStored = s_.ResolveTable(ref);
                    if (refStored.empty()) {
                        if (Join(ref, ".") != stored) RaiseOra(942, "table or view does not exist");
                        refStored = stored;
                    }
                    String d = "FOREIGN KEY (";
                    for (size_t i = 0; i < cl.size(); ++i) d += (i ? "," : "") + SqlIdent(cl[i]);
                    d += ") REFERENCES " + SqlIdent(refStored);
                    if (p.Accept("(")) {
                        d += " (";
                        bool firstCol = true;
                        do {
                            d += (firstCol ? "" : ",") + SqlIdent(p.Identifier());
                            firstCol = false;
                        } while (p.Accept(","));
                        p.Expect(")");
                        d += ")";
                    }
                    if (p.Accept("ON")) {
                        p.Expect("DELETE");
                        if (p.Accept("CASCADE"))
                            d += " ON DELETE CASCADE";
                        else {
                            p.Expect("SET");
                            p.Expect("NULL");
                            d += " ON DELETE SET NULL";
                        }
                    }
                    defs.push_back(d);
                    record(n, "R", cl, refStored);
                } else {
                    p.Expect("CHECK");
                    p.Expect("(");
                    for (const auto& c : cols) tableScope.sources[0].cols.push_back(c);
                    auto e = p.ParseExpr();
                    p.Expect(")");
                    defs.push_back("CONSTRAINT " + SqlIdent(qualifiedCons(n)) + " CHECK (" + Expr(*e, tableScope).s + ")");
                    tableScope.sources[0].cols.clear();
                    record(n, "C", {}, "");
                }
                while (p.Accept("USING") || p.Accept("ENABLE") || p.Accept("DISABLE") || p.Accept("DEFERRABLE")) {
                    if (p.Accept("INDEX")) {
                        while (!p.Peek().Is(",") && !p.Peek().Is(")") && !p.AtEnd()) p.Next();
                    }
                }
                continue;
            }
            if (!cname.empty()) p.Error(904, "invalid identifier", p.Peek().Pos);
            // a column
            String col = p.Identifier();
            String decl = DeclaredType(p);
            ColumnInfo info = ColumnFromDecl(col, decl, false);
            String d = SqlIdent(col) + " " + decl;
            for (;;) {
                String ccname;
                if (p.Accept("CONSTRAINT")) ccname = p.Identifier();
                if (p.Accept("DEFAULT")) {
                    auto e = p.ParseExpr();
                    Scope empty;
                    T v = Expr(*e, empty);
                    if (!plan_->Binds.empty()) RaiseOra(1036, "illegal variable name/number");
                    bool literal = v.origin == kTextLit || v.origin == kNumLit || v.origin == kNullLit;
                    d += " DEFAULT (" + (literal ? v.s : ConvertTo(v, info, stored).s) + ")";
                } else if (p.Accept("NOT")) {
                    p.Expect("NULL");
                    d += " NOT NULL";
                    info.Nullable = false;
                } else if (p.Accept("NULL")) {
                } else if (p.Accept("PRIMARY")) {
                    p.Expect("KEY");
                    d += " PRIMARY KEY";
                    info.Nullable = false;
                    record(consName(ccname), "P", {col}, "");
                } else if (p.Accept("UNIQUE")) {
                    d += " UNIQUE";
                    record(consName(ccname), "U", {col}, "");
                } else if (p.Accept("REFERENCES")) {
                    auto ref = p.QualifiedName();
                    String refStored = s_.ResolveTable(ref);
                    if (refStored.empty()) RaiseOra(942, "table or view does not exist");
                    d += " REFERENCES " + SqlIdent(refStored);
                    if (p.Accept("(")) {
                        d += " (" + SqlIdent(p.Identifier()) + ")";
                        p.Expect(")");
                    }
                    if (p.Accept("ON")) {
                        p.Expect("DELETE");
                        if (p.Accept("CASCADE"))
                            d += " ON DELETE CASCADE";
                        else {
                            p.Expect("SET");
                            p.Expect("NULL");
                            d += " ON DELETE SET NULL";
                        }
                    }
                    record(consName(ccname), "R", {col}, refStored);
                } else if (p.Accept("CHECK")) {
                    p.Expect("(");
                    tableScope.sources[0].cols = {info};
                    auto e = p.ParseExpr();
                    p.Expect(")");
                    String n = consName(ccname);
                    d += " CONSTRAINT " + SqlIdent(qualifiedCons(n)) + " CHECK (" + Expr(*e, tableScope).s + ")";
                    tableScope.sources[0].cols.clear();
                    record(n, "C", {col}, "");
                } else if (p.Accept("ENABLE") || p.Accept("DISABLE")) {
                } else {
                    if (!ccname.empty()) p.Error(905, "missing keyword", p.Peek().Pos);
                    break;
                }
            }
            defs.push_back(d);
            cols.push_back(info);
        } while (p.Accept(","));
        p.Expect(")");
        // storage clauses are accepted and ignored
        while (!p.AtEnd()) p.Next();
        plan_->Sql.push_back("CREATE TABLE " + SqlIdent(stored) + " (" + Join(defs, ", ") + ")");
        for (auto& c : cons) plan_->Sql.push_back(c);
        return;
    }
    if (p.Accept("SEQUENCE")) {
        auto name = p.QualifiedName();
        String stored = storedName(name);
        if (s_.ResolveSequence(stored) == stored) RaiseOra(955, "name is already used by an existing object");
        Int64 start = 1, incr = 1;
        auto number = [&]() {
            bool neg = p.Accept("-");
            const Token& t = p.Next();
            if (t.Kind != TokenKind::Number) p.Error(905, "missing keyword", t.Pos);
            Int64 v = std::stoll(t.Text);
            return neg ? -v : v;
        };
        bool startGiven = false;
        Int64 minv = 1;
        while (!p.AtEnd()) {
            if (p.Accept("START")) {
                p.Expect("WITH");
                start = number();
                startGiven = true;
            } else if (p.Accept("INCREMENT")) {
                p.Expect("BY");
                incr = number();
            } else if (p.Accept("MINVALUE")) {
                minv = number();
            } else if (p.Accept("CACHE") || p.Accept("MAXVALUE")) {
                number();
            } else {
                p.Next();  // NOCACHE, NOCYCLE, ORDER, NOMAXVALUE ...
            }
        }
        if (!startGiven) start = incr > 0 ? minv : -1;
        plan_->Sql.push_back("INSERT INTO \"ORA$SEQ\" (NAME, NEXTVAL, INCR) VALUES (" + Literal(stored) + "," +
                             std::to_string(start) + "," + std::to_string(incr) + ")");
        return;
    }
    if (p.Accept("VIEW")) {
        auto name = p.QualifiedName();
        String stored = storedName(name);
        std::vector<String> colNames;
        if (p.Accept("(")) {
            do colNames.push_back(p.Identifier());
            while (p.Accept(","));
            p.Expect(")");
        }
        p.Expect("AS");
        auto sel = p.ParseQuery();
        if (p.Accept("WITH")) {
            while (!p.AtEnd()) p.Next();
        }
        p.ExpectEnd();
        qualify_ = true;
        std::vector<ColumnInfo> cols;
        String q = SelectSql(*sel, nullptr, cols, nullptr);
        if (!plan_->Binds.empty()) RaiseOra(1027, "bind variables not allowed for data definition operations");
        if (!colNames.empty()) {
            if (colNames.size() != cols.size()) RaiseOra(1730, "invalid number of column names specified");
            for (size_t i = 0; i < cols.size(); ++i) cols[i].Name = colNames[i];
        }
        String exists = s_.ResolveTable(name);
        if (!exists.empty() && exists == stored) {
            auto info = Table(stored);
            if (!orReplace || !info || !info->IsView) RaiseOra(955, "name is already used by an existing object");
            plan_->Sql.push_back("DROP VIEW " + SqlIdent(stored));
        }
        String sql = "CREATE VIEW " + SqlIdent(stored) + " (";
        for (size_t i = 0; i < cols.size(); ++i) sql += (i ? "," : "") + SqlIdent(cols[i].Name);
        sql += ") AS " + q;
        plan_->Sql.push_back(sql);
        plan_->Sql.push_back("DELETE FROM \"ORA$VIEWCOLS\" WHERE VIEWNAME = " + Literal(stored));
        for (size_t i = 0; i < cols.size(); ++i) {
            const auto& c = cols[i];
            plan_->Sql.push_back("INSERT INTO \"ORA$VIEWCOLS\" (VIEWNAME, POS, NAME, KIND, SIZE, PREC, SCALE, NULLABLE) VALUES (" +
                                 Literal(stored) + "," + std::to_string(i) + "," + Literal(c.Name) + "," +
                                 std::to_string(static_cast<int>(c.Kind)) + "," + std::to_string(c.Size) + "," +
                                 std::to_string(c.Precision) + "," + std::to_string(c.Scale) + "," +
                                 (c.Nullable ? "1" : "0") + ")");
        }
        return;
    }
    if (p.Accept("INDEX")) {
        auto name = p.QualifiedName();
        p.Expect("ON");
        auto table = p.QualifiedName();
        String stored = StoredTable(table, 0);
        auto info = Table(stored);
        if (!info) RaiseOra(942, "table or view does not exist");
        Scope scope;
        Source src;
        src.alias = table.back();
        src.cols = info->Columns;
        scope.sources.push_back(src);
        p.Expect("(");
        String cols;
        do {
            auto e = p.ParseExpr();
            cols += (cols.empty() ? "" : ",") + Expr(*e, scope).s;
            if (p.Accept("DESC"))
                cols += " DESC";
            else
                p.Accept("ASC");
        } while (p.Accept(","));
        p.Expect(")");
        while (!p.AtEnd()) p.Next();
        String idx = Join(name, ".");
        if (name.size() == 1 && table.size() > 1) idx = table[0] + "." + idx;
        plan_->Sql.push_back(String("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + SqlIdent(idx) + " ON " +
                             SqlIdent(stored) + " (" + cols + ")");
        if (unique) {
            std::vector<String> names;
            plan_->Sql.push_back("INSERT OR REPLACE INTO \"ORA$CONS\" (NAME, TABNAME, TYPE, COLS, REFTAB) VALUES (" +
                                 Literal(idx) + "," + Literal(stored) + ",'U'," +
                                 Literal([&] {
                                     String c;
                                     for (char ch : cols)
                                         if (ch != '"') c += ch;
                                     return c;
                                 }()) +
                                 ",'')");
        }
        return;
    }
    if (p.Accept("SYNONYM")) {
        auto name = p.QualifiedName();
        p.Expect("FOR");
        auto target = p.QualifiedName();
        p.ExpectEnd();
        plan_->Sql.push_back(String("INSERT OR REPLACE INTO \"ORA$SYN\" (NAME, TARGET) VALUES (") +
                             Literal(Join(name, ".")) + "," + Literal(Join(target, ".")) + ")");
        return;
    }
    if (p.Accept("USER") || p.Accept("ROLE") || p.Accept("SCHEMA") || p.Accept("TABLESPACE")) {
        plan_->Kind = StmtKind::Nothing;
        return;
    }
    p.Error(901, "invalid CREATE command", p.Peek().Pos);
}

void Compiler::CompileDrop(Parser& p) {
    plan_->Kind = StmtKind::Ddl;
    p.Accept("PUBLIC");
    if (p.Accept("TABLE") || p.Peek().Is("VIEW")) {
        bool view = p.Accept("VIEW");
        auto name = p.QualifiedName();
        String stored = s_.ResolveTable(name);
        if (stored.empty()) RaiseOra(942, "table or view does not exist");
        auto info = Table(stored);
        if (info && info->IsView != view) RaiseOra(942, "table or view does not exist");
        plan_->Sql.push_back(String(view ? "DROP VIEW " : "DROP TABLE ") + SqlIdent(stored));
        plan_->Sql.push_back("DELETE FROM \"ORA$CONS\" WHERE TABNAME = " + Literal(stored));
        plan_->Sql.push_back("DELETE FROM \"ORA$VIEWCOLS\" WHERE VIEWNAME = " + Literal(stored));
        return;
    }
    if (p.Accept("SEQUENCE")) {
        auto name = s_.ResolveSequence(Join(p.QualifiedName(), "."));
        if (name.empty()) RaiseOra(2289, "sequence does not exist");
        plan_->Sql.push_back("DELETE FROM \"ORA$SEQ\" WHERE NAME = " + Literal(name));
        return;
    }
    if (p.Accept("INDEX")) {
        auto name = Join(p.QualifiedName(), ".");
        plan_->Sql.push_back("DROP INDEX " + SqlIdent(name));
        plan_->Sql.push_back("DELETE FROM \"ORA$CONS\" WHERE NAME = " + Literal(name));
        return;
    }
    if (p.Accept("SYNONYM")) {
        auto name = Join(p.QualifiedName(), ".");
        plan_->Sql.push_back("DELETE FROM \"ORA$SYN\" WHERE NAME = " + Literal(name));
        return;
    }
    p.Error(950, "invalid DROP option", p.Peek().Pos);
}

void Compiler::CompileAlter(Parser& p) {
    if (p.Accept("SESSION") || p.Accept("SYSTEM") || p.Accept("USER")) {
        plan_->Kind = StmtKind::Nothing;
        return;
    }
    plan_->Kind = StmtKind::Ddl;
    p.Expect("TABLE");
    auto name = p.QualifiedName();
    String stored = StoredTable(name, 0);
    if (p.Accept("ADD")) {
        bool paren = p.Accept("(");
        do {
            String col = p.Identifier();
            String decl = DeclaredType(p);
            ColumnInfo info = ColumnFromDecl(col, decl, false);
            String d = SqlIdent(col) + " " + decl;
            for (;;) {
                if (p.Accept("DEFAULT")) {
                    auto e = p.ParseExpr();
                    Scope empty;
                    T v = Expr(*e, empty);
                    bool literal = v.origin == kTextLit || v.origin == kNumLit || v.origin == kNullLit;
                    if (!literal) RaiseOra(3001, "unimplemented feature: a computed default for an added column");
                    d += " DEFAULT " + v.s;
                } else if (p.Accept("NOT")) {
                    p.Expect("NULL");
                    d += " NOT NULL";
                } else if (p.Accept("NULL")) {
                } else {
                    break;
                }
            }
            plan_->Sql.push_back("ALTER TABLE " + SqlIdent(stored) + " ADD COLUMN " + d);
        } while (paren && p.Accept(","));
        if (paren) p.Expect(")");
        return;
    }
    if (p.Accept("DROP")) {
        p.Accept("COLUMN");
        String col = p.Identifier();
        plan_->Sql.push_back("ALTER TABLE " + SqlIdent(stored) + " DROP COLUMN " + SqlIdent(col));
        return;
    }
    if (p.Accept("RENAME")) {
        if (p.Accept("COLUMN")) {
            String from = p.Identifier();
            p.Expect("TO");
            String to = p.Identifier();
            plan_->Sql.push_back("ALTER TABLE " + SqlIdent(stored) + " RENAME COLUMN " + SqlIdent(from) + " TO " +
                                 SqlIdent(to));
            return;
        }
    }
    RaiseOra(3001, "unimplemented feature: ALTER TABLE option");
}

void Compiler::CompileTruncate(Parser& p) {
    p.Expect("TABLE");
    auto name = p.QualifiedName();
    plan_->Kind = StmtKind::Dml;
    plan_->Verb = "DELETE";
    plan_->Cacheable = false;
    String stored = StoredTable(name, 0);
    plan_->Table = stored;
    plan_->Sql.push_back("DELETE FROM " + SqlIdent(stored));
}

}  // namespace

std::shared_ptr<Plan> Compile(Session::Impl& s, std::string_view sql, const std::set<String>* dateBinds) {
    Compiler c(s, sql, dateBinds);
    return c.Run();
}

}  // namespace ora
