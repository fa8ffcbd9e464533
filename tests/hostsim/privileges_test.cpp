// The host's security on the stand-in: its users reach the tables and packages only through the
// role TORVA_USER, no user of the host reads or changes password hashes, and the grants in
// schema/security.sql cover every object of the schema.
#include <gtest/gtest.h>

#include <regex>

#include "hostsim/EmbeddedSql.h"
#include "hostsim/HostSim.h"
#include "hostsim/Passwords.h"
#include "tests/support/db/HostDatabase.h"

namespace {

class PrivilegesTest : public testdb::HostDatabaseTest {};

int Code(ora::Session& s, const String& sql, String* message = nullptr) {
    try {
        s.Execute(sql);
    } catch (const EDatabaseError& e) {
        if (message) *message = e.Message;
        return e.ErrorCode;
    }
    return 0;
}

TEST_F(PrivilegesTest, OnlyTheRoleOpensTheOrderTables) {
    auto bruno = host().ConnectWithoutRole("BRUNO");
    for (const char* sql :
         {"SELECT COUNT(*) FROM TORVA_VEN.PEDIDO", "SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO",
          "SELECT COUNT(*) FROM TORVA_FIN.CLIENTE", "UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO = 'x'"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(Code(*bruno, sql), 942);
    }
    EXPECT_NE(Code(*bruno, "BEGIN TORVA.PKG_TORVA.SET_EMPRESA(1); END;"), 0);
    EXPECT_NE(Code(*bruno, "SELECT TORVA.PKG_TORVA.GET_EMPRESA FROM DUAL"), 0);
    // a wrong password enables nothing, and the message never shows what was tried
    String message;
    EXPECT_EQ(Code(*bruno, "SET ROLE TORVA_USER IDENTIFIED BY ERRADA123", &message), 1979);
    EXPECT_EQ(message.find("ERRADA123"), String::npos) << message;
    EXPECT_EQ(Code(*bruno, "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO"), 942);
    hostsim::EnableRole(*bruno, host().RolePassword());
    EXPECT_EQ(bruno->Execute("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO").Rows[0][0].AsInt64(), 7);
    bruno->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(1); END;");
    EXPECT_EQ(bruno->Execute("SELECT TORVA.PKG_TORVA.GET_EMPRESA FROM DUAL").Rows[0][0].AsInt64(), 1);
    // through the login check as well
    auto carla = host().Connect("CARLA", "carla2024");
    EXPECT_EQ(carla->Execute("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE 1 = 0").Rows[0][0].AsInt64(),
              0);
}

// The role's password has the installation's form (29 upper-case letters and digits): a shorter
// one is refused when the database is made and when a connection enables the role, saying what is
// needed, before its text goes into any statement.
TEST_F(PrivilegesTest, ARolePasswordShorterThanItsFormIsRefused) {
    struct Case {
        String password;
        bool valid;
    } cases[] = {{"ABC12", false},        {String(28, 'A'), false}, {String(29, 'A'), true},
                 {String(30, '7'), true}, {String(31, 'A'), false}, {String(28, 'A') + "a", false}};
    for (const Case& c : cases) EXPECT_EQ(hostsim::ValidRolePassword(c.password), c.valid) << c.password;

    auto fresh = ora::Database::OpenMemory("short_role_password");
    try {
        hostsim::InitializeDatabase(*fresh, "ABC12", false);
        ADD_FAILURE() << "a database made with a 5-character role password";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message.find("29 upper-case letters and digits"), String::npos) << e.Message;
        EXPECT_EQ(e.Message.find("ABC12"), String::npos) << e.Message;
    }
    EXPECT_EQ(Code(*fresh->ConnectAs("SYS"), "SELECT COUNT(*) FROM TORVA.USUARIO"), 942);

    auto bruno = host().ConnectWithoutRole("BRUNO");
    try {
        hostsim::EnableRole(*bruno, "ABC12");
        ADD_FAILURE() << "the role enabled with a 5-character password";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode, 1979);
        EXPECT_NE(e.Message.find("29 upper-case letters and digits"), String::npos) << e.Message;
    }
    EXPECT_EQ(Code(*bruno, "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO"), 942);
}

TEST_F(PrivilegesTest, AReadOnlyGrantRefusesChanges) {
    // a user given only SELECT on the orders, without the role
    host().Admin()->Execute("GRANT SELECT ON TORVA_VEN.PEDIDO TO CARLA");
    auto carla = host().ConnectWithoutRole("CARLA");
    EXPECT_EQ(carla->Execute("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO").Rows[0][0].AsInt64(), 7);
    for (const char* sql :
         {"UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO = 'x' WHERE SEQUENCIAL_PEDIDO = 2",
          "DELETE FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 5",
          "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (99)",
          "BEGIN UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO = 'x' WHERE SEQUENCIAL_PEDIDO = 2; END;"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(Code(*carla, sql), 1031);
    }
    // the host's administration data is read-only through the role too
    EXPECT_EQ(Code(session(), "UPDATE TORVA.PERMISSAO_TELA SET NO_DELETE = 0"), 1031);
    EXPECT_EQ(Code(session(), "DELETE FROM TORVA.USUARIO_EMPRESA"), 1031);
}

TEST_F(PrivilegesTest, NoUserOfTheHostReadsOrChangesPasswordHashes) {
    // ANA, with the role, is the host's manager
    EXPECT_EQ(Value("SELECT NOME FROM TORVA.USUARIO WHERE USERNAME = 'BRUNO'").AsString(),
              "Bruno Lima (vendedor interno)");
    for (const char* sql :
         {"SELECT * FROM TORVA.USUARIO_SENHA", "SELECT SENHA_HASH FROM TORVA.USUARIO_SENHA",
          "UPDATE TORVA.USUARIO_SENHA SET SENHA_HASH = 'x'", "DELETE FROM TORVA.USUARIO_SENHA",
          "GRANT SELECT ON TORVA.USUARIO_SENHA TO ANA", "DROP TABLE TORVA.USUARIO_SENHA"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(Code(session(), sql), 942);
    }
    EXPECT_EQ(Code(session(), "UPDATE TORVA.USUARIO SET ATIVO = 1"), 1031);
    EXPECT_THROW(hostsim::SetPassword(session(), "BRUNO", "minha"), EDatabaseError);
    // nor may the user make itself more: no role, no user, no administrator's grant
    for (const char* sql :
         {"GRANT DBA TO ANA", "CREATE USER EVA IDENTIFIED BY x", "CREATE ROLE OUTRO",
          "ALTER USER BRUNO IDENTIFIED BY x", "DROP TABLE TORVA_VEN.PEDIDO",
          "CREATE TABLE TORVA_VEN.COPIA (X NUMBER)", "GRANT SELECT ON TORVA_VEN.PEDIDO TO BRUNO"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(Code(session(), sql), 1031);
    }
    // the login check still reads them, on an administrator's connection
    EXPECT_EQ(host().Connect("BRUNO", "bruno2024")->UserId(), 102);
}

TEST_F(PrivilegesTest, GrantAndRevokeOnTheRoleTakeEffectInTheNextStatement) {
    auto admin = host().Admin();
    const char* sql = "SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO";
    EXPECT_GT(Value(sql).AsInt64(), 0);
    admin->Execute("REVOKE SELECT, INSERT, UPDATE, DELETE ON TORVA_VEN.ITEM_PEDIDO FROM TORVA_USER");
    EXPECT_EQ(Code(session(), sql), 942);
    admin->Execute("GRANT SELECT ON TORVA_VEN.ITEM_PEDIDO TO TORVA_USER");
    EXPECT_GT(Value(sql).AsInt64(), 0);
    EXPECT_EQ(Code(session(), "DELETE FROM TORVA_VEN.ITEM_PEDIDO"), 1031);
}

// Every table, view and sequence of the schema scripts is granted to the role, but the hashes.
TEST(SecurityScript, GrantsEveryObjectButThePasswordHashes) {
    std::set<String> created, granted;
    const std::regex create(R"(CREATE\s+(?:OR\s+REPLACE\s+)?(?:TABLE|VIEW|SEQUENCE)\s+([A-Z_]+\.[A-Z_]+))");
    const std::regex grant(R"(GRANT\s+[A-Z, ]+\s+ON\s+([A-Z_]+\.[A-Z_]+)\s+TO\s+TORVA_USER)");
    for (const hostsim::SqlScript& script : hostsim::EmbeddedScripts()) {
        const std::string text(script.Text);
        for (std::sregex_iterator it(text.begin(), text.end(), create), end; it != end; ++it)
            created.insert((*it)[1]);
        for (std::sregex_iterator it(text.begin(), text.end(), grant), end; it != end; ++it)
            granted.insert((*it)[1]);
    }
    ASSERT_GT(created.size(), 50u);
    for (const String& name : created) {
        SCOPED_TRACE(name);
        EXPECT_EQ(granted.count(name), name == "TORVA.USUARIO_SENHA" ? 0u : 1u);
    }
}

}  // namespace
