// Databases: opening a file or an in-memory database, connecting sessions, the routine registry
// and the environment.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>

#include "oracle/Engine.h"
#include "oracle/Internal.h"
#include "oracle/Passwords.h"

namespace ora {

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
    if (sqlite3_exec(con, sql, nullptr, nullptr, nullptr) != SQLITE_OK) RaiseCatalogueError(con);
}

const char* kMetadata =
    "CREATE TABLE IF NOT EXISTS \"ORA$SEQ\" (NAME TEXT PRIMARY KEY, NEXTVAL INTEGER NOT NULL, INCR INTEGER "
    "NOT NULL,"
    " MINV INTEGER, MAXV INTEGER, CYC INTEGER NOT NULL DEFAULT 0, DONE INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS \"ORA$CONS\" (NAME TEXT PRIMARY KEY, TABNAME TEXT, TYPE TEXT, COLS TEXT, "
    "REFTAB TEXT);"
    "CREATE TABLE IF NOT EXISTS \"ORA$VIEWCOLS\" (VIEWNAME TEXT, POS INTEGER, NAME TEXT, KIND INTEGER, SIZE "
    "INTEGER,"
    " PREC INTEGER, SCALE INTEGER, NULLABLE INTEGER, PRIMARY KEY (VIEWNAME, POS));"
    "CREATE TABLE IF NOT EXISTS \"ORA$SYN\" (NAME TEXT PRIMARY KEY, TARGET TEXT);"
    // global temporary tables: PRESERVE 1 keeps a session's rows past its commits
    "CREATE TABLE IF NOT EXISTS \"ORA$TEMPTAB\" (NAME TEXT PRIMARY KEY, PRESERVE INTEGER NOT NULL);"
    // failed logons in a row, by user
    "CREATE TABLE IF NOT EXISTS \"ORA$LOGON\" (NAME TEXT PRIMARY KEY, FAILURES INTEGER NOT NULL);";

// A database made before sequences had limits gets their columns (NULL limits: none, no cycle).
void AddSequenceLimits(sqlite3* con) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(con, "SELECT DONE FROM \"ORA$SEQ\"", -1, &st, nullptr);
    sqlite3_finalize(st);
    if (rc == SQLITE_OK) return;
    // another process may add them at the same time: a column already there is no error
    for (const char* col : {"MINV INTEGER", "MAXV INTEGER", "CYC INTEGER NOT NULL DEFAULT 0",
                            "DONE INTEGER NOT NULL DEFAULT 0"})
        sqlite3_exec(con, (String("ALTER TABLE \"ORA$SEQ\" ADD COLUMN ") + col).c_str(), nullptr, nullptr,
                     nullptr);
}

// The application id that marks a database file as one of this engine's ("TORV").
constexpr int kApplicationId = 0x544F5256;

[[noreturn]] void RaiseFile(const String& path, const String& why) {
    RaiseOra(27041, "unable to open file " + path + ": " + why);
}

// Opens a connection without setting anything up, so that a file that is not ours is not written.
sqlite3* RawConnection(const String& uri, bool readOnly) {
    sqlite3* con = nullptr;
    int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(uri.c_str(), &con, flags, nullptr) != SQLITE_OK) {
        String msg = con ? sqlite3_errmsg(con) : "out of memory";
        if (con) sqlite3_close_v2(con);
        RaiseOra(12154, "TNS:could not resolve the connect identifier specified (" + msg + ")");
    }
    sqlite3_extended_result_codes(con, 1);
    // another process may be writing while this one checks the file: wait as any reader does
    sqlite3_busy_timeout(con, 5000);
    return con;
}

void Configure(sqlite3* con, bool memory, bool readOnly) {
    sqlite3_db_config(con, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(con, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    if (!readOnly) sqlite3_exec(con, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // a temporary database need not survive a crash
    if (memory) sqlite3_exec(con, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(con, "PRAGMA foreign_keys=ON; PRAGMA case_sensitive_like=ON", nullptr, nullptr, nullptr);
}

// Whether a file that SQLite cannot read still shows it was a database: SQLite's signature at its
// start, or this engine's application id where SQLite keeps it (a damaged file, not another kind).
bool LooksLikeADatabase(const String& path) {
    char header[72] = {};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    const size_t n = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    const bool signature = n >= 16 && std::memcmp(header, "SQLite format 3", 16) == 0;
    const bool ours = n >= 72 && static_cast<unsigned char>(header[68]) == ((kApplicationId >> 24) & 0xFF) &&
                      static_cast<unsigned char>(header[69]) == ((kApplicationId >> 16) & 0xFF) &&
                      static_cast<unsigned char>(header[70]) == ((kApplicationId >> 8) & 0xFF) &&
                      static_cast<unsigned char>(header[71]) == (kApplicationId & 0xFF);
    return signature || ours;
}

// Checks, before anything is written, that the file is one of this engine's databases: one made by
// Create carries the engine's application id; one made before it had the id has its tables.
void CheckOurs(sqlite3* con, const String& path) {
    sqlite3_stmt* st = nullptr;
    const char* sql =
        "SELECT (SELECT application_id FROM pragma_application_id),"
        " (SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'ORA$SEQ')";
    int rc = sqlite3_prepare_v2(con, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    const int id = rc == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    const int tables = rc == SQLITE_ROW ? sqlite3_column_int(st, 1) : 0;
    const String msg = sqlite3_errmsg(con);
    sqlite3_finalize(st);
    if (((rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_CANTOPEN) && DiskFull(con, path))
        RaiseFile(path, "the disk holding it is full");
    switch (rc & 0xff) {
        case SQLITE_ROW:
            break;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            RaiseFile(path,
                      LooksLikeADatabase(path) ? "the database file is damaged" : "not a database file");
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            RaiseFile(path, "the file cannot be read");
        default:
            RaiseFile(path, msg);
    }
    if (id != kApplicationId && tables == 0)
        RaiseFile(path, "not a database of this engine (it is left as it is)");
}

sqlite3* OpenConnection(const Database::Impl& d) {
    sqlite3* con = RawConnection(d.uri, d.readOnly);
    Configure(con, d.memory, d.readOnly);
    return con;
}

// A user's failed logons in a row, kept in the database file (table ORA$LOGON) so that every
// connection and every process counts them. Waiting long for the write lock would hold up the
// answer: a busy file leaves the count to this process's own (Impl::logonFailures).
int StoredLogonFailures(sqlite3* con, const String& user) {
    sqlite3_stmt* st = nullptr;
    int n = 0;
    if (sqlite3_prepare_v2(con, "SELECT FAILURES FROM \"ORA$LOGON\" WHERE NAME = ?1", -1, &st, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(st, 1, user.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
    return n;
}

bool ExecForUser(sqlite3* con, const char* sql, const String& user) {
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(con, sql, -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(st, 1, user.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    return ok;
}

// Counts a failed logon of user (upper case); gives the failures in a row, this one included: the
// file's count, or this process's own when the file cannot take it.
int CountFailedLogon(Database::Impl& d, const String& user) {
    int stored = 0;
    if (!d.readOnly) {
        sqlite3* con = nullptr;
        try {
            con = OpenConnection(d);
        } catch (const EDatabaseError&) {
        }
        if (con != nullptr) {
            sqlite3_busy_timeout(con, 200);
            if (ExecForUser(con,
                            "INSERT INTO \"ORA$LOGON\" (NAME, FAILURES) VALUES (?1, 1) "
                            "ON CONFLICT (NAME) DO UPDATE SET FAILURES = FAILURES + 1",
                            user))
                stored = StoredLogonFailures(con, user);
            sqlite3_close_v2(con);
        }
    }
    std::lock_guard lk(d.mu);
    int& seen = d.logonFailures[user];
    seen = stored > 0 ? stored : seen + 1;
    return seen;
}

// A right password starts the user's count again.
void ClearFailedLogons(Database::Impl& d, const String& user) {
    {
        std::lock_guard lk(d.mu);
        d.logonFailures.erase(user);
    }
    if (d.readOnly) return;
    sqlite3* con = nullptr;
    try {
        con = OpenConnection(d);
    } catch (const EDatabaseError&) {
        return;
    }
    sqlite3_busy_timeout(con, 200);
    if (StoredLogonFailures(con, user) > 0)
        ExecForUser(con, "DELETE FROM \"ORA$LOGON\" WHERE NAME = ?1", user);
    sqlite3_close_v2(con);
}

// Whether this process may write the file and make its journals beside it.
bool Writable(const String& file) {
    if (::access(file.c_str(), W_OK) != 0) return false;
    const size_t slash = file.rfind('/');
    const String folder = slash == String::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    if (::access(folder.c_str(), W_OK) == 0) return true;
    return ::access((file + "-wal").c_str(), W_OK) == 0 && ::access((file + "-shm").c_str(), W_OK) == 0;
}

// A plain file path as an SQLite URI: characters with a meaning in URIs are escaped (an URI would
// allow options the caller did not choose), and an absolute path gets an empty authority, so that
// a path beginning with "//" is not read as a host name.
String FileUri(const String& file) {
    String uri = file.rfind('/', 0) == 0 ? "file://" : "file:";
    for (char c : file) {
        if (c == '?' || c == '#' || c == '%') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    return uri;
}

}  // namespace

void Database::Impl::OpenFile(const String& file, bool create) {
    uri = FileUri(file);
    if (readOnly) {
        // read through the journals another connection keeps (a shared memory file this process
        // cannot write is read as it is); without them, nothing is made: the file is taken as one
        // that nobody changes while it is open (SQLite's immutable)
        struct stat st {};
        const bool journals =
            ::stat((file + "-wal").c_str(), &st) == 0 || ::stat((file + "-shm").c_str(), &st) == 0;
        uri += journals ? "?mode=ro&readonly_shm=1" : "?mode=ro&immutable=1";
    }
    sqlite3* con = RawConnection(uri, readOnly);
    try {
        if (create) {
            ExecOrThrow(con, ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
        } else {
            CheckOurs(con, file);
        }
        Configure(con, memory, readOnly);
        if (!readOnly) {
            ExecOrThrow(con, kMetadata);
            AddSequenceLimits(con);
            ExecOrThrow(con, kSecurityMetadata);
        }
    } catch (...) {
        sqlite3_close_v2(con);
        throw;
    }
    keeper = con;
}

sqlite3* Database::OpenSqliteConnection() const {
    return OpenConnection(*impl_);
}

std::shared_ptr<Database> Database::Open(const String& path) {
    return OpenExisting(path, false);
}

std::shared_ptr<Database> Database::OpenReadOnly(const String& path) {
    return OpenExisting(path, true);
}

std::shared_ptr<Database> Database::OpenExisting(const String& path, bool readOnly) {
    if (path.empty()) RaiseOra(12154, "TNS:could not resolve the connect identifier specified");
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) RaiseFile(path, "no such database file");
        RaiseFile(path, std::strerror(errno));
    }
    if (S_ISDIR(st.st_mode)) RaiseFile(path, "it is a folder, not a database file");
    if (!S_ISREG(st.st_mode)) RaiseFile(path, "not a database file");
    if (st.st_size == 0) RaiseFile(path, "not a database file (it is empty)");
    std::shared_ptr<Database> db(new Database());
    db->impl_->path = path;
    db->impl_->readOnly = readOnly || !Writable(path);
    db->impl_->OpenFile(path, false);
    return db;
}

std::shared_ptr<Database> Database::Create(const String& path) {
    if (path.empty()) RaiseOra(12154, "TNS:could not resolve the connect identifier specified");
    // The file is made here, readable by its owner only; SQLite gives its journals the same mode.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int e = errno;
        struct stat st {};
        if (e == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            RaiseOra(27040, "file create error, unable to create file " + path + ": it is a folder");
        if (e == EEXIST)
            RaiseOra(27040, "file create error, unable to create file " + path + ": it already exists");
        RaiseOra(27040, "file create error, unable to create file " + path + ": " + std::strerror(e));
    }
    ::close(fd);
    std::shared_ptr<Database> db(new Database());
    db->impl_->path = path;
    try {
        db->impl_->OpenFile(path, true);
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
    return db;
}

std::shared_ptr<Database> Database::OpenMemory(const String& name) {
    // A private temporary file in WAL mode, removed with the database: SQLite's in-memory databases
    // lock readers out while another connection writes, which an Oracle client never sees.
    std::shared_ptr<Database> db(new Database());
    db->impl_->memory = true;
    db->impl_->path = name;
    String safe;
    for (char c : name)
        safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
    const char* dir = std::getenv("TMPDIR");
    String tmpl = String(dir && *dir ? dir : "/tmp") + "/torva-" + safe.substr(0, 40) + "-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());  // mode 0600
    if (fd < 0) RaiseOra(1034, "ORACLE not available (cannot create a temporary database)");
    ::close(fd);
    db->impl_->file = buf.data();
    db->impl_->OpenFile(db->impl_->file, true);
    return db;
}

const String& Database::Path() const {
    return impl_->path;
}

bool Database::ReadOnly() const {
    return impl_->readOnly;
}

void Database::SetLoginCheck(LoginCheck check, PasswordStore store) {
    std::lock_guard lk(impl_->mu);
    impl_->login = std::move(check);
    impl_->passwordStore = std::move(store);
}

std::unique_ptr<Session> Database::Connect(const String& user, const String& password) {
    LoginCheck check;
    {
        std::lock_guard lk(impl_->mu);
        check = impl_->login;
    }
    // guessing is slowed down: each refusal of the user's in a row is answered later than the one
    // before (FailedPasswordDelay), whichever connection or process made it
    const String name = UpperText(user);
    auto refuse = [&] {
        const auto wait = FailedPasswordDelay(CountFailedLogon(*impl_, name));
        std::function<void(std::chrono::milliseconds)> pause;
        {
            std::lock_guard lk(impl_->mu);
            pause = impl_->logonPause;
        }
        if (wait.count() > 0) {
            if (pause)
                pause(wait);
            else
                std::this_thread::sleep_for(wait);
        }
        RaiseOra(1017, "invalid username/password; logon denied");
    };
    if (check) {
        auto r = check(user, password);
        if (!r) refuse();
        ClearFailedLogons(*impl_, name);
        return ConnectAs(user, *r);
    }
    // without the host's check: the engine's own users, once the database declares any
    auto s = ConnectAs(user, 0);
    if (CheckEnginePassword(*s->impl_, password) == false) {
        s.reset();
        refuse();
    }
    ClearFailedLogons(*impl_, name);
    return s;
}

std::unique_ptr<Session> Database::ConnectAs(const String& user, Int64 userId) {
    std::unique_ptr<Session> s(new Session());
    auto& si = *s->impl_;
    si.self = s.get();
    si.db = shared_from_this();
    si.user = UpperText(user);
    si.uid = userId;
    si.con = OpenConnection(*impl_);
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
    InstallLockWait(si);
    // a cancel stops the statement being stepped (never the engine's own ending of the work)
    sqlite3_progress_handler(
        si.con, 1000,
        [](void* p) { return StatementsCancelled() && static_cast<Session::Impl*>(p)->stepping > 0 ? 1 : 0; },
        &si);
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

const Routine* Database::FindRoutine(std::string_view name) const {
    return impl_->FindRoutine(name).get();
}

void Database::SetEnvironment(const String& key, const String& value) {
    std::lock_guard lk(impl_->mu);
    impl_->env[UpperText(key)] = value;
}

String Database::Environment(const String& key) const {
    std::lock_guard lk(impl_->mu);
    auto it = impl_->env.find(UpperText(key));
    return it == impl_->env.end() ? String() : it->second;
}

}  // namespace ora
