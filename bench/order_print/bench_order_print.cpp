// The print of the orders chosen in the order list ("Impressão de Pedidos"): every generated order
// of a host database with 1 000 of them and of one with 10 000 (two items each, beside the demo's
// own orders; the smaller is the larger with the orders past the first 1 000 deleted, in a
// transaction rolled back after the print). The dialog is opened on them as the list opens it (the
// orders under key 2 of TORVA.CLAUSULA_IN, the list's condition in the dialog's query), then
//
//   BM_Matricial  "Venda (Matricial)" previewed, its job rendered as text pages
//   BM_Venda      "Venda" previewed: the report laid out page by page for the preview window
//
// each 10 000 orders against 1 000 (target: at most 11, the work grows linearly). Each iteration
// prints both, taking turns at starting. Counters: "ratio", the median of the iterations' ratios of
// thread CPU time; ms_1000 and ms_10000, the medians of each side; pages_10000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/support/BenchLibrary.h"
#include "bench/support/Ratios.h"
#include "framework/U_Preview.h"
#include "hostsim/HostSim.h"
#include "orders/dialogos/U_DigitacaoPedidoParametroRelatorio.h"
#include "print/Printers.h"
#include "print/Render.h"
#include "report/ppReport.h"
#include "tests/support/ui/TestUiDriver.h"
#include "ui/Buttons.h"
#include "ui/StdCtrls.h"

namespace {

constexpr int kPedidos = 10000;
constexpr Int64 kPrimeiro = 50000000;  // the first generated order's key

const String kCondicao =
    " AND EXISTS (SELECT 1 FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) ";

class Cenario {
  public:
    Cenario() {
        auto admin = host_.Admin();
        admin->StartTransaction();
        hostsim::GenerateOrders(*admin, kPedidos);
        admin->Commit();
        SetPrintJobDestination([this](const TPrintJob& job) {
            bytes_ = RenderTextPages(job).Bytes.size();
            paginas_ = job.Pages();
        });
    }
    ~Cenario() { SetPrintJobDestination(nullptr); }

    // Opens the dialog on the first `pedidos` generated orders, chooses the layout and previews it;
    // the thread CPU seconds it took.
    double Imprime(int pedidos, const String& layout) {
        // the database of a host with only these orders: the others gone until the print ends
        host_.session().StartTransaction();
        TFinally volta([this] { host_.session().Rollback(); });
        host_.Exec("DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO >= :FIM",
                   {{"FIM", kPrimeiro + pedidos}});
        host_.Exec("DELETE FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO >= :FIM",
                   {{"FIM", kPrimeiro + pedidos}});
        host_.Exec("DELETE FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2");
        host_.Exec(
            "INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 2, SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO "
            "WHERE SEQUENCIAL_PEDIDO >= :PRIMEIRO AND SEQUENCIAL_PEDIDO < :FIM",
            {{"PRIMEIRO", kPrimeiro}, {"FIM", kPrimeiro + pedidos}});
        paginas_ = 0;
        if (layout == "Venda")  // the report's preview window
            ui_.OnModal("F_Preview", [this](TCustomForm&) {
                paginas_ = F_Preview->ppViewer1->PageCount();
                ui_.Keys("Esc");
            });
        const double t0 = bench::ThreadSeconds();
        {
            TOwned<TF_DigitacaoPedidoParametroRelatorio> f =
                NewOwned<TF_DigitacaoPedidoParametroRelatorio>(nullptr);
            f->FiltraPedidos(kCondicao);
            f->Show();
            ui_.Pick(static_cast<TWinControl*>(f->FindComponent("RadioGroup1")), layout);
            ui_.Click(f->B_Visualiza);
        }
        return bench::ThreadSeconds() - t0;
    }
    int Paginas() const { return paginas_; }

  private:
    TTestUiDriver ui_;
    testdb::HostDatabase host_;
    bench::TBenchLibrary library_{host_};
    int paginas_ = 0;
    size_t bytes_ = 0;  // the text pages rendered
};

void Escala(benchmark::State& state, const String& layout, const char* nome) {
    Cenario cenario;
    int paginas = 0;
    const bench::TScale escala = bench::AlternatingScale(
        state, [&] { return cenario.Imprime(kPedidos / 10, layout); },
        [&] {
            const double t = cenario.Imprime(kPedidos, layout);
            paginas = cenario.Paginas();
            return t;
        });
    state.counters["ratio"] = escala.Ratio;
    state.counters["ms_1000"] = escala.Small * 1e3;
    state.counters["ms_10000"] = escala.Large * 1e3;
    state.counters["pages_10000"] = paginas;
    std::printf(
        "%s, 10 000 orders / 1 000 orders: %.2f (target: at most 11); %.0f ms and %.0f ms, %d pages\n", nome,
        escala.Ratio, escala.Large * 1e3, escala.Small * 1e3, paginas);
}

void BM_Matricial(benchmark::State& state) {
    Escala(state, "Venda (Matricial)", "dot-matrix print of the listed orders");
}
BENCHMARK(BM_Matricial)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Venda(benchmark::State& state) {
    Escala(state, "Venda", "\"Venda\" preview of the listed orders");
}
BENCHMARK(BM_Venda)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
