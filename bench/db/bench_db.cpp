// Opening a 100 000-row query through TQuery, and reading its fields, against the same work done with
// plain SQLite through its C API (a connection opened as the engine opens its own, the rows read into
// Variants as a client keeps them), in one run.
//
//   BM_RawFetch        plain SQLite alone: prepare, step every row, each value into a Variant
//   BM_QueryOpen       TQuery: Close + Open (fetch, fields from the description)
//   BM_Ratio           both, taking turns, per iteration; counter "ratio" = TQuery / plain SQLite
//                      (target: at most 1.5) and "bytes_per_row" kept by an open query
//   BM_ReadRaw         reading every value of the 100 000 rows plain SQLite fetched, each as its type
//                      (integer, text, float, integer, date)
//   BM_ReadQuery       the same values through an open TQuery: First, the fields' typed readers, Next
//   BM_ReadRatio       both, taking turns, per iteration; counter "ratio" = TQuery / plain rows
//                      (target: at most 1.5) with the fields looked up once, "by_name_ratio" with
//                      FieldByName on every row, as most callers write it.
// Each ratio is the median of the iterations' ratios of thread CPU time; the closing lines give them
// with their targets.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/support/Ratios.h"
#include "db/DBTables.h"
#include "oracle/Engine.h"

// Live heap bytes, to tell what an open query keeps per row: each block counts as what the C heap
// gave for it (malloc_usable_size), so that no size is kept beside the block. (The blocks come from
// malloc and go back to free, which GCC takes for a mismatch with new.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> g_live{0};
}

void* operator new(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    g_live += static_cast<long long>(malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    g_live -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

constexpr int kRows = 100000;
const char* const kSql = "SELECT ID, NOME, VALOR, QTD, DATA FROM TORVA.BENCH_ITEM";
const char* const kRawSql = "SELECT ID, NOME, VALOR, QTD, DATA FROM \"TORVA.BENCH_ITEM\"";

struct Fixture {
    std::shared_ptr<ora::Database> engine = ora::Database::OpenMemory("bench_db");
    std::unique_ptr<ora::Session> session = engine->ConnectAs("BENCH");
    TOwned<TComponent> owner = NewOwned<TComponent>();
    TDatabase* db = nullptr;
    TQuery* q = nullptr;
    sqlite3* raw = nullptr;
    sqlite3_stmt* rawSelect = nullptr;

    Fixture() {
        session->Execute(
            "CREATE TABLE TORVA.BENCH_ITEM (ID NUMBER(9) PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER(12,2), "
            "QTD NUMBER(4), DATA DATE)");
        session->StartTransaction();
        for (int i = 1; i <= kRows; ++i) {
            std::vector<ora::Bind> b{{"ID", i},
                                     {"NOME", "PRODUTO " + std::to_string(i)},
                                     {"VALOR", i * 1.25},
                                     {"QTD", i % 1000},
                                     {"DATA", TDateTime(45000.0 + i % 365)}};
            session->Execute("INSERT INTO TORVA.BENCH_ITEM VALUES (:ID, :NOME, :VALOR, :QTD, :DATA)", b);
        }
        session->Commit();
        db = New<TDatabase>(owner.get());
        db->SetDatabaseName("Data_Base");
        db->SetHandle(session.get());
        q = New<TQuery>(owner.get());
        q->SetDatabaseName("Data_Base");
        q->SQL().SetText(kSql);
        raw = engine->OpenSqliteConnection();
        sqlite3_prepare_v3(raw, kRawSql, -1, SQLITE_PREPARE_PERSISTENT, &rawSelect, nullptr);
    }
    ~Fixture() {
        sqlite3_finalize(rawSelect);
        sqlite3_close_v2(raw);
    }

    // Plain SQLite: every row, each value as a Variant of its storage class (the date a number).
    std::vector<ora::Row> RawRows() {
        std::vector<ora::Row> rows;
        while (sqlite3_step(rawSelect) == SQLITE_ROW) {
            ora::Row row;
            row.reserve(5);
            row.emplace_back(static_cast<long long>(sqlite3_column_int64(rawSelect, 0)));
            row.emplace_back(String(reinterpret_cast<const char*>(sqlite3_column_text(rawSelect, 1)),
                                    static_cast<size_t>(sqlite3_column_bytes(rawSelect, 1))));
            row.emplace_back(sqlite3_column_double(rawSelect, 2));
            row.emplace_back(static_cast<long long>(sqlite3_column_int64(rawSelect, 3)));
            row.emplace_back(TDateTime(sqlite3_column_double(rawSelect, 4)));
            rows.push_back(std::move(row));
        }
        sqlite3_reset(rawSelect);
        return rows;
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

void BM_RawFetch(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        std::vector<ora::Row> rows = f.RawRows();
        benchmark::DoNotOptimize(rows.data());
        if (rows.size() != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawFetch)->Unit(benchmark::kMillisecond);

void BM_QueryOpen(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        f.q->Close();
        f.q->Open();
        if (f.q->RecordCount() != kRows) state.SkipWithError("wrong row count");
    }
    f.q->Close();
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_QueryOpen)->Unit(benchmark::kMillisecond);

void BM_Ratio(benchmark::State& state) {
    Fixture& f = F();
    double queryBytes = 0, rawBytes = 0;
    size_t rawRows = 0;
    int queryRows = 0;
    bench::AlternatingRatio(
        state, "TQuery open of 100 000 rows / plain SQLite fetch", "at most 1.5",
        [&] {
            f.q->Close();
            const long long before = g_live.load();
            f.q->Open();
            queryBytes = static_cast<double>(g_live.load() - before);
            queryRows = f.q->RecordCount();
        },
        [&] {
            const long long before = g_live.load();
            std::vector<ora::Row> rows = f.RawRows();
            rawBytes = static_cast<double>(g_live.load() - before);
            rawRows = rows.size();
        },
        [&] { return queryRows == kRows && rawRows == static_cast<size_t>(kRows); });
    f.q->Close();
    state.counters["bytes_per_row"] = queryBytes / kRows;
    state.counters["raw_bytes_per_row"] = rawBytes / kRows;
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(10);

// What a reader of the rows does with them: each value as its type, summed so nothing is skipped.
struct Sums {
    long long ints = 0;
    size_t chars = 0;
    double money = 0;
    double days = 0;
    bool operator==(const Sums&) const = default;
};

Sums ReadRows(const std::vector<ora::Row>& rows) {
    Sums sums;
    for (const ora::Row& row : rows) {
        sums.ints += row[0].AsInteger();
        sums.chars += row[1].AsString().size();
        sums.money += row[2].AsFloat();
        sums.ints += row[3].AsInteger();
        sums.days += static_cast<double>(row[4].AsDateTime());
    }
    return sums;
}

Sums ReadFields(TQuery& q) {
    Sums sums;
    TField* id = q.FieldByName("ID");
    TField* nome = q.FieldByName("NOME");
    TField* valor = q.FieldByName("VALOR");
    TField* qtd = q.FieldByName("QTD");
    TField* data = q.FieldByName("DATA");
    for (q.First(); !q.Eof(); q.Next()) {
        sums.ints += id->AsInteger();
        sums.chars += nome->AsString().size();
        sums.money += valor->AsFloat();
        sums.ints += qtd->AsInteger();
        sums.days += static_cast<double>(data->AsDateTime());
    }
    return sums;
}

Sums ReadFieldsByName(TQuery& q) {
    Sums sums;
    for (q.First(); !q.Eof(); q.Next()) {
        sums.ints += q.FieldByName("ID")->AsInteger();
        sums.chars += q.FieldByName("NOME")->AsString().size();
        sums.money += q.FieldByName("VALOR")->AsFloat();
        sums.ints += q.FieldByName("QTD")->AsInteger();
        sums.days += static_cast<double>(q.FieldByName("DATA")->AsDateTime());
    }
    return sums;
}

void BM_ReadRaw(benchmark::State& state) {
    Fixture& f = F();
    const std::vector<ora::Row> rows = f.RawRows();
    for (auto _ : state) benchmark::DoNotOptimize(ReadRows(rows));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadRaw)->Unit(benchmark::kMillisecond);

void BM_ReadQuery(benchmark::State& state) {
    Fixture& f = F();
    f.q->Open();
    for (auto _ : state) benchmark::DoNotOptimize(ReadFields(*f.q));
    f.q->Close();
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadQuery)->Unit(benchmark::kMillisecond);

void BM_ReadRatio(benchmark::State& state) {
    Fixture& f = F();
    const std::vector<ora::Row> rows = f.RawRows();
    f.q->Open();
    Sums a, b;
    bench::AlternatingRatio(
        state, "reading 100 000 rows through TQuery's fields / plain rows", "at most 1.5",
        [&] { b = ReadFields(*f.q); }, [&] { a = ReadRows(rows); }, [&] { return a == b; });
    // FieldByName on every row, as most callers write it, against the same floor, in turns
    std::vector<double> byName;
    for (int i = 0; i < 6; ++i) {
        double ours = 0, plain = 0;
        Sums c;
        for (int turn = 0; turn < 2; ++turn) {
            const double t0 = bench::ThreadSeconds();
            if ((turn == 0) == (i % 2 == 0)) {
                c = ReadFieldsByName(*f.q);
                ours = bench::ThreadSeconds() - t0;
            } else {
                benchmark::DoNotOptimize(ReadRows(rows));
                plain = bench::ThreadSeconds() - t0;
            }
        }
        byName.push_back(ours / plain);
        if (!(c == b)) state.SkipWithError("the two sides read different values");
    }
    f.q->Close();
    state.counters["by_name_ratio"] = bench::Median(byName);
}
BENCHMARK(BM_ReadRatio)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunRatioBenchmarks(argc, argv);
}
