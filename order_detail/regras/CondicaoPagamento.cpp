#include "order_detail/regras/CondicaoPagamento.h"

namespace regras {

const char* const CondicaoDaTabela =
    "(EXISTS (SELECT 1 FROM TORVA_VEN.TABELA_PRECO_CONDICAO TC, TORVA_VEN.TABELA_PRECO T "
    "WHERE TC.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND T.TIPO_PRECO = 'CA' "
    "AND T.NUMERO_TABELA = :NUMERO_TABELA AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = "
    "P.SEQUENCIAL_CONDICAO_PAGAMENTO) "
    "OR EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_PRECO I, TORVA_VEN.TABELA_PRECO T "
    "WHERE I.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND T.TIPO_PRECO = 'CO' "
    "AND T.NUMERO_TABELA = :NUMERO_TABELA AND I.SEQUENCIAL_CONDICAO_PAGAMENTO = "
    "P.SEQUENCIAL_CONDICAO_PAGAMENTO) "
    "OR EXISTS (SELECT 1 FROM TORVA_VEN.TABELA_PRECO T WHERE T.TIPO_PRECO = 'UN' "
    "AND T.NUMERO_TABELA = :NUMERO_TABELA))";

TVeredito VerificaCondicaoPagamento(const TCondicaoPedido& C) {
    if (!dados::Existe(
            "SELECT /*PRG#270*/ 1 FROM TORVA_FIN.CONDICAO_SITUACAO S, TORVA_FIN.CLIENTE C "
            "WHERE S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE AND C.CODIGO_CLIENTE = "
            ":CLIENTE "
            "AND S.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO AND (S.CODIGO_EMPRESA IS NULL OR "
            "S.CODIGO_EMPRESA = :EMPRESA) AND EXISTS (SELECT 1 FROM TORVA_VEN.PARCELA_CONDICAO PC "
            "WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = S.SEQUENCIAL_CONDICAO_PAGAMENTO)",
            {{"CLIENTE", C.Cliente}, {"CONDICAO", C.Condicao}, {"EMPRESA", C.Empresa}}))
        return TRecusa{"Esta Condição de Pagamento não é autorizada para este Cliente!", mtError, ""};
    if (!dados::Existe(
            "SELECT /*PRG#270*/ 1 FROM TORVA_VEN.PARCELA_CONDICAO PC, TORVA_VEN.CONDICAO_PAGAMENTO P "
            "WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO "
            "AND P.CODIGO_CONDICAO_PAGAMENTO = :CODIGO",
            {{"CODIGO", C.Codigo}}))
        return TRecusa{"Esta Condição de Pagamento não possui parcelas cadastradas !", mtWarning, ""};
    if (!dados::Existe(String("SELECT /*PRG#270*/ 1 FROM TORVA_VEN.CONDICAO_PAGAMENTO P WHERE "
                              "P.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO AND ") +
                           CondicaoDaTabela,
                       {{"CONDICAO", C.Condicao}, {"NUMERO_TABELA", C.NumeroTabela}}))
        return TRecusa{"Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !",
                       mtWarning, ""};
    return std::nullopt;
}

}  // namespace regras
