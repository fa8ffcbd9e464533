/*
 * Builds a seeded database per object and hands out sessions on it, each with the clock pinned to
 * FixedNow(). The constructor makes the role password first, sets up the schema with it, then logs
 * in through Connect, which enables the role with that same password. Exec and Value run on that
 * first session.
 */
#include "tests/support/db/HostDatabase.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>

namespace testdb {

namespace {

// The process id separates test processes running at once, the atomic counter the databases within
// one: process 4321 gets testdb_4321_1, then testdb_4321_2.
String FreshName() {
    static std::atomic<int> counter{0};
    return "testdb_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

// Gives 0 when no row matches. UPPER on the bind lets "ana" find ANA.
Int64 UserId(ora::Session& s, const String& user) {
    std::vector<ora::Bind> b{{"USERNAME", user}};
    ora::Result r = s.Execute("SELECT ID_USUARIO FROM TORVA.USUARIO WHERE USERNAME = UPPER(:USERNAME)", b);
    return r.Rows.empty() ? 0 : r.Rows[0][0].AsInt64();
}

// The bounds of pick are inclusive, so 0 to 35 covers the 26 letters and 10 digits and leaves out
// the terminating zero.
String NewRolePassword() {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device rd;
    std::uniform_int_distribution<int> pick(0, 35);
    String s;
    for (int i = 0; i < 29; ++i) s += digits[pick(rd)];
    return s;
}

}  // namespace

TDateTime FixedNow() {
    return EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0);
}

HostDatabase::HostDatabase(HostDatabaseOptions options)
    : rolePassword_(NewRolePassword()), db_(ora::Database::OpenMemory(FreshName())) {
    // A test of the library: a write of it outside a unit of work is an error naming the statement
    // (TUnitOfWork::Required), here and in every process the test starts (torva-host, a session's
    // child). The fixture's own rows go through the engine's sessions and are not the library's.
    setenv("TORVA_WRITES_NEED_UNIT", "1", 1);
    // Must precede Connect, which looks the user up in TORVA.USUARIO and enables the role created
    // with this password.
    hostsim::InitializeDatabase(*db_, rolePassword_, options.DemoData);
    session_ = Connect(options.User);
    if (options.Company != 0) {
        std::vector<ora::Bind> b{{"EMPRESA", options.Company}};
        session_->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:EMPRESA); END;", b);
    }
}

// Members go in reverse order of declaration, so session_ closes before this object lets go of
// db_.
HostDatabase::~HostDatabase() = default;

std::unique_ptr<ora::Session> HostDatabase::Connect(const String& user) {
    auto s = ConnectWithoutRole(user);
    hostsim::EnableRole(*s, rolePassword_);
    return s;
}

std::unique_ptr<ora::Session> HostDatabase::Connect(const String& user, const String& password) {
    auto s = db_->Connect(user, password);
    s->SetClock([] { return FixedNow(); });
    hostsim::EnableRole(*s, rolePassword_);
    return s;
}

std::unique_ptr<ora::Session> HostDatabase::ConnectWithoutRole(const String& user) {
    std::unique_ptr<ora::Session> s;
    {
        // The administrator's session lives only for the id lookup; the block closes it before the
        // user's session is set up.
        auto admin = Admin();
        s = db_->ConnectAs(user, UserId(*admin, user));
    }
    s->SetClock([] { return FixedNow(); });
    return s;
}

std::unique_ptr<ora::Session> HostDatabase::Admin() {
    auto s = db_->ConnectAs("SYS");
    s->SetClock([] { return FixedNow(); });
    return s;
}

ora::Result HostDatabase::Exec(std::string_view sql, std::vector<ora::Bind> binds) {
    return session_->Execute(sql, binds);
}

Variant HostDatabase::Value(std::string_view sql, std::vector<ora::Bind> binds) {
    ora::Result r = session_->Execute(sql, binds);
    // An empty result gives Null instead of indexing a row that isn't there.
    if (r.Rows.empty() || r.Rows[0].empty()) return Null;
    return r.Rows[0][0];
}

}  // namespace testdb
