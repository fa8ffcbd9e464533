// A 20-page Ostrevo certificate (18 rows a page, its footer on every page) printed as the layout
// prints it: its calls recorded into a fresh TRDprint, then the job rendered; side by side with the
// plainest way to the same output, in one run.
//
//   BM_Text   text pages, against writing the same bytes to a buffer (target: at most 5x)
//   BM_EscP   ESC/P, against writing the same bytes to a buffer (target: at most 5x), 20 pages and 400
//             (a record past 1 MiB, kept in its file)
//   BM_Pdf    PDF, against the same texts placed straight through libharu (target: at most 1.5x)
// Each iteration runs both sides, taking turns at starting. Counters, medians of the iterations'
// thread CPU times and ratios: "ratio" is the print (recording and rendering) against the plain
// side; "render_ratio" the rendering alone; record_us (making the component, recording the calls,
// freeing it with its job, as the plain side frees its buffer), render_us and plain_us each part's
// time.
#include <benchmark/benchmark.h>
#include <hpdf.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "bench/support/Ratios.h"
#include "print/Render.h"
#include "rtl/SysUtils.h"

namespace {

struct Texto {
    int Linha, Coluna;
    String Texto;
};

// The calls of the certificate, page by page, as the layout makes them.
std::vector<std::vector<Texto>> Certificado(int count) {
    std::vector<std::vector<Texto>> pages;
    for (int p = 0; p < count; ++p) {
        std::vector<Texto> t;
        for (int r = 0; r < 18; ++r) {
            const int l = 16 + r;
            t.push_back({l, 8, "CARNE BOVINA RESFRIADA COM OSSO - PRODUTO " + IntToStr(p * 18 + r)});
            t.push_back({l, 80, "      1.234,500"});
            t.push_back({l, 103, "     10,00"});
            t.push_back({l, 122, "CAIXAS"});
        }
        const std::vector<Texto> rodape{{35, 30, "15432 a 15440"},
                                        {35, 60, "0"},
                                        {35, 80, "     22.221,000"},
                                        {35, 103, "    180,00"},
                                        {37, 37, "Goiânia - GO"},
                                        {37, 106, "Frigorífico Serra Azul Ltda"},
                                        {39, 37, "SERRA AZUL"},
                                        {39, 106, "DIVERSOS"},
                                        {41, 49, "Frigorífico Serra Azul - Goiânia/GO"},
                                        {41, 106, "Frigorífico Serra Azul Ltda"},
                                        {43, 36, "ROD: ABC1D23/XYZ9K87"},
                                        {43, 106, "DIVERSOS"},
                                        {45, 49, "18:30:00"},
                                        {45, 106, "LC-000123"},
                                        {47, 99, "02"},
                                        {50, 64, "                  Goiânia - GO"},
                                        {50, 101, "11"},
                                        {50, 115, "Março"},
                                        {50, 150, "2024"}};
        t.insert(t.end(), rodape.begin(), rodape.end());
        pages.push_back(std::move(t));
    }
    return pages;
}

// The certificate of 20 pages, or of as many as asked (400 pages record past 1 MiB, where the
// record moves to its file).
const std::vector<std::vector<Texto>>& Paginas(int count = 20) {
    static std::map<int, std::vector<std::vector<Texto>>> made;
    auto it = made.find(count);
    if (it == made.end()) it = made.emplace(count, Certificado(count)).first;
    return it->second;
}

TOwned<TRDprint> Replay(int count = 20) {
    auto rd = NewOwned<TRDprint>(nullptr);
    rd->SetName("RDprint1");
    rd->SetTamanhoQteLinhas(66);
    rd->SetTamanhoQteColunas(136);
    rd->SetFonteTamanhoPadrao(S17cpp);
    rd->Abrir();
    bool first = true;
    for (const auto& page : Paginas(count)) {
        if (!first) rd->Novapagina();
        first = false;
        for (const Texto& t : page) rd->ImpF(t.Linha, t.Coluna, t.Texto, {comp17}, clNone);
    }
    rd->Fechar();
    return rd;
}

// Records and renders (render takes the job) on one side, runs the plain side on the other, in
// turn, once per iteration; the side that starts alternates.
void SideBySide(benchmark::State& state, const std::function<size_t(const TPrintJob&)>& render,
                const std::function<size_t()>& plain, int count = 20) {
    std::vector<double> ratios, renderRatios, records, renders, plains;
    size_t bytes = 0;
    bool printFirst = true;
    for (auto _ : state) {
        double record = 0, rendering = 0, base = 0;
        const auto print = [&] {
            const double t0 = bench::ThreadSeconds();
            TOwned<TRDprint> rd = Replay(count);
            const double t1 = bench::ThreadSeconds();
            bytes = render(rd->Job());
            const double t2 = bench::ThreadSeconds();
            rd.reset();
            const double t3 = bench::ThreadSeconds();
            record = (t1 - t0) + (t3 - t2);
            rendering = t2 - t1;
        };
        const auto floor = [&] {
            const double t0 = bench::ThreadSeconds();
            benchmark::DoNotOptimize(plain());
            base = std::max(bench::ThreadSeconds() - t0, 1e-9);
        };
        if (printFirst) {
            print();
            floor();
        } else {
            floor();
            print();
        }
        printFirst = !printFirst;
        ratios.push_back((record + rendering) / base);
        renderRatios.push_back(rendering / base);
        records.push_back(record * 1e6);
        renders.push_back(rendering * 1e6);
        plains.push_back(base * 1e6);
    }
    state.counters["ratio"] = bench::Median(ratios);
    state.counters["render_ratio"] = bench::Median(renderRatios);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["record_us"] = bench::Median(records);
    state.counters["render_us"] = bench::Median(renders);
    state.counters["plain_us"] = bench::Median(plains);
}

void BM_Text(benchmark::State& state) {
    const String expected = RenderTextPages(Replay()->Job()).Bytes;
    // The plain side: the same lines written one by one into a buffer.
    std::vector<String> lines;
    for (size_t s = 0, n; (n = expected.find('\n', s)) != String::npos; s = n + 1)
        lines.push_back(expected.substr(s, n - s + 1));
    SideBySide(
        state, [](const TPrintJob& job) { return RenderTextPages(job).Bytes.size(); },
        [&] {
            String buffer;
            for (const String& l : lines) buffer += l;
            return buffer.size();
        });
}
BENCHMARK(BM_Text)->Unit(benchmark::kMicrosecond);

void BM_EscP(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const TOwned<TRDprint> rd = Replay(count);
    // The plain side: the same bytes written into a buffer 64 at a time (fewer writes than the
    // texts with their positioning, 23 bytes each on average, would take one by one).
    std::vector<String> pieces;
    {
        const String all = RenderEscP(rd->Job(), SemAcento).Bytes;
        for (size_t s = 0; s < all.size(); s += 64) pieces.push_back(all.substr(s, 64));
    }
    SideBySide(
        state, [](const TPrintJob& job) { return RenderEscP(job, SemAcento).Bytes.size(); },
        [&] {
            String buffer;
            for (const String& p : pieces) buffer += p;
            return buffer.size();
        },
        count);
}
BENCHMARK(BM_EscP)->Arg(20)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_Pdf(benchmark::State& state) {
    const String ours = "/tmp/bench_print_ours.pdf";
    const String plain = "/tmp/bench_print_plain.pdf";
    SideBySide(
        state, [&](const TPrintJob& job) { return RenderPdf(job, ours).Beyond.size(); },
        [&] {
            HPDF_Doc doc = HPDF_New(nullptr, nullptr);
            HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
            HPDF_Font font = HPDF_GetFont(doc, "Courier", "WinAnsiEncoding");
            const double cell = 72.0 / 17, line = 12, height = 66 * line + 36;
            for (const auto& page : Paginas()) {
                HPDF_Page p = HPDF_AddPage(doc);
                HPDF_Page_SetWidth(p, static_cast<HPDF_REAL>(136 * cell + 36));
                HPDF_Page_SetHeight(p, static_cast<HPDF_REAL>(height));
                for (const Texto& t : page) {
                    HPDF_Page_BeginText(p);
                    HPDF_Page_SetFontAndSize(p, font, static_cast<HPDF_REAL>(cell / 0.6));
                    const String bytes = Utf8ToWin1252(t.Texto);
                    HPDF_Page_TextOut(p, static_cast<HPDF_REAL>(18 + (t.Coluna - 1) * cell),
                                      static_cast<HPDF_REAL>(height - 18 - t.Linha * line + 3),
                                      bytes.c_str());
                    HPDF_Page_EndText(p);
                }
            }
            HPDF_SaveToFile(doc, plain.c_str());
            HPDF_Free(doc);
            return size_t{0};
        });
    std::remove(ours.c_str());
    std::remove(plain.c_str());
}
BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
