/*
 * Works out how far a pending value takes an order past one of the customer's limits, from figures
 * already read into the two structs. The per-order and per-day rules share one limit, resolved
 * from the customer's own figure or the network's, while the credit rule measures against the
 * available credit. Only the per-day rule queries the database, to sum the day's other orders. The
 * refusal text is chosen separately by the kind of limit, so an excess is just a number.
 */
#include "order_detail/regras/LimitesCredito.h"

#include "rtl/DateUtils.h"

namespace regras {

// The day's other orders value their items by the item's total with no average weight given as its
// weight basis: units of a product sold by the kilo weigh the product's net weight here, not the
// stock's average their order stores; shipped items count at what was weighed or shipped.
const char* const SqlPedidosDia =
    R"SQL(SELECT /*PRG#270*/ NVL(SUM(TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(
                IT.EXPEDIDO, IT.TIPO_UNIDADE_MEDIDA, IT.QUANTIDADE_PESO, IT.VALOR_UNITARIO,
                IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE, NULL,
                P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA, P.PESO_LIQUIDO,
                CONFIG_TORVA.CODIGO_PAIS_EMPRESA, TP.CODIGO_INDICE, CONFIG_TORVA.MOEDA_ESTRANGEIRA1, 2)), 0) VALOR_TOTAL
  FROM TORVA_VEN.PEDIDO PE
  JOIN TORVA_VEN.ITEM_PEDIDO IT ON IT.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO
  JOIN TORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
  LEFT JOIN TORVA_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = PE.SEQUENCIAL_TABELA_PRECO
 CROSS JOIN TORVA.CONFIG_TORVA CONFIG_TORVA
 WHERE PE.SEQUENCIAL_PEDIDO <> :P_SEQUENCIAL_PEDIDO
   AND TRUNC(PE.DATA_EMISSAO) = TRUNC(:P_DATA_EMISSAO)
   AND PE.SITUACAO <> 'C'
   AND ((NVL(:LIMITE_REDE, 0) <= 0 AND PE.CODIGO_CLIENTE = :P_CODIGO_CLIENTE)
     OR (NVL(:LIMITE_REDE, 0) > 0 AND PE.CODIGO_CLIENTE IN
           (SELECT R.CODIGO_CLIENTE FROM TORVA_FIN.CLIENTE R, TORVA_FIN.CLIENTE C
             WHERE C.CODIGO_CLIENTE = :P_CODIGO_CLIENTE
               AND (R.CGC_MATRIZ = C.CGC_MATRIZ OR R.CGC = C.CGC_MATRIZ)))))SQL";

namespace {
// What passes Limite, 0 when nothing does.
double Excesso(double Valor, double Limite) {
    // Reaching the limit exactly is no excess: 100 against 100 gives 0, 100.5 gives 0.5.
    return Valor > Limite ? Valor - Limite : 0;
}
}  // namespace

bool PedidoCartao(const TPedidoCredito& Pedido) {
    return Pedido.EspecieCobranca == "CT";
}

double LimitePedido(const TCreditoCliente& Credito) {
    if (!Credito.LimitePedido) return 0;
    const double pedido = *Credito.LimitePedido;
    if (pedido > 0) return pedido;
    // A negative figure turns the limit off without trying the network's: with a network limit of
    // 500, -1 gives 0 but 0 gives 500.
    if (pedido < 0) return 0;
    const double rede = Credito.LimitePedidoRede.value_or(0);
    return rede > 0 ? rede : 0;
}

double ExcessoCredito(const TPedidoCredito& Pedido, const TCreditoCliente& Credito, double Pendente) {
    if (PedidoCartao(Pedido) || !Pedido.CategoriaBloqueia || !Credito.BloqueioLimite) return 0;
    // Pendente is measured alone here, without ValorTotal. A negative available credit adds to the
    // excess: 30 pending against -50 gives 80.
    return Excesso(Pendente, Credito.Disponivel);
}

double ExcessoPedido(const TPedidoCredito& Pedido, const TCreditoCliente& Credito, double Pendente) {
    const double limite = LimitePedido(Credito);
    if (PedidoCartao(Pedido) || limite <= 0) return 0;
    return Excesso(Pedido.ValorTotal + Pendente, limite);
}

double TotalPedidosDia(const TPedidoCredito& Pedido, const TCreditoCliente& Credito) {
    // LIMITE_REDE alone widens the sum to the network's customers, even when the customer's own
    // limit is the one being compared.
    return dados::Valor<double>(SqlPedidosDia, {{"P_CODIGO_CLIENTE", dados::OuNulo(Pedido.Cliente)},
                                                {"P_SEQUENCIAL_PEDIDO", dados::OuNulo(Pedido.Sequencial)},
                                                {"P_DATA_EMISSAO", DateOf(Pedido.DataEmissao)},
                                                {"LIMITE_REDE", Credito.LimitePedidoRede.value_or(0)}})
        .value_or(0);
}

double ExcessoDia(const TPedidoCredito& Pedido, const TCreditoCliente& Credito, double Pendente) {
    const double limite = LimitePedido(Credito);
    // Leaving here spares the query when there is no limit to compare with.
    if (limite == 0) return 0;
    // What is left of the limit may be negative: with a limit of 1000, other orders of 1200, a
    // total of 100 and 50 pending, the excess is 150 - (-200) = 350.
    return Excesso(Pedido.ValorTotal + Pendente, limite - TotalPedidosDia(Pedido, Credito));
}

TRecusa RecusaLimite(TLimite Limite) {
    switch (Limite) {
        case TLimite::Credito:
            return {"Valor do Pedido Ultrapassou o limite de Crédito do Cliente !"};
        case TLimite::Pedido:
            return {"Valor do Pedido Ultrapassou o limite por Pedido do Cliente !"};
        case TLimite::Dia:
            break;
    }
    // Dia leaves the switch to end here, so the function has a result on every path.
    return {"Valor do Pedido Ultrapassou o limite por Dia do Cliente !"};
}

}  // namespace regras
