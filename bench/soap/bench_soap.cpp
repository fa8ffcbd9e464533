// The generic document/literal writer and reader against a bare pugixml parse of the same text:
// a fully populated load integration record (`CargaIntegracao2`, lists of two, depth cut at the
// first repeat of a class), about the largest message of the freight contract.
//
//   BM_Write / BM_Read / BM_PugiParse   each alone
//   BM_WriteRatio / BM_ReadRatio         the run-time side and the bare parse, taking turns in every
//                                        iteration (each starts first every other time); counter
//                                        "ratio" = run time / bare parse, the median of the
//                                        iterations' ratios of thread CPU time (target: at most 2)
//
// The lines printed at the end give each ratio.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "../../tests/soap/Instances.h"
#include "contracts/freight/WSCargas.h"
#include "soap/Xml.h"

namespace {

const soap::ClassDesc& Record() {
    return contracts::wscargas::CargaIntegracao2_Desc;
}

const std::string& Text() {
    static const std::string text = [] {
        int seed = 0;
        return soap::WriteXml(*soaptest::Populate(Record(), seed));
    }();
    return text;
}

double ThreadSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

void Parse(const std::string& text) {
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size(),
                    pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single);
    benchmark::DoNotOptimize(doc.document_element());
}

std::map<std::string, double>& Ratios() {
    static std::map<std::string, double> ratios;
    return ratios;
}

void BM_Write(benchmark::State& state) {
    auto record = soap::ReadXml(Record(), Text());
    for (auto _ : state) benchmark::DoNotOptimize(soap::WriteXml(*record));
    state.SetBytesProcessed(state.iterations() * Text().size());
}
BENCHMARK(BM_Write)->Unit(benchmark::kMicrosecond);

void BM_Read(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(soap::ReadXml(Record(), Text()));
    state.SetBytesProcessed(state.iterations() * Text().size());
}
BENCHMARK(BM_Read)->Unit(benchmark::kMicrosecond);

void BM_PugiParse(benchmark::State& state) {
    for (auto _ : state) Parse(Text());
    state.SetBytesProcessed(state.iterations() * Text().size());
}
BENCHMARK(BM_PugiParse)->Unit(benchmark::kMicrosecond);

template <class Work>
void Ratio(benchmark::State& state, const char* name, Work work) {
    std::vector<double> ratios;
    bool first = true;
    for (auto _ : state) {
        double ours = 0, bare = 0;
        for (int turn = 0; turn < 2; ++turn) {
            double t0 = ThreadSeconds();
            if ((turn == 0) == first)
                work();
            else
                Parse(Text());
            double t = ThreadSeconds() - t0;
            ((turn == 0) == first ? ours : bare) += t;
        }
        first = !first;
        if (bare > 0) ratios.push_back(ours / bare);
    }
    std::sort(ratios.begin(), ratios.end());
    double median = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["ratio"] = median;
    Ratios()[name] = median;
}

void BM_WriteRatio(benchmark::State& state) {
    auto record = soap::ReadXml(Record(), Text());
    Ratio(state, "write", [&] { benchmark::DoNotOptimize(soap::WriteXml(*record)); });
}
BENCHMARK(BM_WriteRatio)->Unit(benchmark::kMicrosecond);

void BM_ReadRatio(benchmark::State& state) {
    Ratio(state, "read", [&] { benchmark::DoNotOptimize(soap::ReadXml(Record(), Text())); });
}
BENCHMARK(BM_ReadRatio)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("message: CargaIntegracao2, %zu bytes\n", Text().size());
    for (const auto& [name, ratio] : Ratios())
        std::printf("%s / bare pugixml parse: %.2f (target at most 2)\n", name.c_str(), ratio);
    return 0;
}
