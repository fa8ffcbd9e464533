// Internals shared by the engine's translation units (not part of the public interface).
// Internal to platform/oracle: the engine's units (and its tests) only.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include "oracle/Engine.h"
#include "oracle/Format.h"

namespace ora {

String UpperText(std::string_view s);

// A table or view of the catalogue.
struct TableInfo {
    String Name;  // stored name: "SCHEMA.TABLE" (or "TABLE" without a schema)
    bool IsView = false;
    std::vector<ColumnInfo> Columns;
    const ColumnInfo* Find(std::string_view upperName) const {
        for (const auto& c : Columns)
            if (c.Name == upperName) return &c;
        return nullptr;
    }
};

// Parses a declared column type ("NUMBER(10,2)", "VARCHAR2(40)", "DATE" ...).
ColumnInfo ColumnFromDecl(const String& name, const String& decl, bool notNull);

enum class StmtKind { Query, Dml, Ddl, Plsql, Transaction, Nothing };

// A statement translated to SQLite.
struct Plan {
    StmtKind Kind = StmtKind::Nothing;
    std::vector<String> Sql;               // SQLite statements, run in order (one for queries and DML)
    std::vector<String> Binds;             // ?N -> bind name (upper case)
    std::vector<ColumnInfo> Columns;       // queries
    std::vector<String> ColumnBinds;       // queries: the bind a column shows as it is, else empty
    std::vector<std::shared_ptr<Routine>> TableFunctions;  // routines used as TABLE(...)
    String Table;                          // DML: the target table (for error texts)
    String Verb;                           // DML: INSERT, UPDATE, DELETE, MERGE; transactions: COMMIT...
    bool Cacheable = true;
    bool Locks = false;  // takes the write lock before it runs (FOR UPDATE, NEXTVAL, LOCK TABLE)
    int LockWait = -1;   // seconds it waits for the lock: -1 until it is free, 0 NOWAIT
};

struct Database::Impl {
    String path;
    String uri;
    bool memory = false;
    String file;  // the temporary file behind an in-memory database
    sqlite3* keeper = nullptr;
    mutable std::mutex mu;
    LoginCheck login;
    std::unordered_map<String, std::shared_ptr<Routine>> routines;
    std::map<String, String> env;
    std::atomic<std::uint64_t> schemaGen{1};
    // translation cache (statement text -> plan), valid for one schema generation
    std::unordered_map<String, std::shared_ptr<const Plan>> plans;
    std::uint64_t plansGen = 0;
    // catalogue cache
    std::unordered_map<String, std::shared_ptr<const TableInfo>> tables;
    std::set<String> tableNames;  // every stored table and view name
    std::map<String, String> synonyms;
    std::uint64_t tablesGen = 0;

    std::shared_ptr<Routine> FindRoutine(std::string_view upperName) const;
    // Opens the keeper connection on the database file (with the engine's own tables) and sets uri.
    void OpenFile(const String& file);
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
    };
    std::unordered_map<String, Cached> stmts;  // prepared statements by statement text
    std::uint64_t stmtsGen = 0;
    std::set<String> modules;  // table-function modules created on this connection
    double now = 0;            // SYSDATE of the running statement
    bool nowSet = false;
    int depth = 0;             // nesting of Execute (routines running SQL)
    bool ddlInWork = false;    // DDL ran in the open database transaction

    // Transactions and the write lock (Transactions.cpp)
    bool work = false;  // work is open for the client or a block (maybe no database transaction yet)
    std::vector<String> savepoints;  // savepoints (quoted) set before the database transaction began
    int stepping = 0;                // statements of this connection being stepped (routines called from SQL)
    int lockWait = -1;               // seconds the running statement waits for the write lock; -1: until free
    std::chrono::steady_clock::time_point lockUntil;
    int lockError = 0;        // why the last wait gave up: 54, 30006 or 60
    bool registered = false;  // listed as the holder of the database's write lock
    struct Drawn {
        Int64 Next = 0;
        bool Done = false;
    };
    std::map<String, Drawn> drawn;  // sequences advanced in the database transaction: their state after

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
    String ResolveSequence(const String& name);  // stored sequence name, or empty
    void RefreshCatalogue();
    [[noreturn]] void RaiseSqlite(int rc, const Plan* plan);
    void CheckPending();
    void Exec(const char* sql);
    double Now();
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
std::shared_ptr<Plan> Compile(Session::Impl& s, std::string_view sql, const std::set<String>* dateBinds = nullptr);

// Converts a value to SQLite and back.
void BindVariant(sqlite3_stmt* st, int index, const Variant& v, DataKind declared, const Nls& nls);
void ResultVariant(sqlite3_context* ctx, const Variant& v);
Variant ValueToVariant(sqlite3_value* v, DataKind kind);

}  // namespace ora
