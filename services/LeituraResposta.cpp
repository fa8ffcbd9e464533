#include "services/LeituraResposta.h"

#include "rtl/DateUtils.h"
#include "rtl/Unicode.h"
#include "services/CamposJson.h"
#include "services/DataIso.h"

namespace resposta {

namespace {

bool Branco(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool SoDigitos(std::string_view t) {
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

// ISO 8601, as described in the header; nullopt when the text is not one.
std::optional<TDateTime> DataIso(std::string_view t) {
    auto numero = [&t](size_t pos, size_t tamanho, int& valor) {
        if (pos + tamanho > t.size()) return false;
        valor = 0;
        for (size_t i = pos; i < pos + tamanho; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            valor = valor * 10 + (t[i] - '0');
        }
        return true;
    };
    int a = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
    if (!numero(0, 4, a) || t.size() < 10 || t[4] != '-' || !numero(5, 2, m) || t[7] != '-' ||
        !numero(8, 2, d))
        return std::nullopt;
    std::optional<int> zona;  // minutes east of UTC
    if (t.size() > 10) {
        if (t[10] != 'T' || !numero(11, 2, h) || t.size() < 16 || t[13] != ':' || !numero(14, 2, n))
            return std::nullopt;
        size_t pos = 16;
        if (pos < t.size() && t[pos] == ':') {
            if (!numero(17, 2, s)) return std::nullopt;
            pos = 19;
            if (pos < t.size() && t[pos] == '.') {
                const size_t inicio = ++pos;
                while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') ++pos;
                if (pos == inicio) return std::nullopt;
            }
        }
        if (pos < t.size()) {
            if (t[pos] == 'Z' && pos + 1 == t.size()) {
                zona = 0;
            } else if (t[pos] == '+' || t[pos] == '-') {
                int zh = 0, zm = 0;
                const size_t resto = t.size() - pos - 1;
                const bool ok =
                    (resto == 2 && numero(pos + 1, 2, zh)) ||
                    (resto == 4 && numero(pos + 1, 2, zh) && numero(pos + 3, 2, zm)) ||
                    (resto == 5 && numero(pos + 1, 2, zh) && t[pos + 3] == ':' && numero(pos + 4, 2, zm));
                if (!ok || zh > 14 || zm > 59) return std::nullopt;
                zona = (t[pos] == '-' ? -1 : 1) * (zh * 60 + zm);
            } else {
                return std::nullopt;
            }
        }
    }
    TDateTime data = 0, hora = 0;
    if (!TryEncodeDate(static_cast<Word>(a), static_cast<Word>(m), static_cast<Word>(d), data) ||
        !TryEncodeTime(static_cast<Word>(h), static_cast<Word>(n), static_cast<Word>(s), 0, hora))
        return std::nullopt;
    if (zona) return dataiso::ParaLocal(a, m, d, h, n, s, *zona);
    return EncodeDateTime(static_cast<Word>(a), static_cast<Word>(m), static_cast<Word>(d),
                          static_cast<Word>(h), static_cast<Word>(n), static_cast<Word>(s), 0);
}

}  // namespace

namespace {
// A value as a message names it: its first 60 characters (an answer's value may be of any length).
String Curto(String valor) {
    if (unicode::CharCount(valor) <= 60) return valor;
    return valor.substr(0, unicode::CharOffset(valor, 60)) + "...";
}
}  // namespace

EValorInvalido::EValorInvalido(String nome, String valor)
    : Exception("O valor de " + nome + " na resposta (\"" + Curto(valor) + "\") não é do seu tipo."),
      Nome(std::move(nome)),
      Valor(Curto(std::move(valor))) {}

String Colapsado(std::string_view t) {
    String r;
    r.reserve(t.size());
    bool branco = false;
    for (char c : t) {
        if (Branco(c)) {
            branco = true;
            continue;
        }
        if (branco && !r.empty()) r += ' ';
        branco = false;
        r += c;
    }
    return r;
}

// The value between the blanks an XML writer puts around it, with no control character inside (a
// line break or a tab inside a value is not a writer's indentation), collapsed.
String Lido(std::string_view nome, std::string_view bruto) {
    size_t i = 0, f = bruto.size();
    while (i < f && Branco(bruto[i])) ++i;
    while (f > i && Branco(bruto[f - 1])) --f;
    if (TemControle(bruto.substr(i, f - i))) throw EValorInvalido(String(nome), "");
    return Colapsado(bruto.substr(i, f - i));
}

String Codigo(std::string_view nome, std::string_view bruto) {
    return Lido(nome, bruto);
}

String Digitos(std::string_view nome, std::string_view bruto, size_t maximo) {
    String c = Codigo(nome, bruto);
    if (c.empty() || c.size() > maximo || !SoDigitos(c)) throw EValorInvalido(String(nome), c);
    return c;
}

bool Vazio(std::string_view bruto) {
    for (char c : bruto)
        if (!Branco(c)) return false;
    return true;
}

Int64 Inteiro(std::string_view nome, std::string_view bruto, Int64 minimo, Int64 maximo) {
    const String c = Codigo(nome, bruto);
    const size_t sinal = !c.empty() && (c[0] == '+' || (c[0] == '-' && minimo < 0)) ? 1 : 0;
    const std::string_view digitos = std::string_view(c).substr(sinal);
    if (digitos.empty() || digitos.size() > 18 || !SoDigitos(digitos)) throw EValorInvalido(String(nome), c);
    const Int64 n = std::stoll(c);
    if (n < minimo || n > maximo) throw EValorInvalido(String(nome), c);
    return n;
}

String Texto(std::string_view nome, std::string_view bruto) {
    return unicode::Composed(Lido(nome, bruto));
}

String CodigoLiteral(std::string_view nome, std::string_view bruto) {
    if (TemControle(bruto) || (!bruto.empty() && (bruto.front() == ' ' || bruto.back() == ' ')))
        throw EValorInvalido(String(nome), Colapsado(bruto));
    return String(bruto);
}

String TextoLiteral(std::string_view nome, std::string_view bruto) {
    if (TemControle(bruto)) throw EValorInvalido(String(nome), Colapsado(bruto));
    return Texto(nome, bruto);
}

Int64 Centavos(std::string_view nome, std::string_view bruto, Int64 maximo) {
    if (bruto.empty() || bruto.size() > 18 || !SoDigitos(bruto))
        throw EValorInvalido(String(nome), Colapsado(bruto));
    const Int64 n = std::stoll(String(bruto));
    if (n > maximo) throw EValorInvalido(String(nome), String(bruto));
    return n;
}

std::optional<TDateTime> Data(std::string_view nome, std::string_view bruto) {
    const String c = Codigo(nome, bruto);
    if (c.empty()) return std::nullopt;
    std::optional<TDateTime> d = DataIso(c);
    if (!d) throw EValorInvalido(String(nome), c);
    return d;
}

}  // namespace resposta
