// First cut of the engine: connections, session state and transactions over SQLite. Statements
// are not translated yet.
#include "oracle/Engine.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <unordered_map>

#include "oracle/plsql/Plsql.h"

namespace ora {

namespace {
String Upper(std::string_view s) {
    String r(s);
    for (auto& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}
}  // namespace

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

struct Database::Impl {
    String path;
    String uri;
    bool memory = false;
    sqlite3* keeper = nullptr;
    mutable std::mutex mu;
    LoginCheck login;
    std::unordered_map<String, Routine> routines;
    std::map<String, String> env;
};

struct Session::Impl {
    std::shared_ptr<Database> db;
    sqlite3* con = nullptr;
    String user;
    Int64 uid = 0;
    std::map<String, Variant> state;
    Clock clock;
    bool clientTxn = false;
};

Database::Database() : impl_(std::make_unique<Impl>()) {}
Database::~Database() {
    if (impl_->keeper) sqlite3_close_v2(impl_->keeper);
}

std::shared_ptr<Database> Database::Open(const String& path) {
    std::shared_ptr<Database> db(new Database());
    db->impl_->path = path;
    db->impl_->uri = path;
    return db;
}

std::shared_ptr<Database> Database::OpenMemory(const String& name) {
    static std::atomic<int> counter{0};
    std::shared_ptr<Database> db(new Database());
    db->impl_->memory = true;
    db->impl_->path = name;
    db->impl_->uri = "file:/torva-" + name + "-" + std::to_string(++counter) + "?vfs=memdb";
    if (sqlite3_open_v2(db->impl_->uri.c_str(), &db->impl_->keeper,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
        RaiseOra(1034, "ORACLE not available");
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
    s->impl_->db = shared_from_this();
    s->impl_->user = Upper(user);
    s->impl_->uid = userId;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
    if (sqlite3_open_v2(impl_->uri.c_str(), &s->impl_->con, flags, nullptr) != SQLITE_OK)
        RaiseOra(1034, "ORACLE not available");
    sqlite3_busy_timeout(s->impl_->con, 10000);
    if (!impl_->memory) sqlite3_exec(s->impl_->con, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(s->impl_->con, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    return s;
}

static void AddRoutine(Database::Impl& d, Routine r) {
    r.Name = Upper(r.Name);
    std::lock_guard lk(d.mu);
    d.routines[r.Name] = std::move(r);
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
    r.Columns = std::move(columns);
    AddRoutine(*impl_, std::move(r));
}

const Routine* Database::FindRoutine(std::string_view name) const {
    std::lock_guard lk(impl_->mu);
    auto it = impl_->routines.find(Upper(name));
    return it == impl_->routines.end() ? nullptr : &it->second;
}

void Database::SetEnvironment(const String& key, const String& value) {
    std::lock_guard lk(impl_->mu);
    impl_->env[Upper(key)] = value;
}

String Database::Environment(const String& key) const {
    std::lock_guard lk(impl_->mu);
    auto it = impl_->env.find(Upper(key));
    return it == impl_->env.end() ? String() : it->second;
}

Session::Session() : impl_(std::make_unique<Impl>()) {}
Session::~Session() {
    if (impl_->con) sqlite3_close_v2(impl_->con);
}

Database& Session::Db() const { return *impl_->db; }
std::shared_ptr<Database> Session::DbPtr() const { return impl_->db; }
const String& Session::UserName() const { return impl_->user; }
Int64 Session::UserId() const { return impl_->uid; }

Variant Session::GetState(const String& key) const {
    auto it = impl_->state.find(Upper(key));
    return it == impl_->state.end() ? Null : it->second;
}
void Session::SetState(const String& key, Variant value) { impl_->state[Upper(key)] = std::move(value); }
void Session::ClearState() { impl_->state.clear(); }

void Session::SetClock(Clock clock) { impl_->clock = std::move(clock); }
TDateTime Session::Now() const {
    if (impl_->clock) return impl_->clock();
    auto now = std::chrono::system_clock::now();
    double secs = std::chrono::duration<double>(now.time_since_epoch()).count();
    return TDateTime(25569.0 + secs / 86400.0);
}

Result Session::Execute(std::string_view sql, std::span<Bind> binds) {
    (void)binds;
    char* err = nullptr;
    String text(sql);
    if (sqlite3_exec(impl_->con, text.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        String msg = err ? err : "error";
        sqlite3_free(err);
        RaiseOra(900, msg);
    }
    return {};
}

Result Session::Execute(std::string_view sql, std::initializer_list<Bind> binds) {
    std::vector<Bind> b(binds);
    return Execute(sql, std::span<Bind>(b));
}

Variant Session::Evaluate(std::string_view expr, std::span<Bind> binds) {
    (void)expr;
    (void)binds;
    return Null;
}

static void Exec(sqlite3* con, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(con, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        String msg = err ? err : "error";
        sqlite3_free(err);
        RaiseOra(600, "internal error code, arguments: [" + msg + "]");
    }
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
    if (WorkPending()) Exec(impl_->con, "COMMIT");
}
void Session::RollbackWork() {
    if (WorkPending()) Exec(impl_->con, "ROLLBACK");
}
void Session::BeginWork() {
    if (!WorkPending()) Exec(impl_->con, "BEGIN");
}
bool Session::WorkPending() const { return sqlite3_get_autocommit(impl_->con) == 0; }
void Session::Savepoint(const String& name) { Exec(impl_->con, ("SAVEPOINT \"" + Upper(name) + "\"").c_str()); }
void Session::RollbackToSavepoint(const String& name) {
    Exec(impl_->con, ("ROLLBACK TO \"" + Upper(name) + "\"").c_str());
}
void Session::ReleaseSavepoint(const String& name) { Exec(impl_->con, ("RELEASE \"" + Upper(name) + "\"").c_str()); }

}  // namespace ora
