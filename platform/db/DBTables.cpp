// TDatabase, TQuery, TUpdateSQL and TStoredProc on the embedded engine.
#include "db/DBTables.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include "oracle/Engine.h"
#include "oracle/Tokenizer.h"
#include "rtl/Unicode.h"

namespace {
std::vector<TDatabase*>& Databases() {
    static std::vector<TDatabase*> list;
    return list;
}

std::vector<std::pair<String, std::shared_ptr<ora::Database>>>& Servers() {
    static std::vector<std::pair<String, std::shared_ptr<ora::Database>>> list;
    return list;
}

Int64 NewTransactionSerial() {
    static Int64 serial = 0;
    return ++serial;
}

// The units of work open, by connection (the guard's count).
std::mutex& UnitsMutex() {
    static std::mutex mu;
    return mu;
}
std::map<const ora::Session*, std::vector<const TUnitOfWork*>>& OpenUnits() {
    static std::map<const ora::Session*, std::vector<const TUnitOfWork*>> units;
    return units;
}

std::vector<String> TablesWritten(std::string_view sql);
std::vector<String> RoutinesCalled(std::string_view sql);

// The units open on a connection as the guard sees them: none, one made for no action (only "some
// unit open" is asked), or only units made for actions, with what their writes may touch.
struct UnitsOpen {
    bool Any = false;
    bool Untagged = false;
    String Names;                // the actions, "a, b"
    std::vector<String> Writes;  // what they list, together
};
UnitsOpen UnitsOpenOn(const ora::Session& s) {
    UnitsOpen u;
    std::lock_guard lock(UnitsMutex());
    auto it = OpenUnits().find(&s);
    if (it == OpenUnits().end() || it->second.empty()) return u;
    u.Any = true;
    for (const TUnitOfWork* w : it->second) {
        const TWriteAction* a = w->Action();
        if (a == nullptr) {
            u.Untagged = true;
            continue;
        }
        u.Names += (u.Names.empty() ? "" : ", ") + a->Name;
        u.Writes.insert(u.Writes.end(), a->Writes.begin(), a->Writes.end());
    }
    return u;
}

// Whether a name as a statement writes it (with or without its schema) is one a list names.
bool Listed(const std::vector<String>& list, const String& name) {
    for (const String& l : list) {
        const String n = UpperCase(l);
        if (n == name || n.ends_with("." + name) || name.ends_with("." + n)) return true;
    }
    return false;
}

// What a statement writes (the tables it names as written, the routines it calls) that no open
// action lists; empty when the units open check nothing more.
std::vector<String> NotListed(const UnitsOpen& u, std::string_view sql) {
    std::vector<String> out;
    if (!u.Any || u.Untagged) return out;
    for (const std::vector<String>& names : {TablesWritten(sql), RoutinesCalled(sql)})
        for (const String& n : names)
            if (!Listed(u.Writes, n) && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    return out;
}

// What the guard knows of a statement from its first word: a write (DML), a block or call whose
// writes only running it tells, or neither (a query, a lock).
enum class Writes { No, Dml, Call };
Writes WritesOf(std::string_view sql) {
    std::vector<ora::Token> t;
    try {
        t = ora::Tokenize(sql);
    } catch (const EDatabaseError&) {
        return Writes::No;
    }
    if (t.empty()) return Writes::No;
    for (const char* w : {"INSERT", "UPDATE", "DELETE", "MERGE", "TRUNCATE"})
        if (t[0].Is(w)) return Writes::Dml;
    for (const char* w : {"BEGIN", "DECLARE", "CALL"})
        if (t[0].Is(w)) return Writes::Call;
    return Writes::No;
}

// The guard's error: the statement named, on one line, also told on standard error so that a caller
// that shows errors in a message box (a form) still leaves a trace the test run reads.
[[noreturn]] void RefuseOutsideUnit(const char* what, std::string_view sql) {
    String one;
    for (char c : sql) {
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (blank && (one.empty() || one.back() == ' ')) continue;
        one += blank ? ' ' : c;
    }
    while (!one.empty() && one.back() == ' ') one.pop_back();
    const String message = String(what) + " outside a unit of work: " + one;
    std::fprintf(stderr, "torva: %s\n", message.c_str());
    std::fflush(stderr);
    DatabaseError(message);
}

// The guard's error for a write in units made for actions that list none of what it writes.
[[noreturn]] void RefuseOutsideAction(const char* what, const UnitsOpen& u,
                                      const std::vector<String>& outside, std::string_view sql) {
    String names;
    for (const String& n : outside) names += (names.empty() ? "" : ", ") + n;
    RefuseOutsideUnit(what, names + " is not written by " + u.Names + ": " + String(sql));
}

// Runs a write of this layer on s (a statement, a stored procedure's call, a cached update's
// statement) under the guard (TUnitOfWork::Required): the one check every write road goes through.
// Outside any unit a statement that writes by its first word (and, with anyWrite, a block too) is
// refused before it runs, a block that changed rows is undone and refused; inside units made for
// actions only, a statement writing a table they do not list is refused before it runs, and a block
// naming or calling what they do not list is undone and refused when it changed rows.
void GuardWrite(ora::Session& s, std::string_view sql, const char* what, bool anyWrite,
                const std::function<void()>& run) {
    if (!TUnitOfWork::Required()) {
        run();
        return;
    }
    const Writes kind = WritesOf(sql);
    const UnitsOpen units = UnitsOpenOn(s);
    if (units.Any) {
        const std::vector<String> outside =
            kind == Writes::No ? std::vector<String>{} : NotListed(units, sql);
        if (outside.empty()) {
            run();
            return;
        }
        if (kind != Writes::Call) RefuseOutsideAction(what, units, outside, sql);
        const Int64 before = s.RowsChanged();
        s.Savepoint("TORVA_GUARD");
        run();
        if (s.RowsChanged() != before) {
            s.RollbackToSavepoint("TORVA_GUARD");
            RefuseOutsideAction(what, units, outside, sql);
        }
        s.ReleaseSavepoint("TORVA_GUARD");
        return;
    }
    if (anyWrite) RefuseOutsideUnit(what, sql);
    switch (kind) {
        case Writes::No:
            run();
            return;
        case Writes::Dml:
            RefuseOutsideUnit(what, sql);
        case Writes::Call:
            break;
    }
    const Int64 before = s.RowsChanged();
    const bool own = !s.WorkPending();
    if (own) s.BeginWork();
    try {
        run();
    } catch (...) {
        if (own && s.WorkPending()) s.RollbackWork();
        throw;
    }
    if (s.RowsChanged() != before) {
        if (own && s.WorkPending()) s.RollbackWork();
        RefuseOutsideUnit("Write", sql);
    }
    if (own && s.WorkPending()) s.CommitWork();
}

// Runs a statement of this layer on s under the guard (TUnitOfWork::Required).
void GuardedRun(ora::Session& s, std::string_view sql, const std::function<void()>& run) {
    GuardWrite(s, sql, "Write", false, run);
}

ora::DataKind KindOf(TFieldType t) {
    switch (t) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
        case ftGuid:
            return ora::DataKind::Text;
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftFMTBcd:
        case ftAutoInc:
        case ftLargeint:
        case ftBoolean:
            return ora::DataKind::Number;
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftTimeStamp:
            return ora::DataKind::Date;
        case ftBlob:
        case ftGraphic:
        case ftBytes:
        case ftVarBytes:
        case ftOraBlob:
        case ftTypedBinary:
            return ora::DataKind::Blob;
        case ftMemo:
        case ftFmtMemo:
        case ftOraClob:
            return ora::DataKind::Clob;
        default:
            return ora::DataKind::Unknown;
    }
}

TFieldType FieldTypeOf(const ora::ColumnInfo& c) {
    switch (c.Kind) {
        case ora::DataKind::Number:
            if (c.Scale == 0 && c.Precision > 0) {
                if (c.Precision <= 4) return ftSmallint;
                if (c.Precision <= 9) return ftInteger;
            }
            return ftFloat;
        case ora::DataKind::Date:
            return ftDateTime;
        case ora::DataKind::Blob:
            return ftBlob;
        case ora::DataKind::Clob:
            return ftMemo;
        default:
            return ftString;
    }
}

TFieldType FieldTypeOf(ora::DataKind k) {
    ora::ColumnInfo c;
    c.Kind = k;
    return FieldTypeOf(c);
}

ora::BindDir DirOf(TParamType t) {
    switch (t) {
        case ptOutput:
        case ptResult:
            return ora::BindDir::Out;
        case ptInputOutput:
            return ora::BindDir::InOut;
        default:
            return ora::BindDir::In;
    }
}

Variant BindValue(const Variant& v) {
    return v.IsEmpty() ? ::Null : v;
}

// Binds for every param; a param that never got a value nor a type is an error, as in the original.
std::vector<ora::Bind> BindsOf(const TParams& params, const TComponent* owner) {
    std::vector<ora::Bind> binds;
    binds.reserve(static_cast<size_t>(params.Count()));
    for (const auto& p : params) {
        if (!p->Bound() && p->DataType() == ftUnknown && p->ParamType() != ptOutput &&
            p->ParamType() != ptResult)
            DatabaseError("No value for parameter '" + p->Name() + "'", owner);
        binds.emplace_back(p->Name(), BindValue(p->Value()), DirOf(p->ParamType()), KindOf(p->DataType()));
    }
    return binds;
}

void ReadBack(TParams& params, const std::vector<ora::Bind>& binds) {
    for (const auto& b : binds) {
        if (b.Dir == ora::BindDir::In) continue;
        if (TParam* p = params.FindParam(b.Name)) {
            TFieldType t = p->DataType();
            p->SetValue(b.Value);
            if (t != ftUnknown) p->SetDataType(t);
        }
    }
}

String JoinLines(const TStrings& s) {
    String out;
    for (int i = 0; i < s.Count(); ++i) {
        if (i > 0) out.push_back('\n');
        out += s.Get(i);
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TDatabase

TDatabase::TDatabase(TComponent* AOwner) : TComponent(AOwner) {
    Databases().push_back(this);
}

TDatabase::~TDatabase() {
    Destroying();
    try {
        CloseDataSets();
    } catch (...) {
        // closing datasets raises nothing of its own; a handler's error must not escape a destructor
    }
    for (TDBDataSet* ds : dataSets_) ds->attached_ = nullptr;
    dataSets_.clear();
    session_ = nullptr;
    owned_.reset();
    std::erase(Databases(), this);
}

void TDatabase::SetDatabaseName(const String& name) {
    if (name == databaseName_) return;
    if (Connected()) DatabaseError("Cannot perform this operation on an open database", this);
    if (!name.empty()) {
        TDatabase* other = FindDatabase(name);
        if (other != nullptr && other != this) DatabaseError("Duplicate database name '" + name + "'", this);
    }
    databaseName_ = name;
}

TDatabase* TDatabase::FindDatabase(std::string_view name) {
    if (name.empty()) return nullptr;
    for (TDatabase* d : Databases())
        if (SameAsciiText(d->databaseName_, name)) return d;
    return nullptr;
}

void TDatabase::RegisterServer(const String& serverName, std::shared_ptr<ora::Database> db) {
    UnregisterServer(serverName);
    Servers().emplace_back(serverName, std::move(db));
}

void TDatabase::UnregisterServer(const String& serverName) {
    std::erase_if(Servers(), [&](auto& p) { return SameAsciiText(p.first, serverName); });
}

void TDatabase::Open() {
    if (session_ != nullptr) return;
    if (BeforeConnect) BeforeConnect(this);
    const String server = params_.Values("SERVER NAME");
    std::shared_ptr<ora::Database> db;
    for (auto& [name, d] : Servers())
        if (SameAsciiText(name, server)) db = d;
    if (!db) ora::RaiseOra(12154, "TNS:could not resolve the connect identifier specified");
    owned_ = db->Connect(params_.Values("USER NAME"), params_.Values("PASSWORD"));
    session_ = owned_.get();
    txnSerial_ = 0;
    if (AfterConnect) AfterConnect(this);
}

void TDatabase::Close() {
    if (session_ == nullptr) return;
    if (BeforeDisconnect) BeforeDisconnect(this);
    CloseDataSets();
    if (owned_) {
        if (owned_->InTransaction()) {
            owned_->Rollback();
            EndTransaction(false);
        }
        owned_.reset();
    }
    session_ = nullptr;
    txnSerial_ = 0;
    if (AfterDisconnect) AfterDisconnect(this);
}

void TDatabase::SetHandle(ora::Session* session) {
    if (session == session_) return;
    if (session_ != nullptr) {
        CloseDataSets();
        owned_.reset();
        session_ = nullptr;
    }
    session_ = session;
    txnSerial_ = 0;
}

ora::Session& TDatabase::CheckSession() {
    if (session_ == nullptr) DatabaseError("Cannot perform this operation on a closed database", this);
    return *session_;
}

void TDatabase::CloseDataSets() {
    for (TDBDataSet* ds : std::vector<TDBDataSet*>(dataSets_)) ds->Close();
}

void TDatabase::AddDataSet(TDBDataSet* ds) {
    if (std::find(dataSets_.begin(), dataSets_.end(), ds) == dataSets_.end()) dataSets_.push_back(ds);
}

void TDatabase::RemoveDataSet(TDBDataSet* ds) {
    std::erase(dataSets_, ds);
}

bool TDatabase::InTransaction() const {
    return session_ != nullptr && session_->InTransaction();
}

Int64 TDatabase::TransactionSerial() const {
    if (!InTransaction()) return 0;
    if (txnSerial_ == 0) txnSerial_ = NewTransactionSerial();
    return txnSerial_;
}

void TDatabase::StartTransaction() {
    CheckSession().StartTransaction();
    txnSerial_ = NewTransactionSerial();
}

void TDatabase::EndTransaction(bool committed) {
    const Int64 serial = txnSerial_;
    txnSerial_ = 0;
    if (!committed && serial != 0)
        for (TDBDataSet* ds : std::vector<TDBDataSet*>(dataSets_)) ds->TransactionRolledBack(serial);
}

void TDatabase::Commit() {
    CheckSession().Commit();
    EndTransaction(true);
}

void TDatabase::Rollback() {
    TransactionSerial();  // name the transaction even if it was started on the connection directly
    CheckSession().Rollback();
    EndTransaction(false);
}

void TDatabase::ApplyUpdates(const std::vector<TDBDataSet*>& dataSets) {
    const bool own = !InTransaction();
    if (own) StartTransaction();
    try {
        for (TDBDataSet* ds : dataSets) ds->ApplyUpdates();
        if (own) Commit();
    } catch (...) {
        if (own && InTransaction()) Rollback();
        throw;
    }
    for (TDBDataSet* ds : dataSets) ds->CommitUpdates();
}

namespace {
std::vector<String> TablesWritten(std::string_view sql);
}  // namespace

Int64 TDatabase::WriteMark() {
    static Int64 mark = 0;
    return ++mark;
}

void TDatabase::NoteDirectWrites(const String& sql) {
    auto known = writtenBy_.find(sql);
    if (known == writtenBy_.end()) {
        if (writtenBy_.size() > 512) writtenBy_.clear();
        known = writtenBy_.emplace(sql, TablesWritten(sql)).first;
    }
    if (known->second.empty()) return;
    const Int64 mark = WriteMark();
    for (const String& t : known->second) directWrites_[t] = mark;
}

Int64 TDatabase::DirectWriteMark(const String& table) const {
    Int64 mark = 0;
    for (const auto& [t, m] : directWrites_)
        if (t == table || table.ends_with("." + t) || t.ends_with("." + table)) mark = std::max(mark, m);
    return mark;
}

void TDatabase::WatchMasterTable(const String& table) {
    if (!WatchesMasterTable(table)) masterTables_.push_back(table);
}

bool TDatabase::WatchesMasterTable(const String& table) const {
    return std::find(masterTables_.begin(), masterTables_.end(), table) != masterTables_.end();
}

void TDatabase::NoteValueLeft(const String& table, const String& rowId, const String& column,
                              const Variant& value) {
    const String row = table + "#" + rowId;
    auto it = valuesLeft_.find(row);
    if (it == valuesLeft_.end()) {
        if (valuesLeftOrder_.size() >= 256) {
            valuesLeft_.erase(valuesLeftOrder_.front());
            valuesLeftOrder_.erase(valuesLeftOrder_.begin());
        }
        valuesLeftOrder_.push_back(row);
        it = valuesLeft_.emplace(row, std::map<String, std::vector<Variant>>{}).first;
    }
    std::vector<Variant>& values = it->second[column];
    if (values.size() >= 8) values.erase(values.begin());
    values.push_back(value);
}

const std::vector<Variant>* TDatabase::ValuesLeft(const String& table, const String& rowId,
                                                  const String& column) const {
    auto row = valuesLeft_.find(table + "#" + rowId);
    if (row == valuesLeft_.end()) return nullptr;
    auto values = row->second.find(column);
    return values == row->second.end() ? nullptr : &values->second;
}

int TDatabase::Execute(const String& sql, TParams* params) {
    ora::Session& s = CheckSession();
    String sent = sql;
    std::vector<ora::Bind> binds;
    if (params != nullptr) {
        sent = TParams().ParseSQL(sql, false);
        binds = BindsOf(*params, this);
    }
    NoteDirectWrites(sent);
    ora::Result r;
    GuardedRun(s, sent, [&] { r = s.Execute(sent, binds); });
    if (params != nullptr) ReadBack(*params, binds);
    return static_cast<int>(r.RowsAffected);
}

String ChangedByOthersText(const String& row) {
    return "Outro usuário alterou ou excluiu " + row +
           " depois que esta tela leu os dados. Nada foi gravado, para não desfazer o que ele gravou: "
           "feche esta tela e abra de novo para ver os dados atuais.";
}

// ---------------------------------------------------------------------------------------------
// TDBDataSet

TDBDataSet::~TDBDataSet() {
    if (attached_ != nullptr) attached_->RemoveDataSet(this);
    attached_ = nullptr;
}

void TDBDataSet::SetDatabaseName(const String& name) {
    if (name == databaseName_) return;
    CheckInactive();
    databaseName_ = name;
}

TDatabase* TDBDataSet::Database() const {
    if (databaseName_.empty()) DatabaseError("Database name missing", this);
    TDatabase* db = TDatabase::FindDatabase(databaseName_);
    if (db == nullptr) DatabaseError("Database '" + databaseName_ + "' not found", this);
    return db;
}

TDatabase* TDBDataSet::OpenDatabase() {
    TDatabase* db = Database();
    if (!db->Connected()) db->Open();
    Attach(db);
    return db;
}

void TDBDataSet::Attach(TDatabase* db) {
    if (attached_ == db) return;
    if (attached_ != nullptr) attached_->RemoveDataSet(this);
    attached_ = db;
    if (db != nullptr) db->AddDataSet(this);
}

void TDBDataSet::InternalClose() {
    Attach(nullptr);
}

Int64 TDBDataSet::CurrentTransaction() const {
    return attached_ != nullptr ? attached_->TransactionSerial() : 0;
}

// ---------------------------------------------------------------------------------------------
// TQuery

class TQuery::MasterLink : public TDataLink {
  public:
    explicit MasterLink(TQuery* q) : q_(q) {}

  protected:
    void ActiveChanged() override {
        if (q_->Active()) q_->RefreshParams();
    }
    void RecordChanged(TField* field) override {
        if (field == nullptr && q_->Active()) q_->RefreshParams();
    }
    void CheckBrowseMode() override {
        if (q_->Active()) q_->CheckBrowseMode();
    }

  private:
    TQuery* q_;
};

TQuery::TQuery(TComponent* AOwner) : TDBDataSet(AOwner), masterLink_(std::make_unique<MasterLink>(this)) {
    sql_.OnChange = [this](TObject*) { QueryChanged(); };
}

TQuery::~TQuery() {
    Destroying();
    sql_.OnChange = nullptr;
    masterLink_->SetDataSource(nullptr);
    if (masterSource_ != nullptr) masterSource_->RemoveFreeNotification(this);
    if (updateObject_ != nullptr && updateObject_->dataSet_ == this) updateObject_->dataSet_ = nullptr;
}

void TQuery::QueryChanged() {
    Close();
    prepared_ = false;
    if (paramCheck_) {
        TParams fresh;
        fresh.ParseSQL(JoinLines(sql_), true);
        fresh.AssignValues(params_);
        params_ = fresh;
    }
}

void TQuery::SetParamCheck(bool v) {
    if (v == paramCheck_) return;
    paramCheck_ = v;
    if (v) QueryChanged();
}

String TQuery::Text() const {
    String raw = JoinLines(sql_);
    // the text sent differs only where "::" stands for ":"; without it there is nothing to scan
    if (!paramCheck_ || raw.find("::") == String::npos) return raw;
    String sent;
    ParseSqlParams(raw, &sent);
    return sent;
}

void TQuery::Prepare() {
    OpenDatabase();
    prepared_ = true;
}

TDataSource* TQuery::DataSource() const {
    return masterLink_->DataSource();
}

void TQuery::SetDataSource(TDataSource* ds) {
    if (ds != nullptr && ds->DataSet() == this) DatabaseError("Circular datalinks are not allowed", this);
    if (TDataSource* old = masterLink_->DataSource()) old->RemoveFreeNotification(this);
    masterLink_->SetDataSource(ds);
    if (ds != nullptr) ds->FreeNotification(this);
}

void TQuery::SetUpdateObject(TUpdateSQL* u) {
    if (u == updateObject_) return;
    if (updateObject_ != nullptr) {
        if (updateObject_->dataSet_ == this) updateObject_->dataSet_ = nullptr;
        updateObject_->RemoveFreeNotification(this);
    }
    updateObject_ = u;
    if (u != nullptr) {
        if (u->dataSet_ != nullptr && u->dataSet_ != this) {
            if (auto* q = dynamic_cast<TQuery*>(u->dataSet_); q && q->updateObject_ == u)
                q->updateObject_ = nullptr;
        }
        u->dataSet_ = this;
        u->FreeNotification(this);
    }
}

void TQuery::Notification(TComponent* c, TOperation op) {
    TDBDataSet::Notification(c, op);
    if (op != opRemove) return;
    if (c == updateObject_) updateObject_ = nullptr;
    if (masterLink_ && c == masterLink_->DataSource()) masterLink_->SetDataSource(nullptr);
    if (c == masterSource_) masterSource_ = nullptr;
}

bool TQuery::GetCanModify() const {
    return CachedUpdates() && (updateObject_ != nullptr || OnUpdateRecord);
}

void TQuery::SetParamsFromMaster() {
    TDataSource* ds = masterLink_->DataSource();
    if (ds == nullptr || ds->DataSet() == nullptr || !ds->DataSet()->Active()) return;
    TDataSet* master = ds->DataSet();
    for (const auto& p : params_) {
        if (p->Bound()) continue;
        p->AssignField(master->FieldByName(p->Name()));
        p->SetBound(false);
    }
}

void TQuery::RefreshParams() {
    DisableControls();
    try {
        TDataSource* ds = masterLink_->DataSource();
        if (ds != nullptr && ds->DataSet() != nullptr && ds->DataSet()->Active() &&
            ds->DataSet()->State() != dsSetKey) {
            Close();
            Open();
        }
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

void TQuery::InternalOpen(TPackedRows& rows) {
    TDatabase* db = OpenDatabase();
    ora::Session& s = db->CheckSession();
    readMark_ = db->WriteMark();
    rowsLeft_.clear();
    storedWhenDetailRead_.clear();
    NoteMasterRowAsStored(s);
    SetParamsFromMaster();
    std::vector<ora::Bind> binds = BindsOf(params_, this);
    // each row packed from the statement's own row as it is fetched, so that a wide query's rows
    // are never held twice nor built as Variants first
    rows.clear();
    const auto pack = [&rows](const ora::RowView& row) { rows.push_back(row); };
    std::vector<ora::ColumnInfo> columns;
    cursor_.reset();
    if (UniDirectional) {
        // forward-only: its first row now, the others as it moves on
        cursor_ = s.OpenCursor(Text(), binds);
        cursor_->Fetch(pack);
        columns = cursor_->Columns();
    } else {
        columns = std::move(s.Execute(Text(), binds, pack).Columns);
    }
    SetUniDirectional(UniDirectional);
    if (columns.empty()) DatabaseError("Error creating cursor handle", this);
    TFieldDefs& defs = FieldDefs();
    defs.Clear();
    origins_.clear();
    for (const ora::ColumnInfo& c : columns) {
        String name = c.Name;
        for (int n = 1; defs.IndexOf(name) >= 0; ++n) name = c.Name + "_" + std::to_string(n);
        if (!c.Origin.empty()) origins_[UpperCase(name)] = c.Origin;
        const TFieldType t = FieldTypeOf(c);
        defs.Add(name, t, t == ftString ? c.Size : 0, false);
        if (c.Kind == ora::DataKind::Number && c.Precision > 0) defs.Find(name)->Scale = c.Scale;
    }
    prepared_ = true;
}

bool TQuery::InternalFetch(TPackedRows& rows) {
    rows.clear();
    return cursor_ != nullptr && cursor_->Fetch([&rows](const ora::RowView& row) { rows.push_back(row); });
}

void TQuery::InternalClose() {
    cursor_.reset();
    TDBDataSet::InternalClose();
}

void TQuery::ExecSQL() {
    CheckInactive();
    TDatabase* db = OpenDatabase();
    ora::Session& s = db->CheckSession();
    SetParamsFromMaster();
    std::vector<ora::Bind> binds = BindsOf(params_, this);
    const String text = Text();
    db->NoteDirectWrites(text);
    ora::Result r;
    GuardedRun(s, text, [&] { r = s.Execute(text, binds); });
    rowsAffected_ = static_cast<int>(r.RowsAffected);
    ReadBack(params_, binds);
    prepared_ = true;
}

namespace {

// What an UPDATE or DELETE statement of an update object writes: its table, the columns it sets
// (each with its value's expression) and the condition that finds the row.
struct WrittenRow {
    String Table;  // as written, with its alias when it has one
    struct Item {
        String Column;         // upper case unless quoted
        String Expression;     // as written
        bool FromRow = false;  // the value comes from the row being saved (a :FIELD bind)
    };
    std::vector<Item> Sets;
    String Where;        // the condition as written
    bool Found = false;  // the statement has that form
};

bool IsName(const ora::Token& t) {
    return t.Kind == ora::TokenKind::Identifier || t.Kind == ora::TokenKind::QuotedIdentifier;
}

bool IsOldBind(std::string_view name) {
    return name.size() > 4 && SameAsciiText(name.substr(0, 4), "OLD_");
}

WrittenRow ReadWrittenRow(std::string_view sql) {
    WrittenRow w;
    std::vector<ora::Token> t;
    try {
        t = ora::Tokenize(sql);
    } catch (const EDatabaseError&) {
        return w;  // the engine reports what is wrong with the statement when it runs
    }
    size_t i = 0;
    const auto at = [&](size_t k) -> const ora::Token& { return t[std::min(k, t.size() - 1)]; };
    const bool update = at(0).Is("UPDATE");
    if (!update && !at(0).Is("DELETE")) return w;
    ++i;
    if (!update && at(i).Is("FROM")) ++i;
    if (!IsName(at(i))) return w;
    const int tableFrom = at(i).Pos;
    int tableTo = at(i).Pos + at(i).Len;
    ++i;
    while (at(i).Is(".") && IsName(at(i + 1))) {
        tableTo = at(i + 1).Pos + at(i + 1).Len;
        i += 2;
    }
    if (at(i).Kind == ora::TokenKind::Identifier && !at(i).Is("SET") && !at(i).Is("WHERE")) {
        tableTo = at(i).Pos + at(i).Len;  // the alias
        ++i;
    }
    w.Table = String(sql.substr(static_cast<size_t>(tableFrom), static_cast<size_t>(tableTo - tableFrom)));
    if (update) {
        if (!at(i).Is("SET")) return w;
        ++i;
        for (;;) {
            // col = expr, or (a, b) = (subquery), which is left out of the comparison
            std::optional<String> column;
            if (IsName(at(i))) {
                column = at(i).Text;
                ++i;
                while (at(i).Is(".") && IsName(at(i + 1))) {
                    column = at(i + 1).Text;
                    i += 2;
                }
            }
            while (at(i).Kind != ora::TokenKind::End && !at(i).Is("=")) ++i;
            if (!at(i).Is("=")) return w;
            ++i;
            const size_t from = i;
            int depth = 0;
            bool fromRow = false;
            for (; at(i).Kind != ora::TokenKind::End; ++i) {
                if (at(i).Is("(")) ++depth;
                if (at(i).Is(")")) --depth;
                if (depth == 0 && (at(i).Is(",") || at(i).Is("WHERE"))) break;
                if (at(i).Kind == ora::TokenKind::Bind && !IsOldBind(at(i).Text)) fromRow = true;
            }
            if (i == from) return w;
            if (column) {
                const int end = at(i - 1).Pos + at(i - 1).Len;
                w.Sets.push_back({*column,
                                  String(sql.substr(static_cast<size_t>(at(from).Pos),
                                                    static_cast<size_t>(end - at(from).Pos))),
                                  fromRow});
            }
            if (!at(i).Is(",")) break;
            ++i;
        }
    }
    if (!at(i).Is("WHERE")) return w;
    // the rest is the condition; a statement that goes on past it (RETURNING ...) is not compared
    for (size_t k = i + 1; at(k).Kind != ora::TokenKind::End; ++k)
        if (at(k).Is("RETURNING") || at(k).Is("RETURN")) return w;
    String where(sql.substr(static_cast<size_t>(at(i).Pos + at(i).Len)));
    while (!where.empty() && (where.back() == ';' || std::isspace(static_cast<unsigned char>(where.back()))))
        where.pop_back();
    if (where.empty()) return w;
    w.Where = where;
    w.Found = true;
    return w;
}

// The row an update object's modify statement writes, when that statement is a plain UPDATE (not
// only comments, not a PL/SQL block) whose form ReadWrittenRow knows.
std::optional<WrittenRow> ModifiedRowOf(const TUpdateSQL& upd) {
    const String modify = JoinLines(const_cast<TUpdateSQL&>(upd).ModifySQL());
    if (SqlIsOnlyComments(modify)) return std::nullopt;
    String sent;
    ParseSqlParams(modify, &sent);
    if (ora::StartsPlsqlBlock(sent)) return std::nullopt;
    WrittenRow w = ReadWrittenRow(sent);
    if (!w.Found) return std::nullopt;
    return w;
}

// Values compared as the engine stores them: numbers to 15 significant digits, dates to the whole
// second, '' as NULL (and a text of blanks too: what a form shows for a row not yet stored).
bool BlankOrNull(const Variant& v) {
    if (v.IsNull() || v.IsEmpty()) return true;
    return v.IsString() && v.AsString().find_first_not_of(' ') == String::npos;
}

bool SameStoredValue(const Variant& a, const Variant& b) {
    const bool aNull = BlankOrNull(a);
    const bool bNull = BlankOrNull(b);
    if (aNull || bNull) return aNull == bNull;
    const bool aDate = a.VarType() == varDate, bDate = b.VarType() == varDate;
    if (aDate || bDate) {
        if (!(aDate || a.IsNumeric()) || !(bDate || b.IsNumeric())) return a.AsString() == b.AsString();
        return std::fabs(a.AsFloat() - b.AsFloat()) < 0.5 / 86400.0;
    }
    if (a.IsNumeric() && b.IsNumeric()) {
        const double x = a.AsFloat(), y = b.AsFloat();
        return std::fabs(x - y) <= 1e-14 * std::max({1.0, std::fabs(x), std::fabs(y)});
    }
    if (a.IsString() && b.IsString()) {
        // a text and its composed form are one text: a letter stored with its combining accent and
        // the same letter written back composed (as every form reads and shows it) are no change
        const String x = a.AsString(), y = b.AsString();
        return x == y || unicode::Composed(x) == unicode::Composed(y);
    }
    return a == b;
}

String ShownValue(const Variant& v) {
    if (v.IsNull() || v.IsEmpty()) return "nulo";
    if (v.IsNumeric()) {
        const double d = v.AsFloat();
        if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    }
    return v.AsString();
}

// What the refusal names: the update object's caption with the row's values in place of its
// :FIELD names, else the table and the values that find the row.
String RowNamed(TDataSet* ds, const TUpdateSQL* upd, const WrittenRow& w,
                const std::function<Variant(TField*, bool)>& valueOf) {
    if (upd != nullptr && !upd->RowCaption.empty()) {
        String sent;
        String out;
        const String& caption = upd->RowCaption;
        size_t i = 0;
        while (i < caption.size()) {
            if (caption[i] == ':' && i + 1 < caption.size() &&
                (std::isalpha(static_cast<unsigned char>(caption[i + 1])) || caption[i + 1] == '_')) {
                size_t j = i + 1;
                while (j < caption.size() &&
                       (std::isalnum(static_cast<unsigned char>(caption[j])) || caption[j] == '_'))
                    ++j;
                const String name = caption.substr(i + 1, j - i - 1);
                TField* f = ds->FindField(name);
                out += f != nullptr ? ShownValue(valueOf(f, true)) : caption.substr(i, j - i);
                i = j;
            } else {
                out += caption[i++];
            }
        }
        return out;
    }
    String keys;
    for (const String& name : ParseSqlParams(w.Where)) {
        const bool old = IsOldBind(name);
        TField* f = ds->FindField(old ? std::string_view(name).substr(4) : std::string_view(name));
        if (f == nullptr) continue;
        keys += (keys.empty() ? "" : ", ") + f->FieldName() + " " + ShownValue(valueOf(f, true));
    }
    String table = w.Table;
    if (const size_t blank = table.find_first_of(" \t\r\n"); blank != String::npos) table.resize(blank);
    return "este registro (" + table + (keys.empty() ? "" : ": " + keys) + ")";
}

[[noreturn]] void ChangedByOthers(const String& row) {
    throw EChangedByOthers(ChangedByOthersText(row));
}

// Binds for a statement of ours built from an update statement: :OLD_FIELD the row as read,
// :FIELD the row as read too (asRead) or as it is now. False when a name has no field (the update
// statement itself then says so).
bool BindsFor(TDataSet* ds, const String& sql, bool asRead,
              const std::function<Variant(TField*, bool)>& valueOf, std::vector<ora::Bind>& binds) {
    binds.clear();
    for (const String& name : ParseSqlParams(sql)) {
        bool old = IsOldBind(name);
        TField* f = ds->FindField(old ? std::string_view(name).substr(4) : std::string_view(name));
        if (f == nullptr && old) {
            f = ds->FindField(name);
            old = false;
        }
        if (f == nullptr) return false;
        binds.emplace_back(name, valueOf(f, old || asRead), ora::BindDir::In, KindOf(f->DataType()));
    }
    return true;
}

// The table a statement names, upper case, without its alias.
String TableNamed(const String& written) {
    String t = written;
    if (const size_t blank = t.find_first_of(" \t\r\n"); blank != String::npos) t.resize(blank);
    String out;
    for (char c : t)
        if (c != '"') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The tables a statement (or each statement of a block) writes by name: UPDATE t, INSERT INTO t,
// DELETE [FROM] t, MERGE INTO t.
std::vector<String> TablesWritten(std::string_view sql) {
    std::vector<String> tables;
    std::vector<ora::Token> t;
    try {
        t = ora::Tokenize(sql);
    } catch (const EDatabaseError&) {
        return tables;
    }
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        size_t k = i + 1;
        if (t[i].Is("UPDATE")) {
        } else if (t[i].Is("INSERT") || t[i].Is("MERGE")) {
            if (!t[k].Is("INTO")) continue;
            ++k;
        } else if (t[i].Is("DELETE")) {
            if (t[k].Is("FROM")) ++k;
        } else {
            continue;
        }
        // a MERGE's "UPDATE SET" and "DELETE WHERE" name no table
        if (!IsName(t[k]) || t[k].Is("SET") || t[k].Is("WHERE")) continue;
        String name = t[k].Text;
        while (k + 2 < t.size() && t[k + 1].Is(".") && IsName(t[k + 2])) {
            name += "." + t[k + 2].Text;
            k += 2;
        }
        tables.push_back(UpperCase(name));
    }
    return tables;
}

// The server routines a block calls as statements of its own ("PKG.PROC(...);", "SCHEMA.PKG.PROC;",
// ":r := PKG.F(...);", "CALL PKG.PROC(...)"), by their dotted names, upper case: what it may write
// that its text does not name.
std::vector<String> RoutinesCalled(std::string_view sql) {
    std::vector<String> routines;
    if (!ora::StartsPlsqlBlock(sql) && WritesOf(sql) != Writes::Call) return routines;
    std::vector<ora::Token> t;
    try {
        t = ora::Tokenize(sql);
    } catch (const EDatabaseError&) {
        return routines;
    }
    for (size_t i = 0; i + 2 < t.size(); ++i) {
        const bool starts =
            i == 0 ? IsName(t[0])
                   : (t[i - 1].Is(";") || t[i - 1].Is("BEGIN") || t[i - 1].Is("THEN") ||
                      t[i - 1].Is("ELSE") || t[i - 1].Is("LOOP") || t[i - 1].Is("CALL") || t[i - 1].Is(":="));
        if (!starts || !IsName(t[i]) || !t[i + 1].Is(".")) continue;
        String name = t[i].Text;
        size_t k = i;
        while (k + 2 < t.size() && t[k + 1].Is(".") && IsName(t[k + 2])) {
            name += "." + t[k + 2].Text;
            k += 2;
        }
        if (k + 1 < t.size() && (t[k + 1].Is("(") || t[k + 1].Is(";"))) routines.push_back(UpperCase(name));
    }
    return routines;
}

// Whether a field read as `origin` (SCHEMA.TABLE.COLUMN) is that column of the table a statement
// names (with or without its schema).
bool IsColumnOf(const String& origin, const String& table, const String& column) {
    return origin == table + "." + column ||
           (origin.size() > column.size() + 1 && origin.ends_with("." + column) &&
            TableNamed(origin.substr(0, origin.size() - column.size() - 1)).ends_with("." + table));
}

// What a select's star is qualified by for a table as a statement names it: its alias, else the
// table's own name.
String StarQualifier(const String& written) {
    String name = written;
    if (const size_t blank = name.find_first_of(" \t\r\n"); blank != String::npos) {
        const size_t alias = name.find_first_not_of(" \t\r\n", blank);
        if (alias != String::npos) return name.substr(alias);
        name.resize(blank);
    }
    const size_t dot = name.rfind('.');
    return dot == String::npos ? name : name.substr(dot + 1);
}

// The columns a modify compares: those it sets from the row being saved whose field the query read
// as that very column of the table (a computed column of the same name is not the stored value).
std::vector<std::pair<const WrittenRow::Item*, TField*>> ComparedColumns(
    TDataSet* ds, const WrittenRow& w, const std::function<String(const TField*)>& originOf) {
    std::vector<std::pair<const WrittenRow::Item*, TField*>> compared;
    const String table = TableNamed(w.Table);
    for (const auto& item : w.Sets) {
        if (!item.FromRow) continue;  // a value the statement sets whatever the row holds
        TField* f = ds->FindField(item.Column);
        if (f == nullptr || f->FieldKind() != fkData) continue;
        if (!IsColumnOf(originOf(f), table, UpperCase(item.Column))) continue;
        compared.emplace_back(&item, f);
    }
    return compared;
}

// What rows this query's own changes left, by the values that find each row (as the modify
// statement finds it): the stored values of the columns it compares, read right after the change.
using KnownRows = std::map<String, std::vector<std::vector<Variant>>>;

String RowKey(TDataSet* ds, const WrittenRow& w, const std::function<Variant(TField*, bool)>& valueOf) {
    std::vector<ora::Bind> binds;
    if (!BindsFor(ds, w.Where, true, valueOf, binds)) return String();
    String key = TableNamed(w.Table);
    for (const ora::Bind& b : binds)
        key += "\x1f" + b.Name + "=" + (b.Value.IsNull() ? String("\x1e") : b.Value.AsString());
    return key;
}

// Before a modify or delete writes, under the write lock: the row must still be there, and each
// column the modify writes (of those read as stored) must hold what it held when this form read the
// row (or what the statement stores from that: a second save of the same form passes), or what the
// statement writes now (the same change made meanwhile). Anything else was written by someone else
// since, and writing would undo it: refused, nothing written. What this session itself wrote into
// the table by other statements since the query read its rows is not someone else's.
void CheckRowAsRead(TDataSet* ds, ora::Session& s, const TUpdateSQL* upd, TUpdateKind kind,
                    const WrittenRow& w, const std::function<String(const TField*)>& originOf,
                    const std::function<bool()>& ownWrites, const KnownRows* known,
                    const std::function<Variant(TField*, bool)>& valueOf) {
    // a delete compares the columns a save of the row would write: a row another session changed is
    // not deleted over that change, as it is not saved over it
    std::optional<WrittenRow> modified;
    if (kind == ukDelete && upd != nullptr) {
        modified = ModifiedRowOf(*upd);
        if (modified && TableNamed(modified->Table) != TableNamed(w.Table)) modified.reset();
    }
    const auto compared = kind == ukModify ? ComparedColumns(ds, w, originOf)
                          : modified       ? ComparedColumns(ds, *modified, originOf)
                                           : std::vector<std::pair<const WrittenRow::Item*, TField*>>{};
    String list, expressions;
    for (const auto& [item, f] : compared) {
        // a delete stores nothing: the column stands for what it would store
        const String& stores = kind == ukDelete ? item->Column : item->Expression;
        list += (list.empty() ? "" : ", ") + item->Column + ", " + stores;
        expressions += (expressions.empty() ? "" : ", ") + stores;
    }
    const String check = "SELECT " + (list.empty() ? String("1") : list) + " FROM " + w.Table + " WHERE " +
                         w.Where + " FOR UPDATE";
    std::vector<ora::Bind> binds;
    if (!BindsFor(ds, check, true, valueOf, binds)) return;
    const ora::Result asRead = s.Execute(check, binds);
    if (asRead.Rows.empty()) {
        if (ownWrites()) return;  // the statement itself tells what it finds
        ChangedByOthers(RowNamed(ds, upd, w, valueOf));
    }
    if (asRead.Rows.size() != 1 || compared.empty()) return;
    const ora::Row& stored = asRead.Rows[0];
    const std::vector<std::vector<Variant>>* left = nullptr;
    if (known != nullptr)
        if (auto it = known->find(RowKey(ds, w, valueOf)); it != known->end()) left = &it->second;
    std::vector<size_t> differ;
    for (size_t c = 0; c < compared.size(); ++c) {
        const Variant& now = stored[2 * c];
        const bool leftSo = left != nullptr && std::any_of(left->begin(), left->end(), [&](const auto& k) {
                                return c < k.size() && SameStoredValue(now, k[c]);
                            });
        if (!leftSo && !SameStoredValue(now, valueOf(compared[c].second, true)) &&
            (kind == ukDelete || !SameStoredValue(now, stored[2 * c + 1])))
            differ.push_back(c);
    }
    if (differ.empty()) return;
    if (kind == ukDelete) {
        if (ownWrites()) return;
        ChangedByOthers(RowNamed(ds, upd, w, valueOf));
    }
    // what the statement stores now may be there already (the same change made meanwhile)
    const String asNowSql = "SELECT " + expressions + " FROM " + w.Table + " WHERE " + w.Where;
    if (BindsFor(ds, asNowSql, false, valueOf, binds)) {
        const ora::Result asNow = s.Execute(asNowSql, binds);
        if (asNow.Rows.size() == 1 && std::all_of(differ.begin(), differ.end(), [&](size_t c) {
                return SameStoredValue(stored[2 * c], asNow.Rows[0][c]);
            }))
            return;
    }
    if (ownWrites()) return;
    ChangedByOthers(RowNamed(ds, upd, w, valueOf));
}

// After an insert or a modify of this query: what the database made of the row (defaults, what the
// statement computes) is the row as read for its next save.
void RememberRowLeft(TDataSet* ds, ora::Session& s, const TUpdateSQL& upd,
                     const std::function<String(const TField*)>& originOf, KnownRows& known,
                     const std::function<Variant(TField*, bool)>& valueOf) {
    const std::optional<WrittenRow> written = ModifiedRowOf(upd);
    if (!written) return;
    const WrittenRow& w = *written;
    const auto compared = ComparedColumns(ds, w, originOf);
    if (compared.empty()) return;
    String list;
    for (const auto& [item, f] : compared) list += (list.empty() ? "" : ", ") + item->Column;
    const String sql = "SELECT " + list + " FROM " + w.Table + " WHERE " + w.Where;
    // the row as it is now is found by its new values: they are its old values from now on
    const auto asNow = [&](TField* f, bool) { return valueOf(f, false); };
    std::vector<ora::Bind> binds;
    if (!BindsFor(ds, sql, true, asNow, binds)) return;
    ora::Result r = s.Execute(sql, binds);
    if (r.Rows.size() != 1) return;
    auto& states = known[RowKey(ds, w, asNow)];
    if (states.size() >= 8) states.erase(states.begin());
    states.push_back(std::move(r.Rows[0]));
}

// After an insert or a modify, in a table a linked master writes: what the row now holds in each
// column the modify sets (every column, for an insert) is what this session itself left there.
void NoteValuesLeft(TDataSet* ds, TDatabase* db, ora::Session& s, const TUpdateSQL* upd, TUpdateKind kind,
                    const std::function<Variant(TField*, bool)>& valueOf) {
    if (upd == nullptr || kind == ukDelete) return;
    const std::optional<WrittenRow> written = ModifiedRowOf(*upd);
    if (!written) return;
    const WrittenRow& w = *written;
    const String table = TableNamed(w.Table);
    if (!db->WatchesMasterTable(table)) return;
    String list;
    if (kind == ukInsert)
        list = StarQualifier(w.Table) + ".*";
    else
        for (const auto& item : w.Sets) list += (list.empty() ? "" : ", ") + item.Column;
    if (list.empty()) return;
    const String sql = "SELECT ROWID, " + list + " FROM " + w.Table + " WHERE " + w.Where;
    const auto asNow = [&](TField* f, bool) { return valueOf(f, false); };
    std::vector<ora::Bind> binds;
    if (!BindsFor(ds, sql, true, asNow, binds)) return;
    const ora::Result r = s.Execute(sql, binds);
    if (r.Rows.size() != 1) return;
    const String rowId = r.Rows[0][0].AsString();
    for (size_t c = 1; c < r.Columns.size(); ++c)
        db->NoteValueLeft(table, rowId, UpperCase(r.Columns[c].Name), r.Rows[0][c]);
}

// Runs one update statement with :FIELD bound to valueOf(field, false) and :OLD_FIELD to
// valueOf(field, true). A detail's master row (checkMaster), then a modify's or delete's own row, is
// first checked against the row as read; the checks and the write are one piece of work, so that
// nobody writes between them.
void ExecUpdate(TDataSet* ds, TDatabase* db, const TUpdateSQL* upd, TUpdateKind kind, const String& sql,
                const std::function<String(const TField*)>& originOf, Int64 readMark, KnownRows* known,
                const std::function<Variant(TField*, bool)>& valueOf,
                const std::function<void(ora::Session&)>& checkMaster) {
    if (SqlIsOnlyComments(sql)) return;
    String sent;
    std::vector<String> names = ParseSqlParams(sql, &sent);
    std::vector<ora::Bind> binds;
    for (const String& name : names) {
        bool old = IsOldBind(name);
        TField* f = ds->FindField(old ? std::string_view(name).substr(4) : std::string_view(name));
        if (f == nullptr && old) {
            f = ds->FindField(name);
            old = false;
        }
        if (f == nullptr) DatabaseError("No value for parameter '" + name + "'", ds);
        binds.emplace_back(name, valueOf(f, old), ora::BindDir::In, KindOf(f->DataType()));
    }
    ora::Session& s = db->CheckSession();
    if (TUnitOfWork::Required() && !TUnitOfWork::OpenOn(s)) RefuseOutsideUnit("Cached update applied", sent);
    const bool plsql = ora::StartsPlsqlBlock(sent);
    const WrittenRow w =
        !plsql && (kind == ukModify || kind == ukDelete) ? ReadWrittenRow(sent) : WrittenRow{};
    const bool ownWork = (w.Found || checkMaster) && !s.InTransaction() && !s.WorkPending();
    if (ownWork) s.BeginWork();
    try {
        if (checkMaster) checkMaster(s);
        if (w.Found)
            CheckRowAsRead(
                ds, s, upd, kind, w, originOf,
                [&] { return db->DirectWriteMark(TableNamed(w.Table)) > readMark; }, known, valueOf);
        ora::Result r;
        GuardWrite(s, sent, "Cached update applied", true, [&] { r = s.Execute(sent, binds); });
        if (!plsql && r.RowsAffected != 1) DatabaseError("Update failed");
        if (!plsql && known != nullptr && upd != nullptr && (kind == ukInsert || kind == ukModify))
            RememberRowLeft(ds, s, *upd, originOf, *known, valueOf);
        NoteValuesLeft(ds, db, s, upd, kind, valueOf);
        if (ownWork) s.CommitWork();
    } catch (...) {
        if (ownWork && s.WorkPending()) s.RollbackWork();
        throw;
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// TUnitOfWork

TUnitOfWork::TUnitOfWork(TDatabase* db, std::initializer_list<const char*> lockTables) : db_(db) {
    Begin(std::vector<String>(lockTables.begin(), lockTables.end()));
}

TUnitOfWork TUnitOfWork::ForHostAndTests(TDatabase* db, std::initializer_list<const char*> lockTables) {
    return TUnitOfWork(db, lockTables);
}

TUnitOfWork::TUnitOfWork(TDatabase* db, const std::vector<const char*>& lockTables, TWriteAction action)
    : db_(db), action_(std::move(action)) {
    Begin(std::vector<String>(lockTables.begin(), lockTables.end()));
}

TUnitOfWork::TUnitOfWork(TDatabase* db, TDataSet* dataSet, const String& actionName) : db_(db) {
    std::vector<String> tables;
    TWriteAction action{actionName, {}};
    if (auto* q = dynamic_cast<TQuery*>(dataSet); q != nullptr && q->UpdateObject() != nullptr) {
        TUpdateSQL& upd = *q->UpdateObject();
        if (const std::optional<WrittenRow> w = ModifiedRowOf(upd)) tables.push_back(w->Table);
        for (TUpdateKind kind : {ukModify, ukInsert, ukDelete}) {
            String sent;
            ParseSqlParams(JoinLines(upd.SQL(kind)), &sent);
            for (const std::vector<String>& names : {TablesWritten(sent), RoutinesCalled(sent)})
                action.Writes.insert(action.Writes.end(), names.begin(), names.end());
        }
    }
    action_ = std::move(action);
    Begin(tables);
}

void TUnitOfWork::Begin(const std::vector<String>& lockTables) {
    ora::Session& s = db_->CheckSession();
    own_ = !db_->InTransaction();
    if (own_) db_->StartTransaction();
    try {
        // the names are the caller's constants or an update statement's own table, never typed
        for (const String& table : lockTables) s.Execute("LOCK TABLE " + table + " IN EXCLUSIVE MODE");
    } catch (...) {
        if (own_ && db_->InTransaction()) db_->Rollback();
        throw;
    }
    session_ = &s;
    std::lock_guard lock(UnitsMutex());
    OpenUnits()[session_].push_back(this);
}

void TUnitOfWork::End() {
    ended_ = true;
    if (session_ == nullptr) return;
    std::lock_guard lock(UnitsMutex());
    auto it = OpenUnits().find(session_);
    if (it != OpenUnits().end()) {
        std::erase(it->second, this);
        if (it->second.empty()) OpenUnits().erase(it);
    }
    session_ = nullptr;
}

TUnitOfWork::~TUnitOfWork() {
    if (ended_) return;
    End();
    try {
        if (own_ && db_->InTransaction()) db_->Rollback();
    } catch (...) {
    }
}

void TUnitOfWork::Commit() {
    if (ended_) return;
    if (own_ && db_->InTransaction()) db_->Commit();  // a failed commit leaves the unit to be undone
    End();
}

bool TUnitOfWork::Required() {
    const char* v = std::getenv("TORVA_WRITES_NEED_UNIT");
    return v != nullptr && std::string_view(v) == "1";
}

bool TUnitOfWork::OpenOn(const ora::Session& session) {
    std::lock_guard lock(UnitsMutex());
    return OpenUnits().count(&session) > 0;
}

void TQuery::ApplyOne(TUpdateKind kind, const Row& values, const Row& original) {
    if (updateObject_ == nullptr) DatabaseError("Cannot modify a read-only dataset", this);
    TDatabase* db = OpenDatabase();
    ExecUpdate(
        this, db, updateObject_, kind, JoinLines(updateObject_->SQL(kind)),
        [this](const TField* f) { return OriginOf(f); }, readMark_, &rowsLeft_,
        [&](TField* f, bool old) -> Variant {
            if (old) return original.empty() ? ::Null : RowValue(original, f);
            return RowValue(values, f);
        },
        MasterQuery() != nullptr ? [&](ora::Session& s) { CheckMasterRow(db, s); }
                                 : std::function<void(ora::Session&)>());
}

// ---------------------------------------------------------------------------------------------
// Master rows

namespace {
// The row a master query's own modify statement writes (its table and condition); the session keeps
// from then on what its saves leave in that table. False when the master has no such statement.
bool MasterRowOf(TQuery* m, WrittenRow& w) {
    std::optional<WrittenRow> written = ModifiedRowOf(*m->UpdateObject());
    if (!written) return false;
    w = std::move(*written);
    if (TDatabase* db = TDatabase::FindDatabase(m->DatabaseName())) db->WatchMasterTable(TableNamed(w.Table));
    return true;
}

// A master row stored and current: not a row being inserted, not an empty master.
bool HasStoredRow(TQuery* m) {
    return m->Active() && m->State() != dsInsert && !m->IsEmpty() && m->UpdateStatus() != usInserted;
}

// The master's row as it read it: its old values (the values stored when read, or as it last saved).
Variant AsRead(TField* f, bool) {
    return f->OldValue();
}
}  // namespace

void TQuery::SetMasterSource(TDataSource* ds) {
    if (ds == masterSource_) return;
    if (ds != nullptr && ds->DataSet() == this) DatabaseError("Circular datalinks are not allowed", this);
    if (masterSource_ != nullptr) masterSource_->RemoveFreeNotification(this);
    masterSource_ = ds;
    if (ds != nullptr) ds->FreeNotification(this);
    WrittenRow w;
    if (TQuery* m = MasterQuery()) MasterRowOf(m, w);
}

TQuery* TQuery::MasterQuery() const {
    TDataSource* src = masterSource_ != nullptr ? masterSource_ : masterLink_->DataSource();
    auto* m = src != nullptr ? dynamic_cast<TQuery*>(src->DataSet()) : nullptr;
    return m != nullptr && m != this && m->updateObject_ != nullptr ? m : nullptr;
}

void TQuery::NoteMasterRowAsStored(ora::Session& s) const {
    TQuery* m = MasterQuery();
    WrittenRow w;
    if (m == nullptr || !MasterRowOf(m, w) || !HasStoredRow(m)) return;
    std::vector<String> computed;  // the table's columns the master reads through a computation
    for (TField* f : m->Fields())
        if (f->FieldKind() == fkData && m->OriginOf(f).empty()) computed.push_back(UpperCase(f->FieldName()));
    if (computed.empty()) return;
    const String sql = "SELECT ROWID, " + StarQualifier(w.Table) + ".* FROM " + w.Table + " WHERE " + w.Where;
    std::vector<ora::Bind> binds;
    if (!BindsFor(m, sql, true, AsRead, binds)) return;
    const ora::Result r = s.Execute(sql, binds);
    if (r.Rows.size() != 1) return;
    auto [it, first] = m->storedWhenDetailRead_.try_emplace(r.Rows[0][0].AsString());
    if (!first) return;  // the first detail read after the master read its rows is the nearest to it
    for (size_t c = 1; c < r.Columns.size(); ++c) {
        const String column = UpperCase(r.Columns[c].Name);
        if (std::find(computed.begin(), computed.end(), column) != computed.end())
            it->second[column] = r.Rows[0][c];
    }
}

// The master's row as stored, locked for this piece of work, against the row as the master read it
// (or as the session's own saves left it): a difference is another session's change that this
// detail's rows would be written against, and the save is refused as the master's own stale save
// is. What the session wrote into the master's table by statements since the master read its rows
// is not someone else's.
void TQuery::CheckMasterRow(TDatabase* db, ora::Session& s) const {
    if (TQuery* m = MasterQuery()) m->CheckRowStored(db, s);
}

// This query's current row as stored, locked for this piece of work, against the row as read (or as
// the session's own saves left it).
void TQuery::CheckRowStored(TDatabase* db, ora::Session& s) {
    WrittenRow w;
    if (updateObject_ == nullptr || !MasterRowOf(this, w) || !Active() || State() == dsInsert || IsEmpty())
        return;
    const String table = TableNamed(w.Table);
    const String sql = "SELECT ROWID, " + StarQualifier(w.Table) + ".* FROM " + w.Table + " WHERE " +
                       w.Where + " FOR UPDATE";
    std::vector<ora::Bind> binds;
    if (!BindsFor(this, sql, true, AsRead, binds)) return;
    const ora::Result stored = s.Execute(sql, binds);
    const bool ownWrites = db->DirectWriteMark(table) > readMark_;
    if (stored.Rows.empty()) {
        if (UpdateStatus() == usInserted || ownWrites) return;  // not stored yet, or gone by our own hand
        ChangedByOthers(RowNamed(this, updateObject_, w, AsRead));
    }
    if (stored.Rows.size() != 1 || ownWrites) return;
    // each column of the table the master read: as stored (its field), or through a computation
    std::map<String, TField*> asStored, computed;
    for (TField* f : Fields()) {
        if (f->FieldKind() != fkData) continue;
        const String origin = OriginOf(f);
        if (origin.empty()) {
            computed.emplace(UpperCase(f->FieldName()), f);
        } else if (const size_t dot = origin.rfind('.'); dot != String::npos) {
            const String column = origin.substr(dot + 1);
            if (IsColumnOf(origin, table, column)) asStored.emplace(column, f);
        }
    }
    const ora::Row& row = stored.Rows[0];
    const String rowId = row[0].AsString();
    const auto snapshot = storedWhenDetailRead_.find(rowId);
    for (size_t c = 1; c < row.size(); ++c) {
        const String column = UpperCase(stored.Columns[c].Name);
        Variant asRead;
        if (auto f = asStored.find(column); f != asStored.end()) {
            asRead = f->second->OldValue();
        } else if (computed.count(column) && snapshot != storedWhenDetailRead_.end()) {
            auto v = snapshot->second.find(column);
            if (v == snapshot->second.end()) continue;
            asRead = v->second;
        } else {
            continue;  // a column the master does not read
        }
        if (SameStoredValue(row[c], asRead)) continue;
        const std::vector<Variant>* left = db->ValuesLeft(table, rowId, column);
        if (left != nullptr && std::any_of(left->begin(), left->end(),
                                           [&](const Variant& v) { return SameStoredValue(row[c], v); }))
            continue;
        ChangedByOthers(RowNamed(this, updateObject_, w, AsRead));
    }
}

void TQuery::WriteRowAsRead(const std::function<void()>& writes) {
    TDatabase* db = OpenDatabase();
    ora::Session& s = db->CheckSession();
    // Inside the caller's unit the check and the writes are that unit's, held to its action's list.
    // Writes that rely on the check need that unit: none of their own, which no action's list holds;
    // a check alone takes a unit of its own only for the lock.
    std::unique_ptr<TUnitOfWork> work;
    if (!TUnitOfWork::OpenOn(s)) {
        if (writes)
            throw EDatabaseError("The writes of " + Name() +
                                 " that rely on its row as read run in their action's unit of work");
        work.reset(new TUnitOfWork(db, {}));
    }
    CheckRowStored(db, s);
    if (writes) writes();
    if (work) work->Commit();
}

void TQuery::TakeStoredRowAsOwn(const std::vector<String>& columns) {
    WrittenRow w;
    if (updateObject_ == nullptr || !MasterRowOf(this, w) || !HasStoredRow(this)) return;
    TDatabase* db = OpenDatabase();
    const String sql = "SELECT ROWID, " + StarQualifier(w.Table) + ".* FROM " + w.Table + " WHERE " + w.Where;
    std::vector<ora::Bind> binds;
    if (!BindsFor(this, sql, true, AsRead, binds)) return;
    const ora::Result r = db->CheckSession().Execute(sql, binds);
    if (r.Rows.size() != 1) return;
    const String table = TableNamed(w.Table), rowId = r.Rows[0][0].AsString();
    for (size_t c = 1; c < r.Columns.size(); ++c) {
        const String column = UpperCase(r.Columns[c].Name);
        if (columns.empty() || std::find(columns.begin(), columns.end(), column) != columns.end())
            db->NoteValueLeft(table, rowId, column, r.Rows[0][c]);
    }
}

void TQuery::TakeValuesAsOwn(const std::vector<std::pair<String, Variant>>& values) {
    WrittenRow w;
    if (updateObject_ == nullptr || !MasterRowOf(this, w) || !HasStoredRow(this)) return;
    TDatabase* db = OpenDatabase();
    const String sql = "SELECT ROWID FROM " + w.Table + " WHERE " + w.Where;
    std::vector<ora::Bind> binds;
    if (!BindsFor(this, sql, true, AsRead, binds)) return;
    const ora::Result r = db->CheckSession().Execute(sql, binds);
    if (r.Rows.size() != 1) return;
    const String table = TableNamed(w.Table), rowId = r.Rows[0][0].AsString();
    for (const auto& [column, value] : values) db->NoteValueLeft(table, rowId, UpperCase(column), value);
}

int TQuery::WriteValuesAsOwn(const std::vector<std::pair<String, Variant>>& values, const String& condition) {
    WrittenRow w;
    if (values.empty() || updateObject_ == nullptr || !MasterRowOf(this, w) || !HasStoredRow(this)) return 0;
    TDatabase* db = OpenDatabase();
    ora::Session& s = db->CheckSession();
    const String find = "SELECT ROWID FROM " + w.Table + " WHERE " + w.Where;
    std::vector<ora::Bind> binds;
    if (!BindsFor(this, find, true, AsRead, binds)) return 0;
    const ora::Result r = s.Execute(find, binds);
    if (r.Rows.size() != 1) return 0;
    const String table = TableNamed(w.Table), rowId = r.Rows[0][0].AsString();
    // the column names are the caller's constants, the values bound
    String set;
    std::vector<ora::Bind> sets;
    for (size_t i = 0; i < values.size(); ++i) {
        const String name = "TORVA_V" + std::to_string(i);
        set += (set.empty() ? "" : ", ") + values[i].first + " = :" + name;
        sets.emplace_back(name, values[i].second);
    }
    sets.emplace_back("TORVA_ROWID", rowId);
    const String update = "UPDATE " + w.Table + " SET " + set + " WHERE ROWID = :TORVA_ROWID" +
                          (condition.empty() ? String() : " AND (" + condition + ")");
    ora::Result u;
    GuardedRun(s, update, [&] { u = s.Execute(update, sets); });
    if (u.RowsAffected != 1) return 0;
    for (const auto& [column, value] : values) db->NoteValueLeft(table, rowId, UpperCase(column), value);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// TUpdateSQL

TUpdateSQL::TUpdateSQL(TComponent* AOwner) : TComponent(AOwner) {}

TUpdateSQL::~TUpdateSQL() {
    Destroying();
    if (auto* q = dynamic_cast<TQuery*>(dataSet_); q && q->updateObject_ == this) q->updateObject_ = nullptr;
}

TStrings& TUpdateSQL::SQL(TUpdateKind kind) {
    switch (kind) {
        case ukInsert:
            return insertSQL_;
        case ukDelete:
            return deleteSQL_;
        default:
            return modifySQL_;
    }
}

void TUpdateSQL::Apply(TUpdateKind kind) {
    auto* q = dynamic_cast<TDBDataSet*>(dataSet_);
    if (q == nullptr) DatabaseError("No dataset for the update statements", this);
    TDatabase* db = q->OpenDatabase();
    auto* query = dynamic_cast<TQuery*>(dataSet_);
    ExecUpdate(
        dataSet_, db, this, kind, JoinLines(SQL(kind)),
        [query](const TField* f) { return query != nullptr ? query->OriginOf(f) : String(); },
        query != nullptr ? query->readMark_ : 0, query != nullptr ? &query->rowsLeft_ : nullptr,
        [&](TField* f, bool old) -> Variant {
            return old ? (kind == ukInsert ? ::Null : f->OldValue()) : f->Value();
        },
        query != nullptr && query->MasterQuery() != nullptr
            ? [&](ora::Session& s) { query->CheckMasterRow(db, s); }
            : std::function<void(ora::Session&)>());
}

// ---------------------------------------------------------------------------------------------
// TStoredProc

namespace {
// Routine and parameter names go into the call text: only names are accepted there.
bool IsRoutineName(std::string_view s) {
    if (s.empty() || s.front() == '.' || s.back() == '.') return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' || c == '.'))
            return false;
    return s.find("..") == std::string_view::npos;
}
}  // namespace

TStoredProc::TStoredProc(TComponent* AOwner) : TDBDataSet(AOwner) {}

void TStoredProc::SetStoredProcName(const String& name) {
    if (name == procName_) return;
    CheckInactive();
    procName_ = name;
    prepared_ = false;
    params_.Clear();
}

void TStoredProc::Prepare() {
    ora::Session& s = OpenDatabase()->CheckSession();
    if (params_.Count() == 0) {
        if (const ora::Routine* r = s.Db().FindRoutine(procName_)) {
            if (r->Kind == ora::RoutineKind::Function)
                params_.CreateParam(FieldTypeOf(r->ResultKind), "Result", ptResult);
            for (const ora::RoutineParam& p : r->Params) {
                TParamType t = p.Dir == ora::BindDir::Out     ? ptOutput
                               : p.Dir == ora::BindDir::InOut ? ptInputOutput
                                                              : ptInput;
                params_.CreateParam(FieldTypeOf(p.Kind), p.Name, t);
            }
        }
    }
    prepared_ = true;
}

void TStoredProc::ExecProc() {
    CheckInactive();
    if (procName_.empty()) DatabaseError("Stored procedure name missing", this);
    if (!IsRoutineName(procName_)) DatabaseError("Invalid stored procedure name '" + procName_ + "'", this);
    for (const auto& p : params_)
        if (p->Name().find('.') != String::npos || !IsRoutineName(p->Name()))
            DatabaseError("Invalid parameter name '" + p->Name() + "'", this);
    if (!prepared_) Prepare();
    ora::Session& s = OpenDatabase()->CheckSession();
    String call;
    const TParam* result = nullptr;
    std::vector<ora::Bind> binds;
    for (const auto& p : params_) {
        if (p->ParamType() == ptResult) {
            result = p.get();
        } else {
            if (!call.empty()) call += ", ";
            call += ":" + p->Name();
        }
        binds.emplace_back(p->Name(), BindValue(p->Value()), DirOf(p->ParamType()), KindOf(p->DataType()));
    }
    String block = "BEGIN ";
    if (result != nullptr) block += ":" + result->Name() + " := ";
    block += procName_;
    if (!call.empty() || result == nullptr) block += "(" + call + ")";
    block += "; END;";
    GuardedRun(s, block, [&] { s.Execute(block, binds); });
    ReadBack(params_, binds);
}

void TStoredProc::InternalOpen(TPackedRows&) {
    DatabaseError("Error creating cursor handle", this);
}
