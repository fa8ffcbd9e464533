// Splitting scripts into statements (oracle/Script.h), as orasql and torva-host sql read them, and
// orasql run on scripts that hold each case.
#include "oracle/Script.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "oracle/Client.h"
#include "oracle/Engine.h"

namespace {

using ora::SplitScript;

std::vector<String> Texts(std::string_view script) {
    std::vector<String> out;
    for (const auto& s : SplitScript(script)) out.push_back(s.Text);
    return out;
}

// The same script fed in pieces (a line at a time, as orasql reads its input, or a byte at a time):
// statements and lines must come out as from the whole text.
std::vector<String> TextsFedInPieces(std::string_view script, bool byLine) {
    ora::ScriptSplitter sp;
    ora::ScriptStatement st;
    std::vector<String> out;
    while (!script.empty()) {
        const size_t eol = byLine ? script.find('\n') : 0;
        const size_t n = eol == std::string_view::npos ? script.size() : eol + 1;
        sp.Feed(script.substr(0, n));
        script.remove_prefix(n);
        while (sp.Next(st)) out.push_back(st.Text + "@" + std::to_string(st.Line));
    }
    sp.Finish();
    while (sp.Next(st)) out.push_back(st.Text + "@" + std::to_string(st.Line));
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
        // a comment after the ";" belongs to no statement
        {"SELECT 1 FROM DUAL; -- the first\nSELECT 2 FROM DUAL; /* the second */\n",
         {"SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL"}},
        // apostrophes inside comments and quoted names open no string
        {"-- it's here\nSELECT 1 FROM DUAL; /* don't */ SELECT 2 \"it's\" FROM DUAL;",
         {"SELECT 1 FROM DUAL", "SELECT 2 \"it's\" FROM DUAL"}},
        // q'[...]' holds apostrophes and semicolons
        {"SELECT q'[it's; here]' FROM DUAL; SELECT Q'{a;'b}' FROM DUAL;",
         {"SELECT q'[it's; here]' FROM DUAL", "SELECT Q'{a;'b}' FROM DUAL"}},
        // a byte-order mark before the first statement
        {"\xEF\xBB\xBFSELECT 1 FROM DUAL;", {"SELECT 1 FROM DUAL"}},
        // blocks keep their ";" and end with "/" alone on a line, or with the text
        {"BEGIN\n  X := 1;\n  Y := 2;\nEND;\n/\nSELECT 3 FROM DUAL;",
         {"BEGIN\n  X := 1;\n  Y := 2;\nEND;", "SELECT 3 FROM DUAL"}},
        {"DECLARE\n  V NUMBER;\nBEGIN\n  NULL;\nEND;\n  /  \n",
         {"DECLARE\n  V NUMBER;\nBEGIN\n  NULL;\nEND;"}},
        {"-- x\nbegin\n  null; -- ';\nend;", {"begin\n  null; -- ';\nend;"}},
        {"BEGIN\n  X := 4\n / 2;\nEND;\n/", {"BEGIN\n  X := 4\n / 2;\nEND;"}},  // "/" not alone: division
        // "/" alone also ends a statement; after a ";" it adds nothing
        {"SELECT 1 FROM DUAL\n/\nSELECT 2 FROM DUAL;\n/\n", {"SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL"}},
        // a character the engine refuses stays in its statement, for the engine to report
        {"SELECT `a` FROM DUAL; SELECT 2 FROM DUAL;", {"SELECT `a` FROM DUAL", "SELECT 2 FROM DUAL"}},
        // the client's SET AUTOCOMMIT ends with its line (or its ";"); other SETs run to their ";"
        {"SET AUTOCOMMIT ON\nDELETE FROM T;\nset auto off;\nSET AUTOCOMMIT ON -- each\nSELECT 1 FROM DUAL;",
         {"SET AUTOCOMMIT ON", "DELETE FROM T", "set auto off", "SET AUTOCOMMIT ON", "SELECT 1 FROM DUAL"}},
        {"SET AUTOCOMMIT OFF", {"SET AUTOCOMMIT OFF"}},
        {"SET ROLE R\n  IDENTIFIED BY X;\n", {"SET ROLE R\n  IDENTIFIED BY X"}},
        // texts open over several lines, with lines that hold part of what closes them
        {"SELECT q'[a;\n]\n'\n]' X FROM DUAL; /* b *\n/ * / */ SELECT 'c\n''\n;' FROM DUAL;",
         {"SELECT q'[a;\n]\n'\n]' X FROM DUAL", "SELECT 'c\n''\n;' FROM DUAL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Texts(c.script), c.expected);
        std::vector<String> whole;
        for (const auto& s : SplitScript(c.script)) whole.push_back(s.Text + "@" + std::to_string(s.Line));
        EXPECT_EQ(TextsFedInPieces(c.script, true), whole);
        EXPECT_EQ(TextsFedInPieces(c.script, false), whole);
    }
}

TEST(SplitScript, ReportsTheLineWhereEachStatementStarts) {
    auto st = SplitScript(
        "-- header\n\nSELECT 1\n  FROM DUAL;\n\n/* note\n */ SELECT 'a\nb' FROM DUAL;\nSELECT 3 FROM DUAL;");
    ASSERT_EQ(st.size(), 3u);
    EXPECT_EQ(st[0].Line, 3);
    EXPECT_EQ(st[1].Line, 7);
    EXPECT_EQ(st[2].Line, 9);
}

TEST(SplitScript, TextLeftOpenIsAnErrorWithItsLine) {
    struct Case {
        const char* script;
        int line;
        int code;
    };
    const Case cases[] = {
        {"SELECT 1 FROM DUAL;\nSELECT 'open FROM DUAL;\nSELECT 2 FROM DUAL;", 2, 1756},
        {"SELECT 1 FROM DUAL;\n\nSELECT q'[open]  FROM DUAL;", 3, 1756},
        {"SELECT 1 FROM DUAL; /* never\nclosed; */ SELECT 2 FROM DUAL;\n/* open", 3, 1742},
        {"\xEF\xBB\xBFSELECT \"open FROM DUAL;", 1, 1740},
        {"BEGIN\n  X := 'a;\nEND;\n/\n", 2, 1756},
        // what is read after the open text holds part of what would close it, never all
        {"SELECT 1 FROM DUAL;\n/* open\n1/2 * 3;\n*\n/\n", 2, 1742},
        {"SELECT q'[open\n] ' ]\n'] FROM DUAL;\n", 1, 1756},
        {"SELECT \"open\nFROM DUAL;\nSELECT 'x' FROM DUAL;\n", 1, 1740},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // the same error for the whole text and for the text in pieces
        for (int way = 0; way < 3; ++way) {
            try {
                if (way == 0) SplitScript(c.script);
                if (way > 0) TextsFedInPieces(c.script, way == 1);
                ADD_FAILURE() << "no error, way " << way;
            } catch (const ora::EScriptError& e) {
                EXPECT_EQ(e.Line, c.line);
                EXPECT_EQ(e.ErrorCode, c.code) << e.Message;
            }
        }
    }
}

TEST(SplitScript, ALongBlockFedALineAtATimeIsReadOnce) {
    ora::ScriptSplitter sp;
    ora::ScriptStatement st;
    sp.Feed("BEGIN\n");
    const auto start = std::chrono::steady_clock::now();
    size_t size = 6;
    for (int i = 0; i < 200000; ++i) {
        const String line = "  INSERT INTO T VALUES (" + std::to_string(i) + ", 'a;b');\n";
        size += line.size();
        sp.Feed(line);
        ASSERT_FALSE(sp.Next(st));
    }
    sp.Feed("END;\n/\n");
    ASSERT_TRUE(sp.Next(st));
    EXPECT_EQ(st.Text.size(), size + 4);
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::seconds(30));  // read once: per line it would take hours
}

TEST(SplitScript, StatementsComeOutAsSoonAsTheirLinesAreFed) {
    ora::ScriptSplitter sp;
    ora::ScriptStatement st;
    auto feed = [&](const char* line) {
        sp.Feed(line);
        std::vector<String> out;
        while (sp.Next(st)) out.push_back(st.Text + "@" + std::to_string(st.Line));
        return out;
    };
    EXPECT_EQ(feed("SELECT 'a\n"), std::vector<String>{});  // a string open over the line end waits
    EXPECT_EQ(feed("b' X FROM DUAL; SELECT\n"), std::vector<String>{"SELECT 'a\nb' X FROM DUAL@1"});
    EXPECT_EQ(feed("2 FROM DUAL;\n"), std::vector<String>{"SELECT\n2 FROM DUAL@2"});
    EXPECT_EQ(feed("BEGIN\n"), std::vector<String>{});
    EXPECT_EQ(feed("  NULL;\nEND;\n"), std::vector<String>{});  // a block waits for its "/"
    EXPECT_EQ(feed("/"), std::vector<String>{});                // which must end its line
    EXPECT_EQ(feed("\n"), std::vector<String>{"BEGIN\n  NULL;\nEND;@4"});
    // a comment open over the line end, closed by the first character of the next piece
    EXPECT_EQ(feed("SELECT 4 /* x *"), std::vector<String>{});
    EXPECT_EQ(feed("\n 1/2 **"), std::vector<String>{});
    EXPECT_EQ(feed("/ FROM DUAL;\n"), std::vector<String>{"SELECT 4 /* x *\n 1/2 **/ FROM DUAL@8"});
    EXPECT_EQ(feed("SELECT 3 FROM DUAL /* open\n"), std::vector<String>{});
    sp.Finish();
    EXPECT_THROW(sp.Next(st), ora::EScriptError);
}

// A script's INSERT of literals stores what the statement as written stores, and fails as it fails:
// each case runs once as written (table A) and once through the script client (table B), under the
// session's number and date formats of each pass.
TEST(ScriptClient, AnInsertOfLiteralsStoresWhatTheStatementStores) {
    auto db = ora::Database::OpenMemory("script-literals");
    auto s = db->ConnectAs("TORVA");
    for (const char* t : {"A", "B"})
        s->Execute(String("CREATE TABLE TORVA.") + t +
                   " (N NUMBER(12,2), I NUMBER(5), V VARCHAR2(8), D DATE, C CHAR(1))");
    const char* const values[] = {
        "1, 2, 'x', NULL, 'S'",
        "-1.5, +3, 'it''s', '15/03/2026', ''",
        "12.345, 0, 12.5, '2026-03-15', 'N'",   // a number into text, rounding into NUMBER(12,2)
        "'7,25', '8', -0.5, NULL, NULL",        // text into numbers
        "1234567890123.25, 1, 'a', NULL, 'x'",  // more digits than the column holds
        "1, 123456, 'a', NULL, 'x'",            // more than NUMBER(5)
        "1, 2, 'much too long', NULL, 'x'",     // more than VARCHAR2(8)
        "1, 2, 'a', 'not a date', 'x'",
        "'x', 2, 'a', NULL, 'x'",
        ".5, 1e2, q'[a;b]', NULL, N'z'",
        "123456789012345678, 1, 'a', NULL, 'x'",
        "1, 2, 'a', TO_DATE('15/03/2026 10:30', 'DD/MM/YYYY HH24:MI'), 'x'",
        "1, 2, 'a', TO_DATE('2026-03-15'), 'x'",  // not in the session's format
        "1, 2, 'a', TO_DATE('31/02/2026', 'DD/MM/YYYY'), 'x'",
        "1, 2, 'a', TO_DATE('15/03/2026', 'DD/MM/YYYY') + 1, 'x'",
        // datetime literals: into a DATE, a text, a number; out of their form; fractions dropped
        "1, 2, 'a', DATE '2026-03-15', 'x'",
        "1, 2, 'a', TIMESTAMP '2026-03-15 10:20:30', 'x'",
        "1, 2, 'a', TIMESTAMP '2026-12-31 23:59:59.999999999', 'x'",
        "1, 2, 'a', TIMESTAMP '2026-03-15 10:20:30.5', 'x'",
        "1, 2, 'a', TIMESTAMP '2026-03-15 10:20:30.1234567891', 'x'",  // ten digits
        "1, 2, 'a', TIMESTAMP '2026-03-15 10:20:30 +02:00', 'x'",
        "1, 2, 'a', DATE '2026-02-30', 'x'",
        "1, 2, 'a', DATE '2026-03-15 10:20', 'x'",
        "1, 2, 'a', TIMESTAMP '2026-03-15 24:00:00', 'x'",
        "1, 2, 'a', DATE '2026-03-15' + 1, 'x'",
        "1, 2, DATE '2026-03-15', NULL, 'x'",  // ten characters of the session's format into eight
        "DATE '2026-03-15', 2, 'a', NULL, 'x'",
        "1, 2, 'a', DATE '0000-03-15', 'x'",
    };
    const auto stored = [&](const char* table) {
        std::ostringstream out;
        for (const auto& row :
             s->Execute(String("SELECT N, I, V, TO_CHAR(D, 'YYYY-MM-DD HH24:MI:SS'), C FROM TORVA.") + table +
                        " ORDER BY ROWID")
                 .Rows) {
            for (const Variant& v : row) out << (v.IsNull() ? String("NULL") : VarToStr(v)) << "|";
            out << ";";
        }
        return out.str();
    };
    for (const char* nls : {"ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'",
                            "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'"}) {
        s->Execute(nls);
        s->Execute("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'");
        for (const char* v : values) {
            SCOPED_TRACE(String(nls) + ": " + v);
            s->Execute("DELETE FROM TORVA.A");
            s->Execute("DELETE FROM TORVA.B");
            String written;
            try {
                s->Execute(String("INSERT INTO TORVA.A (N, I, V, D, C) VALUES (") + v + ")");
            } catch (const EDatabaseError& e) {
                written = e.Message;
            }
            String client;
            {
                ora::ScriptClient c(*s);
                try {
                    c.Run(String("INSERT INTO TORVA.B (N, I, V, D, C) VALUES (") + v + ")");
                } catch (const EDatabaseError& e) {
                    client = e.Message;
                }
                c.Finish();
            }
            // the same message, but for the table's name
            if (const size_t at = client.find("\"B\""); at != String::npos) client.replace(at, 3, "\"A\"");
            EXPECT_EQ(client, written);
            EXPECT_EQ(stored("B"), stored("A"));
        }
    }
}

// orasql run as a process with a script on its standard input.
struct Outcome {
    int code;
    std::string out, err;
};

std::string ReadText(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

Outcome Orasql(const std::string& db, const std::string& script, const std::string& args = "") {
    const std::string in = db + ".sql", out = db + ".out", err = db + ".err";
    std::ofstream(in, std::ios::binary) << script;
    const std::string cmd =
        std::string(ORASQL_PATH) + " " + db + " " + args + " < " + in + " > " + out + " 2> " + err;
    Outcome r{std::system(cmd.c_str()), ReadText(out), ReadText(err)};
    for (const std::string& f : {in, out, err}) std::remove(f.c_str());
    return r;
}

TEST(Orasql, SplitsScriptsAsTheEngineReadsThem) {
    // a name of this process's own: other test runs may share the folder
    const std::string db = ::testing::TempDir() + "torva-orasql-split-" + std::to_string(::getpid()) + ".db";
    std::remove(db.c_str());
    ora::Database::Create(db);  // orasql opens an existing database
    Outcome r =
        Orasql(db,
               "\xEF\xBB\xBF-- it's a header\n"
               "CREATE TABLE TORVA.T (ID NUMBER(5), NOME VARCHAR2(30)); -- created; isn't it\n"
               "/* a comment that doesn't end here;\n   but here */\n"
               "INSERT INTO TORVA.T VALUES (1, q'[it's; \"ok\"]');\n"
               "INSERT INTO TORVA.T VALUES (2, 'a') ; /* after */ INSERT INTO TORVA.T VALUES (3, 'b');\n"
               "SELECT ID, NOME \"it's\" FROM TORVA.T ORDER BY ID;\n"
               "BEGIN\n  DELETE FROM TORVA.T WHERE ID = 3;\nEND;\n/\n"
               "SELECT COUNT(*) N FROM TORVA.T\n/\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "ID\tit's\n1\tit's; \"ok\"\n2\ta\n3\tb\nN\n2\n");

    // text left open is reported with its line, after the statements before it ran
    r = Orasql(
        db, "SELECT COUNT(*) N FROM TORVA.T;\nINSERT INTO TORVA.T VALUES (4, 'open);\nSELECT 1 FROM DUAL;\n");
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.out, "N\n2\n");
    EXPECT_EQ(r.err, "line 2: ORA-01756: quoted string not properly terminated\n");
    r = Orasql(db, "SELECT COUNT(*) N FROM TORVA.T; /* open\n", "-u X");
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.err, "line 1: ORA-01742: comment not properly terminated\n");

    // -e takes the same text: a comment after the ";" is no statement
    r = Orasql(db, "", "-e \"SELECT COUNT(*) N FROM TORVA.T; -- it's\"");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "N\n2\n");
    for (const std::string& p : {db, db + "-wal", db + "-shm"}) std::remove(p.c_str());
}

// orasql keeps the script's statements in one transaction, as Oracle's command-line client does.
// Each session starts from the rows 1, 2, 3; what is left afterwards is listed.
TEST(Orasql, RunsTheScriptInOneTransaction) {
    const std::string db = ::testing::TempDir() + "torva-orasql-txn-" + std::to_string(::getpid()) + ".db";
    std::remove(db.c_str());
    ora::Database::Create(db);
    ASSERT_EQ(Orasql(db, "CREATE TABLE TORVA.T (ID NUMBER(5));\n").code, 0);
    struct Case {
        const char* script;
        bool ok;
        const char* left;
    } cases[] = {
        {"DELETE FROM TORVA.T;\nROLLBACK;\n", true, "1 2 3"},
        {"DELETE FROM TORVA.T WHERE ID = 1;\nSAVEPOINT A;\nDELETE FROM TORVA.T;\nROLLBACK TO A;\n", true,
         "2 3"},
        {"DELETE FROM TORVA.T WHERE ID = 1;\n", true, "2 3"},  // the end commits
        // the first error ends the run and rolls back what was not committed
        {"DELETE FROM TORVA.T WHERE ID = 1;\nSELECT * FROM NADA;\nDELETE FROM TORVA.T;\n", false, "1 2 3"},
        {"DELETE FROM TORVA.T WHERE ID = 1;\nCOMMIT;\nDELETE FROM TORVA.T WHERE ID = 2;\nSELECT * FROM "
         "NADA;\n",
         false, "2 3"},
        {"SET AUTOCOMMIT ON\nDELETE FROM TORVA.T WHERE ID = 1;\nROLLBACK;\nSELECT * FROM NADA;\n", false,
         "2 3"},
        {"SET AUTOCOMMIT ON\nSET AUTOCOMMIT OFF\nDELETE FROM TORVA.T WHERE ID = 1;\nROLLBACK;\n", true,
         "1 2 3"},
        {"DELETE FROM TORVA.T WHERE ID = 1;\nSET AUTOCOMMIT 10\n", false, "1 2 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_EQ(
            Orasql(db,
                   "DELETE FROM TORVA.T;\nINSERT INTO TORVA.T VALUES (1);\nINSERT INTO TORVA.T VALUES (2);\n"
                   "INSERT INTO TORVA.T VALUES (3);\n")
                .code,
            0);
        Outcome r = Orasql(db, c.script);
        EXPECT_EQ(r.code == 0, c.ok) << r.err;
        r = Orasql(db, "SELECT ID FROM TORVA.T ORDER BY ID;\n");
        std::string left;
        for (char ch : r.out.substr(3)) left += ch == '\n' ? ' ' : ch;
        EXPECT_EQ(left, std::string(c.left) + " ");
    }
    for (const std::string& p : {db, db + "-wal", db + "-shm"}) std::remove(p.c_str());
}

// An interrupted run (SIGTERM, as Ctrl-C's SIGINT) rolls back what its statements did.
TEST(Orasql, AnInterruptRollsBack) {
    const std::string db = ::testing::TempDir() + "torva-orasql-int-" + std::to_string(::getpid()) + ".db";
    std::remove(db.c_str());
    ora::Database::Create(db);
    ASSERT_EQ(Orasql(db, "CREATE TABLE TORVA.T (ID NUMBER(5));\nINSERT INTO TORVA.T VALUES (1);\n").code, 0);
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::freopen("/dev/null", "w", stderr);
        ::close(in[1]);
        ::close(out[0]);
        ::execl(ORASQL_PATH, ORASQL_PATH, db.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    const std::string script = "DELETE FROM TORVA.T;\nSELECT 'ran' X FROM DUAL;\n";
    ASSERT_EQ(::write(in[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
    // the input stays open: orasql waits for more, its DELETE done
    std::string seen;
    char buf[64];
    while (seen.find("ran") == std::string::npos) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<size_t>(n));
    }
    EXPECT_NE(seen.find("ran"), std::string::npos);
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(in[1]);
    ::close(out[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    EXPECT_EQ(Orasql(db, "SELECT COUNT(*) N FROM TORVA.T;\n").out, "N\n1\n");
    for (const std::string& p : {db, db + "-wal", db + "-shm"}) std::remove(p.c_str());
}

}  // namespace
