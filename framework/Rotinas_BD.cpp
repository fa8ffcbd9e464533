#include "framework/Rotinas_BD.h"

#include <vector>

#include "rtl/SysUtils.h"

namespace {

bool EhBrancoOuControle(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

String Apara(const String& s) {
    size_t i = 0, f = s.size();
    while (i < f && EhBrancoOuControle(s[i])) ++i;
    while (f > i && EhBrancoOuControle(s[f - 1])) --f;
    return s.substr(i, f - i);
}

// Lines as a string list takes them from a text: CR, LF or CR LF end a line; a final line break
// does not start another line.
std::vector<String> Linhas(const String& Texto) {
    std::vector<String> r;
    size_t i = 0;
    while (i < Texto.size()) {
        size_t f = Texto.find_first_of("\r\n", i);
        if (f == String::npos) {
            r.push_back(Texto.substr(i));
            break;
        }
        r.push_back(Texto.substr(i, f - i));
        i = f + 1;
        if (Texto[f] == '\r' && i < Texto.size() && Texto[i] == '\n') ++i;
    }
    return r;
}

}  // namespace

String SubstituiTodos(const String& Texto, const String& Antigo, const String& Novo) {
    if (Antigo.empty()) return Texto;
    String r;
    r.reserve(Texto.size());
    size_t i = 0;
    for (size_t p; (p = Texto.find(Antigo, i)) != String::npos; i = p + Antigo.size()) {
        r.append(Texto, i, p - i);
        r += Novo;
    }
    r.append(Texto, i, String::npos);
    return r;
}

String JuntaLinhas(const String& Texto) {
    String r;
    for (const String& linha : Linhas(Texto)) {
        r += Apara(linha);
        r += ' ';
    }
    return Apara(r);
}

Variant IIfVariant(const Variant& Cond, const Variant& A, const Variant& B) {
    return Cond.AsBoolean() ? A : B;
}

Int64 ArredondaMoeda(Currency Valor) {
    const Int64 inteiro = Valor.Raw / 10000;  // cut toward zero
    const Int64 fracao = Valor.Raw % 10000;   // negative for negative values: never rounds up
    return fracao >= 5000 ? inteiro + 1 : inteiro;
}

String DiretorioTemporario() {
    // The user's own folder, not the shared system one: the preference files written there can
    // then be neither read nor planted by other users.
    return IncludeTrailingPathDelimiter(PrivateTempDir());
}
