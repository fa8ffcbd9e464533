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
    } limites[] = {
        {Pedido.DescontoPromocional, Pedido.PromocionalAte,
         "O desconto promocional informado é maior que o desconto promocional máximo permitido."},
        {Pedido.DescontoEspecial, Pedido.EspecialAte,
         "O desconto especial informado é maior que o desconto especial máximo permitido."},
        {Pedido.DescontoFinanceiro, Pedido.FinanceiroAte,
         "O desconto financeiro informado é maior que o desconto financeiro máximo permitido."},
    };
    for (const auto& l : limites)
        if (l.limite != 0 && l.desconto > l.limite) return TRecusa{l.mensagem, mtError, ""};
    return std::nullopt;
}

}  // namespace pedidos::regras
