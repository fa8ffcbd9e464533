/*
 * Trims a code and quotes it when it holds nothing but digits and dots: " 12 " gives '12'.
 */
#include "order_detail/regras/Pesquisa.h"

#include <cctype>

#include "platform/rtl/SysUtils.h"

namespace regras {

String LiteralCodigo(const String& valor) {
    const String t = Trim(valor);
    // Empty text has to start as false, since the loop below would not run to reject it.
    bool numero = !t.empty();
    for (char c : t) numero = numero && (std::isdigit(static_cast<unsigned char>(c)) || c == '.');
    if (!numero) return "''";
    return "'" + t + "'";
}

}  // namespace regras
