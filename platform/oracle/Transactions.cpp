// Transactions, savepoints, the database's write lock and sequences.
//
// SQLite admits one writer at a time. A session's work takes the database's write lock with its
// first statement that writes (DML, DDL, SELECT ... FOR UPDATE, LOCK TABLE, seq.NEXTVAL) and keeps
// it until the work commits or rolls back. A statement that needs the lock while another session
// holds it waits as Oracle waits for a row lock: until the other transaction ends (NOWAIT: ORA-00054
// at once; WAIT n: ORA-30006 after n seconds). A wait without end for a session of the same thread
// could never end: it is ORA-00060 at once.
//
// Until its first write a session's work holds no database transaction at all: each statement reads
// what was committed before it began, as Oracle's read committed does, and savepoints wait in a
// list until the database transaction begins. The lock is taken before the writing statement reads
// anything, so that statement reads the latest committed rows: a read-modify-write under FOR UPDATE,
// or within one UPDATE, never writes over another session's update. (A value that an earlier
// statement read without FOR UPDATE may be out of date by then, as in Oracle.)
//
// A sequence value, once drawn, is never given again: a rollback (of the work, to a savepoint or of
// a failed statement) writes the sequences' drawn state back while the lock is still held.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

#include "oracle/Engine.h"
#include "oracle/Internal.h"

namespace ora {

namespace {

// The sessions of this process that hold a database's write lock for their work, by database.
struct Writers {
    std::mutex mu;
    std::map<String, std::pair<const Session::Impl*, std::thread::id>> holders;
};

Writers& TheWriters() {
    static Writers w;
    return w;
}

bool HeldByThisThread(const Session::Impl& s) {
    auto& w = TheWriters();
    std::lock_guard lk(w.mu);
    auto it = w.holders.find(s.db->impl().uri);
    return it != w.holders.end() && it->second.first != &s && it->second.second == std::this_thread::get_id();
}

bool HeldInThisProcess(const Session::Impl& s) {
    auto& w = TheWriters();
    std::lock_guard lk(w.mu);
    auto it = w.holders.find(s.db->impl().uri);
    return it != w.holders.end() && it->second.first != &s;
}

// The process holding a lock on `len` bytes at `start` of the file, or 0.
pid_t LockOwner(const String& file, off_t start, off_t len) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = len;
    const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held ? lock.l_pid : 0;
}

// The program a process runs, by its executable's name ("orasql"), else the name the system keeps
// for it; only letters, digits and "._+-", so that it reads as one word in a message. Empty when
// the system tells neither. Never its command line: that may carry a password or a path.
String ProgramName(pid_t pid) {
    const String proc = "/proc/" + std::to_string(pid);
    String name;
    char buf[4096];
    const ssize_t n = ::readlink((proc + "/exe").c_str(), buf, sizeof buf - 1);
    if (n > 0) {
        name.assign(buf, static_cast<size_t>(n));
        constexpr std::string_view deleted = " (deleted)";
        if (name.size() > deleted.size() && name.ends_with(deleted))
            name.resize(name.size() - deleted.size());
        name = name.substr(name.rfind('/') + 1);
    } else if (std::FILE* f = std::fopen((proc + "/comm").c_str(), "rb")) {
        const size_t got = std::fread(buf, 1, 64, f);
        std::fclose(f);
        name.assign(buf, got);
        while (!name.empty() && name.back() == '\n') name.pop_back();
    }
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '+' && c != '-')
            c = '_';
    return name;
}

// Who holds the database's write lock in another process: SQLite's lock on the write slot of the
// WAL index (or, in the other journal modes, on the file's reserved byte), named by its program and
// process ("orasql (pid 1234)"); empty when the system does not tell.
String DescribeLockHolder(const Database::Impl& d) {
    const String file = d.memory ? d.file : d.path;
    pid_t pid = LockOwner(file + "-shm", 120, 1);
    if (pid == 0) pid = LockOwner(file, 0x40000001, 1);
    if (pid == 0) return String();
    const String program = ProgramName(pid);
    return (program.empty() ? String("process") : program) + " (pid " + std::to_string(pid) + ")";
}

int WaitForLock(void* p, int tries) {
    auto& s = *static_cast<Session::Impl*>(p);
    if (tries == 0) s.lockWaitBegan = std::chrono::steady_clock::now();
    if (StatementsCancelled()) {
        s.lockError = 1013;
        return 0;
    }
    if (s.lockWait == 0) {
        s.lockError = 54;
        return 0;
    }
    if (s.lockWait > 0 && std::chrono::steady_clock::now() >= s.lockUntil) {
        s.lockError = 30006;
        return 0;
    }
    if (s.lockWait < 0 && HeldByThisThread(s)) {
        s.lockError = 60;
        return 0;
    }
    // a wait without end for another process (one that may never end its transaction) is bounded
    // where the database says so; sessions of this process are waited for as always
    const int limit = s.db->impl().otherProcessWaitMs.load();
    if (s.lockWait < 0 && limit > 0 &&
        std::chrono::steady_clock::now() - s.lockWaitBegan >= std::chrono::milliseconds(limit) &&
        !HeldInThisProcess(s)) {
        s.lockError = -54;
        s.lockHolder = DescribeLockHolder(s.db->impl());
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(tries < 20 ? 200 : 1000));
    return 1;
}

String QuotedSavepoint(const String& name) {
    String r = "\"";
    for (char c : UpperText(name)) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + "\"";
}

[[noreturn]] void NoSuchSavepoint(const String& name) {
    RaiseOra(1086, "savepoint '" + UpperText(name) + "' never established in this session or is invalid");
}

// One of the session's statements on the sequence table, prepared at its first use, reset after each.
struct SeqStmt {
    sqlite3_stmt* st = nullptr;
    SeqStmt(Session::Impl& s, sqlite3_stmt*& slot, const char* sql) {
        if (!slot &&
            sqlite3_prepare_v3(s.con, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr) != SQLITE_OK) {
            sqlite3_finalize(slot);
            slot = nullptr;
            s.RaiseSqlite(sqlite3_errcode(s.con), nullptr);
        }
        st = slot;
    }
    ~SeqStmt() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

constexpr const char* kSeqRead =
    "SELECT NEXTVAL, INCR, MINV, MAXV, CYC, DONE FROM \"ORA$SEQ\" WHERE NAME = ?1";
constexpr const char* kSeqWrite = "UPDATE \"ORA$SEQ\" SET NEXTVAL = ?1, DONE = ?2 WHERE NAME = ?3";

}  // namespace

void Database::SetOtherProcessLockWait(int milliseconds) {
    impl_->otherProcessWaitMs.store(std::max(0, milliseconds));
}

void InstallLockWait(Session::Impl& s) {
    sqlite3_busy_handler(s.con, WaitForLock, &s);
}

bool Session::Impl::TxnOpen() const {
    return sqlite3_get_autocommit(con) == 0;
}

bool Session::Impl::HoldsWriteLock() const {
    return sqlite3_txn_state(con, "main") == SQLITE_TXN_WRITE;
}

void Session::Impl::ExpectWait(int seconds) {
    lockWait = seconds;
    lockError = 0;
    if (seconds > 0) lockUntil = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

void Session::Impl::Settle() {
    if (TxnOpen()) return;
    // SQLite ended the transaction by itself (after an I/O error, for one)
    drawn.clear();
    if (registered) Unregister();
}

void Session::Impl::Unregister() {
    auto& w = TheWriters();
    std::lock_guard lk(w.mu);
    auto it = w.holders.find(db->impl().uri);
    if (it != w.holders.end() && it->second.first == this) w.holders.erase(it);
    registered = false;
}

void Session::Impl::LockForWork() {
    // a transaction that only read cannot be upgraded without its snapshot being the latest; none is
    // left open between statements, so this is the case only inside a running statement
    if (TxnOpen()) return;
    if (db->impl().readOnly) RaiseReadOnly(db->impl());
    // an open cursor's snapshot may be older than the latest commit: its rows are read first
    ReadCursorsAhead();
    Exec("BEGIN IMMEDIATE");
    {
        auto& w = TheWriters();
        std::lock_guard lk(w.mu);
        w.holders[db->impl().uri] = {this, std::this_thread::get_id()};
        registered = true;
    }
    try {
        Exec("SAVEPOINT \"ORA$WORK\"");
        for (const auto& q : savepoints) Exec(("SAVEPOINT " + q).c_str());
    } catch (...) {
        sqlite3_exec(con, "ROLLBACK", nullptr, nullptr, nullptr);
        Unregister();
        throw;
    }
    savepoints.clear();
}

void Session::Impl::EndTxn(bool commit) {
    if (TxnOpen()) {
        // a rollback would take the rows of the work away from under an open cursor
        if (!commit) ReadCursorsAhead();
        if (commit) {
            ClearTempRows();
            Exec("COMMIT");
        } else if (!drawn.empty() && HoldsWriteLock() &&
                   sqlite3_exec(con, "ROLLBACK TO \"ORA$WORK\"", nullptr, nullptr, nullptr) == SQLITE_OK) {
            KeepDrawnValues();
            Exec("COMMIT");
        } else {
            Exec("ROLLBACK");
        }
    }
    drawn.clear();
    savepoints.clear();
    tempToClear.clear();
    if (registered) Unregister();
}

void Session::Impl::KeepDrawnValues() {
    if (drawn.empty() || !HoldsWriteLock()) return;
    SeqStmt u(*this, seqWrite, kSeqWrite);
    for (const auto& [name, d] : drawn) {
        sqlite3_bind_int64(u.st, 1, d.Next);
        sqlite3_bind_int(u.st, 2, d.Done ? 1 : 0);
        sqlite3_bind_text(u.st, 3, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(u.st);
        if (rc != SQLITE_DONE) RaiseSqlite(rc, nullptr);
        sqlite3_reset(u.st);
    }
}

Int64 Session::Impl::DrawSequence(const String& name) {
    SeqStmt q(*this, seqRead, kSeqRead);
    sqlite3_bind_text(q.st, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(q.st);
    if (rc == SQLITE_DONE) RaiseOra(2289, "sequence does not exist");
    if (rc != SQLITE_ROW) RaiseSqlite(rc, nullptr);
    Int64 value = sqlite3_column_int64(q.st, 0);
    const Int64 incr = sqlite3_column_int64(q.st, 1);
    const Int64 minv =
        sqlite3_column_type(q.st, 2) == SQLITE_NULL ? LLONG_MIN : sqlite3_column_int64(q.st, 2);
    const Int64 maxv =
        sqlite3_column_type(q.st, 3) == SQLITE_NULL ? LLONG_MAX : sqlite3_column_int64(q.st, 3);
    const bool cycle = sqlite3_column_int(q.st, 4) != 0;
    const bool done = sqlite3_column_int(q.st, 5) != 0;
    if (done || value > maxv || value < minv) {
        if (!cycle) {
            String shortName = name.substr(name.rfind('.') == String::npos ? 0 : name.rfind('.') + 1);
            RaiseOra(8004, "sequence " + shortName + ".NEXTVAL " +
                               (incr > 0 ? "exceeds MAXVALUE" : "goes below MINVALUE") +
                               " and cannot be instantiated");
        }
        value = incr > 0 ? minv : maxv;
    }
    Drawn after{value, false};
    if (__builtin_add_overflow(value, incr, &after.Next) || after.Next > maxv || after.Next < minv) {
        if (cycle) {
            after.Next = incr > 0 ? minv : maxv;
        } else {
            after.Next = value;
            after.Done = true;
        }
    }
    SeqStmt u(*this, seqWrite, kSeqWrite);
    sqlite3_bind_int64(u.st, 1, after.Next);
    sqlite3_bind_int(u.st, 2, after.Done ? 1 : 0);
    sqlite3_bind_text(u.st, 3, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(u.st);
    if (rc != SQLITE_DONE) RaiseSqlite(rc, nullptr);
    // a rollback writes the state back; only a transaction of this session's own is ended by it
    if (TxnOpen()) drawn[name] = after;
    return value;
}

void Session::Impl::LockTable(const Plan& plan) {
    if (stepping > 0) RaiseOra(14551, "cannot perform a DML operation inside a query");
    ExpectWait(plan.LockWait);
    if (HoldsWriteLock()) return;
    if (clientTxn) work = true;
    if (work) {
        LockForWork();
        return;
    }
    // in autocommit mode the statement's own commit gives the lock back at once
    LockForWork();
    EndTxn(true);
}

// ---------------------------------------------------------------------------------------------
// Session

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

bool Session::InTransaction() const {
    return impl_->clientTxn;
}

void Session::CommitWork() {
    impl_->EndTxn(true);
    impl_->work = false;
    // other connections may have read the catalogue and their privileges while the DDL (a REVOKE
    // too) was not yet theirs to see: they read them again now
    if (impl_->ddlInWork) impl_->db->impl().schemaGen.fetch_add(1);
    impl_->ddlInWork = false;
}

void Session::RollbackWork() {
    impl_->EndTxn(false);
    impl_->work = false;
    impl_->SchemaMayHaveChanged();
}

void Session::Impl::SchemaMayHaveChanged() {
    if (!ddlInWork) return;
    if (!self->WorkPending()) ddlInWork = false;
    db->impl().schemaGen.fetch_add(1);
}

void Session::BeginWork() {
    impl_->work = true;
}

bool Session::WorkPending() const {
    return impl_->work || impl_->TxnOpen();
}

void Session::Savepoint(const String& name) {
    String q = QuotedSavepoint(name);
    if (impl_->TxnOpen()) {
        impl_->Exec(("SAVEPOINT " + q).c_str());
    } else {
        impl_->work = true;
        impl_->savepoints.push_back(std::move(q));
    }
}

void Session::RollbackToSavepoint(const String& name) {
    Impl& s = *impl_;
    if (s.TxnOpen()) {
        s.ReadCursorsAhead();
        s.Exec(("ROLLBACK TO " + QuotedSavepoint(name)).c_str());
        s.KeepDrawnValues();
        s.SchemaMayHaveChanged();
        return;
    }
    // nothing was written since: forget the savepoints set after it
    String q = QuotedSavepoint(name);
    auto it = std::find(s.savepoints.rbegin(), s.savepoints.rend(), q);
    if (it == s.savepoints.rend()) NoSuchSavepoint(name);
    s.savepoints.erase(it.base(), s.savepoints.end());
}

void Session::ReleaseSavepoint(const String& name) {
    Impl& s = *impl_;
    String q = QuotedSavepoint(name);
    if (s.TxnOpen()) {
        s.Exec(("RELEASE " + q).c_str());
        return;
    }
    auto it = std::find(s.savepoints.rbegin(), s.savepoints.rend(), q);
    if (it == s.savepoints.rend()) NoSuchSavepoint(name);
    s.savepoints.erase(std::prev(it.base()), s.savepoints.end());
}

}  // namespace ora
