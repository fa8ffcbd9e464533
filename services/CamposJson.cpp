#include "services/CamposJson.h"

#include "net/Json.h"

namespace {
// Nesting deeper than this is not searched (a hostile answer cannot exhaust the stack).
constexpr int kProfundidadeMaxima = 64;

bool Procura(const net::TJson& obj, const String& nome, String& valor, int profundidade) {
    if (!obj.is_object() || profundidade > kProfundidadeMaxima) return false;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (SameText(Trim(String(it.key())), nome)) {
            String v = it->is_string() ? String(it->get<std::string>())
                       : it->is_null() ? String()
                                       : net::JsonText(*it);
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
    try {
        const net::TJson j = net::ParseJson(Json);
        String valor;
        if (Procura(j, Trim(Nome), valor, 0)) return valor;
    } catch (const std::exception&) {
    }
    return {};
}
