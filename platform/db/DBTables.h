// Database, queries, update statements and stored procedures on the embedded engine.
//
//   TDatabase* db = New<TDatabase>(module);
//   db->SetDatabaseName("Data_Base");
//   db->SetHandle(&hostSession);                 // attach the host's connection (not ours to close)
//
//   TQuery* q = New<TQuery>(form);
//   q->SetDatabaseName("data_base");              // found by name, without regard to case
//   q->SQL().Text("SELECT * FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQ");
//   q->ParamByName("SEQ")->SetAsFloat(10);
//   q->Open();                                   // all rows fetched; no cursor stays open
//
// A query with UniDirectional set before it opens is forward-only (see TDataSet): it keeps a cursor
// open on the engine (ora::Cursor) and holds its current row alone, the next fetched as it moves on;
// the cursor's statement ends as soon as its last row is fetched, and on Close.
//
// Cached updates: q->SetCachedUpdates(true); q->SetUpdateObject(upd) with upd->ModifySQL() etc.
// using :FIELD for the new value and :OLD_FIELD for the value read from the database.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "db/DB.h"
#include "rtl/Classes.h"

namespace ora {
class Session;
class Database;
class Cursor;
}  // namespace ora

class TDBDataSet;

enum TTransIsolation { tiDirtyRead, tiReadCommitted, tiRepeatableRead };

class TDatabase : public TComponent {
    TORVA_CLASS(TDatabase, TComponent)
  public:
    explicit TDatabase(TComponent* AOwner = nullptr);
    ~TDatabase() override;

    // The name queries use to find this database ("Data_Base"); unique among the live databases
    // without regard to case.
    const String& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const String& name);
    // The database registered under that name, or null.
    static TDatabase* FindDatabase(std::string_view name);

    // NAME=VALUE lines. An own connection reads SERVER NAME (a server registered with
    // RegisterServer; nothing else is opened), USER NAME and PASSWORD.
    TStrings& Params() { return params_; }
    const TStrings& Params() const { return params_; }
    String DriverName;
    String SessionName = "Default";
    bool LoginPrompt = false;
    bool KeepConnection = true;
    TTransIsolation TransIsolation = tiReadCommitted;

    bool Connected() const { return session_ != nullptr; }
    void SetConnected(bool v) { v ? Open() : Close(); }
    // Opens a connection of its own from Params (BeforeConnect, login check, AfterConnect).
    // Does nothing while connected or attached.
    void Open();
    // Closes the datasets and, for a connection of its own, the connection. An attached connection
    // is only detached.
    void Close();
    // The connection in use. Attaching one that someone else owns makes the database connected
    // without running AfterConnect; detaching (null) or freeing the database leaves it open.
    ora::Session* Handle() const { return session_; }
    void SetHandle(ora::Session* session);
    bool IsHandleShared() const { return session_ != nullptr && !owned_; }

    void CloseDataSets();
    int DataSetCount() const { return static_cast<int>(dataSets_.size()); }
    TDBDataSet* DataSets(int i) const { return dataSets_.at(static_cast<size_t>(i)); }

    // Transactions; outside them every statement commits on its own.
    bool InTransaction() const;
    void StartTransaction();
    void Commit();
    void Rollback();
    // Applies the cached updates of the datasets in one transaction, then commits their caches.
    void ApplyUpdates(const std::vector<TDBDataSet*>& dataSets);
    // Runs one statement; returns the rows it changed.
    int Execute(const String& sql, TParams* params = nullptr);

    // This session's own writes by statement (ExecSQL, Execute) rather than through an update
    // object: a cached update finding its row changed since its query read it does not hold what
    // this session wrote itself into that table meanwhile against it. Marks only grow.
    static Int64 WriteMark();
    void NoteDirectWrites(const String& sql);
    Int64 DirectWriteMark(const String& table) const;  // 0: none since this database was made

    // What this session's update objects left in the rows of a master's table (by the row's ROWID
    // and column), so that a detail's save does not take the session's own header or observation
    // save for another user's change of the master row. A few values a column, a bounded number of
    // rows; only tables a linked master writes are kept (WatchMasterTable).
    void WatchMasterTable(const String& table);
    bool WatchesMasterTable(const String& table) const;
    void NoteValueLeft(const String& table, const String& rowId, const String& column, const Variant& value);
    const std::vector<Variant>* ValuesLeft(const String& table, const String& rowId,
                                           const String& column) const;

    TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

    // Servers an own connection can reach: SERVER NAME is looked up here (without regard to case).
    static void RegisterServer(const String& serverName, std::shared_ptr<ora::Database> db);
    static void UnregisterServer(const String& serverName);

    // The current transaction's number (0 outside transactions); work applied in it is sent again
    // when it rolls back.
    Int64 TransactionSerial() const;
    ora::Session& CheckSession();

  private:
    friend class TDBDataSet;
    void AddDataSet(TDBDataSet* ds);
    void RemoveDataSet(TDBDataSet* ds);
    void EndTransaction(bool committed);

    String databaseName_;
    TStringList params_;
    ora::Session* session_ = nullptr;
    std::unique_ptr<ora::Session> owned_;
    std::vector<TDBDataSet*> dataSets_;
    mutable Int64 txnSerial_ = 0;
    std::map<String, Int64> directWrites_;             // table -> last mark
    std::map<String, std::vector<String>> writtenBy_;  // statement text -> tables it writes
    std::vector<String> masterTables_;
    std::map<String, std::map<String, std::vector<Variant>>> valuesLeft_;  // TABLE#ROWID -> column -> values
    std::vector<String> valuesLeftOrder_;                                  // the rows, oldest first
};

// A write refused because another session changed or deleted its row since this form read it.
class EChangedByOthers : public EDatabaseError {
  public:
    using EDatabaseError::EDatabaseError;
};

// The refusal of a write over another session's change or delete of `row` ("o pedido 1003"), in the
// users' words: what a stale save says.
String ChangedByOthersText(const String& row);

// One unit of work: a write whose checks read rows other than the one it writes (the order's items
// against a limit, a cut against its item, a box that may be reserved once, the next position on a
// list) re-reads them here, checks them and writes, all under the database's write lock, so that
// what was checked is what is stored when the write commits.
//
//   {
//       TUnitOfWork work(db, {"TORVA_VEN.ITEM_PEDIDO"}, action);   // the write lock, taken now
//       ... read the rows as stored, check, write ...
//       work.Commit();
//   }   // left without Commit (a refusal, an error): everything written in it is undone
//
// The lock is the tables' (LOCK TABLE ... IN EXCLUSIVE MODE: other sessions read, none writes them
// until the unit ends; on the embedded engine the whole database's, as every write lock is). A unit
// begun inside an open transaction is part of it: that transaction's owner commits or undoes it, and
// Commit only marks the unit done. A refusal is best told after the unit ended, so that no other
// session waits on a message box.
// The action a unit of work is made for (an entry of the library's list of writing actions): its
// name and what its writes may touch, each a table or a server routine ("SCHEMA.TABLE",
// "SCHEMA.PACKAGE.ROUTINE"; a name with or without its schema matches).
struct TWriteAction {
    String Name;
    std::vector<String> Writes;
};

class TUnitOfWork {
  public:
    // A unit made for an action, under the lock of lockTables: the guard (Required) refuses a write
    // in it to a table or routine the action does not list.
    TUnitOfWork(TDatabase* db, const std::vector<const char*>& lockTables, TWriteAction action);
    // A unit of actionName under the lock of the table dataSet's update object writes (a dataset
    // without one: the first write's): the action writes what that object's statements write (the
    // tables they name, the routines they call).
    TUnitOfWork(TDatabase* db, TDataSet* dataSet, const String& actionName);
    // A unit made for no action: the guard then only asks that some unit be open, whatever it
    // writes. Only the host's stand-in (hostsim) and the tests of this layer make one; every unit of
    // the library is made for its entry of the list of writing actions (dados::UnidadeDeTrabalho).
    static TUnitOfWork ForHostAndTests(TDatabase* db, std::initializer_list<const char*> lockTables);
    ~TUnitOfWork();
    TUnitOfWork(const TUnitOfWork&) = delete;
    TUnitOfWork& operator=(const TUnitOfWork&) = delete;

    void Commit();
    TDatabase* Database() const { return db_; }
    // The action the unit is made for, or null for a unit made for none (the guard then only asks
    // that some unit be open).
    const TWriteAction* Action() const { return action_ ? &*action_ : nullptr; }

    // The test builds' guard, on while the environment holds TORVA_WRITES_NEED_UNIT=1 (the test
    // fixtures on the host's database set it, and the processes they start inherit it): a write sent
    // through this layer on a connection with no unit open is an error naming the statement, before
    // anything is written (an INSERT, UPDATE, DELETE or MERGE; a cached update's apply), or undone
    // (a block or a stored procedure that changed rows, but for what it committed itself). Off, as in
    // the users' builds, nothing is
    // checked. What the engine's own sessions run (a schema, demo data, a fixture's rows, the host's
    // hand-over rows) is not this layer's and is not checked. While only units made for an action
    // are open, a write must also be theirs: a statement or cached update writing a table none of
    // them lists is refused before it runs ("... outside a unit of work: TABLE is not written by
    // ACTION: statement"), and so is a block that changed rows while it names a table or calls a
    // routine none lists (its changes undone).
    static bool Required();
    // A unit is open on the connection.
    static bool OpenOn(const ora::Session& session);

  private:
    friend class TQuery;  // WriteRowAsRead's unit, part of its caller's
    TUnitOfWork(TDatabase* db, std::initializer_list<const char*> lockTables);
    void Begin(const std::vector<String>& lockTables);
    void End();
    TDatabase* db_;
    std::optional<TWriteAction> action_;
    ora::Session* session_ = nullptr;  // counted as a unit open on it until the unit ends
    bool own_ = false;
    bool ended_ = false;
};

// The original's intermediate classes; code tests class names against them.
class TBDEDataSet : public TDataSet {
    TORVA_CLASS(TBDEDataSet, TDataSet)
  public:
    using TDataSet::TDataSet;
};

class TDBDataSet : public TBDEDataSet {
    TORVA_CLASS(TDBDataSet, TBDEDataSet)
  public:
    explicit TDBDataSet(TComponent* AOwner = nullptr) : TBDEDataSet(AOwner) {}
    ~TDBDataSet() override;

    const String& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const String& name);
    // The database of DatabaseName (EDatabaseError when there is none); connects it when needed.
    TDatabase* Database() const;
    TDatabase* OpenDatabase();

  protected:
    Int64 CurrentTransaction() const override;
    void InternalClose() override;
    void Attach(TDatabase* db);

  private:
    friend class TDatabase;
    String databaseName_;
    TDatabase* attached_ = nullptr;
};

class TUpdateSQL;

class TQuery : public TDBDataSet {
    TORVA_CLASS(TQuery, TDBDataSet)
  public:
    explicit TQuery(TComponent* AOwner = nullptr);
    ~TQuery() override;

    // Changing the text closes the query and rebuilds Params (values of params that keep their
    // name are kept).
    TStrings& SQL() { return sql_; }
    const TStrings& SQL() const { return sql_; }
    // The text sent to the database ("::" as ":" when ParamCheck is on).
    String Text() const;

    TParams& Params() { return params_; }
    TParam* ParamByName(std::string_view name) { return params_.ParamByName(name); }
    int ParamCount() const { return params_.Count(); }
    bool ParamCheck() const { return paramCheck_; }
    void SetParamCheck(bool v);

    void Prepare();
    void UnPrepare() { prepared_ = false; }
    bool Prepared() const { return prepared_; }
    // Runs a statement or a PL/SQL block; OUT parameters receive their values.
    void ExecSQL();
    int RowsAffected() const { return rowsAffected_; }

    // Master-detail: params without a value of their own take the same-named field of the
    // master's current row, and the query re-opens whenever the master moves.
    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* ds);

    // Master-detail without binding or re-opening: the dataset whose current row these rows hang on
    // (the order of these items); the form binds the params and re-opens the query itself. Applying
    // this query's cached updates (a detail linked by MasterSource or by DataSource) first checks,
    // under the same write lock, that the master's row as stored is still the row as the master read
    // it, or as this session's own saves left it: a master row another session changed since
    // (closed, cancelled, its prices or customer) or deleted refuses the detail's save as a stale save
    // of the master is refused, nothing written. The master's row is the one its own modify statement
    // finds; a master without one, or whose row is not stored yet, is not checked. The columns
    // compared are those of the master's table the master query read: read as stored, against the
    // value read; read through a computation under the column's own name (NVL(FECHADO, 0) FECHADO),
    // against the value stored when a detail of that row first read its rows. What the session itself
    // wrote into the master's table by statements since the master read its rows is not someone
    // else's, as for the master's own save.
    TDataSource* MasterSource() const { return masterSource_; }
    void SetMasterSource(TDataSource* ds);

    TUpdateSQL* UpdateObject() const { return updateObject_; }
    void SetUpdateObject(TUpdateSQL* u);

    // Writes that reach this query's current row by another road than its cached updates (a stored
    // procedure that closes the order, a statement of the form's own), guarded as a stale save is:
    // first, under the write lock, the row as stored against the row as this query read it (or as this
    // session's own saves left it), as a detail's save checks its master's row; a row another session
    // changed or deleted since is refused with the same message ("Outro usuário alterou ou excluiu ..."),
    // nothing written. Then `writes` runs in that same piece of work (the caller's unit of its action,
    // which must be open: writes with none are refused), so that nobody writes between the check and them; it
    // is committed with them (a block's own COMMIT ends it), or undone when they fail. Without `writes`, only
    // the check: before something that cannot be undone (a web-service call) is made for the row. A row not
    // stored yet, or a query without a modify statement that finds its row, is not checked.
    void WriteRowAsRead(const std::function<void()>& writes = {});
    // What is stored now in the current row (in the columns named, upper case; every column when none
    // is) is this session's own doing or known to it: written through a connection of its own (a
    // web-service client that stores its answer on the row), or read afresh by the form, which acts on
    // it. A later check of the row (WriteRowAsRead, a detail's save) takes those values as the
    // session's, as it takes what its update objects left.
    void TakeStoredRowAsOwn(const std::vector<String>& columns = {});
    // The values named (column upper case, value) are this session's own in the current row's stored
    // row: what a connection of its own wrote there, as that connection says it wrote it (whatever
    // another session wrote over it since).
    void TakeValuesAsOwn(const std::vector<std::pair<String, Variant>>& values);
    // Writes values (column upper case, value) into the current row as stored, where `condition` (the
    // caller's own SQL on the row's columns; empty for none) holds, and takes them as this session's
    // own (TakeValuesAsOwn): a write of the form's own row by a statement of its own that later checks
    // of the row (WriteRowAsRead, a detail's save) still make on every other column, as they do not
    // after a statement whose writes the session cannot tell. Run inside the caller's unit of work;
    // the number of rows written (0 or 1).
    int WriteValuesAsOwn(const std::vector<std::pair<String, Variant>>& values, const String& condition = "");

    bool RequestLive = false;
    // Forward-only from the next open: the rows are fetched one at a time as the query moves on.
    bool UniDirectional = false;

  protected:
    void InternalOpen(TPackedRows& rows) override;
    bool InternalFetch(TPackedRows& rows) override;
    void InternalClose() override;
    bool GetCanModify() const override;
    void ApplyOne(TUpdateKind kind, const Row& values, const Row& original) override;
    void Notification(TComponent* c, TOperation op) override;

  private:
    class MasterLink;
    friend class MasterLink;
    friend class TUpdateSQL;
    void QueryChanged();
    void RefreshParams();
    void SetParamsFromMaster();

    TStringList sql_;
    TParams params_;
    bool paramCheck_ = true;
    bool prepared_ = false;
    int rowsAffected_ = -1;
    TUpdateSQL* updateObject_ = nullptr;
    std::unique_ptr<MasterLink> masterLink_;
    std::unique_ptr<ora::Cursor> cursor_;  // forward-only: the rows not fetched yet
    // The table column each field read as stored (upper-case field name -> SCHEMA.TABLE.COLUMN),
    // and when the rows were read (TDatabase::WriteMark).
    String OriginOf(const TField* f) const {
        auto it = origins_.find(UpperCase(f->FieldName()));
        return it == origins_.end() ? String() : it->second;
    }
    std::map<String, String> origins_;
    Int64 readMark_ = 0;
    TDataSource* masterSource_ = nullptr;
    // The query of MasterSource (else of DataSource) when it has an update object.
    TQuery* MasterQuery() const;
    // Under the write lock, before this query writes a cached change: the master's row as stored
    // against the row as read (or as this session left it); refuses when another session changed it.
    void CheckMasterRow(TDatabase* db, ora::Session& s) const;
    // The same check of this query's own current row.
    void CheckRowStored(TDatabase* db, ora::Session& s);
    // On open: the stored values a master reads through a computation, for its row's later checks.
    void NoteMasterRowAsStored(ora::Session& s) const;
    // As a master: the stored values of the columns it reads through a computation, by ROWID, as
    // they were when a detail first read the rows of that row (cleared when this query re-reads).
    std::map<String, std::map<String, Variant>> storedWhenDetailRead_;
    // What this query's own inserts and modifies left in the database, by row (see DBTables.cpp).
    std::map<String, std::vector<std::vector<Variant>>> rowsLeft_;
};

// The statements that write a cached-update dataset's changes. A statement that is empty or only
// comments writes nothing (the dataset is still editable in its cache).
class TUpdateSQL : public TComponent {
    TORVA_CLASS(TUpdateSQL, TComponent)
  public:
    explicit TUpdateSQL(TComponent* AOwner = nullptr);
    ~TUpdateSQL() override;

    TStrings& InsertSQL() { return insertSQL_; }
    TStrings& ModifySQL() { return modifySQL_; }
    TStrings& DeleteSQL() { return deleteSQL_; }
    TStrings& SQL(TUpdateKind kind);
    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* ds) { dataSet_ = ds; }

    // Sends the statement of `kind` for the dataset's current record (what ApplyUpdates does for
    // each cached change).
    void Apply(TUpdateKind kind);

    // A modify or delete is refused, before anything is written, when the row is gone or a column
    // it writes was changed by someone else since the dataset read the row. The refusal names the
    // row by this caption, each :FIELD replaced by the row's value ("o pedido :NUMERO_PEDIDO");
    // empty: by its table and key.
    String RowCaption;

  private:
    friend class TQuery;
    TStringList insertSQL_, modifySQL_, deleteSQL_;
    TDataSet* dataSet_ = nullptr;
};

// A server procedure or function called by name. Params are taken from the routine's declaration
// when it is registered with parameter names (Prepare), or created in code; a function's value is
// the param "Result".
class TStoredProc : public TDBDataSet {
    TORVA_CLASS(TStoredProc, TDBDataSet)
  public:
    explicit TStoredProc(TComponent* AOwner = nullptr);

    const String& StoredProcName() const { return procName_; }
    void SetStoredProcName(const String& name);
    TParams& Params() { return params_; }
    TParam* ParamByName(std::string_view name) { return params_.ParamByName(name); }
    int ParamCount() const { return params_.Count(); }
    void Prepare();
    bool Prepared() const { return prepared_; }
    void ExecProc();

  protected:
    void InternalOpen(TPackedRows& rows) override;
    bool GetCanModify() const override { return false; }

  private:
    String procName_;
    TParams params_;
    bool prepared_ = false;
};
