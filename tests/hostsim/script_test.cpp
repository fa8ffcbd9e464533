#include <gtest/gtest.h>

#include "hostsim/SqlScript.h"

namespace {

using hostsim::SplitScript;

std::vector<String> Texts(std::string_view script) {
    std::vector<String> out;
    for (const auto& s : SplitScript(script)) out.push_back(s.Text);
    return out;
}

TEST(SplitScript, SplitsAtSemicolonsOutsideQuotesAndComments) {
    struct Case {
        const char* script;
        std::vector<String> expected;
    };
    const Case cases[] = {
        {"SELECT 1 FROM DUAL; SELECT 2 FROM DUAL;", {"SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL"}},
        {"INSERT INTO T VALUES ('a;b', 'it''s; ok');", {"INSERT INTO T VALUES ('a;b', 'it''s; ok')"}},
        {"SELECT \"A;B\" FROM T;", {"SELECT \"A;B\" FROM T"}},
        {"-- a comment; with a semicolon\nSELECT 1 FROM DUAL; /* another; */", {"SELECT 1 FROM DUAL"}},
        {"SELECT 1 /* inner ; */ FROM DUAL;", {"SELECT 1 /* inner ; */ FROM DUAL"}},
        {"SELECT 1 FROM DUAL", {"SELECT 1 FROM DUAL"}},  // unterminated last statement
        {"  ;\n-- only comments\n", {}},
        {"BEGIN\n  X := 1;\n  Y := 2;\nEND;\n/\nSELECT 3 FROM DUAL;",
         {"BEGIN\n  X := 1;\n  Y := 2;\nEND;", "SELECT 3 FROM DUAL"}},
        {"DECLARE\n  V NUMBER;\nBEGIN\n  NULL;\nEND;\n  /  \n", {"DECLARE\n  V NUMBER;\nBEGIN\n  NULL;\nEND;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Texts(c.script), c.expected);
    }
}

TEST(SplitScript, ReportsTheLineWhereEachStatementStarts) {
    auto st = SplitScript("-- header\n\nSELECT 1\n  FROM DUAL;\n\n/* note\n */ SELECT 'a\nb' FROM DUAL;\nSELECT 3 FROM DUAL;");
    ASSERT_EQ(st.size(), 3u);
    EXPECT_EQ(st[0].Line, 3);
    EXPECT_EQ(st[1].Line, 7);
    EXPECT_EQ(st[2].Line, 9);
}

}  // namespace
