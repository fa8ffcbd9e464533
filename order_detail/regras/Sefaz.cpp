#include "order_detail/regras/Sefaz.h"

namespace regras {

TVeredito VerificaSefazNovoItem(const String& SituacaoSintegra) {
    if (SituacaoSintegra != "B") return std::nullopt;
    return TRecusa{"Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz", mtError, ""};
}

TVeredito VerificaSefazRefaturamento(const String& SituacaoSintegra) {
    if (SituacaoSintegra != "B") return std::nullopt;
    return TRecusa{"Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz.", mtError, ""};
}

}  // namespace regras
