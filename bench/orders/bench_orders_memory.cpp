// The memory the order list takes: the search listing every order (its rows, the grid's view, the
// item level) and "Selecionar Todos" over the listed orders, on a host database with 100 000
// generated orders against one with 10 000. Each figure is measured in a process of its own (this
// program run again, a fresh heap): the host made and the list shown with its period, then
// /proc/self/clear_refs resets the peak before each step: what a step adds is its peak resident set
// less what the process held just before it; the heap it keeps after it is read from mallinfo2.
//
//   BM_MemoriaLista     the search, 100 000 orders / 10 000 (target: at most 2)
//   BM_MemoriaSelecao   "Selecionar Todos", 100 000 orders / 10 000 (target: at most 2)
//
// The sides take turns at going first. Counters: "ratio", the median of the iterations' ratios;
// mb_10000 and mb_100000, the medians of each side's peak; kept_bytes_per_order_100000, the heap the
// step keeps per listed order at 100 000 orders.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/support/BenchLibrary.h"
#include "bench/support/Processo.h"
#include "bench/support/Ratios.h"
#include "db/DBTables.h"
#include "hostsim/HostSim.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "tests/support/db/HostDatabase.h"
#include "ui/Buttons.h"
#include "ui/UiDriver.h"
#include "ui/cxEdits.h"

namespace {

constexpr const char* kMede = "--mede-memoria";
constexpr const char* kLista = "lista";
constexpr const char* kSelecao = "selecao";

// In the process run for it: "added_kb kept_bytes orders ticked" on the output.
int Mede(int pedidos, const std::string& passo) {
    long adicionado = -1;
    double mantido = 0;
    int linhas = 0, marcados = 0;
    {
        testdb::HostDatabase host;
        bench::TBenchLibrary library(host);
        {
            auto admin = host.Admin();
            admin->StartTransaction();
            hostsim::GenerateOrders(*admin, pedidos);
            admin->Commit();
        }
        TUiDriver driver([](const String& m) { std::fprintf(stderr, "driver: %s\n", m.c_str()); });
        TComponentRef<TF_DigitacaoPedido> lista = New<TF_DigitacaoPedido>(nullptr);
        lista->Show();
        driver.Pick(Ui(*lista).ComboPeriodo, "Periodo Personalizado");
        driver.Type(Ui(*lista).Data, "01/01/2024");
        driver.Type(Ui(*lista).DataFinal, "31/12/2024");
        // a first search over a few orders prepares the statements and the grid
        const bool selecao = passo == kSelecao;
        if (selecao) driver.Click(lista->B_Localiza);
        malloc_trim(0);
        const size_t heapAntes = mallinfo2().uordblks;
        const long antes = bench::StatusKb("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        if (selecao) {
            driver.Click(Ui(*lista).btnSelecionarTodos);
            marcados = lista->Marcas().quantidadeSelecionados();
        } else {
            driver.Click(lista->B_Localiza);
        }
        adicionado = bench::StatusKb("VmHWM") - antes;
        linhas = lista->MainTable->RecordCount();
        mantido = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapAntes);
        lista->Free();
    }
    std::printf("%ld %.0f %d %d\n", adicionado, mantido, linhas, marcados);
    return 0;
}

struct TMedida {
    double Mb = -1;
    double Mantido = 0;  // bytes
    int Linhas = 0, Marcados = 0;
};

TMedida MedeEmProcesso(int pedidos, const char* passo) {
    const std::optional<std::string> saida =
        bench::SaidaDeOutroProcesso({"bench_orders_memory", kMede, std::to_string(pedidos), passo});
    TMedida m;
    long kb = -1;
    if (!saida || std::sscanf(saida->c_str(), "%ld %lf %d %d", &kb, &m.Mantido, &m.Linhas, &m.Marcados) != 4)
        return {};
    m.Mb = static_cast<double>(kb) / 1024.0;
    return m;
}

void Memoria(benchmark::State& state, const char* passo, const char* nome) {
    TMedida grande;
    bool falhou = false;
    const bench::TScale escala = bench::AlternatingScale(
        state,
        [&] {
            const TMedida m = MedeEmProcesso(10000, passo);
            falhou = falhou || m.Mb < 0;
            return m.Mb;
        },
        [&] {
            const TMedida m = MedeEmProcesso(100000, passo);
            falhou = falhou || m.Mb < 0;
            grande = m;
            return m.Mb;
        });
    if (falhou) return state.SkipWithError("the child process measured nothing");
    const double porPedido = grande.Mantido / std::max(grande.Linhas, 1);
    state.counters["ratio"] = escala.Ratio;
    state.counters["mb_10000"] = escala.Small;
    state.counters["mb_100000"] = escala.Large;
    state.counters["kept_bytes_per_order_100000"] = porPedido;
    state.counters["orders_100000"] = grande.Linhas;
    if (std::string(passo) == kSelecao) state.counters["ticked_100000"] = grande.Marcados;
    std::printf(
        "%s, memory it adds, 100 000 orders / 10 000 orders: %.2f (target: at most 2); %.2f MB and %.2f MB; "
        "the heap it keeps at 100 000 orders %.1f bytes an order (%d orders listed, %d ticked)\n",
        nome, escala.Ratio, escala.Large, escala.Small, porPedido, grande.Linhas, grande.Marcados);
}

void BM_MemoriaLista(benchmark::State& state) {
    Memoria(state, kLista, "the order list's search");
}
BENCHMARK(BM_MemoriaLista)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MemoriaSelecao(benchmark::State& state) {
    Memoria(state, kSelecao, "\"Selecionar Todos\" on the order list");
}
BENCHMARK(BM_MemoriaSelecao)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == kMede) return Mede(std::atoi(argv[2]), argv[3]);
    return bench::RunRatioBenchmarks(argc, argv);
}
