// Users, roles and object privileges; SET ROLE, ALTER SESSION and the statements the engine does
// not build.
#include "oracle/Internal.h"
#include "oracle/Passwords.h"
#include "tests/oracle/Fixture.h"

namespace {

using oratest::Db;
using oratest::Render;

int Code(ora::Session& s, const String& sql, String* message = nullptr) {
    try {
        s.Execute(sql);
    } catch (const EDatabaseError& e) {
        if (message) *message = e.Message;
        return e.ErrorCode;
    }
    return 0;
}

// The fixture's schema, secured: SYS administers, TORVA_VEN owns its tables, CAIXA and GERENTE are
// users who own nothing, VENDAS_RO (no password) and VENDAS_RW (password) are roles.
class Privileges : public Db {
  public:
    void SetUp() override {
        Db::SetUp();
        admin = db->ConnectAs("SYS");
        for (const char* sql :
             {"CREATE USER TORVA_VEN IDENTIFIED EXTERNALLY", "CREATE USER CAIXA IDENTIFIED BY Caixa1",
              "CREATE USER GERENTE IDENTIFIED BY gerente", "CREATE ROLE VENDAS_RO",
              "CREATE ROLE VENDAS_RW IDENTIFIED BY S3nhaRW", "GRANT SELECT ON TORVA_VEN.PEDIDO TO VENDAS_RO",
              "GRANT SELECT, INSERT, UPDATE, DELETE ON TORVA_VEN.PEDIDO TO VENDAS_RW",
              "GRANT SELECT ON TORVA_VEN.ITEM_PEDIDO TO VENDAS_RW", "GRANT VENDAS_RO TO CAIXA",
              "GRANT VENDAS_RW TO GERENTE"})
            admin->Execute(sql);
    }
    std::unique_ptr<ora::Session> As(const String& user) { return db->ConnectAs(user); }
    std::unique_ptr<ora::Session> admin;
};

TEST_F(Privileges, ObjectPrivilegesDecideEveryStatement) {
    auto caixa = As("CAIXA");      // VENDAS_RO is enabled at logon: it takes no password
    auto gerente = As("GERENTE");  // VENDAS_RW waits for SET ROLE
    auto owner = As("TORVA_VEN");
    struct Case {
        ora::Session* who;
        const char* sql;
        int code;
    } cases[] = {
        {caixa.get(), "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO", 0},
        {caixa.get(), "UPDATE TORVA_VEN.PEDIDO SET OBS = 'x'", 1031},  // read only
        {caixa.get(), "DELETE FROM TORVA_VEN.PEDIDO", 1031},
        {caixa.get(), "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (99)", 1031},
        {caixa.get(), "SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO", 942},  // not granted: not seen
        {caixa.get(),
         "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO P WHERE EXISTS (SELECT 1 FROM TORVA_FIN.CLIENTE C)", 942},
        {caixa.get(), "SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL", 2289},
        {caixa.get(), "DROP TABLE TORVA_VEN.PEDIDO", 1031},
        {caixa.get(), "DROP TABLE TORVA_FIN.CLIENTE", 942},
        {caixa.get(), "CREATE TABLE TORVA_VEN.NOVA (X NUMBER)", 1031},
        {caixa.get(), "TRUNCATE TABLE TORVA_VEN.PEDIDO", 1031},
        {caixa.get(), "GRANT SELECT ON TORVA_VEN.PEDIDO TO CAIXA", 1031},
        {caixa.get(), "CREATE USER INTRUSO IDENTIFIED BY x", 1031},
        {caixa.get(), "GRANT DBA TO CAIXA", 1031},
        {caixa.get(), "ALTER USER GERENTE IDENTIFIED BY outra", 1031},
        {caixa.get(), "SET ROLE VENDAS_RW IDENTIFIED BY S3nhaRW", 1924},  // not granted to CAIXA
        {gerente.get(), "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO", 942},
        {owner.get(), "UPDATE TORVA_VEN.PEDIDO SET OBS = 'dono'", 0},  // the owner has every right
        {owner.get(), "CREATE TABLE TORVA_VEN.NOVA (X NUMBER)", 0},
        {owner.get(), "SELECT COUNT(*) FROM TORVA_FIN.CLIENTE", 942},
        {admin.get(), "SELECT COUNT(*) FROM TORVA_FIN.CLIENTE", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(Code(*c.who, c.sql), c.code);
    }
    // a user the catalogue does not know holds nothing; a database without users or roles restricts
    // no one (as the fixture's own session, which created everything)
    EXPECT_EQ(Code(*db->ConnectAs("QUALQUER"), "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO"), 942);
    auto bare = ora::Database::OpenMemory("bare");
    auto anyone = bare->ConnectAs("QUALQUER");
    EXPECT_EQ(Code(*anyone, "CREATE TABLE TORVA_VEN.T (X NUMBER)"), 0);
    EXPECT_EQ(Code(*anyone, "DROP TABLE TORVA_VEN.T"), 0);
}

TEST_F(Privileges, APasswordRoleIsEnabledOnlyWithItsPassword) {
    auto gerente = As("GERENTE");
    String message;
    for (const char* wrong : {"SET ROLE VENDAS_RW", "SET ROLE VENDAS_RW IDENTIFIED BY s3nhaRW",
                              "SET ROLE VENDAS_RW IDENTIFIED BY \"errada\""}) {
        SCOPED_TRACE(wrong);
        EXPECT_EQ(Code(*gerente, wrong, &message), 1979);
        EXPECT_EQ(message, "ORA-01979: missing or invalid password for role 'VENDAS_RW'");
    }
    EXPECT_EQ(Code(*gerente, "SET ROLE NAO_EXISTE IDENTIFIED BY x"), 1924);
    EXPECT_EQ(Code(*gerente, "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO"), 942);
    gerente->Execute("SET ROLE VENDAS_RW IDENTIFIED BY S3nhaRW");
    EXPECT_EQ(gerente->Execute("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO").Rows[0][0].AsInt64(), 3);
    EXPECT_EQ(
        gerente->Execute("UPDATE TORVA_VEN.PEDIDO SET OBS = 'g' WHERE SEQUENCIAL_PEDIDO = 10").RowsAffected,
        1);
    // SET ROLE NONE leaves only what the user holds itself
    gerente->Execute("SET ROLE NONE");
    EXPECT_EQ(Code(*gerente, "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO"), 942);
    // the engine's catalogue, with the password hashes, is no table to anyone
    EXPECT_EQ(Code(*gerente, "SELECT * FROM \"ORA$USERS\""), 942);
    EXPECT_EQ(Code(*admin, "SELECT * FROM \"ORA$USERS\""), 942);
    EXPECT_EQ(Code(*admin, "UPDATE \"ORA$USERS\" SET PASSWORD = NULL"), 942);
}

// Guessing a role's password is slowed down on the connection, as Oracle slows failed logons: 50
// wrong guesses wait for over 40 seconds in all, a right password waits for nothing and starts the
// count again, and another connection's first guesses are not slowed. (The waits are counted, not
// slept: the session's pause is replaced.)
TEST_F(Privileges, WrongRolePasswordsAreSlowedDownPerConnection) {
    auto gerente = As("GERENTE");
    auto outro = As("GERENTE");
    std::chrono::milliseconds waited{0}, waitedOther{0};
    gerente->impl().pause = [&](std::chrono::milliseconds d) { waited += d; };
    outro->impl().pause = [&](std::chrono::milliseconds d) { waitedOther += d; };
    std::vector<long> first;
    for (int i = 0; i < 50; ++i) {
        const auto before = waited;
        EXPECT_EQ(Code(*gerente, "SET ROLE VENDAS_RW IDENTIFIED BY Tentativa" + std::to_string(i)), 1979);
        if (i < 5) first.push_back(static_cast<long>((waited - before).count()));
    }
    EXPECT_EQ(first, (std::vector<long>{0, 0, 100, 200, 300}));
    EXPECT_GE(waited, std::chrono::seconds(40));
    EXPECT_EQ(Code(*outro, "SET ROLE VENDAS_RW IDENTIFIED BY errada"), 1979);
    EXPECT_EQ(waitedOther.count(), 0);
    // the right password is not slowed, and the count starts again
    waited = std::chrono::milliseconds(0);
    gerente->Execute("SET ROLE VENDAS_RW IDENTIFIED BY S3nhaRW");
    EXPECT_EQ(Code(*gerente, "SET ROLE VENDAS_RW IDENTIFIED BY errada"), 1979);
    EXPECT_EQ(waited.count(), 0);
    // the delays themselves, up to their ceiling of a second
    EXPECT_EQ(ora::FailedPasswordDelay(12).count(), 1000);
    EXPECT_EQ(ora::FailedPasswordDelay(500).count(), 1000);
}

// A password no logon would read is refused: an externally identified user's on a database without
// a host's login check, and any user's when the host's check keeps no store to take it. A store
// installed with the check takes the hash (never the password) inside the statement.
TEST_F(Privileges, PasswordsGoWhereTheLogonReadsThem) {
    String message;
    EXPECT_EQ(Code(*admin, "ALTER USER TORVA_VEN IDENTIFIED BY outra", &message), 1031);
    EXPECT_NE(message.find("host's login check"), String::npos) << message;
    EXPECT_EQ(Code(*admin, "ALTER USER CAIXA IDENTIFIED BY Caixa2"), 0);  // the engine's own user
    EXPECT_EQ(db->Connect("CAIXA", "Caixa2")->UserName(), "CAIXA");

    db->SetLoginCheck([](const String&, const String&) -> std::optional<Int64> { return std::nullopt; });
    EXPECT_EQ(Code(*admin, "ALTER USER CAIXA IDENTIFIED BY Caixa3"), 1031);
    EXPECT_EQ(Code(*admin, "CREATE USER NOVO IDENTIFIED BY x"), 1031);
    EXPECT_EQ(Code(*admin, "CREATE USER NOVO"), 0);  // no password: nothing to keep

    std::vector<std::pair<String, String>> stored;
    db->SetLoginCheck([](const String&, const String&) -> std::optional<Int64> { return std::nullopt; },
                      [&](ora::Session&, const String& user, const String& hash) {
                          if (user == "RECUSADO") ora::RaiseOra(20001, "not a user of the host");
                          stored.emplace_back(user, hash);
                      });
    admin->Execute("ALTER USER CAIXA IDENTIFIED BY Caixa3");
    admin->Execute("DROP USER NOVO");
    EXPECT_EQ(Code(*admin, "CREATE USER RECUSADO IDENTIFIED BY x"), 20001);
    EXPECT_EQ(Code(*admin, "CREATE USER RECUSADO"), 0);  // the refused statement left no user behind
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].first, "CAIXA");
    EXPECT_TRUE(ora::VerifyPassword("Caixa3", stored[0].second));
    EXPECT_EQ(stored[1], (std::pair<String, String>{"NOVO", ""}));
}

TEST_F(Privileges, GrantAndRevokeTakeEffectInTheNextStatement) {
    auto caixa = As("CAIXA");
    const char* items = "SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO";
    const char* update = "UPDATE TORVA_VEN.PEDIDO SET OBS = 'c' WHERE SEQUENCIAL_PEDIDO = 11";
    EXPECT_EQ(Code(*caixa, items), 942);
    EXPECT_EQ(Code(*caixa, update), 1031);
    admin->Execute("GRANT SELECT ON TORVA_VEN.ITEM_PEDIDO TO CAIXA");  // to the user
    admin->Execute("GRANT UPDATE ON TORVA_VEN.PEDIDO TO VENDAS_RO");   // to its role
    EXPECT_EQ(caixa->Execute(items).Rows[0][0].AsInt64(), 3);
    EXPECT_EQ(caixa->Execute(update).RowsAffected, 1);
    // the same statements, prepared and cached by now, are refused at once after the revoke
    admin->Execute("REVOKE SELECT ON TORVA_VEN.ITEM_PEDIDO FROM CAIXA");
    admin->Execute("REVOKE UPDATE ON TORVA_VEN.PEDIDO FROM VENDAS_RO");
    EXPECT_EQ(Code(*caixa, items), 942);
    EXPECT_EQ(Code(*caixa, update), 1031);
    // inside a block as well
    admin->Execute("REVOKE VENDAS_RO FROM CAIXA");
    EXPECT_EQ(Code(*caixa, "BEGIN UPDATE TORVA_VEN.PEDIDO SET OBS = NULL WHERE 1 = 0; END;"), 942);
    EXPECT_EQ(Code(*admin, "REVOKE VENDAS_RO FROM CAIXA"), 1951);
    EXPECT_EQ(Code(*admin, "REVOKE SELECT ON TORVA_VEN.ITEM_PEDIDO FROM CAIXA"), 1927);
    // a revoke in a transaction counts from its commit, also for what was read before it
    admin->Execute("GRANT SELECT ON TORVA_VEN.ITEM_PEDIDO TO CAIXA");
    admin->StartTransaction();
    admin->Execute("REVOKE SELECT ON TORVA_VEN.ITEM_PEDIDO FROM CAIXA");
    EXPECT_EQ(caixa->Execute(items).Rows[0][0].AsInt64(), 3);
    admin->Commit();
    EXPECT_EQ(Code(*caixa, items), 942);
    // PUBLIC reaches everyone
    admin->Execute("GRANT SELECT ON TORVA_FIN.CLIENTE TO PUBLIC");
    EXPECT_EQ(caixa->Execute("SELECT COUNT(*) FROM TORVA_FIN.CLIENTE").Rows[0][0].AsInt64(), 3);
}

TEST_F(Privileges, ACachedTranslationNeverServesAUserWithoutTheRight) {
    auto caixa = As("CAIXA");
    auto outro = As("GERENTE");  // same text, no role enabled
    const char* sql = "SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO ORDER BY 1";
    EXPECT_EQ(Render(caixa->Execute(sql)), "10;11;12");
    EXPECT_EQ(Code(*outro, sql), 942);
    outro->Execute("SET ROLE VENDAS_RW IDENTIFIED BY S3nhaRW");
    EXPECT_EQ(Render(outro->Execute(sql)), "10;11;12");
}

TEST_F(Privileges, RoutinesNeedExecuteAndRunWithTheirOwnersRights) {
    db->RegisterFunction(
        "TORVA_VEN.PKG_TESTE.TOTAL",
        [](ora::Session& s, std::span<const Variant>) -> Variant {
            return s.Execute("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO").Rows[0][0];
        },
        ora::DataKind::Number);
    db->RegisterProcedure("TORVA_VEN.MARCA", {}, [](ora::Session& s, std::span<Variant>) {
        s.Execute("UPDATE TORVA_VEN.PEDIDO SET OBS = 'marcado'");
    });
    auto caixa = As("CAIXA");
    // a routine the user may not execute is one it does not see
    EXPECT_NE(Code(*caixa, "SELECT TORVA_VEN.PKG_TESTE.TOTAL FROM DUAL"), 0);
    EXPECT_EQ(Code(*caixa, "SELECT TORVA_VEN.PKG_TESTE.TOTAL FROM DUAL"),
              Code(*caixa, "SELECT TORVA_VEN.PKG_TESTE.NAO_EXISTE FROM DUAL"));
    EXPECT_NE(Code(*caixa, "BEGIN TORVA_VEN.MARCA; END;"), 0);
    EXPECT_EQ(Code(*caixa, "GRANT EXECUTE ON TORVA_VEN.PKG_TESTE TO CAIXA"), 942);
    admin->Execute("GRANT EXECUTE ON TORVA_VEN.PKG_TESTE TO VENDAS_RO");  // a package
    admin->Execute("GRANT EXECUTE ON TORVA_VEN.MARCA TO CAIXA");          // a routine of its own
    // the routines read and write what CAIXA itself may not
    EXPECT_EQ(caixa->Execute("SELECT TORVA_VEN.PKG_TESTE.TOTAL FROM DUAL").Rows[0][0].AsInt64(), 3);
    caixa->Execute("BEGIN TORVA_VEN.MARCA; END;");
    EXPECT_EQ(Render(caixa->Execute("SELECT DISTINCT OBS FROM TORVA_VEN.PEDIDO")), "marcado");
    // ... and what ran inside them gives CAIXA nothing afterwards
    EXPECT_EQ(Code(*caixa, "SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO"), 942);
    EXPECT_EQ(Code(*caixa, "UPDATE TORVA_VEN.PEDIDO SET OBS = 'marcado'"), 1031);
    EXPECT_EQ(Code(*admin, "GRANT EXECUTE ON TORVA_VEN.PEDIDO TO CAIXA"), 990);
    EXPECT_EQ(Code(*admin, "GRANT INSERT ON TORVA_VEN.PKG_TESTE TO CAIXA"), 990);
    EXPECT_EQ(Code(*admin, "GRANT SELECT ON TORVA_VEN.NAO_EXISTE TO CAIXA"), 942);
    EXPECT_EQ(Code(*admin, "GRANT SELECT ON TORVA_VEN.PEDIDO TO NINGUEM"), 1917);
}

TEST_F(Privileges, UsersAndRolesOfTheEngine) {
    // without a host's login check the engine checks its own users' passwords
    EXPECT_EQ(db->Connect("caixa", "Caixa1")->UserName(), "CAIXA");
    for (auto [user, password] : {std::pair{"CAIXA", "caixa1"}, {"NINGUEM", "Caixa1"}, {"TORVA_VEN", ""}}) {
        SCOPED_TRACE(user);
        try {
            db->Connect(user, password);
            ADD_FAILURE() << "logged on";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.ErrorCode, 1017);
        }
    }
    EXPECT_EQ(Code(*admin, "CREATE USER CAIXA IDENTIFIED BY x"), 1920);
    EXPECT_EQ(Code(*admin, "CREATE ROLE CAIXA"), 1921);
    EXPECT_EQ(Code(*admin, "DROP USER NINGUEM"), 1918);
    EXPECT_EQ(Code(*admin, "DROP USER TORVA_VEN"), 1922);          // it owns tables
    EXPECT_EQ(Code(*admin, "DROP USER TORVA_VEN CASCADE"), 3001);  // dropping them along is not built
    EXPECT_EQ(Code(*admin, "REVOKE ALL ON TORVA_VEN.ITEM_PEDIDO FROM VENDAS_RW"), 0);
    // a user changes its own password
    auto caixa = As("CAIXA");
    caixa->Execute("ALTER USER CAIXA IDENTIFIED BY Nova2");
    EXPECT_THROW(db->Connect("CAIXA", "Caixa1"), EDatabaseError);
    EXPECT_EQ(db->Connect("CAIXA", "Nova2")->UserName(), "CAIXA");
    // a dropped role takes its grants along
    admin->Execute("DROP ROLE VENDAS_RO");
    EXPECT_EQ(Code(*caixa, "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO"), 942);
    admin->Execute("DROP USER CAIXA CASCADE");
    EXPECT_THROW(db->Connect("CAIXA", "Nova2"), EDatabaseError);
    // DBA makes an administrator
    admin->Execute("GRANT DBA TO GERENTE");
    EXPECT_EQ(Code(*As("GERENTE"), "SELECT COUNT(*) FROM TORVA_FIN.CLIENTE"), 0);
}

TEST_F(Db, AlterSessionSetsTheNlsSettings) {
    auto other = db->ConnectAs("OUTRO");
    const char* sql =
        "SELECT TO_CHAR(DATA_CADASTRO), TO_CHAR(LIMITE) FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 1";
    EXPECT_EQ(Q(sql), "10/01/2026|1000,5");
    s->Execute("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI' NLS_NUMERIC_CHARACTERS = '.,'");
    EXPECT_EQ(Q(sql), "2026-01-10 00:00|1000.5");
    EXPECT_EQ(Q("SELECT TO_CHAR(1234.5, '9G999D99') FROM DUAL"), " 1,234.50");
    EXPECT_EQ(Render(other->Execute(sql)), "10/01/2026|1000,5");  // another session keeps its own
    struct {
        const char* sql;
        int code;
    } errors[] = {
        {"ALTER SESSION SET NLS_DATE_FORMAT = 'DD/XX/YYYY'", 1821},
        {"ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',,'", 12705},
        {"ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ','", 12705},
        {"ALTER SESSION SET NLS_SORT = BINARY", 0},
        {"ALTER SESSION SET NLS_SORT = XPORTUGUESE", 3001},
        {"ALTER SESSION SET NLS_LANGUAGE = 'BRAZILIAN PORTUGUESE'", 3001},
        {"ALTER SESSION SET CURRENT_SCHEMA = TORVA", 3001},
        {"ALTER SESSION SET NAO_EXISTE = 1", 2248},
        {"ALTER SESSION ENABLE PARALLEL DML", 3001},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.sql);
        EXPECT_EQ(Err(e.sql), e.code);
    }
    EXPECT_EQ(Q(sql), "2026-01-10 00:00|1000.5");  // a refused setting changed nothing
}

TEST_F(Db, StatementsTheEngineDoesNotBuildAreRefused) {
    for (const char* sql :
         {"COMMENT ON TABLE TORVA_VEN.PEDIDO IS 'Pedidos'",
          "ANALYZE TABLE TORVA_VEN.PEDIDO COMPUTE STATISTICS", "SET TRANSACTION READ ONLY",
          "ALTER SYSTEM FLUSH SHARED_POOL", "CREATE TABLESPACE DADOS", "GRANT CREATE SESSION TO OUTRO",
          "GRANT UPDATE (OBS) ON TORVA_VEN.PEDIDO TO PUBLIC",
          "GRANT SELECT ON TORVA_VEN.PEDIDO TO PUBLIC WITH GRANT OPTION", "AUDIT SELECT TABLE"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(Err(sql), 3001);
        EXPECT_EQ(lastError.rfind("ORA-03001: unimplemented feature", 0), 0u) << lastError;
    }
}

}  // namespace
