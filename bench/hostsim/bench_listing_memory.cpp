// torva-host listing exporting a table's rows to a spreadsheet as the print form does: the peak
// memory (the child's maximum resident set, wait4) of `listing DB TORVA_VEN.PEDIDO --out FILE` on a
// host database with ten times the orders against the same with a tenth of them (the orders made
// by `torva-host init --orders N`): the sheet's rows are written as they come, so only the
// dataset's own rows grow with them.
//
//   BM_ListingXlsx   .xlsx, 100 000 orders against 10 000 (target: at most 2)
//   BM_ListingXls    .xls, 60 000 orders against 6 000 (a sheet holds 65 536 rows; target: at most 2)
//
// Both runs of an iteration take turns at going first; counter "ratio" = the median of the
// iterations' peak ratios, "small_kb" and "large_kb" the medians of each side's peak.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/support/Ratios.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Dir() {
    static const fs::path dir =
        fs::temp_directory_path() / ("bench_listing_memory_" + std::to_string(::getpid()));
    return dir;
}

// Runs torva-host with these arguments, its output to /dev/null: its peak resident set in KB, -1
// when it did not end with status 0.
long RunKb(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        std::vector<char*> argv{const_cast<char*>("torva-host")};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(TORVA_HOST_EXE, argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

// A host database with `orders` generated orders, made once.
std::string Database(int orders) {
    static std::map<int, std::string> made;
    if (auto it = made.find(orders); it != made.end()) return it->second;
    fs::create_directories(Dir());
    const std::string db = (Dir() / ("host_" + std::to_string(orders) + ".db")).string();
    if (RunKb({"init", db, "--force", "--orders", std::to_string(orders)}) < 0) return {};
    return made[orders] = db;
}

void Listing(benchmark::State& state, const char* extension, int small, int large) {
    const std::string a = Database(small), b = Database(large);
    if (a.empty() || b.empty()) return state.SkipWithError("torva-host init failed");
    const std::string out = (Dir() / (std::string("pedidos") + extension)).string();
    bool failed = false;
    const auto peak = [&](const std::string& db) {
        const long kb = RunKb({"listing", db, "TORVA_VEN.PEDIDO", "--out", out});
        failed = failed || kb <= 0;
        return static_cast<double>(kb) / 1024.0;
    };
    const bench::TScale escala = bench::AlternatingScale(
        state, [&] { return peak(a); }, [&] { return peak(b); });
    if (failed) return state.SkipWithError("torva-host listing failed");
    state.counters["ratio"] = escala.Ratio;
    state.counters["small_mb"] = escala.Small;
    state.counters["large_mb"] = escala.Large;
    const std::string label = std::string("listing to ") + extension + ", peak memory of " +
                              std::to_string(large) + " orders / " + std::to_string(small);
    state.SetLabel(label + " (target at most 2)");
    std::printf("%s: %.2f (target: at most 2); %.1f MB and %.1f MB\n", label.c_str(), escala.Ratio,
                escala.Large, escala.Small);
}

void BM_ListingXlsx(benchmark::State& state) {
    Listing(state, ".xlsx", 10000, 100000);
}
BENCHMARK(BM_ListingXlsx)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ListingXls(benchmark::State& state) {
    Listing(state, ".xls", 6000, 60000);
}
BENCHMARK(BM_ListingXls)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int status = bench::RunRatioBenchmarks(argc, argv);
    std::error_code ec;
    fs::remove_all(Dir(), ec);
    return status;
}
