// Internals shared by the engine's translation units (not part of the public interface).
// Internal to platform/oracle: the engine's units (and its tests) only.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

#include "oracle/Engine.h"
#include "oracle/Format.h"

namespace ora {

namespace ast {
class Parser;
}

String UpperText(std::string_view s);

// A failure of SQLite outside a statement (opening the catalogue, reading the privileges): a damaged
// database file raises ORA-01578 naming the file; anything else ORA-00600 with SQLite's text.
[[noreturn]] void RaiseCatalogueError(sqlite3* con);
// Whether a failure to read or write the database file at path came from a full disk: the system
// said so (ENOSPC), or the disk holding the file has next to no room left (SQLite reports a journal
// or shared-memory file it could not grow as an I/O error).
bool DiskFull(sqlite3* con, const String& path);

// A table or view of the catalogue.
struct TableInfo {
    String Name;  // stored name: "SCHEMA.TABLE" (or "TABLE" without a schema)
    bool IsView = false;
    std::vector<ColumnInfo> Columns;
    // A global temporary table: the table in the database file holds its definition and no rows;
    // each connection keeps its rows in a TEMP table of the same name, which SQLite finds first.
    enum { Permanent, DeleteRows, PreserveRows } Temporary = Permanent;
    std::vector<String> TempSql;  // the statements that make a connection's table and its indexes
    const ColumnInfo* Find(std::string_view upperName) const {
        for (const auto& c : Columns)
            if (c.Name == upperName) return &c;
        return nullptr;
    }
};

// Parses a declared column type ("NUMBER(10,2)", "VARCHAR2(40)", "DATE" ...).
ColumnInfo ColumnFromDecl(const String& name, const String& decl, bool notNull);

enum class StmtKind { Query, Dml, Ddl, Plsql, Transaction, Session, Nothing };

// Object privileges, as bits.
constexpr unsigned kPrivSelect = 1, kPrivInsert = 2, kPrivUpdate = 4, kPrivDelete = 8, kPrivExecute = 16;
constexpr unsigned kPrivTableAll = kPrivSelect | kPrivInsert | kPrivUpdate | kPrivDelete;

// A statement translated to SQLite.
// The check of the column an INSERT value goes into, as the SQL functions ora_num, ora_numcol,
// ora_datecol and ora_textcol make it.
struct ColumnCheck {
    enum Kind { None, Num, NumCol, DateCol, TextCol } K = None;
    int Precision = 0;  // NumCol
    int Scale = 0;      // NumCol
    Int64 Size = 0;     // TextCol: characters
    String Column;      // TextCol: "SCHEMA"."TABLE"."COLUMN" for the error text
};

struct Plan {
    StmtKind Kind = StmtKind::Nothing;
    std::vector<String> Sql;  // SQLite statements, run in order (one for queries and DML)
    // DML of several statements: those whose changes are no rows of the statement's count (a
    // MERGE's bookkeeping and its DELETE WHERE), by index in Sql
    std::vector<bool> Uncounted;
    std::vector<String> Binds;        // ?N -> bind name (upper case)
    std::vector<ColumnInfo> Columns;  // queries; DML: the values of its RETURNING clause
    bool Returning = false;           // DML with RETURNING: its rows are the written rows' values
    // An UPDATE of single columns, which SQLite checks for unique keys row by row where Oracle checks
    // them at the statement's end (SET K = K + 1): the rows it changes (rowid as "ORA$RID") with their
    // new values ("ORA$V1"...) of KeyColumns, as a SELECT over the target, for running it again in
    // steps when a key is found repeated halfway.
    String KeySelect;
    std::vector<String> KeyColumns;
    std::vector<String> ReturningInto;  // the binds RETURNING ... INTO writes (upper case)
    std::vector<String> ColumnBinds;    // queries: the bind a column shows as it is, else empty
    std::vector<std::shared_ptr<Routine>> TableFunctions;  // routines used as TABLE(...)
    String Table;                                          // DML: the target table (for error texts)
    std::vector<String> SetColumns;                        // UPDATE: the columns its SET writes
    String Verb;  // DML: INSERT, UPDATE, DELETE, MERGE; transactions: COMMIT...
    bool Cacheable = true;
    // An INSERT whose values are distinct binds: the statement without the column checks, and the
    // check of each bind (?N -> Checks[N-1]), made on the bound values before they are bound.
    String CheckedSql;
    std::vector<ColumnCheck> Checks;
    std::vector<String> TempTables;  // global temporary tables the statement uses (made before it runs)
    bool ClearsOnCommit = false;     // DML on a temporary table whose rows go at commit
    bool Locks = false;              // takes the write lock before it runs (FOR UPDATE, NEXTVAL, LOCK TABLE)
    int LockWait = -1;               // seconds it waits for the lock: -1 until it is free, 0 NOWAIT
    // DDL: a step of the host's run after Sql, inside the statement (CREATE/ALTER/DROP USER handing a
    // password to the host's store)
    std::function<void(Session&)> HostStep;
};

struct Database::Impl {
    String path;
    String uri;
    bool memory = false;
    bool readOnly = false;  // opened for reading only: every connection is, and writes raise ORA-16000
    String file;            // the temporary file behind an in-memory database
    sqlite3* keeper = nullptr;
    mutable std::mutex mu;
    LoginCheck login;
    PasswordStore passwordStore;
    std::unordered_map<String, std::shared_ptr<Routine>> routines;
    std::map<String, String> env;
    // failed logons in a row by user (upper case), as far as this process saw them, and how a refusal
    // waits (FailedPasswordDelay; by default it sleeps: tests count)
    std::map<String, int> logonFailures;
    std::function<void(std::chrono::milliseconds)> logonPause;
    std::atomic<std::uint64_t> schemaGen{1};
    // how long a statement waits for the write lock while another process holds it (milliseconds;
    // 0: until that process's transaction ends)
    std::atomic<int> otherProcessWaitMs{0};
    // translation cache (statement text -> plan), valid for one schema generation
    std::unordered_map<String, std::shared_ptr<const Plan>> plans;
    std::uint64_t plansGen = 0;
    // catalogue cache
    std::unordered_map<String, std::shared_ptr<const TableInfo>> tables;
    std::set<String> tableNames;  // every stored table and view name
    std::map<String, String> synonyms;
    std::uint64_t tablesGen = 0;

    std::shared_ptr<Routine> FindRoutine(std::string_view upperName) const;
    // Opens the keeper connection on the database file and sets uri. A new file (create) gets the
    // engine's mark; an existing one must carry it (or the engine's tables) before anything is
    // written. Then the engine's own tables are made when missing.
    void OpenFile(const String& file, bool create);
};

// A write to a database that is open for reading only (ORA-16000, naming the file and why).
[[noreturn]] void RaiseReadOnly(const Database::Impl& d);
// ORA-00054 of a write that waited waitedMs for another process's transaction: the database and
// the program holding it (empty: the system did not tell)
[[noreturn]] void RaiseBusyDatabase(const String& path, const String& holder, int waitedMs);

// A value as SQLite holds it, outside any statement.
struct SqlCell {
    int Type = SQLITE_NULL;  // SQLITE_NULL, SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB
    Int64 I = 0;
    double D = 0;
    String Text;           // TEXT and BLOB
    bool Decimal = false;  // a FLOAT that is a decimal number already (as DecimalNumber gives it)
};

// Where a query's rows go instead of its Result (Session::Execute with a sink): at most one is set.
struct Sinks {
    const Session::RowSink* rows = nullptr;
    const Session::RowViewSink* views = nullptr;
    const Session::ColumnsSink* columns = nullptr;  // told a query's columns before its rows
};

struct Session::Impl {
    Session* self = nullptr;
    std::shared_ptr<Database> db;
    sqlite3* con = nullptr;
    String user;
    Int64 uid = 0;
    std::map<String, Variant> state;
    Clock clock;
    bool clientTxn = false;
    Nls nls;
    std::exception_ptr pending;  // an error raised inside a SQL function
    std::unordered_map<String, Int64> currval;
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        std::shared_ptr<const Plan> plan;
        std::uint64_t lastUse = 0;        // stmtUses when last found
        sqlite3_stmt* checked = nullptr;  // an INSERT's statement without its column checks
        std::vector<String> clientNames;  // the client's bind names when last run, in its order
        std::vector<char> clientDates;    // and whether each held a date (a date bind is in the key)
        std::vector<int> bindSlots;       // where each of the plan's binds was among them (-1: none)
    };
    // statement keys looked up as views, so that finding a prepared statement copies no text
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view k) const noexcept { return std::hash<std::string_view>{}(k); }
    };
    std::unordered_map<String, Cached, KeyHash, std::equal_to<>>
        stmts;          // prepared statements by statement text
    String keyScratch;  // the key of the statement being looked up, built here without a new buffer
    // The entry last found by its key: the same statement run again with binds of the names and
    // kinds its entry last ran with (Cached::clientNames, clientDates) finds it without building and
    // hashing the key.
    struct LastFound {
        Cached* entry = nullptr;  // none; dropped with the entry
        String sql;               // the statement's text
        bool definer = false;     // run by a server routine with its owner's rights
    } lastFound;
    std::vector<SqlCell> insertCells;  // the checked values of the INSERT being run, kept for the next
    bool insertCellsBusy = false;      // in use (an INSERT run from inside another's run has its own)
    Sinks sinks;                       // the next statement's rows go there (Execute's sink)
    std::uint64_t stmtsGen = 0;
    std::uint64_t stmtUses = 0;
    std::set<String> modules;  // table-function modules created on this connection
    // Global temporary tables: this connection's TEMP tables with the definition each was made from,
    // and those whose rows go at the next commit
    std::map<String, String> tempTables;
    std::set<String> tempToClear;
    void EnsureTempTable(const String& storedName);
    void ClearTempRows();  // the rows of ON COMMIT DELETE ROWS tables (inside the committing transaction)
    void ReadTemporary(TableInfo& info);
    bool HasTempRows(const String& storedName);  // this connection's table of a temporary one has rows
    double now = 0;                              // SYSDATE of the running statement
    bool nowSet = false;
    int depth = 0;  // nesting of Execute (routines running SQL)
    // The session's cursors whose statement still runs (Session::OpenCursor): before the session
    // writes or rolls back, each reads the rows it has left into itself (ReadCursorsAhead).
    std::vector<Cursor::State*> cursors;
    void ReadCursorsAhead();
    void DetachCursors();    // the session goes: its cursors' statements end, and they answer ORA-01001
    bool ddlInWork = false;  // DDL ran in the open database transaction

    // Transactions and the write lock (Transactions.cpp)
    bool work = false;  // work is open for the client or a block (maybe no database transaction yet)
    std::vector<String> savepoints;  // savepoints (quoted) set before the database transaction began
    int stepping = 0;                // statements of this connection being stepped (routines called from SQL)
    int lockWait = -1;               // seconds the running statement waits for the write lock; -1: until free
    std::chrono::steady_clock::time_point lockUntil;
    int lockError = 0;  // why the last wait gave up: 54, 30006 or 60 (-54: another process held it too long)
    std::chrono::steady_clock::time_point lockWaitBegan;  // when the running wait for the lock began
    String lockHolder;                                    // who held it, as far as the system tells (for -54)
    bool registered = false;                              // listed as the holder of the database's write lock
    struct Drawn {
        Int64 Next = 0;
        bool Done = false;
    };
    std::map<String, Drawn> drawn;     // sequences advanced in the database transaction: their state after
    sqlite3_stmt* seqRead = nullptr;   // a sequence's row (prepared once)
    sqlite3_stmt* seqWrite = nullptr;  // a sequence's new state (prepared once)

    bool TxnOpen() const;          // a database transaction is open
    bool HoldsWriteLock() const;   // ... and it holds the write lock
    void ExpectWait(int seconds);  // how long the next statement waits for the lock
    void Settle();                 // between statements: forgets what a transaction SQLite ended itself left
    // Begins the database transaction of the work with the write lock (waiting as ExpectWait said),
    // then sets the savepoints that wait for it.
    void LockForWork();
    void EndTxn(bool commit);  // commits or rolls back; sequence values drawn stay drawn
    void KeepDrawnValues();    // after a rollback in the transaction, writes the drawn state back
    void Unregister();
    void LockTable(const Plan& plan);
    Int64 DrawSequence(const String& storedName);  // NEXTVAL

    // Privileges (Privileges.cpp). What the session may do, read again for each schema generation
    // (every change of users, roles and grants bumps it) and after SET ROLE.
    struct Privileges {
        std::uint64_t gen = 0;     // the schema generation they were read for; 0: read again
        bool enforced = false;     // the database declares users or roles
        bool admin = false;        // SYS, SYSTEM or the role DBA: no checks
        std::set<String> roles;    // enabled roles, with the roles granted to them
        std::set<String> granted;  // every role granted to the user or to PUBLIC
        std::unordered_map<String, unsigned> objects;  // object -> kPriv* bits held
        String tag;  // the enabled roles, as part of a translation's cache key
    } privs;
    std::optional<std::set<String>> chosenRoles;  // SET ROLE's choice; none: the roles of the logon
    bool chosenAll = false;                       // SET ROLE ALL
    int definer = 0;  // a server routine runs: its statements have the rights of its owner
    // Wrong role passwords given by SET ROLE on this connection since its last right one, and how
    // the session waits before it says so (FailedPasswordDelay; by default it sleeps: tests count).
    int roleFailures = 0;
    std::function<void(std::chrono::milliseconds)> pause;

    const Privileges& CurrentPrivileges();
    // Whether statements are checked: the database declares users or roles, the user is no
    // administrator and no server routine runs.
    bool CheckingPrivileges();
    // The translation cache's part of a key: translations were checked for these rights.
    const String& PrivilegeTag();
    unsigned ObjectPrivileges(const String& object);  // bits held on the object (after CurrentPrivileges)
    std::set<String> GrantableRoles();
    // Raises unless the session holds the privileges on the object (a table, view or sequence by
    // stored name): ORA-00942 (ORA-02289 for a sequence) when it holds none, else ORA-01031.
    void RequirePrivilege(const String& object, unsigned needed, int invisibleCode = 942);
    bool MayExecute(const String& routine);  // EXECUTE on the routine or its package
    // DDL on an object: its owner or an administrator (ORA-01031; ORA-00942 when not even seen).
    void RequireOwnership(const String& object, bool exists);

    void SchemaMayHaveChanged();  // after a rollback: forget the catalogue if DDL was undone

    ~Impl();
    void ClearStatements();
    // Drops the prepared statements of an older schema. Only between statements (depth 0): returns
    // false while a statement of this session runs, and the statements of that older schema must
    // then not be used.
    bool CatchUpStatements();
    std::shared_ptr<const TableInfo> FindTable(const String& storedName);
    // Resolves a table reference to its stored name; empty when there is none.
    String ResolveTable(const std::vector<String>& parts);
    String ResolveSequence(const String& name);             // stored sequence name, or empty
    String ResolveIndex(const std::vector<String>& parts);  // stored index name, or empty
    void RefreshCatalogue();
    [[noreturn]] void RaiseSqlite(int rc, const Plan* plan);
    // The statement broke a foreign key: ORA-02292 naming the key whose child rows it left without
    // their parent, else ORA-02291 naming the key of a row it wrote pointing at no parent.
    [[noreturn]] void RaiseForeignKey(const Plan* plan);
    void CheckPending();
    void Exec(const char* sql);
    double Now();
};

// What a cursor of Session::OpenCursor holds (Execute.cpp).
struct Cursor::State {
    Session::Impl* s = nullptr;  // the session, while the statement runs
    std::shared_ptr<const Plan> plan;
    sqlite3_stmt* st = nullptr;  // while the statement runs
    bool owned = false;          // prepared for the cursor (else the session's cached statement)
    std::vector<ColumnInfo> columns;
    std::vector<DataKind> kinds;  // what each column's values convert to
    bool positioned = false;      // st sits on a row not handed over yet
    bool fetching = false;        // st is being stepped
    bool closed = false;
    bool lost = false;         // its session went while the statement ran
    std::deque<Row> ahead;     // rows read ahead, to hand over before anything else
    std::exception_ptr error;  // what reading ahead met, raised once those rows are handed over
    Int64 count = 0;           // rows handed over
    Int64 affected = 0;        // DML and blocks
    double now = 0;            // the statement's SYSDATE, once read
    bool nowSet = false;

    // Steps to the next row: true when st sits on one; at the end or on an error the statement ends.
    bool Step();
    // Reads the rows left into `ahead` and ends the statement.
    void ReadAhead();
    // Ends the statement (a cached one is reset for its next use) and leaves the session's list.
    void End();
};

// An Oracle function of the engine's catalogue, as the translator calls it.
struct SqlFunction {
    std::string_view Name;  // Oracle name, upper case
    const char* Sql;        // SQLite function, or nullptr when the translator builds the call itself
    DataKind Kind;          // result kind; Unknown: the first argument's kind
    int MinArgs, MaxArgs;
};
// The catalogue entry of an Oracle function (upper-case name), or nullptr.
const SqlFunction* FindSqlFunction(std::string_view upperName);

// Waits for the write lock as the session's running statement asks (installed on each connection).
void InstallLockWait(Session::Impl& s);

// The Oracle functions as SQLite user functions, registered on each connection.
void RegisterSqlFunctions(Session::Impl& s);
// Makes the table function available as an eponymous virtual table on this connection. The module
// belongs to one registration: a routine registered again gets a module of its own.
void EnsureTableFunctionModule(Session::Impl& s, const std::shared_ptr<Routine>& routine);
String TableFunctionModuleName(const Routine& routine);

// Translates one statement (not a PL/SQL block). dateBinds: the binds (upper case) that hold
// dates, so that TO_CHAR(:D), TRUNC(:D), :D + 1 and the like treat them as dates.
std::shared_ptr<Plan> Compile(Session::Impl& s, std::string_view sql,
                              const std::set<String>* dateBinds = nullptr);

// While a server routine runs, the statements it runs have its owner's rights (the session's own
// are not checked): routines are the host's code, as an Oracle package runs as its definer.
class DefinerScope {
  public:
    explicit DefinerScope(Session::Impl& s) : s_(s) { ++s_.definer; }
    ~DefinerScope() { --s_.definer; }
    DefinerScope(const DefinerScope&) = delete;
    DefinerScope& operator=(const DefinerScope&) = delete;

  private:
    Session::Impl& s_;
};

// Users, roles, grants and the session's settings (Privileges.cpp). CompileSecurity fills the plan
// of CREATE/ALTER/DROP USER and ROLE, GRANT, REVOKE, SET ROLE and ALTER SESSION (false for any
// other statement) and raises ORA-03001 for the statements the engine does not build.
bool CompileSecurity(Session::Impl& s, ast::Parser& p, Plan& plan);
// Runs a plan of kind Session (SET ROLE, ALTER SESSION).
void RunSessionStatement(Session::Impl& s, const Plan& plan);
// Without a host's login check: whether the password is the engine user's (nullopt when the
// database declares no users or roles).
std::optional<bool> CheckEnginePassword(Session::Impl& s, const String& password);
// The security catalogue's tables, created with the engine's own.
extern const char* const kSecurityMetadata;

// Converts a value to SQLite and back.
void BindVariant(sqlite3_stmt* st, int index, const Variant& v, DataKind declared, const Nls& nls);

// What BindVariant binds for a value, and binding it.
SqlCell BindCell(const Variant& v, DataKind declared, const Nls& nls);
// CheckCellInPlace(out = BindCell(v, declared, nls), check, nls), into a cell reused from one
// value to the next (an INSERT's row): no cell in between, a date's seconds rounded once. `type` is
// v.VarType().
void BindCheckedCell(SqlCell& out, const Variant& v, DataKind declared, const ColumnCheck& check,
                     const Nls& nls);
// The statement reads the text of a cell that outlives its run (it is reset first) where it lies.
void BindCellTo(sqlite3_stmt* st, int index, const SqlCell& c, bool outlivesRun = false);
// The value a column check gives (the same routine as the SQL functions); raises as they do.
SqlCell CheckCell(const SqlCell& x, const ColumnCheck& check, const Nls& nls);
void CheckCellInPlace(SqlCell& x, const ColumnCheck& check, const Nls& nls);
void ResultVariant(sqlite3_context* ctx, const Variant& v);
Variant ValueToVariant(sqlite3_value* v, DataKind kind);

}  // namespace ora
