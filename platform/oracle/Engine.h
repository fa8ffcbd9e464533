// The embedded Oracle-dialect database engine.
//
// A Database is one SQLite database (a file in WAL mode, or a private temporary one for tests)
// plus what every connection to it shares: the registry of server routines, the login check, the
// catalogue and the statement translation cache. A Session is one connection with its own user,
// package state, clock and transaction. Tables of every schema live in the one database under the
// name "SCHEMA.TABLE", so a transaction spans all schemas; an unqualified name finds the table of
// the user's own schema, else the one schema that has it.
//
//   auto db = ora::Database::OpenMemory("test1");          // or ora::Database::Open("/path/db") or Create
//   db->SetLoginCheck([](const String& u, const String& p) -> std::optional<Int64> { ... });
//   auto s = db->Connect("SCOTT", "tiger");                   // ORA-01017 when refused
//   s->Execute("CREATE TABLE TORVA.T (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40))");
//   std::vector<ora::Bind> b{{"ID", 1}, {"NOME", "x"}};
//   s->Execute("INSERT INTO TORVA.T VALUES (:ID, :NOME)", b);
//   ora::Result r = s->Execute("SELECT * FROM TORVA.T");
//   r.Columns[0].Name == "ID"; r.Rows[0][1].AsString() == "x";
//
// Users, roles and privileges follow Oracle's model in the small, once the database declares a user
// or role (CREATE USER / CREATE ROLE; before that every connection may do everything): a user has
// every right on its own schema; other objects it reaches through SELECT, INSERT, UPDATE, DELETE
// and EXECUTE granted to it, to PUBLIC or to an enabled role (a role without a password at logon,
// one with a password through SET ROLE r IDENTIFIED BY pw). A statement is checked when translated:
// ORA-00942 for an object the user may not see, ORA-01031 for one it may not change. SYS, SYSTEM
// and holders of DBA are administrators; a server routine runs with its owner's rights. ALTER
// SESSION SET NLS_DATE_FORMAT, NLS_NUMERIC_CHARACTERS and NLS_CURRENCY change how the session shows
// and reads dates and numbers. A statement the engine does not build raises ORA-03001.
//
// Every failure raises EDatabaseError carrying the Oracle code and text.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "rtl/SysUtils.h"
#include "rtl/Variants.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ora {

class Session;
class Database;
class Cursor;

// Data type of a result column, a bind or a routine parameter.
enum class DataKind { Unknown, Number, Text, Date, Blob, Clob };

const char* DataKindName(DataKind k);  // "NUMBER", "VARCHAR2", "DATE", "BLOB", "CLOB", "UNKNOWN"

struct ColumnInfo {
    String Name;                        // as Oracle reports it: unquoted names and expressions upper case
    DataKind Kind = DataKind::Unknown;  // Unknown only where nothing tells (e.g. a bare NULL)
    int Size = 0;                       // VARCHAR2/CHAR length when known from the catalogue, else 0
    int Precision = 0;                  // NUMBER(p,s) when known, else 0
    int Scale = 0;                      // NUMBER(p,s) scale; -1 when the column is a plain NUMBER
    bool Nullable = true;               // false for NOT NULL / PRIMARY KEY catalogue columns
    // "SCHEMA.TABLE.COLUMN" when a query's column is that table column as stored (a plain reference,
    // also through subqueries); empty for anything computed
    String Origin;
};

// One result row. Cells: Null for NULL; integral numbers Int64, other numbers double; text String;
// dates TDateTime (varDate); BLOB bytes as String.
// Numbers are decimal to 15 significant digits: every number the engine computes, converts or is
// bound is the nearest double of its 15-digit decimal, so 0.1 + 0.2 = 0.3 and SUM of ten 0.10 is 1
// (ORA-01426 past NUMBER's range). Dates keep whole seconds, years 1 to 9999 (ORA-01841).
using Row = std::vector<Variant>;

// One value of a row as a Row would hold it, read without a Variant: Null; Integer (the Int64 a
// Row holds for an integral number); Real (any other number, already the double of its 15-digit
// decimal); Date (the TDateTime's day number, whole seconds); Text (a text, or a BLOB's bytes, as
// a Row holds both as String). A Text's bytes belong to the row it was read from.
struct Cell {
    enum Kind : std::uint8_t { Null, Integer, Real, Date, Text };
    Kind kind = Null;
    Int64 integer = 0;      // Integer
    double real = 0;        // Real, Date
    std::string_view text;  // Text
};

// The row being fetched, column by column, in the select list's order: row[c] gives the same value
// as the c-th cell of the Row the statement's result would hold (so Value(c) == Row[c]).
class RowView {
  public:
    size_t size() const { return count_; }
    Cell operator[](size_t c) const;
    Variant Value(size_t c) const;

    // For the engine: a view over a statement's current row (kinds: each column's DataKind) or over
    // a Row of values.
    RowView(sqlite3_stmt* st, const DataKind* kinds, size_t count) : st_(st), kinds_(kinds), count_(count) {}
    explicit RowView(const Row& row) : row_(&row), count_(row.size()) {}

  private:
    sqlite3_stmt* st_ = nullptr;
    const DataKind* kinds_ = nullptr;
    const Row* row_ = nullptr;
    size_t count_ = 0;
};

enum class BindDir { In, Out, InOut };

// A named bind. Name without the colon, matched without regard to case ("1" for ":1").
// Value: the input value (an empty String binds NULL, as Oracle treats '' as NULL); for Out and
// InOut binds the statement's output is written back into Value (PL/SQL blocks).
// Type: the declared type. Text bound with Type Number or Date is converted first (ORA-01722 /
// ORA-018xx when it cannot be); without a Type, text compared with or stored into a NUMBER or DATE
// column is converted as Oracle converts it. A bind whose Value is a TDateTime (or whose Type is
// Date) is a date to the statement: TO_CHAR(:D, 'DD/MM/YYYY'), TRUNC(:D), :D + 1 and SELECT :D
// treat it as one.
struct Bind {
    String Name;
    Variant Value;
    BindDir Dir = BindDir::In;
    DataKind Type = DataKind::Unknown;  // declared type; text is converted to it before binding
    Bind() = default;
    Bind(String name, Variant value, BindDir dir = BindDir::In, DataKind type = DataKind::Unknown)
        : Name(std::move(name)), Value(std::move(value)), Dir(dir), Type(type) {}
};

struct Result {
    std::vector<ColumnInfo> Columns;  // empty for statements that return no rows
    std::vector<Row> Rows;            // every row, fetched at once; take over with std::move
    Int64 RowsAffected = 0;           // INSERT/UPDATE/DELETE: rows changed; SELECT: rows returned
};

// ---------------------------------------------------------------------------------------------
// Server routines. Names are "SCHEMA.PACKAGE.ROUTINE" or "SCHEMA.ROUTINE", matched without regard
// to case. A callable gets the calling session (package state, the clock, running SQL on the same
// connection) and the argument values.

struct RoutineParam {
    String Name;
    BindDir Dir = BindDir::In;
    DataKind Kind = DataKind::Unknown;
    std::optional<Variant> Default;  // a parameter with a default may be left out
};

using ScalarFunction = std::function<Variant(Session&, std::span<const Variant> args)>;
// Out and InOut arguments are written into args in place.
using Procedure = std::function<void(Session&, std::span<Variant> args)>;
// Rows of a pipelined table function; each row has one cell per described column.
using TableFunction = std::function<std::vector<Row>(Session&, std::span<const Variant> args)>;

enum class RoutineKind { Function, Procedure, TableFunction };

struct Routine {
    String Name;  // upper case, as registered
    RoutineKind Kind = RoutineKind::Function;
    std::vector<RoutineParam> Params;         // may be empty for functions: then any argument count
    DataKind ResultKind = DataKind::Unknown;  // functions
    std::vector<ColumnInfo> Columns;          // table functions
    ScalarFunction Function;
    Procedure Proc;
    TableFunction Table;
};

// Login check installed by the host: user id for good credentials, nullopt to refuse.
using LoginCheck = std::function<std::optional<Int64>(const String& user, const String& password)>;
// Where the host keeps the passwords its login check verifies. CREATE USER u IDENTIFIED BY pw and
// ALTER USER u IDENTIFIED BY pw hand it the user (upper case) and the new password's hash (the form
// of oracle/Passwords.h; the password itself never leaves the engine); DROP USER u hands it an empty
// hash (the user's password goes). It runs on the statement's session, inside the statement (what it
// changes is undone with the statement) and with an administrator's rights; it raises to refuse
// (a user the host does not know), and the statement then changes nothing.
using PasswordStore = std::function<void(Session&, const String& user, const String& passwordHash)>;
using Clock = std::function<TDateTime()>;

class Database : public std::enable_shared_from_this<Database> {
  public:
    // An existing database file of this engine, in WAL mode. Never creates a file: a missing file,
    // a folder, a file that is not a database or a database of another program raises ORA-27041
    // (naming the file and why) and is left untouched.
    // A file this process may not write, or whose folder it may not write (access(2); so that the
    // journals could not be made), opens for reading only, as OpenReadOnly.
    static std::shared_ptr<Database> Open(const String& path);
    // An existing database file of this engine, for reading only, whoever may write it: queries
    // answer, and a statement that writes (DML, DDL, SELECT ... FOR UPDATE, seq.NEXTVAL) raises
    // "ORA-16000: database open for read-only access". Nothing is written or made beside the file.
    // A file whose journals are there (another connection has it open) is read through them; one
    // without them is read as a file that nobody changes while it is open.
    static std::shared_ptr<Database> OpenReadOnly(const String& path);
    // A new database file (ORA-27040 when the path exists or cannot be made). The file and its
    // journals are readable and writable by their owner only.
    static std::shared_ptr<Database> Create(const String& path);
    // A fresh private database for tests and tools: every connection of this Database sees the same
    // data; each call gives a new, empty database (the name is only a label). It lives in a private
    // temporary file in WAL mode, removed when the Database goes away, so that readers on other
    // connections see the committed data while a connection holds a transaction, as in Oracle.
    static std::shared_ptr<Database> OpenMemory(const String& name);

    ~Database();
    Database(const Database&) = delete;

    // A bare SQLite connection to this database, opened exactly as the engine opens its own (flags,
    // journal mode, synchronous, busy timeout, foreign keys, LIKE): for measuring the engine against
    // SQLite itself. The caller closes it with sqlite3_close_v2.
    sqlite3* OpenSqliteConnection() const;

    Database& operator=(const Database&) = delete;

    // Opens a connection. Runs the login check when one is installed (EDatabaseError
    // "ORA-01017: invalid username/password; logon denied" when refused); without one, a database
    // that declares users (CREATE USER) accepts only a user of its own with its password, and one
    // that declares none accepts every user with id 0. The user name is kept in upper case, as
    // Oracle's USER reports it. Guessing is slowed down as Oracle slows failed logons: a user's n-th
    // refusal in a row (counted in the database file, so by every connection and process; a right
    // password starts the count again) is answered after FailedPasswordDelay(n) (oracle/Passwords.h).
    std::unique_ptr<Session> Connect(const String& user, const String& password);
    // A connection that skips the login check (the host's own connection, fixtures, tools).
    std::unique_ptr<Session> ConnectAs(const String& user, Int64 userId = 0);

    // The host's login check, and where it keeps the passwords. Once a check is installed, users'
    // passwords are the host's: CREATE/ALTER USER ... IDENTIFIED BY go to the store (refused with
    // ORA-01031 without one) and the engine's own catalogue keeps none. Without a check, a user
    // identified externally logs on only through a host's check, so a password set for it here would
    // be one no logon reads: ALTER USER ... IDENTIFIED BY refuses it (ORA-01031).
    void SetLoginCheck(LoginCheck check, PasswordStore store = {});

    // Routine registry (shared by every connection). Registering a name again replaces it.
    void RegisterFunction(const String& name, ScalarFunction fn, DataKind resultKind = DataKind::Unknown,
                          std::vector<RoutineParam> params = {});
    void RegisterProcedure(const String& name, std::vector<RoutineParam> params, Procedure proc);
    void RegisterTableFunction(const String& name, std::vector<ColumnInfo> columns, TableFunction fn);
    // The routine registered under name (case-insensitive), or nullptr.
    const Routine* FindRoutine(std::string_view name) const;

    // Answers for SYS_CONTEXT('USERENV', ...): SERVER_HOST, HOST, DB_NAME, OS_USER (SESSION_USER is
    // the session's user). Defaults: the machine's host name, "TORVA", the OS user.
    void SetEnvironment(const String& key, const String& value);
    String Environment(const String& key) const;

    // A statement that needs the write lock while another process holds it waits at most this long
    // (then ORA-00054, naming the database and the program that holds it, as far as the system
    // tells: see ReadBusyDatabase); 0, the default, waits until that process's transaction ends, as
    // Oracle waits for a row lock. Sessions of this process are waited for without end whatever it is.
    void SetOtherProcessLockWait(int milliseconds);

    const String& Path() const;  // the file path, or the in-memory name
    bool ReadOnly() const;       // opened for reading only

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    Database();
    static std::shared_ptr<Database> OpenExisting(const String& path, bool readOnly);
    std::unique_ptr<Impl> impl_;
};

class Session {
  public:
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Database& Db() const;
    std::shared_ptr<Database> DbPtr() const;

    const String& UserName() const;
    Int64 UserId() const;

    // Package state: a key/value store that registered routines read and write (current company,
    // permission flags, ...). Keys are matched without regard to case. Missing keys read as Null.
    Variant GetState(const String& key) const;
    void SetState(const String& key, Variant value);
    void ClearState();

    // The clock behind SYSDATE; by default the process's clock (rtl Now: local time, or the day a
    // TScopedClock fixed), to the second.
    void SetClock(Clock clock);
    TDateTime Now() const;

    // Runs one statement (SQL or an anonymous PL/SQL block starting with BEGIN/DECLARE). A
    // trailing ";" on a SQL statement is ignored. Out/InOut binds receive their values. SYSDATE
    // is read once per statement. The translation is cached per statement text (and per which
    // binds hold dates), the prepared statement per session. May be called again from inside a
    // registered routine that the running statement calls (same connection).
    // Locks: SQLite admits one writer at a time, so the engine's one lock is the whole database's. A
    // statement that writes (DML, DDL, SELECT ... FOR UPDATE, LOCK TABLE, seq.NEXTVAL) takes it before
    // it reads, and the open work keeps it until it ends; while another session holds it the
    // statement waits as for a row lock: until that transaction ends, with NOWAIT ORA-00054 at once,
    // with WAIT n ORA-30006 after n seconds, and ORA-00060 at once when the holder is a session of the
    // same thread. Readers never wait, and each statement reads what was committed before it began.
    Result Execute(std::string_view sql, std::span<Bind> binds = {});
    Result Execute(std::string_view sql, std::vector<Bind>& binds) {
        return Execute(sql, std::span<Bind>(binds));
    }
    Result Execute(std::string_view sql, std::initializer_list<Bind> binds);
    // Runs a statement as Execute does, handing a query's rows to `sink` one at a time as they are
    // fetched instead of collecting them in Result::Rows (which stays empty), so that a client that
    // keeps the rows in a form of its own never holds them twice. The row handed over is reused for
    // the next one: take from it what is to be kept. Statements that routines run meanwhile collect
    // their rows as usual.
    using RowSink = std::function<void(Row& row)>;
    Result Execute(std::string_view sql, std::span<Bind> binds, const RowSink& sink);
    // Runs a statement as the RowSink form does, handing `sink` a view over each fetched row instead
    // of a Row, so that a client that keeps values in a form of its own reads them without a Variant
    // for each (see RowView). The view and the texts it gives are valid only while the sink runs.
    using RowViewSink = std::function<void(const RowView& row)>;
    Result Execute(std::string_view sql, std::span<Bind> binds, const RowViewSink& sink);
    // Runs a statement as the RowSink form does, telling `columns` a query's columns before its first
    // row is handed over (also for a query that gives no rows), so that a client writes a result out
    // as it is fetched and never holds it. The columns stay valid while the rows are handed over; a
    // column whose kind neither the query nor a bind tells is Unknown until a row tells it.
    using ColumnsSink = std::function<void(const std::vector<ColumnInfo>& columns)>;
    Result Execute(std::string_view sql, std::span<Bind> binds, const ColumnsSink& columns,
                   const RowSink& sink);

    // Opens a query as a forward-only cursor: its rows are computed and handed over one at a time as
    // the client fetches them (Cursor::Fetch), so that a client walking a large result once never
    // holds it. The statement is translated, checked and bound as Execute does, and its first row is
    // fetched now (so that its columns are known). A statement that is no plain query (DML, a block,
    // SELECT ... FOR UPDATE, one that draws a sequence) runs at once as Execute runs it, and the
    // cursor hands over the rows of its result.
    std::unique_ptr<Cursor> OpenCursor(std::string_view sql, std::span<Bind> binds = {});

    // Evaluates one expression ("NVL(:X, 0) + 1") with binds, as SELECT expr FROM DUAL would.
    Variant Evaluate(std::string_view expr, std::span<Bind> binds = {});

    // Client transactions: outside StartTransaction every statement commits on its own.
    void StartTransaction();  // EDatabaseError when one is already started
    void Commit();            // commits pending work and returns to autocommit
    void Rollback();          // undoes pending work and returns to autocommit
    bool InTransaction() const;

    // For the PL/SQL runner: COMMIT / ROLLBACK inside a block end the pending work but leave the
    // client's transaction mode as it is (a later Commit or Rollback by the client still succeeds).
    void CommitWork();
    void RollbackWork();
    // Opens work now if none is open (pending work collects in it until CommitWork/Commit; in
    // autocommit mode the caller must end it itself). The database transaction itself begins with
    // the work's first write.
    void BeginWork();
    bool WorkPending() const;  // work (or a database transaction) is open
    // The rows this connection's statements have inserted, updated or deleted since it opened (what
    // a routine's statements changed included): a call that changes it wrote.
    Int64 RowsChanged() const;
    // Savepoints inside the open work (names are plain identifiers).
    void Savepoint(const String& name);
    void RollbackToSavepoint(const String& name);
    void ReleaseSavepoint(const String& name);

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    friend class Database;
    Session();
    std::unique_ptr<Impl> impl_;
};

// A forward-only cursor over a query (Session::OpenCursor). It gives the rows as they were when it
// was opened, as Oracle's read consistency has it: what was committed then and what its session had
// written by then. Its statement holds that snapshot of the database while rows are left; before its
// session writes (DML, DDL, a lock, a sequence drawn) or rolls back, each of its open cursors reads
// the rows it has not handed over yet into itself and lets its statement go, so that an open cursor
// never keeps its session from writing and never shows a later write. Its statement ends (its
// snapshot let go) as soon as its last row has been fetched, on an error, and on Close.
class Cursor {
  public:
    ~Cursor();  // closes it
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The query's columns, as Execute's result describes them, except that a column whose kind
    // neither the query nor a bind tells takes the kind of the first row's value (text when the
    // first row holds none). Empty for a statement that gives no rows.
    const std::vector<ColumnInfo>& Columns() const;
    // A query: the rows handed over so far; DML and blocks: the rows they changed.
    Int64 RowsAffected() const;
    // The next row, handed to `sink` as a view valid while the sink runs; false once there is none
    // (from then on always false). An error computing the row (a conversion, a routine's failure,
    // ORA-01013 when cancelled) is raised as Execute raises it, and the cursor then has no more rows.
    // A closed cursor, or one whose session has gone, raises ORA-01001.
    bool Fetch(const Session::RowViewSink& sink);
    bool Fetch(Row& row);  // the next row as the Row Execute's result would hold
    // Ends the statement and forgets the rows read ahead; a later Fetch raises ORA-01001.
    void Close();

    struct State;

  private:
    friend class Session;
    Cursor();
    std::unique_ptr<State> state_;
};

// Cancelling what this process runs (an interrupt of a command-line tool). After
// CancelStatements(), which a signal handler may call, the statement each session is running stops
// with "ORA-01013: user requested cancel of current operation" and is undone as a failed statement
// is: a query or DML within a few thousand of its steps, a PL/SQL block before its next statement, a
// wait for the write lock at once. Every later statement stops the same way; ending the work
// (Rollback) still works. It lasts as long as the process.
void CancelStatements();
bool StatementsCancelled();
// Raises ORA-01013 when the statements are cancelled.
void CheckCancelled();

// What a write says that waited its bound (Database::SetOtherProcessLockWait) for another
// process's write transaction: "ORA-00054: ...: the database PATH is held in a write transaction by
// HOLDER (waited N s)". HOLDER is the holding program by its executable's name and its process,
// "orasql (pid 1234)" (never its command line, which may carry a password or a path), or "another
// process" where the system does not tell.
struct BusyDatabase {
    String Path;    // the database file
    String Holder;  // "orasql (pid 1234)"; empty where the system did not tell
};
// The busy database a message tells of (its first line that does), or nullopt for any other message.
std::optional<BusyDatabase> ReadBusyDatabase(std::string_view message);

// Raises EDatabaseError with "ORA-nnnnn: text" and ErrorCode nnnnn.
[[noreturn]] void RaiseOra(int code, const String& text);
String OraMessage(int code, const String& text);

}  // namespace ora
