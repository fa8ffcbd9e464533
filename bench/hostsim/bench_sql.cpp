// torva-host sql streaming a query's rows to its output: the peak memory (the child's maximum
// resident set, wait4) of `SELECT * FROM TORVA.BENCH_LINHA` over 10^6 rows against the same over
// 10^5 rows, each run writing its rows to /dev/null.
//
//   BM_PeakMemoryRatio   both runs, taking turns in every iteration (each goes first every other
//                        time); counter "ratio" = peak on 10^6 rows / peak on 10^5 rows, the median
//                        of the iterations' ratios (target: at most 1.5: memory flat in the rows),
//                        "small_kb" and "large_kb" the medians of each side's peak.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/Ratios.h"
#include "oracle/Engine.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSmall = 100000;

// A database file with the table of 10^6 rows (an order's kind of columns: key, text, amount, date)
// and a view of its first 10^5.
struct Files {
    fs::path dir = fs::temp_directory_path() / ("bench_sql_" + std::to_string(::getpid()));
    std::string db = (dir / "bench.db").string();
    Files() {
        fs::create_directories(dir);
        auto engine = ora::Database::Create(db);
        auto s = engine->ConnectAs("TORVA");
        s->Execute("CREATE TABLE TORVA.DIGITO (N NUMBER(1))");
        for (int d = 0; d < 10; ++d)
            s->Execute("INSERT INTO TORVA.DIGITO VALUES (" + std::to_string(d) + ")");
        s->Execute(
            "CREATE TABLE TORVA.BENCH_LINHA (ID NUMBER(9) PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER(12,2), "
            "DATA DATE)");
        s->Execute(
            "INSERT INTO TORVA.BENCH_LINHA SELECT ID, 'PEDIDO ' || ID, ID * 1.25, TO_DATE('01/01/2024', "
            "'DD/MM/YYYY') + MOD(ID, 365) FROM (SELECT A.N + 10 * B.N + 100 * C.N + 1000 * D.N + 10000 * E.N + "
            "100000 * F.N ID FROM TORVA.DIGITO A, TORVA.DIGITO B, TORVA.DIGITO C, TORVA.DIGITO D, TORVA.DIGITO "
            "E, TORVA.DIGITO F)");
        s->Execute("CREATE VIEW TORVA.BENCH_LINHA_MENOR AS SELECT * FROM TORVA.BENCH_LINHA WHERE ID < " +
                   std::to_string(kSmall));
    }
    ~Files() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The peak resident set (KB) of `torva-host sql DB --command "SELECT * FROM table;"`, its output to
// /dev/null; -1 when it did not end with status 0.
long PeakKb(const std::string& db, const std::string& table) {
    const std::string command = "SELECT * FROM TORVA." + table + ";";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execl(TORVA_HOST_EXE, "torva-host", "sql", db.c_str(), "--command", command.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

void BM_PeakMemoryRatio(benchmark::State& state) {
    static const Files files;
    std::vector<double> ratios, small, large;
    bool smallFirst = true;
    for (auto _ : state) {
        long a = 0, b = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == smallFirst)
                a = PeakKb(files.db, "BENCH_LINHA_MENOR");
            else
                b = PeakKb(files.db, "BENCH_LINHA");
        }
        smallFirst = !smallFirst;
        if (a <= 0 || b <= 0) return state.SkipWithError("torva-host sql failed");
        small.push_back(static_cast<double>(a));
        large.push_back(static_cast<double>(b));
        ratios.push_back(static_cast<double>(b) / static_cast<double>(a));
    }
    state.counters["ratio"] = bench::Median(ratios);
    state.counters["small_kb"] = bench::Median(small);
    state.counters["large_kb"] = bench::Median(large);
    state.SetLabel("torva-host sql peak memory, 10^6 rows / 10^5 rows (target 1.5)");
}
BENCHMARK(BM_PeakMemoryRatio)->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunRatioBenchmarks(argc, argv);
}
