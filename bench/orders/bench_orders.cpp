// The order list's search (B_LocalizaClick) over 100 000 generated orders against the same work done
// with the engine's translated statements run raw on SQLite, in one run.
//
//   BM_Localiza    the list's search as the user runs it: the order row fetched (every row and value
//                  of MainTable), key 2 of TORVA.CLAUSULA_IN filled with the listed orders, the item
//                  level opened
//   BM_RawSqlite   the same three steps with the statements the engine translated, on the session's
//                  own SQLite connection (so with the same server routines and SQL functions), with
//                  the same binds, through sqlite3_prepare / bind / step, every value read into a
//                  Variant: the order statement, the DELETE and one INSERT per order of key 2 (each
//                  committed on its own, as the list's statements are), the item statement
//   BM_Ratio       both, taking turns at starting, per iteration; counter "ratio" = list / raw, the
//                  median of the iterations' ratios of thread CPU time (target: at most 1.2)
//   BM_MemoriaPorPedido  the heap the listed orders hold (the rows, the grid's view, the item level),
//                  per order; counter "bytes_per_order" (target: at most 2048)
//   BM_SelecionaTodos  "Selecionar Todos" over the listed orders against listing them, in turns;
//                  counter "ratio" = select-all / listing (target: at most 1.2)
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>

#include "bench/support/BenchLibrary.h"
#include "bench/support/Ratios.h"
#include "db/DBTables.h"
#include "framework/U_DataModule_Library.h"
#include "hostsim/HostSim.h"
#include "oracle/Internal.h"
#include "orders/U_DigitacaoPedido.h"
#include "tests/support/db/HostDatabase.h"
#include "ui/Buttons.h"
#include "ui/Forms.h"
#include "ui/UiDriver.h"
#include "ui/cxEdits.h"

namespace {

constexpr int kPedidos = 100000;

// A statement of the list as the engine translated it, with the list's bind values.
struct Comando {
    std::shared_ptr<ora::Plan> Plano;
    std::vector<ora::Bind> Binds;
    sqlite3_stmt* Stmt = nullptr;
};

class Cenario {
  public:
    Cenario() : driver_([](const String& m) { std::fprintf(stderr, "driver: %s\n", m.c_str()); }) {
        {
            auto admin = host_.Admin();
            admin->StartTransaction();
            hostsim::GenerateOrders(*admin, kPedidos);
            admin->Commit();
        }
        lista_ = New<TF_DigitacaoPedido>(nullptr);
        lista_->Show();
        driver_.Pick(Ui(*lista_).ComboPeriodo, "Periodo Personalizado");
        driver_.Type(Ui(*lista_).Data, "01/01/2024");
        driver_.Type(Ui(*lista_).DataFinal, "31/12/2024");
        Localiza();  // the first search prepares the statements
        Prepara();
    }
    ~Cenario() {
        for (Comando* c : {&pedidos_, &limpa_, &insere_, &itens_}) sqlite3_finalize(c->Stmt);
        lista_->Free();
    }

    // The list's search; the rows listed.
    int Localiza() {
        driver_.Click(lista_->B_Localiza);
        TQuery* t = lista_->MainTable;
        size_t valores = 0;
        for (int r = 0; r < t->RecordCount(); ++r)
            for (int f = 0; f < t->FieldCount(); ++f)
                valores += t->ValueAt(r, t->Fields()[f]).IsNull() ? 0 : 1;
        benchmark::DoNotOptimize(valores);
        linhas_ = t->RecordCount();
        itensLista_ = Ui(*lista_).Q_ItemPedido->RecordCount();
        return linhas_;
    }

    // The same work, raw: the orders, key 2 refilled one order at a time, the items.
    size_t Cru() {
        size_t valores = 0;
        std::vector<Variant> chaves;
        const int colunaChave = ColunaChave();
        Executa(pedidos_, [&](sqlite3_stmt* st) {
            const int n = sqlite3_column_count(st);
            for (int c = 0; c < n; ++c) {
                const Variant v = Valor(st, c);
                valores += v.IsNull() ? 0 : 1;
                if (c == colunaChave) chaves.push_back(v);
            }
        });
        Executa(limpa_, {});
        for (const Variant& k : chaves) {
            insere_.Binds[insere_.Binds.size() - 1].Value = VarToStr(k);
            Executa(insere_, {});
        }
        int itens = 0;
        Executa(itens_, [&](sqlite3_stmt* st) {
            ++itens;
            for (int c = 0; c < sqlite3_column_count(st); ++c) valores += Valor(st, c).IsNull() ? 0 : 1;
        });
        linhasCru_ = static_cast<int>(chaves.size());
        itensCru_ = itens;
        return valores;
    }

    // The heap the listed orders hold, per order: the list (its orders and their items) closed, then
    // searched again; what the heap holds more is the dataset's rows, the grid's view and the item
    // level together.
    double BytesPerOrder() {
        Ui(*lista_).Q_ItemPedido->Close();
        lista_->MainTable->Close();
        const size_t antes = mallinfo2().uordblks;
        Localiza();
        const size_t depois = mallinfo2().uordblks;
        return static_cast<double>(depois - antes) / std::max(linhas_, 1);
    }

    // "Selecionar Todos" on the listed orders; the orders ticked.
    int SelecionaTodos() {
        driver_.Click(Ui(*lista_).btnSelecionarTodos);
        return lista_->quantidadeSelecionados();
    }

    int Linhas() const { return linhas_; }
    int Itens() const { return itensLista_; }
    bool Iguais() const { return linhas_ == linhasCru_ && itensLista_ == itensCru_; }

  private:
    static Variant Valor(sqlite3_stmt* st, int c) {
        switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                return Null;
            case SQLITE_INTEGER:
                return static_cast<long long>(sqlite3_column_int64(st, c));
            case SQLITE_FLOAT:
                return sqlite3_column_double(st, c);
            default:
                return String(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                              static_cast<size_t>(sqlite3_column_bytes(st, c)));
        }
    }

    int ColunaChave() const {
        const auto& cols = pedidos_.Plano->Columns;
        for (size_t i = 0; i < cols.size(); ++i)
            if (cols[i].Name == "SEQUENCIAL_PEDIDO") return static_cast<int>(i);
        return -1;
    }

    // Binds the statement's parameters by name and steps through its rows.
    void Executa(Comando& c, const std::function<void(sqlite3_stmt*)>& linha) {
        ora::Session::Impl& s = host_.session().impl();
        sqlite3_reset(c.Stmt);
        for (size_t b = 0; b < c.Plano->Binds.size(); ++b) {
            const ora::Bind* achado = nullptr;
            for (const ora::Bind& x : c.Binds)
                if (AnsiSameText(x.Name, c.Plano->Binds[b])) achado = &x;
            ora::BindVariant(c.Stmt, static_cast<int>(b + 1), achado ? achado->Value : Variant(Null),
                             achado ? achado->Type : ora::DataKind::Unknown, s.nls);
        }
        int rc;
        while ((rc = sqlite3_step(c.Stmt)) == SQLITE_ROW)
            if (linha) linha(c.Stmt);
        if (rc != SQLITE_DONE) std::fprintf(stderr, "raw sqlite: %s\n", sqlite3_errmsg(s.con));
    }

    Comando Traduz(const String& sql, const TParams* params) {
        ora::Session::Impl& s = host_.session().impl();
        Comando c;
        std::set<String> datas;
        if (params != nullptr)
            for (int i = 0; i < params->Count(); ++i) {
                TParam* p = (*params)[i];
                const bool data = p->DataType() == ftDate || p->DataType() == ftDateTime;
                if (data) datas.insert(UpperCase(p->Name()));
                c.Binds.push_back({p->Name(), p->Value(), ora::BindDir::In,
                                   data                    ? ora::DataKind::Date
                                   : p->Value().IsString() ? ora::DataKind::Text
                                                           : ora::DataKind::Number});
            }
        c.Plano = ora::Compile(s, sql, &datas);
        if (sqlite3_prepare_v3(s.con, c.Plano->Sql.at(0).c_str(), -1, SQLITE_PREPARE_PERSISTENT, &c.Stmt,
                               nullptr) != SQLITE_OK)
            std::fprintf(stderr, "raw sqlite: %s\n", sqlite3_errmsg(s.con));
        return c;
    }

    void Prepara() {
        pedidos_ = Traduz(lista_->MainTable->SQL().Text(), &lista_->MainTable->Params());
        limpa_ = Traduz("DELETE TORVA.CLAUSULA_IN WHERE CHAVE = :Chave", nullptr);
        limpa_.Binds.push_back({"Chave", 2, ora::BindDir::In, ora::DataKind::Number});
        // the list's statement and binds for key 2 (InsereClausulaIn's: the order as text)
        insere_ = Traduz(
            "INSERT INTO TORVA.CLAUSULA_IN ( CHAVE , \r\nNUMERO ) \r\nVALUES ( :CHAVE , :DADOS )", nullptr);
        insere_.Binds.push_back({"CHAVE", 2, ora::BindDir::In, ora::DataKind::Number});
        insere_.Binds.push_back({"DADOS", Null, ora::BindDir::In, ora::DataKind::Text});
        itens_ = Traduz(Ui(*lista_).Q_ItemPedido->SQL().Text(), &Ui(*lista_).Q_ItemPedido->Params());
    }

    testdb::HostDatabase host_;
    bench::TBenchLibrary library_{host_};
    TUiDriver driver_;
    TComponentRef<TF_DigitacaoPedido> lista_;
    Comando pedidos_, limpa_, insere_, itens_;
    int linhas_ = 0, itensLista_ = 0, linhasCru_ = 0, itensCru_ = 0;
};

Cenario& C() {
    static Cenario* c = new Cenario();  // lives to the end of the program
    return *c;
}

void BM_Localiza(benchmark::State& state) {
    Cenario& c = C();
    for (auto _ : state) benchmark::DoNotOptimize(c.Localiza());
    state.counters["orders"] = c.Linhas();
    state.counters["items"] = c.Itens();
}
BENCHMARK(BM_Localiza)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawSqlite(benchmark::State& state) {
    Cenario& c = C();
    for (auto _ : state) benchmark::DoNotOptimize(c.Cru());
    state.counters["same_rows"] = c.Iguais() ? 1 : 0;
}
BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

// The heap held per listed order at 100 000 orders; counter "bytes_per_order", the median of the
// iterations (target: at most 2048).
void BM_MemoriaPorPedido(benchmark::State& state) {
    Cenario& c = C();
    std::vector<double> bytes;
    for (auto _ : state) bytes.push_back(c.BytesPerOrder());
    std::sort(bytes.begin(), bytes.end());
    state.counters["bytes_per_order"] = bytes[bytes.size() / 2];
    state.SetLabel("heap per listed order at 100 000 orders (target at most 2048 bytes)");
    state.counters["orders"] = c.Linhas();
}
BENCHMARK(BM_MemoriaPorPedido)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Ratio(benchmark::State& state) {
    Cenario& c = C();
    bench::AlternatingRatio(
        state, "order list search of 100 000 orders / the same statements on SQLite", "at most 1.2",
        [&] { c.Localiza(); }, [&] { benchmark::DoNotOptimize(c.Cru()); }, [&] { return c.Iguais(); });
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(4);

// "Selecionar Todos" over the listed orders against listing them, taking turns: each iteration lists
// the orders afresh (every mark reads 0) and ticks them all. Counter "ratio" = select-all / listing,
// the median of the iterations' ratios (target: at most 1.2); "ticked" = the orders ticked.
void BM_SelecionaTodos(benchmark::State& state) {
    Cenario& c = C();
    std::vector<double> razoes;
    int marcados = 0;
    for (auto _ : state) {
        const double lista = bench::Seconds([&] { c.Localiza(); });
        const double todos = bench::Seconds([&] { marcados = c.SelecionaTodos(); });
        razoes.push_back(todos / lista);
    }
    std::sort(razoes.begin(), razoes.end());
    state.counters["ratio"] = razoes.empty() ? 0 : razoes[razoes.size() / 2];
    state.SetLabel("select-all of 100 000 orders / listing them (target at most 1.2)");
    state.counters["ticked"] = marcados;
    state.counters["orders"] = c.Linhas();
}
BENCHMARK(BM_SelecionaTodos)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunRatioBenchmarks(argc, argv);
}
