// The items of an order of 500 in the open order detail: the item dataset reopened (its query, the
// after-open with the minimum-price refresh, which opens the price lookup once per item), against the
// same statements run on the engine directly, in one run.
//
//   BM_ItemDataset  Q_Item_Pedido closed and opened in the detail (the minimum price of every item)
//   BM_RawQueries   the item query, then the price lookup for each of its rows with that row's
//                   binds, each executed and every row and value fetched
//   BM_Ratio        both, taking turns at starting, per iteration (thread CPU time); counter "ratio" =
//   dataset / raw, the median of
//                   the iterations' ratios (target: at most 1.5)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <vector>

#include "bench/support/BenchLibrary.h"
#include "bench/support/Ratios.h"
#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/U_DataModule_Library.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedido.h"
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
        driver_.Pick(lista_->ComboPeriodo, "Este Mês");
        driver_.Click(lista_->B_Localiza);
        lista_->MainTable->Locate("NUMERO_PEDIDO", 1003);
    }
    ~Cenario() { lista_->Free(); }

    // Runs Acoes while the detail shows order 1003.
    void NoDetalhe(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& Acoes) {
        const TClasseFormulario& classe = ClasseFormulario("TF_DigitacaoPedidoDetalhe");
        TForm* f = classe.Cria(lista_.Get());
        classe.Publica(f);
        auto* d = static_cast<TF_DigitacaoPedidoDetalhe*>(f);
        driver_.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm&) {
            Prepara(*d);
            Acoes(*d);
            if (d->MainTable->State() != dsBrowse) d->MainTable->Cancel();
            driver_.Click(d->B_Sair);
        });
        d->AlteraRegistro(lista_->MainTable);
        f->Free();
    }

    // The detail's way: the item dataset reopened.
    static int Dataset(TF_DigitacaoPedidoDetalhe& d) {
        d.Q_Item_Pedido->Close();
        d.Q_Item_Pedido->Open();
        return d.Q_Item_Pedido->RecordCount();
    }

    // The engine alone: the item query, then the price lookup of each item, every value read.
    size_t Cru() {
        size_t valores = 0;
        ora::Result itens =
            host_.session().Execute(sqlItens_, {{"V_INDICE_DOLAR", Variant()}, {"SEQUENCIAL_PEDIDO", 3.0}});
        std::map<String, size_t> col;
        for (size_t i = 0; i < itens.Columns.size(); ++i) col[itens.Columns[i].Name] = i;
        auto num = [](const Variant& v) { return v.IsNull() ? 0.0 : v.AsFloat(); };
        for (const ora::Row& row : itens.Rows) {
            for (const Variant& v : row) valores += v.IsNull() ? 0 : 1;
            std::vector<ora::Bind> b = pedido_;
            const Variant tabela = row[col["SEQUENCIAL_TABELA_PRECO"]];
            b.push_back({"SEQ_TABELA_PRECO", tabela.IsNull() ? tabelaPedido_ : num(tabela)});
            b.push_back({"SEQ_PRODUTO", num(row[col["SEQUENCIAL_PRODUTO"]])});
            b.push_back({"SEQUENCIAL_LINHA", num(row[col["SEQUENCIAL_LINHA"]])});
            b.push_back({"QUANTIDADE_PREVISTA", num(row[col["QUANTIDADE_ITEM_FATOR"]])});
            b.push_back({"SEQUENCIAL_ITEM_PEDIDO", num(row[col["SEQUENCIAL_ITEM_PEDIDO"]])});
            b.push_back({"ID_CAMPANHA_FIFO", num(row[col["ID_CAMPANHA_FIFO"]])});
            ora::Result preco = host_.session().Execute(sqlPreco_, b);
            for (const ora::Row& p : preco.Rows)
                for (const Variant& v : p) valores += v.IsNull() ? 0 : 1;
        }
        return valores;
    }

  private:
    // The statements and the order's binds, as the detail sends them.
    void Prepara(TF_DigitacaoPedidoDetalhe& d) {
        if (!sqlItens_.empty()) return;
        sqlItens_ = d.Q_Item_Pedido->SQL().Text();
        sqlPreco_ = d.Q_PPL_TABELA_PRECO->SQL().Text();
        auto campo = [&](const char* nome) {
            const Variant v = d.MainTable->FieldByName(nome)->Value();
            return v.IsNull() ? 0.0 : v.AsFloat();
        };
        tabelaPedido_ = campo("SEQUENCIAL_TABELA_PRECO");
        pedido_ = {{"CODIGO_EMPRESA", campo("CODIGO_EMPRESA")},
                   {"CODIGO_CLIENTE", campo("CODIGO_CLIENTE")},
                   {"SEQ_CONDICAO_PAGAMENTO", campo("SEQUENCIAL_CONDICAO_PAGAMENTO")},
                   {"SEQUENCIAL_REGIAO_VENDA", campo("SEQUENCIAL_REGIAO_VENDA")},
                   {"CODIGO_REPRESENTANTE", campo("CODIGO_REPRESENTANTE")},
                   {"SEQ_ESPECIE_COBRANCA", campo("ID_ESPECIE_COBRANCA")},
                   {"ID_SECAO_COMERCIAL", campo("ID_SECAO_COMERCIAL")},
                   {"PESO", 0.0},
                   {"DATA", Variant(d.MainTable->FieldByName("DATA_EMISSAO")->AsDateTime())}};
    }

    testdb::HostDatabase host_;
    bench::TBenchLibrary library_{host_};
    TUiDriver driver_;
    TComponentRef<TF_DigitacaoPedido> lista_;
    String sqlItens_, sqlPreco_;
    std::vector<ora::Bind> pedido_;
    double tabelaPedido_ = 0;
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

void BM_RawQueries(benchmark::State& state) {
    Cenario& c = C();
    c.NoDetalhe([](TF_DigitacaoPedidoDetalhe&) {});  // the statements, as the detail sends them
    for (auto _ : state) benchmark::DoNotOptimize(c.Cru());
}
BENCHMARK(BM_RawQueries)->Unit(benchmark::kMillisecond);

void BM_Ratio(benchmark::State& state) {
    Cenario& c = C();
    c.NoDetalhe([&](TF_DigitacaoPedidoDetalhe& d) {
        bench::AlternatingRatio(
            state, "items of an order of 500 / their statements run alone", "at most 1.5",
            [&] { benchmark::DoNotOptimize(Cenario::Dataset(d)); },
            [&] { benchmark::DoNotOptimize(c.Cru()); });
    });
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunRatioBenchmarks(argc, argv);
}
