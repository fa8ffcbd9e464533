// Two users on the same orders at the same moment, each in a process of its own on one database file
// (hostsim/demo/detalhe.sql and tests/sessoes/duas_sessoes.sql over the demo data), as two
// `torva-host run`s would be.
//
// The generated rounds: two child processes load libtorva_vendas.so and hand it their user's
// connection as torva-host does, then act at once on order 1003 (and 1010) and on the load lists,
// with actions drawn from a fixed seed base: items added, changed and deleted, items cut, boxes
// reserved, the order closed and reopened, orders added to Bruno's open list 91 (moved up, removed)
// and the list sent. After each round the stored rows keep every rule: no cut above its item, each
// box and pallet reserved once, each position once a list, no order closed over its customer's
// per-order limit (but by card), no reservation or shipping criterion of an item that is gone. One
// round in three a session works alone, and then no save of it may be refused as another user's
// change. A failure names the seed, the rows and the two scripts that replay the round in the
// script player's language.
//   TORVA_SESSOES_SEGUNDOS=N        run rounds for N seconds (a longer search; a few by default)
//   TORVA_SESSOES_SEMENTE_DUAS=S    run only the round of seed S and print its scripts
//
// And fixed races of two torva-host processes at the same moment, round after round: both add two
// orders to open list 91, or add one each and move it up; the list's positions are all distinct.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "framework/AcoesQueGravam.h"
#include "hostsim/HostSim.h"
#include "hostsim/SqlScript.h"
#include "print/Printers.h"
#include "tests/sessoes/RoteiroSessao.h"
#include "tests/support/db/HostDatabase.h"
#include "ui/ComCtrls.h"
#include "ui/DBGrids.h"
#include "ui/StdCtrls.h"
#include "ui/UiDriver.h"
#include "ui/cxGrid.h"

namespace fs = std::filesystem;

namespace {

using sessoes::Aspas;
using sessoes::Botao;

constexpr std::uint64_t kSementeBase = 61000;

// The writing actions (framework/AcoesQueGravam.h) the rounds drive, by the name the list's entries
// give in Rodada: an item saved (and with it the order's and every record editor's save), an item
// deleted, boxes reserved, an item cut, cuts redeemed into the order or discarded, the order closed
// and reopened, one of list 91's candidates
// cancelled or moved to the other company, orders added to list 91, moved up, removed and the list
// sent.
// The load lists, the cancel and the move re-read the order they act on under the lock and refuse
// what changed, so a cancelled or moved order is never left on a load list.
constexpr bool kListasReleem = true;

constexpr const char* kRodadas[] = {"item.grava",     "item.exclui",     "item.reserva",
                                    "item.corta",     "pedido.fecha",    "pedido.cancela",
                                    "pedido.move",    "cortes.resgata",  "romaneio.adiciona",
                                    "romaneio.ordem", "romaneio.remove", "romaneio.envia"};
constexpr const char* kAgora = "15/03/2024 10:30";

String LeArquivo(const String& caminho) {
    std::ifstream f(caminho);
    std::stringstream t;
    t << f.rdbuf();
    return t.str();
}

int Ambiente(const char* nome, int padrao) {
    const char* v = std::getenv(nome);
    return v != nullptr && *v != '\0' ? std::atoi(v) : padrao;
}

String Biblioteca() {
    const char* v = std::getenv("TORVA_LIBRARY");
    return v != nullptr && *v != '\0' ? String(v) : String(TORVA_VENDAS_SO);
}

// ---- the database both sessions share ----------------------------------------------------------------

// A folder of its own with the settings file torva-host reads (the role's password, readable by its
// owner only) and the base database: the demo data, hostsim/demo/detalhe.sql and
// tests/sessoes/duas_sessoes.sql. Each round works on a fresh copy of the base.
struct Base {
    fs::path Pasta;
    String SenhaPapel = "TWOSESSIONSROLEPASSWORD000061";
    fs::path Arquivo() const { return Pasta / "base.db"; }
    fs::path Configuracao() const { return Pasta / "torva_vendas.ini"; }

    Base() {
        char modelo[] = "/tmp/torva-duas-XXXXXX";
        Pasta = mkdtemp(modelo);
        {
            std::ofstream ini(Configuracao());
            ini << "[TORVA_USER]\nPassword=" << SenhaPapel << "\n";
        }
        fs::permissions(Configuracao(), fs::perms::owner_read | fs::perms::owner_write);
        std::shared_ptr<ora::Database> db = ora::Database::Create(Arquivo().string());
        hostsim::InitializeDatabase(*db, SenhaPapel);
        std::unique_ptr<ora::Session> s = db->ConnectAs("TORVA");
        s->SetClock([] { return testdb::FixedNow(); });
        for (const String& script : {String(TORVA_SOURCE_DIR) + "/hostsim/demo/detalhe.sql",
                                     String(TORVA_SOURCE_DIR) + "/tests/sessoes/duas_sessoes.sql"})
            hostsim::RunScript(*s, script, LeArquivo(script));
        s->Execute("COMMIT");
    }
    ~Base() {
        std::error_code ec;
        fs::remove_all(Pasta, ec);
    }

    // A fresh copy of the base for a round.
    String Copia(const String& nome) const {
        const fs::path destino = Pasta / nome;
        for (const char* resto : {"", "-wal", "-shm"}) fs::remove(destino.string() + resto);
        fs::copy_file(Arquivo(), destino);
        return destino.string();
    }

    // How a failure's round is made again by hand.
    String Preparo() const {
        return "torva-host init r.db && torva-host sql r.db --file hostsim/demo/detalhe.sql && "
               "torva-host sql r.db --file tests/sessoes/duas_sessoes.sql";
    }
};

Base& TheBase() {
    static Base base;
    return base;
}

// The rows of a query, one a line, columns joined by " | ".
String Linhas(ora::Session& s, const String& sql) {
    String texto;
    for (const ora::Row& linha : s.Execute(sql).Rows) {
        String l;
        for (const Variant& v : linha)
            l += (l.empty() ? "" : " | ") + (v.IsNull() ? String("(null)") : VarToStr(v));
        texto += l + "\n";
    }
    return texto;
}

// The value of order P by its stored items, as the order list (and the close) computes it.
const char* const kValorGravado =
    "(SELECT NVL(SUM(TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(IT.EXPEDIDO, IT.TIPO_UNIDADE_MEDIDA, "
    "IT.QUANTIDADE_PESO, IT.VALOR_UNITARIO, IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE, IT.PESO_MEDIO_ESTOQUE, "
    "PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO, CF.CODIGO_PAIS_EMPRESA, "
    "TP.CODIGO_INDICE, CF.MOEDA_ESTRANGEIRA1, 2)), 0) FROM TORVA_VEN.ITEM_PEDIDO IT "
    "JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO "
    "JOIN TORVA_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO "
    "CROSS JOIN TORVA.CONFIG_TORVA CF WHERE IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)";

// Every stored row that breaks a rule, under the rule's name; empty when none does. Abertos: the
// orders open in the base (a closed one among them was closed by the round).
String Violacoes(ora::Session& s, const String& Abertos) {
    const String limite =
        "CASE WHEN NVL(C.LIMITE_PEDIDO, 0) > 0 THEN C.LIMITE_PEDIDO WHEN NVL(C.LIMITE_PEDIDO, 0) < 0 THEN 0 "
        "ELSE GREATEST(NVL((SELECT M.LIMITE_PEDIDO FROM TORVA_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ AND "
        "ROWNUM = 1), 0), 0) END";
    const std::pair<const char*, String> regras[] = {
        {"a cut above its item (item, cut, original)",
         "SELECT SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE_CORTE, QUANTIDADE_ORIGINAL FROM TORVA_VEN.ITEM_PEDIDO "
         "WHERE NVL(QUANTIDADE_CORTE, 0) > NVL(QUANTIDADE_ORIGINAL, 0)"},
        {"a box reserved more than once (box, reservations)",
         "SELECT ID_LOTE_ENTRADA, COUNT(*) FROM TORVA_VEN.ITEM_RESERVA_CAIXA GROUP BY ID_LOTE_ENTRADA "
         "HAVING COUNT(*) > 1"},
        {"a pallet reserved more than once (pallet, reservations)",
         "SELECT ID_PALLET, COUNT(*) FROM TORVA_VEN.ITEM_RESERVA_PALLET GROUP BY ID_PALLET HAVING COUNT(*) > 1"},
        {"a box reserved alone and with its pallet (box, pallet)",
         "SELECT RC.ID_LOTE_ENTRADA, L.ID_PALLET FROM TORVA_VEN.ITEM_RESERVA_CAIXA RC JOIN "
         "TORVA_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = RC.ID_LOTE_ENTRADA JOIN TORVA_VEN.ITEM_RESERVA_PALLET "
         "RP ON RP.ID_PALLET = L.ID_PALLET"},
        {"a position held twice on a list (list, position, orders)",
         "SELECT SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, LISTAGG(NUMERO_PEDIDO, ',') WITHIN GROUP (ORDER BY "
         "NUMERO_PEDIDO) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NOT NULL AND ORDEM_CARREGAMENTO > 0 "
         "GROUP BY SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO HAVING COUNT(*) > 1"},
        {"an order closed over its customer's per-order limit (order, value, limit)",
         "SELECT * FROM (SELECT P.NUMERO_PEDIDO, " + String(kValorGravado) + " VALOR, " + limite +
             " LIMITE FROM TORVA_VEN.PEDIDO P JOIN TORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
             "LEFT JOIN TORVA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA WHERE "
             "NVL(P.FECHADO, 0) = 1 AND NVL(E.TIPO, ' ') <> 'CT' AND P.SEQUENCIAL_PEDIDO IN (" +
             Abertos + ")) WHERE LIMITE > 0 AND VALOR > LIMITE"},
        {"a reservation or criterion of an item that is gone (table, item)",
         "SELECT 'ITEM_RESERVA_CAIXA', SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_RESERVA_CAIXA X WHERE NOT "
         "EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_ITEM_PEDIDO = X.SEQUENCIAL_ITEM_PEDIDO) "
         "UNION ALL SELECT 'ITEM_RESERVA_PALLET', SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_RESERVA_PALLET X "
         "WHERE NOT EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_ITEM_PEDIDO = "
         "X.SEQUENCIAL_ITEM_PEDIDO) UNION ALL SELECT 'CRITERIO_EXPEDICAO', SEQUENCIAL_ITEM_PEDIDO FROM "
         "TORVA_VEN.CRITERIO_EXPEDICAO X WHERE NOT EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_PEDIDO I WHERE "
         "I.SEQUENCIAL_ITEM_PEDIDO = X.SEQUENCIAL_ITEM_PEDIDO)"},
    };
    String texto;
    for (const auto& [regra, sql] : regras)
        if (const String linhas = Linhas(s, sql); !linhas.empty()) texto += String(regra) + ":\n" + linhas;
    // Kept by the load lists, the cancel and the move once they re-read the order under the lock: the
    // rounds drive them now; the rule is judged once kListasReleem is on.
    const std::pair<const char*, String> pendentes[] = {
        {"a cancelled order on a load list (order, list)",
         "SELECT NUMERO_PEDIDO, SEQUENCIAL_ROMANEIO FROM TORVA_VEN.PEDIDO WHERE SITUACAO = 'C' AND "
         "SEQUENCIAL_ROMANEIO IS NOT NULL"},
    };
    if (kListasReleem)
        for (const auto& [regra, sql] : pendentes)
            if (const String linhas = Linhas(s, sql); !linhas.empty())
                texto += String(regra) + ":\n" + linhas;
    return texto;
}

// What the rounds see of the stored orders and lists, for a failure's report.
String Estado(ora::Session& s) {
    return "orders 1003 and 1010 (order, closed, value):\n" +
           Linhas(s, "SELECT P.NUMERO_PEDIDO, P.FECHADO, " + String(kValorGravado) +
                         " FROM TORVA_VEN.PEDIDO P WHERE P.NUMERO_PEDIDO IN (1003, 1010) ORDER BY 1") +
           "items of 1003 and 1010 (item, order, product, quantity, original, cut, value):\n" +
           Linhas(
               s,
               "SELECT I.SEQUENCIAL_ITEM_PEDIDO, P.NUMERO_PEDIDO, I.SEQUENCIAL_PRODUTO, I.QUANTIDADE, "
               "I.QUANTIDADE_ORIGINAL, I.QUANTIDADE_CORTE, I.VALOR_UNITARIO FROM TORVA_VEN.ITEM_PEDIDO I JOIN "
               "TORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO WHERE P.NUMERO_PEDIDO IN (1003, "
               "1010) ORDER BY 1") +
           "orders on lists (order, list, position, closed):\n" +
           Linhas(
               s,
               "SELECT NUMERO_PEDIDO, SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, FECHADO FROM TORVA_VEN.PEDIDO "
               "WHERE SEQUENCIAL_ROMANEIO IS NOT NULL ORDER BY 2, 3, 1") +
           "box reservations (item, box):\n" +
           Linhas(
               s,
               "SELECT SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA FROM TORVA_VEN.ITEM_RESERVA_CAIXA ORDER BY 1, 2");
}

// ---- a session, in its child process -----------------------------------------------------------------

// The pace the two sessions of a round keep, in memory both child processes share: before each write
// (a save, a delete, a cut, a reservation, a close, a load-list change) a session notes how many it
// has made and waits (a little, never for good: the other may be waiting for a lock or a form) until
// the other has come as far or has ended, so that their writes meet, each one's falling between the
// other's reads and its write.
struct Compasso {
    std::atomic<int> Passo[2];
};
static_assert(std::atomic<int>::is_always_lock_free);
Compasso* NovoCompasso() {
    void* m = mmap(nullptr, sizeof(Compasso), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::runtime_error("mmap failed");
    return new (m) Compasso{};
}
constexpr int kTerminou = 1 << 30;

// Texts that refuse a write for another user's (or session's) change.
bool RecusaDeOutroUsuario(const String& texto) {
    return texto.find("Outro usuário alterou") != String::npos ||
           texto.find("depois que esta tela") != String::npos;
}

// The user of one session: acts on the order list, the order detail, the item form, the cut and box
// dialogs and the load-list assembly with actions drawn from its seed, writing each to the parent as
// an event (RoteiroSessao.h), and keeps the refusals for another user's change it was shown.
class TAtor : public TUiDriver {
  public:
    // Semente: the session's own draws; Plano: the round's, the same in both sessions, which draws
    // half the choices of what to do next, so that the two often do the same thing at once.
    TAtor(std::uint64_t semente, std::uint64_t plano, int fd, Compasso* compasso, int lado)
        : TUiDriver([](const String&) {}),
          rng_(semente),
          plano_(plano),
          fd_(fd),
          compasso_(compasso),
          lado_(lado) {}
    ~TAtor() override {
        if (compasso_ != nullptr) compasso_->Passo[lado_].store(kTerminou);
    }

    String Recusas;  // the refusals for another user's change shown, one a line
    String Erros;    // every error form's text, for the report

    void Evento(const String& linha) {
        const String l = linha + "\n";
        for (size_t feito = 0; feito < l.size();) {
            const ssize_t n = write(fd_, l.data() + feito, l.size() - feito);
            if (n <= 0) _exit(3);
            feito += static_cast<size_t>(n);
        }
    }

    void Faz(const String& linha, const std::function<void()>& acao) {
        Evento("A " + linha);
        acao();
        Evento("D");
    }

    // The session on the modeless order list: the period that shows the orders, then its actions.
    void Lista(TCustomForm& lista) {
        TComponentRef<TCustomForm> f(&lista);
        Escolhe(lista, "ComboPeriodo", "Periodo Personalizado");
        Digita(lista, "Data", "01/02/2024");
        Digita(lista, "DataFinal", "31/03/2024");
        for (int i = 0, n = 3 + static_cast<int>(Sorteia(3)); i < n && f && f->TakesInput(); ++i) {
            Pausa();
            Clica(lista, "B_Localiza");
            // both sessions of a round open the same order, or the load list, at the same time
            const size_t r = std::uniform_int_distribution<size_t>(0, 99)(plano_);
            if (r < 55) {
                Linha(lista, "grd_Pedido", "NUMERO_PEDIDO", r < 10 ? "1010" : "1003");
                Clica(lista, "B_Altera");
            } else if (r < 70) {
                // one of list 91's candidates cancelled or moved to the other company, while the other
                // session may be adding it to the list (the same order for both)
                Linha(lista, "grd_Pedido", "NUMERO_PEDIDO", std::to_string(1051 + r % 4));
                Clica(lista, r < 63 ? "B_Cancela" : "B_MoverPedido");
            } else {
                // an order on no dispatched list in focus, so that the assembly may be launched
                Linha(lista, "grd_Pedido", "NUMERO_PEDIDO", "1003");
                Clica(lista, "B_Carregamento");
            }
        }
    }

    void RunModal(TCustomForm& form) override {
        Evento("B " + form.Name());
        TComponentRef<TCustomForm> f(&form);
        const String nome = form.Name();
        if (nome == "F_Erro") {
            if (auto* memo = dynamic_cast<TCustomMemo*>(form.FindComponent("Memo1"))) {
                const String texto = memo->Lines()->Text();
                Erros += texto + "\n";
                if (RecusaDeOutroUsuario(texto)) Recusas += texto + "\n";
            }
        } else if (nome == "F_DigitacaoPedidoDetalhe") {
            Detalhe(form);
        } else if (nome == "F_DigitacaoPedidoDetalheProduto") {
            Item(form);
        } else if (nome == "F_DigitacaoPedidoCorteProduto") {
            Digita(form, "nedtQtdeCortar", Um({"5", "20", "40", "60"}));
            Digita(form, "mmJustificativa", "Sem estoque");
            Clica(form, "btnCortarProduto");
        } else if (nome == "F_DigitacaoPedidoDetalheReservaCaixa") {
            if (Sorteia(4) != 0) Clica(form, "b_SelecionarTodos");
            Clica(form, "B_Grava");
        } else if (nome == "F_DigitacaoPedidoListaCortesProdutos") {
            if (Sorteia(3) != 0) Clica(form, "btnSelecionarTodos");
            Clica(form, Sorteia(4) == 0 ? "btnDescartar" : "btnRecuperar");
        } else if (nome == "F_DigitacaoPedidoCancelamento") {
            EscolheUm(form, "cmbMotivo");
            Clica(form, "btnConfirmar");
        } else if (nome == "F_DigitacaoPedidoMover") {
            EscolheUm(form, "ComboEmpresa");
            Clica(form, "B_Confirmar");
        } else if (nome == "F_AdicionaPedidoRomaneio") {
            Romaneio(form);
        } else if (nome == "F_DigitacaoPedidoSelecionaRomaneio") {
            Digita(form, "NumEdit1", "91");
            Clica(form, "B_Sair");
        }
        if (f && f->TakesInput()) Faz("close", [&] { CloseBox(&form); });
        Evento("E");
    }

    // Mostly the answer that goes on (a load list of the user's choice, list 91, rather than a new
    // one), sometimes any button.
    TModalResult AskMessageBox(const TMessageBoxRecord& box) override {
        if (RecusaDeOutroUsuario(box.Text)) Recusas += box.Text + "\n";
        TModalResult r = box.Buttons.empty() ? mrOk : box.Buttons[Sorteia(box.Buttons.size())];
        const bool temSim = std::count(box.Buttons.begin(), box.Buttons.end(), mrYes) > 0;
        if (Sorteia(10) < 7 && temSim) r = box.Text.find("novo romaneio") != String::npos ? mrNo : mrYes;
        Evento("M expect " + Aspas(box.Text) + " answer " + Botao(r));
        return r;
    }
    bool ExecuteDialog(TCommonDialog&) override {
        Evento("M file cancel");
        return false;
    }
    bool InputQuery(const String&, const String&, String&) override {
        Evento("M input cancel");
        return false;
    }

  private:
    enum class TPlanoItem { Novo, Quantidade, Reserva };

    size_t Sorteia(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
    // What to do next: half the time as the round's plan says, the same for both sessions.
    size_t Planeja(size_t n) {
        const bool doPlano = std::uniform_int_distribution<int>(0, 1)(plano_) == 0;
        const size_t daRodada = std::uniform_int_distribution<size_t>(0, n - 1)(plano_);
        return doPlano ? daRodada : Sorteia(n);
    }
    // Before a write: waits, up to half a second, until the other session has come to as many writes
    // or has ended.
    void Acompasso() {
        if (compasso_ == nullptr) return;
        compasso_->Passo[lado_].store(++passo_);
        for (int espera = 0; espera < 500 && compasso_->Passo[1 - lado_].load() < passo_; ++espera)
            usleep(1000);
    }
    String Um(std::initializer_list<const char*> v) { return *(v.begin() + Sorteia(v.size())); }
    // A pause of a few milliseconds, so that the two sessions meet at other points each round.
    void Pausa() { usleep(static_cast<useconds_t>(Sorteia(20) * 1000)); }

    // A control the script can name: owned by the form under its name, showing and enabled.
    template <class T = TControl>
    static T* Alcancavel(TCustomForm& f, const String& nome) {
        auto* c = dynamic_cast<T*>(f.FindComponent(nome));
        return c != nullptr && c->Showing() && c->EnabledChain() && f.TakesInput() ? c : nullptr;
    }
    void Clica(TCustomForm& f, const String& nome) {
        static const std::set<String> escritas = {
            "B_Grava",     "B_Exclui",     "btnCortarProduto", "B_FecharPedido",        "b_Adiciona",
            "b_Remove",    "b_Sobe",       "b_Desce",          "btnExcluiReservaCaixa", "btnConfirmar",
            "B_Confirmar", "btnRecuperar", "btnDescartar"};
        auto* c = Alcancavel(f, nome);
        if (c == nullptr) return;
        if (escritas.count(nome)) Acompasso();
        Faz("click " + nome, [&] { Click(c); });
    }
    void Foca(TCustomForm& f, const String& nome) {
        if (auto* w = Alcancavel<TWinControl>(f, nome); w != nullptr && w->CanFocus())
            Faz("focus " + nome, [&] { Focus(w); });
    }
    void Digita(TCustomForm& f, const String& nome, const String& texto) {
        if (auto* w = Alcancavel<TWinControl>(f, nome); w != nullptr && w->CanFocus())
            Faz("type " + nome + " " + Aspas(texto), [&] { Type(w, texto); });
    }
    // An item of a list drawn at random (a reason, a company).
    void EscolheUm(TCustomForm& f, const String& nome) {
        auto* w = Alcancavel<TWinControl>(f, nome);
        auto* p = dynamic_cast<TUserPickable*>(w);
        if (p == nullptr || p->UserItemCount() == 0) return;
        const int i = static_cast<int>(Sorteia(static_cast<size_t>(p->UserItemCount())));
        Faz("pick " + nome + " " + std::to_string(i), [&] { Pick(w, i); });
    }
    void Escolhe(TCustomForm& f, const String& nome, const String& item) {
        if (auto* w = Alcancavel<TWinControl>(f, nome))
            Faz("pick " + nome + " " + Aspas(item), [&] { Pick(w, item); });
    }

    // The texts a grid's column shows, row by row, as the script player's "row" reads them.
    std::vector<String> Valores(TCustomForm& f, const String& grade, const String& campo) {
        std::vector<String> v;
        if (auto* g = Alcancavel<TcxGrid>(f, grade)) {
            auto* view = dynamic_cast<TcxGridTableView*>(g->ActiveView());
            TcxGridColumn* col = view ? view->GetColumnByFieldName(campo) : nullptr;
            if (col != nullptr)
                for (int r : view->RowRecordIndexes()) v.push_back(VarToStr(col->Values(r)));
        } else if (auto* d = Alcancavel<TDBGrid>(f, grade)) {
            TDataSet* ds = d->DataSet();
            TField* fld = ds != nullptr && ds->Active() ? ds->FindField(campo) : nullptr;
            if (fld != nullptr)
                for (ds->First(); !ds->Eof(); ds->Next()) v.push_back(fld->DisplayText());
        }
        return v;
    }
    // The script player's "row": the first row whose column shows the text (a multi-select data grid
    // adds it to the selection). False when no row shows it.
    bool Linha(TCustomForm& f, const String& grade, const String& campo, const String& valor) {
        const std::vector<String> v = Valores(f, grade, campo);
        const auto it = std::find(v.begin(), v.end(), valor);
        if (it == v.end()) return false;
        const int linha = static_cast<int>(it - v.begin());
        auto* g = dynamic_cast<TWinControl*>(f.FindComponent(grade));
        auto* d = dynamic_cast<TDBGrid*>(g);
        const TShiftState shift =
            d != nullptr && (d->Options() & dgMultiSelect) ? TShiftState{ssCtrl} : TShiftState{};
        Faz("row " + grade + " " + campo + " " + Aspas(valor), [&] { ClickCell(g, linha, 0, shift); });
        return true;
    }
    // A row of the grid drawn at random, by its column's text.
    bool QualquerLinha(TCustomForm& f, const String& grade, const String& campo) {
        const std::vector<String> v = Valores(f, grade, campo);
        return !v.empty() && Linha(f, grade, campo, v[Sorteia(v.size())]);
    }

    void Detalhe(TCustomForm& f) {
        TComponentRef<TCustomForm> d(&f);
        for (int i = 0, n = 1 + static_cast<int>(Sorteia(4)); i < n && d && d->TakesInput(); ++i) {
            Pausa();
            const size_t r = Planeja(100);
            if (r < 22) {
                planoItem_ = TPlanoItem::Novo;
                Clica(f, "B_Adiciona");
            } else if (r < 40) {
                planoItem_ = TPlanoItem::Quantidade;
                if (QualquerLinha(f, "cxGridItens", "CODIGO_PRODUTO")) Clica(f, "B_Altera");
            } else if (r < 56) {
                planoItem_ = TPlanoItem::Reserva;
                if (Linha(f, "cxGridItens", "CODIGO_PRODUTO", "2001")) Clica(f, "B_Altera");
            } else if (r < 68) {
                if (QualquerLinha(f, "cxGridItens", "CODIGO_PRODUTO")) Clica(f, "B_Exclui");
            } else if (r < 80) {
                if (QualquerLinha(f, "cxGridItens", "CODIGO_PRODUTO")) Clica(f, "btnCortarProdutoPedido");
            } else if (r < 88) {
                Clica(f, "btnListaCortesProdutos");  // the cuts redeemed into the order, or discarded
            } else {
                Clica(f, "B_FecharPedido");
            }
        }
    }

    void Item(TCustomForm& f) {
        TComponentRef<TCustomForm> item(&f);
        switch (planoItem_) {
            case TPlanoItem::Novo:
                // leaving the price saves the item, and a next one begins
                {
                    // a price each table takes for the product, now and then one it refuses
                    static const std::pair<const char*, const char*> produtos[] = {
                        {"1001", "70,00"}, {"1003", "55,00"}, {"2001", "185,00"}};
                    const auto& [produto, preco] = produtos[Sorteia(std::size(produtos))];
                    Digita(f, "Codigo_Produto", produto);
                    Foca(f, "DBEdit2");
                    Digita(f, "DBEdit2", Um({"5", "50", "150", "300"}));
                    Foca(f, "DBEdit3");
                    Digita(f, "DBEdit3", Sorteia(6) == 0 ? Um({"0,01", "999,00"}) : String(preco));
                }
                Acompasso();
                Foca(f, "DBEdit2");
                break;
            case TPlanoItem::Quantidade:
                Digita(f, "DBEdit2", Um({"2", "10", "60", "400"}));
                Foca(f, "DBEdit3");
                Clica(f, "B_Grava");
                break;
            case TPlanoItem::Reserva:
                if (auto* paginas = Alcancavel<TPageControl>(f, "PageControl1"))
                    if (auto* pagina = dynamic_cast<TTabSheet*>(f.FindComponent("TabSheet2")))
                        Faz("page PageControl1 TabSheet2",
                            [&] { Act(paginas, [&] { paginas->SelectTab(pagina); }); });
                Clica(f, "btnReservaCaixa");
                if (item && Sorteia(4) == 0) Clica(f, "btnExcluiReservaCaixa");
                break;
        }
        if (item) Clica(f, "B_Sair");
    }

    void Romaneio(TCustomForm& f) {
        TComponentRef<TCustomForm> r(&f);
        for (int i = 0, n = 1 + static_cast<int>(Sorteia(2)); i < n; ++i)
            QualquerLinha(f, "DBGrid1", "NUMERO_PEDIDO");
        Clica(f, "b_Adiciona");
        if (!r) return;
        const size_t depois = Planeja(10);
        if (depois < 3 && QualquerLinha(f, "DBGrid2", "NUMERO_PEDIDO"))
            Clica(f, "b_Remove");
        else if (depois < 5 && QualquerLinha(f, "DBGrid2", "NUMERO_PEDIDO"))
            Clica(f, depois == 3 ? "b_Sobe" : "b_Desce");
    }

    std::mt19937_64 rng_, plano_;
    int fd_;
    Compasso* compasso_;
    int lado_;
    int passo_ = 0;
    TPlanoItem planoItem_ = TPlanoItem::Novo;
};

using DBSyncFn = void (*)(void*, void*, void*);
using DigitacaoFn = void (*)(void*, bool);
using LibExitFn = void (*)();

// One session in this (child) process on the database file, as torva-host's run does it: the user's
// connection with the role, the company and screen rights, the hand-over rows and DBSync, the
// modeless order list and the session's actions, LibExit. Exit code 6 when the session was alone and
// a write of it was refused as another user's change, 2 when it raised.
[[noreturn]] void Filho(std::uint64_t semente, std::uint64_t plano, const String& arquivo,
                        const String& usuario, bool sozinha, int fd, Compasso* compasso, int lado) {
    int codigo = 0;
    try {
        TScopedFormatSettings formatos;
        TScopedClock relogio(testdb::FixedNow());
        setenv("TORVA_VENDAS_CONFIG", "/nonexistent/torva_vendas.ini", 1);
        // every write of the library in a unit of work (TUnitOfWork::Required), as in every test
        setenv("TORVA_WRITES_NEED_UNIT", "1", 1);
        SetPrintJobDestination([](const TPrintJob&) {});
        std::shared_ptr<ora::Database> db = ora::Database::Open(arquivo);
        db->SetOtherProcessLockWait(30000);
        hostsim::RegisterPackages(*db);
        Int64 id = 0;
        {
            std::unique_ptr<ora::Session> dono = db->ConnectAs("TORVA");
            id = dono->Execute("SELECT ID_USUARIO FROM TORVA.USUARIO WHERE USERNAME = :U", {{"U", usuario}})
                     .Rows.at(0)
                     .at(0)
                     .AsInt64();
        }
        std::unique_ptr<ora::Session> s = db->ConnectAs(usuario, id);
        s->SetClock([] { return testdb::FixedNow(); });
        hostsim::EnableRole(*s, TheBase().SenhaPapel);
        s->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(1); END;");
        s->Execute("BEGIN TORVA.PKG_TORVA.SET_PROGRAMA('DIGITACAO_PEDIDO'); END;");
        void* biblioteca = dlopen(Biblioteca().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (biblioteca == nullptr) throw std::runtime_error(dlerror());
        auto entrada = [&](const char* nome) {
            void* f = dlsym(biblioteca, nome);
            if (f == nullptr) throw std::runtime_error(String("no entry point ") + nome);
            return f;
        };
        s->StartTransaction();
        Int64 ordem = 0;
        for (const auto& [nome, valor] :
             std::vector<std::pair<String, String>>{{"USER NAME", usuario}, {"LANGUAGE", "1"}})
            s->Execute("INSERT INTO TORVA.TORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :O)",
                       {{"N", "*BDE*" + nome}, {"C", valor}, {"O", ++ordem}});
        reinterpret_cast<DBSyncFn>(entrada("DBSync"))(nullptr, s.get(), nullptr);
        s->Execute("DELETE FROM TORVA.TORVA_SESSION WHERE NAME LIKE '*BDE*%'");
        s->Commit();
        {
            TAtor ator(semente, plano, fd, compasso, lado);
            ator.Faz("say " + Aspas("list shown"),
                     [&] { reinterpret_cast<DigitacaoFn>(entrada("Ex_F_DigitacaoPedido"))(nullptr, false); });
            for (int i = 0; i < Screen->FormCount(); ++i)
                if (Screen->Forms(i)->Name() == "F_DigitacaoPedido" && Screen->Forms(i)->Visible()) {
                    ator.Lista(*Screen->Forms(i));
                    break;
                }
            Application->ProcessMessages();
            if (!ator.Erros.empty()) std::fprintf(stderr, "errors shown:\n%s", ator.Erros.c_str());
            if (sozinha && !ator.Recusas.empty()) {
                std::fprintf(stderr, "refused as another user's change, alone:\n%s", ator.Recusas.c_str());
                codigo = 6;
            }
        }
        reinterpret_cast<LibExitFn>(entrada("LibExit"))();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "session raised: %s\n", e.what());
        codigo = 2;
    }
    std::fflush(nullptr);
    _exit(codigo);
}

// ---- the parent: runs a round's sessions at once and judges the rows ---------------------------------

// What the dataset layer's guard tells on standard error of a write outside a unit of work.
constexpr const char* kForaDeUnidade = "outside a unit of work: ";

struct Sessao {
    std::uint64_t Semente = 0;
    String Usuario;
    pid_t Pid = -1;
    int Canal = -1;
    String Saida;  // its standard error's file, then its text
    String Parcial;
    std::vector<String> Eventos;
    int Status = 0;
    bool Parada = false;
    String Script() const { return sessoes::Script(Usuario, Semente, Eventos); }
    String Motivo() const {
        if (Parada) return "no end (a hang)";
        if (WIFSIGNALED(Status)) return "killed by signal " + std::to_string(WTERMSIG(Status));
        if (Saida.find(kForaDeUnidade) != String::npos)
            return "a write outside a unit of work (its standard error names the statement)";
        if (WEXITSTATUS(Status) == 6) return "a write refused as another user's change while it was alone";
        if (WEXITSTATUS(Status) != 0) return "exit code " + std::to_string(WEXITSTATUS(Status));
        return "";
    }
};

void Inicia(Sessao& s, std::uint64_t plano, const String& arquivo, bool sozinha, Compasso* compasso,
            int lado) {
    int canal[2];
    if (pipe(canal) != 0) throw std::runtime_error("pipe failed");
    char nome[] = "/tmp/torva-duas-saida-XXXXXX";
    const int saida = mkstemp(nome);
    s.Saida = nome;
    std::fflush(nullptr);
    s.Pid = fork();
    if (s.Pid == 0) {
        close(canal[0]);
        dup2(saida, 2);
        Filho(s.Semente, plano, arquivo, s.Usuario, sozinha, canal[1], compasso, lado);
    }
    close(canal[1]);
    close(saida);
    s.Canal = canal[0];
}

// Reads both sessions' events until they end (or the time is up: they are killed).
void Acompanha(std::vector<Sessao>& sessoes, int limiteSegundos) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(limiteSegundos);
    for (;;) {
        std::vector<pollfd> p;
        for (Sessao& s : sessoes)
            if (s.Canal >= 0) p.push_back({s.Canal, POLLIN, 0});
        if (p.empty()) break;
        if (std::chrono::steady_clock::now() >= limite) {
            for (Sessao& s : sessoes)
                if (s.Canal >= 0) kill(s.Pid, SIGKILL), s.Parada = true, close(s.Canal), s.Canal = -1;
            break;
        }
        if (poll(p.data(), p.size(), 500) <= 0) continue;
        for (Sessao& s : sessoes) {
            auto it = std::find_if(p.begin(), p.end(), [&](const pollfd& x) { return x.fd == s.Canal; });
            if (it == p.end() || it->revents == 0) continue;
            char buf[4096];
            const ssize_t n = read(s.Canal, buf, sizeof buf);
            if (n <= 0) {
                close(s.Canal);
                s.Canal = -1;
                continue;
            }
            s.Parcial.append(buf, static_cast<size_t>(n));
            for (size_t fim; (fim = s.Parcial.find('\n')) != String::npos;) {
                s.Eventos.push_back(s.Parcial.substr(0, fim));
                s.Parcial.erase(0, fim + 1);
            }
        }
    }
    for (Sessao& s : sessoes) {
        waitpid(s.Pid, &s.Status, 0);
        const String caminho = s.Saida;
        s.Saida = LeArquivo(caminho);
        unlink(caminho.c_str());
    }
}

// The orders open in the base, as a list of keys for SQL.
String AbertosNaBase() {
    std::shared_ptr<ora::Database> db = ora::Database::OpenReadOnly(TheBase().Arquivo().string());
    std::unique_ptr<ora::Session> s = db->ConnectAs("TORVA");
    String chaves;
    for (const ora::Row& l :
         s->Execute("SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO WHERE NVL(FECHADO, 0) = 0").Rows)
        chaves += (chaves.empty() ? "" : ", ") + VarToStr(l[0]);
    return chaves;
}

String Ultimos(const String& s, size_t n) {
    return s.size() > n ? s.substr(s.size() - n) : s;
}

}  // namespace

// Two sessions of Ana at once on order 1003 (and 1010) and load list 91, round after round on a fresh
// copy of the base; one round in three one session alone. The stored rows keep every rule after each
// round, and a session alone is never refused for another user's change.
TEST(DuasSessoes, TwoSessionsAtOnceKeepEveryRuleOfTheStoredRows) {
    const int segundos = Ambiente("TORVA_SESSOES_SEGUNDOS", 4);
    const char* semente = std::getenv("TORVA_SESSOES_SEMENTE_DUAS");
    Base& base = TheBase();
    setenv("TORVA_VENDAS_CONFIG", base.Configuracao().c_str(), 1);
    const String abertos = AbertosNaBase();
    {
        std::shared_ptr<ora::Database> db = ora::Database::OpenReadOnly(base.Arquivo().string());
        hostsim::RegisterPackages(*db);
        std::unique_ptr<ora::Session> s = db->ConnectAs("TORVA");
        ASSERT_EQ(Violacoes(*s, abertos), "") << "the base already breaks a rule";
    }
    Compasso* compasso = NovoCompasso();
    const auto inicio = std::chrono::steady_clock::now();
    int rodadas = 0, juntas = 0, fechadas = 0;
    std::map<String, int> formas;  // how many sessions showed each form
    for (std::uint64_t i = 0;; ++i) {
        const std::uint64_t rodada =
            semente != nullptr ? std::strtoull(semente, nullptr, 10) : kSementeBase + i;
        const bool sozinha = rodada % 3 == 2;
        const String arquivo = base.Copia("rodada.db");
        std::vector<Sessao> sessoes(sozinha ? 1 : 2);
        for (size_t k = 0; k < sessoes.size(); ++k) {
            sessoes[k].Semente = rodada * 2 + k;
            sessoes[k].Usuario = "ANA";
        }
        compasso->Passo[0].store(0);
        compasso->Passo[1].store(sozinha ? kTerminou : 0);
        for (size_t k = 0; k < sessoes.size(); ++k)
            Inicia(sessoes[k], rodada, arquivo, sozinha, sozinha ? nullptr : compasso, static_cast<int>(k));
        Acompanha(sessoes, 120);
        ++rodadas;
        juntas += sozinha ? 0 : 1;
        for (const Sessao& s : sessoes) {
            std::set<String> mostradas;
            for (const String& e : s.Eventos)
                if (e.rfind("B ", 0) == 0) mostradas.insert(e.substr(2));
            for (const String& f : mostradas) ++formas[f];
        }
        String violacoes, estado;
        {
            std::shared_ptr<ora::Database> db = ora::Database::Open(arquivo);
            hostsim::RegisterPackages(*db);
            std::unique_ptr<ora::Session> s = db->ConnectAs("TORVA");
            violacoes = Violacoes(*s, abertos);
            fechadas += s->Execute(
                             "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE NVL(FECHADO, 0) = 1 AND "
                             "SEQUENCIAL_PEDIDO IN (" +
                             abertos + ")")
                            .Rows.at(0)
                            .at(0)
                            .AsInteger();
            estado = Estado(*s);
        }
        String falhas;
        for (const Sessao& s : sessoes)
            if (const String m = s.Motivo(); !m.empty())
                falhas += "session " + std::to_string(s.Semente) + ": " + m + "\n";
        auto relato = [&] {
            String r =
                "round " + std::to_string(rodada) +
                (sozinha ? " (one session alone)" : " (two sessions at once)") +
                "\nreplay: TORVA_SESSOES_SEMENTE_DUAS=" + std::to_string(rodada) +
                " tests/sessoes/sessoes_tests --gtest_filter=DuasSessoes.*\nby hand: " + base.Preparo() +
                ", then each script (at once) with `torva-host run r.db --user ANA --now \"" + kAgora +
                "\" --script FILE`\n";
            for (const Sessao& s : sessoes)
                r += "--- script of session " + std::to_string(s.Semente) + " ---\n" + s.Script() +
                     "--- its standard error (last 3000 characters) ---\n" + Ultimos(s.Saida, 3000);
            return r + "--- the stored rows ---\n" + estado;
        };
        if (!violacoes.empty() || !falhas.empty()) {
            ADD_FAILURE() << falhas << violacoes << relato();
            return;
        }
        if (semente != nullptr) {
            std::printf("%s", relato().c_str());
            break;
        }
        if (rodadas >= 3 && std::chrono::steady_clock::now() - inicio >= std::chrono::seconds(segundos))
            break;
    }
    String alcance;
    for (const auto& [forma, vezes] : formas) alcance += " " + forma + " " + std::to_string(vezes);
    std::printf(
        "%d rounds (seeds from %llu), %d with two sessions at once, %d orders closed; sessions that showed:%s\n",
        rodadas, static_cast<unsigned long long>(kSementeBase), juntas, fechadas, alcance.c_str());
}

namespace {

// The script of a user who adds orders to load list 91 from the list's assembly (and moves the last
// of them one place up) and sends the list.
String AdicionaAoRomaneio(const std::vector<String>& Pedidos, bool Sobe) {
    String script =
        "form F_DigitacaoPedido\n"
        "pick ComboPeriodo \"Periodo Personalizado\"\n"
        "type Data \"01/03/2024\"\n"
        "type DataFinal \"31/03/2024\"\n"
        "click B_Localiza\n"
        "when F_AdicionaPedidoRomaneio\n";
    for (const String& p : Pedidos) script += "  row DBGrid1 NUMERO_PEDIDO \"" + p + "\"\n";
    script += "  click b_Adiciona\n";
    if (Sobe) script += "  row DBGrid2 NUMERO_PEDIDO \"" + Pedidos.back() + "\"\n  click b_Sobe\n";
    return script +
           "  close\n"
           "end\n"
           "when F_DigitacaoPedidoSelecionaRomaneio\n"
           "  type NumEdit1 \"91\"\n"
           "  click B_Sair\n"
           "end\n"
           "expect \"Deseja gerar um novo romaneio? \" answer no\n"
           "expect \"Deseja enviar o romaneio gerado para expedição ?\" answer yes\n"
           "row grd_Pedido NUMERO_PEDIDO \"" +
           Pedidos.front() + "\"\nclick B_Carregamento\nclose\n";
}

// torva-host run of a script on the database as the user, its output to a file: the process.
pid_t Executa(const String& arquivo, const String& usuario, const String& script, const String& saida) {
    std::vector<String> argv{TORVA_HOST_EXE, "run",  arquivo,    "--user", usuario,
                             "--now",        kAgora, "--script", script};
    if (std::getenv("TORVA_LIBRARY") == nullptr) argv.insert(argv.end(), {"--library", TORVA_VENDAS_SO});
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> args;
        for (String& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Rounds of Bruno's and Ana's scripts, each in a torva-host of its own at the same moment, on a fresh
// copy of the base with Preparo run on it, Rodadas times: list 91 ends with orders 1051 to 1054, each at a
// position of its own.
void CorridaNoRomaneio(const String& Preparo, const String& DeBruno, const String& DeAna, int Rodadas) {
    Base& base = TheBase();
    setenv("TORVA_VENDAS_CONFIG", base.Configuracao().c_str(), 1);
    const String scriptBruno = (base.Pasta / "bruno.script").string();
    const String scriptAna = (base.Pasta / "ana.script").string();
    std::ofstream(scriptBruno) << DeBruno;
    std::ofstream(scriptAna) << DeAna;
    for (int rodada = 0; rodada < Rodadas; ++rodada) {
        SCOPED_TRACE("round " + std::to_string(rodada));
        const String arquivo = base.Copia("romaneio.db");
        const String saidaBruno = (base.Pasta / "bruno.out").string(),
                     saidaAna = (base.Pasta / "ana.out").string();
        // a write of this test holds both hosts at their start, so that they set off together
        std::shared_ptr<ora::Database> portao = ora::Database::Open(arquivo);
        std::unique_ptr<ora::Session> segura = portao->ConnectAs("TORVA");
        segura->StartTransaction();
        if (!Preparo.empty()) segura->Execute(Preparo);
        segura->Execute("UPDATE TORVA_VEN.ROMANEIO SET OBSERVACOES = NULL WHERE SEQUENCIAL_ROMANEIO = 91");
        const pid_t bruno = Executa(arquivo, "BRUNO", scriptBruno, saidaBruno);
        const pid_t ana = Executa(arquivo, "ANA", scriptAna, saidaAna);
        usleep(300 * 1000);
        segura->Commit();
        segura.reset();
        portao.reset();
        int statusBruno = 0, statusAna = 0;
        waitpid(bruno, &statusBruno, 0);
        waitpid(ana, &statusAna, 0);
        ASSERT_TRUE(WIFEXITED(statusBruno) && WEXITSTATUS(statusBruno) == 0) << LeArquivo(saidaBruno);
        ASSERT_TRUE(WIFEXITED(statusAna) && WEXITSTATUS(statusAna) == 0) << LeArquivo(saidaAna);
        std::shared_ptr<ora::Database> db = ora::Database::OpenReadOnly(arquivo);
        std::unique_ptr<ora::Session> s = db->ConnectAs("TORVA");
        const ora::Result r = s->Execute(
            "SELECT NUMERO_PEDIDO, ORDEM_CARREGAMENTO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 91 ORDER "
            "BY ORDEM_CARREGAMENTO, NUMERO_PEDIDO");
        std::set<Int64> pedidos, posicoes;
        String lista;
        for (const ora::Row& l : r.Rows) {
            pedidos.insert(l[0].AsInt64());
            posicoes.insert(l[1].AsInt64());
            lista += VarToStr(l[0]) + " at " + VarToStr(l[1]) + "; ";
        }
        ASSERT_EQ(pedidos, (std::set<Int64>{1051, 1052, 1053, 1054})) << lista;
        ASSERT_EQ(posicoes, (std::set<Int64>{1, 2, 3, 4})) << lista << "\n"
                                                           << LeArquivo(saidaBruno) << LeArquivo(saidaAna);
    }
}

}  // namespace

// Bruno and Ana add two orders each to Bruno's open list 91 at the same moment, each in a torva-host
// of its own, round after round: every order joins the list at a position of its own.
TEST(DuasSessoes, TwoHostsAddingToOneLoadListAtOnceGiveEachOrderItsOwnPosition) {
    CorridaNoRomaneio("", AdicionaAoRomaneio({"1051", "1052"}, false),
                      AdicionaAoRomaneio({"1053", "1054"}, false), 8);
}

// List 91 holds 1051 and 1052; Bruno adds 1053 and Ana 1054 at the same moment, and each moves the
// order just added one place up: the moves leave each order at a position of its own.
TEST(DuasSessoes, TwoHostsMovingOrdersUpOnOneLoadListAtOnceKeepEachPositionOnce) {
    CorridaNoRomaneio(
        "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 91, ORDEM_CARREGAMENTO = SEQUENCIAL_PEDIDO - 50 WHERE "
        "SEQUENCIAL_PEDIDO IN (51, 52)",
        AdicionaAoRomaneio({"1053"}, true), AdicionaAoRomaneio({"1054"}, true), 16);
}

// The rounds read the list of writing actions: each entry that names how a round drives it names a
// driver the rounds have, so an action added to the list with a round of its own is driven, and one
// that leaves the rounds says so in the list.
TEST(DuasSessoes, TheRoundsDriveEveryActionOfTheListThatNamesARound) {
    std::set<String> conhecidas(std::begin(kRodadas), std::end(kRodadas));
    std::set<String> usadas;
    String sem;
    for (const acoes::Acao& a : acoes::Todas()) {
        if (a.Rodada == nullptr) continue;
        usadas.insert(a.Rodada);
        if (!conhecidas.count(a.Rodada)) sem += String(a.Nome) + " (round " + a.Rodada + ")\n";
    }
    EXPECT_EQ(sem, "") << "actions of the list whose round the generated sessions do not drive";
    for (const String& r : conhecidas) EXPECT_TRUE(usadas.count(r)) << r << " drives no action of the list";
}
