/*
 * Decides whether an order may go to another company or come back from one, and rereads the order
 * before that is done. The two rules answer from the flags in TPedidoMovido first and query the
 * database only when those flags let the order through. ConfirmaPedidoMovido compares the order
 * shown with its stored row and returns a copy with fresh state, in the form the rules take.
 * Nothing here writes: the move and its undoing are left to the caller.
 */
#include "orders/regras/Mover.h"

#include "framework/Colunas.h"
#include "orders/regras/CamposDasConsultas.h"
#include "orders/regras/Confirmacao.h"
#include "rtl/SysUtils.h"

namespace pedidos::regras {

namespace consultas {
// Finds the same order number under a company other than the order's own, with
// CODIGO_EMPRESA_MOVIDO filled. For an order of company 2, a row of company 1 with that column
// filled is found, while the order's own row is left out by the <> test.
const char* const SqlMovidoAntes =
    R"SQL(SELECT /*PRG# 0263*/ CODIGO_EMPRESA, CODIGO_EMPRESA_MOVIDO FROM TORVA_VEN.PEDIDO
 WHERE NUMERO_PEDIDO = :NUMERO_PEDIDO AND CODIGO_EMPRESA <> :CODIGO_EMPRESA AND CODIGO_EMPRESA_MOVIDO IS NOT NULL)SQL";
constexpr const char* CamposMovidoAntes[] = {"CODIGO_EMPRESA", "CODIGO_EMPRESA_MOVIDO"};
constexpr colunas::TConsulta MovidoAntes{CamposMovidoAntes, SqlMovidoAntes};
}  // namespace consultas
using consultas::MovidoAntes;

// The checks run from the cheapest to the dearest: three read the order given, the last one
// queries. The first that fails gives the message, so an order that is both on a load list and
// cancelled is refused for the load list.
TVeredito MoverPedido(const TPedidoMovido& Pedido) {
    if (Pedido.Romaneio > 0)
        return TRecusa{
            "Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio " +
                IntToStr(Pedido.Romaneio) + "! Por favor verifique.",
            mtWarning, ""};
    if (Pedido.Cancelado)
        return TRecusa{
            "Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! Por favor verifique.",
            mtWarning, ""};
    if (!Pedido.Fechado)
        return TRecusa{
            "Atenção! Não é possível mover este pedido pois o mesmo encontra-se aberto! Por favor verifique.",
            mtWarning, ""};
    // the order number moved here from another company: that move is undone before any other
    TOwned<TQuery> q = dados::Abre(consultas::SqlMovidoAntes,
                                   {{"NUMERO_PEDIDO", Pedido.Numero}, {"CODIGO_EMPRESA", Pedido.Empresa}});
    if (q->IsEmpty()) return std::nullopt;
    return TRecusa{"Atenção, este pedido foi movido da Empresa " +
                       colunas::Campo<MovidoAntes>(q, "CODIGO_EMPRESA_MOVIDO")->AsString() +
                       " para a empresa " + colunas::Campo<MovidoAntes>(q, "CODIGO_EMPRESA")->AsString() +
                       ". Desfaça a movimentação inicial para que seja possível movê-lo para outra empresa.",
                   mtWarning, ""};
}

// Cancelled or open orders are not refused here, unlike in MoverPedido. The shown invoice flag is
// tested before the count, so the query runs only when the row showed no invoice, and it catches
// one issued since then.
TVeredito DesfazerMovimentacao(const TPedidoMovido& Pedido) {
    if (Pedido.Romaneio > 0)
        return TRecusa{
            "Atenção! O pedido " + Pedido.Numero + " está adicionado ao Romaneio " +
                IntToStr(Pedido.Romaneio) +
                ". Para que seja possível desfazer a transferência de empresa, remova o pedido da carga.",
            mtWarning, ""};
    // an invoiced copy stays: deleting it would lose the order its invoice belongs to
    if (Pedido.NotaSaida || dados::Valor<Int64>("SELECT COUNT(*) QUANTIDADE FROM TORVA_MAT.NOTA_SAIDA "
                                                "WHERE SEQUENCIAL_PEDIDO = :P",
                                                {{"P", Pedido.Pedido}})
                                    .value_or(0) > 0)
        return TRecusa{"Atenção! O pedido " + Pedido.Numero +
                           " possui nota fiscal emitida. Não é possível desfazer a transferência de empresa.",
                       mtWarning, ""};
    return std::nullopt;
}

namespace consultas {
// The flags come out as plain 0 or 1, so they compare directly with the booleans of TPedidoMovido:
// a null FECHADO gives 0 and any other nonzero value gives 1. A null load list gives 0, the value
// that Romaneio holds for none.
const char* const SqlMovido =
    R"SQL(SELECT /*PRG# 0263*/ P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.CODIGO_EMPRESA,
       NVL(P.SEQUENCIAL_ROMANEIO, 0) SEQUENCIAL_ROMANEIO, DECODE(P.SITUACAO, 'C', 1, 0) CANCELADO,
       DECODE(NVL(P.FECHADO, 0), 0, 0, 1) FECHADO,
       (SELECT COUNT(*) FROM TORVA_MAT.NOTA_SAIDA NS WHERE NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) NOTA_SAIDA
  FROM TORVA_VEN.PEDIDO P
 WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL";
constexpr const char* CamposMovido[] = {"SEQUENCIAL_PEDIDO",   "NUMERO_PEDIDO", "CODIGO_EMPRESA",
                                        "SEQUENCIAL_ROMANEIO", "CANCELADO",     "FECHADO",
                                        "NOTA_SAIDA"};
constexpr colunas::TConsulta Movido{CamposMovido, SqlMovido};
}  // namespace consultas
using consultas::Movido;

TPedidoMovido ConfirmaPedidoMovido(const TPedidoMovido& Mostrado) {
    TOwned<TQuery> q = dados::Abre(consultas::SqlMovido, {{"SEQUENCIAL_PEDIDO", Mostrado.Pedido}});
    ConfirmaComoMostrado("o pedido " + Mostrado.Numero, *q,
                         {{"CODIGO_EMPRESA", "empresa", Mostrado.Empresa},
                          {"SEQUENCIAL_ROMANEIO", "romaneio", Mostrado.Romaneio},
                          {"CANCELADO", "situação", Mostrado.Cancelado ? 1 : 0},
                          {"FECHADO", "fechamento", Mostrado.Fechado ? 1 : 0}});
    // NOTA_SAIDA is a count while the order shown holds a yes or no, so it is compared apart from
    // the list above: a count of 2 agrees with a shown invoice.
    if ((colunas::Campo<Movido>(q, "NOTA_SAIDA")->AsInteger() > 0) != Mostrado.NotaSaida)
        RecusaAlteradoPorOutro("o pedido " + Mostrado.Numero, "nota fiscal");
    // Key, number and company stay as shown; the state that the rules test is taken from the
    // stored row.
    TPedidoMovido p = Mostrado;
    p.Romaneio = colunas::Campo<Movido>(q, "SEQUENCIAL_ROMANEIO")->AsLargeInt();
    p.Cancelado = colunas::Campo<Movido>(q, "CANCELADO")->AsInteger() == 1;
    p.Fechado = colunas::Campo<Movido>(q, "FECHADO")->AsInteger() == 1;
    p.NotaSaida = colunas::Campo<Movido>(q, "NOTA_SAIDA")->AsInteger() > 0;
    return p;
}

}  // namespace pedidos::regras
