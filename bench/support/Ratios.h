// What the ratio benchmarks share. A ratio compares our work with its floor (the same work done the
// plainest way a user would otherwise have: plain SQLite through its C API, pugixml, libxlsxwriter,
// libharu): each iteration runs both sides, the side that starts taking turns from one iteration to
// the next, and the run's ratio is the median of the iterations' ratios of thread CPU time (on a
// shared machine the time a thread waits for a core counts on neither side). Under
// --benchmark_repetitions each repetition's ratio is kept, and the closing lines give the median of
// them, beside the target.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

inline double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The console's report, which also keeps the ratio of every run it reports (one per repetition;
// not the runs that only find the number of iterations), by the run's label: what is compared and
// the target. Print gives the closing lines: each ratio's median over the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.report_label.empty()) continue;
            const auto it = r.counters.find("ratio");
            if (it != r.counters.end()) ratios_[r.report_label].push_back(it->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Print() const {
        for (const auto& [label, ratios] : ratios_) {
            std::printf("%s: %.3f", label.c_str(), Median(ratios));
            if (ratios.size() > 1) std::printf(", median of %zu repetitions", ratios.size());
            std::printf("\n");
        }
    }

  private:
    std::map<std::string, std::vector<double>> ratios_;
};

// A benchmark program's main: the benchmarks run, then the closing lines.
inline int RunRatioBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.Print();
    return 0;
}

// Runs ours and floor once per iteration, in turns; counter "ratio" = ours / floor, the median of
// the iterations' ratios, and the label "what (target ...)" under which the reporter keeps it. `check` (when
// given) runs untimed after each iteration and returns false when the sides did not do the same work.
template <class Ours, class Floor>
double AlternatingRatio(benchmark::State& state, const std::string& name, const std::string& target,
                        Ours ours, Floor floor, const std::function<bool()>& check = {}) {
    std::vector<double> ratios;
    bool oursFirst = true;
    for (auto _ : state) {
        double a = 0, b = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool mine = (turn == 0) == oursFirst;
            const double t0 = ThreadSeconds();
            if (mine)
                ours();
            else
                floor();
            (mine ? a : b) += ThreadSeconds() - t0;
        }
        oursFirst = !oursFirst;
        if (b > 0) ratios.push_back(a / b);
        if (check && !check()) state.SkipWithError("the two sides did not do the same work");
    }
    const double median = Median(ratios);
    state.counters["ratio"] = median;
    state.SetLabel(name + " (target " + target + ")");
    return median;
}

// Two sizes of one job (a growth benchmark: ten times the work should cost ten times as much), run
// once each per iteration, the side that starts taking turns: the medians of the iterations' ratios
// (large / small) and of each side's figure (what the sides return: seconds, megabytes).
struct TScale {
    double Ratio = 0, Small = 0, Large = 0;
};
template <class Small, class Large>
TScale AlternatingScale(benchmark::State& state, Small small, Large large) {
    std::vector<double> ratios, smalls, larges;
    bool smallFirst = true;
    for (auto _ : state) {
        double s = 0, l = 0;
        if (smallFirst) {
            s = small();
            l = large();
        } else {
            l = large();
            s = small();
        }
        smallFirst = !smallFirst;
        ratios.push_back(l / std::max(s, 1e-9));
        smalls.push_back(s);
        larges.push_back(l);
    }
    return {Median(ratios), Median(smalls), Median(larges)};
}

}  // namespace bench
