// Translation of expressions: conversions, function calls, operators, CASE, IN, LIKE, subqueries.
#include <algorithm>
#include <cstring>
#include <optional>

#include "oracle/Translator.h"

namespace ora::translate {

void Compiler::Harmonize(SqlExpr& a, SqlExpr& b) {
    auto convert = [](SqlExpr& x, DataKind to) {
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

SqlExpr Compiler::ConvertTo(SqlExpr v, const ColumnInfo& c, const String& table) {
    if (v.origin == kNullLit) return v;
    switch (c.Kind) {
        case DataKind::Number:
            if (c.Precision > 0 || c.Scale > 0)
                v.s = "ora_numcol(" + v.s + "," + std::to_string(c.Precision) + "," +
                      std::to_string(c.Scale) + ")";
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
                String full = dot == String::npos
                                  ? "\"" + id + "\""
                                  : "\"" + id.substr(0, dot) + "\".\"" + id.substr(dot + 1) + "\"";
                v.s = "ora_textcol(" + v.s + "," + std::to_string(c.Size) + "," +
                      Literal(full + ".\"" + c.Name + "\"") + ")";
            } else if (v.k != DataKind::Text) {
                v.s = "ora_to_text(" + v.s + ")";
            }
            break;
        default:
            break;
    }
    v.k = c.Kind;
    return v;
}

std::vector<SqlExpr> Compiler::Args(const ast::Expr& e, Scope& scope) {
    std::vector<SqlExpr> out;
    out.reserve(e.Args.size());
    for (const auto& a : e.Args) out.push_back(Expr(*a, scope));
    return out;
}

String DefaultValueSql(const Variant& v) {
    if (v.IsNull() || v.IsEmpty()) return "NULL";
    if (v.VarType() == varDate || (v.IsNumeric() && !v.IsString())) {
        char buf[64];
        if (v.VarType() == varInt64 || v.VarType() == varInteger || v.VarType() == varSmallint)
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v.AsInt64()));
        else
            std::snprintf(buf, sizeof buf, "%.17g", v.AsFloat());
        return buf;
    }
    return Literal(v.AsString());
}

// The arguments of a call in the order of the routine's parameters. Named arguments (p => v) go to
// the parameter of that name; a call that cannot be mapped (an unknown or repeated name, a
// positional argument after a named one, a parameter left out that has no default, a routine
// registered without parameter names) is PLS-00306, never a silent reordering. nullptr stands for a
// parameter's default.
std::vector<const ast::Expr*> Compiler::RoutineArguments(const ast::Expr& e, const Routine& r) {
    std::vector<const ast::Expr*> out;
    if (e.ArgNames.empty()) {
        for (const auto& a : e.Args) out.push_back(a.get());
        return out;
    }
    String shortName = r.Name.substr(r.Name.rfind('.') + 1);
    auto wrong = [&]() {
        Fail(6553, "PLS-306: wrong number or types of arguments in call to '" + shortName + "'", e.Pos);
    };
    if (r.Params.empty()) wrong();
    out.assign(r.Params.size(), nullptr);
    std::vector<bool> given(r.Params.size(), false);
    size_t positional = 0;
    for (size_t i = 0; i < e.Args.size(); ++i) {
        size_t k = 0;
        if (e.ArgNames[i].empty()) {
            if (positional != i) wrong();  // a positional argument after a named one
            k = positional++;
        } else {
            while (k < r.Params.size() && UpperText(r.Params[k].Name) != UpperText(e.ArgNames[i])) ++k;
        }
        if (k >= r.Params.size() || given[k]) wrong();
        out[k] = e.Args[i].get();
        given[k] = true;
    }
    for (size_t k = 0; k < r.Params.size(); ++k)
        if (!given[k] && !r.Params[k].Default) wrong();
    // trailing defaults are filled in by the call itself
    while (!out.empty() && !out.back()) out.pop_back();
    return out;
}

SqlExpr Compiler::CallRoutine(const ast::Expr& e, const Routine& r, Scope& scope) {
    SqlExpr t;
    t.s = "ora_call(" + Literal(r.Name);
    const auto args = RoutineArguments(e, r);
    for (size_t k = 0; k < args.size(); ++k)
        t.s += "," + (args[k] ? Expr(*args[k], scope).s : DefaultValueSql(*r.Params[k].Default));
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

SqlExpr Compiler::Call(const ast::Expr& e, Scope& scope) {
    const auto& n = e.Names;
    String name = n.size() == 1 ? n[0] : String();
    const SqlFunction* func = name.empty() ? nullptr : FindSqlFunction(name);
    if (!func || (n.size() == 1 && e.Quoted[0])) return CallStoredFunction(e, scope);
    const SqlFunction& fi = *func;
    CheckBuiltinArguments(e, fi);
    if (e.Over && e.Distinct) {
        if (auto t = AnalyticDistinct(e, fi, scope)) return *t;
    }
    // a value that needs no function: NVL or COALESCE of one argument, TO_DATE of a date (Oracle
    // would go through text in the session's format)
    if ((name == "NVL" || name == "COALESCE") && e.Args.size() == 1) return Expr(*e.Args[0], scope);
    if (name == "TO_DATE" && e.Args.size() >= 1 && Expr(*e.Args[0], scope).k == DataKind::Date)
        return Expr(*e.Args[0], scope);
    SqlExpr t = BuiltinCall(e, fi, scope);
    if (e.Over) t.s += Window(*e.Over, scope);
    return t;
}

// A function of the schema or a package (a quoted name is never a built-in)
SqlExpr Compiler::CallStoredFunction(const ast::Expr& e, Scope& scope) {
    const auto& n = e.Names;
    auto r = LookupRoutine(Join(n, "."));
    if (!r || r->Kind != RoutineKind::Function) {
        if (n.size() == 1) RaiseOra(904, "\"" + n[0] + "\": invalid identifier");
        Invalid(e);
    }
    return CallRoutine(e, *r, scope);
}

// A built-in takes its arguments by position, as many as it has
void Compiler::CheckBuiltinArguments(const ast::Expr& e, const SqlFunction& fi) {
    if (!e.ArgNames.empty())
        Fail(907, "missing right parenthesis", e.Pos);  // no named notation for built-ins
    int argc = static_cast<int>(e.Args.size());
    if (!e.StarArg && (argc < fi.MinArgs || argc > fi.MaxArgs))
        Fail(argc < fi.MinArgs ? 938 : 939,
             argc < fi.MinArgs ? "not enough arguments for function" : "too many arguments for function",
             e.Pos);
}

// An analytic aggregate of DISTINCT values: over whole partitions only, as Oracle allows. COUNT,
// SUM and AVG have their own functions; MIN and MAX of the distinct values are those of all values
// (nullopt: the ordinary call), any other is ORA-30482.
std::optional<SqlExpr> Compiler::AnalyticDistinct(const ast::Expr& e, const SqlFunction& fi, Scope& scope) {
    const String& name = e.Names[0];
    if (!e.Over->Order.empty() || !e.Over->Frame.empty()) Fail(30487, "ORDER BY not allowed here", e.Pos);
    if (name == "COUNT" || name == "SUM" || name == "AVG") {
        if (e.StarArg || e.Args.size() != 1) Fail(936, "missing expression", e.Pos);
        SqlExpr t;
        t.k = fi.Kind;
        t.s = "ora_" +
              String(name == "COUNT" ? "count"
                     : name == "SUM" ? "sum"
                                     : "avg") +
              "_distinct(" + Expr(*e.Args[0], scope).s + ")" + Window(*e.Over, scope);
        return t;
    }
    if (name != "MIN" && name != "MAX") Fail(30482, "DISTINCT option not allowed for this function", e.Pos);
    return std::nullopt;
}

// A built-in function, without its window: the ones Oracle types or converts in its own way, and
// the others as the SQLite function of the same arguments
SqlExpr Compiler::BuiltinCall(const ast::Expr& e, const SqlFunction& fi, Scope& scope) {
    const String& name = e.Names[0];
    if (name == "COUNT") return CountCall(e, fi, scope);
    if (name == "NVL" || name == "COALESCE") return CoalesceCall(e, fi, scope);
    if (name == "NVL2") return Nvl2Call(e, scope);
    if (name == "NULLIF") return NullifCall(e, scope);
    if (name == "DECODE") return DecodeCall(e, fi, scope);
    if (name == "TRUNC" || name == "ROUND") return TruncRoundCall(e, scope);
    if (name == "TO_CHAR") return ToCharCall(e, scope);
    if (name == "CAST") return CastCall(e, scope);
    if (name == "LISTAGG") return ListaggCall(e, scope);
    return PlainCall(e, fi, scope);
}

SqlExpr Compiler::CountCall(const ast::Expr& e, const SqlFunction& fi, Scope& scope) {
    SqlExpr t;
    t.k = fi.Kind;
    if (e.StarArg) {
        t.s = "count(*)";
        return t;
    }
    if (e.Args.size() != 1) Fail(909, "invalid number of arguments", e.Pos);
    t.s = String("count(") + (e.Distinct ? "DISTINCT " : "") + Expr(*e.Args[0], scope).s + ")";
    return t;
}

// NVL and COALESCE: the first value not null, the arguments of the first one's kind
SqlExpr Compiler::CoalesceCall(const ast::Expr& e, const SqlFunction& fi, Scope& scope) {
    auto a = Args(e, scope);
    for (size_t i = 1; i < a.size(); ++i) Harmonize(a[0], a[i]);
    SqlExpr t;
    t.k = fi.Kind;
    t.s = "coalesce(";
    for (size_t i = 0; i < a.size(); ++i) t.s += (i ? "," : "") + a[i].s;
    t.s += ")";
    for (auto& x : a)
        if (t.k == DataKind::Unknown) t.k = x.k;
    t.size = a[0].size;
    return t;
}

SqlExpr Compiler::Nvl2Call(const ast::Expr& e, Scope& scope) {
    auto a = Args(e, scope);
    Harmonize(a[1], a[2]);
    SqlExpr t;
    t.s = "(CASE WHEN " + a[0].s + " IS NOT NULL THEN " + a[1].s + " ELSE " + a[2].s + " END)";
    t.k = a[1].k != DataKind::Unknown ? a[1].k : a[2].k;
    return t;
}

SqlExpr Compiler::NullifCall(const ast::Expr& e, Scope& scope) {
    auto a = Args(e, scope);
    Harmonize(a[0], a[1]);
    SqlExpr t;
    t.s = "nullif(" + a[0].s + "," + a[1].s + ")";
    t.k = a[0].k;
    return t;
}

// DECODE(key, search, result, ..., default) as a CASE that takes NULL for NULL (IS)
SqlExpr Compiler::DecodeCall(const ast::Expr& e, const SqlFunction& fi, Scope& scope) {
    auto a = Args(e, scope);
    SqlExpr t;
    t.k = fi.Kind;
    t.s = "(CASE";
    size_t i = 1;
    // a text search value is compared with a number as a number: DECODE(1, '01', ...) matches,
    // also when the number is a bind (a block's NUMBER variable), whose type shows only as it runs
    const bool bindKey = a[0].origin == kBind && a[0].k == DataKind::Unknown;
    for (; i + 1 < a.size(); i += 2) {
        SqlExpr key = a[0], search = a[i];
        if (bindKey && search.k == DataKind::Text)
            search.s = "ora_decode_search(" + key.s + "," + search.s + ")";
        else
            Harmonize(key, search);
        t.s += " WHEN " + key.s + " IS " + search.s + " THEN " + a[i + 1].s;
        if (t.k == DataKind::Unknown) t.k = a[i + 1].k;
    }
    if (i < a.size()) {
        t.s += " ELSE " + a[i].s;
        if (t.k == DataKind::Unknown) t.k = a[i].k;
    }
    t.s += " END)";
    return t;
}

// TRUNC and ROUND of a date or of a number
SqlExpr Compiler::TruncRoundCall(const ast::Expr& e, Scope& scope) {
    const String& name = e.Names[0];
    auto a = Args(e, scope);
    bool date = a[0].k == DataKind::Date;
    String fn = String(name == "TRUNC" ? "ora_trunc" : "ora_round") + (date ? "_date(" : "_num(");
    SqlExpr t;
    t.s = fn + a[0].s + (a.size() > 1 ? "," + a[1].s : String()) + ")";
    t.k = date ? DataKind::Date : DataKind::Number;
    return t;
}

// TO_CHAR of a date, of a number or of a text; a literal format gives its length
SqlExpr Compiler::ToCharCall(const ast::Expr& e, Scope& scope) {
    auto a = Args(e, scope);
    String fn = a[0].k == DataKind::Date     ? "ora_char_date("
                : a[0].k == DataKind::Number ? "ora_char_num("
                                             : "ora_to_char(";
    SqlExpr t;
    t.s = fn + a[0].s + (a.size() > 1 ? "," + a[1].s : String()) + (a.size() > 2 ? "," + a[2].s : String()) +
          ")";
    t.k = DataKind::Text;
    t.size =
        a.size() > 1 && e.Args[1]->Kind == EK::String ? static_cast<int>(e.Args[1]->Text.size()) + 12 : 40;
    return t;
}

// NUMBER(p,s) rounds to the scale and refuses a value its precision cannot hold, as a column does
static String CastToNumberSql(const SqlExpr& v, const ast::Expr& type) {
    const auto& ps = type.Args;
    bool integer = type.Text == "INTEGER" || type.Text == "INT";
    if (ps.empty() && !integer) return "ora_num(" + v.s + ")";
    int p = ps.empty() ? 0 : std::atoi(ps[0]->Text.c_str());
    int sc = ps.size() > 1 ? std::atoi(ps[1]->Text.c_str()) : 0;
    if (p < 0 || p > 38 || (!ps.empty() && p < 1))
        RaiseOra(1727, "numeric precision specifier is out of range (1 to 38)");
    if (sc < -84 || sc > 127) RaiseOra(1728, "numeric scale specifier is out of range (-84 to 127)");
    return "ora_numcol(ora_num(" + v.s + ")," + std::to_string(p) + "," + std::to_string(sc) + ")";
}

// CAST(x AS type) to a number (NUMBER(p,s) as a column holds it), a date or a text
SqlExpr Compiler::CastCall(const ast::Expr& e, Scope& scope) {
    SqlExpr v = Expr(*e.Args[0], scope);
    const String& type = e.Args[1]->Text;
    SqlExpr t;
    if (type == "NUMBER" || type == "INTEGER" || type == "INT" || type == "FLOAT" || type == "DECIMAL" ||
        type == "NUMERIC") {
        t.s = CastToNumberSql(v, *e.Args[1]);
        t.k = DataKind::Number;
    } else if (type == "DATE" || type == "TIMESTAMP") {
        t.s = v.k == DataKind::Date ? v.s : "ora_date(" + v.s + ")";
        t.k = DataKind::Date;
    } else if (type == "VARCHAR2" || type == "VARCHAR" || type == "CHAR" || type == "NVARCHAR2" ||
               type == "CLOB") {
        t.s = v.k == DataKind::Date ? "ora_datetext(" + v.s + ")" : "ora_to_text(" + v.s + ")";
        t.k = DataKind::Text;
    } else {
        RaiseOra(902, "invalid datatype");
    }
    return t;
}

SqlExpr Compiler::ListaggCall(const ast::Expr& e, Scope& scope) {
    auto a = Args(e, scope);
    // numbers and dates join as their text, as TO_CHAR writes them
    if (a[0].k == DataKind::Date) a[0].s = "ora_datetext(" + a[0].s + ")";
    if (a[0].k == DataKind::Number) a[0].s = "ora_to_text(" + a[0].s + ")";
    SqlExpr t;
    // analytic, it joins a whole partition (Oracle takes no ORDER BY or frame in its OVER)
    if (e.Over && (!e.Over->Order.empty() || !e.Over->Frame.empty()))
        Fail(30487, "ORDER BY not allowed here", e.Pos);
    if (e.WithinGroup.empty()) {
        t.s = "group_concat(" + a[0].s + "," + (a.size() > 1 ? a[1].s : String("''")) + ")";
    } else {
        // joined in the order WITHIN GROUP names, each key with its direction and NULLs' place
        t.s = "ora_listagg(" + a[0].s + "," + (a.size() > 1 ? a[1].s : String("NULL"));
        for (const OrderItem& o : e.WithinGroup) {
            const bool nullsFirst = o.Nulls == 1 || (o.Nulls == 0 && o.Desc);
            t.s += "," + Expr(*o.E, scope).s + "," + std::to_string((o.Desc ? 1 : 0) + (nullsFirst ? 2 : 0));
        }
        t.s += ")";
    }
    t.k = DataKind::Text;
    t.size = 4000;
    return t;
}

// Any other built-in: its SQLite function of the same arguments, of the first one's kind unless
// the function has its own; SUBSTR, RPAD and LPAD of a literal length give that length
SqlExpr Compiler::PlainCall(const ast::Expr& e, const SqlFunction& fi, Scope& scope) {
    const String& name = e.Names[0];
    // MIN and MAX of the distinct values are those of all values (SQLite takes no DISTINCT in a window)
    const bool distinct = e.Distinct && !e.Over;
    auto a = Args(e, scope);
    SqlExpr t;
    t.k = fi.Kind;
    t.s = String(fi.Sql) + "(" + (distinct ? "DISTINCT " : "");
    for (size_t i = 0; i < a.size(); ++i) {
        if (i) t.s += ",";
        t.s += a[i].s;
    }
    t.s += ")";
    if (t.k == DataKind::Unknown && !a.empty()) t.k = a[0].k;
    if (name == "SUBSTR" && a.size() == 3 && e.Args[2]->Kind == EK::Number)
        t.size = std::max(1, std::atoi(e.Args[2]->Text.c_str()));
    else if ((name == "RPAD" || name == "LPAD") && e.Args[1]->Kind == EK::Number)
        t.size = std::max(1, std::atoi(e.Args[1]->Text.c_str()));
    else if (t.k == DataKind::Text && !a.empty())
        t.size = a[0].size;
    return t;
}

// A number literal as SQLite SQL giving exactly the double NUMBER keeps for it (15 significant
// digits). SQLite's own reading of decimal text is not always the nearest double, so a fraction is
// written as an exact integer divided or multiplied by an exact power of ten, which IEEE arithmetic
// rounds once and correctly. ORA-01426 for a literal past NUMBER's range.
static String NumberSql(const String& text) {
    if (text.size() < 19 && text.find_first_not_of("0123456789") == String::npos) return text;
    double v = DecimalNumber(std::strtod(text.c_str(), nullptr));
    if (v == 0) return "0.0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", v);  // d.dddddddddddddde[+-]xx
    String m(1, buf[0]);
    m.append(buf + 2, 14);
    int q = std::atoi(buf + 17) - 14;  // v = m * 10^q
    while (m.size() > 1 && m.back() == '0') {
        m.pop_back();
        ++q;
    }
    if (q >= 0 && m.size() + static_cast<size_t>(q) <= 15)
        return m + String(static_cast<size_t>(q), '0') + ".0";
    if (q < 0 && q >= -22) return "(" + m + "/1e" + std::to_string(-q) + ")";
    if (q > 0 && q <= 22) return "(" + m + ".0*1e" + std::to_string(q) + ")";
    std::snprintf(buf, sizeof buf, "%.17g", v);  // beyond exact powers of ten
    return buf;
}

// A literal or a bind.
SqlExpr Compiler::Constant(const ast::Expr& e) {
    SqlExpr t;
    switch (e.Kind) {
        case EK::Number:
            t.s = NumberSql(e.Text);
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
        case EK::DateLit:
        case EK::TimestampLit: {
            const double d = e.Kind == EK::DateLit ? DateLiteralValue(e.Text) : TimestampLiteralValue(e.Text);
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
        default:
            break;
    }
    return t;
}

// NOT, unary minus and plus.
SqlExpr Compiler::UnaryOp(const ast::Expr& e, Scope& scope) {
    SqlExpr t;
    SqlExpr a = Expr(*e.Args[0], scope);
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

namespace {

bool Additive(const String& op) {
    return op == "+" || op == "-";
}
bool Multiplicative(const String& op) {
    return op == "*" || op == "/";
}
bool IsOr(const String& op) {
    return op == "OR";
}
bool IsAnd(const String& op) {
    return op == "AND";
}

// The operands of a chain of operators of one group (a - b + c: a, b, c), in the order written,
// with the operator before each (empty before the first). A chain is one node whose first operand
// may itself be a chain of the group; both are walked without recursion, so that a chain of any
// length costs no stack.
std::vector<std::pair<String, const ast::Expr*>> Chain(const ast::Expr& e, bool (*inGroup)(const String&)) {
    std::vector<const ast::Expr*> nodes{&e};
    for (const ast::Expr* x = e.Args[0].get(); x->Kind == EK::Binary && inGroup(x->Text);
         x = x->Args[0].get())
        nodes.push_back(x);
    std::vector<std::pair<String, const ast::Expr*>> ops;
    ops.emplace_back(String(), nodes.back()->Args[0].get());
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        for (size_t i = 1; i < (*it)->Args.size(); ++i)
            ops.emplace_back((*it)->OpBefore(i), (*it)->Args[i].get());
    return ops;
}

// arithmetic: text operands are numbers
void AsNumber(SqlExpr& x) {
    if (x.k == DataKind::Text || x.k == DataKind::Clob || x.origin == kBind) {
        x.s = "ora_num(" + x.s + ")";
        if (x.origin == kBind) x.k = DataKind::Number;
    }
}

// SQLite takes at most 127 arguments in one call: ora_concat of more operands nests calls of 100.
String ConcatCall(std::vector<String> parts) {
    constexpr size_t kPerCall = 100;
    while (parts.size() > kPerCall) {
        std::vector<String> calls;
        for (size_t i = 0; i < parts.size(); i += kPerCall) {
            String c = "ora_concat(";
            for (size_t k = i; k < std::min(parts.size(), i + kPerCall); ++k)
                c += (k > i ? "," : "") + parts[k];
            calls.push_back(c + ")");
        }
        parts = std::move(calls);
    }
    String c = "ora_concat(";
    for (size_t k = 0; k < parts.size(); ++k) c += (k ? "," : "") + parts[k];
    return c + ")";
}

}  // namespace

// A chain of || (a || b || c, however grouped) as one concatenation.
SqlExpr Compiler::Concatenation(const ast::Expr& e, Scope& scope) {
    std::vector<const ast::Expr*> operands;
    std::vector<const ast::Expr*> stack{&e};
    while (!stack.empty()) {
        const ast::Expr* x = stack.back();
        stack.pop_back();
        if (x->Kind == EK::Binary && x->Text == "||") {
            for (auto a = x->Args.rbegin(); a != x->Args.rend(); ++a) stack.push_back(a->get());
        } else {
            operands.push_back(x);
        }
    }
    std::vector<String> parts;
    int size = 0;
    for (const ast::Expr* x : operands) {
        SqlExpr a = Expr(*x, scope);
        if (a.k == DataKind::Date) a.s = "ora_datetext(" + a.s + ")";
        parts.push_back(a.s);
        size += a.size > 0 ? a.size : (a.k == DataKind::Number ? 40 : a.k == DataKind::Date ? 20 : 0);
        if (a.size == 0 && a.k != DataKind::Number && a.k != DataKind::Date && a.origin != kNullLit)
            size = 4000;
    }
    SqlExpr t;
    t.s = ConcatCall(std::move(parts));
    t.k = DataKind::Text;
    t.size = std::min(size, 4000);
    return t;
}

// A chain of AND or of OR as one condition, a long one grouped as a balanced tree (JoinBalanced).
SqlExpr Compiler::Logical(const ast::Expr& e, Scope& scope) {
    const String& op = e.Text;
    std::vector<String> parts;
    for (const auto& [before, x] : Chain(e, op == "OR" ? IsOr : IsAnd)) parts.push_back(Expr(*x, scope).s);
    SqlExpr t;
    t.s = JoinBalanced(parts, op == "OR" ? " OR " : " AND ");
    return t;
}

namespace {
void JoinRange(const std::vector<String>& parts, size_t from, size_t to, std::string_view op, String& out) {
    constexpr size_t kFlat = 32;
    out += '(';
    if (to - from <= kFlat) {
        for (size_t i = from; i < to; ++i) {
            if (i > from) out += op;
            out += parts[i];
        }
    } else {
        const size_t mid = from + (to - from) / 2;
        JoinRange(parts, from, mid, op, out);
        out += op;
        JoinRange(parts, mid, to, op, out);
    }
    out += ')';
}
}  // namespace

String JoinBalanced(const std::vector<String>& parts, std::string_view op) {
    size_t size = 0;
    for (const auto& p : parts) size += p.size() + op.size() + 2;
    String out;
    out.reserve(size + 64);
    JoinRange(parts, 0, parts.size(), op, out);
    return out;
}

// One step of an arithmetic chain, as ora_arith folds it (see FunctionsNumber.cpp).
enum ArithStep { kAdd = 1, kSub, kMul, kDiv, kDateAdd, kDateSub, kDateDiff, kNumberPlusDate };

namespace {

// SQLite takes at most 127 arguments in one call: 60 steps a call
constexpr size_t kStepsPerCall = 60;

// The step a op b takes by its operands' kinds (a date minus a date is a number of days, a date
// plus or minus a number a date, numbers otherwise), with the operands converted as it needs them
// and kind set to the result's. Date + date is kDateDiff too: the caller refuses it.
ArithStep StepFor(const String& op, bool additive, SqlExpr& a, SqlExpr& b, DataKind& kind) {
    if (!additive) {
        AsNumber(a);
        AsNumber(b);
        kind = DataKind::Number;
        return op == "*" ? kMul : kDiv;
    }
    if (a.k == DataKind::Date && b.k == DataKind::Date) {
        kind = DataKind::Number;
        return kDateDiff;
    }
    if (a.k == DataKind::Date) {
        AsNumber(b);
        kind = DataKind::Date;
        return op == "+" ? kDateAdd : kDateSub;
    }
    if (b.k == DataKind::Date && op == "+") {
        AsNumber(a);
        kind = DataKind::Date;
        return kNumberPlusDate;
    }
    AsNumber(a);
    AsNumber(b);
    kind = DataKind::Number;
    return op == "+" ? kAdd : kSub;
}

// One step as its own function (ora_add(a, b) ...); a number plus a date is the date plus the number
String OneStepSql(const std::vector<String>& parts) {
    static const char* const kStepFunction[] = {"",
                                                "ora_add(",
                                                "ora_sub(",
                                                "ora_mul(",
                                                "ora_div(",
                                                "ora_date_add(",
                                                "ora_date_sub(",
                                                "ora_date_diff(",
                                                "ora_date_add("};
    int step = std::atoi(parts[1].c_str());
    return kStepFunction[step] +
           (step == kNumberPlusDate ? parts[2] + "," + parts[0] : parts[0] + "," + parts[2]) + ")";
}

// A long chain of numbers (+ and -, or * and /), or of a date and numbers added and subtracted:
// its steps in runs of 60, each run folded in the order written from 0 (from 1 for * and /), the
// runs' values summed (multiplied) in calls of 61, those in calls again, and the first operand plus
// (times) that: the value of the fold from the left (any NULL gives NULL, a zero divisor
// ORA-01476), from SQL that nests a few calls deep however long the chain is
String LongPlainChainSql(const std::vector<String>& parts, bool additive, int up) {
    const String identity = additive ? "0" : "1";
    const String same = "," + std::to_string(additive ? kAdd : kMul) + ",";
    const String opposite = "," + std::to_string(additive ? kSub : kDiv) + ",";
    std::vector<String> runs;
    for (size_t i = 1; i < parts.size(); i += 2 * kStepsPerCall) {
        String call = "ora_arith(" + identity;
        for (size_t k = i; k < std::min(parts.size(), i + 2 * kStepsPerCall); k += 2)
            call += (std::atoi(parts[k].c_str()) == up ? same : opposite) + parts[k + 1];
        runs.push_back(call + ")");
    }
    while (runs.size() > 1) {
        std::vector<String> calls;
        for (size_t b = 0; b < runs.size(); b += kStepsPerCall + 1) {
            const size_t end = std::min(runs.size(), b + kStepsPerCall + 1);
            if (end - b == 1) {
                calls.push_back(std::move(runs[b]));
                break;
            }
            String call = "ora_arith(" + runs[b];
            for (size_t k = b + 1; k < end; ++k) call += same + runs[k];
            calls.push_back(call + ")");
        }
        runs = std::move(calls);
    }
    return "ora_arith(" + parts[0] + "," + std::to_string(up) + "," + runs[0] + ")";
}

// Any other chain with dates folds from the left: a longer one continues from the call before
String FoldedChainSql(const std::vector<String>& parts) {
    String acc = parts[0];
    for (size_t i = 1; i < parts.size(); i += 2 * kStepsPerCall) {
        String call = "ora_arith(" + acc;
        for (size_t k = i; k < std::min(parts.size(), i + 2 * kStepsPerCall); ++k) call += "," + parts[k];
        acc = call + ")";
    }
    return acc;
}

}  // namespace

// The operands of an arithmetic chain as SQL: the first operand, then each step's number and
// operand, each converted as its step needs; kind is the chain's value's.
std::vector<String> Compiler::ArithmeticSteps(const ast::Expr& e, Scope& scope, DataKind& kind) {
    const bool additive = Additive(e.Text);
    SqlExpr t;
    std::vector<String> parts;
    for (const auto& [op, x] : Chain(e, additive ? Additive : Multiplicative)) {
        SqlExpr b = Expr(*x, scope);
        if (op.empty()) {
            t = b;
            parts.push_back(b.s);
            continue;
        }
        SqlExpr a = t;
        const ArithStep step = StepFor(op, additive, a, b, t.k);
        if (step == kDateDiff && op == "+") Fail(975, "date + date not allowed", x->Pos);
        if (parts.size() == 1) parts[0] = a.s;  // the first operand, converted as its first step needs
        parts.push_back(std::to_string(static_cast<int>(step)));
        parts.push_back(b.s);
        t.s.clear();
        t.size = 0;
        t.origin = kOther;
    }
    kind = t.k;
    return parts;
}

// A chain of arithmetic: one operator is its function (ora_add(a, b) ...); a longer chain is one
// ora_arith(a, step, b, step, c ...) that folds from the left with the same steps, so that its SQL
// does not nest deeper as the chain grows (past 60 steps, in calls that nest a few deep). Every result is
// decimal (NUMBER) or to the whole second (DATE).
SqlExpr Compiler::Arithmetic(const ast::Expr& e, Scope& scope) {
    const bool additive = Additive(e.Text);
    SqlExpr t;
    const std::vector<String> parts = ArithmeticSteps(e, scope, t.k);
    if (parts.size() == 3) {
        t.s = OneStepSql(parts);
        return t;
    }
    // a chain of numbers (+ and -, or * and /), or a date and numbers added and subtracted
    const int first = parts.size() > 1 ? std::atoi(parts[1].c_str()) : 0;
    const bool onDate = first == kDateAdd || first == kDateSub;
    const int up = !additive ? kMul : onDate ? kDateAdd : kAdd;
    const int down = !additive ? kDiv : onDate ? kDateSub : kSub;
    bool plain = true;
    for (size_t i = 1; i < parts.size(); i += 2) {
        const int step = std::atoi(parts[i].c_str());
        plain = plain && (step == up || step == down);
    }
    t.s = parts.size() / 2 > kStepsPerCall && plain ? LongPlainChainSql(parts, additive, up)
                                                    : FoldedChainSql(parts);
    return t;
}

// AND, OR, comparisons, arithmetic and ||.
SqlExpr Compiler::BinaryOp(const ast::Expr& e, Scope& scope) {
    const String& op = e.Text;
    if (op == "||") return Concatenation(e, scope);
    if (op == "AND" || op == "OR") return Logical(e, scope);
    if (Additive(op) || Multiplicative(op)) return Arithmetic(e, scope);
    SqlExpr a = Expr(*e.Args[0], scope);
    SqlExpr b = Expr(*e.Args[1], scope);
    Harmonize(a, b);
    SqlExpr t;
    t.s = "(" + a.s + " " + op + " " + b.s + ")";
    return t;
}

// CASE, simple (its operand compared with each WHEN) or searched.
SqlExpr Compiler::CaseExpr(const ast::Expr& e, Scope& scope) {
    SqlExpr t;
    t.s = "(CASE";
    SqlExpr op;
    bool simple = e.CaseOperand != nullptr;
    if (simple) op = Expr(*e.CaseOperand, scope);
    std::vector<SqlExpr> results;
    for (const auto& [w, r] : e.Whens) {
        SqlExpr cond = Expr(*w, scope);
        if (simple) {
            SqlExpr o = op;
            Harmonize(o, cond);
            t.s += " WHEN " + o.s + " = " + cond.s;
        } else {
            t.s += " WHEN " + cond.s;
        }
        SqlExpr res = Expr(*r, scope);
        t.s += " THEN " + res.s;
        if (t.k == DataKind::Unknown) t.k = res.k;
        t.size = std::max(t.size, res.size);
    }
    if (e.Else) {
        SqlExpr res = Expr(*e.Else, scope);
        t.s += " ELSE " + res.s;
        if (t.k == DataKind::Unknown) t.k = res.k;
        t.size = std::max(t.size, res.size);
    }
    t.s += " END)";
    return t;
}

// IN (list) and IN (subquery); the list converts the left side as a comparison would.
SqlExpr Compiler::InList(const ast::Expr& e, Scope& scope) {
    SqlExpr t;
    SqlExpr lhs = Expr(*e.Args[0], scope);
    String list;
    if (e.Sub) {
        std::vector<ColumnInfo> cols;
        list = SelectSql(*e.Sub, &scope, cols, nullptr);
    } else {
        for (size_t i = 1; i < e.Args.size(); ++i) {
            SqlExpr l = lhs;
            SqlExpr v = Expr(*e.Args[i], scope);
            Harmonize(l, v);
            list += (i > 1 ? "," : "") + v.s;
            lhs = l;  // the list converts the column: compare it converted
        }
    }
    t.s = "(" + lhs.s + (e.Negated ? " NOT IN (" : " IN (") + list + "))";
    return t;
}

// BETWEEN, each end converting the value as a comparison would.
SqlExpr Compiler::BetweenExpr(const ast::Expr& e, Scope& scope) {
    SqlExpr t;
    SqlExpr a = Expr(*e.Args[0], scope);
    SqlExpr lo = Expr(*e.Args[1], scope);
    SqlExpr hi = Expr(*e.Args[2], scope);
    SqlExpr a2 = a;
    Harmonize(a, lo);
    Harmonize(a2, hi);
    if (a.s == a2.s) {
        t.s = "(" + a.s + (e.Negated ? " NOT BETWEEN " : " BETWEEN ") + lo.s + " AND " + hi.s + ")";
    } else {
        // each end converts the value its own way (a text column against a text and a number)
        t.s =
            String(e.Negated ? "(NOT (" : "((") + a.s + " >= " + lo.s + " AND " + a2.s + " <= " + hi.s + "))";
    }
    return t;
}

// LIKE with its optional ESCAPE: dates and numbers compare as their text.
SqlExpr Compiler::LikeExpr(const ast::Expr& e, Scope& scope) {
    SqlExpr t;
    SqlExpr a = Expr(*e.Args[0], scope);
    if (a.k == DataKind::Date) a.s = "ora_datetext(" + a.s + ")";
    if (a.k == DataKind::Number) a.s = "ora_to_text(" + a.s + ")";
    SqlExpr p = Expr(*e.Args[1], scope);
    t.s = "(" + a.s + (e.Negated ? " NOT LIKE " : " LIKE ") + p.s;
    if (e.Args.size() > 2) t.s += " ESCAPE " + Expr(*e.Args[2], scope).s;
    t.s += ")";
    return t;
}

// A scalar subquery: a plain single-column one checks that it finds at most one row (ORA-01427).
SqlExpr Compiler::ScalarSubquery(const ast::Expr& e, Scope& scope) {
    SqlExpr t;
    std::vector<ColumnInfo> cols;
    // a plain single-column subquery checks that it finds at most one row (ORA-01427)
    const Select& q = *e.Sub;
    bool plain = !q.Next && q.With.empty() && !q.Distinct && q.GroupBy.empty() && !q.Having &&
                 q.OrderBy.empty() && q.Items.size() == 1 && q.Items[0].E->Kind != EK::Star &&
                 !HasAggregate(*q.Items[0].E) && !(q.Where && MentionsRownum(*q.Where));
    singleRow_ = plain;
    t.s = "(" + SelectSql(*e.Sub, &scope, cols, nullptr) + ")";
    singleRow_ = false;
    if (!cols.empty()) {
        t.k = cols[0].Kind;
        t.size = cols[0].Size;
    }
    return t;
}

SqlExpr Compiler::Expr(const ast::Expr& e, Scope& scope) {
    SqlExpr t;
    switch (e.Kind) {
        case EK::Number:
        case EK::String:
        case EK::Null:
        case EK::DateLit:
        case EK::TimestampLit:
        case EK::Bind:
            return Constant(e);
        case EK::Name:
            return Name(e, scope);
        case EK::Star:
            Fail(936, "missing expression", e.Pos);
        case EK::Call:
            return Call(e, scope);
        case EK::Unary:
            return UnaryOp(e, scope);
        case EK::Binary:
            return BinaryOp(e, scope);
        case EK::Case:
            return CaseExpr(e, scope);
        case EK::In:
            return InList(e, scope);
        case EK::Between:
            return BetweenExpr(e, scope);
        case EK::Like:
            return LikeExpr(e, scope);
        case EK::IsNull: {
            SqlExpr a = Expr(*e.Args[0], scope);
            t.s = "(" + a.s + (e.Negated ? " IS NOT NULL)" : " IS NULL)");
            return t;
        }
        case EK::Exists: {
            std::vector<ColumnInfo> cols;
            t.s = String(e.Negated ? "(NOT EXISTS (" : "(EXISTS (") +
                  SelectSql(*e.Sub, &scope, cols, nullptr) + "))";
            return t;
        }
        case EK::Subquery:
            return ScalarSubquery(e, scope);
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

}  // namespace ora::translate
