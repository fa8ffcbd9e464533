#include "hostsim/packages/Packages.h"

#include <gtest/gtest.h>

#include <cmath>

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

void Call(ora::Session& s, const String& block, std::vector<ora::Bind> binds = {}) {
    s.Execute(block, binds);
}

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
            Call(session(), "BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:empresa); END;",
                 {{"empresa", code, ora::BindDir::In, ora::DataKind::Number}});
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
        EXPECT_EQ(s->Execute("SELECT TORVA.PKG_TORVA.GET_PROGRAMA FROM DUAL").Rows.at(0).at(0).AsString(),
                  "digitacao_pedido");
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
    // the engine's busy database, with the program holding it
    const String busy =
        "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired: the database "
        "/tmp/b (x).db is held in a write transaction by orasql (pid 4242) (waited 5 s)";
    const String busyUnknown =
        "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired: the database "
        "/tmp/b.db is held in a write transaction by another process (waited 5 s)";
    const String ocupado =
        "O banco de dados está ocupado: outro processo mantém uma gravação em andamento. Nada foi gravado: "
        "tente gravar de novo quando ela terminar.";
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
        {1, busy, ocupado + " A gravação em andamento é do programa orasql (pid 4242)."},
        {2, busy,
         "La base de datos está ocupada: otro proceso mantiene una grabación en curso. No se grabó nada: "
         "intente grabar de nuevo cuando termine. La grabación en curso es del programa orasql (pid 4242)."},
        {3, busy,
         "The database is busy: another process holds a write in progress. Nothing was saved: try saving "
         "again once it has ended. The write in progress belongs to the program orasql (pid 4242)."},
        {1, busyUnknown, ocupado},
        {1, "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired", ocupado},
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
    EXPECT_EQ(
        diego
            ->Execute(
                "SELECT TORVA.PKG_ERRO.MENSAGEM_ERRO('ORA-01400: cannot insert NULL into (\"X\")') FROM DUAL")
            .Rows.at(0)
            .at(0)
            .AsString(),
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
         "BEGIN TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, SYSDATE, 'NF 15432', 'NFE', "
         "'15432', "
         "'Conta contábil do cliente não cadastrada'); END;");
    Call(session(),
         "BEGIN TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, SYSDATE, 'NF 15433', 'NFE', "
         "'15433', "
         "'Centro de custo inativo'); END;");
    // Another user's pending inconsistencies are not this session's.
    auto bruno = host().Connect("BRUNO");
    Call(*bruno,
         "BEGIN TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, SYSDATE, 'X', 'NFE', '1', "
         "'Outro usuário'); END;");

    Call(session(), "BEGIN\n  TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;\nEND;");
    ora::Result r = Exec(
        "select i.*, substr(i.descricao_erro, 1, 250) descricao from torva_fis.inconsistencia_contabilizacao "
        "i "
        "order by i.data, i.especie, i.documento");
    ASSERT_EQ(r.Rows.size(), 2u);
    EXPECT_EQ(r.Rows[0][3].AsString(), "NF 15432");
    EXPECT_EQ(r.Rows[1][6].AsString(), "Centro de custo inativo");
    EXPECT_DOUBLE_EQ(r.Rows[0][2].AsDateTime(), testdb::FixedNow());
    // Recording twice adds nothing: the pending list was consumed.
    Call(session(), "BEGIN TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").AsInt64(), 2);
    // The recorded list is the session's own (a temporary table): BRUNO's session sees none of it.
    EXPECT_EQ(
        bruno->Execute("SELECT COUNT(*) FROM TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").Rows[0][0].AsInt64(),
        0);

    // The library's clean-up block.
    Call(session(),
         "BEGIN  TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
         "TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").AsInt64(), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_FIS.INCONSISTENCIA_CONTABIL_PEND WHERE USERNAME = 'BRUNO'")
                  .AsInt64(),
              1);
    Call(*bruno, "BEGIN TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; END;");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_FIS.INCONSISTENCIA_CONTABIL_PEND").AsInt64(), 0);
}

TEST_F(PackagesTest, NlsAndSchemaRoutines) {
    // the session's own settings take effect: dates and numbers are shown in the Brazilian way again
    Exec("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD' NLS_NUMERIC_CHARACTERS = '.,'");
    EXPECT_EQ(Value("SELECT TO_CHAR(SYSDATE) || ' ' || TO_CHAR(2.5) FROM DUAL").AsString(), "2024-03-15 2.5");
    Call(session(), "BEGIN TORVA.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(session().GetState("NLS_DATE_FORMAT").AsString(), "DD/MM/YYYY");
    EXPECT_EQ(Value("SELECT TO_CHAR(SYSDATE) || ' ' || TO_CHAR(2.5) FROM DUAL").AsString(), "15/03/2024 2,5");
    EXPECT_EQ(Value("SELECT TORVA.SO_NUMERO('12.345.678/0001-90') FROM DUAL").AsString(), "12345678000190");
    EXPECT_TRUE(Value("SELECT TORVA.SO_NUMERO('sem dígitos') FROM DUAL").IsNull());
    // Companies the user may work in: the view and the function agree.
    auto bruno = host().Connect("BRUNO");
    ora::Result r = bruno->Execute(
        "SELECT E.CODIGO_EMPRESA, TORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) P FROM TORVA_FIS.EMPRESA E ORDER "
        "BY 1");
    ASSERT_EQ(r.Rows.size(), 2u);
    EXPECT_EQ(r.Rows[0][1].AsInt64(), 1);
    EXPECT_EQ(r.Rows[1][1].AsInt64(), 0);
    EXPECT_EQ(bruno->Execute("SELECT COUNT(*) FROM TORVA.EMPRESAS_PERMITIDAS").Rows.at(0).at(0).AsInt64(), 1);
}

}  // namespace

namespace {

class SalesRoutinesTest : public testdb::HostDatabaseTest {};

TEST_F(SalesRoutinesTest, ItemTotalsFollowTheShippedQuantityAndRoundHalvesToEven) {
    struct Case {
        int expedido;
        const char* tipo;
        double peso, unitario, expedidoQtd, quantidade;
        int pais, indice;
        double expected;
        const char* unidadePeso = "KG";  // the product's weight unit and unit of measure
        const char* unidade = "KG";
        double pesoMedio = 0, pesoLiquido = 1;
    };
    const Case cases[] = {
        {0, "P", 0, 69.90, 0, 120, 1058, 1, 8388.00},             // not shipped: the ordered quantity
        {1, "P", 118.4, 69.90, 118.4, 120, 1058, 1, 8276.16},     // shipped by weight: the weighed kilos
        {1, "U", 0, 145.00, 18, 20, 1058, 1, 2610.00, "", "CX"},  // a box product: the shipped boxes
        {0, "U", 0, 145.00, 0, 20, 1058, 1, 2900.00, "", "CX"},   // not shipped: the ordered boxes
        {1, "P", 0, 10.00, 0, 3, 1058, 1, 30.00},                 // nothing weighed yet: the ordered quantity
        {0, "P", 0, 1.0625, 0, 2, 1058, 1, 2.12},                 // 2.125: the half goes to the even cent
        {0, "P", 0, 1.0625, 0, 2, 5860, 2, 2.125},  // country 5860 in the foreign currency: unrounded
        {0, "P", 0, 1.0625, 0, 2, 5860, 1, 2.12},   // country 5860 in its own currency
        // Units of a product priced by the kilo: units x price per kilo x kilos per unit, the stock's
        // average weight when the item has one, else the product's net weight.
        {0, "U", 0, 145.00, 0, 2, 1058, 1, 584.64, "KG", "CX", 0, 2.016},
        {0, "U", 0, 20.00, 0, 10, 1058, 1, 2469.00, "KG", "CX", 12.345, 2.016},
        {0, "U", 0, 20.00, 0, 10, 1058, 1, 2469.00, "", "KG", 12.345, 2.016},  // no weight unit: its unit
        // ... and once shipped, the weighed kilos.
        {1, "U", 24.1, 20.00, 2, 2, 1058, 1, 482.00, "KG", "CX", 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.unitario) + " x " + std::to_string(c.quantidade) + " " + c.tipo + " " +
                     c.unidadePeso + "/" + c.unidade);
        Variant v = Value(
            "SELECT torva_ven.pkg_item_pedido.calcular_valor_total(:EXP, :TIPO, :PESO, :UNIT, :QEXP, :QTD, "
            ":MEDIO, :UPESO, :UNIDADE, :LIQUIDO, :PAIS, :INDICE, 2, 2) FROM DUAL",
            {{"EXP", c.expedido},
             {"TIPO", c.tipo},
             {"PESO", c.peso},
             {"UNIT", c.unitario},
             {"QEXP", c.expedidoQtd},
             {"QTD", c.quantidade},
             {"MEDIO", c.pesoMedio == 0 ? Variant(Null) : Variant(c.pesoMedio)},
             {"UPESO", *c.unidadePeso ? Variant(c.unidadePeso) : Variant(Null)},
             {"UNIDADE", c.unidade},
             {"LIQUIDO", c.pesoLiquido},
             {"PAIS", c.pais},
             {"INDICE", c.indice}});
        EXPECT_DOUBLE_EQ(v.AsFloat(), c.expected);
    }
}

TEST_F(SalesRoutinesTest, OrderListRoutinesOnTheDemoOrders) {
    // The pending order 2: 200 kg of ribs and 10 boxes, neither below its minimum price.
    ora::Result r = Exec(
        "SELECT SUM(torva_ven.pkg_item_pedido.calcular_valor_total(I.EXPEDIDO, I.TIPO_UNIDADE_MEDIDA, "
        "I.QUANTIDADE_PESO, "
        "I.VALOR_UNITARIO, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE, I.PESO_MEDIO_ESTOQUE, "
        "PR.CODIGO_UNIDADE_PESO, "
        "PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO, C.CODIGO_PAIS_EMPRESA, NULL, C.MOEDA_ESTRANGEIRA1, 2)) "
        "TOTAL, "
        "SUM(TORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(P.SEQUENCIAL_TABELA_PRECO, I.SEQUENCIAL_PRODUTO, "
        "I.QUANTIDADE)) FATOR, "
        "MAX(SUBSTR(TORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(P.CODIGO_CLIENTE, P.CODIGO_EMPRESA), 1, 60)) "
        "NOME, "
        "MAX(TORVA_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO(P.SEQUENCIAL_PEDIDO, "
        "P.SEQUENCIAL_TABELA_PRECO, "
        "P.CODIGO_EMPRESA, P.CODIGO_CLIENTE, P.SEQUENCIAL_CONDICAO_PAGAMENTO, P.DATA_EMISSAO, "
        "P.SEQUENCIAL_REGIAO_VENDA, "
        "P.CODIGO_REPRESENTANTE, P.ID_ESPECIE_COBRANCA, P.ID_SECAO_COMERCIAL, P.QUANTIDADE_PREVISTA)) "
        "AGUARDANDO "
        "  FROM TORVA_VEN.PEDIDO P, TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.PRODUTO PR, TORVA.CONFIG_TORVA C "
        " WHERE P.SEQUENCIAL_PEDIDO = 2 AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
        "   AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO");
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_DOUBLE_EQ(r.Rows[0][0].AsFloat(), 200 * 24.90 + 10 * 189.00);
    EXPECT_DOUBLE_EQ(r.Rows[0][1].AsFloat(), 210);
    EXPECT_EQ(r.Rows[0][2].AsString(), "Açougue Boi Gordo ME");
    EXPECT_EQ(r.Rows[0][3].AsInt64(), 0);
    // A price below the table's minimum makes the item wait for a release.
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 20 WHERE SEQUENCIAL_ITEM_PEDIDO = 3");
    EXPECT_EQ(Value("SELECT TORVA_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO(2, 1, 1, 101, 1, "
                    "TO_DATE('14/03/2024','DD/MM/YYYY'), 1, 11, 1, 1, 0) FROM DUAL")
                  .AsInt64(),
              1);
}

TEST_F(SalesRoutinesTest, OrderWeight) {
    // Order 1: shipped, 118.4 + 81.2 weighed kilos; order 2: 200 kg plus 10 boxes of 10 kg.
    EXPECT_DOUBLE_EQ(Value("SELECT TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(1) FROM DUAL").AsFloat(), 199.6);
    EXPECT_DOUBLE_EQ(Value("SELECT TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(2) FROM DUAL").AsFloat(), 300);
    EXPECT_DOUBLE_EQ(Value("SELECT TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(999) FROM DUAL").AsFloat(), 0);
}

TEST_F(SalesRoutinesTest, CollectionTypesAllowedForAPaymentCondition) {
    constexpr const char* kQuery =
        "SELECT TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(:E, :C) FROM DUAL";
    EXPECT_EQ(Value(kQuery, {{"E", 2}, {"C", 1}}).AsInt64(), 1);  // card, cash
    EXPECT_EQ(Value(kQuery, {{"E", 2}, {"C", 3}}).AsInt64(), 0);  // card, 28/35/42 days
    EXPECT_EQ(Value(kQuery, {{"E", 1}, {"C", 3}}).AsInt64(), 1);  // boleto: no restriction
}

}  // namespace

namespace {

class PkgPedidoTest : public testdb::HostDatabaseTest {
  protected:
    int OraCode(const String& block, std::vector<ora::Bind> binds = {}) {
        try {
            Exec(block, std::move(binds));
        } catch (const EDatabaseError& e) {
            return e.ErrorCode;
        }
        return 0;
    }
};

TEST_F(PkgPedidoTest, CancelarCancelsOrdersThatAreNotInvoiced) {
    const String block =
        " BEGIN /*PRG# 0263*/    torva_ven.pkg_pedido.cancelar(:sequencial_pedido, :data, :sequencial_motivo "
        ");    COMMIT;   END;";
    const TDateTime when = testdb::FixedNow();
    ASSERT_EQ(OraCode(block, {{"sequencial_pedido", 2.0}, {"data", when}, {"sequencial_motivo", 3.0}}), 0);
    ora::Result r = Exec(
        "SELECT SITUACAO, DATA_CANCELAMENTO, SEQUENCIAL_MOTIVO_CANCELAMENTO, USUARIO_CANCELAMENTO "
        "FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");
    EXPECT_EQ(r.Rows[0][0].AsString(), "C");
    EXPECT_DOUBLE_EQ(r.Rows[0][1].AsDateTime(), when);
    EXPECT_EQ(r.Rows[0][2].AsInt64(), 3);
    EXPECT_EQ(r.Rows[0][3].AsString(), "ANA");

    EXPECT_EQ(OraCode(block, {{"sequencial_pedido", 4.0}, {"data", when}, {"sequencial_motivo", 3.0}}),
              20001);  // invoiced
    EXPECT_EQ(OraCode(block, {{"sequencial_pedido", 2.0}, {"data", when}, {"sequencial_motivo", 3.0}}),
              20001);  // already cancelled
    EXPECT_EQ(OraCode(block, {{"sequencial_pedido", 999.0}, {"data", when}, {"sequencial_motivo", 3.0}}),
              20001);  // no such order
    EXPECT_EQ(OraCode(block, {{"sequencial_pedido", 3.0}, {"data", when}, {"sequencial_motivo", 99.0}}),
              2291);  // no such reason
    EXPECT_EQ(Value("SELECT SITUACAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsString(), "E");
}

TEST_F(PkgPedidoTest, MoverPedidoEmpresaRecreatesTheOrderAndCanBeTakenBack) {
    const String block =
        " BEGIN    TORVA_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA(:SEQUENCIAL_PEDIDO_ORIGEM, "
        ":CODIGO_EMPRESA_DESTINO);    COMMIT;   END;";
    ASSERT_EQ(OraCode(block, {{"SEQUENCIAL_PEDIDO_ORIGEM", 2.0}, {"CODIGO_EMPRESA_DESTINO", 2.0}}), 0);
    ora::Result copy = Exec(
        "SELECT SEQUENCIAL_PEDIDO, SITUACAO, CODIGO_EMPRESA_MOVIDO, SITUACAO_MOVIDO, CODIGO_CLIENTE "
        "FROM TORVA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 1002 AND CODIGO_EMPRESA = 2");
    ASSERT_EQ(copy.Rows.size(), 1u);
    const Int64 novo = copy.Rows[0][0].AsInt64();
    EXPECT_GE(novo, 1000);
    EXPECT_EQ(copy.Rows[0][1].AsString(), "E");
    EXPECT_EQ(copy.Rows[0][2].AsInt64(), 1);
    EXPECT_EQ(copy.Rows[0][3].AsString(), "E");
    EXPECT_EQ(copy.Rows[0][4].AsInt64(), 101);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", {{"P", novo}})
                  .AsInt64(),
              2);
    ora::Result source = Exec(
        "SELECT SITUACAO, SEQUENCIAL_MOTIVO_CANCELAMENTO, CODIGO_EMPRESA_DESTINO FROM TORVA_VEN.PEDIDO "
        "WHERE SEQUENCIAL_PEDIDO = 2");
    EXPECT_EQ(source.Rows[0][0].AsString(), "C");
    EXPECT_EQ(source.Rows[0][1].AsInt64(), 1);
    EXPECT_EQ(source.Rows[0][2].AsInt64(), 2);

    // Taking it back as the move dialog does: the copy goes, the source gets its state again.
    Exec("DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", {{"P", novo}});
    Exec("DELETE FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P AND CODIGO_EMPRESA = 2", {{"P", novo}});
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'E', DATA_CANCELAMENTO = NULL, "
        "SEQUENCIAL_MOTIVO_CANCELAMENTO = NULL "
        "WHERE NUMERO_PEDIDO = 1002 AND CODIGO_EMPRESA = 1");
    EXPECT_EQ(Value("SELECT SITUACAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsString(), "E");

    EXPECT_EQ(OraCode(block, {{"SEQUENCIAL_PEDIDO_ORIGEM", 2.0}, {"CODIGO_EMPRESA_DESTINO", 1.0}}),
              20001);  // same company
    EXPECT_EQ(OraCode(block, {{"SEQUENCIAL_PEDIDO_ORIGEM", 2.0}, {"CODIGO_EMPRESA_DESTINO", 7.0}}),
              20001);  // unknown company
    EXPECT_EQ(OraCode(block, {{"SEQUENCIAL_PEDIDO_ORIGEM", 4.0}, {"CODIGO_EMPRESA_DESTINO", 2.0}}),
              20001);  // invoiced
}

TEST_F(PkgPedidoTest, LoadingOrderMovesOnePlace) {
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 1, ORDEM_CARREGAMENTO = SEQUENCIAL_PEDIDO WHERE "
        "SEQUENCIAL_PEDIDO IN (2, 3)");
    auto order = [&] {
        std::vector<Int64> keys;
        for (const ora::Row& r :
             Exec("SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 1 "
                  "ORDER BY ORDEM_CARREGAMENTO")
                 .Rows)
            keys.push_back(r[0].AsInt64());
        return keys;
    };
    auto move = [&](const char* routine, Int64 pedido) {
        Exec(String("BEGIN TORVA_VEN.PKG_PEDIDO.") + routine +
                 "(:SEQUENCIAL_ROMANEIO, :SEQUENCIAL_PEDIDO); COMMIT; END;",
             {{"SEQUENCIAL_ROMANEIO", 1.0}, {"SEQUENCIAL_PEDIDO", static_cast<double>(pedido)}});
    };
    ASSERT_EQ(order(), (std::vector<Int64>{1, 2, 3}));
    move("ADIANTA_ORDEM_CARREGAMENTO", 3);
    EXPECT_EQ(order(), (std::vector<Int64>{1, 3, 2}));
    move("ADIANTA_ORDEM_CARREGAMENTO", 1);  // already first
    EXPECT_EQ(order(), (std::vector<Int64>{1, 3, 2}));
    move("RETARDA_ORDEM_CARREGAMENTO", 1);
    EXPECT_EQ(order(), (std::vector<Int64>{3, 1, 2}));
    move("RETARDA_ORDEM_CARREGAMENTO", 2);  // already last
    EXPECT_EQ(order(), (std::vector<Int64>{3, 1, 2}));
    EXPECT_EQ(OraCode("BEGIN TORVA_VEN.PKG_PEDIDO.ADIANTA_ORDEM_CARREGAMENTO(1, 6); END;"),
              20001);  // not in the list
}

TEST_F(PkgPedidoTest, ProposedCommissionIsTheAgents) {
    EXPECT_DOUBLE_EQ(Value("SELECT torva_ven.pkg_pedido.comissao(2, 4, 1) FROM DUAL").AsFloat(),
                     1.5);  // agent 11
    EXPECT_TRUE(Value("SELECT torva_ven.pkg_pedido.comissao(999, 4, 1) FROM DUAL").IsNull());
}

}  // namespace

namespace {

class PkgClienteTest : public testdb::HostDatabaseTest {};

TEST_F(PkgClienteTest, CreditPositionOfACustomer) {
    auto value = [&](const char* fn, int cliente) {
        return Value(String("SELECT TORVA_FIN.PKG_CLIENTE.") + fn + " FROM DUAL", {{"C", cliente}}).AsFloat();
    };
    EXPECT_DOUBLE_EQ(value("LIMITE_CREDITO(:C)", 100), 50000);
    EXPECT_DOUBLE_EQ(value("LIMITE_CREDITO(:C)", 999), 0);
    EXPECT_DOUBLE_EQ(value("VALOR_DEBITO(:C)", 100), 2900);
    EXPECT_DOUBLE_EQ(value("VALOR_DEBITO(:C)", 101), 1200);  // the paid title does not count
    // Bom Preço: order 1 (approved, not invoiced) counts, its items shipped by weight at the kilos
    // weighed, as the order shows them; order 4 is invoiced.
    EXPECT_DOUBLE_EQ(value("PEDIDOS_PENDENTES(:C, 0, 0)", 100), 8276.16 + 3451.00);
    EXPECT_DOUBLE_EQ(value("PEDIDOS_PENDENTES(:C, 1, 0)", 100), 0);  // leaving order 1 out
    EXPECT_DOUBLE_EQ(value("PEDIDOS_PENDENTES(:C, 0, 2)", 100), 0);  // company 2 only
    EXPECT_DOUBLE_EQ(value("PEDIDOS_PENDENTES(:C, 0, 0)", 105), 0);  // its only order is cancelled
}

}  // namespace

namespace {

// The packages that add up an order's items count each at the total the order shows: 5 kg at 64,125
// is 320,62 (the half to the even cent), 10 units of an 8 kg product at 22,90 a kilo 1 832,00; the
// card pre-authorisation adds its percentage to that.
TEST_F(PkgClienteTest, OrderTotalsCountEachItemAsTheOrderShowsIt) {
    Exec("UPDATE TORVA_VEN.PRODUTO SET PESO_LIQUIDO = 8 WHERE SEQUENCIAL_PRODUTO = 3");
    Exec("UPDATE TORVA_VEN.PEDIDO SET PERC_PRE_AUTORIZACAO = 10 WHERE SEQUENCIAL_PEDIDO = 3");
    struct Caso {
        const char* item;
        double total;
    } casos[] = {
        {"TIPO_UNIDADE_MEDIDA = 'P', QUANTIDADE = 5, VALOR_UNITARIO = 64.125", 320.62},
        {"TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = 10, VALOR_UNITARIO = 22.90", 1832.00},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.item);
        Exec(String("UPDATE TORVA_VEN.ITEM_PEDIDO SET ") + c.item + " WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
        EXPECT_DOUBLE_EQ(
            Value("SELECT TORVA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(102, 0, 0) FROM DUAL").AsFloat(), c.total);
        EXPECT_DOUBLE_EQ(
            Value("SELECT TORVA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(3) FROM DUAL").AsFloat(),
            std::round(c.total * 110) / 100);
    }
}

class PkgTabelaPrecoTest : public testdb::HostDatabaseTest {};

TEST_F(PkgTabelaPrecoTest, PriceRowOfAProductOnADate) {
    const ora::Routine* fn = host().db().FindRoutine("TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO");
    ASSERT_NE(fn, nullptr);
    ASSERT_EQ(fn->Kind, ora::RoutineKind::TableFunction);
    ASSERT_EQ(fn->Columns.size(), 14u);
    EXPECT_EQ(fn->Columns[2].Name, "PRECO_TABELA");
    auto open = [&](double tabela, double produto, TDateTime data) {
        std::vector<Variant> args{tabela, produto, 1.0, 100.0, 2.0,  data, 1.0, 1.0,
                                  10.0,   1.0,     2.0, 0.0,   10.0, 0.0,  0.0};
        return fn->Table(session(), args);
    };
    std::vector<ora::Row> rows = open(1, 1, testdb::FixedNow());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0][2].AsFloat(), 69.90);              // PRECO_TABELA
    EXPECT_DOUBLE_EQ(rows[0][7].AsFloat(), 65.00);              // PRECO_MINIMO
    EXPECT_DOUBLE_EQ(rows[0][9].AsFloat(), 79.90);              // PRECO_MAXIMO
    EXPECT_TRUE(rows[0][1].IsNull());                           // no FIFO price
    EXPECT_DOUBLE_EQ(rows[0][8].AsFloat(), 65.00);              // PRECO_MINIMO_TABELA
    EXPECT_EQ(rows[0][11].AsInt64(), 0);                        // TABELA_PRECO_BASE: a table of its own
    EXPECT_TRUE(rows[0][12].IsNull());                          // SEQUENCIAL_PRODUTO_BASE
    EXPECT_TRUE(rows[0][13].IsNull());                          // NUMERO_TABELA_BASE
    EXPECT_TRUE(open(1, 7, testdb::FixedNow()).empty());        // no price for the product
    EXPECT_TRUE(open(1, 1, EncodeDate(2023, 12, 31)).empty());  // before the validity

    // through SQL, with the fifteen arguments the order forms pass
    std::vector<ora::Bind> b{{"D", testdb::FixedNow()}};
    Variant preco = Value(
        "SELECT P.PRECO_TABELA FROM TABLE(TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO("
        "1, 1, 1, 100, 2, :D, 1, 1, 10, 1, 2, 0, 10, 0, 0)) P",
        b);
    EXPECT_DOUBLE_EQ(preco.AsFloat(), 69.90);
}

// The sale's own figures: a price release of the product to the customer through the agent lowers
// the lowest price the sale allows; a derived table answers its base table and the base price.
TEST_F(PkgTabelaPrecoTest, PriceRowOfTheSaleReleasesAndBaseTable) {
    struct Linha {
        Variant liberado, minimo, minimoTabela, pesoNegociado, base, precoBase, produtoBase, numeroBase;
    };
    // Wholesale table 2, picanha (64,00, minimum 60,00), company 1, customer 102, condition 3, agent 10.
    auto linha = [&](double tabela, double cliente, double agente, TDateTime data) {
        std::vector<ora::Bind> b{{"T", tabela}, {"C", cliente}, {"A", agente}, {"D", data}};
        ora::Result r = Exec(
            "SELECT PRECO_LIBERADO, PRECO_MINIMO, PRECO_MINIMO_TABELA, PESO_MINIMO_NEGOCIADO, "
            "TABELA_PRECO_BASE, PRECO_BASE, SEQUENCIAL_PRODUTO_BASE, NUMERO_TABELA_BASE FROM "
            "TABLE(TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:T, 1, 1, :C, 3, :D, 1, 2, :A, 1, 0, 0, 0, 0, "
            "0))",
            b);
        EXPECT_EQ(r.Rows.size(), 1u);
        const ora::Row& x = r.Rows.at(0);
        return Linha{x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7]};
    };
    // Without a release the floor is the table's minimum, not its price.
    Linha l = linha(2, 102, 10, testdb::FixedNow());
    EXPECT_TRUE(l.liberado.IsNull());
    EXPECT_DOUBLE_EQ(l.minimo.AsFloat(), 60.00);
    EXPECT_EQ(l.base.AsInt64(), 0);

    Exec(
        "INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, "
        "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO, "
        "PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO, PESO_MINIMO_LIBERACAO) VALUES (1, 102, 1, 10, 2, "
        "NULL, 1, 64, 58.5, TO_DATE('14/03/2024', 'DD/MM/YYYY'), 100)");
    Exec(
        "INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, "
        "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO, "
        "PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO) VALUES (2, 102, 1, 10, 2, 2, 1, 64, 50, "
        "TO_DATE('15/03/2024', 'DD/MM/YYYY'))");  // for another payment condition
    l = linha(2, 102, 10, testdb::FixedNow());
    EXPECT_DOUBLE_EQ(l.liberado.AsFloat(), 58.5);
    EXPECT_DOUBLE_EQ(l.minimo.AsFloat(), 58.5);
    EXPECT_DOUBLE_EQ(l.minimoTabela.AsFloat(), 60.00);
    EXPECT_DOUBLE_EQ(l.pesoNegociado.AsFloat(), 100);
    // Not before the release's date, not through another agent, not to another customer.
    EXPECT_TRUE(linha(2, 102, 10, EncodeDate(2024, 3, 13)).liberado.IsNull());
    EXPECT_TRUE(linha(2, 102, 11, testdb::FixedNow()).liberado.IsNull());
    EXPECT_TRUE(linha(2, 100, 10, testdb::FixedNow()).liberado.IsNull());
    // A release above the table's minimum leaves the minimum as the floor.
    Exec("UPDATE TORVA_VEN.LIBERACAO_PRECO SET PRECO_LIBERADO = 62 WHERE ID_LIBERACAO_PRECO = 1");
    l = linha(2, 102, 10, testdb::FixedNow());
    EXPECT_DOUBLE_EQ(l.liberado.AsFloat(), 62);
    EXPECT_DOUBLE_EQ(l.minimo.AsFloat(), 60.00);

    // The wholesale table derived from the retail one (picanha at 69,90 there).
    Exec(
        "UPDATE TORVA_VEN.TABELA_PRECO SET SEQUENCIAL_TABELA_PRECO_BASE = 1 WHERE SEQUENCIAL_TABELA_PRECO = "
        "2");
    l = linha(2, 102, 10, testdb::FixedNow());
    EXPECT_EQ(l.base.AsInt64(), 1);
    EXPECT_DOUBLE_EQ(l.precoBase.AsFloat(), 69.90);
    EXPECT_EQ(l.produtoBase.AsInt64(), 1);
    EXPECT_EQ(l.numeroBase.AsInt64(), 1);
    // A base table that does not price the product: no product there.
    Exec("DELETE FROM TORVA_VEN.ITEM_PRECO WHERE SEQUENCIAL_TABELA_PRECO = 1 AND SEQUENCIAL_PRODUTO = 1");
    l = linha(2, 102, 10, testdb::FixedNow());
    EXPECT_EQ(l.base.AsInt64(), 1);
    EXPECT_TRUE(l.produtoBase.IsNull());
    EXPECT_TRUE(l.precoBase.IsNull());
}

// The agreement price: the demo's agreement of agent 11 on bank slips adds its 1,5 % discount to the
// table price; Bom Preço's own agreement (2 % financial, not added) gives none.
TEST_F(PkgTabelaPrecoTest, AgreementPriceOfTheSale) {
    auto acordo = [&](double cliente, double agente, double especie) {
        std::vector<ora::Bind> b{{"C", cliente}, {"A", agente}, {"E", especie}, {"D", testdb::FixedNow()}};
        return Value(
            "SELECT PRECO_ACORDO FROM TABLE(TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(1, 1, 1, :C, 1, :D, "
            "1, "
            "1, :A, :E, 0, 0, 0, 0, 0))",
            b);
    };
    EXPECT_DOUBLE_EQ(acordo(101, 11, 1).AsFloat(), 68.85);  // 69,90 less 1,05
    EXPECT_TRUE(acordo(101, 11, 3).IsNull());               // paid by deposit: no agreement
    EXPECT_TRUE(acordo(101, 10, 1).IsNull());               // another agent
    EXPECT_TRUE(acordo(105, 10, 1).IsNull());               // no agreement at all
    Exec(
        "UPDATE TORVA_VEN.CONDICAO_DESCONTO SET DESCONTO_FINANCEIRO_ACRESCIDO = 1 WHERE ID_CONDICAO_DESCONTO "
        "= 1");
    EXPECT_DOUBLE_EQ(acordo(100, 10, 1).AsFloat(), 68.50);  // 69,90 less its 2 % financial discount
}

}  // namespace

namespace {

class CreditHistoryTest : public testdb::HostDatabaseTest {};

TEST_F(CreditHistoryTest, HistoryRefreshRecordsTheCurrentPosition) {
    std::vector<ora::Bind> b{
        {"P_CODIGO_CLIENTE", 101.0}, {"P_ATUALIZOU", 0.0, ora::BindDir::InOut}, {"P_EMPRESA_LOCAL", 1.0}};
    session().Execute(
        "BEGIN TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE(:P_CODIGO_CLIENTE, :P_ATUALIZOU, :P_EMPRESA_LOCAL); "
        "END;",
        b);
    EXPECT_EQ(b[1].Value.AsInt64(), 1);
    ora::Result r = Exec(
        "SELECT VALOR_CREDITO_TOTAL, VALOR_DEBITO_FINANCEIRO, VALOR_DEBITO_PEDIDOS_PENDENTES, "
        "VALOR_DISPONIVEL, "
        "DATA_ATUALIZACAO FROM TORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL WHERE CODIGO_CLIENTE = 101");
    ASSERT_EQ(r.Rows.size(), 1u);
    const double pendentes = 200 * 24.90 + 10 * 189.00;  // order 2
    EXPECT_DOUBLE_EQ(r.Rows[0][0].AsFloat(), 15000);
    EXPECT_DOUBLE_EQ(r.Rows[0][1].AsFloat(), 1200);
    EXPECT_DOUBLE_EQ(r.Rows[0][2].AsFloat(), pendentes);
    EXPECT_DOUBLE_EQ(r.Rows[0][3].AsFloat(), 15000 - 1200 - pendentes);
    EXPECT_DOUBLE_EQ(r.Rows[0][4].AsDateTime(), testdb::FixedNow());

    std::vector<ora::Bind> none{
        {"P_CODIGO_CLIENTE", 999.0}, {"P_ATUALIZOU", 0.0, ora::BindDir::InOut}, {"P_EMPRESA_LOCAL", 1.0}};
    session().Execute(
        "BEGIN TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE(:P_CODIGO_CLIENTE, :P_ATUALIZOU, :P_EMPRESA_LOCAL); "
        "END;",
        none);
    EXPECT_EQ(none[1].Value.AsInt64(), 0);
}

TEST_F(CreditHistoryTest, DueDatesOfAPaymentCondition) {
    constexpr const char* kQuery =
        "SELECT SUBSTR(torva_ven.pkg_pedido.vencimento_titulos(:d, :c, 1), 1, 100) FROM DUAL";
    EXPECT_EQ(Value(kQuery, {{"d", EncodeDate(2024, 3, 18)}, {"c", 3.0}}).AsString(),
              "15/04/2024 - 22/04/2024 - 29/04/2024");
    EXPECT_EQ(Value(kQuery, {{"d", EncodeDate(2024, 3, 18)}, {"c", 1.0}}).AsString(), "18/03/2024");
    EXPECT_TRUE(Value(kQuery, {{"d", Null}, {"c", 1.0}}).IsNull());
}

}  // namespace

// The stock the order item form shows: the demo's ground beef lies in six boxes of 10 kg (the box made
// today is left out: the clock of the tests is not the one the demo was made with); a shipped box, a reserved
// box and the boxes of a reserved pallet leave it, and the average weight follows the boxes left.
TEST_F(PackagesTest, StockIsTheUnshippedUnreservedBoxes) {
    auto saldo = [&] {
        ora::Result r = Exec(
            "SELECT QTDE_DISPONIVEL_PRODUCAO, PESO_DISPONIVEL_PRODUCAO FROM "
            "TABLE(TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(1, 1, 5, SYSDATE))");
        return std::pair(r.Rows.at(0)[0].AsFloat(), r.Rows.at(0)[1].AsFloat());
    };
    Exec("DELETE FROM TORVA_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 107");
    EXPECT_EQ(saldo(), std::pair(6.0, 60.0));
    Exec("UPDATE TORVA_PCP.LOTE_ENTRADA SET EXPEDIDO = 1 WHERE ID_LOTE_ENTRADA = 101");
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA) VALUES (1, 104)");
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_RESERVA_PALLET (SEQUENCIAL_ITEM_PEDIDO, ID_PALLET, QUANTIDADE_RESERVADA) "
        "VALUES (1, 12, 1)");
    EXPECT_EQ(saldo(), std::pair(3.0, 30.0));
    // The database numbers the reservations.
    EXPECT_EQ(Value("SELECT ID_ITEM_RESERVA_PALLET FROM TORVA_VEN.ITEM_RESERVA_PALLET").AsInteger(), 1);
    // Another company's warehouse holds none of them.
    EXPECT_EQ(Value("SELECT QTDE_DISPONIVEL_PRODUCAO FROM "
                    "TABLE(TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(2, NULL, 5, SYSDATE))")
                  .AsFloat(),
              0);
    Exec("UPDATE TORVA_PCP.LOTE_ENTRADA SET QUANTIDADE = 13 WHERE ID_LOTE_ENTRADA = 102");
    EXPECT_DOUBLE_EQ(
        Value("SELECT TORVA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO(5, 1, SYSDATE, 1) FROM DUAL").AsFloat(), 11.0);
    EXPECT_TRUE(Value("SELECT TORVA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO(1, 1, SYSDATE, 1) FROM DUAL").IsNull());
}
