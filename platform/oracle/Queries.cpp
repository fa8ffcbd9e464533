// Translation of queries: SELECT with its FROM, WHERE, grouping, ROWNUM and ORDER BY, compounds
// and WITH.
#include <algorithm>

#include "oracle/Translator.h"

namespace ora::translate {

String Compiler::OrderBy(const std::vector<OrderItem>& items, Scope& scope,
                         const std::vector<ColumnInfo>* outCols, bool compound,
                         const std::vector<bool>* named) {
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
            // the text of an unaliased expression names its column for the client, not for ORDER BY
            for (size_t k = 0; k < outCols->size(); ++k)
                if ((*outCols)[k].Name == e.Names[0] && (!named || k >= named->size() || (*named)[k])) {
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
                if (term.empty())
                    RaiseOra(1785, "ORDER BY item must be the number of a SELECT-list expression");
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
// Splits an AND tree into its conjuncts, in the order written.
void Conjuncts(const ast::Expr* e, std::vector<const ast::Expr*>& out) {
    std::vector<const ast::Expr*> stack{e};
    while (!stack.empty()) {
        const ast::Expr* x = stack.back();
        stack.pop_back();
        if (x->Kind == EK::Binary && x->Text == "AND") {
            for (auto a = x->Args.rbegin(); a != x->Args.rend(); ++a) stack.push_back(a->get());
        } else {
            out.push_back(x);
        }
    }
}

bool IsRownum(const ast::Expr& e) {
    return e.Kind == EK::Name && e.Names.size() == 1 && e.Names[0] == "ROWNUM";
}
}  // namespace

// A WHERE condition on ROWNUM against a constant (ROWNUM <= :N, 5 > ROWNUM ...) as the LIMIT it
// sets, joined with the limit of the conditions before it.
void Compiler::RownumLimit(const ast::Expr& c, Scope& scope, String& limit) {
    bool left = IsRownum(*c.Args[0]);
    const ast::Expr& other = left ? *c.Args[1] : *c.Args[0];
    String op = c.Text;
    if (!left) op = op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : op == ">=" ? "<=" : op;
    bool constant = other.Kind == EK::Number || other.Kind == EK::Bind ||
                    (other.Kind == EK::Unary && other.Text == "-" && other.Args[0]->Kind == EK::Number);
    if (!constant) RaiseOra(3001, "unimplemented feature: ROWNUM condition");
    // ROWNUM counts the rows that pass: "< n", "<= n" and "= 1" keep the first rows, "> 0" keeps
    // all, any other "=", ">" or ">=" keeps none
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
    limit = limit.empty() ? lim
                          : "(SELECT CASE WHEN a < 0 THEN b WHEN b < 0 THEN a ELSE min(a, b) END FROM "
                            "(SELECT " +
                                limit + " AS a, " + lim + " AS b))";
}

// FROM: inner sources in order, then the outer-joined ones once what they depend on is placed.
// Empty when every source is DUAL.
String Compiler::FromClause(Scope& scope) {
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
                // Oracle's CROSS JOIN is a product the optimizer may order as it likes. SQLite's
                // keyword fixes the order (its left side always the outer loop), which can leave it
                // walking a whole table in key order where an index would find the rows it needs.
                if (s.join.empty())
                    from += ", ";
                else if (s.join == "CROSS")
                    from += " INNER JOIN ";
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
                from +=
                    (anyFrom ? " LEFT JOIN " : "") + s.sqlFrom + " ON " + JoinBalanced(s.onConds, " AND ");
                anyFrom = true;
                placed[i] = true;
            }
        }
    }
    return from;
}

String Compiler::SimpleSelect(const Select& sel, Scope& scope, std::vector<ColumnInfo>& cols,
                              const std::vector<ColumnInfo>* target, String* limit,
                              std::vector<bool>* named) {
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
                on += Quote(scope.sources[i - 1].alias) + "." + Quote(u) + " = " +
                      Quote(scope.sources[i].alias) + "." + Quote(u);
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
                RownumLimit(*c, scope, *limit);
                continue;
            }
            std::set<size_t> touched, outerTouched;
            scope.touched = &touched;
            scope.outerTouched = &outerTouched;
            SqlExpr t = Expr(*c, scope);
            scope.touched = nullptr;
            scope.outerTouched = nullptr;
            if (outerTouched.empty()) {
                where.push_back(t.s);
                continue;
            }
            if (outerTouched.size() > 1)
                RaiseOra(1468, "a predicate may reference only one outer-joined table");
            size_t o = *outerTouched.begin();
            Source& src = scope.sources[o];
            src.outer = true;
            src.onConds.push_back(t.s);
            for (size_t d : touched)
                if (d != o) src.outerDeps.push_back(d);
        }
    }
    String from = FromClause(scope);
    bool anyFrom = !from.empty();
    // ROWNUM numbers the rows of FROM and WHERE before the select groups, aggregates, numbers,
    // removes duplicates or sorts them: those rows are limited first and the rest of the select
    // reads them (the ORDER BY of a compound belongs to the whole compound)
    bool countsRows =
        sel.Distinct || !sel.GroupBy.empty() || sel.Having || (!sel.OrderBy.empty() && !sel.Next);
    for (const auto& item : sel.Items)
        if (item.E->Kind != EK::Star && CountsRows(*item.E)) countsRows = true;
    if (!limit->empty() && countsRows) {
        String rows;
        for (const auto& s : scope.sources) {
            if (s.dual) continue;
            for (const auto& c : s.cols)
                rows += (rows.empty() ? "" : ", ") + ColumnSql(s, c.Name) + " AS " +
                        Quote(s.alias + "." + c.Name);
            if (s.rowid)
                rows += (rows.empty() ? "" : ", ") + RowidSql(s) + " AS " + Quote(s.alias + ".ROWID");
        }
        String inner = "SELECT " + (rows.empty() ? String("1") : rows);
        if (anyFrom) inner += " FROM " + from;
        if (!where.empty()) inner += " WHERE " + JoinBalanced(where, " AND ");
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
            SqlExpr v;
            v.s = sql;
            v.k = info.Kind;
            SqlExpr c = ConvertTo(v, (*target)[pos], "");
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
            if (named) named->resize(cols.size(), true);
            if (!any) Invalid(*item.E);
            continue;
        }
        scope.touched = &itemTouched;
        SqlExpr v = Expr(*item.E, scope);
        scope.touched = nullptr;
        ColumnInfo info;
        const bool byName = !item.Alias.empty() || item.E->Kind == EK::Name;
        if (!item.Alias.empty())
            info.Name = item.Alias;
        else if (item.E->Kind == EK::Name && item.E->Names.back() != "ROWNUM" && item.E->Names.size() <= 3)
            info.Name = item.E->Names.back() == "NEXTVAL" || item.E->Names.back() == "CURRVAL"
                            ? ExprName(*item.E)
                            : item.E->Names.back();
        else
            info.Name = ExprName(*item.E);
        if (named) named->push_back(byName);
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
    if (!where.empty()) sql += " WHERE " + JoinBalanced(where, " AND ");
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
    std::vector<bool> named;  // the first select's columns that ORDER BY may name
    while (m) {
        Scope local;
        local.parent = base;
        std::vector<ColumnInfo> mc;
        String limit;
        String part =
            SimpleSelect(*m, first ? firstScope : local, mc, target, &limit, first ? &named : nullptr);
        if (first) {
            cols = mc;
        } else {
            if (mc.size() != cols.size())
                RaiseOra(1789, "query block has incorrect number of result columns");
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
    if (!sel.OrderBy.empty()) sql += " " + OrderBy(sel.OrderBy, firstScope, &cols, compound, &named);
    return with.empty() ? sql : with + " " + sql;
}

void Compiler::CompileQuery(Parser& p) {
    auto sel = p.ParseQuery();
    p.ExpectEnd();
    plan_->Kind = StmtKind::Query;
    if (sel->ForUpdate) {
        plan_->Locks = true;
        plan_->LockWait = sel->LockWait;
    }
    std::vector<ColumnInfo> cols;
    plan_->Sql.push_back(SelectSql(*sel, nullptr, cols, nullptr));
    plan_->ColumnBinds.assign(cols.size(), String());
    if (sel->Items.size() == cols.size())
        for (size_t i = 0; i < cols.size(); ++i)
            if (sel->Items[i].E->Kind == EK::Bind && cols[i].Kind == DataKind::Unknown)
                plan_->ColumnBinds[i] = sel->Items[i].E->Text;
    plan_->Columns = std::move(cols);
}

}  // namespace ora::translate
