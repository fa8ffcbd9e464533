// Opening a 100 000-row query through TQuery against the raw engine, and reading its fields, in one run.
//
//   BM_EngineExecute   the engine alone: execute and fetch every row
//   BM_QueryOpen       TQuery: Close + Open (fetch, fields from the description)
//   BM_Ratio           both, alternately, per iteration; counter "ratio" = TQuery / engine
//                      (target: at most 1.5) and "bytes_per_row" kept by an open query
//   BM_ReadEngine      reading every value of the 100 000 fetched rows of the engine, each as its
//                      type (integer, text, float, integer, date)
//   BM_ReadQuery       the same values through an open TQuery: First, the fields' typed readers, Next
//   BM_ReadRatio       both, alternately, per iteration; counter "ratio" = TQuery / engine (target:
//                      at most 1.5) with the fields looked up once, "by_name_ratio" with
//                      FieldByName on every row, as most callers write it. Each ratio is the median
//                      of the iterations' ratios of thread CPU time.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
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

struct Fixture {
    std::shared_ptr<ora::Database> engine = ora::Database::OpenMemory("bench_db");
    std::unique_ptr<ora::Session> session = engine->ConnectAs("BENCH");
    TOwned<TComponent> owner = NewOwned<TComponent>();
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
        db = New<TDatabase>(owner.get());
        db->SetDatabaseName("Data_Base");
        db->SetHandle(session.get());
        q = New<TQuery>(owner.get());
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

void BM_ReadEngine(benchmark::State& state) {
    Fixture& f = F();
    ora::Result r = f.session->Execute(kSql);
    for (auto _ : state) benchmark::DoNotOptimize(ReadRows(r.Rows));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadEngine)->Unit(benchmark::kMillisecond);

void BM_ReadQuery(benchmark::State& state) {
    Fixture& f = F();
    f.q->Open();
    for (auto _ : state) benchmark::DoNotOptimize(ReadFields(*f.q));
    f.q->Close();
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadQuery)->Unit(benchmark::kMillisecond);

// CPU seconds of this thread: on a shared machine the time the thread waits for a core is not
// counted on either side.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_ReadRatio(benchmark::State& state) {
    Fixture& f = F();
    std::vector<double> ratios, byNameRatios;
    ora::Result r = f.session->Execute(kSql);
    f.q->Open();
    for (auto _ : state) {
        // the sides take turns starting, so neither always runs on caches the other warmed
        const bool engineFirst = ratios.size() % 2 == 0;
        Sums a, b, c;
        double engine = 0, query = 0;
        for (int side = 0; side < 2; ++side) {
            const double t0 = ThreadSeconds();
            if ((side == 0) == engineFirst) {
                a = ReadRows(r.Rows);
                engine = ThreadSeconds() - t0;
            } else {
                b = ReadFields(*f.q);
                query = ThreadSeconds() - t0;
            }
        }
        const double t0 = ThreadSeconds();
        c = ReadFieldsByName(*f.q);
        const double byName = ThreadSeconds() - t0;
        ratios.push_back(query / engine);
        byNameRatios.push_back(byName / engine);
        if (!(a == b) || !(a == c)) state.SkipWithError("the two sides read different values");
    }
    f.q->Close();
    state.counters["ratio"] = Median(ratios);
    state.counters["by_name_ratio"] = Median(byNameRatios);
}
BENCHMARK(BM_ReadRatio)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
