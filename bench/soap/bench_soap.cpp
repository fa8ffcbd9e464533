// The generic document/literal writer and reader against pugixml doing the same with the same text:
// a fully populated load integration record (`CargaIntegracao2`, lists of two, depth cut at the
// first repeat of a class), about the largest message of the freight contract.
//
//   BM_Write / BM_Read / BM_PugiParse / BM_PugiWrite   each alone
//   BM_WriteRatio   writing the record against pugixml writing the same document (parsed once,
//                   untimed) into a memory buffer
//   BM_ReadRatio    reading the record against a pugixml parse of the text
//                   Both take turns in every iteration (each starts first every other time); counter
//                   "ratio" = run time / pugixml, the median of the iterations' ratios of thread CPU
//                   time (target: at most 2)
//
//   BM_ReadPeak                          the peak of the heap while reading a long list (200 000
//                                        `Veiculo` objects, each with its plate and code) and
//                                        while pugixml parses the same text, side by side; counters
//                                        "peak_x" and "pugixml_x" = peak bytes / message bytes
//                                        (target: reading at most 15 times the message)
//
//   BM_RpcReferencesRatio   the RPC/encoded reader on a 1 MB answer of nested references (chains
//                           of multiRef values each naming the next twice: refused) against the
//                           same reader on a flat 1 MB answer (an array of texts: read), taking
//                           turns (target: at most 3)
//   BM_RpcReferencesPeak    the peak of the heap while reading each of them; counter "peak_ratio" =
//                           nested / flat (target: at most 3)
//
// The lines printed at the end give each ratio (the median of the repetitions' under
// --benchmark_repetitions) with its target.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <thread>
#include <vector>

#include "../../tests/soap/Instances.h"
#include "../../tests/soap/RpcAnswers.h"
#include "bench/support/Ratios.h"
#include "contracts/freight/WSCargas.h"
#include "soap/Envelope.h"
#include "soap/Xml.h"

// ---- the heap, counted: every allocation of the program (operator new and pugixml's) ----------

namespace heap {

std::atomic<std::int64_t> live{0}, peak{0};  // signed: a block taken before counting may be given back
bool counting = false;  // only while the peak is measured: the other benchmarks run on the plain heap

void Taken(void* p) {
    if (!counting) return;
    const auto size = static_cast<std::int64_t>(malloc_usable_size(p));
    std::int64_t now = live.fetch_add(size, std::memory_order_relaxed) + size;
    std::int64_t seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}
void* Take(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    Taken(p);
    return p;
}
void* TakeAligned(std::size_t n, std::size_t align) {
    void* p = std::aligned_alloc(align, (n + align - 1) / align * align);
    if (!p) throw std::bad_alloc();
    Taken(p);
    return p;
}
void Give(void* p) noexcept {
    if (!p) return;
    if (counting) live.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
void* PugiTake(std::size_t n) {
    void* p = std::malloc(n);
    if (p) Taken(p);
    return p;
}

// The peak above what is live now, from here on.
std::int64_t Restart() {
    std::int64_t now = live.load();
    peak.store(now);
    return now;
}

}  // namespace heap

void* operator new(std::size_t n) {
    return heap::Take(n);
}
void* operator new[](std::size_t n) {
    return heap::Take(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return heap::TakeAligned(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return heap::TakeAligned(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return heap::Take(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return heap::Take(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    heap::Give(p);
}
void operator delete[](void* p) noexcept {
    heap::Give(p);
}
void operator delete(void* p, std::size_t) noexcept {
    heap::Give(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    heap::Give(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    heap::Give(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    heap::Give(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    heap::Give(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    heap::Give(p);
}

namespace {

const soap::ClassDesc& Record() {
    return contracts::wscargas::CargaIntegracao2_Desc;
}

// The record, fully populated, and its text.
const soap::TRemotable& Populated() {
    static const TOwned<soap::TRemotable> record = [] {
        int seed = 0;
        return soaptest::Populate(Record(), seed);
    }();
    return *record;
}

const std::string& Text() {
    static const std::string text = soap::WriteXml(Populated());
    return text;
}

// Skips the benchmark unless what `read` reads back from text holds what `written` holds, all the
// way down (looked at untimed, before the runs): a faster read must read the same.
bool ReadsBack(benchmark::State& state, const soap::TRemotable& written, const std::string& text) {
    std::string difference = soaptest::Difference(written, *soap::ReadXml(written.Desc(), text));
    if (difference.empty()) return true;
    state.SkipWithError(("what is read differs from what was written: " + difference).c_str());
    return false;
}

void Parse(const std::string& text) {
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size(),
                    pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single);
    benchmark::DoNotOptimize(doc.document_element());
}

// The text as pugixml's document, and pugixml writing it into a memory buffer as the run time writes
// its text (no declaration, no indentation).
const pugi::xml_document& Document() {
    static const pugi::xml_document* doc = [] {
        auto* d = new pugi::xml_document;
        d->load_buffer(Text().data(), Text().size(),
                       pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single);
        return d;
    }();
    return *doc;
}

struct BufferWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

std::string PugiWrite() {
    BufferWriter w;
    w.out.reserve(Text().size());
    Document().save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(w.out);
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

void BM_PugiWrite(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PugiWrite());
    state.SetBytesProcessed(state.iterations() * Text().size());
    state.counters["bytes"] = static_cast<double>(PugiWrite().size());
}
BENCHMARK(BM_PugiWrite)->Unit(benchmark::kMicrosecond);

void BM_WriteRatio(benchmark::State& state) {
    auto record = soap::ReadXml(Record(), Text());
    bench::AlternatingRatio(
        state, "write / pugixml write", "at most 2",
        [&] { benchmark::DoNotOptimize(soap::WriteXml(*record)); },
        [] { benchmark::DoNotOptimize(PugiWrite()); });
}
BENCHMARK(BM_WriteRatio)->Unit(benchmark::kMicrosecond);

void BM_ReadRatio(benchmark::State& state) {
    if (!ReadsBack(state, Populated(), Text())) return;
    bench::AlternatingRatio(
        state, "read / pugixml parse", "at most 2",
        [&] { benchmark::DoNotOptimize(soap::ReadXml(Record(), Text())); }, [] { Parse(Text()); });
}
BENCHMARK(BM_ReadRatio)->Unit(benchmark::kMicrosecond);

// 200 000 vehicles in one list (`Reboques` of a `Veiculo`), each with its plate and code; and its text.
const soap::TRemotable& FleetRecord() {
    static const TOwned<soap::TRemotable> record = [] {
        auto fleet = soap::TRemotable::Create(contracts::wscargas::Veiculo4_Desc);
        soap::ValueList vehicles;
        vehicles.reserve(200000);
        for (int i = 0; i < 200000; ++i) {
            auto v = soap::TRemotable::Create(contracts::wscargas::Veiculo4_Desc);
            char plate[16];
            std::snprintf(plate, sizeof plate, "ABC%04d", i % 10000);
            v->Set("Placa", String(plate));
            v->Set("Codigo", Integer{i});
            vehicles.emplace_back(std::move(v));
        }
        fleet->SetList("Reboques", std::move(vehicles));
        return fleet;
    }();
    return *record;
}

const std::string& Fleet() {
    static const std::string text = soap::WriteXml(FleetRecord());
    return text;
}

// The peaks of BM_RpcReferencesPeak: nested, flat.
std::pair<double, double>& RpcPeaks() {
    static std::pair<double, double> peaks;
    return peaks;
}

std::map<std::string, double>& Peaks() {
    static std::map<std::string, double> peaks;
    return peaks;
}

void BM_ReadPeak(benchmark::State& state) {
    const std::string& text = Fleet();
    if (!ReadsBack(state, FleetRecord(), text)) return;
    std::size_t ours = 0, bare = 0;
    heap::counting = true;  // what is freed from here on was taken while counting
    for (auto _ : state) {
        // Each in a thread of its own, whose storage (the instances' spare chunks among it) starts
        // empty, so that all it uses is counted.
        std::int64_t base = heap::Restart();
        std::thread([&] {
            auto fleet = soap::ReadXml(contracts::wscargas::Veiculo4_Desc, text);
            benchmark::DoNotOptimize(fleet.get());
        }).join();
        ours = std::max(ours, static_cast<std::size_t>(heap::peak.load() - base));
        base = heap::Restart();
        std::thread([&] {
            pugi::xml_document doc;
            doc.load_buffer(text.data(), text.size(),
                            pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single);
            benchmark::DoNotOptimize(doc.document_element());
        }).join();
        bare = std::max(bare, static_cast<std::size_t>(heap::peak.load() - base));
    }
    heap::counting = false;
    state.counters["peak_x"] = double(ours) / double(text.size());
    state.counters["pugixml_x"] = double(bare) / double(text.size());
    Peaks()["read"] = double(ours);
    Peaks()["pugixml parse"] = double(bare);
}
BENCHMARK(BM_ReadPeak)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- RPC/encoded answers of multi-reference values --------------------------------------------

using soaptest::RpcAnswer;

constexpr std::size_t kRpcBytes = 1 << 20;

// Chains of 40 multiRef values, each naming the next one twice, until the answer holds 1 MB; the
// answer's array names the head of every chain.
const std::string& NestedReferences() {
    static const std::string text = [] {
        std::string items, values;
        for (int chain = 0; items.size() + values.size() < kRpcBytes; ++chain) {
            const std::string c = "c" + std::to_string(chain) + "_";
            items += "<item href=\"#" + c + "0\"/>";
            values += soaptest::DoublingReferences(40, c);
        }
        return RpcAnswer("<m:R xmlns:m=\"urn:x\"><return xsi:type=\"SOAP-ENC:Array\">" + items +
                         "</return></m:R>" + values);
    }();
    return text;
}

// An array of texts, each in its own item, until the answer holds 1 MB.
const std::string& FlatAnswer() {
    static const std::string text = [] {
        std::string items;
        for (int i = 0; items.size() < kRpcBytes; ++i)
            items += "<item xsi:type=\"xsd:string\">valor " + std::to_string(i) + "</item>";
        return RpcAnswer("<m:R xmlns:m=\"urn:x\"><return xsi:type=\"SOAP-ENC:Array\">" + items +
                         "</return></m:R>");
    }();
    return text;
}

// Reads an answer; true when the reader refused it.
bool ReadRpc(const std::string& text) {
    try {
        benchmark::DoNotOptimize(soap::ReadRpcResponse(text));
        return false;
    } catch (const soap::ESOAPDomConvertError&) {
        return true;
    }
}

void BM_RpcReferencesRatio(benchmark::State& state) {
    if (!ReadRpc(NestedReferences()) || ReadRpc(FlatAnswer())) {
        state.SkipWithError("the nested answer must be refused and the flat one read");
        return;
    }
    bench::AlternatingRatio(
        state, "RPC read of 1 MB of nested references / of a flat 1 MB answer", "at most 3",
        [] { ReadRpc(NestedReferences()); }, [] { ReadRpc(FlatAnswer()); });
}
BENCHMARK(BM_RpcReferencesRatio)->Unit(benchmark::kMillisecond);

void BM_RpcReferencesPeak(benchmark::State& state) {
    std::size_t nested = 0, flat = 0;
    heap::counting = true;
    for (auto _ : state) {
        for (bool nestedFirst : {true, false}) {
            for (int side = 0; side < 2; ++side) {
                const bool isNested = (side == 0) == nestedFirst;
                std::int64_t base = heap::Restart();
                std::thread([&] { ReadRpc(isNested ? NestedReferences() : FlatAnswer()); }).join();
                std::size_t& peak = isNested ? nested : flat;
                peak = std::max(peak, static_cast<std::size_t>(heap::peak.load() - base));
            }
        }
    }
    heap::counting = false;
    state.counters["peak_ratio"] = double(nested) / double(flat);
    state.counters["nested_MB"] = double(nested) / 1e6;
    state.counters["flat_MB"] = double(flat) / 1e6;
    RpcPeaks() = {double(nested), double(flat)};
}
BENCHMARK(BM_RpcReferencesPeak)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    pugi::set_memory_management_functions(heap::PugiTake, heap::Give);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("message: CargaIntegracao2, %zu bytes\n", Text().size());
    reporter.Print();
    if (!Peaks().empty()) {
        std::printf("message: 200 000 Veiculo, %zu bytes\n", Fleet().size());
        for (const auto& [name, peak] : Peaks())
            std::printf("%s: peak heap %.1f MB, %.1f times the message%s\n", name.c_str(), peak / 1e6,
                        peak / double(Fleet().size()), name == "read" ? " (target at most 15)" : "");
    }
    if (RpcPeaks().second > 0)
        std::printf(
            "RPC read of 1 MB of nested references: peak heap %.1f MB, a flat 1 MB answer %.1f MB, "
            "%.2f times (target at most 3)\n",
            RpcPeaks().first / 1e6, RpcPeaks().second / 1e6, RpcPeaks().first / RpcPeaks().second);
    return 0;
}
