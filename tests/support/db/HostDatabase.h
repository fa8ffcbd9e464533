// Test fixture: a fresh in-memory host database (schema, server packages, demo data) with a
// logged-in user, the current company set, a fixed clock and Brazilian regional settings.
//
//   class MyTest : public testdb::HostDatabaseTest {};
//   TEST_F(MyTest, Something) {
//       auto r = session().Execute("SELECT TORVA.PKG_TORVA.GET_EMPRESA FROM DUAL");  // 1
//   }
//
// or, without GoogleTest's fixture class: testdb::HostDatabase host("BRUNO", 1);
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "hostsim/HostSim.h"
#include "oracle/Engine.h"
#include "rtl/SysUtils.h"

namespace testdb {

// The tests' fixed "now" (local and server clock): Friday 15/03/2024 10:30:00.
TDateTime FixedNow();

struct HostDatabaseOptions {
    String User = "ANA";   // demo users: ANA (manager), BRUNO (seller), CARLA (read only), DIEGO (branch)
    Int64 Company = 1;     // current company of the session; 0 leaves it unset
    bool DemoData = true;  // false: schema and packages only (then User must be one you insert)
};

class HostDatabase {
  public:
    explicit HostDatabase(HostDatabaseOptions options = {});
    HostDatabase(const String& user, Int64 company)
        : HostDatabase(HostDatabaseOptions{user, company, true}) {}
    ~HostDatabase();
    HostDatabase(const HostDatabase&) = delete;
    HostDatabase& operator=(const HostDatabase&) = delete;

    ora::Database& db() { return *db_; }
    std::shared_ptr<ora::Database> dbPtr() { return db_; }
    // The logged-in user's session (the host's connection, with the role TORVA_USER enabled).
    ora::Session& session() { return *session_; }
    // A further connection of a demo user to the same database, with the fixed clock (no
    // company set) and the role TORVA_USER enabled, as the host's connections have it. Goes through
    // the login check when a password is given.
    std::unique_ptr<ora::Session> Connect(const String& user);
    std::unique_ptr<ora::Session> Connect(const String& user, const String& password);
    // A connection of a user without the role: what the user may do on its own.
    std::unique_ptr<ora::Session> ConnectWithoutRole(const String& user);
    // A connection of the stand-in's administrator (SYS), for set-up that no user of the host may do.
    std::unique_ptr<ora::Session> Admin();
    // The password of the role TORVA_USER in this database: made afresh for each database, as the
    // settings of an installation would hold it.
    const String& RolePassword() const { return rolePassword_; }

    // Shorthands on session(): run a statement; the first column of the first row (Null if none).
    ora::Result Exec(std::string_view sql, std::vector<ora::Bind> binds = {});
    Variant Value(std::string_view sql, std::vector<ora::Bind> binds = {});

  private:
    String rolePassword_;
    std::shared_ptr<ora::Database> db_;
    std::unique_ptr<ora::Session> session_;
};

// GoogleTest fixture: a HostDatabase per test, plus the fixed clock and Brazilian settings for
// the library's own Now() and formatting.
class HostDatabaseTest : public ::testing::Test {
  protected:
    explicit HostDatabaseTest(HostDatabaseOptions options = {}) : host_(std::move(options)) {}
    ora::Session& session() { return host_.session(); }
    HostDatabase& host() { return host_; }
    ora::Result Exec(std::string_view sql, std::vector<ora::Bind> binds = {}) {
        return host_.Exec(sql, std::move(binds));
    }
    Variant Value(std::string_view sql, std::vector<ora::Bind> binds = {}) {
        return host_.Value(sql, std::move(binds));
    }

  private:
    TScopedFormatSettings settings_;
    TScopedClock clock_{FixedNow()};
    HostDatabase host_;
};

}  // namespace testdb
