// TDatabase, TQuery, TUpdateSQL and TStoredProc on the embedded engine.
#include "db/DBTables.h"

#include <algorithm>
#include <cctype>

#include "oracle/Engine.h"
#include "oracle/Tokenizer.h"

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

int TDatabase::Execute(const String& sql, TParams* params) {
    ora::Session& s = CheckSession();
    String sent = sql;
    std::vector<ora::Bind> binds;
    if (params != nullptr) {
        sent = TParams().ParseSQL(sql, false);
        binds = BindsOf(*params, this);
    }
    ora::Result r = s.Execute(sent, binds);
    if (params != nullptr) ReadBack(*params, binds);
    return static_cast<int>(r.RowsAffected);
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
    ora::Session& s = OpenDatabase()->CheckSession();
    SetParamsFromMaster();
    std::vector<ora::Bind> binds = BindsOf(params_, this);
    // each row packed from the statement's own row as it is fetched, so that a wide query's rows
    // are never held twice nor built as Variants first
    rows.clear();
    ora::Result r = s.Execute(Text(), binds, [&rows](const ora::RowView& row) { rows.push_back(row); });
    if (r.Columns.empty()) DatabaseError("Error creating cursor handle", this);
    TFieldDefs& defs = FieldDefs();
    defs.Clear();
    for (const ora::ColumnInfo& c : r.Columns) {
        String name = c.Name;
        for (int n = 1; defs.IndexOf(name) >= 0; ++n) name = c.Name + "_" + std::to_string(n);
        const TFieldType t = FieldTypeOf(c);
        defs.Add(name, t, t == ftString ? c.Size : 0, false);
    }
    prepared_ = true;
}

void TQuery::ExecSQL() {
    CheckInactive();
    ora::Session& s = OpenDatabase()->CheckSession();
    SetParamsFromMaster();
    std::vector<ora::Bind> binds = BindsOf(params_, this);
    ora::Result r = s.Execute(Text(), binds);
    rowsAffected_ = static_cast<int>(r.RowsAffected);
    ReadBack(params_, binds);
    prepared_ = true;
}

namespace {
// Runs one update statement with :FIELD bound to valueOf(field, false) and :OLD_FIELD to
// valueOf(field, true).
void ExecUpdate(TDataSet* ds, TDatabase* db, const String& sql,
                const std::function<Variant(TField*, bool)>& valueOf) {
    if (SqlIsOnlyComments(sql)) return;
    String sent;
    std::vector<String> names = ParseSqlParams(sql, &sent);
    std::vector<ora::Bind> binds;
    for (const String& name : names) {
        bool old = name.size() > 4 && SameAsciiText(std::string_view(name).substr(0, 4), "OLD_");
        TField* f = ds->FindField(old ? std::string_view(name).substr(4) : std::string_view(name));
        if (f == nullptr && old) {
            f = ds->FindField(name);
            old = false;
        }
        if (f == nullptr) DatabaseError("No value for parameter '" + name + "'", ds);
        binds.emplace_back(name, valueOf(f, old), ora::BindDir::In, KindOf(f->DataType()));
    }
    ora::Result r = db->CheckSession().Execute(sent, binds);
    if (!ora::StartsPlsqlBlock(sent) && r.RowsAffected != 1) DatabaseError("Update failed");
}
}  // namespace

void TQuery::ApplyOne(TUpdateKind kind, const Row& values, const Row& original) {
    if (updateObject_ == nullptr) DatabaseError("Cannot modify a read-only dataset", this);
    TDatabase* db = OpenDatabase();
    ExecUpdate(this, db, JoinLines(updateObject_->SQL(kind)), [&](TField* f, bool old) -> Variant {
        if (old) return original.empty() ? ::Null : RowValue(original, f);
        return RowValue(values, f);
    });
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
    ExecUpdate(dataSet_, db, JoinLines(SQL(kind)), [&](TField* f, bool old) -> Variant {
        return old ? (kind == ukInsert ? ::Null : f->OldValue()) : f->Value();
    });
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
    s.Execute(block, binds);
    ReadBack(params_, binds);
}

void TStoredProc::InternalOpen(TPackedRows&) {
    DatabaseError("Error creating cursor handle", this);
}
