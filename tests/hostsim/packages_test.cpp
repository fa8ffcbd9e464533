#include <gtest/gtest.h>

#include "hostsim/packages/Packages.h"
#include "tests/support/db/HostDatabase.h"

namespace {

using testdb::HostDatabase;

class PackagesTest : public testdb::HostDatabaseTest {};

// The permission query exactly as the browse and record-editor bases send it.
constexpr const char* kPermissions =
    "SELECT NVL(torva.pkg_torva.get_NO_INSERT,0) NO_INSERT, NVL(torva.pkg_torva.get_NO_UPDATE,0) NO_UPDATE, "
    "NVL(torva.pkg_torva.get_NO_DELETE,0) NO_DELETE from DUAL";

std::vector<Int64> Flags(ora::Session& s) {
    ora::Result r = s.Execute(kPermissions);
    return {r.Rows.at(0).at(0).AsInt64(), r.Rows[0][1].AsInt64(), r.Rows[0][2].AsInt64()};
}

void Call(ora::Session& s, const String& block, std::vector<ora::Bind> binds = {}) { s.Execute(block, binds); }

TEST_F(PackagesTest, CurrentCompanyIsPerSession) {
    EXPECT_EQ(Value("select TORVA.PKG_TORVA.Get_Empresa EMPRESA from dual").AsInt64(), 1);
    Call(session(), "BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:empresa); END;", {{"empresa", 2.0}});
    EXPECT_EQ(Value("SELECT TORVA.PKG_TORVA.GET_EMPRESA() FROM DUAL").AsInt64(), 2);
    // Another connection has its own package state.
    auto other = host().Connect("BRUNO");
    EXPECT_TRUE(other->Execute("SELECT TORVA.PKG_TORVA.GET_EMPRESA FROM DUAL").Rows.at(0).at(0).IsNull());
}

TEST_F(PackagesTest, SetEmpresaRefusesUnknownOrInvalidCompanies) {
    for (Variant code : {Variant(99.0), Variant(1.5), Variant(Null), Variant(-1.0)}) {
        SCOPED_TRACE(VarToStr(code));
        try {
            Call(session(), "BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:empresa); END;", {{"empresa", code, ora::BindDir::In, ora::DataKind::Number}});
            FAIL() << "accepted";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.ErrorCode, 20001) << e.Message;
        }
    }
    EXPECT_EQ(Value("SELECT TORVA.PKG_TORVA.GET_EMPRESA FROM DUAL").AsInt64(), 1);  // unchanged
}

TEST_F(PackagesTest, PermissionFlagsFollowTheScreenTheHostOpened) {
    // Nothing set by the host: the functions answer NULL, which the library reads as allowed.
    EXPECT_TRUE(Value("SELECT TORVA.PKG_TORVA.GET_NO_INSERT FROM DUAL").IsNull());
    EXPECT_EQ(Flags(session()), (std::vector<Int64>{0, 0, 0}));

    struct Case {
        const char* user;
        std::vector<Int64> flags;
    };
    for (const Case& c : {Case{"ANA", {0, 0, 0}}, Case{"BRUNO", {0, 0, 1}}, Case{"CARLA", {1, 1, 1}}}) {
        SCOPED_TRACE(c.user);
        auto s = host().Connect(c.user);
        Call(*s, "BEGIN TORVA.PKG_TORVA.SET_PROGRAMA('digitacao_pedido'); END;");
        EXPECT_EQ(Flags(*s), c.flags);
        EXPECT_EQ(s->Execute("SELECT TORVA.PKG_TORVA.GET_PROGRAMA FROM DUAL").Rows.at(0).at(0).AsString(), "digitacao_pedido");
    }
    // The host may also set a flag directly.
    Call(session(), "BEGIN TORVA.PKG_TORVA.SET_NO_UPDATE(1); END;");
    EXPECT_EQ(Flags(session()), (std::vector<Int64>{0, 1, 0}));
}

TEST_F(PackagesTest, MensagemErroTranslatesKnownMessagesIntoTheSessionLanguage) {
    constexpr const char* kQuery = "select torva.pkg_erro.mensagem_erro(:1) mensagem from dual";
    const String dup = "ORA-00001: unique constraint (TORVA_VEN.PK_PEDIDO) violated";
    const String app = "ORA-20001: Pedido já faturado não pode ser alterado.\nORA-06512: at line 3";
    const String unknown = "ORA-20999: Mensagem sem tradução.";
    struct Case {
        int language;
        String message;
        String expected;
    };
    const Case cases[] = {
        {1, dup, "Registro duplicado: já existe um registro com esta chave."},
        {2, dup, "Registro duplicado: ya existe un registro con esta clave."},
        {3, dup, "Duplicate record: a record with this key already exists."},
        {2, app, "Pedido ya facturado no puede modificarse."},
        {3, "Cliente bloqueado para venda.", "Customer blocked for sales."},
        {1, app, app},  // no Portuguese entry for a Portuguese text: the text itself
        {2, unknown, unknown},
        {3, "Access violation at address 0", "Access violation at address 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + " / " + std::to_string(c.language));
        Call(session(), "BEGIN TORVA.PKG_TORVA.SET_IDIOMA(:l); END;", {{"l", c.language}});
        EXPECT_EQ(Value(kQuery, {{"1", c.message}}).AsString(), c.expected);
    }
    EXPECT_TRUE(Value(kQuery, {{"1", Null}}).IsNull());
}

TEST_F(PackagesTest, LanguageDefaultsToTheUsersOwn) {
    auto diego = host().Connect("DIEGO");
    EXPECT_EQ(diego->Execute("SELECT TORVA.PKG_TORVA.GET_IDIOMA FROM DUAL").Rows.at(0).at(0).AsInt64(), 2);
    EXPECT_EQ(diego->Execute("SELECT TORVA.PKG_ERRO.MENSAGEM_ERRO('ORA-01400: cannot insert NULL into (\"X\")') FROM DUAL")
                  .Rows.at(0).at(0).AsString(),
              "Campo obligatorio no informado.");
    EXPECT_THROW(Call(*diego, "BEGIN TORVA.PKG_TORVA.SET_IDIOMA(4); END;"), EDatabaseError);
}

TEST_F(PackagesTest, ReplicationModeIsSwitchedOnAndOff) {
    EXPECT_EQ(Value("SELECT TORVA.PKG_RPL.REPLICATION_MODE FROM DUAL").AsInt64(), 0);
    Call(session(), "BEGIN TORVA.PKG_RPL.ENABLE_REPLICATION_MODE; END;");
    EXPECT_EQ(Value("SELECT TORVA.PKG_RPL.REPLICATION_MODE FROM DUAL").AsInt64(), 1);
    Call(session(), "BEGIN TORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;");
    EXPECT_EQ(Value("SELECT TORVA.PKG_RPL.REPLICATION_MODE FROM DUAL").AsInt64(), 0);
}

TEST_F(PackagesTest, InconsistenciesAreRecordedThenCleared) {
    Call(session(),
         "BEGIN TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, SYSDATE, 'NF 15432', 'NFE', '15432', "
         "'Conta contábil do cliente não cadastrada'); END;");
    Call(session(),
         "BEGIN TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, SYSDATE, 'NF 15433', 'NFE', '15433', "
         "'Centro de custo inativo'); END;");
    // Another user's pending inconsistencies are not this session's.
    auto bruno = host().Connect("BRUNO");
    Call(*bruno,
         "BEGIN TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, SYSDATE, 'X', 'NFE', '1', 'Outro usuário'); END;");

    Call(session(), "BEGIN\n  TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;\nEND;");
    ora::Result r = Exec(
        "select i.*, substr(i.descricao_erro, 1, 250) descricao from torva_fis.inconsistencia_contabilizacao i "
        "order by i.data, i.especie, i.documento");
    ASSERT_EQ(r.Rows.size(), 2u);
    EXPECT_EQ(r.Rows[0][3].AsString(), "NF 15432");
    EXPECT_EQ(r.Rows[1][6].AsString(), "Centro de custo inativo");
    EXPECT_DOUBLE_EQ(r.Rows[0][2].AsDateTime(), testdb::FixedNow());
    // Recording twice adds nothing: the pending list was consumed.
    Call(session(), "BEGIN TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").AsInt64(), 2);

    // The library's clean-up block.
    Call(session(),
         "BEGIN  TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").AsInt64(), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_FIS.INCONSISTENCIA_CONTABIL_PEND WHERE USERNAME = 'BRUNO'").AsInt64(), 1);
    Call(*bruno, "BEGIN TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; END;");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_FIS.INCONSISTENCIA_CONTABIL_PEND").AsInt64(), 0);
}

TEST_F(PackagesTest, NlsAndSchemaRoutines) {
    Call(session(), "BEGIN TORVA.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(session().GetState("NLS_DATE_FORMAT").AsString(), "DD/MM/YYYY");
    EXPECT_EQ(Value("SELECT TORVA.SO_NUMERO('12.345.678/0001-90') FROM DUAL").AsString(), "12345678000190");
    EXPECT_TRUE(Value("SELECT TORVA.SO_NUMERO('sem dígitos') FROM DUAL").IsNull());
    // Companies the user may work in: the view and the function agree.
    auto bruno = host().Connect("BRUNO");
    ora::Result r = bruno->Execute(
        "SELECT E.CODIGO_EMPRESA, TORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) P FROM TORVA_FIS.EMPRESA E ORDER BY 1");
    ASSERT_EQ(r.Rows.size(), 2u);
    EXPECT_EQ(r.Rows[0][1].AsInt64(), 1);
    EXPECT_EQ(r.Rows[1][1].AsInt64(), 0);
    EXPECT_EQ(bruno->Execute("SELECT COUNT(*) FROM TORVA.EMPRESAS_PERMITIDAS").Rows.at(0).at(0).AsInt64(), 1);
}

}  // namespace
