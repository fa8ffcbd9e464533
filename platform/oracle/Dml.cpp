// Translation of INSERT, UPDATE, DELETE and MERGE.
#include "oracle/Translator.h"

namespace ora::translate {

namespace {

// The columns named in a DML statement (every column when none is named).
std::vector<ColumnInfo> TargetColumns(const TableInfo& info, const std::vector<String>& names) {
    // The result follows the order of the names in the statement, and callers pair it by index
    // with the values. Without names it is the table's own column order.
    if (names.empty()) return info.Columns;
    std::vector<ColumnInfo> target;
    for (const auto& c : names) {
        const ColumnInfo* ci = info.Find(c);
        if (!ci) RaiseOra(904, "\"" + c + "\": invalid identifier");
        target.push_back(*ci);
    }
    return target;
}

// Callers that index values by target position must run this first, as the two lists are then
// known to have equal length.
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

// Shared first step of the four statements: it resolves the name, requires the privilege, loads
// the table and fills the plan's kind, verb and table. Returns the stored name and hands the table
// description back through info, which is not null on return.
String Compiler::DmlTarget(const std::vector<String>& name, const char* verb,
                           std::shared_ptr<const TableInfo>& info) {
    plan_->Kind = StmtKind::Dml;
    plan_->Verb = verb;
    String stored = StoredTable(name, 0);
    const String v = verb;
    // MERGE falls to the last arm and needs both insert and update rights. The delete right is
    // required later, in CompileMerge, when the statement has a DELETE WHERE that applies.
    s_.RequirePrivilege(stored, v == "INSERT"   ? kPrivInsert
                                : v == "UPDATE" ? kPrivUpdate
                                : v == "DELETE" ? kPrivDelete
                                                : kPrivInsert | kPrivUpdate);
    info = Table(stored);
    // A view is refused with the same error as a missing table, so the statements below deal with
    // base tables only.
    if (!info || info->IsView) RaiseOra(942, "table or view does not exist");
    plan_->ClearsOnCommit = info->Temporary == TableInfo::DeleteRows;
    plan_->Table = stored;
    return stored;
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
        // The target columns are passed in with the query, and cols receives the columns it
        // yields. The count can be checked only afterwards, since the query has to be compiled
        // before its width is known.
        String q = SelectSql(*ins.Query, nullptr, cols, &target);
        CheckValueCount(cols.size(), target.size());
        sql += q;
    } else {
        // Has to precede the loop, which reads ins.Values[i] for each target column.
        CheckValueCount(ins.Values.size(), target.size());
        // The scope has no sources, as a VALUES list has no row to read columns from.
        Scope scope;
        // Keeps the text up to the column list, so that PlanCheckedInsert can put a different
        // VALUES list after the same beginning.
        String columns = sql;
        sql += "VALUES (";
        for (size_t i = 0; i < target.size(); ++i) {
            SqlExpr v = ConvertTo(Expr(*ins.Values[i], scope), target[i], stored);
            sql += (i ? "," : "") + v.s;
        }
        sql += ")";
        // Called once all the values have been compiled, because it compares them with
        // plan_->Binds. An INSERT with RETURNING keeps just the statement built above.
        if (ins.Ret.Values.empty()) PlanCheckedInsert(ins, target, stored, columns);
    }
    // RETURNING reads the inserted row, so it gets its own scope with the target under its alias,
    // or under the last part of its name when there is none.
    Scope written;
    written.sources.push_back(TargetSource(ins.Alias.empty() ? ins.Table.back() : ins.Alias, stored, *info));
    AddReturning(ins.Ret, written, sql);
    plan_->Sql.push_back(sql);
}

// Does nothing without a RETURNING list. Otherwise it appends the clause to sql and describes the
// returned columns in the plan. Callers run it after the WHERE text is in place, because the
// clause comes last in SQLite.
void Compiler::AddReturning(const Returning& ret, Scope& scope, String& sql) {
    if (ret.Values.empty()) return;
    // qualify_ is off only while the returned expressions are compiled, and the saved value is put
    // back before the clause is appended.
    const bool qualified = qualify_;
    qualify_ = false;
    std::vector<ColumnInfo> cols;
    String list;
    for (size_t i = 0; i < ret.Values.size(); ++i) {
        SqlExpr v = Expr(*ret.Values[i], scope);
        list += (i ? "," : "") + v.s;
        ColumnInfo c;
        c.Name = ExprName(*ret.Values[i]);
        c.Kind = v.k;
        c.Size = v.size;
        cols.push_back(std::move(c));
    }
    qualify_ = qualified;
    sql += " RETURNING " + list;
    plan_->Returning = true;
    plan_->Columns = std::move(cols);
    plan_->ReturningInto = ret.Into;
}

// An INSERT of values that are distinct binds: each bind passes its column's check (what
// ConvertTo wraps it in) before it is bound into the statement without the checks.
void Compiler::PlanCheckedInsert(const Insert& ins, const std::vector<ColumnInfo>& target,
                                 const String& stored, const String& columns) {
    // Each early return leaves the plan with the ordinary statement alone. VALUES (:a, :b) for two
    // columns qualifies, while VALUES (:a, 1) does not, since 1 is no bind.
    if (plan_->Binds.size() != target.size()) return;
    std::vector<ColumnCheck> checks(target.size());
    String values;
    for (size_t i = 0; i < target.size(); ++i) {
        const ast::Expr& e = *ins.Values[i];
        // The bind at position i must be the value of column i. The checks and the numbered
        // placeholders both rely on this shared order.
        if (e.Kind != ast::EK::Bind || plan_->Binds[i] != e.Text) return;
        const ColumnInfo& c = target[i];
        const bool dateBind = dateBinds_ && dateBinds_->count(e.Text);
        ColumnCheck& check = checks[i];
        switch (c.Kind) {
            case DataKind::Number:
                // NUMBER(10,2) gets the check with precision 10 and scale 2. A column with neither
                // above zero gets the plain numeric check.
                check.K = c.Precision > 0 || c.Scale > 0 ? ColumnCheck::NumCol : ColumnCheck::Num;
                check.Precision = c.Precision;
                check.Scale = c.Scale;
                break;
            case DataKind::Date:
                check.K = ColumnCheck::DateCol;
                break;
            case DataKind::Text: {
                if (dateBind || c.Size <= 0) return;  // converted before it is checked
                check.K = ColumnCheck::TextCol;
                check.Size = c.Size;
                // Builds the quoted column name for the check: stored "HR.EMP" with column NAME
                // gives "HR"."EMP"."NAME", and without a dot "EMP"."NAME".
                size_t dot = stored.find('.');
                check.Column = (dot == String::npos ? "\"" + stored + "\""
                                                    : "\"" + stored.substr(0, dot) + "\".\"" +
                                                          stored.substr(dot + 1) + "\"") +
                               ".\"" + c.Name + "\"";
                break;
            }
            // Other kinds keep the ColumnCheck as it was constructed.
            default:
                break;
        }
        // Three columns give ?1,?2,?3.
        values += (i ? ",?" : "?") + std::to_string(i + 1);
    }
    // Both fields are set together and only after every column has qualified, so a partly built
    // list of checks never reaches the plan.
    plan_->CheckedSql = columns + "VALUES (" + values + ")";
    plan_->Checks = std::move(checks);
}

void Compiler::CompileUpdate(Parser& p) {
    Update up = p.ParseUpdate();
    p.ExpectEnd();
    std::shared_ptr<const TableInfo> info;
    String stored = DmlTarget(up.Table, "UPDATE", info);
    Scope scope;
    scope.sources.push_back(TargetSource(up.Alias.empty() ? up.Table.back() : up.Alias, stored, *info));
    const String alias = Quote(scope.sources[0].alias);
    String sql = "UPDATE " + Quote(stored) + " AS " + alias + " SET ";
    // Built alongside the UPDATE: a query returning the rowid of every row to change and its new
    // values. For SET A = 1 it selects the rowid as ORA$RID and the converted 1 as ORA$V1, with A
    // in keyColumns at the matching position.
    String keySelect = "SELECT " + alias + ".rowid AS \"ORA$RID\"";
    std::vector<String> keyColumns;
    bool single = true;
    for (size_t i = 0; i < up.Sets.size(); ++i) {
        const SetItem& s = up.Sets[i];
        if (i) sql += ", ";
        std::vector<ColumnInfo> target = TargetColumns(*info, s.Columns);
        for (const ColumnInfo& c : target) plan_->SetColumns.push_back(c.Name);
        if (s.Columns.size() == 1) {
            SqlExpr v = ConvertTo(Expr(*s.Value, scope), target[0], stored);
            sql += Quote(target[0].Name) + " = " + v.s;
            keyColumns.push_back(target[0].Name);
            // The name was pushed just before, so the numbering starts at 1 and ORA$Vn belongs to
            // keyColumns[n - 1].
            keySelect += ", " + v.s + " AS \"ORA$V" + std::to_string(keyColumns.size()) + "\"";
        } else {
            std::vector<ColumnInfo> cols;
            // A row assignment such as (A, B) = (SELECT ...) takes its values from a subquery.
            // Passing the scope as parent lets the subquery refer to the row being updated.
            String q = SelectSql(*s.Value->Sub, &scope, cols, &target);
            CheckValueCount(cols.size(), target.size());
            sql += "(";
            for (size_t k = 0; k < target.size(); ++k) sql += (k ? "," : "") + Quote(target[k].Name);
            sql += ") = (" + q + ")";
            // The subquery gives no separate expression per column, so one such assignment rules
            // out the key query for the whole statement.
            single = false;
        }
    }
    keySelect += " FROM " + Quote(stored) + " AS " + alias;
    // The condition is compiled once and its text used in both statements, so they select rows by
    // the same test.
    if (up.Where) {
        const String where = " WHERE " + Expr(*up.Where, scope).s;
        sql += where;
        keySelect += where;
    }
    // The key query is offered only when every assignment is to a single column and nothing is
    // returned; otherwise these plan fields are not set.
    if (single && up.Ret.Values.empty()) {
        plan_->KeySelect = keySelect;
        plan_->KeyColumns = std::move(keyColumns);
    }
    AddReturning(up.Ret, scope, sql);
    plan_->Sql.push_back(sql);
}

void Compiler::CompileDelete(Parser& p) {
    Delete d = p.ParseDelete();
    p.ExpectEnd();
    std::shared_ptr<const TableInfo> info;
    String stored = DmlTarget(d.Table, "DELETE", info);
    Scope scope;
    scope.sources.push_back(TargetSource(d.Alias.empty() ? d.Table.back() : d.Alias, stored, *info));
    // The alias is written even when the user gave none, because the scope knows the table by that
    // name.
    String sql = "DELETE FROM " + Quote(stored) + " AS " + Quote(scope.sources[0].alias);
    if (d.Where) sql += " WHERE " + Expr(*d.Where, scope).s;
    AddReturning(d.Ret, scope, sql);
    plan_->Sql.push_back(sql);
}

// A merge becomes several statements whose order matters: note the rows to be updated, update,
// insert, delete, then empty the noting table. The noting and deleting steps are present only for
// a DELETE WHERE combined with an update.
void Compiler::CompileMerge(Parser& p) {
    Merge m = p.ParseMerge();
    p.ExpectEnd();
    std::shared_ptr<const TableInfo> info;
    String stored = DmlTarget(m.Table, "MERGE", info);
    String alias = m.Alias.empty() ? m.Table.back() : m.Alias;
    // WHEN MATCHED: UPDATE target SET ... WHERE EXISTS (SELECT FROM source WHERE on)
    // the SET values may read the source: they become correlated subqueries over it
    auto sourceScope = [&](Scope& scope, Scope* parent) {
        // With the target's scope as parent, expressions in a subquery over the source can also
        // read the current target row. The insert part passes null, as it has no such row.
        scope.parent = parent;
        AddSource(m.Source, scope);
    };
    // DELETE WHERE: the rows the update reaches are noted first (by rowid, in a table of the
    // connection's own), so that the condition, read after the update, sees only them: neither rows
    // the update's WHERE left alone nor rows the insert adds
    const bool deletes = m.DeleteWhere && !m.Sets.empty();
    if (deletes) s_.RequirePrivilege(stored, kPrivDelete);
    auto silent = [&](String sql) {
        // Uncounted runs parallel to Sql, but the plain UPDATE and INSERT do not add to it, so the
        // gap is filled with false first. With three noting steps, an update and an insert, the
        // next call grows it from 3 to 5 entries and then appends true.
        plan_->Uncounted.resize(plan_->Sql.size(), false);
        plan_->Sql.push_back(std::move(sql));
        plan_->Uncounted.push_back(true);
    };
    if (deletes) {
        Scope outer;
        outer.sources.push_back(TargetSource(alias, stored, *info));
        Scope sc;
        sourceScope(sc, &outer);
        // This must stay the same test as the UPDATE's own WHERE below, or the noted rows would
        // differ from the updated ones.
        String cond = "EXISTS (SELECT 1 FROM " + sc.sources[0].sqlFrom + " WHERE " + Expr(*m.On, sc).s;
        if (m.UpdateWhere) cond += " AND " + Expr(*m.UpdateWhere, sc).s;
        cond += ")";
        // The temporary table outlives the statement on its connection, hence IF NOT EXISTS. It is
        // emptied before use in case an earlier merge stopped before its last step.
        silent("CREATE TEMP TABLE IF NOT EXISTS \"ORA$MERGED\" (R INTEGER PRIMARY KEY)");
        silent("DELETE FROM temp.\"ORA$MERGED\"");
        silent("INSERT INTO temp.\"ORA$MERGED\" SELECT " + RowidSql(outer.sources[0]) + " FROM " +
               Quote(stored) + " AS " + Quote(alias) + " WHERE " + cond);
    }
    if (!m.Sets.empty()) {
        Scope outer;
        outer.sources.push_back(TargetSource(alias, stored, *info));
        String sql = "UPDATE " + Quote(stored) + " AS " + Quote(alias) + " SET ";
        for (size_t i = 0; i < m.Sets.size(); ++i) {
            const SetItem& s = m.Sets[i];
            if (s.Columns.size() != 1) RaiseOra(3001, "unimplemented feature: MERGE with a row update");
            const ColumnInfo* ci = info->Find(s.Columns[0]);
            if (!ci) RaiseOra(904, "\"" + s.Columns[0] + "\": invalid identifier");
            // Each assignment is a subquery of its own with its own source, so A = s.X becomes "A"
            // = (SELECT X FROM source WHERE on), with X converted to the column's type.
            Scope sc;
            sourceScope(sc, &outer);
            SqlExpr v = ConvertTo(Expr(*s.Value, sc), *ci, stored);
            String on = Expr(*m.On, sc).s;
            sql += (i ? ", " : "") + Quote(ci->Name) + " = (SELECT " + v.s + " FROM " +
                   sc.sources[0].sqlFrom + " WHERE " + on + ")";
        }
        // The EXISTS test is needed for correctness: a scalar subquery without rows yields NULL,
        // so without it target rows that have no match would have their columns set to NULL.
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
        // As in CompileInsert, the counts must agree before the values are read by target index.
        CheckValueCount(m.InsertValues.size(), target.size());
        Scope sc;
        sourceScope(sc, nullptr);
        String sql = "INSERT INTO " + Quote(stored) + " (";
        for (size_t i = 0; i < target.size(); ++i) sql += (i ? "," : "") + Quote(target[i].Name);
        sql += ") SELECT ";
        for (size_t i = 0; i < target.size(); ++i)
            sql += (i ? "," : "") + ConvertTo(Expr(*m.InsertValues[i], sc), target[i], stored).s;
        // Keeps the source rows for which no target row satisfies the ON condition. It runs after
        // the UPDATE, so it sees the target as the update left it.
        sql += " FROM " + sc.sources[0].sqlFrom + " WHERE NOT EXISTS (SELECT 1 FROM " + Quote(stored) +
               " AS " + Quote(alias) + " WHERE ";
        Scope both;
        // Here the source is the outer query and the target the inner one, the reverse of the
        // update. ON is therefore compiled again, in a scope that holds both side by side.
        both.sources.push_back(sc.sources[0]);
        Source tgt = TargetSource(alias, stored, *info);
        tgt.rowid = false;
        both.sources.push_back(tgt);
        sql += Expr(*m.On, both).s + ")";
        // The insert's WHERE is compiled in the source scope alone, so it filters source rows.
        if (m.InsertWhere) sql += " AND " + Expr(*m.InsertWhere, sc).s;
        plan_->Sql.push_back(sql);
    }
    // Comes after the UPDATE because DELETE WHERE is judged on the new column values. ON is tested
    // again as well, to pair the row with its source row.
    if (deletes) {
        Scope outer;
        outer.sources.push_back(TargetSource(alias, stored, *info));
        Scope sc;
        sourceScope(sc, &outer);
        String on = Expr(*m.On, sc).s;
        String del = Expr(*m.DeleteWhere, sc).s;
        silent("DELETE FROM " + Quote(stored) + " AS " + Quote(alias) + " WHERE " +
               RowidSql(outer.sources[0]) +
               " IN (SELECT R FROM temp.\"ORA$MERGED\") AND EXISTS (SELECT 1 FROM " + sc.sources[0].sqlFrom +
               " WHERE " + on + " AND " + del + ")");
        // Leaves the noting table empty for the next merge; like the other silent steps, it is
        // marked as uncounted.
        silent("DELETE FROM temp.\"ORA$MERGED\"");
    }
}

}  // namespace ora::translate
