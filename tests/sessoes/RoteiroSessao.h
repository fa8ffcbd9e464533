// What the generated sessions share: the script player's quoting and button names, and the script
// that replays a session, built from the events its child process wrote as it acted.
//
// Events, one a line: "B form" a modal form's script starts, "A line" an action starts, "M line" a
// message box or dialog was answered (its expectation), "D" the action ended, "E" the modal script
// ended.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "ui/Forms.h"

namespace sessoes {

inline String Aspas(const String& s) {
    String r = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') r += '\\';
        if (c == '\r')
            r += "\\r";
        else if (c == '\n')
            r += "\\n";
        else if (c == '\t')
            r += "\\t";
        else
            r += c;
    }
    return r + "\"";
}

inline String Botao(TModalResult r) {
    switch (r) {
        case mrOk:
            return "ok";
        case mrCancel:
            return "cancel";
        case mrYes:
            return "yes";
        case mrNo:
            return "no";
        case mrAbort:
            return "abort";
        case mrRetry:
            return "retry";
        case mrIgnore:
            return "ignore";
        case mrAll:
            return "all";
        case mrNoToAll:
            return "notoall";
        case mrYesToAll:
            return "yestoall";
        default:
            return "ok";
    }
}

// Builds the player's script from the events: the list's actions at the top, each modal showing a
// when-block in the order they were shown, and each answer queued at the last point the script
// passes before its box appears (before the action that shows it, or at the end of a modal form's
// block that closed on the way).
inline String Script(const String& usuario, std::uint64_t semente, const std::vector<String>& eventos) {
    struct Bloco {
        String Forma;
        std::vector<String> Linhas;
        std::vector<String> Pendentes;  // the answers of the action running in the block
        String Acao;                    // its line, empty when none runs
    };
    std::deque<Bloco> blocos{{"", {}, {}, {}}};
    std::vector<size_t> pilha{0};
    std::vector<String>* ponto = &blocos[0].Linhas;
    auto fecha = [](Bloco& b) {
        for (String& p : b.Pendentes) b.Linhas.push_back(std::move(p));
        b.Pendentes.clear();
        if (!b.Acao.empty()) b.Linhas.push_back(b.Acao);
        b.Acao.clear();
    };
    for (const String& e : eventos) {
        const String resto = e.size() > 2 ? e.substr(2) : String();
        Bloco& topo = blocos[pilha.back()];
        switch (e[0]) {
            case 'B':
                blocos.push_back({resto, {}, {}, {}});
                pilha.push_back(blocos.size() - 1);
                ponto = &blocos.back().Linhas;
                break;
            case 'A':
                topo.Acao = resto.rfind("say ", 0) == 0 ? String() : resto;
                ponto = &topo.Pendentes;
                break;
            case 'M':
                ponto->push_back(resto);
                break;
            case 'D':
                fecha(topo);
                ponto = &topo.Linhas;
                break;
            case 'E':
                if (pilha.size() > 1) pilha.pop_back();
                break;
            default:
                break;
        }
    }
    // A session that stopped inside actions: they go in as they were started.
    for (Bloco& b : blocos) fecha(b);
    String out = "# Generated session " + std::to_string(semente) + " of " + usuario + "\n";
    out += "form F_DigitacaoPedido\n";
    for (const String& l : blocos[0].Linhas) out += l + "\n";
    for (size_t i = 1; i < blocos.size(); ++i) {
        out += "when " + blocos[i].Forma + "\n";
        for (const String& l : blocos[i].Linhas) out += "  " + l + "\n";
        out += "end\n";
    }
    return out;
}

}  // namespace sessoes
