// Statement execution: PL/SQL blocks to their runner; SQL through its translation (cached per
// user and schema), prepared statements, binds, rows and their description.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <new>
#include <stdexcept>
#include <utility>

#include "oracle/Engine.h"
#include "oracle/Internal.h"
#include "oracle/Tokenizer.h"
#include "oracle/plsql/Plsql.h"

namespace ora {

namespace {

struct StmtGuard {
    sqlite3_stmt* st;
    bool owned;
    bool keepBinds = false;  // every parameter is bound again before the next run
    ~StmtGuard() {
        if (!st) return;
        if (owned)
            sqlite3_finalize(st);
        else {
            sqlite3_reset(st);
            if (!keepBinds) sqlite3_clear_bindings(st);
        }
    }
};

constexpr int kMaxRecursiveLevels = 50;

// Nesting of statements inside one client statement (routines and blocks running SQL): the
// outermost one fixes SYSDATE for all of them.
struct DepthGuard {
    Session::Impl& s;
    bool top;
    DepthGuard(Session::Impl& impl, Session& session) : s(impl), top(impl.depth == 0) {
        // routines that run SQL that calls routines ... end with Oracle's error, not the stack's end
        if (s.depth >= kMaxRecursiveLevels)
            RaiseOra(36, "maximum number of recursive SQL levels (" + std::to_string(kMaxRecursiveLevels) +
                             ") exceeded");
        if (top) s.nowSet = false;  // taken at its first use (Impl::Now), then kept to the end
        ++s.depth;
    }
    ~DepthGuard() {
        --s.depth;
        if (top) s.nowSet = false;
    }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// A statement translated: its plan, and the prepared statement of this session when it has one.
struct Translation {
    std::shared_ptr<const Plan> plan;
    String key;                              // statement text with the binds that hold dates
    sqlite3_stmt* cached = nullptr;          // this session's prepared statement for key
    Session::Impl::Cached* entry = nullptr;  // and its entry in the session's cache
    bool useCache = false;                   // the session's prepared statements are of the current schema
    bool sameNames = false;                  // the binds have the names entry->clientNames holds
};

// A bind name in upper case: ASCII names in place, others through the engine's case mapping.
String UpperName(std::string_view name) {
    String out(name);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) return UpperText(name);
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// False when the statement plainly starts with a word other than BEGIN or DECLARE (its first
// character a letter other than B or D), so the tokenizer need not be asked.
bool MayStartBlock(std::string_view sql) {
    size_t i = 0;
    while (i < sql.size() && (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\n' || sql[i] == '\r')) ++i;
    if (i == sql.size()) return true;
    const char c = static_cast<char>(sql[i] & ~0x20);  // upper case of a letter
    const bool letter = (sql[i] >= 'a' && sql[i] <= 'z') || (sql[i] >= 'A' && sql[i] <= 'Z');
    return !letter || c == 'B' || c == 'D';
}

// Whether a bind holds a date (the translation types such binds as dates).
bool HoldsDate(const Bind& b) {
    return b.Type == DataKind::Date || (b.Type == DataKind::Unknown && b.Value.VarType() == varDate);
}

// Whether two texts are the same bytes: short ones (bind names) compared here, without a call.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.size() > 16) return std::memcmp(a.data(), b.data(), a.size()) == 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Whether the statement is the one last found in the session's cache, with binds of the names (as
// the client spelt them) and kinds its entry last ran with: then its key is that entry's, and the
// entry's bind slots are the binds'.
bool IsLastFound(Session::Impl& s, std::string_view sql, std::span<Bind> binds) {
    const auto& last = s.lastFound;
    if (!last.entry || (s.definer > 0) != last.definer || sql != last.sql) return false;
    const auto& names = last.entry->clientNames;
    const auto& dates = last.entry->clientDates;
    const size_t n = binds.size();
    if (n != names.size() || dates.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        const Bind& b = binds[i];
        const bool date = b.Type == DataKind::Date ||
                          (b.Type == DataKind::Unknown && b.Value.HeldAs<TDateTime>() != nullptr);
        if (date != (dates[i] != 0) || !SameText(b.Name, names[i])) return false;
    }
    return true;
}

void RememberFound(Session::Impl& s, Session::Impl::Cached& entry, std::string_view sql) {
    auto& last = s.lastFound;
    last.entry = &entry;
    last.sql.assign(sql);
    last.definer = s.definer > 0;
}

// Phase 1: the plan of a statement, from the session's prepared statements, the database's shared
// translations, or a new translation.
Translation Translate(Session::Impl& s, std::string_view sql, std::span<Bind> binds) {
    auto& d = s.db->impl();
    std::uint64_t gen = d.schemaGen.load();
    Translation tr;
    tr.useCache = s.CatchUpStatements();
    if (tr.useCache && IsLastFound(s, sql, binds)) {
        Session::Impl::Cached& e = *s.lastFound.entry;
        e.lastUse = ++s.stmtUses;
        tr.entry = &e;
        tr.sameNames = true;
        tr.plan = e.plan;
        tr.cached = e.stmt;
        return tr;
    }
    // binds that hold dates are part of the statement's identity: the translation types them
    std::vector<String> dateNames;
    String firstDate;  // the only one, most often: no list to build
    int dates = 0;
    for (const Bind& b : binds)
        if (HoldsDate(b)) {
            if (dates++ == 0) {
                firstDate = UpperName(b.Name);
                continue;
            }
            if (dates == 2) dateNames.push_back(std::move(firstDate));
            dateNames.push_back(UpperName(b.Name));
        }
    std::sort(dateNames.begin(), dateNames.end());
    dateNames.erase(std::unique(dateNames.begin(), dateNames.end()), dateNames.end());
    // the key is built in the session's buffer, and copied only for a statement not yet prepared
    String& key = s.keyScratch;
    key.clear();
    // a server routine's statements run with its owner's rights: cached apart from the user's own
    if (s.definer > 0) key += '\x03';
    key += sql;
    if (dates > 0) {
        key += '\x01';
        if (dates == 1) {
            key += firstDate;
            key += ',';
        }
        for (const auto& n : dateNames) {
            key += n;
            key += ',';
        }
    }
    auto cit = tr.useCache ? s.stmts.find(std::string_view(key)) : s.stmts.end();
    if (cit != s.stmts.end()) {
        cit->second.lastUse = ++s.stmtUses;
        tr.entry = &cit->second;
        tr.plan = cit->second.plan;
        tr.cached = cit->second.stmt;
        RememberFound(s, cit->second, sql);
        return tr;  // the key is not needed: the entry is known
    }
    tr.key = key;
    if (dates == 1) dateNames.push_back(std::move(firstDate));
    s.RefreshCatalogue();
    // unqualified names resolve in the user's own schema first, and a translation was checked for
    // the rights of one user and set of roles: the shared translations are per user and roles
    String planKey = s.user + '\x02' + s.PrivilegeTag() + '\x02' + tr.key;
    {
        std::lock_guard lk(d.mu);
        auto pit = d.plans.find(planKey);
        if (pit != d.plans.end() && d.plansGen == gen) tr.plan = pit->second;
    }
    if (tr.plan) return tr;
    const std::set<String> dateBinds(dateNames.begin(), dateNames.end());
    auto p = Compile(s, sql, dateBinds.empty() ? nullptr : &dateBinds);
    tr.plan = p;
    if (p->Cacheable && (p->Kind == StmtKind::Query || p->Kind == StmtKind::Dml)) {
        std::lock_guard lk(d.mu);
        if (d.plansGen != gen) {
            d.plans.clear();
            d.plansGen = gen;
        }
        if (d.plans.size() > 5000) d.plans.clear();
        d.plans[planKey] = tr.plan;
    }
    return tr;
}

// COMMIT, ROLLBACK [TO], SAVEPOINT, and statements that do nothing here: true when the plan was one.
bool RunWithoutSql(Session& session, Session::Impl& s, const Plan& plan) {
    switch (plan.Kind) {
        case StmtKind::Nothing:
            return true;
        case StmtKind::Session:
            RunSessionStatement(s, plan);
            return true;
        case StmtKind::Transaction:
            if (plan.Verb == "COMMIT")
                session.CommitWork();
            else if (plan.Verb == "ROLLBACK")
                session.RollbackWork();
            else if (plan.Verb == "LOCK")
                s.LockTable(plan);
            else if (plan.Verb == "SAVEPOINT") {
                // in autocommit mode the statement's own commit ends the savepoint at once: opening a
                // transaction here would leave every later statement of the session uncommitted
                if (s.clientTxn || session.WorkPending() || s.depth > 0) session.Savepoint(plan.Table);
            } else
                session.RollbackToSavepoint(plan.Table);
            return true;
        default:
            return false;
    }
}

constexpr size_t kCachedStatements = 2000;

// A full cache of prepared statements lets the least recently used quarter go, so that the
// statements a session keeps running stay prepared however many others it ran once. Only from a
// client's own statement (no statement of this session running, none holding a cached one).
void MakeRoomForStatement(Session::Impl& s) {
    if (s.stmts.size() < kCachedStatements || s.depth > 1) return;
    std::vector<std::pair<std::uint64_t, const String*>> idle;
    idle.reserve(s.stmts.size());
    for (const auto& [key, c] : s.stmts)
        if (!(c.stmt && sqlite3_stmt_busy(c.stmt)) && !(c.checked && sqlite3_stmt_busy(c.checked)))
            idle.emplace_back(c.lastUse, &key);
    const size_t drop = std::min(idle.size(), kCachedStatements / 4);
    std::nth_element(idle.begin(), idle.begin() + static_cast<std::ptrdiff_t>(drop), idle.end());
    std::vector<String> keys;
    for (size_t i = 0; i < drop; ++i) keys.push_back(*idle[i].second);
    for (const String& key : keys) {
        auto it = s.stmts.find(key);
        if (s.lastFound.entry == &it->second) s.lastFound.entry = nullptr;
        sqlite3_finalize(it->second.stmt);
        sqlite3_finalize(it->second.checked);
        s.stmts.erase(it);
    }
}

// Phase 2: the prepared SQLite statement for one of the plan's statements: the session's cached
// one when it is free, else a new one (kept in the cache when the plan allows).
StmtGuard PrepareStatement(Session::Impl& s, Translation& tr, const String& text, bool cacheIt) {
    if (cacheIt && tr.cached && !sqlite3_stmt_busy(tr.cached)) return StmtGuard{tr.cached, false};
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v3(s.con, text.c_str(), static_cast<int>(text.size()),
                                cacheIt ? SQLITE_PREPARE_PERSISTENT : 0, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        s.RaiseSqlite(rc, tr.plan.get());
    }
    if (cacheIt && !tr.cached && !tr.entry) MakeRoomForStatement(s);
    if (cacheIt && !tr.cached && (tr.entry || s.stmts.size() < kCachedStatements)) {
        Session::Impl::Cached& e =
            tr.entry ? *tr.entry : s.stmts[tr.key];  // keeps the INSERT's other statement
        e.stmt = st;
        e.plan = tr.plan;
        e.lastUse = ++s.stmtUses;
        tr.cached = st;
        return StmtGuard{st, false};
    }
    return StmtGuard{st, true};
}

// Whether the client's bind name is this name (upper case), compared without regard to case: ASCII
// names byte by byte, others through the one case table.
bool SameBindName(std::string_view client, std::string_view name) {
    if (client == name) return true;  // a quoted name (:"Preço Liberado") keeps its case
    if (client.size() == name.size()) {
        size_t i = 0;
        for (; i < name.size(); ++i) {
            char c = client[i];
            if (static_cast<unsigned char>(c) >= 0x80) break;
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            if (c != name[i]) return false;
        }
        if (i == name.size()) return true;
    }
    const bool ascii = std::all_of(client.begin(), client.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return !ascii && UpperText(client) == name;
}

// The client's bind of a name (upper case).
const Bind* FindBind(std::span<Bind> binds, const String& name) {
    for (const Bind& bd : binds)
        if (SameBindName(bd.Name, name)) return &bd;
    return nullptr;
}

// Where each of the plan's binds is among the client's (-1: not given). A prepared statement's entry
// keeps the answer with the client's names it was for: the same names in the same order (as a
// client running one statement again gives them) find the same places without comparing names, or
// at once when the statement was found by them (Translation::sameNames).
const std::vector<int>& BindSlots(const Translation& tr, const Plan& plan, std::span<Bind> binds,
                                  std::vector<int>& scratch) {
    Session::Impl::Cached* entry = tr.entry;
    if (entry && entry->plan.get() == &plan && entry->bindSlots.size() == plan.Binds.size() &&
        entry->clientNames.size() == binds.size()) {
        if (tr.sameNames) return entry->bindSlots;
        size_t i = 0;
        while (i < binds.size() && SameText(binds[i].Name, entry->clientNames[i])) ++i;
        if (i == binds.size()) return entry->bindSlots;
    }
    if (entry && entry->plan.get() != &plan) entry = nullptr;
    std::vector<int>& slots = entry ? entry->bindSlots : scratch;
    slots.assign(plan.Binds.size(), -1);
    for (size_t b = 0; b < plan.Binds.size(); ++b)
        if (const Bind* found = FindBind(binds, plan.Binds[b]))
            slots[b] = static_cast<int>(found - binds.data());
    if (entry) {
        entry->clientNames.clear();
        entry->clientDates.clear();
        for (const Bind& bd : binds) {
            entry->clientNames.push_back(bd.Name);
            entry->clientDates.push_back(HoldsDate(bd) ? 1 : 0);
        }
    }
    return slots;
}

// Phase 3: the client's values into the statement's parameters.
void BindValues(Session::Impl& s, Translation& tr, sqlite3_stmt* st, const Plan& plan,
                std::span<Bind> binds) {
    std::vector<int> scratch;
    const std::vector<int>& slots = BindSlots(tr, plan, binds, scratch);
    for (size_t b = 0; b < slots.size(); ++b) {
        if (slots[b] < 0) RaiseOra(1008, "not all variables bound");
        const Bind& found = binds[static_cast<size_t>(slots[b])];
        BindVariant(st, static_cast<int>(b + 1), found.Value, found.Type, s.nls);
    }
}

// Phase 4a: the result's columns before the rows: the plan's, with a bind shown as it is taking
// the type it was bound with. Returns the kind each column's values convert to.
std::vector<DataKind> DescribeColumns(const Plan& plan, std::span<Bind> binds, Result& result) {
    const auto& cols = plan.Columns;
    const size_t n = cols.size();
    result.Columns = cols;
    std::vector<DataKind> kinds(n);
    for (size_t c = 0; c < n; ++c) {
        kinds[c] = cols[c].Kind;
        if (kinds[c] != DataKind::Unknown || c >= plan.ColumnBinds.size() || plan.ColumnBinds[c].empty())
            continue;
        for (const Bind& bd : binds) {
            if (UpperText(bd.Name) != plan.ColumnBinds[c]) continue;
            DataKind k = bd.Type;
            if (k == DataKind::Unknown) {
                TVarType vt = bd.Value.VarType();
                k = vt == varDate          ? DataKind::Date
                    : bd.Value.IsNumeric() ? DataKind::Number
                    : (vt == varString)    ? DataKind::Text
                                           : DataKind::Unknown;
            }
            kinds[c] = k;
            result.Columns[c].Kind = k;
            break;
        }
    }
    return kinds;
}

// One column of the current row as the value the client sees. The column's value is read through
// the one sqlite3_value the statement holds for it (the connection has no mutex, so that value is
// as protected as the statement's own accessors make it).
Cell ReadCell(sqlite3_stmt* st, int ci, DataKind kind) {
    Cell cell;
    sqlite3_value* value = sqlite3_column_value(st, ci);
    switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER: {
            const Int64 v = sqlite3_value_int64(value);
            if (kind == DataKind::Date) {
                cell.kind = Cell::Date;
                cell.real = static_cast<double>(v);
            } else {
                cell.kind = Cell::Integer;
                cell.integer = v;
            }
            break;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_value_double(value);
            if (kind == DataKind::Date) {
                cell.kind = Cell::Date;
                cell.real = v;
            } else if (v == std::floor(v) && std::fabs(v) < 9e18) {
                cell.kind = Cell::Integer;
                cell.integer = static_cast<Int64>(v);
            } else {
                cell.kind = Cell::Real;
                cell.real = CleanDouble(v);
            }
            break;
        }
        case SQLITE_BLOB: {
            const char* p = static_cast<const char*>(sqlite3_value_blob(value));
            const int len = sqlite3_value_bytes(value);
            cell.kind = Cell::Text;
            if (p) cell.text = std::string_view(p, static_cast<size_t>(len));
            break;
        }
        default: {
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
            const int len = sqlite3_value_bytes(value);
            cell.kind = Cell::Text;
            if (p) cell.text = std::string_view(p, static_cast<size_t>(len));
        }
    }
    return cell;
}

// A cell as the Variant a Row holds, into slot (text held there keeps its buffer).
void StoreCell(Variant& slot, const Cell& cell) {
    switch (cell.kind) {
        case Cell::Null:
            slot = Null;
            break;
        case Cell::Integer:
            slot = static_cast<long long>(cell.integer);
            break;
        case Cell::Real:
            slot = cell.real;
            break;
        case Cell::Date:
            slot = TDateTime(cell.real);
            break;
        case Cell::Text:
            slot.AssignText(cell.text);
            break;
    }
}

void StoreValue(Variant& slot, sqlite3_stmt* st, int ci, DataKind kind) {
    StoreCell(slot, ReadCell(st, ci, kind));
}

DataKind KindOfCell(Cell::Kind k) {
    return k == Cell::Integer || k == Cell::Real ? DataKind::Number
           : k == Cell::Date                     ? DataKind::Date
                                                 : DataKind::Text;
}

// Phase 4b: a column still without a kind takes the kind of its first value (text when all are null).
// Columns whose kind neither the plan nor a bind tells take the kind of their first non-null value
// (text when every value is null): `pending` lists them, and loses each as a row tells it.
void DescribeFromRow(Result& result, std::vector<size_t>& pending, const RowView& row) {
    std::erase_if(pending, [&](size_t c) {
        const Cell::Kind k = row[c].kind;
        if (k == Cell::Null) return false;
        result.Columns[c].Kind = KindOfCell(k);
        return true;
    });
}

// Phase 4: runs a query and collects its rows (or hands them to a sink, one at a time).
void RunQuery(Session::Impl& s, sqlite3_stmt* st, const Plan& plan, std::span<Bind> binds, Result& result,
              Sinks sinks) {
    std::vector<DataKind> kinds = DescribeColumns(plan, binds, result);
    const size_t n = kinds.size();
    std::vector<size_t> pending;
    for (size_t c = 0; c < n; ++c)
        if (result.Columns[c].Kind == DataKind::Unknown) pending.push_back(c);
    if (sinks.columns != nullptr) (*sinks.columns)(result.Columns);
    int rc;
    Int64 count = 0;
    const RowView view(st, kinds.data(), n);
    if (sinks.views != nullptr) {
        // the sink reads the statement's own row
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (!pending.empty()) DescribeFromRow(result, pending, view);
            ++count;
            (*sinks.views)(view);
        }
    } else {
        Row row;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            // each row a row of its own for the result; a sink gets the same row refilled (its text
            // values keep their buffers), unless it took the values away
            if (sinks.rows == nullptr)
                row = Row(n);
            else if (row.size() != n)
                row.assign(n, Variant());
            for (size_t c = 0; c < n; ++c) StoreValue(row[c], st, static_cast<int>(c), kinds[c]);
            if (!pending.empty()) DescribeFromRow(result, pending, view);
            ++count;
            if (sinks.rows != nullptr)
                (*sinks.rows)(row);
            else
                result.Rows.push_back(std::move(row));
        }
    }
    if (rc != SQLITE_DONE) s.RaiseSqlite(rc, &plan);
    s.CheckPending();
    result.RowsAffected = count;
    for (size_t c : pending) result.Columns[c].Kind = DataKind::Text;
}

// Phase 4: runs DML with RETURNING to its end, its rows the values of the rows it wrote; with INTO,
// the one row's values go into the binds it names (NULL when no row was written) and the result is
// the count alone, as for other DML.
void RunReturning(Session::Impl& s, sqlite3_stmt* st, const Plan& plan, std::span<Bind> binds,
                  Result& result) {
    std::vector<DataKind> kinds = DescribeColumns(plan, binds, result);
    const size_t n = kinds.size();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row row(n);
        for (size_t c = 0; c < n; ++c) StoreValue(row[c], st, static_cast<int>(c), kinds[c]);
        result.Rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) s.RaiseSqlite(rc, &plan);
    s.CheckPending();
    result.RowsAffected += sqlite3_changes64(s.con);
    if (plan.ReturningInto.empty()) return;
    if (result.Rows.size() > 1) RaiseOra(1422, "exact fetch returns more than requested number of rows");
    for (size_t c = 0; c < plan.ReturningInto.size(); ++c) {
        auto b = std::find_if(binds.begin(), binds.end(),
                              [&](const Bind& x) { return UpperText(x.Name) == plan.ReturningInto[c]; });
        if (b == binds.end()) RaiseOra(1008, "not all variables bound");
        b->Value = result.Rows.empty() ? Variant(Null) : result.Rows[0][c];
    }
    result.Columns.clear();
    result.Rows.clear();
}

// An UPDATE that repeated a unique key halfway (ORA-00001 from SQLite, which checks each row as it
// writes it) runs again as Oracle runs it, checking the keys at the statement's end: the rows' new
// values are read first, their key columns are set aside to values no other row holds, then the new
// values are written; a key still repeated then is a true ORA-00001. False when the statement
// changes no key column (the error stands as it was). Foreign keys are checked at the statement's
// end too: the children of a key set aside wait for its new value (ORA-02292 when it leaves them
// without a parent, ORA-02291 when a row's new key names none). The steps run inside a savepoint of
// their own, undone whole when one fails.
bool RunKeyUpdate(Session::Impl& s, Translation& tr, const Plan& plan, std::span<Bind> binds,
                  Result& result) {
    String table = "\"";
    for (char c : plan.Table) table += c == '"' ? String("\"\"") : String(1, c);
    table += "\"";
    std::vector<String> keys;
    {
        const char* const sql =
            "SELECT DISTINCT ii.name FROM pragma_index_list(?1) il, pragma_index_info(il.name) ii WHERE "
            "il.\"unique\" = 1";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(s.con, sql, -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(st, 1, plan.Table.c_str(), static_cast<int>(plan.Table.size()),
                              SQLITE_STATIC) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                const String name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                if (std::find(plan.KeyColumns.begin(), plan.KeyColumns.end(), name) != plan.KeyColumns.end())
                    keys.push_back(name);
            }
        sqlite3_finalize(st);
    }
    if (keys.empty()) return false;
    const String rows = " WHERE rowid IN (SELECT \"ORA$RID\" FROM temp.\"ORA$KEYS\")";
    String aside = "UPDATE " + table + " SET ";
    for (size_t k = 0; k < keys.size(); ++k)
        aside += (k ? ", \"" : "\"") + keys[k] + "\" = CAST('ORA$' || rowid AS BLOB)";
    aside += rows;
    // each row takes its new values from its own row of the keys set aside, found by its rowid
    String write = "UPDATE " + table + " SET ";
    for (size_t c = 0; c < plan.KeyColumns.size(); ++c)
        write += (c ? ", \"" : "\"") + plan.KeyColumns[c] + "\" = \"ORA$NEW\".\"ORA$V" +
                 std::to_string(c + 1) + "\"";
    write += " FROM temp.\"ORA$KEYS\" AS \"ORA$NEW\" WHERE \"ORA$NEW\".\"ORA$RID\" = " + table + ".rowid";
    // each step raises its failure as the statement's (the foreign key it broke named by the UPDATE)
    const auto step = [&](const String& sql) {
        if (sqlite3_exec(s.con, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            s.RaiseSqlite(sqlite3_errcode(s.con), &plan);
    };
    const auto foreignKeysOwed = [&] {
        int owed = 0, highest = 0;
        sqlite3_db_status(s.con, SQLITE_DBSTATUS_DEFERRED_FKS, &owed, &highest, 0);
        return owed != 0;
    };
    const bool owedBefore = foreignKeysOwed();
    s.Exec("SAVEPOINT \"ORA$KEYS\"");
    s.Exec("PRAGMA defer_foreign_keys = ON");
    try {
        s.Exec("DROP TABLE IF EXISTS temp.\"ORA$KEYS\"");
        const String create = "CREATE TEMP TABLE \"ORA$KEYS\" AS " + plan.KeySelect;
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(s.con, create.c_str(), static_cast<int>(create.size()), &st, nullptr);
        if (rc == SQLITE_OK) {
            BindValues(s, tr, st, plan, binds);
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            }
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE && rc != SQLITE_OK) s.RaiseSqlite(rc, &plan);
        s.CheckPending();
        // the keys set aside are no values of the columns' types: their checks do not apply
        s.Exec("PRAGMA ignore_check_constraints = 1");
        try {
            step(aside);
        } catch (...) {
            s.Exec("PRAGMA ignore_check_constraints = 0");
            throw;
        }
        s.Exec("PRAGMA ignore_check_constraints = 0");
        step(write);
        s.CheckPending();
        const Int64 changed = sqlite3_changes64(s.con);
        if (!owedBefore && foreignKeysOwed()) s.RaiseForeignKey(&plan);
        result.RowsAffected += changed;
        s.Exec("PRAGMA defer_foreign_keys = OFF");
        s.Exec("DROP TABLE temp.\"ORA$KEYS\"");
        s.Exec("RELEASE \"ORA$KEYS\"");
    } catch (...) {
        sqlite3_exec(s.con, "ROLLBACK TO \"ORA$KEYS\"; RELEASE \"ORA$KEYS\"; PRAGMA defer_foreign_keys = OFF",
                     nullptr, nullptr, nullptr);
        throw;
    }
    return true;
}

// Phase 4: runs DML or DDL to its end.
void RunToEnd(Session::Impl& s, sqlite3_stmt* st, const Plan& plan, Result& result, bool counted = true) {
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) s.RaiseSqlite(rc, &plan);
    s.CheckPending();
    if (plan.Kind == StmtKind::Dml && counted) result.RowsAffected += sqlite3_changes64(s.con);
}

// Phase 3 and 4 of an INSERT whose values are distinct binds (Plan::CheckedSql): the binds as
// BindValues would bind them, through their columns' checks, into the statement without the checks.
// False when a check fails (or the statement is in use): the statement with its checks then runs
// and reports the failure as it always does.
bool RunCheckedInsert(Session::Impl& s, Translation& tr, const Plan& plan, std::span<Bind> binds,
                      Result& result) {
    // the session's vector, reused from one INSERT to the next (one run from inside another's run,
    // by a routine, has a vector of its own)
    std::vector<SqlCell> own;
    std::vector<SqlCell>& cells = s.insertCellsBusy ? own : s.insertCells;
    struct Busy {
        bool& flag;
        bool was;
        ~Busy() { flag = was; }
    } busy{s.insertCellsBusy, s.insertCellsBusy};
    s.insertCellsBusy = true;
    std::vector<int> scratch;
    const std::vector<int>& slots = BindSlots(tr, plan, binds, scratch);
    const size_t n = slots.size();
    cells.resize(n);
    // a bind not given, a value that does not convert or fails its check: the statement with its
    // checks binds every value again (BindValues), raising ORA-01008 or the first conversion error,
    // else the check's error
    try {
        for (size_t b = 0; b < n; ++b) {
            const int slot = slots[b];
            if (slot < 0) return false;
            const Bind& found = binds[static_cast<size_t>(slot)];
            BindCheckedCell(cells[b], found.Value, found.Type, plan.Checks[b], s.nls);
        }
    } catch (const EDatabaseError&) {
        return false;
    }
    sqlite3_stmt* st = tr.entry ? tr.entry->checked : nullptr;
    if (st && sqlite3_stmt_busy(st)) return false;
    if (!st) {
        if (!tr.entry) {
            MakeRoomForStatement(s);
            if (s.stmts.size() >= kCachedStatements) return false;
        }
        const String& text = plan.CheckedSql;
        int rc = sqlite3_prepare_v3(s.con, text.c_str(), static_cast<int>(text.size()),
                                    SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            s.RaiseSqlite(rc, tr.plan.get());
        }
        if (!tr.entry) {
            tr.entry = &s.stmts[tr.key];
            tr.entry->plan = tr.plan;
            tr.entry->lastUse = ++s.stmtUses;
        }
        tr.entry->checked = st;
    }
    // the cells outlive the run: the guard resets the statement first; its binds are dropped
    // unless every parameter is bound again by the next run
    StmtGuard guard{st, false,
                    &cells == &s.insertCells && sqlite3_bind_parameter_count(st) == static_cast<int>(n)};
    for (size_t b = 0; b < n; ++b) BindCellTo(st, static_cast<int>(b + 1), cells[b], true);
    RunToEnd(s, st, plan, result);
    return true;
}

Result RunStatement(Session& session, Session::Impl& s, std::string_view sql, std::span<Bind> binds,
                    Sinks sinks) {
    if (MayStartBlock(sql) && StartsPlsqlBlock(sql)) {
        if (s.depth == 0) s.CatchUpStatements();  // now, so that the block's statements can use the cache
        DepthGuard depth(s, session);
        Result r;
        r.RowsAffected = plsql::RunBlock(session, sql, binds);
        return r;
    }
    Translation tr = Translate(s, sql, binds);
    const Plan& plan = *tr.plan;
    Result result;
    if (RunWithoutSql(session, s, plan)) return result;
    for (const auto& tf : plan.TableFunctions) EnsureTableFunctionModule(s, tf);
    for (const auto& t : plan.TempTables) s.EnsureTempTable(t);

    DepthGuard depth(s, session);
    auto& d = s.db->impl();
    // several SQLite statements run as one; so does DML whose RETURNING ... INTO may still refuse
    // what it wrote (more than one row), which is then undone with it
    bool multi = plan.Sql.size() > 1 || !plan.ReturningInto.empty();
    bool ddl = plan.Kind == StmtKind::Ddl;
    // the client's transaction collects the work, DDL included (so that a schema script run in one
    // transaction is all or nothing); several SQLite statements run as one
    if (s.clientTxn && !session.WorkPending()) session.BeginWork();
    // A statement that writes takes the write lock before it reads anything (waiting for another
    // session's transaction to end), so that it reads the latest committed rows. The work keeps the
    // lock; without work, the statement commits on its own. A single statement on its own is left to
    // SQLite, which takes the lock as the statement starts, waiting the same way.
    bool ownTxn = false;
    // an open cursor keeps the rows of its snapshot: read before the session writes
    if (plan.Kind == StmtKind::Dml || ddl || plan.Locks) s.ReadCursorsAhead();
    if (s.stepping == 0) {
        s.Settle();
        s.ExpectWait(plan.LockWait);
        // listed as the lock's holder (Settle has just seen its transaction open): the write lock is
        // held, as BEGIN IMMEDIATE took it, without asking SQLite
        if ((plan.Kind == StmtKind::Dml || ddl || plan.Locks) && !s.registered && !s.HoldsWriteLock()) {
            ownTxn = !s.work && !s.TxnOpen() && (multi || ddl || plan.Locks);
            if (s.work || ownTxn) s.LockForWork();
        }
    }
    if (multi || ddl) s.Exec("SAVEPOINT \"ORA$STMT\"");
    try {
        const bool cacheIt = tr.useCache && !multi && plan.Cacheable && !ddl;
        struct Stepping {
            int& n;
            ~Stepping() { --n; }
        } stepping{++s.stepping};
        const bool checked =
            cacheIt && !plan.CheckedSql.empty() && RunCheckedInsert(s, tr, plan, binds, result);
        for (size_t i = 0; !checked && i < plan.Sql.size(); ++i) {
            StmtGuard guard = PrepareStatement(s, tr, plan.Sql[i], cacheIt);
            BindValues(s, tr, guard.st, plan, binds);
            if (plan.Kind == StmtKind::Query)
                RunQuery(s, guard.st, plan, binds, result, sinks);
            else if (plan.Returning)
                RunReturning(s, guard.st, plan, binds, result);
            else if (!plan.KeySelect.empty())
                try {
                    RunToEnd(s, guard.st, plan, result);
                } catch (const EDatabaseError& e) {
                    if (e.ErrorCode != 1) throw;
                    sqlite3_reset(guard.st);
                    if (!RunKeyUpdate(s, tr, plan, binds, result)) throw;
                }
            else
                RunToEnd(s, guard.st, plan, result, i >= plan.Uncounted.size() || !plan.Uncounted[i]);
        }
        if (plan.HostStep) {
            // with the rights of the engine itself, as a server routine runs with its owner's
            ++s.definer;
            struct Back {
                int& n;
                ~Back() { --n; }
            } back{s.definer};
            plan.HostStep(session);
        }
        if (plan.ClearsOnCommit) s.tempToClear.insert(plan.Table);
    } catch (...) {
        if (multi || ddl) {
            sqlite3_exec(s.con, "ROLLBACK TO \"ORA$STMT\"; RELEASE \"ORA$STMT\"", nullptr, nullptr, nullptr);
            if (ddl) d.schemaGen.fetch_add(1);
        }
        s.pending = nullptr;
        if (s.stepping == 0) {
            try {
                // the statement is undone, the sequence values it drew stay drawn
                s.KeepDrawnValues();
                if (ownTxn) s.EndTxn(false);
            } catch (const std::exception&) {
                // the statement's own error is the one to report
            }
        }
        throw;
    }
    if (multi || ddl) s.Exec("RELEASE \"ORA$STMT\"");
    if (ddl) {
        // DDL commits, as in Oracle
        if (!s.clientTxn && session.WorkPending() && s.depth == 1) session.CommitWork();
        if (session.WorkPending()) s.ddlInWork = true;  // a rollback must forget what the catalogue learnt
        d.schemaGen.fetch_add(1);
    }
    if (ownTxn && s.TxnOpen()) s.EndTxn(true);
    // a statement outside any work has committed: the rows of temporary tables that last until a
    // commit go
    if (!s.tempToClear.empty() && s.stepping == 0 && !s.work && !s.TxnOpen()) s.ClearTempRows();
    return result;
}

// A failure of the engine's own code (a conversion out of range, memory) is the Oracle error the
// statement deserves, not an exception the client does not expect from a database.
template <class F>
decltype(auto) AsOracleErrors(F&& run) {
    try {
        return run();
    } catch (const std::out_of_range&) {
        RaiseOra(1426, "numeric overflow");
    } catch (const std::invalid_argument&) {
        RaiseOra(1722, "invalid number");
    } catch (const std::length_error&) {
        RaiseOra(1489, "result of string concatenation is too long");
    } catch (const std::bad_alloc&) {
        RaiseOra(4030, "out of process memory");
    }
}

}  // namespace

Result Session::Execute(std::string_view sql, std::span<Bind> binds) {
    return AsOracleErrors(
        [&] { return RunStatement(*this, *impl_, sql, binds, std::exchange(impl_->sinks, Sinks{})); });
}

Result Session::Execute(std::string_view sql, std::span<Bind> binds, const RowSink& sink) {
    impl_->sinks = Sinks{&sink, nullptr};
    Result r = Execute(sql, binds);
    // a statement that answered without running SQL still hands its rows over
    for (Row& row : r.Rows) sink(row);
    r.Rows.clear();
    return r;
}

Result Session::Execute(std::string_view sql, std::span<Bind> binds, const ColumnsSink& columns,
                        const RowSink& sink) {
    impl_->sinks = Sinks{&sink, nullptr, &columns};
    bool told = false;
    const ColumnsSink once = [&](const std::vector<ColumnInfo>& c) {
        told = true;
        columns(c);
    };
    impl_->sinks.columns = &once;
    Result r = Execute(sql, binds);
    // a statement that answered without running SQL still tells its columns and hands its rows over
    if (!told && !r.Columns.empty()) columns(r.Columns);
    for (Row& row : r.Rows) sink(row);
    r.Rows.clear();
    return r;
}

Result Session::Execute(std::string_view sql, std::span<Bind> binds, const RowViewSink& sink) {
    impl_->sinks = Sinks{nullptr, &sink};
    Result r = Execute(sql, binds);
    for (const Row& row : r.Rows) sink(RowView(row));
    r.Rows.clear();
    return r;
}

// ---------------------------------------------------------------------------------------------
// RowView

Cell RowView::operator[](size_t c) const {
    if (row_ == nullptr) return ReadCell(st_, static_cast<int>(c), kinds_[c]);
    const Variant& v = (*row_)[c];
    Cell cell;
    switch (v.VarType()) {
        case varEmpty:
        case varNull:
            break;
        case varDate:
            cell.kind = Cell::Date;
            cell.real = v.HeldAs<TDateTime>()->Value;
            break;
        case varString:
            cell.kind = Cell::Text;
            cell.text = *v.HeldAs<String>();
            break;
        case varDouble:
        case varSingle:
        case varCurrency:
            cell.kind = Cell::Real;
            cell.real = v.AsFloat();
            break;
        default:
            cell.kind = Cell::Integer;
            cell.integer = v.AsInt64();
    }
    return cell;
}

Variant RowView::Value(size_t c) const {
    if (row_ != nullptr) return (*row_)[c];
    Variant v;
    StoreCell(v, (*this)[c]);
    return v;
}

Result Session::Execute(std::string_view sql, std::initializer_list<Bind> binds) {
    std::vector<Bind> b(binds);
    return Execute(sql, std::span<Bind>(b));
}

// ---------------------------------------------------------------------------------------------
// Cursors

namespace {

// While a cursor's statement is stepped: a statement of the session runs (depth, stepping) with the
// cursor's own SYSDATE, read at its first use and kept for every row, whatever runs in between.
class CursorStepScope {
  public:
    CursorStepScope(Session::Impl& s, Cursor::State& c) : s_(s), c_(c), now_(s.now), nowSet_(s.nowSet) {
        s_.now = c_.now;
        s_.nowSet = c_.nowSet;
        ++s_.depth;
        ++s_.stepping;
        c_.fetching = true;
    }
    ~CursorStepScope() {
        c_.fetching = false;
        --s_.stepping;
        --s_.depth;
        c_.now = s_.now;
        c_.nowSet = s_.nowSet;
        s_.now = now_;
        s_.nowSet = nowSet_;
    }
    CursorStepScope(const CursorStepScope&) = delete;
    CursorStepScope& operator=(const CursorStepScope&) = delete;

  private:
    Session::Impl& s_;
    Cursor::State& c_;
    double now_;
    bool nowSet_;
};

Row RowOfView(const RowView& view) {
    Row row(view.size());
    for (size_t c = 0; c < row.size(); ++c) row[c] = view.Value(c);
    return row;
}

// The cursor of a statement that is no plain query: it ran as Execute runs it; its rows wait in the
// cursor.
void OpenFromResult(Session& session, std::string_view sql, std::span<Bind> binds, Cursor::State& c) {
    Result r = session.Execute(sql, binds);
    c.columns = std::move(r.Columns);
    c.affected = r.RowsAffected;
    for (Row& row : r.Rows) c.ahead.push_back(std::move(row));
}

void OpenQueryCursor(Session::Impl& s, Translation& tr, std::span<Bind> binds, Cursor::State& c) {
    const Plan& plan = *tr.plan;
    for (const auto& tf : plan.TableFunctions) EnsureTableFunctionModule(s, tf);
    for (const auto& t : plan.TempTables) s.EnsureTempTable(t);
    if (s.stepping == 0) s.Settle();
    Result described;
    c.kinds = DescribeColumns(plan, binds, described);
    c.plan = tr.plan;
    StmtGuard guard = PrepareStatement(s, tr, plan.Sql[0], tr.useCache && plan.Cacheable);
    c.st = std::exchange(guard.st, nullptr);
    c.owned = guard.owned;
    c.s = &s;
    s.cursors.push_back(&c);
    try {
        BindValues(s, tr, c.st, plan, binds);
        c.positioned = c.Step();
    } catch (...) {
        c.End();
        throw;
    }
    // a column whose kind nothing tells takes the first row's
    std::vector<size_t> pending;
    for (size_t i = 0; i < described.Columns.size(); ++i)
        if (described.Columns[i].Kind == DataKind::Unknown) pending.push_back(i);
    if (c.positioned && !pending.empty())
        DescribeFromRow(described, pending, RowView(c.st, c.kinds.data(), c.kinds.size()));
    for (size_t i : pending) described.Columns[i].Kind = DataKind::Text;
    c.columns = std::move(described.Columns);
}

}  // namespace

Cursor::Cursor() : state_(std::make_unique<State>()) {}

Cursor::~Cursor() {
    Close();
}

std::unique_ptr<Cursor> Session::OpenCursor(std::string_view sql, std::span<Bind> binds) {
    std::unique_ptr<Cursor> cursor(new Cursor());
    Cursor::State& c = *cursor->state_;
    Impl& s = *impl_;
    AsOracleErrors([&] {
        if (MayStartBlock(sql) && StartsPlsqlBlock(sql)) return OpenFromResult(*this, sql, binds, c);
        Translation tr = Translate(s, sql, binds);
        const Plan& plan = *tr.plan;
        if (plan.Kind != StmtKind::Query || plan.Sql.size() != 1 || plan.Locks)
            return OpenFromResult(*this, sql, binds, c);
        OpenQueryCursor(s, tr, binds, c);
    });
    return cursor;
}

const std::vector<ColumnInfo>& Cursor::Columns() const {
    return state_->columns;
}

Int64 Cursor::RowsAffected() const {
    return state_->columns.empty() ? state_->affected : state_->count;
}

bool Cursor::State::Step() {
    int rc;
    {
        CursorStepScope scope(*s, *this);
        rc = sqlite3_step(st);
    }
    if (rc == SQLITE_ROW) return true;
    try {
        if (rc != SQLITE_DONE) s->RaiseSqlite(rc, plan.get());
        s->CheckPending();
    } catch (...) {
        End();
        throw;
    }
    End();
    return false;
}

void Cursor::State::ReadAhead() {
    if (st == nullptr || fetching) return;
    try {
        const RowView view(st, kinds.data(), kinds.size());
        if (positioned) ahead.push_back(RowOfView(view));
        positioned = false;
        while (Step()) ahead.push_back(RowOfView(view));
    } catch (...) {
        // the row that failed is where the error is told
        error = std::current_exception();
    }
}

void Cursor::State::End() {
    positioned = false;
    if (st != nullptr) {
        if (owned) {
            sqlite3_finalize(st);
        } else {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
        st = nullptr;
    }
    if (s != nullptr) std::erase(s->cursors, this);
    s = nullptr;
}

bool Cursor::Fetch(const Session::RowViewSink& sink) {
    State& c = *state_;
    if (c.closed || c.lost) RaiseOra(1001, "invalid cursor");
    if (!c.ahead.empty()) {
        const Row row = std::move(c.ahead.front());
        c.ahead.pop_front();
        ++c.count;
        sink(RowView(row));
        return true;
    }
    if (c.error) std::rethrow_exception(std::exchange(c.error, nullptr));
    if (c.st == nullptr) return false;
    if (!c.positioned && !AsOracleErrors([&] { return c.Step(); })) return false;
    c.positioned = false;
    ++c.count;
    sink(RowView(c.st, c.kinds.data(), c.kinds.size()));
    return true;
}

bool Cursor::Fetch(Row& row) {
    return Fetch([&row](const RowView& view) { row = RowOfView(view); });
}

void Cursor::Close() {
    State& c = *state_;
    c.End();
    c.ahead.clear();
    c.error = nullptr;
    c.closed = true;
}

void Session::Impl::ReadCursorsAhead() {
    // each cursor leaves the list as its statement ends
    for (Cursor::State* c : std::vector<Cursor::State*>(cursors)) c->ReadAhead();
}

void Session::Impl::DetachCursors() {
    for (Cursor::State* c : std::vector<Cursor::State*>(cursors)) {
        c->End();
        c->lost = true;
    }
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
