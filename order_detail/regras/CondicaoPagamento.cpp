#include "order_detail/regras/CondicaoPagamento.h"

#include "orders/regras/CondicaoTabela.h"

namespace regras {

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
    return pedidos::regras::CondicaoDaTabela(dados::ChaveDe(C.Condicao), pedidos::regras::TabelaPor::Numero,
                                             dados::ChaveDe(C.NumeroTabela));
}

}  // namespace regras
