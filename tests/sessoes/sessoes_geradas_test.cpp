// Generated sessions over the order forms: random focus moves, typing, clicks, keys, grid clicks and
// answers to message boxes on the order list, the order detail and the item form (any other form
// they open is closed at once), as each demo user. Each session runs in a child process that loads
// libtorva_vendas.so and hands it the user's connection as torva-host does, on its own copy of a demo
// database with hostsim/demo/detalhe.sql, so that a crash, a sanitizer report or a hang is seen by
// the parent, which then fails with the session's seed and the script that replays it in the script
// player's language (`torva-host run DB --user USER --now "15/03/2024 10:30" --script FILE` on a
// database with hostsim/demo/detalhe.sql). A session also fails when it changed a stored invoiced or
// cancelled order or the unit type of a stored item, when it left a stored value that its form refuses
// (a quantity, price, discount, freight or release out of its range, a price under the item's floor,
// a commission outside 0..100), when a text it typed (among them texts longer than their fields) was
// stored other than its edit showed it: cut, when one action of it was told the same refusal twice,
// or when a save of it was refused as another user's change (it has its database to itself). Among
// what it types are prices and commissions a hair under and over the demo's floors and ceilings,
// codes with blanks around them, of 20 digits or with an exponent, and the calendar's last day.
//
// A second kind of session opens a closed, view-only or chain-child order (1002, 1006, 1007, 1008)
// and acts on it only through popup entries, shortcuts, grid cells, focus moves and typing (no
// button is clicked, so nothing reopens it); it fails when an item of such an order changed, and,
// for read-only CARLA, when any stored order, item or store distribution changed.
//
// Sessions of the users in turn, seeds from a fixed base, for a few seconds (at least one a user):
//   TORVA_SESSOES_SEGUNDOS=N    run for N seconds instead (a longer search)
//   TORVA_SESSOES_SEMENTE=S     run only the session of seed S and print its script
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "hostsim/SqlScript.h"
#include "print/Printers.h"
#include "tests/sessoes/RoteiroSessao.h"
#include "tests/support/db/HostDatabase.h"
#include "ui/ComCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/UiDriver.h"
#include "ui/cxGrid.h"

namespace {

using sessoes::Aspas;
using sessoes::Botao;
using sessoes::Script;

constexpr const char* kUsuarios[] = {"ANA", "BRUNO", "CARLA", "DIEGO"};
constexpr std::uint64_t kSementeBase = 35000;
// User actions of a session, over all its forms (fewer under the sanitizers, which run slower).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kPassos = 40;
#else
constexpr int kPassos = 80;
#endif

// The forms a session works in; any other modal form is closed with its close box.
bool FormaDaSessao(const TCustomForm& f) {
    return f.Name() == "F_DigitacaoPedidoDetalhe" || f.Name() == "F_DigitacaoPedidoDetalheProduto";
}

// Buttons and menu items that print, export or leave for other programs: outside these sessions.
bool Excluido(const String& nome) {
    for (const char* parte : {"Imprim", "Impress", "Export", "Excel", "Email", "Relat", "Etiqueta", "Print"})
        if (nome.find(parte) != String::npos) return true;
    return false;
}

// A typed text of n characters that shows whether it was kept whole: it opens with kAbreLongo and
// closes with kFechaLongo, so a stored value holding the one without the other was cut.
constexpr const char* kAbreLongo = "TXL[";
constexpr const char* kFechaLongo = "]TXL";
String Longo(size_t n) {
    String s = kAbreLongo;
    while (s.size() + 4 < n) s += static_cast<char>('a' + s.size() % 26);
    return s + kFechaLongo;
}

// The error texts a session was shown that refuse a save for another user's change: each session has
// its database to itself, so any such refusal took the session's own saves for someone else's.
String recusasSemOutroUsuario;

// ---- the child: plays one session, writing its events to a pipe ----------------------------------
//
// Events, one a line: "B form" a modal form's script starts, "A line" an action starts, "M line" a
// message box or dialog was answered (its expectation), "D" the action ended, "E" the modal script
// ended. The parent turns them into a script.
class TSessao : public TUiDriver {
  public:
    TSessao(std::uint64_t semente, int fd, std::set<String>& Mostrados)
        : TUiDriver([](const String&) {}), rng_(semente), fd_(fd), mostrados_(Mostrados) {}

    void Evento(const String& linha) {
        String l = linha + "\n";
        for (size_t feito = 0; feito < l.size();) {
            const ssize_t n = write(fd_, l.data() + feito, l.size() - feito);
            if (n <= 0) _exit(3);
            feito += static_cast<size_t>(n);
        }
    }

    // Acts on the form until it closes (or is freed, as a modeless list may be) or the session's
    // actions run out.
    void Trabalha(TCustomForm* form) {
        TComponentRef<TCustomForm> f(form);
        while (passos_ > 0 && f && f->TakesInput()) {
            --passos_;
            Acao(*f);
        }
    }

    void RunModal(TCustomForm& form) override {
        Evento("B " + form.Name());
        if (form.Name() == "F_Erro")
            if (auto* memo = dynamic_cast<TCustomMemo*>(form.FindComponent("Memo1")))
                if (const String texto = memo->Lines()->Text();
                    texto.find("Outro usuário alterou") != String::npos)
                    recusasSemOutroUsuario += texto + "\n";
        if (FormaDaSessao(form)) {
            // Half the time the user starts as a salesperson does: a new order's agent and customer,
            // an item's product, quantity and price; then anything.
            if (Sorteia(2) == 0) Comeca(form);
            Trabalha(&form);
        }
        // Out of actions, or a form outside the session: its close box (a refusal ends the loop).
        if (form.TakesInput()) Faz("close", [&] { CloseBox(&form); });
        Evento("E");
    }

    TModalResult AskMessageBox(const TMessageBoxRecord& box) override {
        // A refusal (a box that only tells) is told once for each thing the user does.
        if (box.Kind != mtConfirmation && !mostradasNaAcao_.insert(box.Text).second)
            repetidas_ += "told twice in one action (" + acao_ + "): " + box.Text + "\n";
        const TModalResult r = box.Buttons.empty() ? mrOk : box.Buttons[Sorteia(box.Buttons.size())];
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

    void Faz(const String& linha, const std::function<void()>& acao) {
        Evento("A " + linha);
        acao_ = linha;
        mostradasNaAcao_.clear();
        acao();
        Evento("D");
    }

    // The refusals told twice within one action, one a line.
    String repetidas_;

    int passos_ = kPassos;
    // Acting on a protected order: popup entries, shortcuts, cells, focus and typing only.
    bool protegido_ = false;

    // Opens order Numero of the list in the detail (searched in the list's period, else last
    // month's) as the user does: its row, then Altera. False when the list does not show it.
    bool AbrePedido(TCustomForm& lista, Int64 Numero) {
        auto* grade = dynamic_cast<TcxGrid*>(lista.FindComponent("grd_Pedido"));
        auto* localiza = dynamic_cast<TControl*>(lista.FindComponent("B_Localiza"));
        auto* periodo = dynamic_cast<TWinControl*>(lista.FindComponent("ComboPeriodo"));
        auto* altera = dynamic_cast<TControl*>(lista.FindComponent("B_Altera"));
        if (!grade || !localiza || !periodo || !altera) return false;
        auto linha = [&]() -> int {
            auto* view = dynamic_cast<TcxGridTableView*>(grade->ActiveView());
            if (view == nullptr || view->VisibleColumnCount() == 0) return -1;
            const std::vector<int> registros = view->RowRecordIndexes();
            for (size_t i = 0; i < registros.size(); ++i) {
                const Variant v = view->DataController().FieldValue(registros[i], "NUMERO_PEDIDO");
                if (!v.IsNull() && v.AsInt64() == Numero) return static_cast<int>(i);
            }
            return -1;
        };
        Faz("click B_Localiza", [&] { Click(localiza); });
        int l = linha();
        if (l < 0) {
            Faz("pick ComboPeriodo 5", [&] { Pick(periodo, 5); });  // "Mês Passado"
            Faz("click B_Localiza", [&] { Click(localiza); });
            l = linha();
        }
        if (l < 0) return false;
        auto* view = dynamic_cast<TcxGridTableView*>(grade->ActiveView());
        const String campo = view->VisibleColumns(0)->FieldName;
        Faz("cell grd_Pedido " + std::to_string(l) + " " + campo, [&] { ClickCell(grade, l, 0); });
        Faz("click B_Altera", [&] { Click(altera); });
        return true;
    }

  private:
    // Types into w, and keeps what w then shows when it holds a long text: what may be stored.
    void DigitaTexto(TWinControl* w, const String& texto) {
        Type(w, texto);
        if (w->Text().find(kAbreLongo) != String::npos) mostrados_.insert(w->Text());
    }

    size_t Sorteia(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
    template <class T>
    T& Um(std::vector<T>& v) {
        return v[Sorteia(v.size())];
    }

    // Types into the named control and leaves it for the next one, while the form takes input.
    void Digita(TCustomForm& f, std::initializer_list<std::pair<const char*, String>> campos,
                const char* depois) {
        for (const auto& [nome, texto] : campos) {
            auto* w = dynamic_cast<TWinControl*>(f.FindComponent(nome));
            if (passos_ <= 0 || !f.TakesInput() || w == nullptr || !Alcancavel(f, w) || !w->CanFocus())
                return;
            --passos_;
            Faz(String("type ") + nome + " " + Aspas(texto), [&] { DigitaTexto(w, texto); });
        }
        auto* w = dynamic_cast<TWinControl*>(f.FindComponent(depois));
        if (passos_ <= 0 || !f.TakesInput() || w == nullptr || !Alcancavel(f, w) || !w->CanFocus()) return;
        --passos_;
        Faz(String("focus ") + depois, [&] { Focus(w); });
    }

    void Comeca(TCustomForm& f) {
        static const std::pair<const char*, const char*> clientes[] = {
            {"10", "100"}, {"11", "100"},     {"11", "101"}, {"10", "102"},
            {"12", "103"}, {"10", "104"},     {"11", "105"}, {"10", "106"},
            {"11", "102"}, {" 10 ", " 102 "}, {"99", "102"}, {"10", "12345678901234567890"},
            {"10", "1e2"}};
        static const char* const produtos[] = {"1001", "1002", "1003", "1004",
                                               "1005", "1006", "1007", " 1001 "};
        static const char* const quantidades[] = {"10", "1", "12,345", "0", "300", "-5", "0,0004"};
        // the demo's floors and ceilings of picanha (tables 1 and 2: 65,00 and 60,00 to 79,90 and
        // 72,00), a hair either side
        static const char* const precos[] = {
            "64,00",    "54,00",    "0,01",      "1000",     "50",       "-1",      "0",        "59,999951",
            "59,99995", "60,00009", "64,999951", "65,00001", "72,00009", "72,0001", "79,90009", "79,9001"};
        if (f.Name() == "F_DigitacaoPedidoDetalhe") {
            auto* agenteEdit = dynamic_cast<TControl*>(f.FindComponent("DBEdit1"));
            if (agenteEdit == nullptr || !agenteEdit->Text().empty()) return;  // an order being changed
            const auto& [agente, cliente] = clientes[Sorteia(std::size(clientes))];
            Digita(f, {{"DBEdit1", agente}}, "DBEdit4");
            Digita(f, {{"DBEdit4", cliente}}, "DBMemo5");
        } else if (Sorteia(3) == 0) {
            // picanha at a price a hair from a floor or a ceiling, and its commission likewise
            static const char* const bordas[] = {"59,999951", "59,99995", "60,00009", "64,999951",
                                                 "65,00001",  "72,00009", "72,0001",  "79,90009"};
            static const char* const comissoes[] = {"-0,0001",   "-0,00004", "0", "100",
                                                    "100,00004", "100,0001", "-5"};
            Digita(f,
                   {{"Codigo_Produto", Sorteia(2) == 0 ? "1001" : " 1001 "},
                    {"DBEdit2", "10"},
                    {"DBEdit3", bordas[Sorteia(std::size(bordas))]},
                    {"DBEdit1", comissoes[Sorteia(std::size(comissoes))]}},
                   "DBEdit2");
        } else {
            Digita(f,
                   {{"Codigo_Produto", produtos[Sorteia(std::size(produtos))]},
                    {"DBEdit2", quantidades[Sorteia(std::size(quantidades))]},
                    {"DBEdit3", precos[Sorteia(std::size(precos))]}},
                   "DBEdit2");
        }
    }

    // A control the script can name: owned by the form under a name of its own, showing and enabled.
    static bool Alcancavel(TCustomForm& f, TControl* c) {
        return !c->Name().empty() && f.FindComponent(c->Name()) == c && c->Showing() && c->EnabledChain();
    }

  public:
    // The session's way in, most of the time: a new order and its first item, or an order of the
    // list changed and one of its items. The planned clicks are made on their forms when these show.
    void Planeja() {
        switch (Sorteia(4)) {
            case 0:
                plano_ = {{"F_DigitacaoPedido", "B_Novo"}, {"F_DigitacaoPedidoDetalhe", "B_Adiciona"}};
                break;
            case 1:
            case 2:
                plano_ = {{"F_DigitacaoPedido", "B_Localiza"},
                          {"F_DigitacaoPedido", "grd_Pedido"},
                          {"F_DigitacaoPedido", "B_Altera"},
                          {"F_DigitacaoPedidoDetalhe", "cxGridItens"},
                          {"F_DigitacaoPedidoDetalhe", Sorteia(2) == 0 ? "B_Altera" : "B_Adiciona"}};
                break;
            default:
                break;
        }
    }

  private:
    // The next planned click on this form, when it can be made.
    bool Planejada(TCustomForm& f) {
        auto it =
            std::find_if(plano_.begin(), plano_.end(), [&](const auto& p) { return p.first == f.Name(); });
        if (it == plano_.end()) return false;
        const String nome = it->second;
        plano_.erase(it);
        auto* c = dynamic_cast<TControl*>(f.FindComponent(nome));
        if (c == nullptr || !Alcancavel(f, c)) return false;
        if (auto* g = dynamic_cast<TcxGrid*>(c)) {
            auto* view = dynamic_cast<TcxGridTableView*>(g->ActiveView());
            if (view == nullptr || view->RowCount() == 0 || view->VisibleColumnCount() == 0) return false;
            const int linha = static_cast<int>(Sorteia(static_cast<size_t>(view->RowCount())));
            const String campo = view->VisibleColumns(0)->FieldName;
            if (campo.empty()) return false;
            Faz("cell " + nome + " " + std::to_string(linha) + " " + campo, [&] { ClickCell(g, linha, 0); });
            return true;
        }
        Faz("click " + nome, [&] { Click(c); });
        return true;
    }

    void Acao(TCustomForm& f) {
        if (protegido_) {
            AcaoProtegida(f);
            return;
        }
        if (Planejada(f)) return;
        std::vector<TWinControl*> focaveis, editaveis, marcaveis, listas;
        std::vector<TControl*> botoes;
        std::vector<TcxGrid*> grades;
        std::vector<TMenuItem*> menus;
        for (int i = 0; i < f.ComponentCount(); ++i) {
            TComponent* comp = f.Components(i);
            if (auto* item = dynamic_cast<TMenuItem*>(comp)) {
                if (MenuUsavel(*item)) menus.push_back(item);
                continue;
            }
            auto* c = dynamic_cast<TControl*>(comp);
            if (c == nullptr || !Alcancavel(f, c)) continue;
            auto* w = dynamic_cast<TWinControl*>(c);
            if (w != nullptr && w->CanFocus()) focaveis.push_back(w);
            if (auto* g = dynamic_cast<TcxGrid*>(c)) {
                grades.push_back(g);
            } else if (w != nullptr && dynamic_cast<TUserCheckable*>(w) != nullptr) {
                marcaveis.push_back(w);
            } else if (auto* p = dynamic_cast<TUserPickable*>(w); p != nullptr && p->UserItemCount() > 0) {
                listas.push_back(w);
            } else if (w != nullptr && (w->InheritsFrom("TCustomEdit") || w->InheritsFrom("TcxCustomEdit"))) {
                editaveis.push_back(w);
            } else if ((c->InheritsFrom("TButtonControl") || c->InheritsFrom("TSpeedButton") ||
                        c->InheritsFrom("TToolButton")) &&
                       !Excluido(c->Name())) {
                botoes.push_back(c);
            }
        }
        static const String textos[] = {
            "10", "11", "12", "100", "101", "102", "103", "104", "105", "106", "1", "2", "3", "1001", "1003",
            "5", "50", "0", "-1", "64,00", "12,345", "999999999", "abc", "S/N", "", "1010", "1003",
            "14/03/2024", "15/03/2024", "01/01/2000", "3,5", "1.000,00", "-20", "-0,5", "150", "0,0004",
            "1,005", "-100", Longo(40), Longo(2500),
            // a hair either side of the floors, ceilings and a commission's 0..100; codes padded, too
            // long or with an exponent; the calendar's last day
            "59,999951", "60,00009", "72,00009", "72,0001", "-0,0001", "-0,00004", "100,0001", "100,00004",
            " 1001 ", " 102 ", "12345678901234567890", "1e2", "31/12/9999"};
        static const char* const teclas[] = {"Enter", "Esc",    "Tab",  "Shift+Tab", "F3",    "Del",
                                             "Ins",   "Ctrl+S", "Down", "Up",        "Alt+G", "Alt+S"};
        // The ways into the detail and the item form come up more often than the other buttons.
        std::vector<TControl*> caminhos;
        for (TControl* c : botoes)
            for (const char* nome : {"B_Novo", "B_Altera", "B_Adiciona", "B_Localiza"})
                if (c->Name() == nome) caminhos.push_back(c);
        // Closing the list ends the session: the list is left open.
        const bool lista = f.Name() == "F_DigitacaoPedido";
        if (lista) std::erase_if(botoes, [](TControl* c) { return c->Name() == "B_Sair"; });
        const int sorteio = static_cast<int>(Sorteia(100));
        if (sorteio < (lista ? 30 : 12) && !caminhos.empty()) {
            TControl* c = Um(caminhos);
            Faz("click " + c->Name(), [&] { Click(c); });
        } else if (sorteio < 25 && !focaveis.empty()) {
            TWinControl* w = Um(focaveis);
            Faz("focus " + w->Name(), [&] { Focus(w); });
        } else if (sorteio < 45 && !editaveis.empty()) {
            TWinControl* w = Um(editaveis);
            String texto = textos[Sorteia(std::size(textos))];
            if (Sorteia(4) == 0) texto += "\r";
            Faz("type " + w->Name() + " " + Aspas(texto), [&] { DigitaTexto(w, texto); });
        } else if (sorteio < 70 && !botoes.empty()) {
            TControl* c = Um(botoes);
            Faz("click " + c->Name(), [&] { Click(c); });
        } else if (sorteio < 75 && !marcaveis.empty()) {
            TWinControl* w = Um(marcaveis);
            const bool marca = Sorteia(2) == 0;
            Faz("tick " + w->Name() + (marca ? " on" : " off"), [&] { Tick(w, marca); });
        } else if (sorteio < 80 && !listas.empty()) {
            TWinControl* w = Um(listas);
            const int i = static_cast<int>(
                Sorteia(static_cast<size_t>(dynamic_cast<TUserPickable*>(w)->UserItemCount())));
            Faz("pick " + w->Name() + " " + std::to_string(i), [&] { Pick(w, i); });
        } else if (sorteio < 86 && !grades.empty()) {
            TcxGrid* g = Um(grades);
            auto* view = dynamic_cast<TcxGridTableView*>(g->ActiveView());
            if (view == nullptr || view->RowCount() == 0 || view->VisibleColumnCount() == 0) return;
            const int linha = static_cast<int>(Sorteia(static_cast<size_t>(view->RowCount())));
            const int coluna = static_cast<int>(Sorteia(static_cast<size_t>(view->VisibleColumnCount())));
            const String campo = view->VisibleColumns(coluna)->FieldName;
            if (campo.empty() || view->GetColumnByFieldName(campo) != view->VisibleColumns(coluna)) return;
            Faz("cell " + g->Name() + " " + std::to_string(linha) + " " + campo,
                [&] { ClickCell(g, linha, coluna); });
        } else if (sorteio < 88 && !menus.empty()) {
            TMenuItem* m = Um(menus);
            Faz("menu " + m->Name(), [&] { ClickMenu(m); });
        } else if (sorteio < 98) {
            const String tecla = teclas[Sorteia(std::size(teclas))];
            if (lista && tecla == "Esc") return;
            if (tecla == "Tab")
                Faz("tab", [&] { Tab(); });
            else if (tecla == "Shift+Tab")
                Faz("backtab", [&] { Tab(true); });
            else
                Faz("key " + tecla, [&] { Keys(tecla); });
        } else if (!lista) {
            Faz("close", [&] { CloseBox(&f); });
        }
    }

    // A menu entry a session may pick: named, shown, available, a leaf that does something.
    bool MenuUsavel(const TMenuItem& item) const {
        return !item.Name().empty() && item.Visible() && item.Available() && item.Count() == 0 &&
               (item.OnClick || item.ActionControl()) && !Excluido(item.Name());
    }

    // An action on a protected order: a popup entry, a shortcut, a cell (clicked, and typed into), a
    // focus move or typing; never a button.
    void AcaoProtegida(TCustomForm& f) {
        std::vector<TMenuItem*> menus;
        std::vector<TWinControl*> focaveis;
        std::vector<TcxGrid*> grades;
        for (int i = 0; i < f.ComponentCount(); ++i) {
            TComponent* comp = f.Components(i);
            if (auto* item = dynamic_cast<TMenuItem*>(comp)) {
                if (MenuUsavel(*item)) menus.push_back(item);
                continue;
            }
            auto* c = dynamic_cast<TControl*>(comp);
            if (c == nullptr || !Alcancavel(f, c)) continue;
            if (auto* g = dynamic_cast<TcxGrid*>(c)) grades.push_back(g);
            if (auto* w = dynamic_cast<TWinControl*>(c); w != nullptr && w->CanFocus()) focaveis.push_back(w);
        }
        static const char* const teclas[] = {"Ctrl+S", "Ctrl+Del", "Del", "Ins", "Alt+Enter",
                                             "Enter",  "F3",       "Esc", "Tab", "Alt+G"};
        static const char* const textos[] = {"5", "0", "-1", "12,345", "abc", "3\r", "99999"};
        const int sorteio = static_cast<int>(Sorteia(100));
        if (sorteio < 30 && !menus.empty()) {
            TMenuItem* m = Um(menus);
            Faz("menu " + m->Name(), [&] { ClickMenu(m); });
        } else if (sorteio < 65) {
            const String tecla = teclas[Sorteia(std::size(teclas))];
            if (tecla == "Tab")
                Faz("tab", [&] { Tab(); });
            else
                Faz("key " + tecla, [&] { Keys(tecla); });
        } else if (sorteio < 85 && !grades.empty()) {
            TcxGrid* g = Um(grades);
            auto* view = dynamic_cast<TcxGridTableView*>(g->ActiveView());
            if (view == nullptr || view->RowCount() == 0 || view->VisibleColumnCount() == 0) return;
            const int linha = static_cast<int>(Sorteia(static_cast<size_t>(view->RowCount())));
            const int coluna = static_cast<int>(Sorteia(static_cast<size_t>(view->VisibleColumnCount())));
            const String campo = view->VisibleColumns(coluna)->FieldName;
            if (campo.empty() || view->GetColumnByFieldName(campo) != view->VisibleColumns(coluna)) return;
            const String onde = g->Name() + " " + std::to_string(linha) + " " + campo;
            Faz("cell " + onde, [&] { ClickCell(g, linha, coluna); });
            if (Sorteia(2) == 0 && passos_ > 0 && f.TakesInput() && Alcancavel(f, g)) {
                const String texto = textos[Sorteia(std::size(textos))];
                Faz("type " + g->Name() + " " + Aspas(texto), [&] { Type(g, texto); });
            }
        } else if (!focaveis.empty()) {
            TWinControl* w = Um(focaveis);
            if (Sorteia(2) == 0) {
                Faz("focus " + w->Name(), [&] { Focus(w); });
            } else {
                const String texto = textos[Sorteia(std::size(textos))];
                Faz("type " + w->Name() + " " + Aspas(texto), [&] { Type(w, texto); });
            }
        }
    }

    std::mt19937_64 rng_;
    int fd_;
    String acao_;                       // the action running
    std::set<String> mostradasNaAcao_;  // the refusals it was told
    std::set<String>& mostrados_;       // the long texts the edits showed after typing
    std::deque<std::pair<String, String>> plano_;
};

// The demo database with the February orders, made once in the parent: each session's child works
// on its own copy (the process's memory after fork).
testdb::HostDatabase& Base() {
    static testdb::HostDatabase* base = [] {
        auto* h = new testdb::HostDatabase("ANA", 1);
        std::ifstream arquivo(String(TORVA_SOURCE_DIR) + "/hostsim/demo/detalhe.sql");
        std::stringstream texto;
        texto << arquivo.rdbuf();
        hostsim::RunScript(h->session(), "demo/detalhe.sql", texto.str());
        h->session().Execute("COMMIT");
        return h;
    }();
    return *base;
}

// What no session may change, one value a column ("order 11 DATA_ENTREGA"): every invoiced or
// cancelled order as stored (but a cancelled chain-store distribution order, which may be reopened)
// and the unit type of every item.
std::map<String, String> Intocaveis(ora::Session& s) {
    std::map<String, String> valores;
    auto le = [&](const char* tipo, const char* sql) {
        const ora::Result r = s.Execute(sql);
        for (const ora::Row& linha : r.Rows)
            for (size_t i = 1; i < linha.size(); ++i)
                valores[String(tipo) + " " + VarToStr(linha[0]) + " " + r.Columns[i].Name] =
                    linha[i].IsNull() ? String("(null)") : VarToStr(linha[i]);
    };
    le("order",
       "SELECT P.SEQUENCIAL_PEDIDO CHAVE, P.* FROM TORVA_VEN.PEDIDO P WHERE P.SITUACAO = 'F' OR "
       "(P.SITUACAO = 'C' AND NVL(P.DISTRIBUICAO_REDE, 0) <> 1)");
    le("item", "SELECT SEQUENCIAL_ITEM_PEDIDO, TIPO_UNIDADE_MEDIDA FROM TORVA_VEN.ITEM_PEDIDO");
    return valores;
}

// What no session on a protected order may change: every item of a closed, view-only (generated by
// a transfer order) or chain-child order and how many items each has; for a read-only user, every
// stored order, item and store distribution. Keys begin "order ", so that a row gone counts.
std::map<String, String> Protegidos(ora::Session& s, const String& usuario) {
    std::map<String, String> valores;
    auto le = [&](const char* tipo, const String& sql) {
        const ora::Result r = s.Execute(sql);
        for (const ora::Row& linha : r.Rows)
            for (size_t i = 1; i < linha.size(); ++i)
                valores[String("order ") + tipo + " " + VarToStr(linha[0]) + " " + r.Columns[i].Name] =
                    linha[i].IsNull() ? String("(null)") : VarToStr(linha[i]);
    };
    const String protegidos =
        "SELECT P.SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO P WHERE NVL(P.FECHADO, 0) = 1 OR "
        "P.SEQUENCIAL_PEDIDO_ORIGEM IS NOT NULL OR P.SEQUENCIAL_PEDIDO IN (SELECT TRANSF_SEQUENCIAL_PEDIDO "
        "FROM TORVA_PCP.ORDEM_TRANSFERENCIA)";
    le("item",
       "SELECT I.SEQUENCIAL_ITEM_PEDIDO CHAVE, I.* FROM TORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO IN (" +
           protegidos + ")");
    le("items-of",
       "SELECT P.SEQUENCIAL_PEDIDO, (SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO I WHERE "
       "I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) ITENS FROM TORVA_VEN.PEDIDO P WHERE "
       "P.SEQUENCIAL_PEDIDO IN (" +
           protegidos + ")");
    if (usuario == "CARLA") {
        le("row", "SELECT P.SEQUENCIAL_PEDIDO CHAVE, P.* FROM TORVA_VEN.PEDIDO P");
        le("any-item", "SELECT I.SEQUENCIAL_ITEM_PEDIDO CHAVE, I.* FROM TORVA_VEN.ITEM_PEDIDO I");
        le("distribution",
           "SELECT D.ID_PEDIDO_DISTRIBUICAO_REDE CHAVE, D.* FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D");
    }
    return valores;
}

// The values of Antes that the session changed, one a line (a deleted item is no change of its unit
// type; an order gone is).
String Alteradas(const std::map<String, String>& Antes, const std::map<String, String>& Depois) {
    String texto;
    for (const auto& [chave, valor] : Antes) {
        auto it = Depois.find(chave);
        if (it == Depois.end()) {
            if (chave.rfind("order ", 0) == 0) texto += chave + ": " + valor + ", the order is gone\n";
        } else if (it->second != valor) {
            texto += chave + ": " + valor + " -> " + it->second + "\n";
        }
    }
    return texto;
}

// The stored values their forms refuse, one a text ("item 5 QUANTIDADE -5"): an item's quantity or
// price at or below zero or its price under the floor it was checked against (VALOR_UNITARIO_MINIMO,
// where no campaign lifts it), its commission outside 0..100, its billing criterion's below zero, an order's
// discount outside 0..100 %, its freight or reserved invoice number below zero, a shipping criterion at or
// below zero, a store's quantity below zero, a price release at or below zero.
std::set<String> ForaDaFaixa(ora::Session& s) {
    std::vector<std::pair<String, String>> regras = {
        {"item",
         "SELECT SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE FROM TORVA_VEN.ITEM_PEDIDO WHERE QUANTIDADE <= 0"},
        {"item",
         "SELECT SEQUENCIAL_ITEM_PEDIDO, VALOR_UNITARIO FROM TORVA_VEN.ITEM_PEDIDO WHERE VALOR_UNITARIO <= 0"},
        {"item",
         "SELECT SEQUENCIAL_ITEM_PEDIDO, VALOR_UNITARIO FROM TORVA_VEN.ITEM_PEDIDO WHERE "
         "VALOR_UNITARIO < VALOR_UNITARIO_MINIMO AND NVL(ID_CAMPANHA_FIFO, 0) = 0"},
        {"item",
         "SELECT SEQUENCIAL_ITEM_PEDIDO, COMISSAO FROM TORVA_VEN.ITEM_PEDIDO WHERE COMISSAO < 0 OR COMISSAO > 100"},
        {"item",
         "SELECT SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE_FATURAMENTO FROM TORVA_VEN.ITEM_PEDIDO WHERE "
         "QUANTIDADE_FATURAMENTO < 0"},
        {"item",
         "SELECT SEQUENCIAL_ITEM_PEDIDO, VALOR_UNITARIO_FATURAMENTO FROM TORVA_VEN.ITEM_PEDIDO WHERE "
         "VALOR_UNITARIO_FATURAMENTO < 0"},
        {"order", "SELECT SEQUENCIAL_PEDIDO, VALOR_FRETE FROM TORVA_VEN.PEDIDO WHERE VALOR_FRETE < 0"},
        {"order",
         "SELECT SEQUENCIAL_PEDIDO, NUMERO_RESERVADO_NOTA FROM TORVA_VEN.PEDIDO WHERE NUMERO_RESERVADO_NOTA < 0"},
        {"criterion",
         "SELECT ID_CRITERIO_EXPEDICAO, QUANTIDADE FROM TORVA_VEN.CRITERIO_EXPEDICAO WHERE QUANTIDADE <= 0"},
        {"release",
         "SELECT ID_LIBERACAO_PRECO, PRECO_LIBERADO FROM TORVA_VEN.LIBERACAO_PRECO WHERE PRECO_LIBERADO <= 0"},
    };
    for (const char* desconto : {"DESCONTO_PROMOCIONAL", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA"})
        regras.push_back({"order", String("SELECT SEQUENCIAL_PEDIDO, ") + desconto +
                                       " FROM TORVA_VEN.PEDIDO WHERE " + desconto + " < 0 OR " + desconto +
                                       " > 100"});
    for (int n = 1; n <= 50; ++n) {
        const String coluna = "QUANTIDADE_" + std::to_string(n);
        regras.push_back({"distribution", "SELECT ID_PEDIDO_DISTRIBUICAO_REDE, " + coluna +
                                              " FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE " + coluna +
                                              " < 0"});
    }
    std::set<String> fora;
    for (const auto& [tipo, sql] : regras) {
        const ora::Result r = s.Execute(sql);
        for (const ora::Row& linha : r.Rows)
            fora.insert(tipo + " " + VarToStr(linha[0]) + " " + r.Columns[1].Name + " " + VarToStr(linha[1]));
    }
    return fora;
}

// Each stored text holding a long text typed whose end is gone: its table, row, column and text.
void ParaCadaCortado(
    ora::Session& s,
    const std::function<void(const char*, const ora::Row&, const String&, const String&)>& f) {
    for (const char* tabela : {"TORVA_VEN.PEDIDO", "TORVA_VEN.ITEM_PEDIDO"}) {
        const ora::Result r = s.Execute(String("SELECT * FROM ") + tabela);
        for (const ora::Row& linha : r.Rows)
            for (size_t i = 0; i < linha.size(); ++i) {
                if (linha[i].IsNull()) continue;
                const String v = VarToStr(linha[i]);
                const size_t abre = v.rfind(kAbreLongo);
                if (abre != String::npos && v.find(kFechaLongo, abre) == String::npos)
                    f(tabela, linha, r.Columns[i].Name, v);
            }
    }
}

// The stored texts holding a long text the session typed whose end is gone, unless an edit showed it
// so (an edit that takes no more than its field): cut on the way to the database. The sessions share
// one database, one after another: texts an earlier session left count as shown.
String Cortados(ora::Session& s, const std::set<String>& Mostrados) {
    String texto;
    ParaCadaCortado(s, [&](const char* tabela, const ora::Row& linha, const String& coluna, const String& v) {
        if (!Mostrados.count(v))
            texto += String(tabela) + " " + VarToStr(linha[0]) + " " + coluna + ": " +
                     std::to_string(v.size()) + " characters stored, the typed text's end cut\n";
    });
    return texto;
}

using DBSyncFn = void (*)(void*, void*, void*);
using DigitacaoFn = void (*)(void*, bool);
using LibExitFn = void (*)();

// The session of one seed as its user, in this (child) process: the library is loaded and handed
// the user's connection as torva-host does, opens the modeless order list, and the session acts on it.
// Answers the stored rows the session changed that no session may change, and apart the stored values
// its forms refuse or its typed texts cut (each empty when none).
std::pair<String, String> Sessao(std::uint64_t semente, const String& usuario, int fd,
                                 Int64 pedidoProtegido) {
    TScopedFormatSettings formatos;
    TScopedClock relogio(testdb::FixedNow());
    setenv("TORVA_VENDAS_CONFIG", "/nonexistent/torva_vendas.ini", 1);
    // every write of the library in a unit of work (TUnitOfWork::Required), as in every test
    setenv("TORVA_WRITES_NEED_UNIT", "1", 1);
    // Print jobs go nowhere (a dot-matrix job would go to a printer).
    SetPrintJobDestination([](const TPrintJob&) {});
    testdb::HostDatabase& host = Base();
    std::map<String, String> antes = Intocaveis(host.session());
    if (pedidoProtegido != 0) antes.merge(Protegidos(host.session(), usuario));
    const std::set<String> foraAntes = ForaDaFaixa(host.session());
    std::set<String> mostrados;
    ParaCadaCortado(host.session(), [&](const char*, const ora::Row&, const String&, const String& v) {
        mostrados.insert(v);
    });
    std::unique_ptr<ora::Session> conexao = host.Connect(usuario);
    ora::Session& s = *conexao;
    // The host's state before it opens the screen: the user's company and the screen's rights, and
    // the hand-over rows DBSync reads (the user's own language).
    const ora::Result usuarioRow =
        s.Execute("SELECT NVL(EMPRESA_PADRAO, 1), NVL(IDIOMA, 1) FROM TORVA.USUARIO WHERE USERNAME = :U",
                  {{"U", usuario}});
    s.Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:E); END;", {{"E", usuarioRow.Rows.at(0).at(0)}});
    s.Execute("BEGIN TORVA.PKG_TORVA.SET_PROGRAMA('DIGITACAO_PEDIDO'); END;");
    void* biblioteca = dlopen(TORVA_VENDAS_SO, RTLD_NOW | RTLD_LOCAL);
    if (biblioteca == nullptr) throw std::runtime_error(dlerror());
    auto entrada = [&](const char* nome) {
        void* f = dlsym(biblioteca, nome);
        if (f == nullptr) throw std::runtime_error(String("no entry point ") + nome);
        return f;
    };
    s.StartTransaction();
    Int64 ordem = 0;
    for (const auto& [nome, valor] : std::vector<std::pair<String, String>>{
             {"USER NAME", usuario}, {"LANGUAGE", usuarioRow.Rows.at(0).at(1).AsString()}})
        s.Execute("INSERT INTO TORVA.TORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :O)",
                  {{"N", "*BDE*" + nome}, {"C", valor}, {"O", ++ordem}});
    reinterpret_cast<DBSyncFn>(entrada("DBSync"))(nullptr, &s, nullptr);
    s.Execute("DELETE FROM TORVA.TORVA_SESSION WHERE NAME LIKE '*BDE*%'");
    s.Commit();
    String repetidas;
    {
        TSessao sessao(semente, fd, mostrados);
        if (pedidoProtegido == 0) sessao.Planeja();
        sessao.Faz("say " + Aspas("list shown"),
                   [&] { reinterpret_cast<DigitacaoFn>(entrada("Ex_F_DigitacaoPedido"))(nullptr, false); });
        TCustomForm* lista = nullptr;
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i)->Name() == "F_DigitacaoPedido" && Screen->Forms(i)->Visible())
                lista = Screen->Forms(i);
        if (pedidoProtegido == 0) {
            sessao.Trabalha(lista);
        } else if (lista != nullptr) {
            // The way in is the list's search and Altera; on the order only the protected actions.
            sessao.protegido_ = true;
            sessao.AbrePedido(*lista, pedidoProtegido);  // a user whose list does not show it: nothing
        }
        Application->ProcessMessages();
        repetidas = sessao.repetidas_;
    }
    reinterpret_cast<LibExitFn>(entrada("LibExit"))();
    std::map<String, String> depois = Intocaveis(host.session());
    if (pedidoProtegido != 0) depois.merge(Protegidos(host.session(), usuario));
    String recusados;
    for (const String& v : ForaDaFaixa(host.session()))
        if (!foraAntes.count(v)) recusados += v + " (its form refuses it)\n";
    return {Alteradas(antes, depois), recusados + Cortados(host.session(), mostrados) + repetidas};
}

// ---- the parent: runs a session in a child and judges it ------------------------------------------
struct Resultado {
    bool Falhou = false;
    String Motivo;
    String Script;
    String Saida;                // the child's standard error
    std::vector<String> Formas;  // the modal forms shown, in order
};

Resultado Executa(std::uint64_t semente, const String& usuario, int limiteSegundos,
                  Int64 pedidoProtegido = 0) {
    Resultado r;
    int canal[2];
    if (pipe(canal) != 0) {
        r.Falhou = true;
        r.Motivo = "pipe failed";
        return r;
    }
    char nomeSaida[] = "/tmp/torva-sessao-XXXXXX";
    const int saida = mkstemp(nomeSaida);
    std::fflush(nullptr);
    const pid_t filho = fork();
    if (filho == 0) {
        close(canal[0]);
        dup2(saida, 2);
        int codigo = 0;
        try {
            const auto [alteradas, recusados] = Sessao(semente, usuario, canal[1], pedidoProtegido);
            if (!alteradas.empty()) {
                std::fprintf(stderr, "rows no session may change:\n%s", alteradas.c_str());
                codigo = 4;
            } else if (!recusados.empty()) {
                std::fprintf(stderr, "values the forms refuse, typed texts cut, or refusals told twice:\n%s",
                             recusados.c_str());
                codigo = 5;
            } else if (!recusasSemOutroUsuario.empty()) {
                std::fprintf(stderr, "saves refused for another user's change:\n%s",
                             recusasSemOutroUsuario.c_str());
                codigo = 6;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "session raised: %s\n", e.what());
            codigo = 2;
        }
        std::fflush(nullptr);
        _exit(codigo);
    }
    close(canal[1]);
    std::vector<String> eventos;
    String parcial;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(limiteSegundos);
    bool parado = false;
    for (;;) {
        const auto agora = std::chrono::steady_clock::now();
        if (agora >= limite) {
            kill(filho, SIGKILL);
            parado = true;
            break;
        }
        pollfd p{canal[0], POLLIN, 0};
        const int ms =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(limite - agora).count());
        if (poll(&p, 1, std::min(ms, 1000)) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(canal[0], buf, sizeof buf);
        if (n <= 0) break;
        parcial.append(buf, static_cast<size_t>(n));
        for (size_t fim; (fim = parcial.find('\n')) != String::npos;) {
            eventos.push_back(parcial.substr(0, fim));
            parcial.erase(0, fim + 1);
        }
    }
    close(canal[0]);
    int status = 0;
    waitpid(filho, &status, 0);
    {
        std::ifstream f(nomeSaida);
        std::stringstream t;
        t << f.rdbuf();
        r.Saida = t.str();
    }
    close(saida);
    unlink(nomeSaida);
    r.Script = Script(usuario, semente, eventos);
    for (const String& e : eventos)
        if (e.rfind("B ", 0) == 0) r.Formas.push_back(e.substr(2));
    if (parado) {
        r.Falhou = true;
        r.Motivo = "no end after " + std::to_string(limiteSegundos) + " s (a hang)";
    } else if (WIFSIGNALED(status)) {
        r.Falhou = true;
        r.Motivo =
            "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    } else if (WEXITSTATUS(status) == 4) {
        r.Falhou = true;
        r.Motivo =
            pedidoProtegido != 0
                ? "an item of a closed, view-only or child order (or, for a read-only user, any order, "
                  "item or distribution) changed (standard error names them)"
                : "an invoiced or cancelled order, or an item's unit type, changed (standard error names "
                  "them)";
    } else if (WEXITSTATUS(status) == 5) {
        r.Falhou = true;
        r.Motivo =
            "a stored value its form refuses, a typed text cut or a refusal told twice in one action (standard "
            "error names them)";
    } else if (WEXITSTATUS(status) == 6) {
        r.Falhou = true;
        r.Motivo = "a save refused for another user's change, with no other user (standard error names it)";
    } else if (r.Saida.find("outside a unit of work: ") != String::npos) {
        r.Falhou = true;
        r.Motivo = "a write outside a unit of work (standard error names the statement)";
    } else if (WEXITSTATUS(status) != 0) {
        r.Falhou = true;
        r.Motivo = "exit code " + std::to_string(WEXITSTATUS(status));
    } else if (r.Saida.find("Sanitizer") != String::npos || r.Saida.find("runtime error:") != String::npos) {
        r.Falhou = true;
        r.Motivo = "sanitizer report";
    }
    return r;
}

int Ambiente(const char* nome, int padrao) {
    const char* v = std::getenv(nome);
    return v != nullptr && *v != '\0' ? std::atoi(v) : padrao;
}

}  // namespace

TEST(SessoesGeradas, NoSessionCrashesHangsOrTripsTheSanitizers) {
    const int segundos = Ambiente("TORVA_SESSOES_SEGUNDOS", 4);
    const int limite = 120;  // one session, sanitizers included
    const char* semente = std::getenv("TORVA_SESSOES_SEMENTE");
    Base();
    const auto inicio = std::chrono::steady_clock::now();
    int feitas = 0, detalhes = 0, itens = 0;
    for (std::uint64_t i = 0;; ++i) {
        const std::uint64_t s = semente != nullptr ? std::strtoull(semente, nullptr, 10) : kSementeBase + i;
        const String usuario = kUsuarios[s % std::size(kUsuarios)];
        const Resultado r = Executa(s, usuario, limite);
        ++feitas;
        auto mostrou = [&](const char* nome) {
            return std::count(r.Formas.begin(), r.Formas.end(), nome) > 0;
        };
        detalhes += mostrou("F_DigitacaoPedidoDetalhe") ? 1 : 0;
        itens += mostrou("F_DigitacaoPedidoDetalheProduto") ? 1 : 0;
        if (r.Falhou) {
            ADD_FAILURE() << "session " << s << " of " << usuario << ": " << r.Motivo
                          << "\nreplay: TORVA_SESSOES_SEMENTE=" << s << " tests/sessoes/sessoes_tests"
                          << "\n--- script ---\n"
                          << r.Script << "--- standard error (last 4000 characters) ---\n"
                          << (r.Saida.size() > 4000 ? r.Saida.substr(r.Saida.size() - 4000) : r.Saida);
            return;
        }
        if (semente != nullptr) {
            std::printf("%s", r.Script.c_str());
            break;
        }
        const auto passados = std::chrono::steady_clock::now() - inicio;
        if (feitas >= static_cast<int>(std::size(kUsuarios)) && passados >= std::chrono::seconds(segundos))
            break;
    }
    std::printf("%d sessions (seeds from %llu): %d reached the order detail, %d the item form\n", feitas,
                static_cast<unsigned long long>(kSementeBase), detalhes, itens);
}

// Sessions on the closed order 1002, the view-only transfer order 1006, the closed chain parent 1007
// and its child 1008, as each user in turn, through popup entries, shortcuts, cells and typing: no
// item of such an order changes, and read-only CARLA changes nothing at all.
TEST(SessoesGeradas, ClosedViewOnlyAndChildOrdersKeepTheirItems) {
    constexpr Int64 kPedidos[] = {1002, 1006, 1007, 1008};
    constexpr std::uint64_t kBase = 53000;
    const int segundos = Ambiente("TORVA_SESSOES_SEGUNDOS", 4);
    const char* semente = std::getenv("TORVA_SESSOES_SEMENTE_PROTEGIDA");
    Base();
    const auto inicio = std::chrono::steady_clock::now();
    int feitas = 0, detalhes = 0;
    for (std::uint64_t i = 0;; ++i) {
        const std::uint64_t s = semente != nullptr ? std::strtoull(semente, nullptr, 10) : kBase + i;
        const String usuario = kUsuarios[s % std::size(kUsuarios)];
        const Int64 pedido = kPedidos[(s / std::size(kUsuarios)) % std::size(kPedidos)];
        const Resultado r = Executa(s, usuario, 120, pedido);
        ++feitas;
        detalhes += std::count(r.Formas.begin(), r.Formas.end(), "F_DigitacaoPedidoDetalhe") > 0 ? 1 : 0;
        if (r.Falhou) {
            ADD_FAILURE() << "session " << s << " of " << usuario << " on order " << pedido << ": "
                          << r.Motivo << "\nreplay: TORVA_SESSOES_SEMENTE_PROTEGIDA=" << s
                          << " tests/sessoes/sessoes_tests"
                          << "\n--- script ---\n"
                          << r.Script << "--- standard error (last 4000 characters) ---\n"
                          << (r.Saida.size() > 4000 ? r.Saida.substr(r.Saida.size() - 4000) : r.Saida);
            return;
        }
        if (semente != nullptr) {
            std::printf("%s", r.Script.c_str());
            break;
        }
        const auto passados = std::chrono::steady_clock::now() - inicio;
        if (feitas >= static_cast<int>(std::size(kUsuarios) * std::size(kPedidos)) &&
            passados >= std::chrono::seconds(segundos))
            break;
    }
    if (semente == nullptr) {
        EXPECT_GT(detalhes, feitas / 2) << "too few sessions reached the order detail";
    }
    std::printf("%d sessions on protected orders (seeds from %llu): %d reached the order detail\n", feitas,
                static_cast<unsigned long long>(kBase), detalhes);
}
