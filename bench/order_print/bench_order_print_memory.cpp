// The memory the two previews of the orders chosen in the order list take: "Venda" (the report laid
// out for its preview window) and "Venda (Matricial)" (the dot-matrix job previewed, and shown as
// the host program shows it: its text pages and its printer bytes rendered), on a host
// database with 100 000 generated orders against one with 10 000 (two items each). Each figure is
// measured in a process of its own (this program run again, a fresh heap): the host made and the
// dialog opened on every generated order, /proc/self/clear_refs resets the peak, then the preview:
// what it adds is its peak resident set less what the process held just before.
//
//   BM_MemoriaVenda      "Venda", 100 000 orders / 10 000 (target: at most 2)
//   BM_MemoriaMatricial  "Venda (Matricial)", 100 000 orders / 10 000 (target: at most 2)
//
// The sides take turns at going first. Counters: "ratio", the median of the iterations' ratios;
// mb_10000 and mb_100000, the medians of each side; pages_100000; query_mb_10000 and query_mb_100000,
// the print's query of the orders opened alone the same way (forward-only, it holds its current row
// alone: what it takes is the engine's work for its first row, the same for any number of orders).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "bench/support/BenchLibrary.h"
#include "bench/support/Processo.h"
#include "bench/support/Ratios.h"
#include "db/DBTables.h"
#include "framework/U_Preview.h"
#include "hostsim/HostSim.h"
#include "orders/dialogos/U_DigitacaoPedidoParametroRelatorio.h"
#include "print/Printers.h"
#include "print/Render.h"
#include "tests/support/ui/TestUiDriver.h"
#include "ui/Buttons.h"
#include "ui/StdCtrls.h"

namespace {

constexpr const char* kMede = "--mede-memoria";
// Instead of a layout: the print's query of the orders opened alone, as the print opens it.
constexpr const char* kConsulta = "consulta";

// In the process run for it: "added_kb pages" on the output.
int Mede(int pedidos, const String& layout) {
    long adicionado = -1;
    int paginas = 0;
    {
        TTestUiDriver ui;
        testdb::HostDatabase host;
        bench::TBenchLibrary library(host);
        auto admin = host.Admin();
        admin->StartTransaction();
        hostsim::GenerateOrders(*admin, pedidos);
        admin->Commit();
        host.Exec(
            "INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 2, SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO WHERE "
            "SEQUENCIAL_PEDIDO >= 50000000");
        // The job as it is delivered: its pages counted, then read back as the host program shows
        // it, its text pages and its printer bytes rendered and handed on a part at a time.
        size_t mostrado = 0;
        SetPrintJobDestination([&paginas, &mostrado](const TPrintJob& job) {
            paginas = job.Pages();
            const TRenderSink conta = [&mostrado](std::string_view parte) { mostrado += parte.size(); };
            RenderTextPages(job, conta);
            RenderEscP(job, job.Accents, conta);
        });
        if (layout == "Venda")  // the report's preview window
            ui.OnModal("F_Preview", [&](TCustomForm&) {
                paginas = F_Preview->ppViewer1->PageCount();
                ui.Keys("Esc");
            });
        TOwned<TF_DigitacaoPedidoParametroRelatorio> f =
            NewOwned<TF_DigitacaoPedidoParametroRelatorio>(nullptr);
        f->FiltraPedidos(
            " AND EXISTS (SELECT 1 FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) ");
        f->Show();
        const bool consulta = layout == kConsulta;
        if (!consulta) ui.Pick(static_cast<TWinControl*>(f->FindComponent("RadioGroup1")), layout);
        const long antes = bench::StatusKb("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        if (consulta) {  // the print's query of the orders alone, as the print opens it
            Ui(*f).Q_Pedidos->Close();
            Ui(*f).Q_Pedidos->Open();
        } else {
            ui.Click(f->B_Visualiza);
        }
        adicionado = bench::StatusKb("VmHWM") - antes;
        benchmark::DoNotOptimize(mostrado);
        SetPrintJobDestination(nullptr);
    }
    std::printf("%ld %d\n", adicionado, paginas);
    return 0;
}

struct TMedida {
    double Mb = -1;
    int Paginas = 0;
};

TMedida MedeEmProcesso(int pedidos, const char* layout) {
    const std::optional<std::string> saida =
        bench::SaidaDeOutroProcesso({"bench_order_print_memory", kMede, std::to_string(pedidos), layout});
    long kb = -1;
    int paginas = 0;
    if (!saida || std::sscanf(saida->c_str(), "%ld %d", &kb, &paginas) != 2) return {};
    return {static_cast<double>(kb) / 1024.0, paginas};
}

void Memoria(benchmark::State& state, const char* layout, const char* nome) {
    int paginas = 0;
    bool falhou = false;
    const bench::TScale escala = bench::AlternatingScale(
        state,
        [&] {
            const TMedida m = MedeEmProcesso(10000, layout);
            falhou = falhou || m.Mb < 0;
            return m.Mb;
        },
        [&] {
            const TMedida m = MedeEmProcesso(100000, layout);
            falhou = falhou || m.Mb < 0;
            paginas = m.Paginas;
            return m.Mb;
        });
    // the print's query alone, once at each size
    const TMedida consultaPequena = MedeEmProcesso(10000, kConsulta),
                  consultaGrande = MedeEmProcesso(100000, kConsulta);
    if (falhou || consultaPequena.Mb < 0 || consultaGrande.Mb < 0)
        return state.SkipWithError("the child process measured nothing");
    const double alemPequena = escala.Small - consultaPequena.Mb,
                 alemGrande = escala.Large - consultaGrande.Mb;
    state.counters["ratio"] = escala.Ratio;
    state.counters["mb_10000"] = escala.Small;
    state.counters["mb_100000"] = escala.Large;
    state.counters["query_mb_10000"] = consultaPequena.Mb;
    state.counters["query_mb_100000"] = consultaGrande.Mb;
    state.counters["pages_100000"] = paginas;
    std::printf(
        "%s, memory the preview adds, 100 000 orders / 10 000 orders: %.2f (target: at most 2); %.1f MB and "
        "%.1f MB, %d pages; the print's query of the orders alone %.1f MB and %.1f MB; beyond it %.1f MB and "
        "%.1f MB (%.2f)\n",
        nome, escala.Ratio, escala.Large, escala.Small, paginas, consultaGrande.Mb, consultaPequena.Mb,
        alemGrande, alemPequena, alemGrande / std::max(alemPequena, 1e-9));
}

void BM_MemoriaVenda(benchmark::State& state) {
    Memoria(state, "Venda", "\"Venda\" preview of the listed orders");
}
BENCHMARK(BM_MemoriaVenda)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MemoriaMatricial(benchmark::State& state) {
    Memoria(state, "Venda (Matricial)", "\"Venda (Matricial)\" preview of the listed orders");
}
BENCHMARK(BM_MemoriaMatricial)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == kMede) return Mede(std::atoi(argv[2]), argv[3]);
    return bench::RunRatioBenchmarks(argc, argv);
}
