#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <numeric>

#include "hostsim/Passwords.h"
#include "hostsim/packages/Packages.h"
#include "oracle/Internal.h"
#include "tests/support/db/HostDatabase.h"

namespace {

class LoginTest : public testdb::HostDatabaseTest {};

TEST_F(LoginTest, AcceptsTheRightPasswordAndRefusesOthers) {
    auto ana = host().Connect("ana", "ana2024");  // user names are not case-sensitive
    EXPECT_EQ(ana->UserName(), "ANA");
    EXPECT_EQ(ana->UserId(), 101);
    EXPECT_EQ(ana->Execute("select uid \"CODIGO_USER\" from dual").Rows.at(0).at(0).AsInt64(), 101);

    struct Case {
        const char* user;
        const char* password;
    };
    for (const Case& c : {Case{"ANA", "ANA2024"}, Case{"ANA", ""}, Case{"ANA", "bruno2024"},
                          Case{"NINGUEM", "ana2024"}, Case{"", ""}}) {
        SCOPED_TRACE(String(c.user) + "/" + c.password);
        try {
            host().Connect(c.user, c.password);
            FAIL() << "logged in";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.ErrorCode, 1017);
            EXPECT_EQ(e.Message, "ORA-01017: invalid username/password; logon denied");
        }
    }
}

TEST_F(LoginTest, InactiveUsersAndChangedPasswords) {
    // the host's administration, on an administrator's connection
    auto admin = host().Admin();
    admin->Execute("UPDATE TORVA.USUARIO SET ATIVO = 0 WHERE USERNAME = 'CARLA'");
    EXPECT_THROW(host().Connect("CARLA", "carla2024"), EDatabaseError);

    hostsim::SetPassword(*admin, "bruno", "nova-senha");
    EXPECT_THROW(host().Connect("BRUNO", "bruno2024"), EDatabaseError);
    EXPECT_EQ(host().Connect("BRUNO", "nova-senha")->UserId(), 102);
    EXPECT_THROW(hostsim::SetPassword(*admin, "NINGUEM", "x"), EDatabaseError);
}

// CREATE, ALTER and DROP USER change the login check's own store: what a statement reports done is
// what the next logon finds, and a statement the store refuses changes nothing.
TEST_F(LoginTest, UserStatementsChangeWhatTheLoginCheckReads) {
    auto admin = host().Admin();
    auto hashOf = [&](const char* user) {
        std::vector<ora::Bind> b{{"U", user}};
        ora::Result r = admin->Execute("SELECT SENHA_HASH FROM TORVA.USUARIO_SENHA WHERE USERNAME = :U", b);
        return r.Rows.empty() ? String() : r.Rows[0][0].AsString();
    };
    // a user changes its own password (and only its own)
    auto carla = host().Connect("CARLA", "carla2024");
    carla->Execute("ALTER USER CARLA IDENTIFIED BY nova2025");
    EXPECT_THROW(host().Connect("CARLA", "carla2024"), EDatabaseError);
    EXPECT_EQ(host().Connect("CARLA", "nova2025")->UserId(), 103);
    EXPECT_TRUE(hostsim::VerifyPassword("nova2025", hashOf("CARLA")));
    EXPECT_EQ(hashOf("CARLA").find("nova2025"), String::npos);
    EXPECT_THROW(carla->Execute("ALTER USER BRUNO IDENTIFIED BY dela"), EDatabaseError);
    EXPECT_EQ(host().Connect("BRUNO", "bruno2024")->UserId(), 102);

    // a user the host does not know gets no password, and nothing of the statement stays
    try {
        admin->Execute("CREATE USER EVE IDENTIFIED BY evinha");
        ADD_FAILURE() << "EVE created without a row in TORVA.USUARIO";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode, 20001);
        EXPECT_NE(e.Message.find("TORVA.USUARIO"), String::npos) << e.Message;
    }
    EXPECT_THROW(host().db().Connect("EVE", "evinha"), EDatabaseError);
    admin->Execute("INSERT INTO TORVA.USUARIO (USERNAME, ID_USUARIO, NOME) VALUES ('EVE', 105, 'Eve')");
    admin->Execute("CREATE USER EVE IDENTIFIED BY evinha");  // not ORA-01920: the refused one left nothing
    EXPECT_EQ(host().db().Connect("EVE", "evinha")->UserId(), 105);

    // a password change rolled back with its transaction was never made
    admin->StartTransaction();
    admin->Execute("ALTER USER EVE IDENTIFIED BY outra");
    admin->Rollback();
    EXPECT_THROW(host().db().Connect("EVE", "outra"), EDatabaseError);
    EXPECT_EQ(host().db().Connect("EVE", "evinha")->UserId(), 105);

    // a dropped user logs on no more
    admin->Execute("DROP USER EVE");
    EXPECT_THROW(host().db().Connect("EVE", "evinha"), EDatabaseError);
    EXPECT_EQ(hashOf("EVE"), "");
}

// Guessing a user's password is slowed down across connections and processes, as Oracle slows
// failed logons: of ten wrong passwords in a row, each on a new connection, every one after the
// second is answered later than the one before; another database object on the same file (as
// another process) goes on with the count and really waits; another user is not slowed; the right
// password still logs on and starts the count again. (The first object's waits are counted.)
TEST(FailedLogons, AreSlowedDownForTheUserAcrossConnectionsAndProcesses) {
    const std::string file = ::testing::TempDir() + "torva-logons-" + std::to_string(::getpid()) + ".db";
    auto remove = [&] {
        for (const std::string& p : {file, file + "-wal", file + "-shm"}) std::remove(p.c_str());
    };
    remove();
    hostsim::InitializeDatabase(*ora::Database::Create(file), "TESTE4ROLE7TESTE4ROLE7TESTE4R", false);
    auto refused = [](ora::Database& db, const char* user, const String& password) {
        try {
            db.Connect(user, password);
        } catch (const EDatabaseError& e) {
            return e.ErrorCode == 1017;
        }
        return false;
    };
    auto first = ora::Database::Open(file);
    hostsim::RegisterPackages(*first);
    auto admin = first->ConnectAs("SYS");
    admin->Execute("INSERT INTO TORVA.USUARIO (USERNAME, ID_USUARIO, NOME) VALUES ('EVE', 105, 'Eve')");
    admin->Execute("INSERT INTO TORVA.USUARIO (USERNAME, ID_USUARIO, NOME) VALUES ('IVO', 106, 'Ivo')");
    admin->Execute("CREATE USER EVE IDENTIFIED BY evinha");
    admin->Execute("CREATE USER IVO IDENTIFIED BY ivinho");
    std::chrono::milliseconds waited{0};
    first->impl().logonPause = [&](std::chrono::milliseconds d) { waited += d; };
    std::vector<std::chrono::milliseconds> answers;
    for (int i = 0; i < 10; ++i) {
        const auto before = waited;
        EXPECT_TRUE(refused(*first, "eve", "tentativa" + std::to_string(i)));
        answers.push_back(waited - before);
    }
    EXPECT_EQ(answers[0].count(), 0);
    for (size_t i = 2; i < answers.size(); ++i) EXPECT_GT(answers[i], answers[i - 1]) << i;
    EXPECT_TRUE(refused(*first, "IVO", "errada"));  // another user's first guess
    EXPECT_EQ(waited, std::accumulate(answers.begin(), answers.end(), std::chrono::milliseconds(0)));

    auto second = ora::Database::Open(file);
    hostsim::RegisterPackages(*second);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(refused(*second, "EVE", "tentativa10"));
    EXPECT_GT(std::chrono::steady_clock::now() - start, answers.back());
    EXPECT_EQ(second->Connect("EVE", "evinha")->UserId(), 105);
    // counted again from the start
    const auto before = waited;
    EXPECT_TRUE(refused(*first, "EVE", "errada"));
    EXPECT_TRUE(refused(*first, "EVE", "errada"));
    EXPECT_EQ(waited, before);
    admin.reset();
    first.reset();
    second.reset();
    remove();
}

TEST(Passwords, HashesAreSaltedAndNeverHoldThePassword) {
    const String a = hostsim::HashPassword("segredo", 1000);
    const String b = hostsim::HashPassword("segredo", 1000);
    EXPECT_NE(a, b);  // fresh salt each time
    EXPECT_EQ(a.find("segredo"), String::npos);
    EXPECT_TRUE(hostsim::VerifyPassword("segredo", a));
    EXPECT_TRUE(hostsim::VerifyPassword("segredo", b));
    EXPECT_FALSE(hostsim::VerifyPassword("Segredo", a));
    // Malformed stored values never match.
    for (const char* bad : {"", "segredo", "pbkdf2-sha256$0$00$00", "pbkdf2-sha256$1000$zz$00", "md5$1$00$00",
                            "pbkdf2-sha256$1000$0011$0011"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(hostsim::VerifyPassword("segredo", bad));
    }
    // The demo data's hashes are the documented demo passwords.
    EXPECT_EQ(hostsim::HashPasswordWithSalt("ana2024", "a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1"),
              "pbkdf2-sha256$20000$a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1$"
              "24bc0d10dbc7fa6f0b31ce977f7bdf14d16b8fa1a26512209b2201667fe76f5d");
}

}  // namespace
