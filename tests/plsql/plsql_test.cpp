// Anonymous PL/SQL blocks as the system sends them, run through the engine's Execute.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "oracle/Engine.h"

using ora::Bind;
using ora::BindDir;
using ora::DataKind;

namespace {

String Lines(std::initializer_list<const char*> lines) {
    String s;
    for (const char* l : lines) {
        s += l;
        s += "\n";
    }
    return s;
}

class Plsql : public ::testing::Test {
  protected:
    void SetUp() override {
        // a database file: WAL lets the second connection read while the first holds a transaction
        char name[] = "/tmp/torva_plsql_XXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        std::remove(name);
        path = name;
        db = ora::Database::Create(path);
        s = db->ConnectAs("TORVA", 7);
        other = db->ConnectAs("OUTRO", 8);
        for (const char* ddl : {
                 "CREATE TABLE TORVA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(5) PRIMARY KEY, SIF NUMBER(6))",
                 "CREATE TABLE TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(10) PRIMARY KEY, CODIGO_EMPRESA "
                 "NUMBER(5), "
                 "FECHADO NUMBER(1) DEFAULT 0, REVALIDAR_PEDIDO NUMBER(1) DEFAULT 1, SITUACAO_PRODUCAO "
                 "VARCHAR2(2))",
                 "CREATE TABLE TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO NUMBER(10) PRIMARY KEY, "
                 "SEQUENCIAL_PEDIDO NUMBER(10) NOT NULL, SEQUENCIAL_PRODUTO NUMBER(10), QUANTIDADE "
                 "NUMBER(12,3))",
                 "CREATE TABLE TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE NUMBER(10) PRIMARY KEY, "
                 "SEQUENCIAL_ITEM_PEDIDO NUMBER(10))",
                 "CREATE TABLE TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA NUMBER(10) PRIMARY KEY, "
                 "ID_ITEM_PEDIDO_LOTE NUMBER(10), CODIGO_SIF VARCHAR2(10), TIPO_DOCUMENTO VARCHAR2(1), "
                 "NUMERO_DOCUMENTO NUMBER(10))",
                 "CREATE TABLE TORVA.CLAUSULA_IN (CHAVE NUMBER(5), NUMERO NUMBER(15))",
                 "CREATE TABLE TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE NUMBER(10) "
                 "PRIMARY KEY, "
                 "SEQUENCIAL_ITEM_PEDIDO NUMBER(10) NOT NULL, CODIGO_CLIENTE_1 NUMBER(10), CODIGO_CLIENTE_2 "
                 "NUMBER(10))",
                 "CREATE SEQUENCE TORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE START WITH 100",
                 "CREATE TABLE TORVA.LOG (ID NUMBER(10) PRIMARY KEY, TEXTO VARCHAR2(100) NOT NULL)",
             })
            s->Execute(ddl);
    }

    void TearDown() override {
        other.reset();
        s.reset();
        db.reset();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path + suffix).c_str());
    }

    // Rows of a query on the second connection (what other sessions see), as "a|b" texts.
    std::vector<String> Seen(const String& sql, ora::Session* on = nullptr) {
        ora::Result r = (on ? on : other.get())->Execute(sql);
        std::vector<String> out;
        for (const auto& row : r.Rows) {
            String line;
            for (size_t c = 0; c < row.size(); ++c) line += (c ? "|" : "") + VarToStr(row[c]);
            out.push_back(line);
        }
        return out;
    }

    String path;
    std::shared_ptr<ora::Database> db;
    std::unique_ptr<ora::Session> s;
    std::unique_ptr<ora::Session> other;
};

// Expects the statement to raise EDatabaseError with this code; returns its message.
template <class Fn>
String OraError(int code, Fn&& fn) {
    try {
        fn();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode, code) << e.Message;
        return e.Message;
    }
    ADD_FAILURE() << "no error, expected ORA-" << code;
    return {};
}

using Strings = std::vector<String>;

// ---------------------------------------------------------------------------------------------

TEST_F(Plsql, UpdateElseInsertKeyedOnSqlNotFoundWithSequence) {
    s->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (1)");
    s->Execute(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (10, 1)");
    s->Execute(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (11, 1)");
    const String block = Lines({
        "BEGIN",
        "  UPDATE TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE",
        "     SET SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO",
        "   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;",
        "  IF SQL%NOTFOUND THEN",
        "    INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE",
        "      (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO, CODIGO_CLIENTE_1, CODIGO_CLIENTE_2)",
        "    SELECT TORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, :SEQUENCIAL_ITEM_PEDIDO, X.C1, X.C2",
        "      FROM (SELECT SUM(CODIGO_CLIENTE_1) C1, SUM(CODIGO_CLIENTE_2) C2",
        "              FROM (SELECT D.CODIGO_CLIENTE_1, D.CODIGO_CLIENTE_2",
        "                      FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D, TORVA_VEN.ITEM_PEDIDO I",
        "                     WHERE D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO",
        "                       AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
        "                       AND ROWNUM = 1",
        "                    UNION ALL",
        "                    SELECT NULL, NULL FROM DUAL)) X;",
        "  END IF;",
        "END;",
    });
    std::vector<Bind> b{{"SEQUENCIAL_ITEM_PEDIDO", 10}, {"SEQUENCIAL_PEDIDO", 1}};
    s->Execute(block, b);  // no row yet: inserted with null stores
    s->Execute(
        "UPDATE TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_1 = 501, CODIGO_CLIENTE_2 = 502");
    s->Execute(block, b);  // found: nothing inserted
    b[0].Value = 11;
    s->Execute(block, b);  // the second item copies the stores of the first
    EXPECT_EQ(
        Seen("SELECT ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO, CODIGO_CLIENTE_1, CODIGO_CLIENTE_2 "
             "FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE ORDER BY 1"),
        (Strings{"100|10|501|502", "101|11|501|502"}));
}

TEST_F(Plsql, CursorLoopOverFiveTableJoinStampsBatches) {
    for (const char* sql : {
             "INSERT INTO TORVA_FIS.EMPRESA VALUES (1, 2485)",
             "INSERT INTO TORVA_FIS.EMPRESA VALUES (2, 777)",
             "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (50, 1)",
             "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (51, 2)",
             "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
             "SEQUENCIAL_PRODUTO) VALUES (500, 50, 9)",
             "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
             "SEQUENCIAL_PRODUTO) VALUES (501, 50, 8)",
             "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
             "SEQUENCIAL_PRODUTO) VALUES (510, 51, 9)",
             "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE VALUES (1, 500)",
             "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE VALUES (2, 500)",
             "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE VALUES (3, 501)",
             "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE VALUES (4, 510)",
             // batches 1..3 belong to order 50 (SIF 2485); batch 4 has another SIF; 5 is order 51's
             "INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES "
             "(1, 1, '2485')",
             "INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES "
             "(2, 2, '2485')",
             "INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES "
             "(3, 3, '2485')",
             "INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES "
             "(4, 1, '9999')",
             "INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES "
             "(5, 4, '777')",
             "INSERT INTO TORVA.CLAUSULA_IN VALUES (0, 50)",
             "INSERT INTO TORVA.CLAUSULA_IN VALUES (1, 51)",
         })
        s->Execute(sql);
    // The stamp block: a cursor over the five tables, the given conditions closing its query, and an
    // UPDATE of each batch found.
    const auto carimbo = [](const char* programa, std::initializer_list<const char*> condicoes) {
        String texto = Lines({"BEGIN"});
        texto += String("FOR REG IN (SELECT ") + programa + "LE.ID_LOTE_ENTRADA\n";
        texto += Lines({
            "              FROM TORVA_FIS.EMPRESA E,",
            "                   TORVA_VEN.PEDIDO P,",
            "                   TORVA_VEN.ITEM_PEDIDO IP,",
            "                   TORVA_VEN.ITEM_PEDIDO_LOTE IPL,",
            "                   TORVA_PCP.LOTE_ENTRADA LE",
            "             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
            "               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO",
            "               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO",
            "               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE",
            "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF",
        });
        texto += Lines(condicoes);
        texto += Lines({
            " LOOP",
            "   UPDATE TORVA_PCP.LOTE_ENTRADA",
            "      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,",
            "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO",
            "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;",
            " END LOOP;",
            "END;",
        });
        return texto;
    };
    // One order and product, binds inside the cursor query (the certificate's per-row stamp).
    std::vector<Bind> b{{"SEQUENCIAL_PEDIDO", 50, BindDir::In, DataKind::Number},
                        {"SEQUENCIAL_PRODUTO", 9, BindDir::In, DataKind::Number},
                        {"TIPO_DOCUMENTO", "C", BindDir::In, DataKind::Text},
                        {"NUMERO_DOCUMENTO", 4711, BindDir::In, DataKind::Number}};
    ora::Result r = s->Execute(
        carimbo("/*PRG# 6111*/ ", {"               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                                   "               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)"}),
        b);
    EXPECT_EQ(r.RowsAffected, 1);  // SQL%ROWCOUNT of the last update
    EXPECT_EQ(Seen("SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM TORVA_PCP.LOTE_ENTRADA "
                   "ORDER BY 1"),
              (Strings{"1|C|4711", "2|C|4711", "3||", "4||", "5||"}));

    // Every order of the key list (the guide's stamp, an IN-subquery in the cursor query).
    std::vector<Bind> g{{"TIPO_DOCUMENTO", "G", BindDir::In, DataKind::Text},
                        {"NUMERO_DOCUMENTO", 12, BindDir::In, DataKind::Number}};
    s->Execute(
        carimbo("", {"               AND IP.SEQUENCIAL_PEDIDO IN (select numero from torva.clausula_in "
                     "where chave = 0))"}),
        g);
    EXPECT_EQ(Seen("SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM TORVA_PCP.LOTE_ENTRADA "
                   "ORDER BY 1"),
              (Strings{"1|G|12", "2|G|12", "3|G|12", "4||", "5||"}));
}

// The order-closing block: a function's result in a nested DECLARE, an application error when it
// is not null, otherwise an update, a procedure and COMMIT.
class ClosingBlock : public Plsql {
  protected:
    void SetUp() override {
        Plsql::SetUp();
        db->RegisterFunction(
            "TORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO",
            [this](ora::Session&, std::span<const Variant> a) -> Variant {
                return a[0].AsInteger() == 2 ? Variant("Pedido sem itens liberados") : Null;
            },
            DataKind::Text);
        db->RegisterProcedure("TORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE",
                              {{"P_SEQUENCIAL_PEDIDO", BindDir::In, DataKind::Number, std::nullopt}},
                              [this](ora::Session& ses, std::span<Variant> a) {
                                  generated.push_back(a[0].AsInteger());
                                  std::vector<Bind> b{{"ID", a[0].AsInteger()}};
                                  ses.Execute("INSERT INTO TORVA.LOG VALUES (:ID, 'distribuicao')", b);
                              });
        s->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (1)");
        s->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (2)");
    }
    const String block = Lines({
        "BEGIN",
        " DECLARE",
        "   V_ERRO VARCHAR2(250);",
        " BEGIN",
        "   V_ERRO ::= TORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(:SEQUENCIAL_PEDIDO);",
        "   IF NOT V_ERRO IS NULL THEN",
        "     RAISE_APPLICATION_ERROR(-20001, V_ERRO);",
        "   ELSE",
        "     UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1, REVALIDAR_PEDIDO = 0, SITUACAO_PRODUCAO = "
        ":SITUACAO_PRODUCAO "
        "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; ",
        "     TORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(:SEQUENCIAL_PEDIDO);",
        "     COMMIT;",
        "   END IF;",
        " END;",
        "END;",
    });
    std::vector<int> generated;
};

TEST_F(ClosingBlock, AcceptedOrderIsClosedDistributedAndCommitted) {
    s->StartTransaction();  // the record editor's save transaction
    std::vector<Bind> b{{"SEQUENCIAL_PEDIDO", 1.0}, {"SITUACAO_PRODUCAO", "PL"}};
    s->Execute(block, b);
    EXPECT_EQ(generated, std::vector<int>{1});
    EXPECT_EQ(Seen("SELECT FECHADO, REVALIDAR_PEDIDO, SITUACAO_PRODUCAO FROM TORVA_VEN.PEDIDO WHERE "
                   "SEQUENCIAL_PEDIDO = 1"),
              Strings{"1|0|PL"});
    EXPECT_EQ(Seen("SELECT ID, TEXTO FROM TORVA.LOG"), Strings{"1|distribuicao"});
    EXPECT_NO_THROW(s->Commit());
}

TEST_F(ClosingBlock, RefusedOrderRaisesTheServerTextAndStaysOpen) {
    std::vector<Bind> b{{"SEQUENCIAL_PEDIDO", 2.0}, {"SITUACAO_PRODUCAO", "ES"}};
    String msg = OraError(20001, [&] { s->Execute(block, b); });
    EXPECT_EQ(msg, "ORA-20001: Pedido sem itens liberados");
    EXPECT_TRUE(generated.empty());
    EXPECT_EQ(Seen("SELECT FECHADO, REVALIDAR_PEDIDO, SITUACAO_PRODUCAO FROM TORVA_VEN.PEDIDO WHERE "
                   "SEQUENCIAL_PEDIDO = 2"),
              Strings{"0|1|"});
}

TEST_F(Plsql, CleanUpHandlerCallsProcedureAndReraisesTheSameError) {
    db->RegisterProcedure("TORVA.PKG_RPL.ENABLE_REPLICATION_MODE", {},
                          [](ora::Session& ses, std::span<Variant>) { ses.SetState("REPLICATION_MODE", 1); });
    db->RegisterProcedure("TORVA.PKG_RPL.DISABLE_REPLICATION_MODE", {},
                          [](ora::Session& ses, std::span<Variant>) { ses.SetState("REPLICATION_MODE", 0); });
    s->Execute(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, QUANTIDADE) VALUES "
        "(1, 1, 10)");
    const String block = Lines({
        "BEGIN /*PRG #8960*/",
        "  UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = GREATEST(0, QUANTIDADE - :QTDE)",
        "   WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM;",
        "  TORVA.PKG_RPL.ENABLE_REPLICATION_MODE;",
        "  BEGIN",
        "    UPDATE TORVA_VEN.ITEM_PEDIDO SET SEQUENCIAL_PEDIDO = :PEDIDO_NOVO WHERE SEQUENCIAL_ITEM_PEDIDO "
        "= :ITEM;",
        "    TORVA.PKG_RPL.DISABLE_REPLICATION_MODE;",
        "  EXCEPTION",
        "    WHEN OTHERS THEN",
        "      TORVA.PKG_RPL.DISABLE_REPLICATION_MODE;",
        "      RAISE;",
        "  END;",
        "  COMMIT;",
        "END;",
    });
    std::vector<Bind> bad{{"QTDE", 4}, {"ITEM", 1}, {"PEDIDO_NOVO", Null}};
    String msg = OraError(1407, [&] { s->Execute(block, bad); });
    EXPECT_NE(msg.find("ORA-01407"), String::npos) << msg;
    EXPECT_EQ(s->GetState("REPLICATION_MODE").AsInteger(), 0);  // the handler ran
    // The error left the block: nothing of it stays, the first update included.
    EXPECT_EQ(Seen("SELECT QUANTIDADE, SEQUENCIAL_PEDIDO FROM TORVA_VEN.ITEM_PEDIDO", s.get()),
              Strings{"10|1"});

    std::vector<Bind> good{{"QTDE", 4}, {"ITEM", 1}, {"PEDIDO_NOVO", 3}};
    s->Execute(block, good);
    EXPECT_EQ(Seen("SELECT QUANTIDADE, SEQUENCIAL_PEDIDO FROM TORVA_VEN.ITEM_PEDIDO"), Strings{"6|3"});
}

TEST_F(Plsql, HandledErrorUndoesOnlyTheFailingStatement) {
    const String block = Lines({
        "BEGIN",
        "  INSERT INTO TORVA.LOG VALUES (1, 'antes');",
        "  BEGIN",
        "    INSERT INTO TORVA.LOG VALUES (2, 'falha parcial');",
        "    INSERT INTO TORVA.LOG SELECT 3, NULL FROM DUAL;",
        "  EXCEPTION WHEN DUP_VAL_ON_INDEX THEN NULL;",
        "    WHEN OTHERS THEN INSERT INTO TORVA.LOG VALUES (9, SUBSTR(SQLERRM, 1, 9));",
        "  END;",
        "END;",
    });
    s->Execute(block);
    // The handler ran after the failing insert was undone; the statements before it stay.
    EXPECT_EQ(Seen("SELECT ID, TEXTO FROM TORVA.LOG ORDER BY ID"),
              (Strings{"1|antes", "2|falha parcial", "9|ORA-01400"}));
    // An update that fails on its second row leaves the first row as it was, too.
    s->Execute(Lines({
        "BEGIN",
        "  UPDATE TORVA.LOG SET TEXTO = CASE WHEN ID = 2 THEN NULL ELSE 'mudou' END;",
        "EXCEPTION WHEN OTHERS THEN NULL;",
        "END;",
    }));
    EXPECT_EQ(Seen("SELECT ID, TEXTO FROM TORVA.LOG ORDER BY ID"),
              (Strings{"1|antes", "2|falha parcial", "9|ORA-01400"}));
}

TEST_F(Plsql, CommitInTheMiddleCommitsTheClientsTransactionToo) {
    s->StartTransaction();
    s->Execute("INSERT INTO TORVA.LOG VALUES (1, 'cliente')");
    s->Execute(Lines({"BEGIN", "  INSERT INTO TORVA.LOG VALUES (2, 'bloco');", "  COMMIT;",
                      "  INSERT INTO TORVA.LOG VALUES (3, 'depois');", "END;"}));
    EXPECT_TRUE(s->InTransaction());
    EXPECT_EQ(Seen("SELECT ID FROM TORVA.LOG ORDER BY ID"), (Strings{"1", "2"}));
    s->Execute("INSERT INTO TORVA.LOG VALUES (4, 'cliente de novo')");
    EXPECT_NO_THROW(s->Commit());
    EXPECT_FALSE(s->InTransaction());
    EXPECT_EQ(Seen("SELECT ID FROM TORVA.LOG ORDER BY ID"), (Strings{"1", "2", "3", "4"}));
}

TEST_F(Plsql, ClientRollbackAfterABlockCommitUndoesOnlyTheLaterWork) {
    s->StartTransaction();
    s->Execute("INSERT INTO TORVA.LOG VALUES (1, 'cliente')");
    s->Execute(
        "BEGIN INSERT INTO TORVA.LOG VALUES (2, 'bloco'); COMMIT; INSERT INTO TORVA.LOG VALUES (3, 'x'); "
        "END;");
    EXPECT_NO_THROW(s->Rollback());
    EXPECT_EQ(Seen("SELECT ID FROM TORVA.LOG ORDER BY ID"), (Strings{"1", "2"}));
    // and the connection goes on in autocommit
    s->Execute("BEGIN INSERT INTO TORVA.LOG VALUES (5, 'solto'); END;");
    EXPECT_EQ(Seen("SELECT ID FROM TORVA.LOG ORDER BY ID"), (Strings{"1", "2", "5"}));
}

TEST_F(Plsql, FailingBlockInsideClientTransactionKeepsTheClientsWork) {
    s->StartTransaction();
    s->Execute("INSERT INTO TORVA.LOG VALUES (1, 'cliente')");
    OraError(1, [&] {
        s->Execute(
            "BEGIN INSERT INTO TORVA.LOG VALUES (2, 'bloco'); INSERT INTO TORVA.LOG VALUES (1, 'dup'); END;");
    });
    EXPECT_TRUE(s->InTransaction());
    EXPECT_EQ(Seen("SELECT ID FROM TORVA.LOG ORDER BY ID", s.get()), Strings{"1"});
    s->Commit();
    EXPECT_EQ(Seen("SELECT ID FROM TORVA.LOG ORDER BY ID"), Strings{"1"});
}

TEST_F(Plsql, WorkAfterARoutinesCommitIsStillUndoneWhenTheBlockFails) {
    db->RegisterProcedure("TORVA.GRAVA_E_CONFIRMA", {}, [](ora::Session& ses, std::span<Variant>) {
        ses.Execute("INSERT INTO TORVA.LOG VALUES (2, 'rotina')");
        ses.Execute("COMMIT");
    });
    OraError(1, [&] {
        s->Execute(
            "BEGIN INSERT INTO TORVA.LOG VALUES (1, 'a'); TORVA.GRAVA_E_CONFIRMA; "
            "INSERT INTO TORVA.LOG VALUES (3, 'b'); INSERT INTO TORVA.LOG VALUES (3, 'dup'); END;");
    });
    EXPECT_EQ(Seen("SELECT ID FROM TORVA.LOG ORDER BY ID"), (Strings{"1", "2"}));
}

TEST_F(Plsql, RowsLockedByAnotherSessionAreHandledInTheBlock) {
    s->Execute("INSERT INTO TORVA.LOG VALUES (1, 'livre')");
    other->StartTransaction();
    other->Execute("SELECT TEXTO FROM TORVA.LOG WHERE ID = 1 FOR UPDATE");
    const String block = Lines({
        "DECLARE",
        "  OCUPADO EXCEPTION;",
        "  PRAGMA EXCEPTION_INIT(OCUPADO, -54);",
        "  V_TEXTO VARCHAR2(100);",
        "BEGIN",
        "  SAVEPOINT INICIO;",
        "  SELECT TEXTO INTO V_TEXTO FROM TORVA.LOG WHERE ID = 1 FOR UPDATE NOWAIT;",
        "  UPDATE TORVA.LOG SET TEXTO = V_TEXTO || '+' WHERE ID = 1;",
        "  :SITUACAO := 'gravado ' || TORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL;",
        "EXCEPTION",
        "  WHEN OCUPADO THEN",
        "    ROLLBACK TO INICIO;",
        "    :SITUACAO := 'ocupado ' || SQLCODE;",
        "END;",
    });
    std::vector<Bind> b{{"SITUACAO", String(), BindDir::Out}};
    s->Execute(block, b);
    EXPECT_EQ("ocupado -54", b[0].Value.AsString());
    // WAIT n gives up after n seconds
    std::vector<Bind> w{{"SITUACAO", String(), BindDir::Out}};
    s->Execute(
        "BEGIN SELECT TEXTO INTO :SITUACAO FROM TORVA.LOG WHERE ID = 1 FOR UPDATE WAIT 1; "
        "EXCEPTION WHEN OTHERS THEN :SITUACAO := SQLCODE; END;",
        w);
    EXPECT_EQ("-30006", w[0].Value.AsString());
    // a write without NOWAIT on the thread that holds the lock could only wait for itself
    EXPECT_NE(String(), OraError(60, [&] { s->Execute("BEGIN DELETE FROM TORVA.LOG; END;"); }));
    other->Commit();
    s->Execute(block, b);
    EXPECT_EQ("gravado 100", b[0].Value.AsString());
    EXPECT_EQ(Seen("SELECT TEXTO FROM TORVA.LOG"), Strings{"livre+"});
}

TEST_F(Plsql, ProcedureOutAndInOutParametersReachTheClientsBinds) {
    db->RegisterProcedure("TORVA_FIN.PKG_CREDITO.ATUALIZA_HISTORICO",
                          {{"P_CODIGO_CLIENTE", BindDir::In, DataKind::Number, std::nullopt},
                           {"P_EMPRESA_LOCAL", BindDir::In, DataKind::Number, std::nullopt},
                           {"P_ATUALIZOU", BindDir::Out, DataKind::Number, std::nullopt}},
                          [](ora::Session&, std::span<Variant> a) {
                              a[2] = a[0].AsInteger() > 0 && a[1].AsInteger() == 1 ? 1 : 0;
                          });
    db->RegisterProcedure(
        "TORVA.DOBRA",
        {{"P_VALOR", BindDir::InOut, DataKind::Number, std::nullopt},
         {"P_FATOR", BindDir::In, DataKind::Number, Variant(2)}},
        [](ora::Session&, std::span<Variant> a) { a[0] = a[0].AsFloat() * a[1].AsFloat(); });
    std::vector<Bind> b{{"P_CODIGO_CLIENTE", 33},
                        {"P_EMPRESA_LOCAL", "1"},
                        {"P_ATUALIZOU", Null, BindDir::Out, DataKind::Number}};
    s->Execute(
        "BEGIN TORVA_FIN.PKG_CREDITO.ATUALIZA_HISTORICO(:P_CODIGO_CLIENTE, :P_EMPRESA_LOCAL, :P_ATUALIZOU); "
        "END;",
        b);
    EXPECT_EQ(b[2].Value.AsInteger(), 1);

    // IN OUT through a variable and a bind, a defaulted parameter, named notation, := to a bind
    std::vector<Bind> v{{"V", 5, BindDir::InOut}, {"R", Null, BindDir::Out}};
    s->Execute(Lines({"DECLARE", "  N NUMBER := 3;", "BEGIN", "  TORVA.DOBRA(N);",
                      "  TORVA.DOBRA(P_FATOR => 10, P_VALOR => N);", "  TORVA.DOBRA(:V);", "  :R := N + 1;",
                      "END;"}),
               v);
    EXPECT_EQ(v[0].Value.AsInteger(), 10);
    EXPECT_EQ(v[1].Value.AsInteger(), 61);
}

TEST_F(Plsql, ParseErrorsReportLineAndColumn) {
    struct Case {
        const char* block;
        const char* where;   // "line L, column C"
        const char* symbol;  // the symbol found there
    };
    const Case cases[] = {
        {"BEGIN\n  NULL\nEND;", "line 3, column 1", "\"END\""},
        {"BEGIN\n  IF 1 = 1 THEN NULL; END;\nEND;", "line 2, column 26", "\";\""},
        {"BEGIN\n  FOR r IN (SELECT 1 X FROM DUAL) LOOP NULL; END LOOP\nEND;", "line 3, column 1", "\"END\""},
        {"DECLARE\n  V VARCHAR2;\nBEGIN NULL; END;", "line 2, column 13", "\";\""},
        {"BEGIN\nEND;", "line 2, column 1", "\"END\""},
        {"BEGIN NULL; END; x", "line 1, column 18", "\"x\""},
        {"BEGIN\n  NULL;\n", "line 3, column 1", "end-of-file"},
    };
    for (const Case& c : cases) {
        String msg = OraError(6550, [&] { s->Execute(c.block); });
        EXPECT_NE(msg.find(c.where), String::npos) << c.block << "\n" << msg;
        EXPECT_NE(msg.find(c.symbol), String::npos) << c.block << "\n" << msg;
    }
    String undeclared = OraError(6550, [&] { s->Execute("BEGIN\n  X := 1;\nEND;"); });
    EXPECT_NE(undeclared.find("line 2, column 3:\nPLS-00201: identifier 'X' must be declared"), String::npos)
        << undeclared;
    String unknownProc = OraError(6550, [&] { s->Execute("BEGIN TORVA.NAO_EXISTE(1); END;"); });
    EXPECT_NE(unknownProc.find("PLS-00201: identifier 'TORVA.NAO_EXISTE' must be declared"), String::npos)
        << unknownProc;
}

TEST_F(Plsql, RaiseApplicationErrorCodesAndNamedExceptions) {
    EXPECT_EQ(
        OraError(20999,
                 [&] { s->Execute("BEGIN RAISE_APPLICATION_ERROR(-20999, 'fim' || ' da linha'); END;"); }),
        "ORA-20999: fim da linha");
    OraError(21000, [&] { s->Execute("BEGIN RAISE_APPLICATION_ERROR(-1, 'x'); END;"); });
    // SELECT INTO without a row, caught by name; the handler's value goes back to the client
    std::vector<Bind> b{{"R", Null, BindDir::Out}};
    s->Execute(Lines({"DECLARE", "  V NUMBER;", "BEGIN", "  SELECT ID INTO V FROM TORVA.LOG WHERE ID = 42;",
                      "  :R := 'achou';", "EXCEPTION", "  WHEN NO_DATA_FOUND THEN :R := 'nada';", "END;"}),
               b);
    EXPECT_EQ(b[0].Value.AsString(), "nada");
    // a user exception bound to an application code
    EXPECT_EQ(
        OraError(20010,
                 [&] {
                     s->Execute("DECLARE e EXCEPTION; PRAGMA EXCEPTION_INIT(e, -20010); BEGIN RAISE e; END;");
                 }),
        "ORA-20010: ");
    OraError(6510, [&] { s->Execute("DECLARE e EXCEPTION; BEGIN RAISE e; END;"); });
    // more than one row into a variable
    s->Execute("INSERT INTO TORVA.LOG VALUES (1, 'a')");
    s->Execute("INSERT INTO TORVA.LOG VALUES (2, 'b')");
    EXPECT_EQ(
        OraError(
            1422,
            [&] { s->Execute("DECLARE T VARCHAR2(9); BEGIN SELECT TEXTO INTO T FROM TORVA.LOG; END;"); }),
        "ORA-01422: exact fetch returns more than requested number of rows");
}

TEST_F(Plsql, DeclaredCursorAndSelectIntoSeveralTargets) {
    for (int i = 1; i <= 4; ++i)
        s->Execute("INSERT INTO TORVA.LOG VALUES (" + std::to_string(i) + ", 'linha " + std::to_string(i) +
                   "')");
    std::vector<Bind> b{
        {"SOMA", Null, BindDir::Out}, {"TEXTOS", Null, BindDir::Out}, {"MAIOR", Null, BindDir::Out}};
    s->Execute(Lines({
                   "DECLARE",
                   "  CURSOR C IS SELECT ID, TEXTO FROM TORVA.LOG WHERE ID > 1 ORDER BY ID DESC;",
                   "  SOMA NUMBER := 0;",
                   "  TEXTOS VARCHAR2(100);",
                   "BEGIN",
                   "  FOR L IN C LOOP",
                   "    SOMA := SOMA + L.ID;",
                   "    TEXTOS := TEXTOS || SUBSTR(L.TEXTO, 7) || ',';",
                   "  END LOOP;",
                   "  SELECT MAX(ID), SOMA * 10 INTO :MAIOR, SOMA FROM TORVA.LOG;",
                   "  :SOMA := SOMA;",
                   "  :TEXTOS := TEXTOS;",
                   "END;",
               }),
               b);
    EXPECT_EQ(b[0].Value.AsInteger(), 90);
    EXPECT_EQ(b[1].Value.AsString(), "4,3,2,");
    EXPECT_EQ(b[2].Value.AsInteger(), 4);
}

TEST_F(Plsql, VariablesTypesLoopsAndConditions) {
    std::vector<Bind> b{{"OUT_TXT", Null, BindDir::Out},
                        {"OUT_NUM", Null, BindDir::Out},
                        {"OUT_DATA", Null, BindDir::Out, DataKind::Date},
                        {"LIMITE", 4}};
    s->Execute(Lines({
                   "DECLARE",
                   "  TOTAL NUMBER(10,2) := 0;",
                   "  N INTEGER := 2.6;",
                   "  T VARCHAR2(20) DEFAULT 'a';",
                   "  D DATE := TO_DATE('15/03/2024', 'DD/MM/YYYY');",
                   "  ACHOU BOOLEAN := FALSE;",
                   "BEGIN",
                   "  FOR I IN 1..:LIMITE LOOP",
                   "    TOTAL := TOTAL + I / 4;",
                   "    IF I = 2 THEN CONTINUE; ELSIF I > 3 THEN EXIT; END IF;",
                   "    T := T || I;",
                   "  END LOOP;",
                   "  WHILE N < 5 LOOP N := N + 1; ACHOU := N = 4; END LOOP;",
                   "  IF ACHOU THEN T := T || '-x'; END IF;",
                   "  IF NOT ACHOU THEN T := T || '-y'; END IF;",
                   "  :OUT_TXT := T;",
                   "  :OUT_NUM := TOTAL + N;",
                   "  D := D + 1;",
                   "  :OUT_DATA := D + 1;",
                   "END;",
               }),
               b);
    EXPECT_EQ(b[0].Value.AsString(), "a13-y");  // ACHOU ended false: N went 3, 4, 5
    EXPECT_DOUBLE_EQ(b[1].Value.AsFloat(), 2.5 + 5);
    EXPECT_EQ(b[2].Value.VarType(), varDate);
    EXPECT_DOUBLE_EQ(b[2].Value.AsFloat(), 45366.0 + 2);

    OraError(6502, [&] { s->Execute("DECLARE T VARCHAR2(3); BEGIN T := 'abcd'; END;"); });
    OraError(6502, [&] { s->Execute("DECLARE N NUMBER; BEGIN N := 'doze'; END;"); });
    OraError(6502, [&] { s->Execute("DECLARE N NUMBER(3); BEGIN N := 1000; END;"); });
    OraError(1008, [&] { s->Execute("BEGIN :NAO_LIGADO := 1; END;"); });
}

// Inside SQL a column wins over a variable of the same name; INSERT's column list is always
// columns and its VALUES see the variables.
TEST_F(Plsql, ColumnsTakePrecedenceOverVariablesOfTheSameName) {
    s->Execute("INSERT INTO TORVA.LOG VALUES (1, 'um')");
    s->Execute("INSERT INTO TORVA.LOG VALUES (2, 'dois')");
    std::vector<Bind> b{{"N", Null, BindDir::Out}, {"T", Null, BindDir::Out}};
    s->Execute(Lines({
                   "DECLARE",
                   "  ID NUMBER := 3;",
                   "  TEXTO VARCHAR2(20) := 'tres';",
                   "  N NUMBER;",
                   "BEGIN",
                   "  INSERT INTO TORVA.LOG (ID, TEXTO) VALUES (ID, TEXTO);",
                   "  UPDATE TORVA.LOG SET TEXTO = TEXTO || '!' WHERE ID = ID;",  // every row, as on Oracle
                   "  SELECT COUNT(*) INTO N FROM TORVA.LOG WHERE ID = ID;",
                   "  :N := N;",
                   "  SELECT MAX(TEXTO) INTO TEXTO FROM TORVA.LOG WHERE ID < 3;",
                   "  :T := TEXTO;",
                   "END;",
               }),
               b);
    EXPECT_EQ(Seen("SELECT ID, TEXTO FROM TORVA.LOG ORDER BY ID"), (Strings{"1|um!", "2|dois!", "3|tres!"}));
    EXPECT_EQ(b[0].Value.AsInteger(), 3);
    EXPECT_EQ(b[1].Value.AsString(), "um!");
}

// Conditions the runner answers itself (comparisons of variables, binds and literals) agree
// with the engine's answer for the same comparison.
TEST_F(Plsql, ConditionsAgreeWithTheEngine) {
    struct Pair {
        const char* type;
        Variant a, b;
    };
    const Pair pairs[] = {
        {"NUMBER", 1, 2},
        {"NUMBER", 2, 2},
        {"NUMBER", 2.5, 2},
        {"NUMBER", Null, 2},
        {"VARCHAR2(5)", "a", "b"},
        {"VARCHAR2(5)", "b", "b"},
        {"VARCHAR2(5)", "", "b"},
        {"DATE", TDateTime(45000.5), TDateTime(45000.0)},
        {"DATE", TDateTime(45000.0), TDateTime(45000.0)},
    };
    for (const Pair& p : pairs)
        for (const char* op : {"=", "<>", "<", ">", "<=", ">="}) {
            String decl = String("DECLARE A ") + p.type + " := :A; B " + p.type + " := :B; BEGIN ";
            std::vector<Bind> b{{"A", p.a}, {"B", p.b}, {"R", Null, BindDir::Out}, {"S", Null, BindDir::Out}};
            s->Execute(decl + "IF A " + op + " B THEN :R := 'T'; ELSE :R := 'F'; END IF; " + "IF :A " + op +
                           " :B THEN :S := 'T'; ELSE :S := 'F'; END IF; END;",
                       b);
            std::vector<Bind> e{{"A", p.a}, {"B", p.b}};
            Variant engine = s->Evaluate(String("CASE WHEN :A ") + op + " :B THEN 'T' ELSE 'F' END", e);
            EXPECT_EQ(b[2].Value.AsString(), engine.AsString())
                << VarToStr(p.a) << " " << op << " " << VarToStr(p.b);
            EXPECT_EQ(b[3].Value.AsString(), engine.AsString())
                << VarToStr(p.a) << " " << op << " " << VarToStr(p.b);
        }
}

TEST_F(Plsql, SqlAttributesFollowTheLastStatement) {
    for (int i = 1; i <= 3; ++i) s->Execute("INSERT INTO TORVA.LOG VALUES (" + std::to_string(i) + ", 'x')");
    std::vector<Bind> b{{"A", Null, BindDir::Out}, {"B", Null, BindDir::Out}, {"C", Null, BindDir::Out}};
    ora::Result r =
        s->Execute(Lines({
                       "BEGIN",
                       "  IF SQL%ROWCOUNT IS NULL THEN :A := 'nenhum'; END IF;",
                       "  UPDATE TORVA.LOG SET TEXTO = 'y' WHERE ID >= 2;",
                       "  :B := SQL%ROWCOUNT;",
                       "  DELETE TORVA.LOG WHERE ID = 99;",
                       "  IF SQL%NOTFOUND AND NOT SQL%FOUND AND SQL%ROWCOUNT = 0 THEN :C := 'ok'; END IF;",
                       "END;",
                   }),
                   b);
    EXPECT_EQ(b[0].Value.AsString(), "nenhum");
    EXPECT_EQ(b[1].Value.AsInteger(), 2);
    EXPECT_EQ(b[2].Value.AsString(), "ok");
    EXPECT_EQ(r.RowsAffected, 0);
}

TEST_F(Plsql, BlockShapesAsTheClientSendsThem) {
    db->RegisterProcedure("TORVA.SET_NLS_PARAMETERS", {},
                          [](ora::Session& ses, std::span<Variant>) { ses.SetState("NLS", "ok"); });
    db->RegisterProcedure("TORVA.PKG_TORVA.SET_EMPRESA",
                          {{"P_EMPRESA", BindDir::In, DataKind::Number, std::nullopt}},
                          [](ora::Session& ses, std::span<Variant> a) { ses.SetState("EMPRESA", a[0]); });
    // without parentheses, a program tag right after BEGIN, blanks around, lines joined without breaks
    s->Execute("BEGIN TORVA.SET_NLS_PARAMETERS; END;");
    std::vector<Bind> b{{"empresa", 3.0}};
    s->Execute(
        " BEGIN /*PRG# 0263*/ \n   TORVA.PKG_TORVA.SET_EMPRESA(:empresa ); \n   COMMIT;  \n END;       ", b);
    s->Execute("BEGIN  TORVA.SET_NLS_PARAMETERS;  DELETE TORVA.LOG;END;");
    EXPECT_EQ(s->GetState("NLS").AsString(), "ok");
    EXPECT_EQ(s->GetState("EMPRESA").AsInteger(), 3);
    // lower case, a comment line, a procedure called from a cursor loop record
    s->Execute("INSERT INTO TORVA.CLAUSULA_IN VALUES (19, 7)");
    s->Execute("INSERT INTO TORVA.CLAUSULA_IN VALUES (19, 8)");
    s->Execute(
        Lines({"begin", "  -- every key of the list",
               "  for r in (select numero from torva.clausula_in where chave = 19 order by numero) loop",
               "    torva.pkg_torva.set_empresa(r.numero);", "  end loop;", "end;"}));
    EXPECT_EQ(s->GetState("EMPRESA").AsInteger(), 8);
}

// The cut list's redeem: a cursor loop over a key list joined to a stock table function, a
// variable chosen per row, update-else-insert into the open order, a replication-mode section with
// its clean-up handler, and COMMIT after the loop.
TEST_F(Plsql, RedeemLoopWithTableFunctionVariablesAndReplicationSection) {
    s->Execute(
        "CREATE TABLE TORVA_VEN.ITEM_CORTE (SEQUENCIAL_ITEM_PEDIDO NUMBER(10) PRIMARY KEY, "
        "SEQUENCIAL_PRODUTO NUMBER(10), QTDE_CORTE NUMBER(12,3), QUANTIDADE_RESGATADA NUMBER(12,3))");
    s->Execute("CREATE SEQUENCE TORVA_VEN.SQ_ITEM_PEDIDO START WITH 900");
    db->RegisterTableFunction("TORVA_VEN.PKG_ESTOQUE.DISPONIVEL", {{"DISPONIVEL_CAIXA", DataKind::Number}},
                              [](ora::Session&, std::span<const Variant> a) {
                                  // product 1 has 5 boxes, product 2 has 100
                                  return std::vector<ora::Row>{{Variant(a[0].AsInteger() == 1 ? 5 : 100)}};
                              });
    int replication = 0;
    db->RegisterProcedure("TORVA.PKG_RPL.ENABLE_REPLICATION_MODE", {},
                          [&](ora::Session&, std::span<Variant>) { ++replication; });
    db->RegisterProcedure("TORVA.PKG_RPL.DISABLE_REPLICATION_MODE", {},
                          [&](ora::Session&, std::span<Variant>) { --replication; });
    for (const char* sql : {
             "INSERT INTO TORVA_VEN.ITEM_CORTE VALUES (1, 1, 8, 0)",
             "INSERT INTO TORVA_VEN.ITEM_CORTE VALUES (2, 2, 3, 0)",
             "INSERT INTO TORVA_VEN.ITEM_CORTE VALUES (3, 2, 4, 0)",  // not selected
             "INSERT INTO TORVA.CLAUSULA_IN VALUES (19, 1)",
             "INSERT INTO TORVA.CLAUSULA_IN VALUES (19, 2)",
             // the open order already has product 1
             "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
             "SEQUENCIAL_PRODUTO, "
             "QUANTIDADE) VALUES (70, 7, 1, 10)",
         })
        s->Execute(sql);
    const String block = Lines({
        "DECLARE",
        "  V_RESGATADO NUMBER(12,3);",
        "BEGIN /*PRG #8959*/",
        "  FOR R IN (SELECT C.SEQUENCIAL_ITEM_PEDIDO, C.SEQUENCIAL_PRODUTO, C.QTDE_CORTE, E.DISPONIVEL_CAIXA",
        "              FROM TORVA_VEN.ITEM_CORTE C,",
        "                   TABLE(TORVA_VEN.PKG_ESTOQUE.DISPONIVEL(C.SEQUENCIAL_PRODUTO)) E",
        "             WHERE C.SEQUENCIAL_ITEM_PEDIDO IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = "
        "19)",
        "             ORDER BY C.SEQUENCIAL_ITEM_PEDIDO)",
        "  LOOP",
        "    IF R.DISPONIVEL_CAIXA >= R.QTDE_CORTE THEN",
        "      V_RESGATADO ::= R.QTDE_CORTE;",
        "    ELSE",
        "      V_RESGATADO ::= R.DISPONIVEL_CAIXA;",
        "    END IF;",
        "    UPDATE TORVA_VEN.ITEM_PEDIDO",
        "       SET QUANTIDADE = QUANTIDADE + V_RESGATADO",
        "     WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
        "       AND SEQUENCIAL_PRODUTO = R.SEQUENCIAL_PRODUTO;",
        "    IF SQL%NOTFOUND THEN",
        "      INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
        "SEQUENCIAL_PRODUTO, QUANTIDADE)",
        "      VALUES (TORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL, :SEQUENCIAL_PEDIDO, R.SEQUENCIAL_PRODUTO, "
        "V_RESGATADO);",
        "    END IF;",
        "    TORVA.PKG_RPL.ENABLE_REPLICATION_MODE;",
        "    BEGIN",
        "      UPDATE TORVA_VEN.ITEM_CORTE SET QUANTIDADE_RESGATADA = V_RESGATADO",
        "       WHERE SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO;",
        "      TORVA.PKG_RPL.DISABLE_REPLICATION_MODE;",
        "    EXCEPTION",
        "      WHEN OTHERS THEN",
        "        TORVA.PKG_RPL.DISABLE_REPLICATION_MODE;",
        "        RAISE;",
        "    END;",
        "  END LOOP;",
        "  COMMIT;",
        "END;",
    });
    std::vector<Bind> b{{"SEQUENCIAL_PEDIDO", 7}};
    s->Execute(block, b);
    EXPECT_EQ(replication, 0);
    EXPECT_EQ(Seen("SELECT SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE FROM TORVA_VEN.ITEM_PEDIDO "
                   "WHERE SEQUENCIAL_PEDIDO = 7 ORDER BY 1"),
              (Strings{"70|1|15", "900|2|3"}));
    EXPECT_EQ(
        Seen("SELECT SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE_RESGATADA FROM TORVA_VEN.ITEM_CORTE ORDER BY 1"),
        (Strings{"1|5", "2|3", "3|0"}));
}

#ifdef TORVA_ORASQL
TEST_F(Plsql, OrasqlRunsBlocks) {
    char path[] = "/tmp/plsql_orasqlXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::remove(path);
    ora::Database::Create(path);
    String cmd = String(TORVA_ORASQL) + " " + path +
                 " <<'EOF'\n"
                 "CREATE TABLE TORVA.T (ID NUMBER(5));\n"
                 "BEGIN\n  FOR I IN 1..3 LOOP\n    INSERT INTO TORVA.T VALUES (I * 10);\n  END LOOP;\n  "
                 "COMMIT;\nEND;\n/\n"
                 "SELECT SUM(ID) TOTAL FROM TORVA.T;\n"
                 "EOF\n";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    String out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int rc = pclose(p);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("TOTAL\n60\n"), String::npos) << out;
    String err = String(TORVA_ORASQL) + " " + path +
                 " -e \"BEGIN RAISE_APPLICATION_ERROR(-20005, 'parou'); END;\" 2>&1";
    p = popen(err.c_str(), "r");
    ASSERT_NE(p, nullptr);
    out.clear();
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    EXPECT_NE(pclose(p), 0);
    EXPECT_NE(out.find("ORA-20005: parou"), String::npos) << out;
    std::remove(path);
    std::remove((String(path) + "-wal").c_str());
    std::remove((String(path) + "-shm").c_str());
}
#endif

}  // namespace

// ---------------------------------------------------------------------------------------------
// Blocks that are long or deep end in an Oracle error, never a crash.

String Repeat(const String& first, const String& each, int count) {
    String s = first;
    for (int i = 1; i < count; ++i) s += each;
    return s;
}

TEST_F(Plsql, LongFlatChainsRunAndDeepNestingEndsInAnOracleError) {
    // flat chains of 100 000 terms in an assignment, a condition and a statement's WHERE
    s->Execute("INSERT INTO TORVA.LOG VALUES (2, 'antes')");
    const String flat = "DECLARE X NUMBER; BEGIN X := " + Repeat("1", " + 1", 100000) + "; IF " +
                        Repeat("1 = 2", " OR 1 = 2", 100000) + " OR X = 100000 THEN UPDATE TORVA.LOG SET " +
                        "TEXTO = 'depois' WHERE " + Repeat("ID = 1", " OR ID = 3", 100000) +
                        " OR ID = 2; END IF; :X := X; END;";
    std::vector<Bind> x{{"X", Null, BindDir::Out, DataKind::Number}};
    s->Execute(flat, x);
    EXPECT_EQ(100000, x[0].Value.AsInt64());
    EXPECT_EQ(Seen("SELECT ID, TEXTO FROM TORVA.LOG"), Strings{"2|depois"});
    // blocks, IFs and loops nested beyond the parser's limit
    for (const auto& [open, close] : {std::pair<String, String>{"BEGIN ", " END;"},
                                      {"IF 1 = 1 THEN ", " END IF;"},
                                      {"LOOP ", " END LOOP;"}}) {
        String deep = "BEGIN ";
        for (int i = 0; i < 100000; ++i) deep += open;
        deep += "NULL;";
        for (int i = 0; i < 100000; ++i) deep += close;
        deep += " END;";
        OraError(6550, [&] { s->Execute(deep); });
    }
    // parentheses nested past the SQL parser's depth, inside a block
    OraError(900, [&] {
        s->Execute("DECLARE X NUMBER; BEGIN X := " + String(100000, '(') + "1" + String(100000, ')') +
                   "; END;");
    });
    // nesting just within the limits runs
    String nested = "DECLARE N NUMBER := 0; BEGIN ";
    for (int i = 0; i < 90; ++i) nested += "BEGIN IF N >= 0 THEN N := N + 1; ";
    for (int i = 0; i < 90; ++i) nested += "END IF; END; ";
    nested += ":N := N; END;";
    std::vector<Bind> count{{"N", Null, BindDir::Out, DataKind::Number}};
    s->Execute(nested, count);
    EXPECT_EQ(90, count[0].Value.AsInt64());
    // a long but ordinary block runs: 500 conditions, 500 operands
    const String block = "DECLARE N NUMBER; T VARCHAR2(600); BEGIN IF " + Repeat("1 = 2", " OR 1 = 2", 499) +
                         " OR 1 = 1 THEN N := " + Repeat("1", " + 1", 500) +
                         "; END IF; T := " + Repeat("'x'", " || 'x'", 500) +
                         "; :N := N; :T := LENGTH(T); END;";
    std::vector<Bind> binds{{"N", Null, BindDir::Out, DataKind::Number},
                            {"T", Null, BindDir::Out, DataKind::Number}};
    s->Execute(block, binds);
    EXPECT_EQ(500, binds[0].Value.AsInt64());
    EXPECT_EQ(500, binds[1].Value.AsInt64());
}

TEST_F(Plsql, NamedArgumentsGoToTheirParameters) {
    db->RegisterProcedure("TORVA.PKG_TESTE.GRAVA",
                          {{"P_ID", BindDir::In, DataKind::Number}, {"P_TEXTO", BindDir::In, DataKind::Text}},
                          [](ora::Session& ses, std::span<Variant> a) {
                              std::vector<Bind> b{{"I", a[0]}, {"T", a[1]}};
                              ses.Execute("INSERT INTO TORVA.LOG (ID, TEXTO) VALUES (:I, :T)", b);
                          });
    db->RegisterFunction("TORVA.PKG_TESTE.JUNTA",
                         [](ora::Session&, std::span<const Variant> a) {
                             return Variant(a[0].AsString() + "/" + a[1].AsString());
                         },
                         DataKind::Text,
                         {{"P_A", BindDir::In, DataKind::Text}, {"P_B", BindDir::In, DataKind::Text}});
    s->Execute(
        "BEGIN TORVA.PKG_TESTE.GRAVA(P_TEXTO => TORVA.PKG_TESTE.JUNTA(p_b => 'b', p_a => 'a'), P_ID => 1); "
        "END;");
    EXPECT_EQ(Strings{"1|a/b"}, Seen("SELECT ID, TEXTO FROM TORVA.LOG"));
    String msg =
        OraError(6550, [&] { s->Execute("BEGIN TORVA.PKG_TESTE.GRAVA(P_TEXTO => 'x', P_NADA => 1); END;"); });
    EXPECT_NE(String::npos, msg.find("PLS-00306")) << msg;
    OraError(6553, [&] {
        s->Execute("DECLARE T VARCHAR2(10); BEGIN T := TORVA.PKG_TESTE.JUNTA(p_c => 'c'); END;");
    });
}
