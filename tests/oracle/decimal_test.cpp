// NUMBER and DATE are decimal: one table of cases, each run three ways (literals in SQL, the same
// numbers bound by the client as doubles, and as PL/SQL variables). Every case differs from what
// plain binary doubles give (0.1 + 0.2 is 0.30000000000000004 there), and a number result is
// compared as the shortest text that reads back as the same double, so noise cannot hide.
#include <charconv>
#include <cmath>
#include <random>

#include "Fixture.h"

namespace oratest {
namespace {

// The exact double as the shortest text that reads back as it; dates as yyyy-mm-dd hh:mi:ss.
String Exact(const Variant& v) {
    switch (v.VarType()) {
        case varNull:
        case varEmpty:
            return "NULL";
        case varDate:
            return ora::FormatDate(v.AsDateTime().Value, "YYYY-MM-DD HH24:MI:SS");
        case varInt64:
        case varInteger:
        case varSmallint:
            return std::to_string(v.AsInt64());
        case varDouble:
        case varSingle:
        case varCurrency: {
            char buf[64];
            auto r = std::to_chars(buf, buf + sizeof buf, v.AsFloat());
            return String(buf, r.ptr);
        }
        default:
            return v.AsString();
    }
}

struct Case {
    String expr;
    const char* value;  // Exact() of the result, or nullptr when the case raises
    int error = 0;
};

// Number literals of a case become the operands: inside NUMBER(p,s) they stay part of the type.
struct Operand {
    String name, text;
};

String WithOperands(const String& expr, std::vector<Operand>& ops, const char* prefix) {
    auto toks = ora::Tokenize(expr);
    String out;
    int at = 0, typeDepth = 0;
    for (size_t i = 0; i < toks.size(); ++i) {
        const ora::Token& t = toks[i];
        if (t.Kind == ora::TokenKind::End) break;
        if (t.Is("NUMBER") && i + 1 < toks.size() && toks[i + 1].Is("(")) typeDepth = 1;
        if (typeDepth && t.Is(")")) typeDepth = 0;
        if (t.Kind != ora::TokenKind::Number || typeDepth) continue;
        out += expr.substr(static_cast<size_t>(at), static_cast<size_t>(t.Pos - at));
        String name = "N" + std::to_string(ops.size() + 1);
        ops.push_back({name, t.Text});
        out += prefix + name;
        at = t.Pos + t.Len;
    }
    return out + expr.substr(static_cast<size_t>(at));
}

Variant ClientValue(const String& text) {
    if (text.find_first_of(".eE") == String::npos) return Variant(static_cast<Int64>(std::stoll(text)));
    return Variant(std::strtod(text.c_str(), nullptr));  // inf for 1e999: the engine must refuse it
}

class Decimal : public Db {
  public:
    // "y" / "n" of a condition, as SQL and PL/SQL see it.
    static String Cond(const char* c) { return String("CASE WHEN ") + c + " THEN 'y' ELSE 'n' END"; }

    void Check(const Case& c, const std::function<Variant()>& run) {
        if (c.value) {
            try {
                EXPECT_EQ(c.value, Exact(run()));
            } catch (const EDatabaseError& e) {
                ADD_FAILURE() << e.Message;
            }
            return;
        }
        try {
            Variant v = run();
            ADD_FAILURE() << "expected ORA-" << c.error << ", got " << Exact(v);
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(c.error, e.ErrorCode) << e.Message;
        }
    }

    // Runs each case as SQL, with its numbers bound, and in a PL/SQL block.
    void RunEveryWay(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.expr);
            {
                SCOPED_TRACE("SQL");
                Check(c, [&] { return s->Evaluate(c.expr); });
            }
            {
                SCOPED_TRACE("bound");
                std::vector<Operand> ops;
                String expr = WithOperands(c.expr, ops, ":");
                std::vector<ora::Bind> b;
                for (const auto& o : ops) b.emplace_back(o.name, ClientValue(o.text));
                Check(c, [&] { return s->Evaluate(expr, b); });
            }
            {
                SCOPED_TRACE("PL/SQL");
                std::vector<Operand> ops;
                String expr = WithOperands(c.expr, ops, "");
                String block = "DECLARE ";
                for (const auto& o : ops) block += o.name + " NUMBER := " + o.text + "; ";
                block += "BEGIN :R := " + expr + "; END;";
                Check(c, [&] {
                    std::vector<ora::Bind> b{{"R", Null, ora::BindDir::Out}};
                    s->Execute(block, b);
                    return b[0].Value;
                });
            }
        }
    }
};

TEST_F(Decimal, ArithmeticConversionsAndComparisons) {
    RunEveryWay({
        // sums and differences
        {"0.1 + 0.2", "0.3"},
        {"0.7 + 0.1", "0.8"},
        {"0.3 - 0.1", "0.2"},
        {"1 - 0.9", "0.1"},
        {"8.2 - 0.2", "8"},
        // money: quantity times price, percentages, discounts
        {"1.1 * 3", "3.3"},
        {"100 * 1.1", "110"},
        {"4.35 * 100", "435"},
        {"9.95 * 3", "29.85"},
        {"79.9 * 0.1", "7.99"},
        {"35.99 * 1.1", "39.589"},
        {"150 * 0.07", "10.5"},
        {"0.1 * 0.1", "0.01"},
        {"3 * 0.1 / 3", "0.1"},
        // division
        {"3.3 / 1.1", "3"},
        {"1.21 / 1.1", "1.1"},
        {"(1 - 0.9) * 10", "1"},
        // rounding and truncation to 2 places and to whole units
        {"ROUND(29.9 * 0.15, 2)", "4.49"},
        {"ROUND(1.005, 2)", "1.01"},
        {"ROUND(0.145 * 10, 1)", "1.5"},
        {"TRUNC(4.35 * 100)", "435"},
        {"TRUNC((1 - 0.9) * 10)", "1"},
        {"TRUNC(0.57 * 100, 0)", "57"},
        {"CAST(2.675 AS NUMBER(3,2))", "2.68"},
        {"CAST(0.1 + 0.2 AS NUMBER(5,2))", "0.3"},
        {"CAST(-0.5 AS NUMBER(1))", "-1"},
        // conversions to text and back
        {"TO_CHAR(0.1 + 0.2)", ",3"},
        {"TO_CHAR(1.15 * 100)", "115"},
        {"TO_CHAR(29.9 * 0.15, 'FM990D00')", "4,49"},
        {"TO_CHAR(0.1 + 0.2, 'FM0D00000000000000000000')", "0,30000000000000000000"},
        {"TO_CHAR(1e23 + 1e22, 'FM999G999G999G999G999G999G999G999')", "110.000.000.000.000.000.000.000"},
        {"TO_NUMBER(TO_CHAR(0.7 + 0.1))", "0.8"},
        {"'0,1' + 0.2", "0.3"},
        // comparisons
        {Cond("0.1 + 0.2 = 0.3"), "y"},
        {Cond("0.1 * 3 = 0.3"), "y"},
        {Cond("1 - 0.9 = 0.1"), "y"},
        {Cond("1.15 * 100 >= 115"), "y"},
        {Cond("0.57 * 100 < 57"), "n"},
        {Cond("1.1 * 3 <= 3.3"), "y"},
        {Cond("TO_NUMBER('0,1') + TO_NUMBER('0,2') = 0.3"), "y"},
        {Cond("0.1 + 0.2 BETWEEN 0.3 AND 0.3"), "y"},
        {Cond("0.1 + 0.2 IN (0.3, 0.4)"), "y"},
        {Cond("GREATEST(0.1 + 0.2, 0.3) = LEAST(0.3, 0.7 - 0.4)"), "y"},
        // dates keep whole seconds
        {Cond("TO_DATE('15/03/2024 10:00', 'DD/MM/YYYY HH24:MI') + 1/24 >= "
              "TO_DATE('15/03/2024 11:00', 'DD/MM/YYYY HH24:MI')"),
         "y"},
        {Cond("TO_DATE('15/03/2024 10:00', 'DD/MM/YYYY HH24:MI') + 1/3 = "
              "TO_DATE('15/03/2024 18:00', 'DD/MM/YYYY HH24:MI')"),
         "y"},
        {Cond("TO_DATE('15/03/2024 10:00', 'DD/MM/YYYY HH24:MI') + 90/1440 = "
              "TO_DATE('15/03/2024 11:30', 'DD/MM/YYYY HH24:MI')"),
         "y"},
        {Cond("TO_DATE('15/03/2024 11:00', 'DD/MM/YYYY HH24:MI') - 1/24 = "
              "TO_DATE('15/03/2024 10:00', 'DD/MM/YYYY HH24:MI')"),
         "y"},
        {"(TO_DATE('15/03/2024 11:00', 'DD/MM/YYYY HH24:MI') - TO_DATE('15/03/2024 10:00', 'DD/MM/YYYY "
         "HH24:MI')) "
         "* 24 * 60",
         "60"},
        {Cond("ROUND(TO_DATE('15/03/2024 10:29:31', 'DD/MM/YYYY HH24:MI:SS'), 'MI') = "
              "TO_DATE('15/03/2024 10:30', 'DD/MM/YYYY HH24:MI')"),
         "y"},
        {Cond("ROUND(TO_DATE('15/03/2024 10:31', 'DD/MM/YYYY HH24:MI'), 'HH') + 7/24 = "
              "TO_DATE('15/03/2024 18:00', 'DD/MM/YYYY HH24:MI')"),
         "y"},
        {"TO_DATE('15/03/2024 10:00', 'DD/MM/YYYY HH24:MI') + 1/3", "2024-03-15 18:00:00"},
        {"TO_DATE('15/03/2024 10:00', 'DD/MM/YYYY HH24:MI') + 1.4/86400", "2024-03-15 10:00:01"},
    });
}

TEST_F(Decimal, RangeAndText) {
    RunEveryWay({
        // every digit printed, never cut and never binary noise
        {"TO_CHAR(1e47)", "100000000000000000000000000000000000000000000000"},
        {"TO_CHAR(123456789012345 * 1e34)", "1234567890123450000000000000000000000000000000000"},
        {"TO_CHAR(-1e60)", "-1000000000000000000000000000000000000000000000000000000000000"},
        {"TO_CHAR(1e100)", "1E+100"},
        {"TO_CHAR(1.5e-100)", "1,5E-100"},
        // tiny values are not 0
        {"TO_CHAR(1e-20)", ",00000000000000000001"},
        {"TO_CHAR(-0.0000000000015)", "-,0000000000015"},
        {"0.00000000000000000001 * 3", "3e-20"},
        // overflow: past NUMBER's range
        {"1e999", nullptr, 1426},
        {"-1e999", nullptr, 1426},
        {"1e125 * 10", nullptr, 1426},
        {"9e125 + 9e125", nullptr, 1426},
        {"POWER(10, 126)", nullptr, 1426},
        {"TO_NUMBER('1e200')", nullptr, 1426},
        // a precision too small for the value, as an INSERT reports it
        {"CAST(123.456 AS NUMBER(2))", nullptr, 1438},
        {"CAST(99.995 AS NUMBER(4,2))", nullptr, 1438},
        {"CAST('1234,5' AS NUMBER(5,2))", nullptr, 1438},
        // dates from year 1 to 9999
        {"TO_DATE('31/12/9999', 'DD/MM/YYYY') + 1", nullptr, 1841},
        {"TO_DATE('01/01/0001', 'DD/MM/YYYY') - 1", nullptr, 1841},
        {"ADD_MONTHS(TO_DATE('15/12/9999', 'DD/MM/YYYY'), 1)", nullptr, 1841},
        {"TO_DATE('31/12/9999 23:59:59', 'DD/MM/YYYY HH24:MI:SS') + 1/86400", nullptr, 1841},
        {"TO_DATE('31/12/9999', 'DD/MM/YYYY') + 0.5", "9999-12-31 12:00:00"},
        {"TO_DATE('01/01/2024', 'DD/MM/YYYY') + TO_DATE('02/01/2024', 'DD/MM/YYYY')", nullptr, 975},
    });
}

// Ten NUMBER(12,2) rows of 0.10 (group A) and a few money amounts (group B).
class DecimalSums : public Decimal {
  public:
    void SetUp() override {
        Decimal::SetUp();
        s->Execute(
            "CREATE TABLE TORVA.VALOR (ID NUMBER(5) PRIMARY KEY, G CHAR(1), V NUMBER(12,2), P NUMBER(5,2))");
    }
    static constexpr const char* kAmountsB[] = {"0.7", "0.1", "19.99", "5.01", "0.15"};
    static constexpr const char* kPercentB[] = {"12.5", "7", "17.5", "0.5", "3"};

    void FillWithLiterals() {
        for (int i = 1; i <= 10; ++i)
            s->Execute("INSERT INTO TORVA.VALOR VALUES (" + std::to_string(i) + ", 'A', 0.10, 10)");
        for (int i = 0; i < 5; ++i)
            s->Execute("INSERT INTO TORVA.VALOR VALUES (" + std::to_string(11 + i) + ", 'B', " +
                       kAmountsB[i] + ", " + kPercentB[i] + ")");
    }
    void FillWithBinds() {
        for (int i = 1; i <= 15; ++i) {
            bool a = i <= 10;
            std::vector<ora::Bind> b{{"ID", i},
                                     {"G", a ? "A" : "B"},
                                     {"V", a ? 0.1 : std::strtod(kAmountsB[i - 11], nullptr)},
                                     {"P", a ? 10.0 : std::strtod(kPercentB[i - 11], nullptr)}};
            s->Execute("INSERT INTO TORVA.VALOR VALUES (:ID, :G, :V, :P)", b);
        }
    }
    void FillWithBlock() {
        s->Execute(
            "DECLARE V NUMBER := 0; BEGIN "
            "FOR I IN 1..10 LOOP V := V + 0.1; INSERT INTO TORVA.VALOR VALUES (I, 'A', 0.1, 10); END LOOP; "
            "INSERT INTO TORVA.VALOR VALUES (11, 'B', V - 0.3, 12.5); "  // 0.7
            "INSERT INTO TORVA.VALOR VALUES (12, 'B', V / 10, 7); "      // 0.1
            "INSERT INTO TORVA.VALOR VALUES (13, 'B', 19.99, V * 17.5); "
            "INSERT INTO TORVA.VALOR VALUES (14, 'B', 5.01, V / 2); "
            "INSERT INTO TORVA.VALOR VALUES (15, 'B', 0.15, V * 3); "
            "END;");
    }

    void RunSums() {
        RunCases({
            {"SELECT SUM(V) FROM TORVA.VALOR WHERE G = 'A'", "1"},
            {"SELECT CASE WHEN SUM(V) = 1 THEN 'y' ELSE 'n' END FROM TORVA.VALOR WHERE G = 'A'", "y"},
            {"SELECT COUNT(*) FROM TORVA.VALOR WHERE G = 'A' HAVING SUM(V) >= 1", "10"},
            {"SELECT G FROM TORVA.VALOR GROUP BY G HAVING SUM(V) = 1", "A"},
            {"SELECT AVG(V), SUM(V * 3), SUM(V) - 1 FROM TORVA.VALOR WHERE G = 'A'", "0.1|3|0"},
            {"SELECT SUM(V) OVER (ORDER BY ID) FROM TORVA.VALOR WHERE ID IN (1, 2, 3)", "0.1;0.2;0.3"},
            {"SELECT DISTINCT SUM(V) OVER (PARTITION BY G) FROM TORVA.VALOR WHERE G = 'A'", "1"},
            {"SELECT SUM(V) FROM TORVA.VALOR WHERE ID IN (11, 12)", "0.8"},
            {"SELECT AVG(V) OVER (ORDER BY ID ROWS BETWEEN 1 PRECEDING AND CURRENT ROW), "
             "SUM(V) OVER (ORDER BY ID ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM TORVA.VALOR "
             "WHERE ID BETWEEN 10 AND 12",
             "0.1|0.1;0.4|0.8;0.4|0.8"},
            {"SELECT SUM(V), AVG(V), COUNT(V) FROM TORVA.VALOR WHERE ID > 99", "NULL|NULL|0"},
            // numbers join as their text in the session's format
            {"SELECT LISTAGG(V * 3, ' ') FROM TORVA.VALOR WHERE ID BETWEEN 10 AND 12", ",3 2,1 ,3"},
            // integers add up exactly past a double's 53 bits
            {"SELECT SUM(X) FROM (SELECT 9007199254740993 X FROM DUAL UNION ALL SELECT 2 FROM DUAL)",
             "9007199254740995"},
            {"SELECT SUM(V), SUM(V * P / 100), ROUND(SUM(V * P / 100), 2) FROM TORVA.VALOR WHERE G = 'B'",
             "25.95|3.6223|3.62"},
            {"SELECT ROUND(AVG(V), 2), AVG(P) FROM TORVA.VALOR WHERE G = 'B'", "5.19|8.1"},
            {"SELECT COUNT(*) FROM TORVA.VALOR WHERE V * 3 = 0.3", "11"},
            {"SELECT COUNT(*) FROM TORVA.VALOR WHERE V + 0.2 = 0.3", "11"},
        });
        // the limit bound by the client
        std::vector<ora::Bind> b{{"LIMITE", 1.0}, {"TOTAL", 0.1 + 0.7}};
        EXPECT_EQ(
            "10",
            Exact(s->Execute("SELECT COUNT(*) FROM TORVA.VALOR WHERE G = 'A' HAVING SUM(V) >= :LIMITE", b)
                      .Rows.at(0)
                      .at(0)));
        EXPECT_EQ(
            "y", Exact(s->Evaluate("CASE WHEN (SELECT SUM(V) FROM TORVA.VALOR WHERE ID IN (11, 12)) = :TOTAL "
                                   "THEN 'y' ELSE 'n' END",
                                   b)));
        // PL/SQL sums a cursor and compares
        std::vector<ora::Bind> r{{"R", Null, ora::BindDir::Out}, {"T", Null, ora::BindDir::Out}};
        s->Execute(
            "DECLARE T NUMBER := 0; S NUMBER; BEGIN "
            "FOR X IN (SELECT V FROM TORVA.VALOR WHERE G = 'A') LOOP T := T + X.V; END LOOP; "
            "SELECT SUM(V) INTO S FROM TORVA.VALOR WHERE G = 'A'; "
            "IF T = 1 AND S = T THEN :R := 'y'; ELSE :R := 'n'; END IF; :T := T; END;",
            r);
        EXPECT_EQ("y", Exact(r[0].Value));
        EXPECT_EQ("1", Exact(r[1].Value));
    }

    void RunCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.expr);
            ora::Result res = s->Execute(c.expr);
            String out;
            for (size_t i = 0; i < res.Rows.size(); ++i)
                for (size_t k = 0; k < res.Rows[i].size(); ++k)
                    out += (i || k ? (k ? "|" : ";") : "") + Exact(res.Rows[i][k]);
            EXPECT_EQ(c.value, out);
        }
    }
};

TEST_F(DecimalSums, RowsInsertedAsLiterals) {
    FillWithLiterals();
    RunSums();
}

TEST_F(DecimalSums, RowsInsertedWithBoundDoubles) {
    FillWithBinds();
    RunSums();
}

TEST_F(DecimalSums, RowsInsertedByABlock) {
    FillWithBlock();
    RunSums();
}

// Values the client binds: doubles with binary noise, text in the session's format, Currency, and
// dates with fractions of a second.
TEST_F(Decimal, BoundValues) {
    s->Execute("CREATE TABLE TORVA.MOV (ID NUMBER(5), V NUMBER, D DATE)");
    std::vector<ora::Bind> b{
        {"ID", 1}, {"V", 0.1 + 0.2}, {"D", TDateTime(ora::EncodeDate(2024, 3, 15) + 35999.4 / 86400)}};
    s->Execute("INSERT INTO TORVA.MOV VALUES (:ID, :V, :D)", b);
    b = {{"ID", 2}, {"V", "0,7", ora::BindDir::In, ora::DataKind::Number}, {"D", Null}};
    s->Execute("INSERT INTO TORVA.MOV VALUES (:ID, :V + 0.1, :D)", b);
    b = {{"ID", 3}, {"V", Currency(9.95)}, {"D", Null}};
    s->Execute("INSERT INTO TORVA.MOV VALUES (:ID, :V * 3, :D)", b);
    EXPECT_EQ("1|0.3|2024-03-15 09:59:59;2|0.8|NULL;3|29.85|NULL",
              Render(s->Execute("SELECT ID, V, D FROM TORVA.MOV ORDER BY ID")));
    ora::Result rows = s->Execute("SELECT V FROM TORVA.MOV ORDER BY ID");
    EXPECT_EQ("0.3", Exact(rows.Rows[0][0]));
    EXPECT_EQ("0.8", Exact(rows.Rows[1][0]));
    EXPECT_EQ("29.85", Exact(rows.Rows[2][0]));
    // the stored date has whole seconds: it equals the same time typed as text
    EXPECT_EQ(
        "1", Q("SELECT ID FROM TORVA.MOV WHERE D = TO_DATE('15/03/2024 09:59:59', 'DD/MM/YYYY HH24:MI:SS')"));
    // noise in a bound comparison value does not move the boundary
    EXPECT_EQ("1;2", Q("SELECT ID FROM TORVA.MOV WHERE V <= :X ORDER BY ID", {{"X", 0.1 + 0.7}}));
    EXPECT_EQ("3", Q("SELECT ID FROM TORVA.MOV WHERE V = :X", {{"X", 9.95 * 3}}));
    // out binds receive the decimal value
    std::vector<ora::Bind> out{{"R", Null, ora::BindDir::Out}, {"X", 0.1}};
    s->Execute("BEGIN SELECT SUM(V) + :X INTO :R FROM TORVA.MOV WHERE ID < 3; END;", out);
    EXPECT_EQ("1.2", Exact(out[0].Value));
    // a date beyond year 9999 is refused
    EXPECT_EQ(1841, Err("INSERT INTO TORVA.MOV VALUES (4, 0, :D)", {{"D", TDateTime(3000000.0)}}));
}

// An INSERT of distinct binds checks each value against its column in C++ (the short way); the
// same values through expressions take the SQL conversions. Both store the same values and refuse
// the same ones, for every type a client binds.
TEST_F(Decimal, BoundValuesOfEveryTypeStoreAsTheirExpressionsWould) {
    s->Execute("CREATE TABLE TORVA.TIPOS (ID NUMBER(5), P NUMBER(8,2), N NUMBER, T VARCHAR2(6), D DATE)");
    const TDateTime day(ora::EncodeDate(2024, 3, 15) + 35999.4 / 86400);
    const Variant values[] = {Variant(std::int16_t{7}),
                              Variant(42),
                              Variant(Int64{1234567}),
                              Variant(2.675f),
                              Variant(0.1 + 0.2),
                              Variant(12.345),
                              Variant(Currency(9.95)),
                              Variant(true),
                              Variant(day),
                              Variant("12,5"),
                              Variant("abc"),
                              Variant(""),
                              Null,
                              Variant(1e7)};
    int id = 0;
    for (const Variant& v : values) {
        for (const char* column : {"P", "N", "T", "D"}) {
            SCOPED_TRACE(std::string(column) + " <- " + v.AsString());
            const String cols = String("(ID, ") + column + ")";
            const int direct = ++id, expression = ++id;
            const int a =
                Err("INSERT INTO TORVA.TIPOS " + cols + " VALUES (:ID, :V)", {{"ID", direct}, {"V", v}});
            const int b = Err("INSERT INTO TORVA.TIPOS " + cols + " VALUES (:ID, NVL(:V, NULL))",
                              {{"ID", expression}, {"V", v}});
            EXPECT_EQ(a, b);
            const String read = String("SELECT ") + column + " FROM TORVA.TIPOS WHERE ID = ";
            EXPECT_EQ(Q(read + std::to_string(direct)), Q(read + std::to_string(expression)));
        }
    }
}

// A value that already is a decimal of its column's places is stored as given, with no rounding of
// its own: the short way an INSERT's bound values take agrees with rounding to 15 digits and to the
// places, for decimals of every size and their neighbouring doubles.
TEST(DecimalShortcut, AValueThatKeepsItsDecimalsIsItsOwnDecimal) {
    std::mt19937_64 random(13);
    int kept = 0;
    for (int i = 0; i < 200000; ++i) {
        const int places = static_cast<int>(random() % 8);
        const int digits = 1 + static_cast<int>(random() % 15);
        double n = static_cast<double>(random() % 1000000000000000ULL);
        n = std::fmod(n, std::pow(10.0, digits));
        if (random() % 2) n = -n;
        double v = n / std::pow(10.0, places);
        if (i % 3 == 1) v = std::nextafter(v, 1e300);
        if (i % 3 == 2) v = std::nextafter(v, -1e300);
        if (!ora::KeepsDecimals(v, places)) continue;
        ++kept;
        ASSERT_EQ(v, ora::DecimalNumber(v)) << Exact(v) << " places " << places;
        ASSERT_EQ(v, ora::RoundDecimal(v, places)) << Exact(v) << " places " << places;
    }
    EXPECT_GT(kept, 60000);  // the decimals themselves; their neighbours keep none
}

// PL/SQL variables of NUMBER(p,s) and INTEGER round on decimal digits, and the runner's own
// comparisons of variables agree.
TEST_F(Decimal, PlsqlVariables) {
    std::vector<ora::Bind> b{{"A", Null, ora::BindDir::Out},
                             {"B", Null, ora::BindDir::Out},
                             {"C", Null, ora::BindDir::Out},
                             {"D", Null, ora::BindDir::Out}};
    s->Execute(
        "DECLARE X NUMBER(12,2) := 2.675; Y NUMBER(12,2) := 1.005; N INTEGER := 4.35 * 100 + 0.5; "
        "T NUMBER := 0; BEGIN "
        "FOR I IN 1..10 LOOP T := T + 0.1; END LOOP; "
        ":A := X; :B := Y; :C := N; "
        "IF T = 1 THEN :D := 'y'; ELSE :D := 'n'; END IF; END;",
        b);
    EXPECT_EQ("2.68", Exact(b[0].Value));
    EXPECT_EQ("1.01", Exact(b[1].Value));
    EXPECT_EQ("436", Exact(b[2].Value));
    EXPECT_EQ("y", Exact(b[3].Value));
    EXPECT_EQ(6502, Err("DECLARE X NUMBER(4,2) := 99.995; BEGIN NULL; END;"));
}

}  // namespace
}  // namespace oratest
