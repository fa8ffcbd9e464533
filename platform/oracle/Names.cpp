// Name resolution: routines, tables, sequences, the sources of a FROM clause and the columns
// a name refers to in the scopes around it.
#include "oracle/Translator.h"

namespace ora::translate {

// Resolves a routine by FindRoutineByName, then hides it unless the session may execute it. A
// refused routine and a missing one both come back null, so callers such as Name and AddSource
// report the same error for either.
std::shared_ptr<Routine> Compiler::LookupRoutine(const String& name) {
    // a routine the user may not execute is one the user does not see
    auto r = FindRoutineByName(name);
    return r && s_.MayExecute(r->Name) ? r : nullptr;
}

// Tries the name as written, then under the session's user, then scans all registered routines for
// one stored under another schema. Null means no match or more than one.
std::shared_ptr<Routine> Compiler::FindRoutineByName(const String& name) {
    auto& d = s_.db->impl();
    if (auto r = d.FindRoutine(name)) return r;
    // without its schema: the user's own schema, else the one schema that has it
    if (auto r = d.FindRoutine(s_.user + "." + name)) return r;
    String suffix = "." + name;
    std::shared_ptr<Routine> found;
    // The routines belong to the database and are shared by its sessions, so the scan holds its
    // mutex.
    std::lock_guard lk(d.mu);
    for (const auto& [key, r] : d.routines) {
        // The key must be exactly one schema part followed by the name. For F the suffix is ".F":
        // "HR.F" passes because its first dot, at 2, is where the suffix starts (4 - 2), while
        // "HR.PKG.F" has its first dot at 2 but its suffix at 6 and is skipped.
        if (key.size() > suffix.size() &&
            key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            key.find('.') == key.size() - suffix.size()) {
            // Two schemas have the name: no answer is better than one that depends on the map's
            // iteration order.
            if (found) return nullptr;
            found = r;
        }
    }
    return found;
}

// Returns null when FindTable does, so callers must check. A temporary table is listed once in the
// plan however often the statement names it.
std::shared_ptr<const TableInfo> Compiler::Table(const String& stored) {
    auto info = s_.FindTable(stored);
    // the statement runs on the connection's own table of a global temporary one, made before it runs
    if (info && info->Temporary != TableInfo::Permanent && plan_ && plan_->Kind != StmtKind::Ddl &&
        std::find(plan_->TempTables.begin(), plan_->TempTables.end(), stored) == plan_->TempTables.end())
        plan_->TempTables.push_back(stored);
    return info;
}

String Compiler::StoredTable(const std::vector<String>& parts, int pos) {
    String stored = s_.ResolveTable(parts);
    if (stored.empty()) RaiseOra(942, "table or view does not exist");
    return stored;
}

// The scope must be the one that owns source idx, because the touched sets hold indexes into its
// own sources. DUAL has no FROM text, so its column becomes the literal 'X'.
SqlExpr Compiler::ColumnRef(Scope& scope, size_t idx, const ColumnInfo& c, bool outer) {
    const Source& src = scope.sources[idx];
    if (scope.touched) scope.touched->insert(idx);
    if (outer && scope.outerTouched) scope.outerTouched->insert(idx);
    SqlExpr t;
    t.s = src.dual ? String("'X'") : ColumnSql(src, c.Name);
    t.k = c.Kind == DataKind::Clob ? DataKind::Text : c.Kind;
    if (c.Kind == DataKind::Blob) t.k = DataKind::Blob;
    t.size = c.Size;
    return t;
}

// A source with via set is read through another alias, which exposes its columns under one dotted
// identifier: via J, alias E, column ID gives "J"."E.ID", not three parts.
String Compiler::ColumnSql(const Source& src, const String& column) const {
    if (!src.via.empty()) return Quote(src.via) + "." + Quote(src.alias + "." + column);
    return qualify_ ? Quote(src.alias) + "." + Quote(column) : Quote(column);
}

String Compiler::RowidSql(const Source& src) const {
    if (!src.via.empty()) return Quote(src.via) + "." + Quote(src.alias + ".ROWID");
    return qualify_ ? Quote(src.alias) + ".rowid" : "rowid";
}

// Searches from the innermost scope outwards and stops at the first one that has the column, so an
// inner column hides an outer one of the same name. When nothing matches, out is left as it was.
bool Compiler::FindColumn(Scope& scope, const String& name, SqlExpr& out, bool outer) {
    for (Scope* sc = &scope; sc; sc = sc->parent) {
        int found = -1;
        const ColumnInfo* col = nullptr;
        for (size_t i = 0; i < sc->sources.size(); ++i) {
            for (const auto& c : sc->sources[i].cols) {
                if (c.Name == name) {
                    // Ambiguity counts only between sources of one scope: DEPTNO in both EMP and
                    // DEPT of the same FROM raises ORA-00918.
                    if (found >= 0 && static_cast<size_t>(found) != i)
                        RaiseOra(918, "column ambiguously defined");
                    found = static_cast<int>(i);
                    col = &c;
                    break;
                }
            }
        }
        if (found >= 0) {
            // Passes the scope where the column was found, not the one the search began in, so
            // that the right scope records the use.
            out = ColumnRef(*sc, static_cast<size_t>(found), *col, outer);
            return true;
        }
    }
    return false;
}

String Compiler::Sequence(const std::vector<String>& parts, bool next) {
    String name = s_.ResolveSequence(Join(parts, "."));
    if (name.empty()) RaiseOra(2289, "sequence does not exist");
    // drawing a value writes: the statement takes the write lock first
    if (next) plan_->Locks = true;
    // The code 2289 makes a sequence the user holds no privilege on look like one that does not
    // exist.
    s_.RequirePrivilege(name, kPrivSelect, 2289);
    // every NEXTVAL of one sequence in a statement gives the row the same value
    if (next && !nextvalSeen_.insert(name).second) next = false;
    return String(next ? "ora_nextval(" : "ora_currval(") + Literal(name) + ")";
}

// The order of the tests decides what a name means: unquoted pseudo-columns first, then columns,
// then functions called without parentheses. A quoted "USER" skips the first group and can name a
// column.
SqlExpr Compiler::Name(const ast::Expr& e, Scope& scope) {
    const auto& n = e.Names;
    SqlExpr t;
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
        // Reached only when no visible column is called ROWID, so a subquery's own column of that
        // name wins.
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
    // Tested before the aliases, so a qualified name ending in NEXTVAL or CURRVAL is taken as a
    // sequence even if a source has that alias.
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
                // Once the alias matches, the search ends here: a missing column is an error and
                // is not looked for in outer scopes. Only when no alias matches can the name still
                // be a function, such as PKG.F.
                Invalid(e);
            }
        }
    }
    if (n.size() == 3) {
        String stored = n[0] + "." + n[1];
        // The alias must still be the table's own name: after FROM HR.EMP E, HR.EMP.ID finds
        // nothing here, while after FROM HR.EMP it does.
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

// Appends one source to the scope, with its columns and FROM text. A one-part name is tried as a
// WITH query first, then DUAL, then a stored table, so a WITH query hides a table of the same
// name.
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
        s_.RequirePrivilege(stored, kPrivSelect);
        auto info = Table(stored);
        if (!info) RaiseOra(942, "table or view does not exist");
        src.stored = stored;
        src.alias = ref.Alias.empty() ? ref.Name.back() : ref.Alias;
        src.cols = info->Columns;
        // Views get no rowid, so ROWID on one is not resolved through RowidSql.
        src.rowid = !info->IsView;
        src.sqlFrom = Quote(stored) + " AS " + Quote(src.alias);
    } else if (ref.K == TableRef::Subquery) {
        std::vector<ColumnInfo> cols;
        // The subquery gets the parent scope, not this one: it sees the enclosing query's columns
        // but not its neighbours in the same FROM.
        String sub = SelectSql(*ref.Sub, scope.parent, cols, nullptr);
        src.alias = ref.Alias.empty() ? "$v" + std::to_string(++genAlias_) : ref.Alias;
        src.cols = std::move(cols);
        src.sqlFrom = "(" + sub + ") AS " + Quote(src.alias);
    } else {
        const ast::Expr& f = *ref.Func;
        auto r = LookupRoutine(Join(f.Names, "."));
        if (!r || r->Kind != RoutineKind::TableFunction) Invalid(f);
        // The plan shares ownership, so the routine stays alive as long as the plan does.
        plan_->TableFunctions.push_back(r);
        src.alias = ref.Alias.empty() ? "$t" + std::to_string(++genAlias_) : ref.Alias;
        for (auto c : r->Columns) {
            // Column lookups compare names exactly, so the routine's declared names are brought to
            // upper case in this copy.
            c.Name = UpperText(c.Name);
            src.cols.push_back(c);
        }
        String args;
        const auto given = RoutineArguments(f, *r);
        for (size_t i = 0; i < given.size(); ++i) {
            if (i) args += ",";
            // Arguments are translated in this scope, so they can refer to sources added earlier
            // in the FROM, but not to this one, which is appended last. A null entry stands for an
            // omitted argument, and its parameter must have a default.
            args += given[i] ? Expr(*given[i], scope).s : DefaultValueSql(*r->Params[i].Default);
        }
        src.sqlFrom = Quote(TableFunctionModuleName(*r)) + "(" + args + ") AS " + Quote(src.alias);
    }
    scope.sources.push_back(std::move(src));
}

}  // namespace ora::translate
