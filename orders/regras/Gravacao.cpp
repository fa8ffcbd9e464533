#include "orders/regras/Gravacao.h"

#include "framework/Rotinas_BD.h"
#include "rtl/SysUtils.h"

namespace pedidos::regras {

namespace {

Variant Vinculo(const std::optional<dados::Chave>& Chave) {
    return Chave ? Variant(*Chave) : Variant(Null);
}

}  // namespace

TVeredito CondicaoSituacaoCliente(const TPedidoGravado& Pedido) {
    if (dados::Existe(R"SQL(SELECT /*PRG# 0263*/ 1
  FROM TORVA_FIN.CONDICAO_SITUACAO CS
  JOIN TORVA_FIN.CLIENTE C ON C.SEQUENCIAL_SITUACAO_CLIENTE = CS.SEQUENCIAL_SITUACAO_CLIENTE
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND CS.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO
   AND (CS.CODIGO_EMPRESA IS NULL OR CS.CODIGO_EMPRESA = :CODIGO_EMPRESA)
   AND EXISTS (SELECT 1 FROM TORVA_VEN.PARCELA_CONDICAO PC
                WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO))SQL",
                      {{"CODIGO_CLIENTE", Vinculo(Pedido.Cliente)},
                       {"CONDICAO", Vinculo(Pedido.CondicaoPagamento)},
                       {"CODIGO_EMPRESA", Vinculo(Pedido.Empresa)}}))
        return std::nullopt;
    return TRecusa{"Esta Condição de Pagamento não é autorizada para este Cliente!", mtError, ""};
}

TVeredito ParcelasCondicao(const TPedidoGravado& Pedido) {
    const std::optional<Int64> parcelas = dados::Valor<Int64>(
        "select /*PRG# 0263*/ count(*) qtde from torva_ven.parcela_condicao\r\n"
        " where sequencial_condicao_pagamento = :condicao",
        {{"condicao", Vinculo(Pedido.CondicaoPagamento)}});
    if (parcelas.value_or(0) > 0) return std::nullopt;
    return TRecusa{"Esta Condição de Pagamento não possui parcelas cadastradas !", mtError, ""};
}

TVeredito CondicaoTabelaPreco(const TPedidoGravado& Pedido) {
    const Variant tabela = Vinculo(Pedido.TabelaPreco);
    const Variant condicao = Vinculo(Pedido.CondicaoPagamento);
    const String tipo = Trim(
        VarToStr(BuscaValor("TORVA_VEN.TABELA_PRECO", "TIPO_PRECO", "SEQUENCIAL_TABELA_PRECO", "", tabela)));
    bool aceita = tipo == "UN";
    if (tipo == "CA")
        aceita = dados::Existe(
            "select /*PRG# 0263*/ 1 from torva_ven.tabela_preco_condicao\r\n"
            " where sequencial_tabela_preco = :tabela and sequencial_condicao_pagamento = :condicao",
            {{"tabela", tabela}, {"condicao", condicao}});
    else if (tipo == "CO")
        aceita = dados::Existe(
            "select /*PRG# 0263*/ 1 from torva_ven.item_preco\r\n"
            " where sequencial_tabela_preco = :tabela and sequencial_condicao_pagamento = :condicao",
            {{"tabela", tabela}, {"condicao", condicao}});
    if (aceita) return std::nullopt;
    return TRecusa{"Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !",
                   mtWarning, ""};
}

TVeredito PedidoFaturado(const TPedidoGravado& Pedido) {
    if (!Pedido.Alterando || !Pedido.SituacaoAlterada) return std::nullopt;
    TOwned<TQuery> q = dados::Abre(R"SQL(SELECT /*PRG# 0263*/ P.SITUACAO, NF.SITUACAO SITUACAO_NFE
  FROM TORVA_VEN.PEDIDO P
  JOIN TORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
  JOIN TORVA_NFE.NOTA_FISCAL NF ON NF.SEQUENCIAL_NOTA = NS.SEQUENCIAL_NOTA_SAIDA
                               AND NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL
 WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL",
                                   {{"SEQUENCIAL_PEDIDO", Vinculo(Pedido.Pedido)}});
    if (q->IsEmpty() || Trim(q->FieldByName("SITUACAO")->AsString()) != "F" ||
        Trim(q->FieldByName("SITUACAO_NFE")->AsString()) == "D")
        return std::nullopt;
    return TRecusa{"Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!", mtError,
                   ""};
}

TVeredito CobrancaFrete(const TPedidoGravado& Pedido) {
    const double m = Pedido.ModalidadeFrete;
    if (m == 0 || m == 3 || Pedido.CobrarFrete != 1) return std::nullopt;
    return TRecusa{"Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ",
                   mtError, ""};
}

}  // namespace pedidos::regras
