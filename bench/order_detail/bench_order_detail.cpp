// Showing an order of 300 items in the order detail, opened from the order list, against the show
// step's statements run on the engine directly, in one run.
//
//   BM_ShowDetail   the detail as the list opens it (registry, AlteraRegistro, the show step, leave)
//   BM_RawQueries   the statements the show step sends (observations, the items with their totals,
//                   the weight, the customer, category, delivery place, the configuration, parameter
//                   and employee reads, the status and the small checks, the customer's credit panel
//                   (twice) and each item's minimum price), each executed and every row and value
//                   fetched
//   BM_Ratio        both, taking turns at starting, per iteration (thread CPU time); counter "ratio" = detail
//   / raw, the median of
//                   the iterations' ratios (target: at most 2)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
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

struct Comando {
    String Sql;
    std::vector<ora::Bind> Binds;
};

class Cenario {
  public:
    Cenario() : host_(), driver_([](const String& m) { std::fprintf(stderr, "driver: %s\n", m.c_str()); }) {
        (void)LinkPagamentoCielo();  // links the detail's unit, which registers the form
        bench::AddItemsTo1003(host_, 300, 2, 42.5);
        lista_ = New<TF_DigitacaoPedido>(nullptr);
        F_DigitacaoPedido = lista_.Get();
        lista_->Show();
        driver_.Pick(lista_->ComboPeriodo, "Este Mês");
        driver_.Click(lista_->B_Localiza);
        lista_->MainTable->Locate("NUMERO_PEDIDO", 1003);
        Mostra();  // the first showing prepares the statements
        MontaComandos();
    }
    ~Cenario() { lista_->Free(); }

    // The detail as the list opens it: created through the registry, shown for Alter, left.
    void Mostra() {
        const TClasseFormulario& classe = ClasseFormulario("TF_DigitacaoPedidoDetalhe");
        TForm* f = classe.Cria(lista_.Get());
        classe.Publica(f);
        auto* d = static_cast<TF_DigitacaoPedidoDetalhe*>(f);
        driver_.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm&) {
            itens_ = d->Q_Item_Pedido->RecordCount();
            driver_.Click(d->B_Sair);
        });
        d->AlteraRegistro(lista_->MainTable);
        if (!sqlItens_.empty()) {
            f->Free();
            return;
        }
        sqlItens_ = d->Q_Item_Pedido->SQL().Text();
        sqlPeso_ = d->Q_Peso->SQL().Text();
        sqlCliente_ = d->Q_Cliente->SQL().Text();
        sqlCategoria_ = d->Q_Categoria->SQL().Text();
        sqlLocal_ = d->Q_LocalEntrega->SQL().Text();
        sqlCredito_ = d->Q_ValidaBotaoSolicitaCredito->SQL().Text();
        sqlObs_ = static_cast<TQuery*>(lista_->FonteObservacoes()->DataSet())->SQL().Text();
        sqlCreditoCliente_ = d->Q_Credito_Cliente->SQL().Text();
        // the minimum price of each item, with the binds the show step gives it
        TDataSet* pedido = lista_->MainTable;
        auto numero = [](TDataSet* ds, const char* nome) {
            return Variant(ds->FieldByName(nome)->AsFloat());
        };
        TQuery* it = d->Q_Item_Pedido;
        it->AfterScroll = nullptr;
        for (it->First(); !it->Eof(); it->Next()) {
            const char* tabela = it->FieldByName("SEQUENCIAL_TABELA_PRECO")->IsNull() ? nullptr : "";
            precos_.push_back(
                {{"SEQ_TABELA_PRECO", tabela == nullptr ? numero(pedido, "SEQUENCIAL_TABELA_PRECO")
                                                        : numero(it, "SEQUENCIAL_TABELA_PRECO")},
                 {"SEQ_PRODUTO", numero(it, "SEQUENCIAL_PRODUTO")},
                 {"CODIGO_EMPRESA", numero(pedido, "CODIGO_EMPRESA")},
                 {"CODIGO_CLIENTE", numero(pedido, "CODIGO_CLIENTE")},
                 {"SEQ_CONDICAO_PAGAMENTO", numero(pedido, "SEQUENCIAL_CONDICAO_PAGAMENTO")},
                 {"DATA", Variant(pedido->FieldByName("DATA_EMISSAO")->AsDateTime())},
                 {"SEQUENCIAL_LINHA", numero(it, "SEQUENCIAL_LINHA")},
                 {"SEQUENCIAL_REGIAO_VENDA", numero(pedido, "SEQUENCIAL_REGIAO_VENDA")},
                 {"CODIGO_REPRESENTANTE", numero(pedido, "CODIGO_REPRESENTANTE")},
                 {"SEQ_ESPECIE_COBRANCA", numero(pedido, "ID_ESPECIE_COBRANCA")},
                 {"ID_SECAO_COMERCIAL", numero(pedido, "ID_SECAO_COMERCIAL")},
                 {"PESO", Variant(0.0)},
                 {"QUANTIDADE_PREVISTA", numero(it, "QUANTIDADE_ITEM_FATOR")},
                 {"SEQUENCIAL_ITEM_PEDIDO", numero(it, "SEQUENCIAL_ITEM_PEDIDO")},
                 {"ID_CAMPANHA_FIFO", numero(it, "ID_CAMPANHA_FIFO")}});
        }
        sqlPpl_ = d->Q_PPL_TABELA_PRECO->SQL().Text();
        f->Free();
    }

    // The engine alone: every statement executed, every value of every row read.
    size_t Cru() {
        size_t valores = 0;
        for (Comando& c : comandos_) {
            ora::Result r = host_.session().Execute(c.Sql, c.Binds);
            for (const ora::Row& row : r.Rows)
                for (const Variant& v : row) valores += v.IsNull() ? 0 : 1;
        }
        return valores;
    }

    int Itens() const { return itens_; }

  private:
    void MontaComandos() {
        auto cfg = [&](const char* coluna) {
            comandos_.push_back({String("SELECT ") + coluna + " FROM TORVA.CONFIG_TORVA", {}});
        };
        comandos_.push_back({sqlObs_, {{"SEQUENCIAL_PEDIDO", 3}}});
        for (const char* c : {"CODIGO_PAIS_EMPRESA", "MULTI_TABELA_APP_PEDIDO", "LIMITE_ITENS_PEDIDO",
                              "UTILIZA_REPLICACAO_DADOS", "CALCULO_FATURAMENTO", "FORMA_FATURAMENTO",
                              "CODIGO_PAIS_EMPRESA", "TOTAL_ITENS_NOTA", "CODIGO_PAIS_EMPRESA"})
            cfg(c);
        comandos_.push_back({"select uf from torva_fin.cliente where codigo_cliente = :p", {{"p", 102}}});
        comandos_.push_back({sqlCategoria_, {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}}});
        for (const char* c : {"PERCENTUAL_FRETE_PEDIDO", "FILTRO_CATEGORIA_PEDIDO", "FILTRO_DIGITACAO_PEDIDO",
                              "COTA_ESTOQUE_SEGMENTAR"})
            comandos_.push_back(
                {String("SELECT ") + c + " FROM TORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :1",
                 {{"1", "1"}}});
        comandos_.push_back({sqlCliente_, {{"CODIGO_ENTIDADE", 102}, {"CODIGO_EMPRESA", 1}}});
        comandos_.push_back(
            {sqlLocal_, {{"CODIGO_CLIENTE", 102}, {"SEQUENCIAL_LOCAL_ENTREGA", 0}, {"LOCAL_ENTREGA", 0}}});
        comandos_.push_back({sqlCliente_, {{"CODIGO_ENTIDADE", 102}, {"CODIGO_EMPRESA", 1}}});
        comandos_.push_back({sqlItens_, {{"V_INDICE_DOLAR", Variant()}, {"SEQUENCIAL_PEDIDO", 3.0}}});
        comandos_.push_back({sqlPeso_, {{"SEQUENCIAL_PEDIDO", 3.0}}});
        const String especies =
            "SELECT COUNT(DISTINCT E.ID_ESPECIE_COBRANCA) FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE C, "
            "TORVA_FIN.ESPECIE_COBRANCA E WHERE C.CODIGO_CLIENTE = :CLIENTE AND E.ID_ESPECIE_COBRANCA = "
            "C.ID_ESPECIE_COBRANCA AND "
            "TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, "
            ":CONDICAO) = 1";
        comandos_.push_back({especies, {{"CLIENTE", 102}, {"CONDICAO", 2}}});
        comandos_.push_back(
            {"select visualiza_frete_pedido from torva_rh.funcionario where username = USER", {}});
        comandos_.push_back(
            {"select e.codigo_entidade, r.codigo_representante, r.tipo_agente, e.fantasia, r.venda_padrao "
             "from "
             "torva_fin.representante r, torva_ven.entidade e, torva_rh.funcionario f where f.username = "
             "USER and "
             "e.id_entidade = f.id_entidade and r.id_entidade = e.id_entidade",
             {}});
        comandos_.push_back(
            {"SELECT 1 FROM TORVA_VEN.CATEGORIA_PEDIDO C WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = :C AND "
             "NVL(C.CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1",
             {{"C", 1}}});
        comandos_.push_back(
            {"SELECT 1 FROM TORVA_PCP.ORDEM_TRANSFERENCIA WHERE TRANSF_SEQUENCIAL_PEDIDO = :P", {{"P", 3}}});
        comandos_.push_back(
            {"SELECT NVL(PERMITE_LIBERAR_PRECO_VENDA,0) FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = :1",
             {{"1", "ANA"}}});
        comandos_.push_back({especies, {{"CLIENTE", 102}, {"CONDICAO", 2}}});
        comandos_.push_back(
            {"SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", {{"P", 3}}});
        comandos_.push_back({sqlCredito_, {{"CODIGO_EMPRESA", 1}}});
        // the customer's credit panel, read twice; each item's minimum price
        for (int i = 0; i < 2; ++i)
            comandos_.push_back({sqlCreditoCliente_,
                                 {{"sequencial_categoria_pedido", 1.0},
                                  {"data_entrega", Variant(EncodeDate(2024, 3, 20))},
                                  {"sequencial_condicao_pagamento", 2.0},
                                  {"codigo_empresa", 1.0},
                                  {"CODIGO_CLIENTE", 102.0}}});
        for (std::vector<ora::Bind>& b : precos_) comandos_.push_back({sqlPpl_, b});
    }

    testdb::HostDatabase host_;
    bench::TBenchLibrary library_{host_};
    TUiDriver driver_;
    TComponentRef<TF_DigitacaoPedido> lista_;
    std::vector<Comando> comandos_;
    String sqlItens_, sqlPeso_, sqlCliente_, sqlCategoria_, sqlLocal_, sqlCredito_, sqlObs_;
    String sqlCreditoCliente_, sqlPpl_;
    std::vector<std::vector<ora::Bind>> precos_;
    int itens_ = 0;
};

Cenario& C() {
    static Cenario* c = new Cenario();  // lives to the end of the program
    return *c;
}

void BM_ShowDetail(benchmark::State& state) {
    Cenario& c = C();
    for (auto _ : state) c.Mostra();
    state.counters["items"] = c.Itens();
}
BENCHMARK(BM_ShowDetail)->Unit(benchmark::kMillisecond);

void BM_RawQueries(benchmark::State& state) {
    Cenario& c = C();
    for (auto _ : state) benchmark::DoNotOptimize(c.Cru());
}
BENCHMARK(BM_RawQueries)->Unit(benchmark::kMillisecond);

void BM_Ratio(benchmark::State& state) {
    Cenario& c = C();
    bench::AlternatingRatio(
        state, "detail of an order of 300 items / its statements run alone", "at most 2", [&] { c.Mostra(); },
        [&] { benchmark::DoNotOptimize(c.Cru()); });
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunRatioBenchmarks(argc, argv);
}
