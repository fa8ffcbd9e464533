/*
 * Decides from the five flags alone, without touching the database, and settles an expedited order
 * before approval is looked at.
 */
#include "orders/regras/Alteracao.h"

namespace pedidos::regras {

TVeredito AlteraPedido(const TPedidoAlterado& Pedido) {
    if (Pedido.Expedido) {
        // An expedited order that is also approved passes here without AlteraAprovado being asked.
        if (Pedido.AlteraExpedido) return std::nullopt;
        return TRecusa{
            "ATENÇÃO! Usuário sem permissão para alterar pedido Expedido! Verifique as permissões do funcionário!",
            mtWarning, ""};
    }
    if (!Pedido.Aprovado || !Pedido.CategoriaAprovacao || Pedido.AlteraAprovado) return std::nullopt;
    return TRecusa{
        "ATENÇÃO! Usuário sem permissão para alterar pedido Aprovado! Verifique as permissões do funcionário!",
        mtWarning, ""};
}

}  // namespace pedidos::regras
