/*
 * Checks the payment condition and the collection type of an order about to be saved, one
 * independent rule for each question. Each rule reads the order, asks the database whether a
 * matching row exists and answers nothing when it does, or else a refusal. No rule changes the
 * order or depends on another having run.
 */
#include "orders/regras/Pagamento.h"

#include "orders/regras/CondicaoTabela.h"

namespace pedidos::regras {

TVeredito CondicaoSituacaoCliente(const TPedidoGravado& Pedido) {
    // A row with a null CODIGO_EMPRESA authorises the condition for every company. The EXISTS also
    // demands instalments, so a condition without them is refused here as not authorised, even if
    // the customer's situation allows it.
    if (dados::Existe(R"SQL(SELECT /*PRG# 0263*/ 1
  FROM TORVA_FIN.CONDICAO_SITUACAO CS
  JOIN TORVA_FIN.CLIENTE C ON C.SEQUENCIAL_SITUACAO_CLIENTE = CS.SEQUENCIAL_SITUACAO_CLIENTE
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND CS.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO
   AND (CS.CODIGO_EMPRESA IS NULL OR CS.CODIGO_EMPRESA = :CODIGO_EMPRESA)
   AND EXISTS (SELECT 1 FROM TORVA_VEN.PARCELA_CONDICAO PC
                WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO))SQL",
                      {{"CODIGO_CLIENTE", dados::OuNulo(Pedido.Cliente)},
                       {"CONDICAO", dados::OuNulo(Pedido.CondicaoPagamento)},
                       {"CODIGO_EMPRESA", dados::OuNulo(Pedido.Empresa)}}))
        return std::nullopt;
    return TRecusa{"Esta Condição de Pagamento não é autorizada para este Cliente!", mtError, ""};
}

TVeredito ParcelasCondicao(const TPedidoGravado& Pedido) {
    const std::optional<Int64> parcelas = dados::Valor<Int64>(
        "select /*PRG# 0263*/ count(*) qtde from torva_ven.parcela_condicao\r\n"
        " where sequencial_condicao_pagamento = :condicao",
        {{"condicao", dados::OuNulo(Pedido.CondicaoPagamento)}});
    // No value counts as zero, so only a condition with at least one row in parcela_condicao
    // passes.
    if (parcelas.value_or(0) > 0) return std::nullopt;
    return TRecusa{"Esta Condição de Pagamento não possui parcelas cadastradas !", mtError, ""};
}

TVeredito CondicaoTabelaPreco(const TPedidoGravado& Pedido) {
    // The table is identified by its key, TabelaPor::Chave, and the verdict of CondicaoDaTabela is
    // passed on unchanged.
    return CondicaoDaTabela(Pedido.CondicaoPagamento, TabelaPor::Chave, Pedido.TabelaPreco);
}

TVeredito EspecieCobranca(const TPedidoGravado& Pedido) {
    if (Pedido.BuscaEspecieCobranca) return std::nullopt;
    const bool doCliente = Pedido.EspecieDoCliente;
    // Both texts use the same three parameter names, so one call serves either. They differ in the
    // table and in the column that :CODIGO is compared with, which is why the value bound to it
    // must follow the same doCliente flag. The package function must also answer 1 for the pair of
    // collection type and condition.
    const String sql = doCliente ? R"SQL(SELECT /*PRG# 0263*/ 1 FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE
 WHERE ID_ESPECIE_COBRANCA = :ESPECIE AND CODIGO_CLIENTE = :CODIGO
   AND TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(:ESPECIE, :CONDICAO) = 1)SQL"
                                 : R"SQL(SELECT /*PRG# 0263*/ 1 FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES
 WHERE ID_ESPECIE_COBRANCA = :ESPECIE AND CODIGO_REPRESENTANTE = :CODIGO
   AND TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(:ESPECIE, :CONDICAO) = 1)SQL";
    if (dados::Existe(sql, {{"ESPECIE", dados::OuNulo(Pedido.EspecieCobranca)},
                            {"CODIGO", dados::OuNulo(doCliente ? Pedido.Cliente : Pedido.Representante)},
                            {"CONDICAO", dados::OuNulo(Pedido.CondicaoPagamento)}}))
        return std::nullopt;
    if (doCliente)
        return TRecusa{
            "Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a Condição de Pagamento!",
            mtError, "ID_ESPECIE_COBRANCA"};
    return TRecusa{
        "Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de Pagamento!",
        mtError, ""};
}

}  // namespace pedidos::regras
