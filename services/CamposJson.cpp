/*
 * Finds a named value in a JSON answer and checks texts and link addresses taken from one.
 * CampoJson parses the text and hands the root to the recursive Procura, which fills valor and
 * returns true, so the first hit unwinds the whole search. EnderecoDeLink rejects control
 * characters through TemControle first, then cuts the address into scheme, host and port, passing
 * a bracketed host to EnderecoIpv6. The functions share no state.
 */
#include "services/CamposJson.h"

#include <arpa/inet.h>

#include <algorithm>
#include <string>

#include "net/Json.h"

namespace {
// Nesting deeper than this is not searched (a hostile answer cannot exhaust the stack).
constexpr int kProfundidadeMaxima = 64;

bool Procura(const net::TJson& obj, const String& nome, String& valor, int profundidade) {
    // The root is depth 0, so objects down to depth 64 are searched; an array's first element adds
    // one level, as an object member does.
    if (!obj.is_object() || profundidade > kProfundidadeMaxima) return false;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (SameText(Trim(String(it.key())), nome)) {
            String v = it->is_string() ? String(it->get<std::string>())
                       : it->is_null() ? String()
                                       : net::JsonText(*it);
            // An empty or null match does not end the search: for "a", {"a":"","b":{"a":"x"}}
            // gives x.
            if (!v.empty()) {
                valor = std::move(v);
                return true;
            }
        }
        if (it->is_object() && Procura(*it, nome, valor, profundidade + 1)) return true;
        if (it->is_array() && !it->empty() && (*it)[0].is_object() &&
            Procura((*it)[0], nome, valor, profundidade + 1))
            return true;
    }
    return false;
}
}  // namespace

String CampoJson(const String& Json, const String& Nome) {
    // A parse failure ends in the same empty result as a missing member, so callers cannot tell
    // them apart.
    try {
        const net::TJson j = net::ParseJson(Json);
        String valor;
        if (Procura(j, Trim(Nome), valor, 0)) return valor;
    } catch (const std::exception&) {
    }
    return {};
}

bool TemControle(std::string_view t) {
    for (size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c < 0x20 || c == 0x7F) return true;
        // C1 is C2 followed by 80 to 9F; C2 A0, a no-break space, passes.
        if (c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(t[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

namespace {
bool EnderecoIpv6(const String& texto) {
    in6_addr endereco{};
    // The caller has already lower-cased the host, so a to f suffice; leaving out % refuses a
    // zone.
    return !texto.empty() && texto.find_first_not_of("0123456789abcdef:.") == String::npos &&
           inet_pton(AF_INET6, texto.c_str(), &endereco) == 1;
}
}  // namespace

bool EnderecoDeLink(const String& url) {
    if (TemControle(url)) return false;
    const String minusculo = LowerCase(url);
    const bool https = minusculo.rfind("https://", 0) == 0;
    if (!https && minusculo.rfind("http://", 0) != 0) return false;
    const size_t inicio = https ? 8 : 7;
    const size_t fim = url.find_first_of("/?#", inicio);
    const String autoridade = url.substr(inicio, fim == String::npos ? String::npos : fim - inicio);
    if (autoridade.empty() || autoridade.find('@') != String::npos || url.find(' ') != String::npos)
        return false;
    // Without a closing bracket, npos + 1 wraps to 0, which the next line tests. "[::1]:8080"
    // gives 5, leaving ":8080" as the port.
    const size_t fimHost = autoridade[0] == '[' ? autoridade.find(']') + 1 : autoridade.find(':');
    if (autoridade[0] == '[' && fimHost == 0) return false;  // an address opened and never closed
    const String host = LowerCase(autoridade.substr(0, fimHost));
    // a port, when given, is a number from 1 to 65535
    if (fimHost != String::npos && fimHost < autoridade.size()) {
        const String porta = autoridade.substr(fimHost);
        // Six characters are the colon and five digits, so stoi cannot overflow.
        if (porta[0] != ':' || porta.size() < 2 || porta.size() > 6 ||
            porta.find_first_not_of("0123456789", 1) != String::npos)
            return false;
        const int numero = std::stoi(porta.substr(1));
        if (numero < 1 || numero > 65535) return false;
    }
    // a host name: labels of letters, digits and inner hyphens (or a bracketed address)
    if (host.empty()) return false;
    // a bracketed host is an IPv6 address, written as one (no zone, nothing else between the brackets)
    if (host[0] == '[' && !EnderecoIpv6(host.substr(1, host.size() - 2))) return false;
    if (host[0] != '[') {
        size_t i = 0;
        // The <= makes a trailing dot yield an empty last label, so "a." is refused.
        while (i <= host.size()) {
            const size_t ponto = std::min(host.find('.', i), host.size());
            const String rotulo = host.substr(i, ponto - i);
            if (rotulo.empty() || rotulo.front() == '-' || rotulo.back() == '-' ||
                rotulo.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != String::npos)
                return false;
            i = ponto + 1;
        }
    }
    if (https) return true;
    if (host == "localhost" || host == "[::1]") return true;
    // 127.0.0.0/8, written as four numbers
    int partes = 0;
    for (size_t i = 0; i <= host.size(); ++partes) {
        const size_t ponto = std::min(host.find('.', i), host.size());
        const String parte = host.substr(i, ponto - i);
        // The length and digit tests must precede stoi, which throws on text without digits.
        if (parte.empty() || parte.size() > 3 || parte.find_first_not_of("0123456789") != String::npos ||
            std::stoi(parte) > 255 || (partes == 0 && parte != "127"))
            return false;
        i = ponto + 1;
    }
    // Short forms such as 127.1 count two parts and are refused.
    return partes == 4;
}
