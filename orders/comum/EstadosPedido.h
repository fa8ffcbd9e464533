// The order's states as the order list computes them from its row (PEDIDOS): SITUACAO_PEDIDO,
// CONDICAO_PEDIDO and the state the list shows, SITUACAO_PED: a part of the list's order row.
#pragma once

namespace pedido {

// Three CASE columns for a SELECT whose order source is aliased PEDIDOS; the text ends in a comma,
// so another column must follow it. In each CASE the first WHEN that holds wins, so their order
// matters: an order with SITUACAO 'A' but FECHADO 0 shows 'Incompleto', not 'Aprovado'. The codes
// differ between columns: SITUACAO 'C' gives 'CA' in SITUACAO_PEDIDO, where 'C' means items and a
// total that reaches the minimum. With SITUACAO 'E', FECHADO 1, 3 items, total 80, minimum 100 and
// CORTE_AUTOMATICO_PEDIDO 0, SITUACAO_PED is 'Incompleto' when ESPCOB_CLIENTE is 2; with
// CORTE_AUTOMATICO_PEDIDO 1 it is 'Pendente'.
inline constexpr const char* SqlEstados =
    R"SQL(                       CASE WHEN PEDIDOS.SITUACAO = 'C' THEN 'CA'
                            WHEN PEDIDOS.QUANTIA_ITENS > 0 AND PEDIDOS.VALOR_TOTAL >= PEDIDOS.PEDIDO_MINIMO THEN 'C'
                            ELSE 'E' END SITUACAO_PEDIDO,
                       CASE WHEN PEDIDOS.SITUACAO = 'C' THEN 'CANCELADO'
                            WHEN PEDIDOS.NOTA_SAIDA > 0 OR PEDIDOS.V_PEDIDO_PLATAFORMA = 1
                              OR (PEDIDOS.DESCONTO_ESPECIAL = 100 AND PEDIDOS.SITUACAO = 'F') THEN 'FATURADO'
                            WHEN PEDIDOS.SEQUENCIAL_ROMANEIO IS NULL THEN 'ABERTO'
                            ELSE 'EXPEDIDO' END CONDICAO_PEDIDO,
                       CASE WHEN PEDIDOS.FECHADO = 1 AND PEDIDOS.SITUACAO = 'E' AND PEDIDOS.QUANTIA_ITENS > 0
                             AND (PEDIDOS.PEDIDO_MIX = 0 OR (PEDIDOS.PEDIDO_MIX = 1 AND PEDIDOS.FECHADO = 1))
                             AND (PEDIDOS.VALOR_TOTAL >= PEDIDOS.PEDIDO_MINIMO OR PEDIDOS.CORTE_AUTOMATICO_PEDIDO = 1)
                              THEN 'Pendente'
                            WHEN PEDIDOS.SITUACAO NOT IN ('C', 'F', 'R')
                             AND (PEDIDOS.FECHADO = 0 OR PEDIDOS.QUANTIA_ITENS = 0
                                  OR (PEDIDOS.ESPCOB_CLIENTE <> 1 AND PEDIDOS.VALOR_TOTAL < PEDIDOS.PEDIDO_MINIMO
                                      AND PEDIDOS.CORTE_AUTOMATICO_PEDIDO = 0)
                                  OR PEDIDOS.SITUACAO_SINTEGRA = 'N')
                              THEN 'Incompleto'
                            WHEN PEDIDOS.SITUACAO = 'A' AND PEDIDOS.QUANTIA_ITENS = PEDIDOS.COUNT_EXPEDIDO THEN 'Expedido'
                            WHEN PEDIDOS.SITUACAO = 'A'
                             AND (PEDIDOS.QUANTIDADE_EXPEDIDO <> 0 OR PEDIDOS.QUANTIDADE_PESO <> 0) THEN 'Em Expedição'
                            WHEN PEDIDOS.SITUACAO = 'A' THEN 'Aprovado'
                            WHEN PEDIDOS.SITUACAO = 'C' THEN 'Cancelado'
                            WHEN PEDIDOS.SITUACAO = 'F' THEN 'Faturado'
                            WHEN PEDIDOS.SITUACAO = 'R' THEN 'Reprovado'
                            ELSE NULL END SITUACAO_PED,)SQL";

}  // namespace pedido
