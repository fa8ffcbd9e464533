// A ten-table join returning 100 000 rows: through the engine (Oracle SQL, translated and cached)
// against the same query hand-written for the raw sqlite3 API, fetching every row into Variants
// in both cases. Prints the ratio engine / raw at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "oracle/Engine.h"

namespace {

constexpr int kRows = 100000;
constexpr int kDims = 9;
constexpr int kDimRows = 1000;

String DbPath() {
    static String path = [] {
        const char* dir = std::getenv("TMPDIR");
        return String(dir ? dir : "/tmp") + "/torva-bench-oracle-" + std::to_string(::getpid()) + ".db";
    }();
    return path;
}

void Build() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((DbPath() + suffix).c_str());
    auto db = ora::Database::Create(DbPath());
    auto s = db->ConnectAs("BENCH");
    for (int d = 1; d <= kDims; ++d) {
        s->Execute("CREATE TABLE BENCH.D" + std::to_string(d) +
                   " (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40) NOT NULL, TIPO CHAR(1))");
    }
    String cols;
    for (int d = 1; d <= kDims; ++d) cols += ", D" + std::to_string(d) + " NUMBER(10)";
    s->Execute("CREATE TABLE BENCH.FATO (ID NUMBER(10) PRIMARY KEY, QTD NUMBER(12,3), VALOR NUMBER(12,2), "
               "DATA DATE" + cols + ")");
    s->StartTransaction();
    for (int d = 1; d <= kDims; ++d) {
        String sql = "INSERT INTO BENCH.D" + std::to_string(d) + " VALUES (:ID, :NOME, :TIPO)";
        for (int i = 1; i <= kDimRows; ++i) {
            std::vector<ora::Bind> b{{"ID", i}, {"NOME", "Nome " + std::to_string(d) + "-" + std::to_string(i)},
                                     {"TIPO", i % 3 == 0 ? "A" : "B"}};
            s->Execute(sql, b);
        }
    }
    String ins = "INSERT INTO BENCH.FATO VALUES (:ID, :QTD, :VALOR, :DATA";
    for (int d = 1; d <= kDims; ++d) ins += ", :D" + std::to_string(d);
    ins += ")";
    for (int i = 1; i <= kRows; ++i) {
        std::vector<ora::Bind> b{{"ID", i}, {"QTD", (i % 97) + 0.5}, {"VALOR", (i % 1000) * 1.25 + 0.01},
                                 {"DATA", TDateTime(46000.0 + i % 365)}};
        for (int d = 1; d <= kDims; ++d) {
            // the last dimension misses some keys: the outer join keeps those rows
            int key = (i * (d + 7)) % kDimRows + 1;
            if (d == kDims && i % 10 == 0) key += kDimRows;
            b.push_back({"D" + std::to_string(d), key});
        }
        s->Execute(ins, b);
    }
    s->Commit();
}

String OracleQuery() {
    String sql = "SELECT /*PRG# 0001*/ F.ID, F.QTD, F.VALOR, F.DATA";
    for (int d = 1; d < kDims; ++d) sql += ", D" + std::to_string(d) + ".NOME NOME" + std::to_string(d);
    sql += ", NVL(D9.NOME, '-') NOME9, DECODE(D1.TIPO, 'A', 1, 0) FLAG FROM BENCH.FATO F";
    for (int d = 1; d <= kDims; ++d) sql += ", BENCH.D" + std::to_string(d) + " D" + std::to_string(d);
    sql += " WHERE F.QTD >= :MINIMO";
    for (int d = 1; d < kDims; ++d) sql += " AND F.D" + std::to_string(d) + " = D" + std::to_string(d) + ".ID";
    sql += " AND F.D9 = D9.ID(+)";
    return sql;
}

String RawQuery() {
    String sql = "SELECT f.ID, f.QTD, f.VALOR, f.DATA";
    for (int d = 1; d < kDims; ++d) sql += ", d" + std::to_string(d) + ".NOME";
    sql += ", coalesce(d9.NOME, '-'), CASE WHEN d1.TIPO = 'A' THEN 1 ELSE 0 END FROM \"BENCH.FATO\" f";
    for (int d = 1; d < kDims; ++d) sql += ", \"BENCH.D" + std::to_string(d) + "\" d" + std::to_string(d);
    sql += " LEFT JOIN \"BENCH.D9\" d9 ON f.D9 = d9.ID WHERE f.QTD >= ?1";
    for (int d = 1; d < kDims; ++d) sql += " AND f.D" + std::to_string(d) + " = d" + std::to_string(d) + ".ID";
    return sql;
}

void BM_Engine(benchmark::State& state) {
    auto db = ora::Database::Open(DbPath());
    auto s = db->ConnectAs("BENCH");
    String sql = OracleQuery();
    for (auto _ : state) {
        std::vector<ora::Bind> b{{"MINIMO", 0}};
        ora::Result r = s->Execute(sql, b);
        if (r.Rows.size() != static_cast<size_t>(kRows)) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(r.Rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawSqlite(benchmark::State& state) {
    sqlite3* con = nullptr;
    sqlite3_open_v2(DbPath().c_str(), &con, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    String sql = RawQuery();
    if (sqlite3_prepare_v2(con, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(con));
        sqlite3_close(con);
        return;
    }
    for (auto _ : state) {
        sqlite3_bind_int64(st, 1, 0);
        std::vector<ora::Row> rows;
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ora::Row row;
            row.reserve(static_cast<size_t>(n));
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_NULL: row.emplace_back(Null); break;
                case SQLITE_INTEGER: row.emplace_back(static_cast<long long>(sqlite3_column_int64(st, c))); break;
                case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, c)); break;
                default:
                    row.emplace_back(String(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                            static_cast<size_t>(sqlite3_column_bytes(st, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(st);
        if (rows.size() != static_cast<size_t>(kRows)) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_finalize(st);
    sqlite3_close(con);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// A one-row lookup by key with a bind, as record editors and PL/SQL loops run it many times.
void BM_EngineKeyLookup(benchmark::State& state) {
    auto db = ora::Database::Open(DbPath());
    auto s = db->ConnectAs("BENCH");
    Int64 i = 0;
    for (auto _ : state) {
        std::vector<ora::Bind> b{{"ID", (i++ % kRows) + 1}};
        ora::Result r = s->Execute("SELECT F.VALOR, D1.NOME FROM BENCH.FATO F, BENCH.D1 D1 "
                                   "WHERE F.ID = :ID AND D1.ID = F.D1", b);
        benchmark::DoNotOptimize(r.Rows.data());
    }
}

BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EngineKeyLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond)->MinTime(2.0);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (!r.error_occurred) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<String, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Build();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double raw = 0, engine = 0;
    for (const auto& [name, t] : reporter.times) {
        if (name.rfind("BM_RawSqlite/", 0) == 0) raw = t;
        if (name.rfind("BM_Engine/", 0) == 0) engine = t;
    }
    if (raw > 0 && engine > 0)
        std::printf("ten-table join, %d rows: engine / raw sqlite3 = %.3f (target <= 1.3)\n", kRows, engine / raw);
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((DbPath() + suffix).c_str());
    benchmark::Shutdown();
    return 0;
}
