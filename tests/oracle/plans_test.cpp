// The work a query does grows with the rows it reads, not with the tables it reads them from: an
// index on the columns of its conditions finds them, whatever the shape of the translated query.
// Measured in SQLite's own virtual-machine steps (a count of work, not a time).
#include <sqlite3.h>

#include "Fixture.h"
#include "oracle/Internal.h"

namespace {

using oratest::Db;

class Plans : public Db {
  protected:
    void SetUp() override {
        Db::SetUp();
        s->Execute("CREATE TABLE T_CFG (MOEDA VARCHAR2(3))");
        s->Execute("INSERT INTO T_CFG VALUES ('BRL')");
        s->Execute("CREATE TABLE T_PED (PED NUMBER(10) PRIMARY KEY, CLIENTE NUMBER(10))");
        s->Execute(
            "CREATE TABLE T_ITEM (ITEM NUMBER(10) PRIMARY KEY, PED NUMBER(10) NOT NULL, QTDE NUMBER(12,3))");
        s->Execute("CREATE INDEX IX_ITEM_PED ON T_ITEM (PED)");
    }
    // Orders [from, to), three items each.
    void Pedidos(int from, int to) {
        for (int p = from; p < to; ++p) {
            s->Execute("INSERT INTO T_PED VALUES (:P, 1)", {{"P", p}});
            for (int k = 0; k < 3; ++k)
                s->Execute("INSERT INTO T_ITEM VALUES (:I, :P, :K)", {{"I", p * 3 + k}, {"P", p}, {"K", k}});
        }
    }
    // The steps the query takes for order `ped`, and the rows it gives.
    std::pair<int, int> Steps(const String& sql, Int64 ped) {
        auto plan = ora::Compile(s->impl(), sql);
        sqlite3* con = s->impl().con;
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(con, plan->Sql.at(0).c_str(), -1, &st, nullptr))
            << sqlite3_errmsg(con);
        sqlite3_bind_int64(st, 1, ped);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) ++rows;
        const int steps = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0);
        sqlite3_finalize(st);
        return {steps, rows};
    }
};

// An order's items numbered in a window over a join with a one-row table (CROSS JOIN, as the
// order print joins the host's configuration): ten times the orders in the table, the same work
// for one order's items.
TEST_F(Plans, AWindowOverACrossJoinReadsOneOrdersItemsThroughTheIndex) {
    const char* const sql =
        "SELECT X.*, ROW_NUMBER() OVER (ORDER BY X.ITEM) NUMERO_ITEM FROM ("
        "SELECT I.ITEM, I.QTDE, C.MOEDA FROM T_ITEM I JOIN T_PED P ON P.PED = I.PED "
        "CROSS JOIN T_CFG C WHERE I.PED = :PED) X ORDER BY X.ITEM";
    Pedidos(1, 201);
    const auto [poucos, linhas] = Steps(sql, 100);
    EXPECT_EQ(3, linhas);
    Pedidos(201, 2001);
    const auto [muitos, linhasDepois] = Steps(sql, 100);
    EXPECT_EQ(3, linhasDepois);
    EXPECT_LT(muitos, poucos * 3 / 2) << "steps for 200 orders: " << poucos << ", for 2 000: " << muitos;
    // the numbering itself
    EXPECT_EQ("300|0|BRL|1;301|1|BRL|2;302|2|BRL|3", oratest::Render(s->Execute(sql, {{"PED", 100}})));
}

}  // namespace
