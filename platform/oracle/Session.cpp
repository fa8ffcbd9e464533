// Sessions: their internals, state and clock (transactions: Transactions.cpp).
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <ctime>

#include "oracle/Engine.h"
#include "oracle/Internal.h"
#include "rtl/SysUtils.h"

namespace ora {

// ---------------------------------------------------------------------------------------------
// Session internals

Session::Impl::~Impl() {
    DetachCursors();
    try {
        // the work is undone with the connection; the sequence values it drew stay drawn
        if (!drawn.empty()) EndTxn(false);
    } catch (const std::exception&) {
    }
    if (registered) Unregister();
    sqlite3_finalize(seqRead);
    sqlite3_finalize(seqWrite);
    ClearStatements();
    if (con) sqlite3_close_v2(con);
}

bool Session::Impl::CatchUpStatements() {
    const std::uint64_t gen = db->impl().schemaGen.load();
    if (stmtsGen == gen) return true;
    if (depth > 0) return false;
    ClearStatements();
    stmtsGen = gen;
    // this connection's tables of temporary tables dropped since go, so that none hides a table
    // made later with the name
    for (auto it = tempTables.begin(); it != tempTables.end();) {
        auto info = FindTable(it->first);
        if (info && info->Temporary != TableInfo::Permanent) {
            ++it;
            continue;
        }
        sqlite3_exec(con, ("DROP TABLE IF EXISTS temp.\"" + it->first + "\"").c_str(), nullptr, nullptr,
                     nullptr);
        it = tempTables.erase(it);
    }
    return true;
}

void Session::Impl::ClearStatements() {
    for (auto& [k, c] : stmts) {
        // a statement an open cursor is running becomes the cursor's own, ended with it
        bool running = false;
        for (Cursor::State* cursor : cursors)
            if (c.stmt != nullptr && cursor->st == c.stmt) {
                cursor->owned = true;
                running = true;
            }
        if (c.stmt && !running) sqlite3_finalize(c.stmt);
        if (c.checked) sqlite3_finalize(c.checked);
    }
    stmts.clear();
    lastFound.entry = nullptr;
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
    if (depth == 0) return self->Now();
    // the first use inside a client's statement fixes SYSDATE for it and every statement it runs
    now = self->Now();
    nowSet = true;
    return now;
}

// ---------------------------------------------------------------------------------------------
// Session

Session::Session() : impl_(std::make_unique<Impl>()) {}
Session::~Session() = default;

Int64 Session::RowsChanged() const {
    return impl_->con == nullptr ? 0 : static_cast<Int64>(sqlite3_total_changes64(impl_->con));
}

Database& Session::Db() const {
    return *impl_->db;
}
std::shared_ptr<Database> Session::DbPtr() const {
    return impl_->db;
}
const String& Session::UserName() const {
    return impl_->user;
}
Int64 Session::UserId() const {
    return impl_->uid;
}

Variant Session::GetState(const String& key) const {
    auto it = impl_->state.find(UpperText(key));
    return it == impl_->state.end() ? Null : it->second;
}
void Session::SetState(const String& key, Variant value) {
    impl_->state[UpperText(key)] = std::move(value);
}
void Session::ClearState() {
    impl_->state.clear();
}

void Session::SetClock(Clock clock) {
    impl_->clock = std::move(clock);
}
TDateTime Session::Now() const {
    if (impl_->clock) return impl_->clock();
    // The process's clock: the system's, or the day a host fixed for every connection it opens (the
    // forms', the services' own); a DATE keeps whole seconds.
    const double v = ::Now().Value;
    const double dia = std::floor(v);
    return TDateTime(dia + std::floor((v - dia) * 86400.0 + 1e-6) / 86400.0);
}

}  // namespace ora
