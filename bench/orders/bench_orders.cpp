// The order list's search (B_LocalizaClick) over 100 000 generated orders against the same search
// run on SQLite itself through its C API, in one run.
//
//   BM_Localiza    the list's search as the user runs it: the order row fetched (every row and value
//                  of MainTable), key 2 of TORVA.CLAUSULA_IN filled with the listed orders, the item
//                  level opened
//   BM_Sqlite      the same three steps on SQLite, with the list's own statements: the texts the list
//                  sent, translated once by the engine into SQLite's SQL before anything is timed (no
//                  copy of them is kept here), prepared once on a connection of the engine's own to
//                  the same database (where the Oracle functions and the host's server routines the
//                  translation calls are registered), bound once with the list's values, stepped,
//                  every column read into a plain value (integer, double or a copy of the text); key 2
//                  in the connection's own temporary TORVA.CLAUSULA_IN, cleared and filled one INSERT
//                  an order, each committed on its own as the list's are. The list's few one-row
//                  statements of a search (the user's rights, the server's date) are left out.
//   BM_Ratio       both, taking turns at starting, per iteration; counter "ratio" = list / SQLite, the
//                  median of the iterations' ratios of thread CPU time (target: at most 1.2). Untimed,
//                  each iteration checks that both listed the same orders in the same order and as many
//                  items, and once, before the first, that every value of every order and item column
//                  read on the SQLite side is the list's (BM_Sqlite's counter "values_compared")
//   BM_MemoriaPorPedido  the heap the listed orders hold (the rows, the grid's view, the item level),
//                  per order; counter "bytes_per_order" (target: at most 2048)
//   BM_SelecionaTodos  "Selecionar Todos" over the listed orders against listing them, in turns;
//                  counter "ratio" = select-all / listing (target: at most 1.2)
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>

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
// the period searched: 01/01/2024 to 31/12/2024 as day numbers
constexpr double kInicio = 45292, kFim = 45657;

// A column's value as a client of SQLite keeps it.
struct Valor {
    int Tipo = SQLITE_NULL;
    sqlite3_int64 Inteiro = 0;
    double Real = 0;
    std::string Texto;
};

void Le(sqlite3_stmt* st, int c, Valor& v) {
    v.Tipo = sqlite3_column_type(st, c);
    switch (v.Tipo) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            v.Inteiro = sqlite3_column_int64(st, c);
            break;
        case SQLITE_FLOAT:
            v.Real = sqlite3_column_double(st, c);
            break;
        default:
            v.Texto.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                           static_cast<size_t>(sqlite3_column_bytes(st, c)));
    }
}

// The list's search on SQLite itself: the list's own statements, as the list sent them in its last
// search, translated once by the engine into SQLite's SQL (outside anything timed), prepared once on
// a connection of the engine's own (where the Oracle functions and the host's routines that the
// translation calls are registered) and bound once with the values the list bound; each search
// steps them through SQLite's C API, every column read into a plain value. Key 2 of the IN list is
// the connection's own temporary TORVA.CLAUSULA_IN, cleared and filled one INSERT an order, each
// committed on its own as the list's are.
class SqlitePuro {
  public:
    SqlitePuro(testdb::HostDatabase& host, TQuery* pedidos, TQuery* itens) : sessao_(host.Connect("ANA")) {
        sessao_->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(1); END;");
        con_ = sessao_->impl().con;
        pedidos_ = Prepara(pedidos->Text(), pedidos->Params());
        itens_ = Prepara(itens->Text(), itens->Params());
        TParams chave;
        chave.CreateParam(ftInteger, "CHAVE", ptInput)->SetAsInteger(2);
        limpa_ = Prepara("DELETE FROM TORVA.CLAUSULA_IN WHERE CHAVE = :CHAVE", chave);
        chave.CreateParam(ftFloat, "NUMERO", ptInput)->SetAsFloat(0);
        insere_ = Prepara("INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE, :NUMERO)", chave,
                          &numero_);
        for (int c = 0; c < sqlite3_column_count(pedidos_); ++c)
            if (String(sqlite3_column_name(pedidos_, c)) == "SEQUENCIAL_PEDIDO") colunaChave_ = c;
    }
    ~SqlitePuro() {
        for (sqlite3_stmt* st : {pedidos_, limpa_, insere_, itens_}) sqlite3_finalize(st);
    }
    SqlitePuro(const SqlitePuro&) = delete;
    SqlitePuro& operator=(const SqlitePuro&) = delete;

    // Where a search's rows go besides being read (checks only): the statement on each order row
    // (nivel 0) and on each item row (nivel 1), with the row's number.
    using Olhar = std::function<void(int nivel, int linha, sqlite3_stmt* st)>;

    // The search: the orders, key 2 refilled one order at a time, their items. The values read that
    // are not null.
    size_t Pesquisa(const Olhar* olhar = nullptr) {
        size_t valores = 0;
        chaves_.clear();
        Valor v;
        sqlite3_reset(pedidos_);
        const int n = sqlite3_column_count(pedidos_);
        while (Passo(pedidos_)) {
            for (int c = 0; c < n; ++c) {
                Le(pedidos_, c, v);
                valores += v.Tipo == SQLITE_NULL ? 0 : 1;
            }
            if (olhar) (*olhar)(0, static_cast<int>(chaves_.size()), pedidos_);
            chaves_.push_back(sqlite3_column_int64(pedidos_, colunaChave_));
        }
        sqlite3_reset(limpa_);
        while (Passo(limpa_)) {
        }
        for (sqlite3_int64 chave : chaves_) {
            sqlite3_reset(insere_);
            sqlite3_bind_int64(insere_, numero_, chave);
            while (Passo(insere_)) {
            }
        }
        sqlite3_reset(itens_);
        itens = 0;
        const int ni = sqlite3_column_count(itens_);
        while (Passo(itens_)) {
            if (olhar) (*olhar)(1, itens, itens_);
            ++itens;
            for (int c = 0; c < ni; ++c) {
                Le(itens_, c, v);
                valores += v.Tipo == SQLITE_NULL ? 0 : 1;
            }
        }
        return valores;
    }

    const std::vector<sqlite3_int64>& Chaves() const { return chaves_; }
    int itens = 0;

  private:
    // The engine's translation of an Oracle statement for the binds' values, prepared and bound;
    // `onde`, when given, receives the place of the bind NUMERO.
    sqlite3_stmt* Prepara(const String& sql, const TParams& params, int* onde = nullptr) {
        ora::Session::Impl& s = sessao_->impl();
        std::set<String> datas;
        for (const auto& p : params)
            if (p->DataType() == ftDate || p->DataType() == ftDateTime || p->Value().VarType() == varDate)
                datas.insert(UpperCase(p->Name()));
        const std::shared_ptr<ora::Plan> plan = ora::Compile(s, sql, datas.empty() ? nullptr : &datas);
        for (const String& t : plan->TempTables) s.EnsureTempTable(t);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(con_, plan->Sql.at(0).c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
            SQLITE_OK)
            std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(con_));
        for (size_t i = 0; i < plan->Binds.size(); ++i) {
            const TParam* p = params.FindParam(plan->Binds[i]);
            if (p == nullptr) {
                std::fprintf(stderr, "no value for the bind %s\n", plan->Binds[i].c_str());
                continue;
            }
            if (onde && plan->Binds[i] == "NUMERO") *onde = static_cast<int>(i) + 1;
            const ora::DataKind tipo =
                datas.count(plan->Binds[i]) ? ora::DataKind::Date : ora::DataKind::Unknown;
            ora::BindVariant(st, static_cast<int>(i) + 1, p->Value().IsEmpty() ? Null : p->Value(), tipo,
                             s.nls);
        }
        return st;
    }
    bool Passo(sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(con_));
        return false;
    }

    std::unique_ptr<ora::Session> sessao_;
    sqlite3* con_ = nullptr;
    sqlite3_stmt *pedidos_ = nullptr, *limpa_ = nullptr, *insere_ = nullptr, *itens_ = nullptr;
    int colunaChave_ = -1, numero_ = 0;
    std::vector<sqlite3_int64> chaves_;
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
        sqlite_ = std::make_unique<SqlitePuro>(host_, lista_->MainTable, Ui(*lista_).Q_ItemPedido);
        mesmosValores_ = MesmosValores();
    }
    ~Cenario() { lista_->Free(); }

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

    // The same search on plain SQLite; the values read.
    size_t Sqlite() { return sqlite_->Pesquisa(); }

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

    // Both sides read the same values (untimed, once): the SQLite side's search, each of its order
    // and item columns against the list's field of that name on the same row: a null as a null, a
    // number or a date as the same number (to 15 significant digits), a text as the same text.
    bool MesmosValores() {
        TQuery* tabelas[] = {lista_->MainTable, Ui(*lista_).Q_ItemPedido};
        std::vector<TField*> campos[2];
        size_t diferentes = 0, comparados = 0;
        const SqlitePuro::Olhar olhar = [&](int nivel, int linha, sqlite3_stmt* st) {
            TQuery* t = tabelas[nivel];
            std::vector<TField*>& f = campos[nivel];
            const int n = sqlite3_column_count(st);
            if (f.empty())
                for (int c = 0; c < n; ++c) f.push_back(t->FindField(sqlite3_column_name(st, c)));
            if (linha >= t->RecordCount()) {
                ++diferentes;
                return;
            }
            for (int c = 0; c < n; ++c) {
                ++comparados;
                if (f[static_cast<size_t>(c)] == nullptr) {
                    ++diferentes;
                    continue;
                }
                const Variant v = t->ValueAt(linha, f[static_cast<size_t>(c)]);
                bool igual;
                switch (sqlite3_column_type(st, c)) {
                    case SQLITE_NULL:
                        igual = v.IsNull();
                        break;
                    case SQLITE_INTEGER:
                    case SQLITE_FLOAT: {
                        const double a = sqlite3_column_double(st, c);
                        igual = !v.IsNull() && !v.IsString() &&
                                std::fabs(a - v.AsFloat()) <= 1e-14 * std::max(1.0, std::fabs(a));
                        break;
                    }
                    default:
                        igual = !v.IsNull() &&
                                v.AsString() == reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                }
                if (!igual && ++diferentes <= 5)
                    std::fprintf(stderr, "different: %s row %d: %s / %s\n", sqlite3_column_name(st, c), linha,
                                 v.AsString().c_str(),
                                 sqlite3_column_type(st, c) == SQLITE_NULL
                                     ? "NULL"
                                     : reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            }
        };
        sqlite_->Pesquisa(&olhar);
        valoresComparados_ = comparados;
        return diferentes == 0 && comparados > 0;
    }
    size_t ValoresComparados() const { return valoresComparados_; }

    int Linhas() const { return linhas_; }
    int Itens() const { return itensLista_; }
    // Both sides listed the same orders in the same order, and as many items (and read the same
    // values, once).
    bool Iguais() const {
        if (!mesmosValores_) return false;
        TQuery* t = lista_->MainTable;
        const std::vector<sqlite3_int64>& chaves = sqlite_->Chaves();
        if (static_cast<int>(chaves.size()) != linhas_ || sqlite_->itens != itensLista_) return false;
        TField* chave = t->FieldByName("SEQUENCIAL_PEDIDO");
        for (int r = 0; r < linhas_; ++r)
            if (t->ValueAt(r, chave).AsInt64() != chaves[static_cast<size_t>(r)]) return false;
        return true;
    }

  private:
    testdb::HostDatabase host_;
    bench::TBenchLibrary library_{host_};
    TUiDriver driver_;
    TComponentRef<TF_DigitacaoPedido> lista_;
    std::unique_ptr<SqlitePuro> sqlite_;
    int linhas_ = 0, itensLista_ = 0;
    bool mesmosValores_ = false;
    size_t valoresComparados_ = 0;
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

void BM_Sqlite(benchmark::State& state) {
    Cenario& c = C();
    for (auto _ : state) benchmark::DoNotOptimize(c.Sqlite());
    state.counters["same_rows"] = c.Iguais() ? 1 : 0;
    state.counters["values_compared"] = static_cast<double>(c.ValoresComparados());
}
BENCHMARK(BM_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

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
        state, "order list search of 100 000 orders / the list's SQL stepped on SQLite", "at most 1.2",
        [&] { c.Localiza(); }, [&] { benchmark::DoNotOptimize(c.Sqlite()); }, [&] { return c.Iguais(); });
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
