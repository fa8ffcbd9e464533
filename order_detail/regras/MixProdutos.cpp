/*
 * Three independent checks on values passed in, with no query and no shared state; each answers
 * nothing to accept or a refusal tied to no field.
 */
#include "order_detail/regras/MixProdutos.h"

#include "rtl/SysUtils.h"

namespace regras {

TVeredito VerificaMixQuantidadePrevista(bool NegociadaPorMix, double QuantidadePrevista) {
    // A planned quantity of exactly 0 is refused, as is a negative one.
    if (!NegociadaPorMix || QuantidadePrevista > 0) return std::nullopt;
    return TRecusa{
        "Operação não permitida, foi utilizado Tabela de Preço que possui Quantidade Negociada por Pedido (Mix de Produtos) e não foi informado a Quantidade Prevista!",
        mtError, ""};
}

TVeredito VerificaMixQuantidadeInformada(bool NegociadaPorMix, const String& QuantidadePrevista) {
    // The edit's text is compared, not its number: " 0 " is refused, while an empty text passes.
    if (!NegociadaPorMix || Trim(QuantidadePrevista) != "0") return std::nullopt;
    return TRecusa{"Por favor Informe a Quantidade Prevista, não pode ser 0", mtInformation, ""};
}

TVeredito VerificaLiberacaoMixRestante(double Restante) {
    // A mix placed in full (0) or beyond its quantity (negative) no longer holds back the release.
    if (Restante <= 0) return std::nullopt;
    return TRecusa{
        "Não é permitido lançar Liberação de Preço enquanto a quantidade restante for maior que zero",
        mtError, ""};
}

}  // namespace regras
