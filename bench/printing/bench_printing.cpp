// The Ostrevo sanitary certificate of 1 000 and of 10 000 invoiced orders (one to three items
// each, every item with an entry batch of the company's SIF): the host's form prepared as
// torva-host print prepares it (the orders under key 0, the grid of orders all selected, the report
// query opened), the print entry run into the form's RDprint1 (rows printed, batches stamped).
//
//   BM_Escala  10 000 orders against 1 000 (target: at most 11, the work grows linearly)
//
// Each iteration prints both, taking turns at starting; each print is undone afterwards (its
// stamps rolled back) so that every print finds the same rows. Counters: "ratio", the median of
// the iterations' ratios of thread CPU time; ms_1000 and ms_10000, the medians of each side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/support/BenchLibrary.h"
#include "bench/support/Ratios.h"
#include "framework/RegistroBiblioteca.h"
#include "hostsim/torva-host/Certificado.h"
#include "tests/support/ui/TestUiDriver.h"

namespace {

constexpr int kPedidos = 10000;
constexpr Int64 kPrimeiro = 50000000;  // the first generated order's key

// The generated orders invoiced: a generated invoice per order, its items as the invoice's items,
// and a batch of the company's SIF for every item.
void Fatura(ora::Session& s) {
    s.Execute(
        "INSERT INTO TORVA_MAT.NOTA_SAIDA (ID_NOTA_SAIDA, SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, "
        "SEQUENCIAL_PEDIDO, NR_NF, SERIE, DATA_EMISSAO, SITUACAO, CODIGO_CLIENTE, MARCA) "
        "SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, "
        "NUMERO_PEDIDO, '1', DATA_EMISSAO, 'G', CODIGO_CLIENTE, 'BOI' FROM TORVA_VEN.PEDIDO "
        "WHERE SEQUENCIAL_PEDIDO >= :PRIMEIRO",
        {{"PRIMEIRO", kPrimeiro}});
    s.Execute(
        "INSERT INTO TORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
        "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO_LIQUIDO) "
        "SELECT SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, QUANTIDADE * 12.5 "
        "FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO >= :PRIMEIRO",
        {{"PRIMEIRO", kPrimeiro}});
    s.Execute(
        "INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, "
        "DATA_PRODUCAO, DATA_VALIDADE, QUANTIDADE, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) "
        "SELECT I.SEQUENCIAL_ITEM_PEDIDO, P.CODIGO_EMPRESA, I.SEQUENCIAL_PRODUTO, P.DATA_EMISSAO, "
        "P.DATA_EMISSAO + 90, I.QUANTIDADE, I.SEQUENCIAL_ITEM_PEDIDO, TO_CHAR(E.SIF) "
        "FROM TORVA_VEN.ITEM_PEDIDO I JOIN TORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
        "JOIN TORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
        "WHERE I.SEQUENCIAL_PEDIDO >= :PRIMEIRO",
        {{"PRIMEIRO", kPrimeiro}});
    s.Execute(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
        "ID_LOTE_ENTRADA, "
        "QUANTIDADE) SELECT SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, "
        "QUANTIDADE "
        "FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO >= :PRIMEIRO",
        {{"PRIMEIRO", kPrimeiro}});
}

class Cenario {
  public:
    Cenario() {
        auto admin = host_.Admin();
        admin->StartTransaction();
        hostsim::GenerateOrders(*admin, kPedidos);
        Fatura(*admin);
        admin->Commit();
    }

    // Prepares the form for the first `pedidos` generated orders and prints them; the thread CPU
    // seconds it took. What the print wrote is rolled back afterwards.
    double Imprime(int pedidos) {
        std::vector<Int64> lista;
        for (int i = 0; i < pedidos; ++i) lista.push_back(kPrimeiro + i);
        host_.session().StartTransaction();
        const double t0 = bench::ThreadSeconds();
        {
            auto form = NewOwned<TF_CertificadoInspecao>(nullptr);
            torvahost::PreparaCertificado(*form, lista);
            TObject* variavel = form.get();
            form->RDprint1->Abrir();
            ExecutaImpressao("impressao_certificado_sanitario_ostrevo", &variavel);
            form->RDprint1->Fechar();
            paginas_ = form->RDprint1->Job().Pages();
        }
        const double t = bench::ThreadSeconds() - t0;
        host_.session().Rollback();
        return t;
    }
    int Paginas() const { return paginas_; }

  private:
    TTestUiDriver ui_;
    testdb::HostDatabase host_;
    bench::TBenchLibrary library_{host_};
    int paginas_ = 0;
};

void BM_Escala(benchmark::State& state) {
    Cenario cenario;
    int paginas = 0;
    const bench::TScale escala = bench::AlternatingScale(
        state, [&] { return cenario.Imprime(kPedidos / 10); },
        [&] {
            const double t = cenario.Imprime(kPedidos);
            paginas = cenario.Paginas();
            return t;
        });
    state.counters["ratio"] = escala.Ratio;
    state.counters["ms_1000"] = escala.Small * 1e3;
    state.counters["ms_10000"] = escala.Large * 1e3;
    state.counters["pages_10000"] = paginas;
    std::printf(
        "certificate of 10 000 orders / 1 000 orders: %.2f (target: at most 11); %.0f ms and %.0f ms\n",
        escala.Ratio, escala.Large * 1e3, escala.Small * 1e3);
}
BENCHMARK(BM_Escala)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
