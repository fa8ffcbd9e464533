// The engine as its clients use it: DML and their counts, result descriptions, transactions across
// connections, the login check, server routines, DDL, the file database and the orasql tool.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Fixture.h"

namespace oratest {
namespace {

class Engine : public Db {};

TEST_F(Engine, DmlCountsAndConversions) {
    EXPECT_EQ(2, s->Execute("UPDATE TORVA_VEN.PEDIDO SET OBS = 'x' WHERE CODIGO_CLIENTE = :C", {{"C", 1}})
                     .RowsAffected);
    // UPDATE with an alias, qualified SET target, DELETE without FROM
    EXPECT_EQ(1,
              s->Execute("UPDATE TORVA_VEN.PEDIDO P SET P.VALOR = P.VALOR * 2 WHERE P.SEQUENCIAL_PEDIDO = 10")
                  .RowsAffected);
    EXPECT_EQ("300.5", Q("SELECT VALOR FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10"));
    EXPECT_EQ(1, s->Execute("DELETE TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 3").RowsAffected);
    EXPECT_EQ(1, s->Execute("DELETE FROM TORVA_VEN.ITEM_PEDIDO I WHERE I.PRODUTO = 'PICANHA'").RowsAffected);
    // defaults, scale rounding of NUMBER(p,s), text converted for number and date columns
    s->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, VALOR) VALUES (:S, :C, :V)",
               {{"S", "20"}, {"C", 2}, {"V", "10,555"}});
    EXPECT_EQ("2026-03-15 14:30:00|A|10.56",
              Q("SELECT DATA_EMISSAO, SITUACAO, VALOR FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 20"));
    s->Execute(
        "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, DATA_EMISSAO) VALUES (21, 2, :D)",
        {{"D", "20/03/2026 08:00:00"}});
    EXPECT_EQ("2026-03-20 08:00:00",
              Q("SELECT DATA_EMISSAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 21"));
    // a DATE keeps whole seconds: a time with milliseconds compares equal to its second afterwards
    s->Execute("UPDATE TORVA_VEN.PEDIDO SET DATA_EMISSAO = :D WHERE SEQUENCIAL_PEDIDO = 21",
               {{"D", TDateTime(ora::EncodeDate(2026, 3, 20) + (8 * 3600 + 0.4) / 86400.0)}});
    EXPECT_EQ("21", Q("SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO WHERE DATA_EMISSAO = "
                      "TO_DATE('20/03/2026 08:00:00', 'DD/MM/YYYY HH24:MI:SS')"));
    // multi-column SET from a subquery
    s->Execute(
        "UPDATE TORVA_VEN.PEDIDO P SET (VALOR, OBS) = (SELECT LIMITE, NOME FROM TORVA_FIN.CLIENTE C "
        "WHERE C.CODIGO_CLIENTE = P.CODIGO_CLIENTE) WHERE SEQUENCIAL_PEDIDO = 12");
    EXPECT_EQ("250|Bruno", Q("SELECT VALOR, OBS FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 12"));
    // MERGE
    s->Execute(
        "MERGE INTO TORVA.CLAUSULA_IN T USING (SELECT CODIGO_CLIENTE FROM TORVA_FIN.CLIENTE) C "
        "ON (T.NUMERO = C.CODIGO_CLIENTE) WHEN MATCHED THEN UPDATE SET T.CHAVE = 2 "
        "WHEN NOT MATCHED THEN INSERT (CHAVE, NUMERO) VALUES (1, C.CODIGO_CLIENTE)");
    s->Execute("DELETE FROM TORVA.CLAUSULA_IN WHERE NUMERO = 3");
    s->Execute(
        "MERGE INTO TORVA.CLAUSULA_IN T USING (SELECT CODIGO_CLIENTE FROM TORVA_FIN.CLIENTE) C "
        "ON (T.NUMERO = C.CODIGO_CLIENTE) WHEN MATCHED THEN UPDATE SET T.CHAVE = 2 "
        "WHEN NOT MATCHED THEN INSERT (CHAVE, NUMERO) VALUES (1, C.CODIGO_CLIENTE)");
    EXPECT_EQ("2|1;2|2;1|3", Q("SELECT CHAVE, NUMERO FROM TORVA.CLAUSULA_IN ORDER BY NUMERO"));
    // MERGE with only WHEN NOT MATCHED, keys from a sequence, the source filtered by a bind
    s->Execute("DELETE FROM TORVA.CLAUSULA_IN");
    const char* merge =
        "MERGE INTO TORVA.CLAUSULA_IN CI USING (SELECT IP.SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_PEDIDO "
        "IP "
        "WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) IT ON (CI.NUMERO = IT.SEQUENCIAL_ITEM_PEDIDO) "
        "WHEN NOT MATCHED THEN INSERT (CHAVE, NUMERO) VALUES (TORVA_VEN.SQ_PEDIDO.NEXTVAL, "
        "IT.SEQUENCIAL_ITEM_PEDIDO)";
    s->Execute("INSERT INTO TORVA_VEN.ITEM_PEDIDO VALUES (4, 10, 'ALCATRA', 1, 1)");
    EXPECT_EQ(2, s->Execute(merge, {{"SEQUENCIAL_PEDIDO", 10}}).RowsAffected);
    EXPECT_EQ(0, s->Execute(merge, {{"SEQUENCIAL_PEDIDO", 10}}).RowsAffected);
    EXPECT_EQ("1|100;4|100", Q("SELECT NUMERO, MIN(CHAVE) OVER () FROM TORVA.CLAUSULA_IN ORDER BY NUMERO"));
    EXPECT_EQ("2|101", Q("SELECT COUNT(DISTINCT CHAVE), MAX(CHAVE) FROM TORVA.CLAUSULA_IN"));
}

// MERGE's DELETE WHERE reads the rows as the update left them, and only the rows it updated: not those
// its WHERE left alone, nor those the insert adds; the count is of rows updated and inserted.
TEST_F(Engine, MergeDeleteWhereSeesOnlyTheRowsItUpdated) {
    s->Execute(
        "INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 5, 1 FROM DUAL UNION ALL SELECT 0, 2 FROM "
        "DUAL UNION ALL SELECT 0, 3 FROM DUAL UNION ALL SELECT 0, 9 FROM DUAL");
    const char* merge =
        "MERGE INTO TORVA.CLAUSULA_IN T USING (SELECT 1 N, -5 D FROM DUAL UNION ALL SELECT 2, 1 FROM DUAL "
        "UNION ALL SELECT 3, 0 FROM DUAL UNION ALL SELECT 4, 0 FROM DUAL) S ON (T.NUMERO = S.N) "
        "WHEN MATCHED THEN UPDATE SET T.CHAVE = T.CHAVE + S.D WHERE S.N <> 3 DELETE WHERE T.CHAVE = :ZERO "
        "WHEN NOT MATCHED THEN INSERT (CHAVE, NUMERO) VALUES (S.D, S.N)";
    s->BeginWork();
    EXPECT_EQ(3, s->Execute(merge, {{"ZERO", 0}}).RowsAffected);
    EXPECT_EQ("1|2;0|3;0|4;0|9", Q("SELECT CHAVE, NUMERO FROM TORVA.CLAUSULA_IN ORDER BY NUMERO"));
    // the condition may read the source row; a rollback brings the deleted row back
    s->Execute(
        "MERGE INTO TORVA.CLAUSULA_IN T USING (SELECT 2 N, 'x' K FROM DUAL UNION ALL SELECT 3, 'y' "
        "FROM DUAL) S ON (T.NUMERO = S.N) WHEN MATCHED THEN UPDATE SET T.CHAVE = T.CHAVE + 1 "
        "DELETE WHERE S.K = 'y'");
    EXPECT_EQ("2|2;0|4;0|9", Q("SELECT CHAVE, NUMERO FROM TORVA.CLAUSULA_IN ORDER BY NUMERO"));
    s->RollbackWork();
    EXPECT_EQ("5|1;0|2;0|3;0|9", Q("SELECT CHAVE, NUMERO FROM TORVA.CLAUSULA_IN ORDER BY NUMERO"));
    // DELETE WHERE belongs to an update
    EXPECT_EQ(933, Err("MERGE INTO TORVA.CLAUSULA_IN T USING DUAL ON (T.NUMERO = 1) WHEN NOT MATCHED THEN "
                       "INSERT (CHAVE, NUMERO) VALUES (1, 1) DELETE WHERE T.CHAVE = 0"));
}

// An INSERT of binds checks them before they are bound, in place of the column checks in SQL: each
// value is stored, or refused, exactly as through the statement that checks it in SQL (a literal
// among the values keeps that one).
TEST_F(Engine, InsertedBindsPassTheSameColumnChecks) {
    s->Execute("CREATE TABLE VENDAS.CHK (ID NUMBER(10), N NUMBER(5,2), P NUMBER, D DATE, T VARCHAR2(5))");
    struct Case {
        const char* column;
        Variant value;
        ora::DataKind type;
    } cases[] = {
        {"N", 1.005, ora::DataKind::Unknown},
        {"N", 123.456, ora::DataKind::Unknown},
        {"N", 999.995, ora::DataKind::Unknown},
        {"N", 0.1 + 0.2, ora::DataKind::Unknown},
        {"N", 7, ora::DataKind::Unknown},
        {"N", 1000, ora::DataKind::Unknown},
        {"N", "12.345", ora::DataKind::Unknown},
        {"N", "abc", ora::DataKind::Unknown},
        {"N", "2.5", ora::DataKind::Number},
        {"N", Null, ora::DataKind::Unknown},
        {"P", "3.14", ora::DataKind::Unknown},
        {"P", 2.5, ora::DataKind::Unknown},
        {"D", TDateTime(46000.5 + 0.4 / 86400), ora::DataKind::Unknown},
        {"D", 46000.25, ora::DataKind::Date},
        {"D", "2024-03-15", ora::DataKind::Unknown},
        {"D", TDateTime(-700000.0), ora::DataKind::Unknown},
        {"D", 46000, ora::DataKind::Unknown},
        {"N", TDateTime(46000.5), ora::DataKind::Unknown},
        {"P", true, ora::DataKind::Unknown},
        {"T", TDateTime(46000.5), ora::DataKind::Unknown},
        {"T", "abcde", ora::DataKind::Unknown},
        {"T", "abcdef", ora::DataKind::Unknown},
        {"T", "açúçar", ora::DataKind::Unknown},
        {"T", "", ora::DataKind::Unknown},
        {"T", 12345, ora::DataKind::Unknown},
        {"T", 123456, ora::DataKind::Unknown},
        {"T", 1.5, ora::DataKind::Unknown},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.column) + " = " + c.value.AsString());
        String outcome[2];
        for (int path = 0; path < 2; ++path) {
            ++id;
            std::vector<ora::Bind> b{{"ID", id}, {"V", c.value, ora::BindDir::In, c.type}};
            const String values = path == 0 ? "(:ID, :V)" : "(" + std::to_string(id) + ", :V)";
            try {
                s->Execute("INSERT INTO VENDAS.CHK (ID, " + String(c.column) + ") VALUES " + values, b);
                outcome[path] = Render(s->Execute("SELECT " + String(c.column) +
                                                  " FROM VENDAS.CHK WHERE ID = " + std::to_string(id)));
            } catch (const EDatabaseError& e) {
                outcome[path] = "error " + String(e.what());
            }
        }
        EXPECT_EQ(outcome[0], outcome[1]);
    }
    // the check still refuses a bad value, and the row is not there
    std::vector<ora::Bind> bad{{"ID", 999}, {"N", 1000}, {"P", 1}, {"D", Null}, {"T", "x"}};
    EXPECT_THROW(s->Execute("INSERT INTO VENDAS.CHK VALUES (:ID, :N, :P, :D, :T)", bad), EDatabaseError);
    EXPECT_EQ(Render(s->Execute("SELECT COUNT(*) FROM VENDAS.CHK WHERE ID = 999")), "0");
}

// One INSERT of binds run again and again keeps no value of an earlier run: texts longer than a
// short string's room, numbers that fit their decimals and numbers rounded, nulls, and a refused
// value between runs.
TEST_F(Engine, AnInsertRunAgainBindsOnlyItsOwnValues) {
    s->Execute("CREATE TABLE VENDAS.REP (ID NUMBER(10), N NUMBER(7,2), T VARCHAR2(40))");
    const Variant values[][2] = {
        {12.5, "a text longer than a short string"},
        {1.005, "short"},
        {Null, "another text longer than sixteen"},
        {99999.999, "refused: rounds past the precision"},
        {3.14, Null},
        {0.1 + 0.2, "the last text, also a long one"},
    };
    String expected;
    int id = 0;
    for (const auto& v : values) {
        std::vector<ora::Bind> b{{"ID", ++id}, {"N", v[0]}, {"T", v[1]}};
        try {
            s->Execute("INSERT INTO VENDAS.REP VALUES (:ID, :N, :T)", b);
        } catch (const EDatabaseError&) {
            continue;
        }
        expected += Render(s->Execute("SELECT :ID, ROUND(:N, 2), :T FROM DUAL", b)) + "\n";
    }
    String got;
    for (int i = 1; i <= id; ++i) {
        auto r = s->Execute("SELECT ID, N, T FROM VENDAS.REP WHERE ID = " + std::to_string(i));
        if (!r.Rows.empty()) got += Render(r) + "\n";
    }
    EXPECT_EQ(expected, got);
    EXPECT_EQ(Render(s->Execute("SELECT COUNT(*) FROM VENDAS.REP")), "5");
}

TEST_F(Engine, DescribesResultColumns) {
    auto r = s->Execute(
        "SELECT P.SEQUENCIAL_PEDIDO, P.DATA_EMISSAO, P.OBS, P.VALOR, SYSDATE AGORA, TO_DATE('01/01/2026', "
        "'DD/MM/YYYY') D1,"
        " TRUNC(P.DATA_EMISSAO) D2, NVL(P.DATA_EMISSAO, SYSDATE) D3, MAX(P.DATA_EMISSAO) OVER () D4,"
        " P.DATA_EMISSAO + 1 D5, SYSDATE - P.DATA_EMISSAO DIAS, COUNT(*) OVER () N, P.SITUACAO || 'x' T,"
        " TO_CHAR(P.VALOR) TX, NULL NADA, :B BIND"
        " FROM TORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = 10",
        {{"B", 5}});
    using K = ora::DataKind;
    std::vector<K> kinds{K::Number, K::Date, K::Text,   K::Number, K::Date, K::Date, K::Date, K::Date,
                         K::Date,   K::Date, K::Number, K::Number, K::Text, K::Text, K::Text, K::Number};
    ASSERT_EQ(kinds.size(), r.Columns.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(kinds[i], r.Columns[i].Kind) << r.Columns[i].Name;
    EXPECT_EQ(10, r.Columns[0].Precision);
    EXPECT_EQ(0, r.Columns[0].Scale);
    EXPECT_FALSE(r.Columns[0].Nullable);
    EXPECT_EQ(100, r.Columns[2].Size);
    EXPECT_EQ(12, r.Columns[3].Precision);
    EXPECT_EQ(2, r.Columns[3].Scale);
    // values: integral numbers Int64, others double, dates TDateTime
    ASSERT_EQ(1u, r.Rows.size());
    EXPECT_EQ(varInt64, r.Rows[0][0].VarType());
    EXPECT_EQ(varDate, r.Rows[0][1].VarType());
    EXPECT_EQ(varDouble, r.Rows[0][3].VarType());
    EXPECT_TRUE(r.Rows[0][14].IsNull());
    // a view keeps the description of its columns
    s->Execute(
        "CREATE VIEW TORVA_VEN.V_PEDIDO AS SELECT SEQUENCIAL_PEDIDO, TRUNC(DATA_EMISSAO) DIA, "
        "NVL(VALOR, 0) VALOR FROM TORVA_VEN.PEDIDO");
    auto v = s->Execute("SELECT * FROM TORVA_VEN.V_PEDIDO ORDER BY 1");
    EXPECT_EQ(K::Date, v.Columns[1].Kind);
    EXPECT_EQ("10|2026-03-01|150.25;11|2026-03-05|49.75;12|2026-03-07|0", Render(v));
}

// A row view gives each value of the fetched row as the Row of the same query holds it: NULL,
// integral numbers as integers (one computed as a float too), other numbers as the double of their
// 15-digit decimal, text, dates with their time, a BLOB's bytes; a routine that runs SQL meanwhile
// gets its own rows; the result describes the columns and counts the rows, without holding them.
TEST_F(Engine, ARowViewReadsTheValuesTheRowHolds) {
    s->Execute("CREATE TABLE TORVA.ANEXO (ID NUMBER(10) PRIMARY KEY, FOTO BLOB)");
    s->Execute("INSERT INTO TORVA.ANEXO VALUES (1, :F)",
               {{"F", String("\x01\x00\x02", 3), ora::BindDir::In, ora::DataKind::Blob}});
    s->Execute("INSERT INTO TORVA.ANEXO VALUES (2, NULL)");
    db->RegisterFunction(
        "TORVA.PKG_TORVA.CIDADE_CLIENTE",
        [](ora::Session& ses, std::span<const Variant> a) {
            std::vector<ora::Bind> b{{"C", a[0]}};
            auto r = ses.Execute("SELECT CIDADE FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C", b);
            return r.Rows.empty() ? Null : r.Rows[0][0];
        },
        ora::DataKind::Text);
    const String sql =
        "SELECT A.ID, A.FOTO, C.NOME, C.LIMITE, C.DATA_CADASTRO, 0.1 + 0.2 SOMA, 1 / 3 TERCO, 2.5 * 2 DEZ, "
        "NULL NADA, TORVA.PKG_TORVA.CIDADE_CLIENTE(C.CODIGO_CLIENTE) CIDADE, -9007199254740993 GRANDE "
        "FROM TORVA.ANEXO A JOIN TORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = DECODE(A.ID, 1, 1, 3) ORDER BY A.ID";
    const ora::Result rows = s->Execute(sql);
    ASSERT_EQ(2u, rows.Rows.size());
    // the cells as read in the sink, each text copied (its bytes go with the row)
    struct Seen {
        ora::Cell::Kind kind;
        Int64 integer;
        double real;
        String text;
    };
    std::vector<std::vector<Seen>> cells;
    std::vector<ora::Row> values;
    const ora::Result viewed = s->Execute(sql, {}, [&](const ora::RowView& row) {
        ASSERT_EQ(rows.Columns.size(), row.size());
        std::vector<Seen> c;
        ora::Row v;
        for (size_t i = 0; i < row.size(); ++i) {
            const ora::Cell cell = row[i];
            c.push_back({cell.kind, cell.integer, cell.real, String(cell.text)});
            v.push_back(row.Value(i));
        }
        cells.push_back(std::move(c));
        values.push_back(std::move(v));
    });
    EXPECT_TRUE(viewed.Rows.empty());
    EXPECT_EQ(2, viewed.RowsAffected);
    ASSERT_EQ(rows.Columns.size(), viewed.Columns.size());
    for (size_t c = 0; c < rows.Columns.size(); ++c) {
        EXPECT_EQ(rows.Columns[c].Name, viewed.Columns[c].Name);
        EXPECT_EQ(rows.Columns[c].Kind, viewed.Columns[c].Kind) << rows.Columns[c].Name;
    }
    ASSERT_EQ(2u, values.size());
    for (size_t r = 0; r < 2; ++r)
        for (size_t c = 0; c < rows.Columns.size(); ++c) {
            SCOPED_TRACE(rows.Columns[c].Name + " row " + std::to_string(r + 1));
            EXPECT_EQ(rows.Rows[r][c].VarType(), values[r][c].VarType());
            EXPECT_TRUE(rows.Rows[r][c] == values[r][c]);
            // a view over the Row gives the same cells as the statement's view
            const ora::Cell fromRow = ora::RowView(rows.Rows[r])[c];
            EXPECT_EQ(cells[r][c].kind, fromRow.kind);
            EXPECT_EQ(cells[r][c].integer, fromRow.integer);
            EXPECT_EQ(cells[r][c].real, fromRow.real);
            EXPECT_EQ(cells[r][c].text, fromRow.text);
        }
    using C = ora::Cell;
    const std::vector<Seen>& first = cells[0];
    EXPECT_EQ(C::Integer, first[0].kind);
    EXPECT_EQ(1, first[0].integer);
    EXPECT_EQ(C::Text, first[1].kind);
    EXPECT_EQ(String("\x01\x00\x02", 3), first[1].text);
    EXPECT_EQ(C::Text, first[2].kind);
    EXPECT_EQ("Ana", first[2].text);
    EXPECT_EQ(C::Real, first[3].kind);
    EXPECT_EQ(1000.5, first[3].real);
    EXPECT_EQ(C::Date, first[4].kind);
    EXPECT_EQ(ora::EncodeDate(2026, 1, 10), first[4].real);
    EXPECT_EQ(C::Real, first[5].kind);
    EXPECT_EQ(0.3, first[5].real);
    EXPECT_EQ(C::Real, first[6].kind);
    EXPECT_EQ(0.333333333333333, first[6].real);
    EXPECT_EQ(C::Integer, first[7].kind);
    EXPECT_EQ(5, first[7].integer);
    EXPECT_EQ(C::Null, first[8].kind);
    EXPECT_EQ("Chapecó", first[9].text);
    EXPECT_EQ(C::Integer, first[10].kind);
    EXPECT_EQ(-9007199254740993LL, first[10].integer);
    const std::vector<Seen>& second = cells[1];
    EXPECT_EQ(C::Null, second[1].kind);
    EXPECT_EQ(C::Integer, second[3].kind);
    EXPECT_EQ(250, second[3].integer);
    EXPECT_EQ(C::Date, second[4].kind);
    EXPECT_EQ(ora::EncodeDate(2026, 2, 1) + (8 * 60 + 15) / 1440.0, second[4].real);
    EXPECT_EQ(C::Null, second[9].kind);
}

// A global temporary table: one definition, rows of each connection's own, kept until the commit
// (ON COMMIT DELETE ROWS, the default) or the end of the session (PRESERVE ROWS); its constraints
// and indexes hold within a session.
TEST_F(Engine, GlobalTemporaryTablesKeepEachSessionsRows) {
    s->Execute("CREATE GLOBAL TEMPORARY TABLE VENDAS.TMP_D (ID NUMBER(10) PRIMARY KEY, T VARCHAR2(10))");
    s->Execute(
        "CREATE GLOBAL TEMPORARY TABLE VENDAS.TMP_P (ID NUMBER(10), T VARCHAR2(10) NOT NULL) "
        "ON COMMIT PRESERVE ROWS");
    s->Execute("CREATE UNIQUE INDEX VENDAS.UX_TMP_P ON VENDAS.TMP_P (T)");
    auto other = db->ConnectAs("VENDAS", 7);
    auto count = [](ora::Session& on, const char* table) {
        return Render(on.Execute(String("SELECT COUNT(*) FROM VENDAS.") + table));
    };
    // preserved rows: each session sees its own, the unique index holds per session
    s->Execute("INSERT INTO VENDAS.TMP_P VALUES (1, 'a')");
    EXPECT_EQ("0", count(*other, "TMP_P"));
    other->Execute("INSERT INTO VENDAS.TMP_P VALUES (7, 'a')");
    EXPECT_EQ("1|a", Q("SELECT ID, T FROM VENDAS.TMP_P"));
    EXPECT_EQ(1, Err("INSERT INTO VENDAS.TMP_P VALUES (2, 'a')"));
    EXPECT_EQ(1400, Err("INSERT INTO VENDAS.TMP_P (ID) VALUES (2)"));
    // rows until the commit: a statement outside work commits them away; inside work they last
    // until the commit, a rollback takes them too
    s->Execute("INSERT INTO VENDAS.TMP_D VALUES (1, 'x')");
    EXPECT_EQ("0", count(*s, "TMP_D"));
    s->BeginWork();
    s->Execute("INSERT INTO VENDAS.TMP_D SELECT ID, T FROM VENDAS.TMP_P");
    s->Execute("BEGIN INSERT INTO VENDAS.TMP_D VALUES (2, 'y'); END;");
    s->Execute("INSERT INTO VENDAS.TMP_P VALUES (3, 'c')");
    EXPECT_EQ("2", count(*s, "TMP_D"));
    EXPECT_EQ("1|2", Q("SELECT MIN(ID), MAX(ID) FROM VENDAS.TMP_D"));
    s->CommitWork();
    EXPECT_EQ("0", count(*s, "TMP_D"));
    EXPECT_EQ("2", count(*s, "TMP_P"));
    s->BeginWork();
    s->Execute("INSERT INTO VENDAS.TMP_D VALUES (3, 'z')");
    s->Execute("DELETE FROM VENDAS.TMP_P WHERE ID = 3");
    s->RollbackWork();
    EXPECT_EQ("0", count(*s, "TMP_D"));
    EXPECT_EQ("2", count(*s, "TMP_P"));
    // TRUNCATE empties the session's rows; the definition changes only while the session holds none
    EXPECT_EQ(14450, Err("ALTER TABLE VENDAS.TMP_P ADD (X NUMBER)"));
    s->Execute("TRUNCATE TABLE VENDAS.TMP_P");
    EXPECT_EQ("0", count(*s, "TMP_P"));
    EXPECT_EQ("1", count(*other, "TMP_P"));
    s->Execute("ALTER TABLE VENDAS.TMP_P ADD (X NUMBER)");
    s->Execute("INSERT INTO VENDAS.TMP_P (ID, T, X) VALUES (4, 'd', 5)");
    EXPECT_EQ("4|d|5", Q("SELECT ID, T, X FROM VENDAS.TMP_P"));
    // no foreign key from or to a temporary table
    EXPECT_EQ(14455, Err("CREATE GLOBAL TEMPORARY TABLE VENDAS.TMP_F (C NUMBER(10) REFERENCES "
                         "TORVA_FIN.CLIENTE (CODIGO_CLIENTE))"));
    EXPECT_EQ(14455, Err("CREATE TABLE VENDAS.PERM_F (ID NUMBER(10), CONSTRAINT FK_PERM_F FOREIGN KEY (ID) "
                         "REFERENCES VENDAS.TMP_D (ID))"));
    // a new session starts empty; a dropped table is gone for every session
    EXPECT_EQ("0", count(*db->ConnectAs("VENDAS", 7), "TMP_P"));
    s->Execute("DROP TABLE VENDAS.TMP_P");
    EXPECT_EQ(942, Err("SELECT COUNT(*) FROM VENDAS.TMP_P"));
    EXPECT_THROW(count(*other, "TMP_P"), EDatabaseError);
    s->Execute("CREATE TABLE VENDAS.TMP_P (ID NUMBER(10))");
    s->Execute("INSERT INTO VENDAS.TMP_P VALUES (1)");
    EXPECT_EQ("1", count(*other, "TMP_P"));
}

TEST_F(Engine, TransactionsAcrossConnections) {
    auto other = db->ConnectAs("OUTRO");
    // autocommit: visible to the other connection at once
    s->Execute("INSERT INTO TORVA.CLAUSULA_IN VALUES (1, 1)");
    EXPECT_EQ("1", Render(other->Execute("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN")));
    // a client transaction collects work until Commit or Rollback
    s->StartTransaction();
    EXPECT_TRUE(s->InTransaction());
    s->Execute("INSERT INTO TORVA.CLAUSULA_IN VALUES (1, 2)");
    EXPECT_EQ("2", Q("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN"));
    // the other connection reads the committed data meanwhile, without waiting
    EXPECT_EQ("1", Render(other->Execute("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN")));
    s->Rollback();
    EXPECT_FALSE(s->InTransaction());
    EXPECT_EQ("1", Q("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN"));
    s->StartTransaction();
    EXPECT_THROW(s->StartTransaction(), EDatabaseError);
    s->Execute("INSERT INTO TORVA.CLAUSULA_IN VALUES (1, 3)");
    // a failing statement inside the transaction undoes only itself
    EXPECT_EQ(1722, Err("INSERT INTO TORVA.CLAUSULA_IN VALUES ('x', 4)"));
    s->Commit();
    EXPECT_EQ("2", Render(other->Execute("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN")));
    // the second connection writes the same data
    other->Execute("UPDATE TORVA.CLAUSULA_IN SET CHAVE = 9");
    EXPECT_EQ("9|9", Q("SELECT MIN(CHAVE), MAX(CHAVE) FROM TORVA.CLAUSULA_IN"));
    // Commit and Rollback with nothing pending succeed (after a block's COMMIT, for instance)
    s->StartTransaction();
    s->CommitWork();
    EXPECT_TRUE(s->InTransaction());
    s->Commit();
    s->Rollback();
    // DDL inside a client transaction is undone with it (a schema script is all or nothing)
    s->StartTransaction();
    s->Execute("CREATE TABLE TORVA.TEMPORARIA (X NUMBER)");
    s->Execute("INSERT INTO TORVA.TEMPORARIA VALUES (1)");
    s->Rollback();
    EXPECT_EQ(942, Err("SELECT * FROM TORVA.TEMPORARIA"));
    // savepoints
    s->StartTransaction();
    s->Execute("DELETE FROM TORVA.CLAUSULA_IN WHERE NUMERO = 1");
    s->Savepoint("A");
    s->Execute("DELETE FROM TORVA.CLAUSULA_IN");
    s->RollbackToSavepoint("A");
    s->Commit();
    EXPECT_EQ("3", Q("SELECT NUMERO FROM TORVA.CLAUSULA_IN"));
    // in autocommit mode a SAVEPOINT statement ends with its statement: nothing stays uncommitted
    s->Execute("SAVEPOINT B");
    EXPECT_FALSE(s->WorkPending());
    s->Execute("INSERT INTO TORVA.CLAUSULA_IN VALUES (5, 5)");
    EXPECT_EQ("2", Render(other->Execute("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN")));
    EXPECT_EQ(1086, Err("ROLLBACK TO B"));
    EXPECT_EQ("ORA-01086: savepoint 'B' never established in this session or is invalid", lastError);
}

TEST_F(Engine, LoginCheckAndSessionState) {
    db->SetLoginCheck([](const String& u, const String& p) -> std::optional<Int64> {
        if (u == "joao" && p == "segredo") return 42;
        return std::nullopt;
    });
    try {
        db->Connect("joao", "errada");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(1017, e.ErrorCode);
        EXPECT_EQ("ORA-01017: invalid username/password; logon denied", e.Message);
    }
    auto j = db->Connect("joao", "segredo");
    EXPECT_EQ("JOAO", j->UserName());
    EXPECT_EQ(42, j->UserId());
    EXPECT_EQ("JOAO|42", Render(j->Execute("SELECT USER, UID FROM DUAL")));
    j->SetState("empresa", 3);
    EXPECT_EQ(3, j->GetState("EMPRESA").AsInteger());
    EXPECT_TRUE(s->GetState("EMPRESA").IsNull());  // per connection
}

TEST_F(Engine, ServerRoutines) {
    db->RegisterFunction(
        "TORVA.PKG_TORVA.GET_EMPRESA",
        [](ora::Session& ses, std::span<const Variant>) { return ses.GetState("EMPRESA"); },
        ora::DataKind::Number);
    db->RegisterFunction(
        "TORVA_FRO.DESCRICAO_EQUIPAMENTO",
        [](ora::Session&, std::span<const Variant> a) { return Variant("Caminhão " + a[0].AsString()); },
        ora::DataKind::Text);
    // a routine that runs SQL on the calling connection
    db->RegisterFunction(
        "TORVA.PKG_TORVA.NOME_CLIENTE",
        [](ora::Session& ses, std::span<const Variant> a) {
            std::vector<ora::Bind> b{{"C", a[0]}};
            auto r = ses.Execute("SELECT NOME FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C", b);
            return r.Rows.empty() ? Null : r.Rows[0][0];
        },
        ora::DataKind::Text);
    db->RegisterFunction("TORVA.PKG_TORVA.FALHA", [](ora::Session&, std::span<const Variant>) -> Variant {
        ora::RaiseOra(20001, "Falhou de propósito");
    });
    ora::ColumnInfo prod{"SEQUENCIAL_PRODUTO", ora::DataKind::Number};
    ora::ColumnInfo saldo{"SALDO", ora::DataKind::Number};
    ora::ColumnInfo dia{"DIA", ora::DataKind::Date};
    db->RegisterTableFunction(
        "TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL", {prod, saldo, dia},
        [](ora::Session&, std::span<const Variant> a) {
            std::vector<ora::Row> rows;
            Int64 empresa = a[0].AsInt64();
            for (Int64 i = 1; i <= 2; ++i)
                rows.push_back({Variant(i), Variant(empresa * 10 + i),
                                Variant(TDateTime(ora::EncodeDate(2026, 1, static_cast<int>(i))))});
            return rows;
        });
    s->SetState("EMPRESA", 3);
    EXPECT_EQ("3|3", Q("SELECT TORVA.PKG_TORVA.GET_EMPRESA, TORVA.PKG_TORVA.GET_EMPRESA() FROM DUAL"));
    EXPECT_EQ("1",
              Q("SELECT COUNT(*) FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = TORVA.PKG_TORVA.GET_EMPRESA"));
    EXPECT_EQ("Caminhão 7 PLACA",
              Q("SELECT SUBSTR(TORVA_FRO.DESCRICAO_EQUIPAMENTO(7),1,100)||' PLACA' FROM DUAL"));
    EXPECT_EQ("Bruno", Q("SELECT TORVA.PKG_TORVA.NOME_CLIENTE(3) FROM DUAL"));
    EXPECT_EQ("Bruno", Q("SELECT PKG_TORVA.NOME_CLIENTE(3) FROM DUAL"));  // as through a synonym
    EXPECT_EQ(20001, Err("SELECT TORVA.PKG_TORVA.FALHA FROM DUAL"));
    EXPECT_EQ("ORA-20001: Falhou de propósito", lastError);
    EXPECT_EQ(904, Err("SELECT TORVA.PKG_TORVA.NAO_EXISTE(1) FROM DUAL"));
    // a pipelined table function, also with arguments from an earlier table of the FROM list
    auto r = s->Execute(
        "SELECT S.SEQUENCIAL_PRODUTO, S.SALDO, S.DIA FROM "
        "TABLE(TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(:E, 0)) S ORDER BY 1",
        {{"E", 5}});
    EXPECT_EQ("1|51|2026-01-01;2|52|2026-01-02", Render(r));
    EXPECT_EQ(ora::DataKind::Date, r.Columns[2].Kind);
    EXPECT_EQ("1|11;1|12;3|31;3|32",
              Q("SELECT C.CODIGO_CLIENTE, S.SALDO FROM TORVA_FIN.CLIENTE C, "
                "TABLE(TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(C.CODIGO_CLIENTE, 0)) S "
                "WHERE C.CODIGO_CLIENTE <> 2 ORDER BY 1, 2"));
    // registered again, the table function gives the new routine's rows (also to a cached statement)
    db->RegisterTableFunction("TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL", {prod, saldo},
                              [](ora::Session&, std::span<const Variant>) {
                                  return std::vector<ora::Row>{{Variant(9), Variant(99)}};
                              });
    EXPECT_EQ("9|99", Q("SELECT S.SEQUENCIAL_PRODUTO, S.SALDO FROM "
                        "TABLE(TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(:E, 0)) S ORDER BY 1",
                        {{"E", 5}}));
    // procedures are found by the PL/SQL runner
    db->RegisterProcedure("TORVA.PKG_TORVA.SET_EMPRESA",
                          {{"P_EMPRESA", ora::BindDir::In, ora::DataKind::Number}},
                          [](ora::Session& ses, std::span<Variant> a) { ses.SetState("EMPRESA", a[0]); });
    const ora::Routine* p = db->FindRoutine("torva.pkg_torva.set_empresa");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(ora::RoutineKind::Procedure, p->Kind);
}

TEST_F(Engine, DdlObjects) {
    s->Execute(
        "CREATE TABLE TORVA.CONFIG_TORVA (ID NUMBER PRIMARY KEY, NOME VARCHAR2(30 CHAR) DEFAULT USER, "
        "ATIVO NUMBER(1) DEFAULT 1 NOT NULL CHECK (ATIVO IN (0, 1)), FOTO BLOB, TEXTO CLOB) TABLESPACE "
        "USERS");
    s->Execute("CREATE INDEX TORVA.IX_CONFIG_NOME ON TORVA.CONFIG_TORVA (NOME)");
    s->Execute("INSERT INTO TORVA.CONFIG_TORVA (ID, FOTO) VALUES (1, :F)",
               {{"F", String("\x01\x00\x02", 3), ora::BindDir::In, ora::DataKind::Blob}});
    auto r = s->Execute("SELECT NOME, ATIVO, FOTO FROM TORVA.CONFIG_TORVA");
    EXPECT_EQ("VENDAS", r.Rows[0][0].AsString());
    EXPECT_EQ(String("\x01\x00\x02", 3), r.Rows[0][2].AsString());
    EXPECT_EQ(ora::DataKind::Blob, r.Columns[2].Kind);
    EXPECT_EQ(2290, Err("UPDATE TORVA.CONFIG_TORVA SET ATIVO = 5"));
    EXPECT_EQ(955, Err("CREATE TABLE TORVA.CONFIG_TORVA (ID NUMBER)"));
    s->Execute("CREATE OR REPLACE VIEW TORVA.V_CFG AS SELECT ID FROM TORVA.CONFIG_TORVA");
    s->Execute("CREATE OR REPLACE VIEW TORVA.V_CFG AS SELECT ID, NOME FROM TORVA.CONFIG_TORVA");
    EXPECT_EQ("1|VENDAS", Q("SELECT * FROM TORVA.V_CFG"));
    s->Execute("ALTER TABLE TORVA.CONFIG_TORVA ADD (EXTRA VARCHAR2(5) DEFAULT 'x')");
    EXPECT_EQ("x", Q("SELECT EXTRA FROM TORVA.CONFIG_TORVA"));
    s->Execute("DROP VIEW TORVA.V_CFG");
    s->Execute("DROP TABLE TORVA.CONFIG_TORVA");
    EXPECT_EQ(942, Err("SELECT * FROM TORVA.CONFIG_TORVA"));
    s->Execute("DROP SEQUENCE TORVA_VEN.SQ_PEDIDO");
    EXPECT_EQ(2289, Err("SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL"));
    // an unqualified name finds the one schema that has it
    EXPECT_EQ("3", Q("SELECT COUNT(*) FROM CLIENTE"));
}

TEST_F(Engine, EvaluateAndCachedTranslation) {
    std::vector<ora::Bind> b{{"X", 4}};
    EXPECT_EQ(5, s->Evaluate("NVL(:X, 0) + 1", b).AsInteger());
    // the same text with other values, repeatedly
    for (int i = 0; i < 50; ++i) {
        std::vector<ora::Bind> bi{{"C", (i % 3) + 1}};
        auto r = s->Execute("SELECT NOME FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C", bi);
        ASSERT_EQ(1u, r.Rows.size());
    }
    // a DDL change is seen by cached statements of every connection
    auto other = db->ConnectAs("OUTRO");
    EXPECT_EQ("3", Render(other->Execute("SELECT COUNT(*) FROM TORVA_FIN.CLIENTE")));
    s->Execute("ALTER TABLE TORVA_FIN.CLIENTE ADD UF CHAR(2)");
    EXPECT_EQ("NULL", Render(other->Execute("SELECT UF FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 1")));
    // an unqualified name is the user's own table: one user's translation does not serve another
    s->Execute("CREATE TABLE TORVA_VEN.CLAUSULA_IN (CHAVE NUMBER(5), NUMERO NUMBER(12))");
    s->Execute("INSERT INTO TORVA_VEN.CLAUSULA_IN VALUES (2, 2)");
    s->Execute("INSERT INTO TORVA.CLAUSULA_IN VALUES (1, 1)");
    auto torva = db->ConnectAs("TORVA");
    auto vendas = db->ConnectAs("TORVA_VEN");
    EXPECT_EQ("1", Render(torva->Execute("SELECT CHAVE FROM CLAUSULA_IN")));
    EXPECT_EQ("2", Render(vendas->Execute("SELECT CHAVE FROM CLAUSULA_IN")));
}

// One statement run again and again, its binds' kinds and names changing between runs: each run
// gives what a connection that never ran it before gives (a date bind is typed by the translation,
// so the same text with a date and with a number are two statements).
TEST_F(Engine, AStatementRunAgainWithOtherKindsOfBinds) {
    const char* sql = "SELECT :D + 1, :N FROM DUAL";
    const std::vector<ora::Bind> runs[] = {
        {{"D", TDateTime(46000.5)}, {"N", 1}},
        {{"D", TDateTime(46000.5)}, {"N", 2}},
        {{"D", 5}, {"N", 3}},
        {{"D", 5}, {"N", TDateTime(46001.0)}},
        {{"d", TDateTime(46002.25)}, {"n", 4}},
        {{"N", 5}, {"D", TDateTime(46003.0)}},
        {{"D", "7"}, {"N", 6}},
        {{"D", TDateTime(46004.0)}, {"N", 7}},
        {{"D", 8, ora::BindDir::In, ora::DataKind::Date}, {"N", 8}},
        {{"D", 9}, {"N", 9}},
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& run : runs) {
            std::vector<ora::Bind> b = run;
            SCOPED_TRACE(b[0].Name + " = " + b[0].Value.AsString() + ", " + b[1].Name);
            auto fresh = db->ConnectAs("TORVA");
            EXPECT_EQ(Render(fresh->Execute(sql, b)), Render(s->Execute(sql, b)));
        }
}

String TempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return String(dir ? dir : "/tmp") + "/" + name + "-" + std::to_string(::getpid());
}

TEST(FileDatabase, TwoConnectionsInWalMode) {
    String path = TempPath("torva-ora-test.db");
    std::remove(path.c_str());
    {
        auto db = ora::Database::Create(path);
        auto a = db->ConnectAs("A");
        a->Execute("CREATE TABLE T (X NUMBER)");
        a->StartTransaction();
        a->Execute("INSERT INTO T VALUES (1)");
        auto b = ora::Database::Open(path)->ConnectAs("B");
        EXPECT_EQ("0", Render(b->Execute("SELECT COUNT(*) FROM T")));  // readers see committed data
        a->Commit();
        EXPECT_EQ("1", Render(b->Execute("SELECT COUNT(*) FROM T")));
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
}

TEST(Orasql, RunsScriptsAndReportsErrors) {
    String path = TempPath("torva-orasql.db");
    String script = path + ".sql";
    String out = path + ".out";
    std::remove(path.c_str());
    ora::Database::Create(path);
    {
        std::ofstream f(script);
        f << "CREATE TABLE TORVA.T (ID NUMBER(5), NOME VARCHAR2(10));\n"
             "INSERT INTO TORVA.T VALUES (1, 'um');\n"
             "INSERT INTO TORVA.T\n  VALUES (2, 'dois;x');\n"
             "INSERT INTO TORVA.T VALUES (3, 'linha;\nfim');\n"
             "SELECT ID, NOME, ID / 4 Q FROM TORVA.T ORDER BY ID;\n";
    }
    String cmd = String(ORASQL_PATH) + " " + path + " < " + script + " > " + out + " 2>&1";
    EXPECT_EQ(0, std::system(cmd.c_str()));
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ("ID\tNOME\tQ\n1\tum\t,25\n2\tdois;x\t,5\n3\tlinha; fim\t,75\n", ss.str());
    cmd = String(ORASQL_PATH) + " " + path + " -e \"SELECT * FROM TORVA.NADA\" > " + out + " 2>&1";
    EXPECT_NE(0, std::system(cmd.c_str()));
    std::ifstream in2(out);
    std::stringstream ss2;
    ss2 << in2.rdbuf();
    EXPECT_EQ("ORA-00942: table or view does not exist\n", ss2.str());
    for (const String& f : {path, script, out, path + "-wal", path + "-shm"}) std::remove(f.c_str());
}

// On a database with users and grants (a host's), orasql answers as the administrator unless told
// to be another user, who has its own rights only.
TEST(Orasql, AnswersAsTheAdministratorUnlessGivenAUser) {
    String path = TempPath("torva-orasql-users.db");
    String out = path + ".out";
    std::remove(path.c_str());
    {
        auto db = ora::Database::Create(path);
        auto sys = db->ConnectAs("SYS");
        sys->Execute("CREATE USER TORVA IDENTIFIED BY segredo");
        sys->Execute("CREATE TABLE TORVA.T (ID NUMBER(5))");
        sys->Execute("INSERT INTO TORVA.T VALUES (7)");
    }
    auto run = [&](const String& args) {
        const String cmd = String(ORASQL_PATH) + " " + path + " " + args +
                           " -e \"SELECT ID FROM TORVA.T\" > " + out + " 2>&1";
        const int rc = std::system(cmd.c_str());
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        return std::make_pair(rc, ss.str());
    };
    EXPECT_EQ(run(""), std::make_pair(0, String("ID\n7\n")));
    const auto [rc, text] = run("-u NINGUEM");
    EXPECT_NE(rc, 0);
    EXPECT_EQ(text, "ORA-00942: table or view does not exist\n");
    for (const String& f : {path, out, path + "-wal", path + "-shm"}) std::remove(f.c_str());
}

}  // namespace
}  // namespace oratest
