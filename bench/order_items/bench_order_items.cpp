// The items of an order of 500 in the open order detail: the item dataset reopened (its query, the
// after-open with the minimum-price refresh, which runs the price lookup for all the items in one
// statement), against the same reads written by hand for plain SQLite (bench/support/PlainSqlite.h),
// in one run.
//
//   BM_ItemDataset  Q_Item_Pedido closed and opened in the detail (the minimum price of every item)
//   BM_PlainSqlite  the item query for SQLite, then the price lookup's statements for each of its
//                   rows, every value read into a plain value
//   BM_Ratio        both, taking turns at starting, per iteration; counter "ratio" = dataset / plain
//                   SQLite, the median of the iterations' ratios of thread CPU time (target: at most
//                   1.5); each iteration checks that both read the same items, totals and minimum prices
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <vector>

#include "bench/support/BenchLibrary.h"
#include "bench/support/PlainSqlite.h"
#include "bench/support/Ratios.h"
#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/U_DataModule_Library.h"
#include "order_detail/detalhe/MixDoPedido.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "tests/support/db/HostDatabase.h"
#include "ui/Buttons.h"
#include "ui/Forms.h"
#include "ui/UiDriver.h"

namespace {

constexpr int Itens = 500;

class Cenario {
  public:
    Cenario() : host_(), driver_([](const String& m) { std::fprintf(stderr, "driver: %s\n", m.c_str()); }) {
        (void)LinkPagamentoCielo();  // links the detail's unit, which registers the form
        bench::AddItemsTo1003(host_, Itens, 3, 54);
        lista_ = New<TF_DigitacaoPedido>(nullptr);
        F_DigitacaoPedido = lista_.Get();
        lista_->Show();
        driver_.Pick(Ui(*lista_).ComboPeriodo, "Este Mês");
        driver_.Click(lista_->B_Localiza);
        lista_->MainTable->Locate("NUMERO_PEDIDO", 1003);
    }
    ~Cenario() { lista_->Free(); }

    // Runs Acoes while the detail shows order 1003.
    void NoDetalhe(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& Acoes) {
        TForm* f = CriaDetalhePedido(lista_.Get()).Editor;
        auto* d = static_cast<TF_DigitacaoPedidoDetalhe*>(f);
        driver_.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm&) {
            pedido_ = bench::PedidoDe(*d->MainTable);  // what the detail knows of the order
            Acoes(*d);
            if (d->MainTable->State() != dsBrowse) d->MainTable->Cancel();
            driver_.Click(d->B_Sair);
        });
        d->AlteraRegistro(lista_->MainTable);
        f->Free();
    }

    // The detail's way: the item dataset reopened.
    static int Dataset(TF_DigitacaoPedidoDetalhe& d) {
        Ui(d).Q_Item_Pedido->Close();
        Ui(d).Q_Item_Pedido->Open();
        return Ui(d).Q_Item_Pedido->RecordCount();
    }

    // Plain SQLite: the items and their minimum prices.
    size_t Plano() {
        plano_.Le(pedido_);
        return plano_.Valores;
    }

    // Whether both sides read the same items, the same totals and the same minimum prices.
    bool Iguais(TF_DigitacaoPedidoDetalhe& d) const {
        TQuery* q = Ui(d).Q_Item_Pedido;
        if (q->RecordCount() != static_cast<int>(plano_.Itens.size())) return false;
        double total = 0, fator = 0;
        bool precos = true;
        for (int r = 0; r < q->RecordCount(); ++r) {
            const double item = q->ValueAt(r, q->FieldByName("SEQUENCIAL_ITEM_PEDIDO")).AsFloat();
            total += q->ValueAt(r, q->FieldByName("VALOR_TOTAL")).AsFloat();
            fator += q->ValueAt(r, q->FieldByName("QUANTIDADE_ITEM_FATOR")).AsFloat();
            const auto m = plano_.PrecoMinimo.find(item);
            precos = precos && m != plano_.PrecoMinimo.end() &&
                     std::abs(m->second - Partes(d).Mix.PrecoMinimoItem(item)) < 1e-9;
        }
        return precos && std::abs(total - plano_.Soma("VALOR_TOTAL")) < 1e-6 &&
               std::abs(fator - plano_.Soma("QUANTIDADE_ITEM_FATOR")) < 1e-6;
    }

  private:
    testdb::HostDatabase host_;
    bench::TBenchLibrary library_{host_};
    TUiDriver driver_;
    TComponentRef<TF_DigitacaoPedido> lista_;
    bench::PlainSqlite sqlite_{host_.db()};
    bench::ItensPlanos plano_{sqlite_};
    bench::PedidoPlano pedido_;
};

Cenario& C() {
    static Cenario* c = new Cenario();  // lives to the end of the program
    return *c;
}

void BM_ItemDataset(benchmark::State& state) {
    int itens = 0;
    C().NoDetalhe([&](TF_DigitacaoPedidoDetalhe& d) {
        for (auto _ : state) itens = Cenario::Dataset(d);
    });
    state.counters["items"] = itens;
}
BENCHMARK(BM_ItemDataset)->Unit(benchmark::kMillisecond);

void BM_PlainSqlite(benchmark::State& state) {
    Cenario& c = C();
    c.NoDetalhe([](TF_DigitacaoPedidoDetalhe&) {});  // the order's keys, as the detail has them
    for (auto _ : state) benchmark::DoNotOptimize(c.Plano());
}
BENCHMARK(BM_PlainSqlite)->Unit(benchmark::kMillisecond);

void BM_Ratio(benchmark::State& state) {
    Cenario& c = C();
    c.NoDetalhe([&](TF_DigitacaoPedidoDetalhe& d) {
        bench::AlternatingRatio(
            state, "items of an order of 500 / the same reads on plain SQLite", "at most 1.5",
            [&] { benchmark::DoNotOptimize(Cenario::Dataset(d)); },
            [&] { benchmark::DoNotOptimize(c.Plano()); }, [&] { return c.Iguais(d); });
    });
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunRatioBenchmarks(argc, argv);
}
