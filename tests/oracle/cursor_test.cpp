// Forward-only cursors (Session::OpenCursor): rows computed as they are fetched, the snapshot of
// their open kept across the session's own writes and rollbacks and another session's commits,
// and errors told at the row that raised them.
#include <gtest/gtest.h>

#include "tests/oracle/Fixture.h"

namespace {

using oratest::Db;

class CursorTest : public Db {
  protected:
    void SetUp() override {
        Db::SetUp();
        // each call of the function is one row computed
        db->RegisterFunction(
            "TORVA.CONTA",
            [this](ora::Session&, std::span<const Variant> args) {
                ++computed;
                return args[0];
            },
            ora::DataKind::Number);
        s->Execute("CREATE TABLE TORVA.NUMERO (N NUMBER(6) PRIMARY KEY, TEXTO VARCHAR2(10))");
        s->StartTransaction();
        for (int n = 1; n <= 300; ++n)
            s->Execute("INSERT INTO TORVA.NUMERO VALUES (:N, :T)", {{"N", n}, {"T", std::to_string(n)}});
        s->Commit();
    }

    // The first column of the next row, or -1 at the end.
    static Int64 Next(ora::Cursor& c) {
        ora::Row row;
        return c.Fetch(row) ? row[0].AsInt64() : -1;
    }

    // The first columns of every row left.
    static std::vector<Int64> Rest(ora::Cursor& c) {
        std::vector<Int64> out;
        for (Int64 n; (n = Next(c)) >= 0;) out.push_back(n);
        return out;
    }

    static std::vector<Int64> Range(Int64 from, Int64 to) {
        std::vector<Int64> out;
        for (Int64 n = from; n <= to; ++n) out.push_back(n);
        return out;
    }

    int computed = 0;
};

TEST_F(CursorTest, RowsAreComputedOneAtATimeAsTheyAreFetched) {
    int minute = 0;
    s->SetClock([&] { return TDateTime(oratest::FixedNow().Value + minute++ / 1440.0); });
    std::vector<ora::Bind> ate{{"ATE", 250}};
    std::unique_ptr<ora::Cursor> c = s->OpenCursor(
        "SELECT TORVA.CONTA(N) CONTADO, TEXTO, SYSDATE AGORA, NULL NADA FROM TORVA.NUMERO WHERE N <= :ATE ORDER BY N",
        ate);
    // the first row only, for the columns
    EXPECT_EQ(computed, 1);
    ASSERT_EQ(c->Columns().size(), 4u);
    EXPECT_EQ(c->Columns()[0].Name, "CONTADO");
    EXPECT_EQ(c->Columns()[1].Kind, ora::DataKind::Text);
    EXPECT_EQ(c->Columns()[2].Kind, ora::DataKind::Date);
    EXPECT_EQ(c->Columns()[3].Kind, ora::DataKind::Text);  // nothing tells: text, as for a result of nulls
    ora::Row first;
    ASSERT_TRUE(c->Fetch(first));
    EXPECT_EQ(first[0].AsInt64(), 1);
    EXPECT_EQ(first[1].AsString(), "1");
    EXPECT_EQ(computed, 1);
    // another statement between fetches neither disturbs the cursor nor changes its SYSDATE
    EXPECT_EQ(s->Execute("SELECT COUNT(*) FROM TORVA.NUMERO").Rows[0][0].AsInt64(), 300);
    ora::Row second;
    ASSERT_TRUE(c->Fetch(second));
    EXPECT_EQ(second[0].AsInt64(), 2);
    EXPECT_EQ(computed, 2);
    EXPECT_EQ(second[2].AsDateTime().Value, first[2].AsDateTime().Value);
    EXPECT_EQ(Rest(*c), Range(3, 250));
    EXPECT_EQ(computed, 250);
    EXPECT_EQ(c->RowsAffected(), 250);
    EXPECT_EQ(Next(*c), -1);  // at the end it stays at the end
    // a query without rows, and a statement that is no query
    EXPECT_EQ(Next(*s->OpenCursor("SELECT N FROM TORVA.NUMERO WHERE N < 0")), -1);
    std::unique_ptr<ora::Cursor> dml = s->OpenCursor("UPDATE TORVA.NUMERO SET TEXTO = 'x' WHERE N <= 3");
    EXPECT_TRUE(dml->Columns().empty());
    EXPECT_EQ(dml->RowsAffected(), 3);
    EXPECT_EQ(Next(*dml), -1);
}

TEST_F(CursorTest, AnOpenCursorKeepsItsSnapshotAndNeverHoldsItsSessionBack) {
    auto other = db->ConnectAs("OUTRO");
    const String sql = "SELECT N, TEXTO FROM TORVA.NUMERO ORDER BY N";
    struct Case {
        const char* name;
        std::function<void()> meanwhile;  // after two rows fetched
    } cases[] = {
        // another session's commit makes the cursor's snapshot an old one: the session's write
        // still goes through (SQLite alone refuses to upgrade such a read), and the cursor gives the
        // rows of its open, neither the other's row nor the session's own change
        {"a write after another session's commit",
         [&] {
             other->Execute("INSERT INTO TORVA.NUMERO VALUES (1000, 'outro')");
             s->Execute("UPDATE TORVA.NUMERO SET TEXTO = 'mudou' WHERE N = 5");
             s->Execute("DELETE FROM TORVA.NUMERO WHERE N = 1000");
         }},
        {"a write in a transaction, rolled back",
         [&] {
             s->StartTransaction();
             s->Execute("UPDATE TORVA.NUMERO SET TEXTO = 'mudou' WHERE N = 6");
             s->Rollback();
         }},
        {"a lock, then DDL",
         [&] {
             s->Execute("LOCK TABLE TORVA.NUMERO IN EXCLUSIVE MODE");
             s->Execute("CREATE TABLE TORVA.OUTRA (X NUMBER)");
             s->Execute("DROP TABLE TORVA.OUTRA");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s->Execute("UPDATE TORVA.NUMERO SET TEXTO = TO_CHAR(N)");
        std::unique_ptr<ora::Cursor> cursor = s->OpenCursor(sql);
        EXPECT_EQ(Next(*cursor), 1);
        EXPECT_EQ(Next(*cursor), 2);
        ASSERT_NO_THROW(c.meanwhile());
        std::vector<Int64> rest;
        bool asOpened = true;
        for (ora::Row row; cursor->Fetch(row);) {
            rest.push_back(row[0].AsInt64());
            asOpened = asOpened && row[1].AsString() == std::to_string(row[0].AsInt64());
        }
        EXPECT_EQ(rest, Range(3, 300));
        EXPECT_TRUE(asOpened);
        // and the session writes on afterwards, as ever
        EXPECT_NO_THROW(other->Execute("UPDATE TORVA.NUMERO SET TEXTO = 'outro' WHERE N = 1"));
        EXPECT_NO_THROW(s->Execute("UPDATE TORVA.NUMERO SET TEXTO = 'meu' WHERE N = 1"));
    }
    // a cursor that reached its end holds nothing: another session's writes and this one's go on
    std::unique_ptr<ora::Cursor> done = s->OpenCursor(sql);
    EXPECT_EQ(Rest(*done).size(), 300u);
    other->Execute("UPDATE TORVA.NUMERO SET TEXTO = 'outro' WHERE N = 2");
    EXPECT_NO_THROW(s->Execute("UPDATE TORVA.NUMERO SET TEXTO = 'meu' WHERE N = 2"));
}

TEST_F(CursorTest, ErrorsAreToldAtTheRowThatRaisedThem) {
    s->Execute("UPDATE TORVA.NUMERO SET TEXTO = 'x' WHERE N = 4");
    const String sql = "SELECT TO_NUMBER(TEXTO) FROM TORVA.NUMERO WHERE N <= 6 ORDER BY N";
    for (bool readAhead : {false, true}) {
        SCOPED_TRACE(readAhead ? "rows read ahead by a write" : "rows fetched");
        std::unique_ptr<ora::Cursor> c = s->OpenCursor(sql);
        EXPECT_EQ(Next(*c), 1);
        if (readAhead) s->Execute("UPDATE TORVA.NUMERO SET TEXTO = TEXTO WHERE N = 1");
        EXPECT_EQ(Next(*c), 2);
        EXPECT_EQ(Next(*c), 3);
        try {
            Next(*c);
            ADD_FAILURE() << "the fourth row converts 'x'";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.ErrorCode, 1722);
        }
        EXPECT_EQ(Next(*c), -1);  // no row after the error
    }
    // closed, or outlived by its session: ORA-01001
    std::unique_ptr<ora::Cursor> closed = s->OpenCursor("SELECT N FROM TORVA.NUMERO");
    closed->Close();
    std::unique_ptr<ora::Cursor> orphan = s->OpenCursor("SELECT N FROM TORVA.NUMERO");
    EXPECT_EQ(Next(*orphan), 1);
    s.reset();
    for (ora::Cursor* c : {closed.get(), orphan.get()}) {
        try {
            Next(*c);
            ADD_FAILURE() << "the cursor answered a fetch";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.ErrorCode, 1001);
        }
    }
}

}  // namespace
