#include <gtest/gtest.h>

#include "hostsim/Passwords.h"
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
