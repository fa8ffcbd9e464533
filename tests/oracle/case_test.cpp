// One case-mapping table for SQL (UPPER, LOWER, INITCAP) and the run-time library (AnsiUpperCase,
// AnsiLowerCase): both map through rtl/Unicode.h, so each row must hold for both.
#include "Fixture.h"
#include "rtl/SysUtils.h"

namespace oratest {
namespace {

// Upper and lower case of one text, both ways.
struct Pair {
    const char* lower;
    const char* upper;
};
const Pair kPairs[] = {
    {"a", "A"}, {"á", "Á"}, {"à", "À"},
    {"â", "Â"}, {"ã", "Ã"}, {"é", "É"},
    {"ê", "Ê"}, {"í", "Í"}, {"ó", "Ó"},
    {"ô", "Ô"}, {"õ", "Õ"}, {"ú", "Ú"},
    {"ç", "Ç"}, {"ü", "Ü"}, {"i", "I"},
    {"ÿ", "Ÿ"}, {"ğ", "Ğ"}, {"ž", "Ž"},
    {"σ", "Σ"}, {"ж", "Ж"}, {"são joão da ação", "SÃO JOÃO DA AÇÃO"},
};

// Letters that do not come back: the dotless ı upper-cases to I (whose lower case is i) and the
// dotted İ lower-cases to i, as Oracle does; ß has no one-letter upper case and stays.
struct OneWay {
    const char* text;
    const char* upper;
    const char* lower;
};
const OneWay kOneWay[] = {
    {"ı", "I", "ı"},
    {"İ", "İ", "i"},
    {"ß", "ß", "ß"},
    {"Iıİi", "IIİI", "iıii"},
    {"1º ª €", "1º ª €", "1º ª €"},
};

class CaseMapping : public Db {
  public:
    // The function in a query and in a PL/SQL assignment: both must agree.
    String Sql(const char* function, const String& text) {
        std::vector<ora::Bind> b{{"T", text}, {"R", String(), ora::BindDir::Out, ora::DataKind::Text}};
        String query = Render(s->Execute(String("SELECT ") + function + "(:T) FROM DUAL", b));
        s->Execute(String("BEGIN :R := ") + function + "(:T); END;", b);
        EXPECT_EQ(b[1].Value.AsString(), query) << "PL/SQL " << function;
        return query;
    }
};

TEST_F(CaseMapping, SqlAndTheRunTimeLibraryShareOneTable) {
    // each pair gives two rows: its lower-case text and its upper-case text
    std::vector<OneWay> rows(std::begin(kOneWay), std::end(kOneWay));
    for (const Pair& p : kPairs) {
        rows.push_back({p.lower, p.upper, p.lower});
        rows.push_back({p.upper, p.upper, p.lower});
        EXPECT_TRUE(AnsiSameText(p.lower, p.upper)) << p.lower;
    }
    for (const OneWay& c : rows) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AnsiUpperCase(c.text), c.upper);
        EXPECT_EQ(AnsiLowerCase(c.text), c.lower);
        EXPECT_EQ(Sql("UPPER", c.text), c.upper);
        EXPECT_EQ(Sql("LOWER", c.text), c.lower);
    }
}

TEST_F(CaseMapping, InitCapStartsEachRunOfLettersAndDigits) {
    const std::pair<const char*, const char*> cases[] = {
        {"são joão DA AÇÃO", "São João Da Ação"},
        {"ÁGUA-ÇÚCAR/ímã", "Água-Çúcar/Ímã"},
        {"ıi 2ª via", "Ii 2ª Via"},
        {"o'brien", "O'Brien"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Sql("INITCAP", text), expected);
    }
}

TEST_F(CaseMapping, UnquotedNamesReadInUpperCaseWithTheSameTable) {
    // as in Oracle: "preço" and "PREÇO" are one name, and a heading is the upper-case text
    s->Execute("CREATE TABLE TORVA.TABELA_PRECO (preço NUMBER, Descrição VARCHAR2(20))");
    std::vector<ora::Bind> b{{"ação", String("ímã")}};
    s->Execute("INSERT INTO TORVA.TABELA_PRECO (PREÇO, descrição) VALUES (10, :AÇÃO)", b);
    ora::Result r = s->Execute("SELECT Preço, DESCRIÇÃO, 'ação' FROM TORVA.TABELA_PRECO");
    ASSERT_EQ(r.Columns.size(), 3u);
    EXPECT_EQ(r.Columns[0].Name, "PREÇO");
    EXPECT_EQ(r.Columns[1].Name, "DESCRIÇÃO");
    EXPECT_EQ(r.Columns[2].Name, "'AÇÃO'");
    EXPECT_EQ(Render(r), "10|ímã|ação");
    // a block's variables and binds too
    std::vector<ora::Bind> out{{"saída", String(), ora::BindDir::Out, ora::DataKind::Text}};
    s->Execute("DECLARE preço NUMBER := 5; BEGIN :SAÍDA := TO_CHAR(PREÇO * 2); END;", out);
    EXPECT_EQ(out[0].Value.AsString(), "10");
}

}  // namespace
}  // namespace oratest
