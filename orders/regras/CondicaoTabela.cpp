#include "orders/regras/CondicaoTabela.h"

namespace pedidos::regras {

const char* const MensagemCondicaoForaDaTabela =
    "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !";

String SqlCondicaoDaTabela(const String& Condicao, TabelaPor Por, const String& Tabela) {
    const String coluna = Por == TabelaPor::Chave ? "SEQUENCIAL_TABELA_PRECO" : "NUMERO_TABELA";
    return "EXISTS (SELECT 1 FROM TORVA_VEN.TABELA_PRECO TF WHERE TF." + coluna + " = " + Tabela +
           "\r\n   AND ((TF.TIPO_PRECO = 'CA' AND EXISTS (SELECT 1 FROM TORVA_VEN.TABELA_PRECO_CONDICAO TFC"
           " WHERE TFC.SEQUENCIAL_TABELA_PRECO = TF.SEQUENCIAL_TABELA_PRECO"
           " AND TFC.SEQUENCIAL_CONDICAO_PAGAMENTO = " +
           Condicao +
           "))\r\n     OR (TF.TIPO_PRECO = 'CO' AND EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_PRECO TFI"
           " WHERE TFI.SEQUENCIAL_TABELA_PRECO = TF.SEQUENCIAL_TABELA_PRECO"
           " AND TFI.SEQUENCIAL_CONDICAO_PAGAMENTO = " +
           Condicao + "))\r\n     OR TF.TIPO_PRECO = 'UN'))";
}

TVeredito CondicaoDaTabela(std::optional<dados::Chave> Condicao, TabelaPor Por,
                           std::optional<dados::Chave> Tabela) {
    if (dados::Existe("SELECT 1 FROM DUAL WHERE " + SqlCondicaoDaTabela(":CONDICAO", Por, ":TABELA"),
                      {{"CONDICAO", dados::OuNulo(Condicao)}, {"TABELA", dados::OuNulo(Tabela)}}))
        return std::nullopt;
    return TRecusa{MensagemCondicaoForaDaTabela, mtWarning, ""};
}

}  // namespace pedidos::regras
