// Statement execution: PL/SQL blocks to their runner; SQL through its translation (cached per
// user and schema), prepared statements, binds, rows and their description.
#include "oracle/Engine.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include "oracle/Internal.h"
#include "oracle/plsql/Plsql.h"

namespace ora {

namespace {

bool StartsPlsql(std::string_view sql) {
    size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            while (i < sql.size() && sql[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            size_t e = sql.find("*/", i + 2);
            i = e == std::string_view::npos ? sql.size() : e + 2;
        } else {
            break;
        }
    }
    auto word = [&](const char* w) {
        size_t n = std::strlen(w);
        if (i + n > sql.size()) return false;
        for (size_t k = 0; k < n; ++k)
            if (std::toupper(static_cast<unsigned char>(sql[i + k])) != w[k]) return false;
        return i + n == sql.size() || !(std::isalnum(static_cast<unsigned char>(sql[i + n])) || sql[i + n] == '_');
    };
    return word("BEGIN") || word("DECLARE");
}

struct StmtGuard {
    sqlite3_stmt* st;
    bool owned;
    ~StmtGuard() {
        if (!st) return;
        if (owned)
            sqlite3_finalize(st);
        else {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
    }
};

}  // namespace

Result Session::Execute(std::string_view sql, std::span<Bind> binds) {
    Impl& s = *impl_;
    if (StartsPlsql(sql)) {
        Result r;
        bool top = s.depth == 0;
        if (top) {
            s.now = Now();
            s.nowSet = true;
            // now, so that the block's statements can use the cache (not while one of them runs)
            s.CatchUpStatements();
        }
        ++s.depth;
        try {
            r.RowsAffected = plsql::RunBlock(*this, sql, binds);
        } catch (...) {
            --s.depth;
            if (top) s.nowSet = false;
            throw;
        }
        --s.depth;
        if (top) s.nowSet = false;
        return r;
    }
    auto& d = s.db->impl();
    std::uint64_t gen = d.schemaGen.load();
    const bool useCache = s.CatchUpStatements();
    // binds that hold dates are part of the statement's identity: the translation types them
    String key(sql);
    std::set<String> dateBinds;
    for (const Bind& b : binds)
        if (b.Type == DataKind::Date || (b.Type == DataKind::Unknown && b.Value.VarType() == varDate))
            dateBinds.insert(UpperText(b.Name));
    if (!dateBinds.empty()) {
        key += '\x01';
        for (const auto& n : dateBinds) key += n + ",";
    }
    // unqualified names resolve in the user's own schema first: the shared translations are per user
    String planKey = s.user + '\x02' + key;
    std::shared_ptr<const Plan> plan;
    sqlite3_stmt* cachedStmt = nullptr;
    auto cit = useCache ? s.stmts.find(key) : s.stmts.end();
    if (cit != s.stmts.end()) {
        plan = cit->second.plan;
        cachedStmt = cit->second.stmt;
    } else {
        s.RefreshCatalogue();
        {
            std::lock_guard lk(d.mu);
            auto pit = d.plans.find(planKey);
            if (pit != d.plans.end() && d.plansGen == gen) plan = pit->second;
        }
        if (!plan) {
            auto p = Compile(s, sql, dateBinds.empty() ? nullptr : &dateBinds);
            plan = p;
            if (p->Cacheable && (p->Kind == StmtKind::Query || p->Kind == StmtKind::Dml)) {
                std::lock_guard lk(d.mu);
                if (d.plansGen != gen) {
                    d.plans.clear();
                    d.plansGen = gen;
                }
                if (d.plans.size() > 5000) d.plans.clear();
                d.plans[planKey] = plan;
            }
        }
    }
    Result result;
    switch (plan->Kind) {
    case StmtKind::Nothing: return result;
    case StmtKind::Transaction:
        if (plan->Verb == "COMMIT")
            CommitWork();
        else if (plan->Verb == "ROLLBACK")
            RollbackWork();
        else if (plan->Verb == "SAVEPOINT") {
            // in autocommit mode the statement's own commit ends the savepoint at once: opening a
            // transaction here would leave every later statement of the session uncommitted
            if (s.clientTxn || WorkPending() || s.depth > 0) Savepoint(plan->Table);
        } else
            RollbackToSavepoint(plan->Table);
        return result;
    default: break;
    }
    for (const auto& tf : plan->TableFunctions) EnsureTableFunctionModule(s, tf);

    bool top = s.depth == 0;
    if (top) {
        s.now = Now();
        s.nowSet = true;
    }
    ++s.depth;
    struct DepthGuard {
        Impl& s;
        bool top;
        ~DepthGuard() {
            --s.depth;
            if (top) s.nowSet = false;
        }
    } depthGuard{s, top};

    bool multi = plan->Sql.size() > 1;
    bool ddl = plan->Kind == StmtKind::Ddl;
    // the client's transaction collects the work, DDL included (so that a schema script run in one
    // transaction is all or nothing); several SQLite statements run as one
    if (s.clientTxn && !WorkPending()) BeginWork();
    if (multi || ddl) s.Exec("SAVEPOINT \"ORA$STMT\"");
    try {
        for (size_t k = 0; k < plan->Sql.size(); ++k) {
            const String& text = plan->Sql[k];
            sqlite3_stmt* st = nullptr;
            bool owned = true;
            bool cacheIt = useCache && !multi && plan->Cacheable && !ddl;
            if (cacheIt && cachedStmt && !sqlite3_stmt_busy(cachedStmt)) {
                st = cachedStmt;
                owned = false;
            } else {
                int rc = sqlite3_prepare_v3(s.con, text.c_str(), static_cast<int>(text.size()),
                                            cacheIt ? SQLITE_PREPARE_PERSISTENT : 0, &st, nullptr);
                if (rc != SQLITE_OK) {
                    sqlite3_finalize(st);
                    s.RaiseSqlite(rc, plan.get());
                }
                if (cacheIt && !cachedStmt && s.stmts.size() < 2000) {
                    s.stmts[key] = Impl::Cached{st, plan};
                    cachedStmt = st;
                    owned = false;
                }
            }
            StmtGuard guard{st, owned};
            // binds
            for (size_t b = 0; b < plan->Binds.size(); ++b) {
                const String& name = plan->Binds[b];
                const Bind* found = nullptr;
                for (const Bind& bd : binds) {
                    if (bd.Name.size() != name.size()) continue;
                    bool eq = true;
                    for (size_t i = 0; i < name.size(); ++i) {
                        char c = bd.Name[i];
                        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
                        if (c != name[i]) {
                            eq = false;
                            break;
                        }
                    }
                    if (eq) {
                        found = &bd;
                        break;
                    }
                }
                if (!found) RaiseOra(1008, "not all variables bound");
                BindVariant(st, static_cast<int>(b + 1), found->Value, found->Type, s.nls);
            }
            if (plan->Kind == StmtKind::Query) {
                const auto& cols = plan->Columns;
                const size_t n = cols.size();
                result.Columns = cols;
                std::vector<DataKind> kinds(n);
                for (size_t c = 0; c < n; ++c) {
                    kinds[c] = cols[c].Kind;
                    if (kinds[c] != DataKind::Unknown || c >= plan->ColumnBinds.size() || plan->ColumnBinds[c].empty())
                        continue;
                    // a bind shown as it is takes the type it was bound with
                    for (const Bind& bd : binds) {
                        if (UpperText(bd.Name) != plan->ColumnBinds[c]) continue;
                        DataKind k = bd.Type;
                        if (k == DataKind::Unknown) {
                            TVarType vt = bd.Value.VarType();
                            k = vt == varDate ? DataKind::Date
                                : bd.Value.IsNumeric() ? DataKind::Number
                                : (vt == varString) ? DataKind::Text
                                                    : DataKind::Unknown;
                        }
                        kinds[c] = k;
                        result.Columns[c].Kind = k;
                        break;
                    }
                }
                int rc;
                while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                    Row row;
                    row.reserve(n);
                    for (size_t c = 0; c < n; ++c) {
                        int ci = static_cast<int>(c);
                        switch (sqlite3_column_type(st, ci)) {
                        case SQLITE_NULL: row.emplace_back(Null); break;
                        case SQLITE_INTEGER: {
                            Int64 v = sqlite3_column_int64(st, ci);
                            if (kinds[c] == DataKind::Date)
                                row.emplace_back(TDateTime(static_cast<double>(v)));
                            else
                                row.emplace_back(static_cast<long long>(v));
                            break;
                        }
                        case SQLITE_FLOAT: {
                            double v = sqlite3_column_double(st, ci);
                            if (kinds[c] == DataKind::Date)
                                row.emplace_back(TDateTime(v));
                            else if (v == std::floor(v) && std::fabs(v) < 9e18)
                                row.emplace_back(static_cast<long long>(v));
                            else
                                row.emplace_back(CleanDouble(v));
                            break;
                        }
                        case SQLITE_BLOB: {
                            const char* p = static_cast<const char*>(sqlite3_column_blob(st, ci));
                            int len = sqlite3_column_bytes(st, ci);
                            row.emplace_back(String(p ? p : "", static_cast<size_t>(len)));
                            break;
                        }
                        default: {
                            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, ci));
                            int len = sqlite3_column_bytes(st, ci);
                            row.emplace_back(String(p, static_cast<size_t>(len)));
                        }
                        }
                    }
                    result.Rows.push_back(std::move(row));
                }
                if (rc != SQLITE_DONE) s.RaiseSqlite(rc, plan.get());
                s.CheckPending();
                result.RowsAffected = static_cast<Int64>(result.Rows.size());
                for (size_t c = 0; c < n; ++c) {
                    if (result.Columns[c].Kind != DataKind::Unknown) continue;
                    DataKind k = DataKind::Text;
                    for (const auto& r : result.Rows) {
                        const Variant& v = r[c];
                        if (v.IsNull()) continue;
                        k = v.IsNumeric() ? DataKind::Number : v.VarType() == varDate ? DataKind::Date : DataKind::Text;
                        break;
                    }
                    result.Columns[c].Kind = k;
                }
            } else {
                int rc;
                while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                }
                if (rc != SQLITE_DONE) s.RaiseSqlite(rc, plan.get());
                s.CheckPending();
                if (plan->Kind == StmtKind::Dml) result.RowsAffected += sqlite3_changes64(s.con);
            }
        }
    } catch (...) {
        if (multi || ddl) {
            sqlite3_exec(s.con, "ROLLBACK TO \"ORA$STMT\"; RELEASE \"ORA$STMT\"", nullptr, nullptr, nullptr);
            if (ddl) d.schemaGen.fetch_add(1);
        }
        s.pending = nullptr;
        throw;
    }
    if (multi || ddl) s.Exec("RELEASE \"ORA$STMT\"");
    if (ddl) {
        // DDL commits, as in Oracle
        if (!s.clientTxn && WorkPending() && s.depth == 1) CommitWork();
        if (WorkPending()) s.ddlInWork = true;  // a rollback must forget what the catalogue learnt
        d.schemaGen.fetch_add(1);
    }
    return result;
}

Result Session::Execute(std::string_view sql, std::initializer_list<Bind> binds) {
    std::vector<Bind> b(binds);
    return Execute(sql, std::span<Bind>(b));
}

Variant Session::Evaluate(std::string_view expr, std::span<Bind> binds) {
    String sql = "SELECT ";
    sql += expr;
    sql += " FROM DUAL";
    Result r = Execute(sql, binds);
    if (r.Rows.empty() || r.Rows[0].empty()) return Null;
    return std::move(r.Rows[0][0]);
}

}  // namespace ora
