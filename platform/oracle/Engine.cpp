// Connections, sessions, the catalogue, statement execution and Oracle error codes.
#include "oracle/Engine.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include "oracle/Internal.h"
#include "oracle/plsql/Plsql.h"

namespace ora {

String UpperText(std::string_view s) {
    String r(s);
    for (auto& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

const char* DataKindName(DataKind k) {
    switch (k) {
    case DataKind::Number: return "NUMBER";
    case DataKind::Text: return "VARCHAR2";
    case DataKind::Date: return "DATE";
    case DataKind::Blob: return "BLOB";
    case DataKind::Clob: return "CLOB";
    default: return "UNKNOWN";
    }
}

String OraMessage(int code, const String& text) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "ORA-%05d: ", code);
    return buf + text;
}

void RaiseOra(int code, const String& text) { throw EDatabaseError(OraMessage(code, text), code); }

ColumnInfo ColumnFromDecl(const String& name, const String& declIn, bool notNull) {
    ColumnInfo c;
    c.Name = name;
    c.Nullable = !notNull;
    String decl = UpperText(declIn);
    String base = decl.substr(0, decl.find('('));
    int a = 0, b = -1;
    size_t lp = decl.find('(');
    if (lp != String::npos) {
        a = std::atoi(decl.c_str() + lp + 1);
        size_t comma = decl.find(',', lp);
        if (comma != String::npos) b = std::atoi(decl.c_str() + comma + 1);
    }
    if (base == "NUMBER" || base == "INTEGER" || base == "NUMERIC" || base == "FLOAT" || base == "REAL" ||
        base == "INT" || base == "DECIMAL") {
        c.Kind = DataKind::Number;
        c.Precision = a;
        c.Scale = lp == String::npos ? -1 : (b < 0 ? 0 : b);
        if (base == "INTEGER" || base == "INT") {
            c.Precision = 38;
            c.Scale = 0;
        }
    } else if (base == "DATE" || base == "TIMESTAMP") {
        c.Kind = DataKind::Date;
    } else if (base == "CLOB" || base == "TEXT") {
        c.Kind = DataKind::Clob;
    } else if (base == "BLOB" || base.empty()) {
        c.Kind = base.empty() ? DataKind::Unknown : DataKind::Blob;
    } else {
        c.Kind = DataKind::Text;
        c.Size = a;
    }
    return c;
}

std::shared_ptr<Routine> Database::Impl::FindRoutine(std::string_view upperName) const {
    std::lock_guard lk(mu);
    auto it = routines.find(String(upperName));
    if (it == routines.end()) it = routines.find(UpperText(upperName));
    return it == routines.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------------------------
// Database

Database::Database() : impl_(std::make_unique<Impl>()) {}
Database::~Database() {
    if (impl_->keeper) sqlite3_close_v2(impl_->keeper);
    if (!impl_->file.empty())
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((impl_->file + suffix).c_str());
}

namespace {

void ExecOrThrow(sqlite3* con, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(con, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        String msg = err ? err : "error";
        sqlite3_free(err);
        RaiseOra(600, "internal error code, arguments: [" + msg + "]");
    }
}

const char* kMetadata =
    "CREATE TABLE IF NOT EXISTS \"ORA$SEQ\" (NAME TEXT PRIMARY KEY, NEXTVAL INTEGER NOT NULL, INCR INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS \"ORA$CONS\" (NAME TEXT PRIMARY KEY, TABNAME TEXT, TYPE TEXT, COLS TEXT, REFTAB TEXT);"
    "CREATE TABLE IF NOT EXISTS \"ORA$VIEWCOLS\" (VIEWNAME TEXT, POS INTEGER, NAME TEXT, KIND INTEGER, SIZE INTEGER,"
    " PREC INTEGER, SCALE INTEGER, NULLABLE INTEGER, PRIMARY KEY (VIEWNAME, POS));"
    "CREATE TABLE IF NOT EXISTS \"ORA$SYN\" (NAME TEXT PRIMARY KEY, TARGET TEXT);";

sqlite3* OpenConnection(const String& uri, bool memory) {
    sqlite3* con = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(uri.c_str(), &con, flags, nullptr) != SQLITE_OK) {
        String msg = con ? sqlite3_errmsg(con) : "out of memory";
        if (con) sqlite3_close_v2(con);
        RaiseOra(12154, "TNS:could not resolve the connect identifier specified (" + msg + ")");
    }
    sqlite3_extended_result_codes(con, 1);
    sqlite3_busy_timeout(con, 5000);
    sqlite3_db_config(con, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(con, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_exec(con, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // a temporary database need not survive a crash
    if (memory) sqlite3_exec(con, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(con, "PRAGMA foreign_keys=ON; PRAGMA case_sensitive_like=ON", nullptr, nullptr, nullptr);
    return con;
}

}  // namespace

void Database::Impl::OpenFile(const String& file) {
    // a plain file path (an URI would allow options the caller did not choose)
    uri = "file:";
    for (char c : file) {
        if (c == '?' || c == '#' || c == '%') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    sqlite3* con = OpenConnection(uri, memory);
    try {
        ExecOrThrow(con, kMetadata);
    } catch (...) {
        sqlite3_close_v2(con);
        throw;
    }
    keeper = con;
}

std::shared_ptr<Database> Database::Open(const String& path) {
    if (path.empty()) RaiseOra(12154, "TNS:could not resolve the connect identifier specified");
    std::shared_ptr<Database> db(new Database());
    db->impl_->path = path;
    db->impl_->OpenFile(path);
    return db;
}

std::shared_ptr<Database> Database::OpenMemory(const String& name) {
    // A private temporary file in WAL mode, removed with the database: SQLite's in-memory databases
    // lock readers out while another connection writes, which an Oracle client never sees.
    std::shared_ptr<Database> db(new Database());
    db->impl_->memory = true;
    db->impl_->path = name;
    String safe;
    for (char c : name) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
    const char* dir = std::getenv("TMPDIR");
    String tmpl = String(dir && *dir ? dir : "/tmp") + "/torva-" + safe.substr(0, 40) + "-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd < 0) RaiseOra(1034, "ORACLE not available (cannot create a temporary database)");
    ::close(fd);
    db->impl_->file = buf.data();
    db->impl_->OpenFile(db->impl_->file);
    return db;
}

const String& Database::Path() const { return impl_->path; }

void Database::SetLoginCheck(LoginCheck check) {
    std::lock_guard lk(impl_->mu);
    impl_->login = std::move(check);
}

std::unique_ptr<Session> Database::Connect(const String& user, const String& password) {
    LoginCheck check;
    {
        std::lock_guard lk(impl_->mu);
        check = impl_->login;
    }
    Int64 uid = 0;
    if (check) {
        auto r = check(user, password);
        if (!r) RaiseOra(1017, "invalid username/password; logon denied");
        uid = *r;
    }
    return ConnectAs(user, uid);
}

std::unique_ptr<Session> Database::ConnectAs(const String& user, Int64 userId) {
    std::unique_ptr<Session> s(new Session());
    auto& si = *s->impl_;
    si.self = s.get();
    si.db = shared_from_this();
    si.user = UpperText(user);
    si.uid = userId;
    si.con = OpenConnection(impl_->uri, impl_->memory);
    {
        String df = Environment("NLS_DATE_FORMAT");
        if (!df.empty()) si.nls.DateFormat = df;
        String nc = Environment("NLS_NUMERIC_CHARACTERS");
        if (nc.size() == 2) {
            si.nls.Decimal = nc[0];
            si.nls.Group = nc[1];
        }
        String cur = Environment("NLS_CURRENCY");
        if (!cur.empty()) si.nls.Currency = cur;
    }
    RegisterSqlFunctions(si);
    return s;
}

static void AddRoutine(Database::Impl& d, Routine r) {
    r.Name = UpperText(r.Name);
    String key = r.Name;
    auto shared = std::make_shared<Routine>(std::move(r));
    std::lock_guard lk(d.mu);
    d.routines[key] = std::move(shared);
    d.schemaGen.fetch_add(1);
}

void Database::RegisterFunction(const String& name, ScalarFunction fn, DataKind resultKind,
                                std::vector<RoutineParam> params) {
    Routine r;
    r.Name = name;
    r.Kind = RoutineKind::Function;
    r.Function = std::move(fn);
    r.ResultKind = resultKind;
    r.Params = std::move(params);
    AddRoutine(*impl_, std::move(r));
}

void Database::RegisterProcedure(const String& name, std::vector<RoutineParam> params, Procedure proc) {
    Routine r;
    r.Name = name;
    r.Kind = RoutineKind::Procedure;
    r.Proc = std::move(proc);
    r.Params = std::move(params);
    AddRoutine(*impl_, std::move(r));
}

void Database::RegisterTableFunction(const String& name, std::vector<ColumnInfo> columns, TableFunction fn) {
    Routine r;
    r.Name = name;
    r.Kind = RoutineKind::TableFunction;
    r.Table = std::move(fn);
    for (auto& c : columns) c.Name = UpperText(c.Name);
    r.Columns = std::move(columns);
    AddRoutine(*impl_, std::move(r));
}

const Routine* Database::FindRoutine(std::string_view name) const { return impl_->FindRoutine(name).get(); }

void Database::SetEnvironment(const String& key, const String& value) {
    std::lock_guard lk(impl_->mu);
    impl_->env[UpperText(key)] = value;
}

String Database::Environment(const String& key) const {
    std::lock_guard lk(impl_->mu);
    auto it = impl_->env.find(UpperText(key));
    return it == impl_->env.end() ? String() : it->second;
}

// ---------------------------------------------------------------------------------------------
// Session internals

Session::Impl::~Impl() {
    ClearStatements();
    if (con) sqlite3_close_v2(con);
}

bool Session::Impl::CatchUpStatements() {
    const std::uint64_t gen = db->impl().schemaGen.load();
    if (stmtsGen == gen) return true;
    if (depth > 0) return false;
    ClearStatements();
    stmtsGen = gen;
    return true;
}

void Session::Impl::ClearStatements() {
    for (auto& [k, c] : stmts)
        if (c.stmt) sqlite3_finalize(c.stmt);
    stmts.clear();
}

void Session::Impl::Exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(con, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        sqlite3_free(err);
        RaiseSqlite(rc, nullptr);
    }
}

double Session::Impl::Now() {
    if (nowSet) return now;
    return self->Now();
}

void Session::Impl::RefreshCatalogue() {
    auto& d = db->impl();
    std::uint64_t gen = d.schemaGen.load();
    {
        std::lock_guard lk(d.mu);
        if (d.tablesGen == gen) return;
    }
    std::set<String> names;
    std::map<String, String> syn;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(con,
                           "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE 'sqlite_%' "
                           "AND name NOT LIKE 'ORA$%'",
                           -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) names.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(con, "SELECT NAME, TARGET FROM \"ORA$SYN\"", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            syn[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    }
    sqlite3_finalize(st);
    std::lock_guard lk(d.mu);
    d.tableNames = std::move(names);
    d.synonyms = std::move(syn);
    d.tables.clear();
    d.plans.clear();
    d.tablesGen = gen;
}

std::shared_ptr<const TableInfo> Session::Impl::FindTable(const String& stored) {
    RefreshCatalogue();
    auto& d = db->impl();
    {
        std::lock_guard lk(d.mu);
        auto it = d.tables.find(stored);
        if (it != d.tables.end()) return it->second;
        if (!d.tableNames.count(stored)) return nullptr;
    }
    auto info = std::make_shared<TableInfo>();
    info->Name = stored;
    sqlite3_stmt* st = nullptr;
    bool isView = false;
    if (sqlite3_prepare_v2(con, "SELECT type FROM sqlite_master WHERE name = ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, stored.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) isView = std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "view") == 0;
    }
    sqlite3_finalize(st);
    info->IsView = isView;
    if (isView) {
        if (sqlite3_prepare_v2(con,
                               "SELECT NAME, KIND, SIZE, PREC, SCALE, NULLABLE FROM \"ORA$VIEWCOLS\" WHERE VIEWNAME = ?1 "
                               "ORDER BY POS",
                               -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, stored.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                ColumnInfo c;
                c.Name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                c.Kind = static_cast<DataKind>(sqlite3_column_int(st, 1));
                c.Size = sqlite3_column_int(st, 2);
                c.Precision = sqlite3_column_int(st, 3);
                c.Scale = sqlite3_column_int(st, 4);
                c.Nullable = sqlite3_column_int(st, 5) != 0;
                info->Columns.push_back(c);
            }
        }
        sqlite3_finalize(st);
    }
    if (info->Columns.empty()) {
        String q = "PRAGMA table_info(\"" + stored + "\")";
        if (sqlite3_prepare_v2(con, q.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                String name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                const unsigned char* decl = sqlite3_column_text(st, 2);
                bool notNull = sqlite3_column_int(st, 3) != 0 || sqlite3_column_int(st, 5) != 0;
                info->Columns.push_back(ColumnFromDecl(name, decl ? reinterpret_cast<const char*>(decl) : "", notNull));
            }
        }
        sqlite3_finalize(st);
    }
    std::lock_guard lk(d.mu);
    d.tables[stored] = info;
    return info;
}

String Session::Impl::ResolveTable(const std::vector<String>& parts) {
    RefreshCatalogue();
    auto& d = db->impl();
    String name;
    for (size_t i = 0; i < parts.size(); ++i) name += (i ? "." : "") + parts[i];
    std::lock_guard lk(d.mu);
    for (int hop = 0; hop < 4; ++hop) {
        if (d.tableNames.count(name)) return name;
        auto syn = d.synonyms.find(name);
        if (syn != d.synonyms.end()) {
            name = syn->second;
            continue;
        }
        break;
    }
    if (parts.size() == 1) {
        String own = user + "." + parts[0];
        if (d.tableNames.count(own)) return own;
        // an unqualified name found in exactly one schema (as through a public synonym)
        String found;
        String suffix = "." + parts[0];
        for (const auto& t : d.tableNames) {
            if (t.size() > suffix.size() && t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                t.find('.') == t.size() - suffix.size()) {
                if (!found.empty()) return String();
                found = t;
            }
        }
        return found;
    }
    return String();
}

String Session::Impl::ResolveSequence(const String& name) {
    sqlite3_stmt* st = nullptr;
    String found;
    if (sqlite3_prepare_v2(con, "SELECT NAME FROM \"ORA$SEQ\" WHERE NAME = ?1 OR NAME LIKE ?2 ESCAPE '\\'", -1, &st,
                           nullptr) != SQLITE_OK)
        return found;
    String like = "%.";
    for (char c : name) {
        if (c == '%' || c == '_' || c == '\\') like += '\\';
        like += c;
    }
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, like.c_str(), -1, SQLITE_TRANSIENT);
    int matches = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        String n = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (n == name) {
            found = n;
            matches = 1;
            break;
        }
        if (name.find('.') == String::npos && n.find('.') == n.rfind('.')) {
            found = n;
            ++matches;
        }
    }
    sqlite3_finalize(st);
    if (matches > 1) {
        String own = user + "." + name;
        return own;  // ambiguous: only the user's own schema counts
    }
    return found;
}

void Session::Impl::CheckPending() {
    if (pending) {
        auto e = pending;
        pending = nullptr;
        std::rethrow_exception(e);
    }
}

namespace {

String ConstraintName(sqlite3* con, const String& table, const char* type, const String& cols, bool byRefTable) {
    sqlite3_stmt* st = nullptr;
    String sql = byRefTable ? "SELECT NAME FROM \"ORA$CONS\" WHERE REFTAB = ?1 AND TYPE = ?2"
                            : "SELECT NAME FROM \"ORA$CONS\" WHERE TABNAME = ?1 AND TYPE = ?2 AND (?3 = '' OR COLS = ?3)";
    String found;
    if (sqlite3_prepare_v2(con, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, type, -1, SQLITE_TRANSIENT);
        if (!byRefTable) sqlite3_bind_text(st, 3, cols.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) found = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    return found;
}

String SchemaOf(const String& table) {
    size_t dot = table.find('.');
    return dot == String::npos ? String() : table.substr(0, dot);
}

String QuotedPath(const String& tableDotColumn) {
    // TORVA.T.COL -> "TORVA"."T"."COL"
    String r;
    size_t start = 0;
    for (;;) {
        size_t dot = tableDotColumn.find('.', start);
        String part = tableDotColumn.substr(start, dot == String::npos ? String::npos : dot - start);
        if (!r.empty()) r += '.';
        r += '"' + part + '"';
        if (dot == String::npos) break;
        start = dot + 1;
    }
    return r;
}

}  // namespace

void Session::Impl::RaiseSqlite(int rc, const Plan* plan) {
    CheckPending();
    int ext = sqlite3_extended_errcode(con);
    String msg = sqlite3_errmsg(con);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) ext = rc;
    auto after = [&](const char* prefix) {
        size_t p = msg.find(prefix);
        return p == String::npos ? String() : msg.substr(p + std::strlen(prefix));
    };
    switch (ext) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: {
        String list = after("constraint failed: ");
        String table, cols;
        size_t start = 0;
        while (start < list.size()) {
            size_t comma = list.find(", ", start);
            String item = list.substr(start, comma == String::npos ? String::npos : comma - start);
            size_t dot = item.rfind('.');
            if (dot != String::npos) {
                table = item.substr(0, dot);
                cols += (cols.empty() ? "" : ",") + item.substr(dot + 1);
            }
            if (comma == String::npos) break;
            start = comma + 2;
        }
        String name = ConstraintName(con, table, "P", cols, false);
        if (name.empty()) name = ConstraintName(con, table, "U", cols, false);
        if (name.empty()) name = (SchemaOf(table).empty() ? String() : SchemaOf(table) + ".") + "SYS_C0010000";
        RaiseOra(1, "unique constraint (" + name + ") violated");
    }
    case SQLITE_CONSTRAINT_NOTNULL: {
        String path = QuotedPath(after("constraint failed: "));
        if (plan && plan->Verb == "UPDATE") RaiseOra(1407, "cannot update (" + path + ") to NULL");
        RaiseOra(1400, "cannot insert NULL into (" + path + ")");
    }
    case SQLITE_CONSTRAINT_FOREIGNKEY: {
        String table = plan ? plan->Table : String();
        if (plan && plan->Verb == "DELETE") {
            String name = ConstraintName(con, table, "R", "", true);
            RaiseOra(2292, "integrity constraint (" + name + ") violated - child record found");
        }
        String name = ConstraintName(con, table, "R", "", false);
        RaiseOra(2291, "integrity constraint (" + name + ") violated - parent key not found");
    }
    case SQLITE_CONSTRAINT_CHECK: RaiseOra(2290, "check constraint (" + after("constraint failed: ") + ") violated");
    case SQLITE_BUSY:
    case SQLITE_BUSY_SNAPSHOT:
    case SQLITE_BUSY_TIMEOUT:
    case SQLITE_LOCKED:
    case SQLITE_LOCKED_SHAREDCACHE:
        RaiseOra(54, "resource busy and acquire with NOWAIT specified or timeout expired");
    case SQLITE_READONLY: RaiseOra(16000, "database open for read-only access");
    case SQLITE_FULL: RaiseOra(1653, "unable to extend table");
    case SQLITE_INTERRUPT: RaiseOra(1013, "user requested cancel of current operation");
    default: break;
    }
    if (msg.rfind("no such table", 0) == 0) {
        db->impl().schemaGen.fetch_add(1);
        RaiseOra(942, "table or view does not exist");
    }
    if (msg.rfind("no such savepoint", 0) == 0)
        RaiseOra(1086, "savepoint '" + after("no such savepoint: ") + "' never established in this session or is invalid");
    if (msg.rfind("no such column", 0) == 0) RaiseOra(904, "\"" + UpperText(after("no such column: ")) + "\": invalid identifier");
    if (msg.find("integer overflow") != String::npos) RaiseOra(1426, "numeric overflow");
    if (msg.find("too many SQL variables") != String::npos) RaiseOra(1745, "invalid host/bind variable name");
    if (msg.find("too many terms in compound") != String::npos || msg.find("too many columns") != String::npos)
        RaiseOra(1792, "maximum number of columns in a table or view is 1000");
    if (msg.find("expression tree is too large") != String::npos || msg.find("parser stack overflow") != String::npos)
        RaiseOra(1706, "user function result value was too large");
    if (msg.find("misuse of aggregate") != String::npos || msg.find("misuse of window") != String::npos)
        RaiseOra(934, "group function is not allowed here");
    if (msg.find("is not a function") != String::npos || msg.find("no such function") != String::npos)
        RaiseOra(904, "invalid identifier");
    if (msg.find("syntax error") != String::npos || msg.find("near ") != String::npos)
        RaiseOra(900, "invalid SQL statement (" + msg + ")");
    RaiseOra(600, "internal error code, arguments: [" + msg + "]");
}

// ---------------------------------------------------------------------------------------------
// Session

Session::Session() : impl_(std::make_unique<Impl>()) {}
Session::~Session() = default;

Database& Session::Db() const { return *impl_->db; }
std::shared_ptr<Database> Session::DbPtr() const { return impl_->db; }
const String& Session::UserName() const { return impl_->user; }
Int64 Session::UserId() const { return impl_->uid; }

Variant Session::GetState(const String& key) const {
    auto it = impl_->state.find(UpperText(key));
    return it == impl_->state.end() ? Null : it->second;
}
void Session::SetState(const String& key, Variant value) { impl_->state[UpperText(key)] = std::move(value); }
void Session::ClearState() { impl_->state.clear(); }

void Session::SetClock(Clock clock) { impl_->clock = std::move(clock); }
TDateTime Session::Now() const {
    if (impl_->clock) return impl_->clock();
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    double secs = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
    return TDateTime(EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) + secs / 86400.0);
}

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

void Session::StartTransaction() {
    if (impl_->clientTxn) throw EDatabaseError("Transaction already active");
    impl_->clientTxn = true;
}

void Session::Commit() {
    CommitWork();
    impl_->clientTxn = false;
}

void Session::Rollback() {
    RollbackWork();
    impl_->clientTxn = false;
}

bool Session::InTransaction() const { return impl_->clientTxn; }

void Session::CommitWork() {
    if (WorkPending()) impl_->Exec("COMMIT");
    impl_->ddlInWork = false;
}

void Session::RollbackWork() {
    if (WorkPending()) impl_->Exec("ROLLBACK");
    impl_->SchemaMayHaveChanged();
}

void Session::Impl::SchemaMayHaveChanged() {
    if (!ddlInWork) return;
    if (!self->WorkPending()) ddlInWork = false;
    db->impl().schemaGen.fetch_add(1);
}

void Session::BeginWork() {
    if (!WorkPending()) impl_->Exec("BEGIN");
}

bool Session::WorkPending() const { return sqlite3_get_autocommit(impl_->con) == 0; }

namespace {
String SavepointName(const String& name) {
    String r = "\"";
    for (char c : UpperText(name)) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + "\"";
}
}  // namespace

void Session::Savepoint(const String& name) { impl_->Exec(("SAVEPOINT " + SavepointName(name)).c_str()); }

void Session::RollbackToSavepoint(const String& name) {
    impl_->Exec(("ROLLBACK TO " + SavepointName(name)).c_str());
    impl_->SchemaMayHaveChanged();
}

void Session::ReleaseSavepoint(const String& name) { impl_->Exec(("RELEASE " + SavepointName(name)).c_str()); }

}  // namespace ora
