// Opening a 100 000-row query through TQuery against the raw engine, in one run.
//
//   BM_EngineExecute   the engine alone: execute and fetch every row
//   BM_QueryOpen       TQuery: Close + Open (fetch, fields from the description)
//   BM_Ratio           both, alternately, per iteration; counter "ratio" = TQuery / engine
//                      (target: at most 1.5) and "bytes_per_row" kept by an open query
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

#include "db/DBTables.h"
#include "oracle/Engine.h"

// Live heap bytes, to tell what an open query keeps per row. (The size sits in front of each block,
// which GCC cannot see through.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> g_live{0};
}

void* operator new(std::size_t n) {
    void* p = std::malloc(n + 16);
    if (p == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    g_live += static_cast<long long>(n);
    return static_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    char* base = static_cast<char*>(p) - 16;
    g_live -= static_cast<long long>(*reinterpret_cast<std::size_t*>(base));
    std::free(base);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr int kRows = 100000;
const char* const kSql = "SELECT ID, NOME, VALOR, QTD, DATA FROM TORVA.BENCH_ITEM";

struct Fixture {
    std::shared_ptr<ora::Database> engine = ora::Database::OpenMemory("bench_db");
    std::unique_ptr<ora::Session> session = engine->ConnectAs("BENCH");
    TComponent owner;
    TDatabase* db = nullptr;
    TQuery* q = nullptr;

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
        db = new TDatabase(&owner);
        db->SetDatabaseName("Data_Base");
        db->SetHandle(session.get());
        q = new TQuery(&owner);
        q->SetDatabaseName("Data_Base");
        q->SQL().SetText(kSql);
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

void BM_EngineExecute(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        ora::Result r = f.session->Execute(kSql);
        benchmark::DoNotOptimize(r.Rows.data());
        if (r.Rows.size() != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_EngineExecute)->Unit(benchmark::kMillisecond);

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
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0, querySeconds = 0;
    double engineBytes = 0, queryBytes = 0;
    for (auto _ : state) {
        long long before = g_live.load();
        auto t0 = Clock::now();
        {
            ora::Result r = f.session->Execute(kSql);
            engineSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
            engineBytes = static_cast<double>(g_live.load() - before);
            benchmark::DoNotOptimize(r.Rows.data());
        }
        f.q->Close();
        before = g_live.load();
        auto t1 = Clock::now();
        f.q->Open();
        querySeconds += std::chrono::duration<double>(Clock::now() - t1).count();
        queryBytes = static_cast<double>(g_live.load() - before);
        f.q->Close();
    }
    state.counters["ratio"] = querySeconds / engineSeconds;
    state.counters["bytes_per_row"] = queryBytes / kRows;
    state.counters["engine_bytes_per_row"] = engineBytes / kRows;
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
