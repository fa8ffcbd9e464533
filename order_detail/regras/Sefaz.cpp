/*
 * Turns the order's registry situation, or the right of the connected user, into a verdict: an
 * empty result lets the operation go on, a refusal carries the text to show. The situation checks
 * only compare the strings passed in, while the permission check reads the database, so neither
 * enabling check covers the other.
 */
#include "order_detail/regras/Sefaz.h"

#include "framework/Dados.h"

namespace regras {

TVeredito VerificaSefazNovoItem(const String& SituacaoSintegra) {
    if (SituacaoSintegra != "B") return std::nullopt;
    return TRecusa{"Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz", mtError, ""};
}

TVeredito VerificaSefazRefaturamento(const String& SituacaoSintegra) {
    if (SituacaoSintegra != "B") return std::nullopt;
    return TRecusa{"Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz.", mtError, ""};
}

TVeredito VerificaHabilitacaoPedido(const String& SituacaoSintegra, const String& SituacaoMostrada) {
    if (SituacaoSintegra != "B" && SituacaoSintegra != "H" && SituacaoSintegra != "F") return std::nullopt;
    return TRecusa{
        "Não é possivel Habilitar o pedido por que o pedido esta com a situação: " + SituacaoMostrada,
        mtWarning, ""};
}

TVeredito VerificaPermissaoHabilitarPedido() {
    // Without a value for the connected user the right counts as 0, so the refusal below is
    // returned.
    if (dados::Valor<int>("SELECT /*PRG#270*/ LIBERA_PEDIDO_SEM_SINTEGRA FROM TORVA_RH.FUNCIONARIO WHERE "
                          "USERNAME = TRIM(USER)")
            .value_or(0) == 1)
        return std::nullopt;
    return TRecusa{"Usuário sem permissão para Habilitar o Pedido", mtWarning, ""};
}

}  // namespace regras
