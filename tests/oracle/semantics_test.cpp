// Table-driven cases: Oracle SQL and the rows (or the error) it must give. Every case in the first
// table answers differently on plain SQLite.
#include "Fixture.h"

namespace oratest {
namespace {

struct Case {
    const char* sql;
    const char* rows;  // Render() text, or nullptr when the case expects an error
    int error = 0;
};

void RunCases(Db& t, const std::vector<Case>& cases, std::vector<ora::Bind> binds = {}) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        if (c.rows) {
            EXPECT_EQ(c.rows, Render(t.s->Execute(c.sql, binds)));
        } else {
            try {
                t.s->Execute(c.sql, binds);
                ADD_FAILURE() << "expected ORA-" << c.error;
            } catch (const EDatabaseError& e) {
                EXPECT_EQ(c.error, e.ErrorCode) << e.Message;
            }
        }
    }
}

class Semantics : public Db {};

TEST_F(Semantics, OracleDiffersFromSqlite) {
    RunCases(
        *this,
        {
            // '' is NULL
            {"SELECT NVL('', 'nulo') FROM DUAL", "nulo"},
            {"SELECT COUNT(*) FROM TORVA_FIN.CLIENTE WHERE '' IS NULL", "3"},
            // || ignores NULLs
            {"SELECT 'a' || NULL || 'b' || CIDADE FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 3", "ab"},
            {"SELECT NVL(NULL || NULL, 'nulo') FROM DUAL", "nulo"},
            // / is real division
            {"SELECT 7 / 2, 6 / 3 FROM DUAL", "3.5|2"},
            // LIKE is case-sensitive
            {"SELECT NOME FROM TORVA_FIN.CLIENTE WHERE NOME LIKE 'ana%'", "ana maria"},
            // NULLs sort last ascending, first descending
            {"SELECT CODIGO_CLIENTE FROM TORVA_FIN.CLIENTE ORDER BY LIMITE", "3;1;2"},
            {"SELECT CODIGO_CLIENTE FROM TORVA_FIN.CLIENTE ORDER BY LIMITE DESC", "2;1;3"},
            {"SELECT CODIGO_CLIENTE FROM TORVA_FIN.CLIENTE ORDER BY LIMITE NULLS FIRST", "2;3;1"},
            // DECODE matches NULL to NULL
            {"SELECT DECODE(CIDADE, NULL, 'sem', 'com') FROM TORVA_FIN.CLIENTE ORDER BY 1", "com;com;sem"},
            // UPPER / LOWER fold accented letters
            {"SELECT UPPER('ação é ü'), LOWER('ÇÃO ÉÊ') FROM DUAL", "AÇÃO É Ü|ção éê"},
            // number against non-numeric text raises ORA-01722
            {"SELECT * FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 'abc'", nullptr, 1722},
            {"SELECT NOME FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = '2'", "ana maria"},
            {"SELECT '5' + 1 FROM DUAL", "6"},
            // TRIM of blanks is NULL
            {"SELECT NVL(TRIM('   '), 'nulo') FROM DUAL", "nulo"},
            // functions that produce an empty text produce NULL
            {"SELECT NVL(SUBSTR('abc', 5), 'nulo'), NVL(REPLACE('aa', 'a'), 'nulo') FROM DUAL", "nulo|nulo"},
        });
}

TEST_F(Semantics, BoundEmptyTextIsNull) {
    RunCases(*this,
             {{"SELECT NVL(:X, 'nulo') FROM DUAL", "nulo"},
              {"SELECT COUNT(*) FROM TORVA_FIN.CLIENTE WHERE CIDADE = :X", "0"}},
             {{"X", ""}});
}

TEST_F(Semantics, ColumnNamesAsOracleReportsThem) {
    auto names = [&](const char* sql) {
        String out;
        for (const auto& c : s->Execute(sql).Columns) out += (out.empty() ? "" : ",") + c.Name;
        return out;
    };
    EXPECT_EQ("NOME,X,MixCase,NVL(LIMITE,0),COUNT(*)OVER()",
              names("select nome, cidade x, nome \"MixCase\", nvl(limite, 0), count(*) over () from "
                    "torva_fin.cliente"));
    EXPECT_EQ("CODIGO_CLIENTE,NOME,CIDADE,LIMITE,DATA_CADASTRO",
              names("select c.* from torva_fin.cliente c"));
    EXPECT_EQ("DUMMY", names("SELECT * FROM DUAL"));
    EXPECT_EQ("SEQ", names("SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL seq FROM DUAL"));
}

// ORDER BY names a select-list alias or a column; the text an unaliased expression is reported under
// is no name there (it is one in the query around it).
TEST_F(Semantics, OrderByNamesAnAliasOrAColumnNotAnExpressionsText) {
    RunCases(
        *this,
        {
            {"SELECT PRODUTO, COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO GROUP BY PRODUTO ORDER BY \"COUNT(*)\"",
             nullptr, 904},
            {"SELECT NVL(LIMITE, 0) FROM TORVA_FIN.CLIENTE ORDER BY \"NVL(LIMITE,0)\"", nullptr, 904},
            {"SELECT PRODUTO, COUNT(*) \"COUNT(*)\" FROM TORVA_VEN.ITEM_PEDIDO GROUP BY PRODUTO ORDER BY "
             "\"COUNT(*)\" DESC",
             "COSTELA|2;PICANHA|1"},
            {"SELECT * FROM (SELECT PRODUTO, COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO GROUP BY PRODUTO) ORDER BY "
             "\"COUNT(*)\"",
             "PICANHA|1;COSTELA|2"},
            {"SELECT NOME \"MixCase\" FROM TORVA_FIN.CLIENTE ORDER BY \"MixCase\"", "Ana;Bruno;ana maria"},
            {"SELECT -LIMITE LIMITE FROM TORVA_FIN.CLIENTE ORDER BY LIMITE", "-1000.5;-250;NULL"},
            {"SELECT C.NOME FROM TORVA_FIN.CLIENTE C ORDER BY \"NOME\" DESC", "ana maria;Bruno;Ana"},
            {"SELECT ROWNUM FROM TORVA_FIN.CLIENTE ORDER BY ROWNUM DESC", "3;2;1"},
        });
}

TEST_F(Semantics, PseudoColumnsAndSessionFunctions) {
    db->SetEnvironment("SERVER_HOST", "srv01");
    db->SetEnvironment("HOST", "estacao07");
    db->SetEnvironment("OS_USER", "joana");
    RunCases(
        *this,
        {
            {"SELECT DUMMY FROM DUAL", "X"},
            {"SELECT SYSDATE, TRUNC(SYSDATE) FROM DUAL", "2026-03-15 14:30:00|2026-03-15"},
            {"SELECT USER, UID FROM DUAL", "VENDAS|7"},
            {"SELECT SYS_CONTEXT('USERENV', 'SESSION_USER'), SYS_CONTEXT('USERENV', 'SERVER_HOST') FROM DUAL",
             "VENDAS|srv01"},
            {"SELECT 'SR:'||SYS_CONTEXT('USERENV', 'SERVER_HOST')||' DB:'||SYS_CONTEXT('USERENV', 'DB_NAME') "
             "FROM DUAL",
             "SR:srv01 DB:TORVA"},
            {"SELECT SYS_CONTEXT('USERENV', 'HOST'), SYS_CONTEXT('userenv', 'os_user') FROM DUAL",
             "estacao07|joana"},
            {"SELECT SYS_CONTEXT('USERENV', 'NO_SUCH_KEY') FROM DUAL", nullptr, 2003},
            {"SELECT ROWNUM, NOME FROM TORVA_FIN.CLIENTE WHERE ROWNUM <= 2 ORDER BY NOME",
             "1|Ana;2|ana maria"},
            {"SELECT NOME FROM TORVA_FIN.CLIENTE WHERE ROWNUM = 1", "Ana"},
            {"SELECT COUNT(*) FROM (SELECT 1 FROM TORVA_FIN.CLIENTE WHERE ROWNUM < 3)", "2"},
            {"SELECT COUNT(*) FROM (SELECT 1 FROM TORVA_FIN.CLIENTE WHERE ROWNUM > 0)", "3"},
            {"SELECT COUNT(*) FROM (SELECT 1 FROM TORVA_FIN.CLIENTE WHERE ROWNUM > 1)", "0"},
            {"SELECT COUNT(*) FROM (SELECT 1 FROM TORVA_FIN.CLIENTE WHERE ROWNUM = 2)", "0"},
            {"SELECT COUNT(*) FROM (SELECT 1 FROM TORVA_FIN.CLIENTE WHERE ROWNUM <= -1)", "0"},
            {"SELECT COUNT(*) FROM (SELECT 1 FROM TORVA_FIN.CLIENTE WHERE ROWNUM >= 1 AND ROWNUM <= 2)", "2"},
            // aggregates, analytic functions, GROUP BY and DISTINCT see only the rows ROWNUM lets through
            {"SELECT COUNT(*) FROM TORVA_FIN.CLIENTE WHERE ROWNUM = 1", "1"},
            {"SELECT MAX(CODIGO_CLIENTE), COUNT(*) FROM TORVA_FIN.CLIENTE WHERE ROWNUM <= 2", "2|2"},
            {"SELECT CODIGO_CLIENTE, COUNT(*) OVER () FROM TORVA_FIN.CLIENTE WHERE ROWNUM < 3 ORDER BY 1",
             "1|2;2|2"},
            {"SELECT SEQUENCIAL_PEDIDO, COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE ROWNUM <= 2 GROUP BY "
             "SEQUENCIAL_PEDIDO",
             "10|2"},
            {"SELECT DISTINCT CODIGO_CLIENTE FROM TORVA_VEN.PEDIDO WHERE ROWNUM <= 2", "1"},
            // ORDER BY sorts the rows ROWNUM let through, also by an expression that is not shown
            {"SELECT NOME FROM TORVA_FIN.CLIENTE WHERE ROWNUM <= 2 ORDER BY CODIGO_CLIENTE DESC",
             "ana maria;Ana"},
            {"SELECT ROWNUM, NOME FROM TORVA_FIN.CLIENTE WHERE ROWNUM < 3 ORDER BY LENGTH(NOME) DESC",
             "2|ana maria;1|Ana"},
        });
}

TEST_F(Semantics, Sequences) {
    RunCases(*this, {
                        {"SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL, SQ_PEDIDO.NEXTVAL FROM DUAL", "100|100"},
                        {"SELECT SQ_PEDIDO.NEXTVAL FROM DUAL", "101"},
                        {"SELECT TORVA_VEN.SQ_PEDIDO.CURRVAL FROM DUAL", "101"},
                        {"SELECT TORVA_VEN.SQ_NADA.NEXTVAL FROM DUAL", nullptr, 2289},
                        {"SELECT NADA.NEXTVAL FROM DUAL", nullptr, 2289},
                    });
    // one value per row in INSERT ... SELECT
    s->Execute(
        "INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL, CODIGO_CLIENTE "
        "FROM TORVA_FIN.CLIENTE");
    EXPECT_EQ("102|1;103|2;104|3", Q("SELECT CHAVE, NUMERO FROM TORVA.CLAUSULA_IN ORDER BY CHAVE"));
}

TEST_F(Semantics, SequenceLimitsAndSteps) {
    RunCases(*this,
             {
                 {"CREATE SEQUENCE TORVA.SQ_MIL START WITH 1e3 INCREMENT BY 1E1", ""},
                 {"SELECT TORVA.SQ_MIL.NEXTVAL FROM DUAL", "1000"},
                 {"SELECT TORVA.SQ_MIL.NEXTVAL FROM DUAL", "1010"},
                 // without CYCLE the limit ends the sequence, for good
                 {"CREATE SEQUENCE TORVA.SQ_TRES MAXVALUE 3 NOCYCLE", ""},
                 {"SELECT TORVA.SQ_TRES.NEXTVAL FROM DUAL", "1"},
                 {"SELECT TORVA.SQ_TRES.NEXTVAL FROM DUAL", "2"},
                 {"SELECT TORVA.SQ_TRES.NEXTVAL FROM DUAL", "3"},
                 {"SELECT TORVA.SQ_TRES.NEXTVAL FROM DUAL", nullptr, 8004},
                 {"SELECT TORVA.SQ_TRES.NEXTVAL FROM DUAL", nullptr, 8004},
                 {"SELECT TORVA.SQ_TRES.CURRVAL FROM DUAL", "3"},
                 // CYCLE starts again at MINVALUE (ascending) or MAXVALUE (descending)
                 {"CREATE SEQUENCE TORVA.SQ_CICLO MINVALUE 5 MAXVALUE 7 CYCLE NOCACHE", ""},
                 {"SELECT TORVA.SQ_CICLO.NEXTVAL FROM DUAL", "5"},
                 {"SELECT TORVA.SQ_CICLO.NEXTVAL FROM DUAL", "6"},
                 {"SELECT TORVA.SQ_CICLO.NEXTVAL FROM DUAL", "7"},
                 {"SELECT TORVA.SQ_CICLO.NEXTVAL FROM DUAL", "5"},
                 {"CREATE SEQUENCE TORVA.SQ_DESCE INCREMENT BY -2 MAXVALUE 10 MINVALUE 5 CYCLE CACHE 2", ""},
                 {"SELECT TORVA.SQ_DESCE.NEXTVAL FROM DUAL", "10"},
                 {"SELECT TORVA.SQ_DESCE.NEXTVAL FROM DUAL", "8"},
                 {"SELECT TORVA.SQ_DESCE.NEXTVAL FROM DUAL", "6"},
                 {"SELECT TORVA.SQ_DESCE.NEXTVAL FROM DUAL", "10"},
                 // descending by default from -1; below MINVALUE without CYCLE
                 {"CREATE SEQUENCE TORVA.SQ_NEG INCREMENT BY -1", ""},
                 {"SELECT TORVA.SQ_NEG.NEXTVAL FROM DUAL", "-1"},
                 {"SELECT TORVA.SQ_NEG.NEXTVAL FROM DUAL", "-2"},
                 {"CREATE SEQUENCE TORVA.SQ_BAIXO INCREMENT BY -5 START WITH 7 MAXVALUE 7 MINVALUE 0", ""},
                 {"SELECT TORVA.SQ_BAIXO.NEXTVAL FROM DUAL", "7"},
                 {"SELECT TORVA.SQ_BAIXO.NEXTVAL FROM DUAL", "2"},
                 {"SELECT TORVA.SQ_BAIXO.NEXTVAL FROM DUAL", nullptr, 8004},
                 // the largest value the engine holds is given once, never again
                 {"CREATE SEQUENCE TORVA.SQ_FIM START WITH 9223372036854775806", ""},
                 {"SELECT TORVA.SQ_FIM.NEXTVAL FROM DUAL", "9223372036854775806"},
                 {"SELECT TORVA.SQ_FIM.NEXTVAL FROM DUAL", "9223372036854775807"},
                 {"SELECT TORVA.SQ_FIM.NEXTVAL FROM DUAL", nullptr, 8004},
                 // options Oracle refuses
                 {"CREATE SEQUENCE TORVA.SQ_E1 INCREMENT BY 0", nullptr, 4002},
                 {"CREATE SEQUENCE TORVA.SQ_E2 START WITH 1.5", nullptr, 4001},
                 {"CREATE SEQUENCE TORVA.SQ_E3 MINVALUE 5 MAXVALUE 5", nullptr, 4004},
                 {"CREATE SEQUENCE TORVA.SQ_E4 MINVALUE 1 MAXVALUE 5 INCREMENT BY 10", nullptr, 4005},
                 {"CREATE SEQUENCE TORVA.SQ_E5 MINVALUE 5 START WITH 4", nullptr, 4006},
                 {"CREATE SEQUENCE TORVA.SQ_E6 MAXVALUE 5 START WITH 6", nullptr, 4008},
                 {"CREATE SEQUENCE TORVA.SQ_E7 INCREMENT BY -1 START WITH 1", nullptr, 4008},
                 {"CREATE SEQUENCE TORVA.SQ_E8 MAXVALUE 10 CYCLE", nullptr, 4013},
                 {"CREATE SEQUENCE TORVA.SQ_E9 CYCLE", nullptr, 4015},
                 {"CREATE SEQUENCE TORVA.SQ_E10 START WITH 99999999999999999999", nullptr, 4003},
                 {"CREATE SEQUENCE TORVA.SQ_E11 START WITH X", nullptr, 905},
                 {"SELECT TORVA.SQ_E1.NEXTVAL FROM DUAL", nullptr, 2289},
                 {"ALTER SEQUENCE TORVA.SQ_MIL INCREMENT BY 5", nullptr, 3001},
             });
    String text;
    try {
        s->Execute("SELECT TORVA.SQ_TRES.NEXTVAL FROM DUAL");
    } catch (const EDatabaseError& e) {
        text = e.Message;
    }
    EXPECT_EQ("ORA-08004: sequence SQ_TRES.NEXTVAL exceeds MAXVALUE and cannot be instantiated", text);
    try {
        s->Execute("SELECT TORVA.SQ_BAIXO.NEXTVAL FROM DUAL");
    } catch (const EDatabaseError& e) {
        text = e.Message;
    }
    EXPECT_EQ("ORA-08004: sequence SQ_BAIXO.NEXTVAL goes below MINVALUE and cannot be instantiated", text);
    // a statement that runs out of values is undone whole
    s->Execute("CREATE SEQUENCE TORVA.SQ_DOIS MINVALUE 0 MAXVALUE 2 START WITH 1");
    EXPECT_EQ(8004, Err("INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) SELECT TORVA.SQ_DOIS.NEXTVAL, 1 "
                        "FROM TORVA_FIN.CLIENTE"));
    EXPECT_EQ("0", Q("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN"));
    // a value once drawn is not given again, whatever becomes of the transaction that drew it
    s->StartTransaction();
    EXPECT_EQ("1000", Q("SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL * 10 FROM DUAL"));
    s->Rollback();
    EXPECT_EQ("101", Q("SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL"));
    EXPECT_EQ(1, Err("BEGIN INSERT INTO TORVA.CLAUSULA_IN VALUES (TORVA_VEN.SQ_PEDIDO.NEXTVAL, 1); "
                     "INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME) VALUES (1, 'x'); END;"));
    EXPECT_EQ("103", Q("SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL"));
    // ... nor when its connection closes before the work ends
    auto other = db->ConnectAs("OUTRO");
    other->StartTransaction();
    EXPECT_EQ("104", Render(other->Execute("SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL")));
    other.reset();
    EXPECT_EQ("105", Q("SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL"));
}

TEST_F(Semantics, Functions) {
    RunCases(
        *this,
        {
            {"SELECT NVL(LIMITE, -1) FROM TORVA_FIN.CLIENTE ORDER BY CODIGO_CLIENTE", "1000.5;-1;250"},
            {"SELECT DECODE(SITUACAO, 'A', 'Aberto', 'F', 'Faturado', 'Outro') FROM TORVA_VEN.PEDIDO ORDER "
             "BY 1",
             "Aberto;Faturado;Outro"},
            {"SELECT DECODE(1, 2, 'x') FROM DUAL", "NULL"},
            {"SELECT TRUNC(12.789, 1), TRUNC(-12.7), ROUND(2.675, 2), ROUND(-2.5), ROUND(1234.5, -2) FROM "
             "DUAL",
             "12.7|-12|2.68|-3|1200"},
            {"SELECT TRUNC(DATA_EMISSAO), ROUND(DATA_EMISSAO), TRUNC(DATA_EMISSAO, 'MM'), "
             "TRUNC(DATA_EMISSAO, 'YYYY') "
             "FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 11",
             "2026-03-05|2026-03-05|2026-03-01|2026-01-01"},
            {"SELECT TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY HH24:MI:SS'), TO_CHAR(DATA_EMISSAO, 'HH24:MI') FROM "
             "TORVA_VEN.PEDIDO "
             "WHERE SEQUENCIAL_PEDIDO = 11",
             "05/03/2026 10:00:00|10:00"},
            {"SELECT TO_CHAR(42), TO_CHAR(2.5), TO_CHAR(0.25), TO_CHAR(-3) FROM DUAL", "42|2,5|,25|-3"},
            {"SELECT TO_CHAR(1234.5, '9G999D000'), TO_CHAR(1234.5, 'L999G999D00'), TO_CHAR(1234567.891, "
             "'999G999G990D00'), TO_CHAR(0.5, '999G999G990D00'), TO_CHAR(7, '09') FROM DUAL",
             " 1.234,500|           R$1.234,50|   1.234.567,89|           0,50| 07"},
            {"SELECT TO_CHAR(-1234.5, 'FM9G999D00'), TO_CHAR(123456, '9G999') FROM DUAL", "-1.234,50|######"},
            {"SELECT TO_DATE('17-12-2026', 'DD-MM-YYYY'), TO_DATE('17/12/2026', 'DD-MM-YYYY') FROM DUAL",
             "2026-12-17|2026-12-17"},
            {"SELECT TO_DATE('17/12/2026 13:05:09', 'DD/MM/YYYY HH24:MI:SS') FROM DUAL",
             "2026-12-17 13:05:09"},
            {"SELECT TO_NUMBER('12,5'), TO_NUMBER('  42 ') FROM DUAL", "12.5|42"},
            {"SELECT TO_NUMBER('12x') FROM DUAL", nullptr, 1722},
            {"SELECT RPAD('abc', 5, '*'), RPAD('abcdef', 3), LPAD('7', 3, '0'), RPAD('ção', 4) || '|' FROM "
             "DUAL",
             "abc**|abc|007|ção |"},
            {"SELECT SUBSTR('ação', 2, 2), SUBSTR('abcdef', -3), SUBSTR('abc', 0, 1), LENGTH('ação') FROM "
             "DUAL",
             "çã|def|a|4"},
            {"SELECT INSTR('abcabc', 'c'), INSTR('abcabc', 'c', 1, 2), INSTR('abcabc', 'c', -1), "
             "INSTR('abc', 'z') FROM DUAL",
             "3|6|6|0"},
            {"SELECT GREATEST(3, 10, 7), LEAST('b', 'a', 'c'), GREATEST(1, NULL) FROM DUAL", "10|a|NULL"},
            {"SELECT ABS(-4.5), MOD(10, 3), MOD(-10, 3), MOD(5, 0), FLOOR(2.7), CEIL(2.1), SIGN(-3), "
             "POWER(2, 10) FROM DUAL",
             "4.5|1|-1|5|2|3|-1|1024"},
            {"SELECT REPLACE('a-b-c', '-', '/'), TRIM('  x  ') || '|', LTRIM('xxab', 'x'), RTRIM('ab  ') || "
             "'|', "
             "INITCAP('joão da silva') FROM DUAL",
             "a/b/c|x||ab|ab||João Da Silva"},
            {"SELECT ADD_MONTHS(TO_DATE('31/01/2026', 'DD/MM/YYYY'), 1), LAST_DAY(TO_DATE('10/02/2028', "
             "'DD/MM/YYYY')) "
             "FROM DUAL",
             "2026-02-28|2028-02-29"},
            {"SELECT NVL2(CIDADE, 'sim', 'nao'), COALESCE(CIDADE, NOME) FROM TORVA_FIN.CLIENTE WHERE "
             "CODIGO_CLIENTE = 3",
             "nao|Bruno"},
            {"SELECT COUNT(*), COUNT(LIMITE), SUM(LIMITE), MIN(NOME), MAX(DATA_CADASTRO), AVG(LIMITE) FROM "
             "TORVA_FIN.CLIENTE",
             "3|2|1250.5|Ana|2026-02-01 08:15:00|625.25"},
            {"SELECT CASE WHEN LIMITE > 500 THEN 'alto' WHEN LIMITE IS NULL THEN 'sem' ELSE 'baixo' END, "
             "CASE SITUACAO WHEN 'A' THEN 1 END FROM TORVA_FIN.CLIENTE, TORVA_VEN.PEDIDO "
             "WHERE PEDIDO.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE ORDER BY SEQUENCIAL_PEDIDO",
             "alto|1;alto|NULL;baixo|NULL"},
            {"SELECT 1 / 0 FROM DUAL", nullptr, 1476},
            {"SELECT CHR(65) || ASCII('a') FROM DUAL", "A97"},
            {"SELECT TRIM(LEADING '0' FROM '0070'), TRIM(TRAILING 'x' FROM 'axx'), TRIM(BOTH ' ' FROM ' b ') "
             "FROM DUAL",
             "70|a|b"},
            {"SELECT EXTRACT(YEAR FROM DATA_EMISSAO), EXTRACT(MONTH FROM DATA_EMISSAO), CAST('12' AS NUMBER) "
             "+ 1, "
             "CAST(7 AS VARCHAR2(10)) || 'x' FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10",
             "2026|3|13|7x"},
            {"SELECT 0.1 + 0.2, 3 * 1.1 FROM DUAL", "0.3|3.3"},
        });
}

// Where the engine answered otherwise than Oracle documents: fill mode drops the fraction's trailing
// zeros at 9 positions, LISTAGG follows its WITHIN GROUP order, an explicit nlsparam wins over the
// session's, DECODE compares a text search value with a number as a number.
TEST_F(Semantics, OracleWordOnFormatsAggregatesAndConversions) {
    RunCases(
        *this,
        {
            {"SELECT TO_CHAR(0.5, 'FM999.99'), TO_CHAR(12.1, 'FM999.99'), TO_CHAR(12, 'FM999.99'), "
             "TO_CHAR(0, 'FM999.99'), TO_CHAR(0.5, 'FM990.00'), TO_CHAR(2.05, 'FM9.909') FROM DUAL",
             ".5|12.1|12.|0.|0.50|2.05"},
            {"SELECT LISTAGG(CODIGO_CLIENTE, ',') WITHIN GROUP (ORDER BY CODIGO_CLIENTE DESC), "
             "LISTAGG(NOME, '-') WITHIN GROUP (ORDER BY LIMITE), "
             "LISTAGG(NOME, '-') WITHIN GROUP (ORDER BY LIMITE DESC NULLS LAST) FROM TORVA_FIN.CLIENTE",
             "3,2,1|Bruno-Ana-ana maria|Ana-Bruno-ana maria"},
            {"SELECT SEQUENCIAL_PEDIDO, LISTAGG(PRODUTO, ',') WITHIN GROUP (ORDER BY PRODUTO DESC) "
             "FROM TORVA_VEN.ITEM_PEDIDO GROUP BY SEQUENCIAL_PEDIDO ORDER BY 1",
             "10|PICANHA,COSTELA;11|COSTELA"},
            {"SELECT TO_CHAR(1234.5, '9G999D99', 'NLS_NUMERIC_CHARACTERS = ''.,'''), "
             "TO_CHAR(1234.5, 'FML9G999D00', 'NLS_NUMERIC_CHARACTERS = '', '' NLS_CURRENCY = ''US$''') "
             "FROM DUAL",
             " 1,234.50|US$1 234,50"},
            {"SELECT TO_NUMBER('1,234.5', '9G999D9', 'NLS_NUMERIC_CHARACTERS=''.,''') FROM DUAL", "1234.5"},
            {"SELECT TO_CHAR(1, '9', 'NLS_NUMERIC_CHARACTERS=''..''') FROM DUAL", nullptr, 12702},
            {"SELECT TO_NUMBER('1', '9', 'NLS_SORT=BINARY') FROM DUAL", nullptr, 12702},
            {"SELECT DECODE(1, '01', 'igual', 'diferente'), DECODE(CODIGO_CLIENTE, '2', 'dois') FROM "
             "TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 2",
             "igual|dois"},
        });
    // a number held in a bind or in a block's NUMBER variable is compared as a number too
    EXPECT_EQ(Q("SELECT DECODE(:UM, '01', 'igual', 'diferente') FROM DUAL", {{"UM", Variant(Int64{1})}}),
              "igual");
    s->Execute(
        "DECLARE n NUMBER := 1; BEGIN UPDATE TORVA_VEN.PEDIDO SET OBS = DECODE(n, '01', 'igual', 'diferente') "
        "WHERE SEQUENCIAL_PEDIDO = 10; END;");
    EXPECT_EQ(Q("SELECT OBS FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10"), "igual");
}

// A view that would reach itself is refused, as Oracle refuses it, and the view it would have
// replaced stays as it was.
TEST_F(Semantics, ACircularViewIsRefused) {
    s->Execute("CREATE VIEW TORVA_FIN.V_A AS SELECT CODIGO_CLIENTE FROM TORVA_FIN.CLIENTE");
    s->Execute("CREATE VIEW TORVA_FIN.V_B AS SELECT CODIGO_CLIENTE FROM TORVA_FIN.V_A");
    RunCases(*this,
             {
                 {"CREATE OR REPLACE VIEW TORVA_FIN.V_A AS SELECT CODIGO_CLIENTE FROM TORVA_FIN.V_A", nullptr,
                  1731},
                 {"CREATE OR REPLACE VIEW TORVA_FIN.V_A AS SELECT CODIGO_CLIENTE FROM TORVA_FIN.V_B", nullptr,
                  1731},
                 // itself through a subquery, or a view that reads it, through WITH
                 {"CREATE OR REPLACE VIEW TORVA_FIN.V_A AS SELECT CODIGO_CLIENTE FROM TORVA_FIN.CLIENTE "
                  "WHERE CODIGO_CLIENTE IN (SELECT CODIGO_CLIENTE FROM TORVA_FIN.V_A)",
                  nullptr, 1731},
                 {"CREATE OR REPLACE VIEW TORVA_FIN.V_A AS SELECT (SELECT MAX(CODIGO_CLIENTE) FROM "
                  "TORVA_FIN.V_B) CODIGO_CLIENTE FROM DUAL",
                  nullptr, 1731},
                 {"CREATE OR REPLACE VIEW TORVA_FIN.V_A AS WITH T AS (SELECT CODIGO_CLIENTE FROM "
                  "TORVA_FIN.V_B) SELECT CODIGO_CLIENTE FROM T",
                  nullptr, 1731},
                 // both views read as before
                 {"SELECT COUNT(*), MAX(CODIGO_CLIENTE) FROM TORVA_FIN.V_A", "3|3"},
                 {"SELECT COUNT(*) FROM TORVA_FIN.V_B", "3"},
             });
}

// Analytic LISTAGG joins its whole partition in the WITHIN GROUP order, and takes no ORDER BY of
// its own in OVER.
TEST_F(Semantics, AnalyticListaggFollowsItsWithinGroupOrder) {
    RunCases(*this,
             {
                 {"SELECT SEQUENCIAL_ITEM_PEDIDO, LISTAGG(PRODUTO, ',') WITHIN GROUP (ORDER BY PRODUTO DESC) "
                  "OVER (PARTITION BY SEQUENCIAL_PEDIDO) FROM TORVA_VEN.ITEM_PEDIDO ORDER BY 1",
                  "1|PICANHA,COSTELA;2|PICANHA,COSTELA;3|COSTELA"},
                 {"SELECT CODIGO_CLIENTE, LISTAGG(NOME, '-') WITHIN GROUP (ORDER BY NOME DESC) OVER () "
                  "FROM TORVA_FIN.CLIENTE ORDER BY 1",
                  "1|ana maria-Bruno-Ana;2|ana maria-Bruno-Ana;3|ana maria-Bruno-Ana"},
                 {"SELECT LISTAGG(NOME, '-') WITHIN GROUP (ORDER BY LIMITE NULLS FIRST, NOME) OVER () "
                  "FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 1",
                  "Ana"},
                 {"SELECT DISTINCT LISTAGG(NOME, '-') WITHIN GROUP (ORDER BY LIMITE NULLS FIRST) OVER () "
                  "FROM TORVA_FIN.CLIENTE",
                  "ana maria-Bruno-Ana"},
                 {"SELECT LISTAGG(NOME, '-') WITHIN GROUP (ORDER BY NOME) OVER (ORDER BY CODIGO_CLIENTE) "
                  "FROM TORVA_FIN.CLIENTE",
                  nullptr, 30487},
             });
}

// Oracle checks a statement's unique keys at its end: keys shifted or swapped by one UPDATE are no
// repeats, a key that stays repeated is ORA-00001 and the statement changes nothing.
TEST_F(Semantics, UniqueKeysAreCheckedAtTheStatementsEnd) {
    RunCases(
        *this,
        {
            {"UPDATE TORVA_VEN.ITEM_PEDIDO SET SEQUENCIAL_ITEM_PEDIDO = SEQUENCIAL_ITEM_PEDIDO + 1", ""},
            {"UPDATE TORVA_VEN.ITEM_PEDIDO SET PRODUTO = DECODE(PRODUTO, 'COSTELA', 'PICANHA', 'COSTELA') "
             "WHERE SEQUENCIAL_PEDIDO = 10",
             ""},
            {"SELECT SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, PRODUTO FROM TORVA_VEN.ITEM_PEDIDO ORDER BY 1",
             "2|10|PICANHA;3|10|COSTELA;4|11|COSTELA"},
            {"UPDATE TORVA_VEN.ITEM_PEDIDO SET SEQUENCIAL_ITEM_PEDIDO = SEQUENCIAL_ITEM_PEDIDO + 1 WHERE "
             "SEQUENCIAL_ITEM_PEDIDO < 4",
             nullptr, 1},
            {"UPDATE TORVA_VEN.ITEM_PEDIDO SET SEQUENCIAL_ITEM_PEDIDO = 7", nullptr, 1},
            {"SELECT SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_PEDIDO ORDER BY 1", "2;3;4"},
        });
    // the rows changed are counted once
    EXPECT_EQ(
        s->Execute("UPDATE TORVA_VEN.ITEM_PEDIDO SET SEQUENCIAL_ITEM_PEDIDO = SEQUENCIAL_ITEM_PEDIDO - 1")
            .RowsAffected,
        3);
}

// Keys shifted by one UPDATE keep their foreign keys to the statement's end as well: children whose
// parent key is there at the end are no orphans; one left without it is ORA-02292 naming the key,
// the statement undone and the transaction still able to commit.
TEST_F(Semantics, ForeignKeysOfShiftedKeysAreCheckedAtTheStatementsEnd) {
    s->StartTransaction();
    RunCases(
        *this,
        {
            {"UPDATE TORVA_VEN.ITEM_PEDIDO SET SEQUENCIAL_PEDIDO = SEQUENCIAL_PEDIDO + 1", ""},
            {"UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO = SEQUENCIAL_PEDIDO + 1", ""},
            {"SELECT SEQUENCIAL_PEDIDO, (SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = "
             "P.SEQUENCIAL_PEDIDO) FROM TORVA_VEN.PEDIDO P ORDER BY 1",
             "11|2;12|1;13|0"},
            {"UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO = SEQUENCIAL_PEDIDO + 1", nullptr, 2292},
        });
    EXPECT_EQ("ORA-02292: integrity constraint (TORVA_VEN.FK_ITEM_PEDIDO) violated - child record found",
              (Err("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO = SEQUENCIAL_PEDIDO + 1"), lastError));
    s->Commit();
    EXPECT_EQ("11;12;13", Q("SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO ORDER BY 1"));
}

// RETURNING ... INTO of INSERT, UPDATE and DELETE, in a block and into a client's binds: the values
// of the row written (a deleted row's as it was); more than one row into single values is ORA-01422
// and undoes the statement.
TEST_F(Semantics, ReturningIntoGivesTheWrittenRowsValues) {
    RunCases(
        *this,
        {
            {"DECLARE n NUMBER; t VARCHAR2(40); BEGIN "
             "INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME) VALUES (4, 'Carla') "
             "RETURNING CODIGO_CLIENTE * 10, NOME INTO n, t; "
             "UPDATE TORVA_FIN.CLIENTE SET CIDADE = t || n WHERE CODIGO_CLIENTE = 4; "
             "DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 3 RETURNING PRODUTO INTO t; "
             "UPDATE TORVA_VEN.PEDIDO SET OBS = t WHERE SEQUENCIAL_PEDIDO = 11; END;",
             ""},
            {"SELECT CIDADE FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 4", "Carla40"},
            {"SELECT OBS, (SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 11) FROM "
             "TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 11",
             "COSTELA|0"},
            {"DECLARE n NUMBER; BEGIN UPDATE TORVA_FIN.CLIENTE SET LIMITE = 1 RETURNING CODIGO_CLIENTE INTO n; "
             "END;",
             nullptr, 1422},
            {"SELECT COUNT(*) FROM TORVA_FIN.CLIENTE WHERE LIMITE = 1", "0"},
        });
    std::vector<ora::Bind> b{{"NOME", Variant(), ora::BindDir::Out}};
    EXPECT_EQ(
        s->Execute(
             "UPDATE TORVA_FIN.CLIENTE SET LIMITE = 300 WHERE CODIGO_CLIENTE = 3 RETURNING NOME INTO :NOME",
             b)
            .RowsAffected,
        1);
    EXPECT_EQ(b[0].Value.AsString(), "Bruno");
    EXPECT_EQ(
        Q("UPDATE TORVA_FIN.CLIENTE SET LIMITE = LIMITE + 1 WHERE LIMITE > 0 RETURNING CODIGO_CLIENTE, LIMITE"),
        "1|1001.5;3|301");
}

// Explicit cursors: OPEN reads the rows, each FETCH takes the next, %NOTFOUND turns true past the
// last (the target keeping its value), %ROWCOUNT counts the rows fetched, %ISOPEN follows OPEN and
// CLOSE; a cursor not open is ORA-01001, one opened twice ORA-06511.
TEST_F(Semantics, ExplicitCursorsOpenFetchAndClose) {
    RunCases(
        *this,
        {
            {"DECLARE CURSOR c IS SELECT NOME FROM TORVA_FIN.CLIENTE ORDER BY CODIGO_CLIENTE; "
             "v VARCHAR2(40); t VARCHAR2(200); BEGIN "
             "IF NOT c%ISOPEN THEN t := 'fechado;'; END IF; OPEN c; "
             "LOOP FETCH c INTO v; EXIT WHEN c%NOTFOUND; t := t || v || ';'; END LOOP; "
             "FETCH c INTO v; IF c%FOUND THEN t := t || 'mais'; END IF; "
             "UPDATE TORVA_VEN.PEDIDO SET OBS = t || c%ROWCOUNT || v WHERE SEQUENCIAL_PEDIDO = 10; "
             "CLOSE c; IF NOT c%ISOPEN THEN UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'X' WHERE "
             "SEQUENCIAL_PEDIDO = 10; END IF; END;",
             ""},
            {"SELECT OBS, SITUACAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10",
             "fechado;Ana;ana maria;Bruno;3Bruno|X"},
            {"DECLARE CURSOR c IS SELECT 1 FROM DUAL; v NUMBER; BEGIN FETCH c INTO v; END;", nullptr, 1001},
            {"DECLARE CURSOR c IS SELECT 1 FROM DUAL; BEGIN OPEN c; CLOSE c; CLOSE c; END;", nullptr, 1001},
            {"DECLARE CURSOR c IS SELECT 1 FROM DUAL; BEGIN OPEN c; OPEN c; END;", nullptr, 6511},
        });
}

// A cursor's parameters take the values OPEN c(...) or FOR r IN c(...) give them (positional or
// named, a default where one is left out); a record declared c%ROWTYPE takes each row FETCH or
// SELECT ... INTO gives it (its fields NULL before the first, the last row kept past the end).
TEST_F(Semantics, CursorParametersAndRowtypeRecords) {
    RunCases(
        *this,
        {
            {"DECLARE CURSOR c(p NUMBER, q IN VARCHAR2 DEFAULT 'A') IS SELECT CODIGO_CLIENTE, NOME "
             "FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE >= p AND NOME >= q ORDER BY NOME DESC; "
             "r c%ROWTYPE; t VARCHAR2(200); BEGIN t := 'antes:' || r.NOME || ';'; OPEN c(2); "
             "LOOP FETCH c INTO r; EXIT WHEN c%NOTFOUND; t := t || r.CODIGO_CLIENTE || r.NOME || ';'; END LOOP; "
             "CLOSE c; t := t || 'fim:' || r.NOME || ';'; "
             "FOR x IN c(q => 'a', p => 1) LOOP t := t || x.CODIGO_CLIENTE; END LOOP; "
             "FOR x IN c(1) LOOP t := t || x.CODIGO_CLIENTE; END LOOP; "
             "SELECT * INTO r FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 1; t := t || ';' || r.NOME; "
             "UPDATE TORVA_VEN.PEDIDO SET OBS = t WHERE SEQUENCIAL_PEDIDO = 10; END;",
             ""},
            {"SELECT OBS FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10",
             "antes:;2ana maria;3Bruno;fim:Bruno;2231;Ana"},
            // a parameter without a default must be given, and an argument needs its parameter
            {"DECLARE CURSOR c(p NUMBER) IS SELECT 1 FROM DUAL WHERE 1 = p; BEGIN OPEN c; END;", nullptr,
             6550},
            {"DECLARE CURSOR c(p NUMBER) IS SELECT 1 FROM DUAL WHERE 1 = p; BEGIN OPEN c(1, 2); END;",
             nullptr, 6550},
            {"DECLARE CURSOR c(p NUMBER) IS SELECT 1 FROM DUAL WHERE 1 = p; BEGIN FOR r IN c(x => 1) LOOP "
             "NULL; END LOOP; END;",
             nullptr, 6550},
        });
    // a parameter is a variable of its cursor's query alone: outside it, its name is the block's
    EXPECT_EQ(Q("DECLARE p NUMBER := 5; CURSOR c(p NUMBER) IS SELECT p FROM DUAL; v NUMBER; BEGIN "
                "OPEN c(1); FETCH c INTO v; UPDATE TORVA_VEN.PEDIDO SET VALOR = v * 10 + p WHERE "
                "SEQUENCIAL_PEDIDO = 11; END;"),
              "");
    EXPECT_EQ(Q("SELECT VALOR FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 11"), "15");
}

TEST_F(Semantics, DateArithmetic) {
    RunCases(
        *this,
        {
            {"SELECT DATA_EMISSAO + 1, DATA_EMISSAO - 0.5 FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10",
             "2026-03-02|2026-02-28 12:00:00"},
            {"SELECT TRUNC(SYSDATE) - DATA_EMISSAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10", "14"},
            {"SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE DATA_EMISSAO >= (SYSDATE - 10)", "1"},
            {"SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE DATA_EMISSAO BETWEEN TO_DATE('01/03/2026', "
             "'DD/MM/YYYY') AND "
             "TO_DATE('05/03/2026', 'DD/MM/YYYY')",
             "1"},
        });
}

// DATE '...' and TIMESTAMP '...': a TIMESTAMP's fractional seconds are dropped as a DATE keeps it,
// never rounded up into the next second (or day).
TEST_F(Semantics, DatetimeLiterals) {
    RunCases(
        *this,
        {
            {"SELECT TIMESTAMP '2026-03-15 10:20:30', DATE '2026-03-15' FROM DUAL",
             "2026-03-15 10:20:30|2026-03-15"},
            {"SELECT TO_CHAR(TIMESTAMP '2026-12-31 23:59:59.999999999', 'YYYY-MM-DD HH24:MI:SS') FROM DUAL",
             "2026-12-31 23:59:59"},
            {"SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE DATA_EMISSAO = DATE '2026-03-01'", "1"},
            {"SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE DATA_EMISSAO BETWEEN TIMESTAMP '2026-02-28 23:59:59.5' "
             "AND TIMESTAMP '2026-03-01 00:00:00'",
             "1"},
            {"SELECT TIMESTAMP '2026-03-15 12:00:00' - DATE '2026-03-15' FROM DUAL", "0.5"},
            {"SELECT TIMESTAMP '2026-03-15 10:20:30.1234567891' FROM DUAL", nullptr, 1880},
            {"SELECT TIMESTAMP '2026-03-15 10:20:30 +02:00' FROM DUAL", nullptr, 1830},
            {"SELECT TIMESTAMP '2026-03-15 24:00:00' FROM DUAL", nullptr, 1850},
            {"SELECT DATE '2026-02-30' FROM DUAL", nullptr, 1839},
            {"SELECT DATE '2026-03-15 10:20' FROM DUAL", nullptr, 1830},
        });
}

TEST_F(Semantics, QueryShapes) {
    RunCases(
        *this,
        {
            // comments anywhere, program tags
            {"select /*PRG# 0263*/ nome -- o nome\n from torva_fin.cliente /* fim */ where codigo_cliente = "
             "1",
             "Ana"},
            // (+) outer join, also with a constant condition on the outer table
            {"SELECT C.NOME, P.SEQUENCIAL_PEDIDO FROM TORVA_FIN.CLIENTE C, TORVA_VEN.PEDIDO P "
             "WHERE C.CODIGO_CLIENTE = P.CODIGO_CLIENTE(+) AND P.SITUACAO(+) = 'A' ORDER BY C.CODIGO_CLIENTE",
             "Ana|10;ana maria|NULL;Bruno|NULL"},
            // ANSI join
            {"SELECT C.NOME, COUNT(P.SEQUENCIAL_PEDIDO) FROM TORVA_FIN.CLIENTE C LEFT JOIN TORVA_VEN.PEDIDO "
             "P "
             "ON P.CODIGO_CLIENTE = C.CODIGO_CLIENTE GROUP BY C.NOME ORDER BY 2 DESC, 1",
             "Ana|2;Bruno|1;ana maria|0"},
            // table name as qualifier without alias
            {"SELECT CLIENTE.NOME FROM TORVA_FIN.CLIENTE, TORVA_VEN.PEDIDO WHERE PEDIDO.CODIGO_CLIENTE = "
             "CLIENTE.CODIGO_CLIENTE AND PEDIDO.SEQUENCIAL_PEDIDO = 12",
             "Bruno"},
            // subqueries: IN, EXISTS, scalar, inline view without alias
            {"SELECT NOME FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE IN (SELECT CODIGO_CLIENTE FROM "
             "TORVA_VEN.PEDIDO) "
             "ORDER BY 1",
             "Ana;Bruno"},
            {"SELECT NOME FROM TORVA_FIN.CLIENTE C WHERE NOT EXISTS (SELECT 1 FROM TORVA_VEN.PEDIDO P "
             "WHERE P.CODIGO_CLIENTE = C.CODIGO_CLIENTE)",
             "ana maria"},
            {"SELECT NOME, (SELECT SUM(VALOR) FROM TORVA_VEN.PEDIDO P WHERE P.CODIGO_CLIENTE = "
             "C.CODIGO_CLIENTE) TOTAL "
             "FROM TORVA_FIN.CLIENTE C ORDER BY 1",
             "Ana|200;Bruno|NULL;ana maria|NULL"},
            {"SELECT (SELECT NOME FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 99) FROM DUAL", "NULL"},
            {"SELECT (SELECT NOME FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE > 1) FROM DUAL", nullptr, 1427},
            {"SELECT C.CODIGO_CLIENTE, (SELECT C.NOME FROM TORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = 12 "
             "AND P.CODIGO_CLIENTE = C.CODIGO_CLIENTE) FROM TORVA_FIN.CLIENTE C ORDER BY 1",
             "1|NULL;2|NULL;3|Bruno"},
            {"SELECT MAX(TOTAL) FROM (SELECT CODIGO_CLIENTE, SUM(VALOR) TOTAL FROM TORVA_VEN.PEDIDO GROUP BY "
             "CODIGO_CLIENTE)",
             "200"},
            // UNION ALL, MINUS, ORDER BY on the compound
            {"SELECT NOME FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 1 UNION ALL SELECT PRODUTO FROM "
             "TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO < 3 ORDER BY NOME",
             "Ana;COSTELA;PICANHA"},
            {"SELECT CODIGO_CLIENTE FROM TORVA_FIN.CLIENTE MINUS SELECT CODIGO_CLIENTE FROM TORVA_VEN.PEDIDO",
             "2"},
            // GROUP BY / HAVING
            {"SELECT SEQUENCIAL_PEDIDO, SUM(QUANTIDADE * PRECO) FROM TORVA_VEN.ITEM_PEDIDO GROUP BY "
             "SEQUENCIAL_PEDIDO "
             "HAVING COUNT(*) > 1",
             "10|150.25"},
            // window functions, also with an aggregate inside
            {"SELECT PRODUTO, COUNT(*) OVER (PARTITION BY PRODUTO) FROM TORVA_VEN.ITEM_PEDIDO ORDER BY "
             "SEQUENCIAL_ITEM_PEDIDO",
             "COSTELA|2;PICANHA|1;COSTELA|2"},
            {"SELECT SEQUENCIAL_PEDIDO, SUM(QUANTIDADE), SUM(SUM(QUANTIDADE)) OVER () FROM "
             "TORVA_VEN.ITEM_PEDIDO "
             "GROUP BY SEQUENCIAL_PEDIDO ORDER BY 1",
             "10|12.5|16.5;11|4|16.5"},
            // as the certificate queries use them: the least and greatest group value over all
            // groups, a window over an aggregate inside DECODE, a count per partition over an
            // inline view of groups
            {"SELECT SEQUENCIAL_PEDIDO, MIN(MIN(QUANTIDADE)) OVER(), MAX(MAX(QUANTIDADE)) OVER() FROM "
             "TORVA_VEN.ITEM_PEDIDO GROUP BY SEQUENCIAL_PEDIDO ORDER BY 1",
             "10|2.5|10;11|2.5|10"},
            {"SELECT SEQUENCIAL_PEDIDO, SUM(DECODE(SUM(QUANTIDADE), 0, 0, DECODE(NVL(NULL, 0), 0, "
             "SUM(QUANTIDADE), SUM(QUANTIDADE) / 2))) OVER() FROM TORVA_VEN.ITEM_PEDIDO GROUP BY "
             "SEQUENCIAL_PEDIDO ORDER BY 1",
             "10|16.5;11|16.5"},
            {"SELECT T.*, COUNT(1) OVER(PARTITION BY PRODUTO) N FROM (SELECT SEQUENCIAL_PEDIDO, PRODUTO, "
             "SUM(QUANTIDADE) Q FROM TORVA_VEN.ITEM_PEDIDO GROUP BY SEQUENCIAL_PEDIDO, PRODUTO) T ORDER BY "
             "1, 2",
             "10|COSTELA|10|2;10|PICANHA|2.5|1;11|COSTELA|4|2"},
            {"SELECT SEQUENCIAL_PEDIDO, ROW_NUMBER() OVER (ORDER BY VALOR DESC) FROM TORVA_VEN.PEDIDO ORDER "
             "BY 1",
             "10|2;11|3;12|1"},
            // analytic aggregates of DISTINCT values, over whole partitions (NULL is no value)
            {"SELECT SEQUENCIAL_ITEM_PEDIDO, COUNT(DISTINCT PRODUTO) OVER (), COUNT(DISTINCT PRODUTO) OVER "
             "(PARTITION BY SEQUENCIAL_PEDIDO) FROM TORVA_VEN.ITEM_PEDIDO ORDER BY 1",
             "1|2|2;2|2|2;3|2|1"},
            {"SELECT DISTINCT SUM(DISTINCT I.SEQUENCIAL_PEDIDO) OVER (), AVG(DISTINCT I.SEQUENCIAL_PEDIDO) "
             "OVER (), "
             "MAX(DISTINCT I.SEQUENCIAL_PEDIDO) OVER (), COUNT(DISTINCT P.CODIGO_CLIENTE) OVER () FROM "
             "TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO",
             "21|10.5|11|1"},
            {"SELECT COUNT(DISTINCT CIDADE) OVER (), NVL(SUM(DISTINCT LIMITE) OVER (PARTITION BY "
             "CODIGO_CLIENTE), -1) "
             "FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE IN (2, 3) ORDER BY CODIGO_CLIENTE",
             "1|-1;1|250"},
            {"SELECT COUNT(DISTINCT PRODUTO) OVER (ORDER BY PRODUTO) FROM TORVA_VEN.ITEM_PEDIDO", nullptr,
             30487},
            // ORDER BY a select-list alias that is also a column name of the table
            {"SELECT SEQUENCIAL_PEDIDO, -VALOR VALOR FROM TORVA_VEN.PEDIDO WHERE VALOR IS NOT NULL ORDER BY "
             "VALOR",
             "10|-150.25;11|-49.75"},
            // the outer level numbers the rows of an ordered inline view
            {"SELECT ROWNUM - 1 NUM_LINHA, X.* FROM (SELECT PRODUTO FROM TORVA_VEN.ITEM_PEDIDO ORDER BY "
             "PRODUTO DESC) X",
             "0|PICANHA;1|COSTELA;2|COSTELA"},
            // IN lists, BETWEEN, LIKE with ESCAPE
            {"SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SITUACAO IN ('A', 'F') AND VALOR BETWEEN 40 AND "
             "200",
             "2"},
            {"SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO WHERE (CASE WHEN SITUACAO IN ('A', 'C') THEN "
             "'1' END) IN (1, 3) "
             "ORDER BY 1",
             "10;12"},
            {"SELECT COUNT(*) FROM DUAL WHERE 'a_b' LIKE 'a\\_b' ESCAPE '\\'", "1"},
            // WITH
            {"WITH T AS (SELECT CODIGO_CLIENTE C FROM TORVA_FIN.CLIENTE) SELECT COUNT(*) FROM T", "3"},
        });
}

TEST_F(Semantics, Binds) {
    // case-insensitive names, the same name at every occurrence, numeric names
    EXPECT_EQ("Ana", Q("SELECT NOME FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :codigo AND :CODIGO = 1",
                       {{"Codigo", 1}}));
    EXPECT_EQ("Bruno", Q("SELECT NOME FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :1", {{"1", 3}}));
    // colons inside strings and comments are not binds; "::" outside them is a literal colon
    EXPECT_EQ("a:b|10:30", Q("SELECT 'a:b', TO_CHAR(SYSDATE - 4/24, 'HH24:MI') /* :nada */ FROM DUAL -- :x"));
    auto toks = ora::Tokenize("x ::= :y :: 'a::b'");
    ASSERT_EQ(6u, toks.size());
    EXPECT_EQ(":=", toks[1].Text);
    EXPECT_EQ(ora::TokenKind::Bind, toks[2].Kind);
    EXPECT_EQ(":", toks[3].Text);
    EXPECT_EQ("a::b", toks[4].Text);
    // alternative quoting, and text the tokenizer refuses
    EXPECT_EQ("it's; ok|[x]|a'b", Q("SELECT q'[it's; ok]', Q'{[x]}', nq'<a'b>' FROM DUAL"));
    EXPECT_EQ(1742, Err("SELECT 1 FROM DUAL /* left open"));
    EXPECT_EQ(1756, Err("SELECT q'[left open' FROM DUAL"));
    // text bound against number and date columns is converted as Oracle would
    EXPECT_EQ("11", Q("SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO WHERE DATA_EMISSAO = :D",
                      {{"D", "05/03/2026 10:00"}}));
    EXPECT_EQ("10", Q("SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO WHERE DATA_EMISSAO = :D AND VALOR > :V",
                      {{"D", "01/03/2026"}, {"V", "100,5"}}));
    EXPECT_EQ("2", Q("SELECT CODIGO_CLIENTE FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C", {{"C", "2"}}));
    EXPECT_EQ(1722, Err("SELECT 1 FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C", {{"C", "dois"}}));
    EXPECT_EQ(1858, Err("SELECT 1 FROM TORVA_VEN.PEDIDO WHERE DATA_EMISSAO = :D", {{"D", "ontem"}}));
    // a TDateTime binds as a date, a declared type converts text
    EXPECT_EQ("12", Q("SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO WHERE DATA_EMISSAO = :D",
                      {{"D", TDateTime(ora::EncodeDate(2026, 3, 7))}}));
    EXPECT_EQ("2026-03-07",
              Q("SELECT :D FROM DUAL", {{"D", "07/03/2026", ora::BindDir::In, ora::DataKind::Date}}));
    EXPECT_EQ(1008, Err("SELECT :NAO_LIGADO FROM DUAL"));
    // one statement run again with other names, order, case, an extra name or one missing: each run
    // matches its own binds
    const String pair = "SELECT :A || '-' || :B FROM DUAL";
    EXPECT_EQ("1-2", Q(pair, {{"A", "1"}, {"B", "2"}}));
    EXPECT_EQ("1-2", Q(pair, {{"B", "2"}, {"A", "1"}}));
    EXPECT_EQ("3-4", Q(pair, {{"a", "3"}, {"b", "4"}}));
    EXPECT_EQ("5-6", Q(pair, {{"A", "5"}, {"A", "7"}, {"B", "6"}}));  // the first of a name binds
    EXPECT_EQ("5-8", Q(pair, {{"X", "9"}, {"A", "5"}, {"B", "8"}}));
    EXPECT_EQ(1008, Err(pair, {{"A", "1"}, {"C", "2"}}));
    EXPECT_EQ("1-2", Q(pair, {{"A", "1"}, {"B", "2"}}));
    // names that differ only in their last character, short and long
    const String names = "SELECT :ABCDEFGH || :ABCDEFGHI || :A FROM DUAL";
    EXPECT_EQ("123", Q(names, {{"ABCDEFGH", "1"}, {"ABCDEFGHI", "2"}, {"A", "3"}}));
    EXPECT_EQ(1008, Err(names, {{"ABCDEFGX", "1"}, {"ABCDEFGHI", "2"}, {"A", "3"}}));
    EXPECT_EQ(1008, Err(names, {{"ABCDEFGH", "1"}, {"ABCDEFGHX", "2"}, {"A", "3"}}));
    EXPECT_EQ(1008, Err(names, {{"ABCDEFGH", "1"}, {"ABCDEFGHI", "2"}, {"B", "3"}}));
    EXPECT_EQ("456", Q(names, {{"ABCDEFGH", "4"}, {"ABCDEFGHI", "5"}, {"A", "6"}}));
    s->Execute("CREATE TABLE TORVA_VEN.PAR (X NUMBER(4), Y VARCHAR2(5))");
    const String ins = "INSERT INTO TORVA_VEN.PAR VALUES (:X, :Y)";
    EXPECT_EQ(0, Err(ins, {{"X", 1}, {"Y", "um"}}));
    EXPECT_EQ(0, Err(ins, {{"Y", "dois"}, {"X", 2}}));
    EXPECT_EQ(0, Err(ins, {{"y", "tres"}, {"x", 3}}));
    EXPECT_EQ(1008, Err(ins, {{"X", 4}}));
    EXPECT_EQ(12899, Err(ins, {{"X", 5}, {"Y", "cinco!"}}));
    EXPECT_EQ("1|um;2|dois;3|tres", Q("SELECT X, Y FROM TORVA_VEN.PAR ORDER BY X"));
    // a text column between a text bind and a number: each end compares as Oracle compares it
    s->Execute("UPDATE TORVA_VEN.PEDIDO SET OBS = '10' WHERE SEQUENCIAL_PEDIDO = 10");
    EXPECT_EQ("",
              Q("SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO WHERE OBS BETWEEN :LO AND 5", {{"LO", "1"}}));
    EXPECT_EQ("10", Q("SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO WHERE OBS NOT BETWEEN :LO AND 5",
                      {{"LO", "1"}}));
    // a bound date is a date for the functions too; the same text bound with a number stays a number
    TDateTime d(ora::EncodeDate(2026, 3, 7) + 0.75);
    EXPECT_EQ("07/03/2026 18:00|2026-03-07|2026-03-08 18:00:00|07/03/2026x",
              Q("SELECT TO_CHAR(:D, 'DD/MM/YYYY HH24:MI'), TRUNC(:D), :D + 1, TRUNC(:D) || 'x' FROM DUAL",
                {{"D", d}}));
    EXPECT_EQ(
        "12",
        Q("SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO WHERE DATA_EMISSAO = TO_DATE(:D, 'DD/MM/YYYY')",
          {{"D", TDateTime(ora::EncodeDate(2026, 3, 7))}}));
    EXPECT_EQ("2,5|2|3.5|2,5x",
              Q("SELECT TO_CHAR(:D), TRUNC(:D), :D + 1, :D || 'x' FROM DUAL", {{"D", 2.5}}));
}

// A table, view or sequence named by one part is the current user's, as in Oracle: TORVA's T1 is
// TORVA.T1, read by either name.
TEST_F(Semantics, AnObjectNamedByOnePartBelongsToTheCurrentUser) {
    auto torva = db->ConnectAs("TORVA");
    torva->Execute("CREATE TABLE T1 (X NUMBER(3))");
    torva->Execute("INSERT INTO T1 VALUES (7)");
    torva->Execute("CREATE TABLE T2 AS SELECT X + 1 X FROM TORVA.T1");
    torva->Execute("CREATE VIEW V1 AS SELECT X FROM T2");
    torva->Execute("CREATE SEQUENCE S1 START WITH 5");
    EXPECT_EQ("7", Render(torva->Execute("SELECT X FROM TORVA.T1")));
    EXPECT_EQ("8|8", Render(torva->Execute("SELECT T2.X, V.X FROM TORVA.T2, TORVA.V1 V")));
    EXPECT_EQ("5|5", Render(torva->Execute("SELECT TORVA.S1.NEXTVAL, S1.NEXTVAL FROM DUAL")));  // once a row
    EXPECT_EQ("6", Render(torva->Execute("SELECT S1.NEXTVAL FROM DUAL")));
    // another user's T1 is a table of its own
    s->Execute("CREATE TABLE T1 (X NUMBER(3))");
    EXPECT_EQ("0", Q("SELECT COUNT(*) FROM VENDAS.T1"));
    EXPECT_EQ("0", Q("SELECT COUNT(*) FROM T1"));
    EXPECT_EQ("1", Render(torva->Execute("SELECT COUNT(*) FROM T1")));
    try {
        torva->Execute("CREATE TABLE TORVA.T1 (Y NUMBER)");
        ADD_FAILURE() << "expected ORA-00955";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(955, e.ErrorCode) << e.Message;
    }
}

// An index named by one part is the current user's too, dropped by either form of its name; one
// that is not there (or another user's of that name) is ORA-01418.
TEST_F(Semantics, AnIndexNamedByOnePartBelongsToTheCurrentUser) {
    auto torva = db->ConnectAs("TORVA");
    torva->Execute("CREATE TABLE T1 (X NUMBER(3))");
    const auto falha = [&](ora::Session& quem, const char* sql) {
        try {
            quem.Execute(sql);
            ADD_FAILURE() << "expected ORA-01418: " << sql;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(1418, e.ErrorCode) << sql << ": " << e.Message;
            EXPECT_EQ("ORA-01418: specified index does not exist", e.Message) << sql;
        }
    };
    falha(*torva, "DROP INDEX NAO_HA");
    falha(*torva, "DROP INDEX TORVA.NAO_HA");
    torva->Execute("CREATE INDEX I1 ON T1 (X)");
    torva->Execute("DROP INDEX TORVA.I1");
    falha(*torva, "DROP INDEX I1");
    torva->Execute("CREATE UNIQUE INDEX I2 ON TORVA.T1 (X)");
    falha(*s, "DROP INDEX I2");  // VENDAS has none of that name
    torva->Execute("DROP INDEX I2");
    torva->Execute("CREATE INDEX TORVA.I3 ON T1 (X)");
    torva->Execute("DROP INDEX I3");
    torva->Execute("CREATE UNIQUE INDEX I3 ON T1 (X)");  // the name is free again
    torva->Execute("INSERT INTO T1 VALUES (1)");
    try {
        torva->Execute("INSERT INTO T1 VALUES (1)");
        ADD_FAILURE() << "expected ORA-00001";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(1, e.ErrorCode) << e.Message;
    }
}

// A text literal holds at most 4 000 bytes (ORA-01704, refused before the statement is made, so a
// long one costs no more than its text); a longer text goes in as a bind.
TEST_F(Semantics, ATextLiteralPastFourThousandBytesIsRefused) {
    const String ok(4000, 'a'), longo(4001, 'a');
    EXPECT_EQ("4000", Q("SELECT LENGTH('" + ok + "') FROM DUAL"));
    EXPECT_EQ(1704, Err("SELECT LENGTH('" + longo + "') FROM DUAL"));
    EXPECT_EQ("ORA-01704: string literal too long", lastError);
    EXPECT_EQ(1704,
              Err("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, OBS) VALUES (90, q'[" + longo + "]')"));
    EXPECT_EQ(1704,
              Err("SELECT 1 FROM DUAL WHERE 'x' = '" + String(2000, 'b') + "''" + String(2000, 'b') + "'"));
    EXPECT_EQ("4001", Q("SELECT LENGTH(:T) FROM DUAL", {{"T", longo}}));
}

TEST_F(Semantics, Errors) {
    RunCases(
        *this,
        {
            {"INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME) VALUES (1, 'dup')", nullptr, 1},
            {"SELECT NADA FROM TORVA_FIN.CLIENTE", nullptr, 904},
            {"SELECT C.NADA FROM TORVA_FIN.CLIENTE C", nullptr, 904},
            {"SELECT * FROM TORVA_FIN.NAO_EXISTE", nullptr, 942},
            {"INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE) VALUES (9)", nullptr, 1400},
            {"UPDATE TORVA_FIN.CLIENTE SET NOME = NULL WHERE CODIGO_CLIENTE = 1", nullptr, 1407},
            {"SELECT TO_DATE('31/12/2026 10', 'DD/MM/YYYY') FROM DUAL", nullptr, 1830},
            {"SELECT TO_DATE('aa/12/2026', 'DD/MM/YYYY') FROM DUAL", nullptr, 1858},
            {"SELECT TO_DATE('10/13/2026', 'DD/MM/YYYY') FROM DUAL", nullptr, 1843},
            {"SELECT CODIGO_CLIENTE FROM TORVA_FIN.CLIENTE, TORVA_VEN.PEDIDO", nullptr, 918},
            {"INSERT INTO TORVA_VEN.ITEM_PEDIDO VALUES (9, 99, 'X', 1, 1)", nullptr, 2291},
            {"DELETE FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10", nullptr, 2292},
            // an UPDATE breaks its own foreign key (2291) or the key its children hold (2292)
            {"UPDATE TORVA_VEN.PEDIDO SET CODIGO_CLIENTE = 9 WHERE SEQUENCIAL_PEDIDO = 10", nullptr, 2291},
            {"UPDATE TORVA_VEN.ITEM_PEDIDO SET SEQUENCIAL_PEDIDO = 99 WHERE SEQUENCIAL_ITEM_PEDIDO = 1",
             nullptr, 2291},
            {"UPDATE TORVA_FIN.CLIENTE SET CODIGO_CLIENTE = 9 WHERE CODIGO_CLIENTE = 1", nullptr, 2292},
            {"UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO = 20, VALOR = 1 WHERE SEQUENCIAL_PEDIDO = 10",
             nullptr, 2292},
            {"INSERT INTO TORVA_VEN.ITEM_PEDIDO VALUES (9, 10, 'COSTELA', 1, 1)", nullptr, 1},
            {"UPDATE TORVA_VEN.PEDIDO SET OBS = RPAD('x', 101, 'x') WHERE SEQUENCIAL_PEDIDO = 10", nullptr,
             12899},
            {"UPDATE TORVA_FIN.CLIENTE SET LIMITE = 12345678901.5 WHERE CODIGO_CLIENTE = 1", nullptr, 1438},
            {"SELECT NOME FROM TORVA_FIN.CLIENTE WHERE", nullptr, 936},
            {"SELECT NOME TORVA_FIN.CLIENTE", nullptr, 923},
            {"SELECT (1 + 2 FROM DUAL", nullptr, 907},
            {"SELECT 'abc FROM DUAL", nullptr, 1756},
            {"FOO BAR", nullptr, 900},
            {"SELECT 1 FROM DUAL)", nullptr, 933},
        });
    // texts and positions
    EXPECT_EQ(1, Err("INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME) VALUES (1, 'dup')"));
    EXPECT_EQ("ORA-00001: unique constraint (TORVA_FIN.PK_CLIENTE) violated", lastError);
    Err("INSERT INTO TORVA_VEN.ITEM_PEDIDO VALUES (9, 10, 'COSTELA', 1, 1)");
    EXPECT_EQ("ORA-00001: unique constraint (TORVA_VEN.UK_ITEM_PRODUTO) violated", lastError);
    Err("INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE) VALUES (9)");
    EXPECT_EQ("ORA-01400: cannot insert NULL into (\"TORVA_FIN\".\"CLIENTE\".\"NOME\")", lastError);
    Err("SELECT * FROM TORVA_FIN.NAO_EXISTE");
    EXPECT_EQ("ORA-00942: table or view does not exist", lastError);
    Err("SELECT NADA FROM DUAL");
    EXPECT_EQ("ORA-00904: \"NADA\": invalid identifier", lastError);
    Err("SELECT 1 FROM DUAL WHERE 1 = 'x'");
    EXPECT_EQ("ORA-01722: invalid number", lastError);
    Err("SELECT NOME\n  FROM TORVA_FIN.CLIENTE\n WHERE CODIGO_CLIENTE = = 1");
    EXPECT_EQ("ORA-00936: missing expression (line 3, column 25)", lastError);
    Err("INSERT INTO TORVA_VEN.ITEM_PEDIDO VALUES (9, 99, 'X', 1, 1)");
    EXPECT_EQ("ORA-02291: integrity constraint (TORVA_VEN.FK_ITEM_PEDIDO) violated - parent key not found",
              lastError);
    Err("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO = 20 WHERE SEQUENCIAL_PEDIDO = 10");
    EXPECT_EQ("ORA-02292: integrity constraint (TORVA_VEN.FK_ITEM_PEDIDO) violated - child record found",
              lastError);
    Err("UPDATE TORVA_VEN.ITEM_PEDIDO SET SEQUENCIAL_PEDIDO = 99 WHERE SEQUENCIAL_ITEM_PEDIDO = 1");
    EXPECT_EQ("ORA-02291: integrity constraint (TORVA_VEN.FK_ITEM_PEDIDO) violated - parent key not found",
              lastError);
    // a failed statement leaves no trace
    EXPECT_EQ("3", Q("SELECT COUNT(*) FROM TORVA_FIN.CLIENTE"));
    EXPECT_EQ("10;11;12", Q("SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO ORDER BY 1"));
}

}  // namespace
}  // namespace oratest
