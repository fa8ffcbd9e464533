// Statements that are long, deep or odd end in a result or an Oracle error: never a crash, never a
// misleading answer.
#include <functional>

#include "Fixture.h"

namespace {

using oratest::Db;

class Limits : public Db {};

// first op second op second ... (count operands in all)
String Chain(const String& first, const String& op, const String& next, int count) {
    String s = first;
    s.reserve(static_cast<size_t>(count) * (op.size() + next.size()));
    for (int i = 1; i < count; ++i) s += op + next;
    return s;
}

TEST_F(Limits, FlatChainsOfAHundredThousandTermsAnswer) {
    constexpr int n = 100000;
    constexpr int m = 20000;  // past every depth limit as well, in less time
    struct Case {
        const char* what;
        String sql;
        const char* expected;
    };
    const Case cases[] = {
        {"OR, the last term matches",
         "SELECT CODIGO_CLIENTE FROM TORVA_FIN.CLIENTE WHERE " +
             Chain("CODIGO_CLIENTE = 9", " OR ", "CODIGO_CLIENTE = 9", n - 1) + " OR CODIGO_CLIENTE = 3",
         "3"},
        // NULL OR NULL ... is NULL, so NOT of it keeps no row of a NULL city
        {"NOT of an OR with NULLs",
         "SELECT CODIGO_CLIENTE FROM TORVA_FIN.CLIENTE WHERE NOT (" +
             Chain("CIDADE = 'x'", " OR ", "CIDADE = 'y'", m) + ") ORDER BY 1",
         "1;2"},
        {"AND",
         "SELECT COUNT(*) FROM TORVA_FIN.CLIENTE WHERE " + Chain("1 = 1", " AND ", "NOME IS NOT NULL", m),
         "3"},
        {"AND with one NULL term",
         "SELECT COUNT(*) FROM TORVA_FIN.CLIENTE WHERE " + Chain("1 = 1", " AND ", "1 = 1", m) +
             " AND CIDADE IS NULL",
         "1"},
        {"|| skipping NULLs", "SELECT " + Chain("'a'", " || ", "NULL", m) + " || 'b' FROM DUAL", "ab"},
        {"|| of columns",
         "SELECT LENGTH(" + Chain("NOME", " || ", "NULL || CIDADE", 1000) +
             ") FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 2",
         "7002"},
        {"+", "SELECT " + Chain("1", "+", "1", n) + " FROM DUAL", "100000"},
        {"+ and - of decimals", "SELECT " + Chain("0.1", " + ", "0.2 - 0.1", m / 2) + " FROM DUAL", "1000"},
        {"+ with a NULL", "SELECT " + Chain("1", "+", "1", m) + " + NULL FROM DUAL", "NULL"},
        {"* and /", "SELECT " + Chain("2", "*", "3/3", m / 2) + " FROM DUAL", "2"},
        {"a date plus and minus days",
         "SELECT DATA_CADASTRO" + Chain("", " + 2", " - 2", m) +
             " + 1 FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 1",
         "2026-01-11"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, Q(c.sql)) << c.what;
    // a division by zero anywhere in a long chain is still ORA-01476, a word ORA-01722
    EXPECT_EQ(1476, Err("SELECT " + Chain("2", "*", "3/3", m / 2) + " / 0 * 5 FROM DUAL"));
    EXPECT_EQ(1722, Err("SELECT " + Chain("1", "+", "1", m) + " - 'x' FROM DUAL"));
    // as a statement's condition, in UPDATE and DELETE
    EXPECT_EQ(
        1, s->Execute("UPDATE TORVA_FIN.CLIENTE SET LIMITE = 1 WHERE " +
                      Chain("CODIGO_CLIENTE = 9", " OR ", "CODIGO_CLIENTE = 9", n) + " OR NOME = 'ana maria'")
               .RowsAffected);
    EXPECT_EQ(1, s->Execute("DELETE FROM TORVA_FIN.CLIENTE WHERE " + Chain("LIMITE = 1", " AND ", "1 = 1", m))
                     .RowsAffected);
    EXPECT_EQ("1;3", Q("SELECT CODIGO_CLIENTE FROM TORVA_FIN.CLIENTE ORDER BY 1"));
}

TEST_F(Limits, NestingBeyondTheLimitsEndsInAnOracleError) {
    struct Case {
        const char* what;
        String sql;
        const char* message;
    };
    const Case cases[] = {
        {"100 000 IS NULL", "SELECT 1 FROM DUAL WHERE 1" + Chain("", "", " IS NULL", 100000),
         "expression too complex"},
        // + and || have one precedence: alternating them nests one level per operator
        {"+ and || alternating", "SELECT " + Chain("1", " + 1 || ", "1", 50000) + " FROM DUAL",
         "expression too complex"},
        {"100 000 parentheses", "SELECT " + String(100000, '(') + "1" + String(100000, ')') + " FROM DUAL",
         "too deeply nested"},
        {"100 000 minus signs", "SELECT " + Chain("", "", "- ", 100000) + "1 FROM DUAL", "too deeply nested"},
        {"100 000 NOT", "SELECT 1 FROM DUAL WHERE " + Chain("", "", "NOT ", 100000) + "1 = 1",
         "too deeply nested"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(900, Err(c.sql));
        EXPECT_NE(String::npos, lastError.find(c.message)) << lastError;
    }
    // the session still works
    EXPECT_EQ("2", Q("SELECT 1 + 1 FROM DUAL"));
}

TEST_F(Limits, LongChainsThatStatementsBuildRunWithTheRightAnswer) {
    // a filter of 500 criteria, two of which match
    String filter =
        Chain("CODIGO_CLIENTE = 1", " OR ", "CODIGO_CLIENTE = 9999", 499) + " OR CODIGO_CLIENTE = 3";
    EXPECT_EQ("1;3", Q("SELECT CODIGO_CLIENTE FROM TORVA_FIN.CLIENTE WHERE " + filter + " ORDER BY 1"));
    // with binds, in the order written
    String withBinds = "CODIGO_CLIENTE = :B0";
    std::vector<ora::Bind> binds{{"B0", 2}};
    for (int i = 1; i < 500; ++i) {
        withBinds += " OR CODIGO_CLIENTE = :B" + std::to_string(i);
        binds.push_back({"B" + std::to_string(i), i == 499 ? 3 : 1000 + i});
    }
    EXPECT_EQ("2;3",
              Q("SELECT CODIGO_CLIENTE FROM TORVA_FIN.CLIENTE WHERE " + withBinds + " ORDER BY 1", binds));
    // 500 conditions joined by AND, all true
    EXPECT_EQ("3", Q("SELECT COUNT(*) FROM TORVA_FIN.CLIENTE WHERE " +
                     Chain("1 = 1", " AND ", "NOME IS NOT NULL", 500)));
    // a concatenation of 500 operands, columns and numbers among them
    String concat = Chain("NOME", " || ", "'-' || CODIGO_CLIENTE", 250);
    String expected = "Ana";
    for (int i = 1; i < 250; ++i) expected += "-1";
    EXPECT_EQ(expected, Q("SELECT " + concat + " FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 1"));
    EXPECT_EQ(String(500, 'x'), Q("SELECT " + Chain("'x'", "||", "'x'", 500) + " FROM DUAL"));
    // sums and products
    EXPECT_EQ("500", Q("SELECT " + Chain("1", " + ", "1", 500) + " FROM DUAL"));
    EXPECT_EQ("-498", Q("SELECT " + Chain("1", " - ", "1", 500) + " FROM DUAL"));
    EXPECT_EQ("1", Q("SELECT " + Chain("2", " * ", "1", 300) + " / 2 FROM DUAL"));
    EXPECT_EQ("1", Q("SELECT 1048576" + Chain("", " / ", "2", 21) + " FROM DUAL"));
    EXPECT_EQ("850", Q("SELECT " + Chain("LIMITE", " - ", "100 + 100", 200) +
                       " - 150.5 FROM TORVA_FIN.CLIENTE "
                       "WHERE CODIGO_CLIENTE = 1"));
}

TEST_F(Limits, FlatChainsKeepOracleSemantics) {
    struct Case {
        const char* sql;
        const char* expected;
    };
    const Case cases[] = {
        {"SELECT 10 - 2 - 3 FROM DUAL", "5"},
        {"SELECT 10 - (2 - 3) FROM DUAL", "11"},
        {"SELECT 2 * 3 + 4 * 5 - 6 / 3 FROM DUAL", "24"},
        {"SELECT 12 / 2 / 3 * 4 FROM DUAL", "8"},
        {"SELECT 12 / (2 * 3) FROM DUAL", "2"},
        {"SELECT '5' + 1 - '2' FROM DUAL", "4"},
        {"SELECT :N + 1 + :N FROM DUAL", "7"},
        {"SELECT DATA_CADASTRO + 1 - 1 + 2 FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 1", "2026-01-12"},
        {"SELECT DATA_CADASTRO - DATA_CADASTRO + 1 FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 1", "1"},
        {"SELECT 1 + DATA_CADASTRO - 1 FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 1", "2026-01-10"},
        {"SELECT 0.1 + 0.2 - 0.3 + 1 FROM DUAL", "1"},
        {"SELECT 0.1 + 0.2 + 0.3 FROM DUAL", "0.6"},
        {"SELECT 10 / 4 * 2 / 5 FROM DUAL", "1"},
        {"SELECT 1 + NULL - 2 * 3 FROM DUAL", "NULL"},
        {"SELECT 'a' || NULL || 'b' || 1 || 'c' FROM DUAL", "ab1c"},
        {"SELECT NVL(NULL || NULL, 'nulo') FROM DUAL", "nulo"},
        {"SELECT COUNT(*) FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 1 OR CODIGO_CLIENTE = 2 AND CIDADE "
         "IS NULL",
         "1"},
        {"SELECT COUNT(*) FROM TORVA_FIN.CLIENTE WHERE (CODIGO_CLIENTE = 1 OR CODIGO_CLIENTE = 2) AND LIMITE "
         "> 0",
         "1"},
        {"SELECT COUNT(*) FROM TORVA_FIN.CLIENTE WHERE NOT CODIGO_CLIENTE = 1 AND NOT CODIGO_CLIENTE = 2",
         "1"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, Q(c.sql, {{"N", 3}})) << c.sql;
}

TEST_F(Limits, InListOfMoreThanAThousandExpressions) {
    auto inList = [](int n) {
        return "SELECT COUNT(*) FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE IN (" + Chain("1", ",", "3", n) +
               ")";
    };
    EXPECT_EQ("2", Q(inList(1000)));
    EXPECT_EQ(1795, Err(inList(1001)));
    EXPECT_NE(String::npos, lastError.find("maximum number of expressions in a list is 1000"));
    // a subquery has no such limit, nor does a list of rows... each row counts as one expression
    EXPECT_EQ(1795, Err("SELECT 1 FROM DUAL WHERE (1, 2) IN (" + Chain("(1, 2)", ",", "(3, 4)", 1001) + ")"));
}

TEST_F(Limits, NamedArgumentsGoToTheirParameters) {
    db->RegisterFunction(
        "TORVA.PKG_TESTE.DIFERENCA",
        [](ora::Session&, std::span<const Variant> a) {
            return Variant(a[0].AsInt64() * 100 + a[1].AsInt64() * 10 + (a.size() > 2 ? a[2].AsInt64() : 0));
        },
        ora::DataKind::Number,
        {{"P_A", ora::BindDir::In, ora::DataKind::Number},
         {"P_B", ora::BindDir::In, ora::DataKind::Number, Variant(5)},
         {"P_C", ora::BindDir::In, ora::DataKind::Number, Variant(7)}});
    db->RegisterFunction("TORVA.PKG_TESTE.SEM_NOMES", [](ora::Session&, std::span<const Variant> a) {
        return Variant(static_cast<Int64>(a.size()));
    });
    struct Case {
        const char* call;
        const char* expected;  // nullptr: PLS-00306
    };
    const Case cases[] = {
        {"TORVA.PKG_TESTE.DIFERENCA(1, 2, 3)", "123"},
        {"TORVA.PKG_TESTE.DIFERENCA(p_b => 2, p_a => 1)", "127"},
        {"TORVA.PKG_TESTE.DIFERENCA(P_C => 3, P_A => 1)", "153"},  // P_B in the middle takes its default
        {"TORVA.PKG_TESTE.DIFERENCA(1, p_c => 9)", "159"},
        {"TORVA.PKG_TESTE.DIFERENCA(p_a => 1, 2)", nullptr},         // positional after named
        {"TORVA.PKG_TESTE.DIFERENCA(p_x => 1)", nullptr},            // no such parameter
        {"TORVA.PKG_TESTE.DIFERENCA(p_a => 1, p_a => 2)", nullptr},  // twice
        {"TORVA.PKG_TESTE.DIFERENCA(p_b => 1)", nullptr},            // P_A has no default
        {"TORVA.PKG_TESTE.SEM_NOMES(p_a => 1)", nullptr},            // no parameter names to map to
    };
    for (const auto& c : cases) {
        String sql = String("SELECT ") + c.call + " FROM DUAL";
        if (c.expected) {
            EXPECT_EQ(c.expected, Q(sql)) << c.call;
        } else {
            EXPECT_EQ(6553, Err(sql)) << c.call;
            EXPECT_NE(String::npos, lastError.find("PLS-306")) << lastError;
        }
    }
    EXPECT_EQ(907, Err("SELECT UPPER(p_texto => 'a') FROM DUAL"));
}

TEST_F(Limits, ToDateTakesWhatTheTextLeavesOutFromTheSessionClock) {
    // the session's clock says 2026-03-15; a wall clock in another month or year must not show
    s->SetClock([] { return TDateTime(ora::EncodeDate(2031, 7, 20) + 0.5); });
    EXPECT_EQ("2031-07-05", Q("SELECT TO_DATE('05', 'DD') FROM DUAL"));
    EXPECT_EQ("2031-02-01", Q("SELECT TO_DATE('02', 'MM') FROM DUAL"));
    EXPECT_EQ("2031-12-25 10:30:00", Q("SELECT TO_DATE('25/12 10:30', 'DD/MM HH24:MI') FROM DUAL"));
    EXPECT_EQ("2031-07-01 08:00:00", Q("SELECT TO_DATE('08', 'HH24') FROM DUAL"));
    EXPECT_EQ("2029-07-01", Q("SELECT TO_DATE('29', 'YY') FROM DUAL"));
    EXPECT_EQ("2029-03-04", Q("SELECT TO_DATE('04/03/2029', 'DD/MM/YYYY') FROM DUAL"));
}

// A host that fixes the day (torva-host run --now) fixes SYSDATE for every connection it opens, the
// services' own too, not only the one it set a clock on.
TEST_F(Limits, AConnectionWithoutAClockOfItsOwnTakesTheDayTheHostFixed) {
    auto outra = db->ConnectAs("VENDAS", 8);
    {
        TScopedClock dia(TDateTime(ora::EncodeDate(2024, 3, 15) + 10.0 / 24 + 0.4 / 86400));
        EXPECT_EQ(
            oratest::Render(outra->Execute("SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS') FROM DUAL")),
            "15/03/2024 10:00:00");
    }
    EXPECT_NE(oratest::Render(outra->Execute("SELECT TO_CHAR(SYSDATE, 'YYYY') FROM DUAL")), "2024");
}

TEST_F(Limits, EngineFailuresBecomeTheOracleErrorTheStatementDeserves) {
    // sequence options past the engine's 64 bits, or not whole: Oracle's own errors
    EXPECT_EQ(4003, Err("CREATE SEQUENCE TORVA_VEN.SQ_GRANDE START WITH 99999999999999999999"));
    EXPECT_EQ(4003, Err("CREATE SEQUENCE TORVA_VEN.SQ_GRANDE INCREMENT BY -99999999999999999999"));
    EXPECT_EQ(4001, Err("CREATE SEQUENCE TORVA_VEN.SQ_GRANDE START WITH 1.5"));
    EXPECT_EQ(2289, Err("SELECT TORVA_VEN.SQ_GRANDE.NEXTVAL FROM DUAL"));  // nothing was made
    // a routine that throws a standard exception of its own
    db->RegisterFunction("TORVA.PKG_TESTE.ESTOURA", [](ora::Session&, std::span<const Variant>) -> Variant {
        return Variant(static_cast<Int64>(std::stoll("99999999999999999999")));
    });
    EXPECT_EQ(1426, Err("SELECT TORVA.PKG_TESTE.ESTOURA FROM DUAL"));
    // the session goes on
    EXPECT_EQ("100", Q("SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL"));
}

TEST_F(Limits, RecursiveSqlStopsAtOraclesLimit) {
    db->RegisterFunction("TORVA.PKG_TESTE.RECURSIVA", [](ora::Session& ses, std::span<const Variant>) {
        return ses.Execute("SELECT TORVA.PKG_TESTE.RECURSIVA FROM DUAL").Rows[0][0];
    });
    EXPECT_EQ(36, Err("SELECT TORVA.PKG_TESTE.RECURSIVA FROM DUAL"));
    EXPECT_EQ("1", Q("SELECT 1 FROM DUAL"));
}

}  // namespace
