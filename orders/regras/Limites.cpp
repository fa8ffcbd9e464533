#include "orders/regras/Limites.h"

namespace pedidos::regras {

bool PerguntaLimiteCredito(const TPedidoGravado& Pedido) {
    return (Pedido.Inserindo && Pedido.ValorTotal != 0) ||
           (Pedido.Alterando && (Pedido.ValorAlterado || Pedido.ClienteAlterado || Pedido.CategoriaAlterada));
}

TVeredito LimitesCredito(const TLimitesUltrapassados& Limites) {
    if (Limites.Credito)
        return TRecusa{"Valor do Pedido Ultrapassou o limite de Crédito do Cliente !", mtWarning, "",
                       ".:: Advertência ::."};
    if (Limites.Pedido)
        return TRecusa{"Valor do Pedido Ultrapassou o limite por pedido do Cliente !", mtWarning, "",
                       ".:: Advertência ::."};
    return std::nullopt;
}

TVeredito LimitesDesconto(const TPedidoGravado& Pedido) {
    const struct {
        double desconto;
        double limite;
        const char* mensagem;
        const char* faixa;
        const char* campo;
    } limites[] = {
        {Pedido.DescontoPromocional, Pedido.PromocionalAte,
         "O desconto promocional informado é maior que o desconto promocional máximo permitido.",
         "O desconto promocional deve estar entre 0 e 100%. Por favor verifique.", "DESCONTO_PROMOCIONAL"},
        {Pedido.DescontoEspecial, Pedido.EspecialAte,
         "O desconto especial informado é maior que o desconto especial máximo permitido.",
         "O desconto especial deve estar entre 0 e 100%. Por favor verifique.", "DESCONTO_ESPECIAL"},
        {Pedido.DescontoFinanceiro, Pedido.FinanceiroAte,
         "O desconto financeiro informado é maior que o desconto financeiro máximo permitido.",
         "O desconto financeiro deve estar entre 0 e 100%. Por favor verifique.", "DESCONTO_DUPLICATA"},
    };
    for (const auto& l : limites) {
        const double gravado =
            dados::ComoGravado(l.desconto, ("TORVA_VEN.PEDIDO." + String(l.campo)).c_str());
        if (gravado < 0 || gravado > 100) return TRecusa{l.faixa, mtError, l.campo};
    }
    for (const auto& l : limites)
        if (l.limite != 0 && l.desconto > l.limite) return TRecusa{l.mensagem, mtError, ""};
    return std::nullopt;
}

}  // namespace pedidos::regras
