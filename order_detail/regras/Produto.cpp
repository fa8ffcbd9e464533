/*
 * Checks the product of an order item against the price table, the agent's lines and the blocking
 * history of its material. The three checks are independent, each running its own query and
 * pointing its refusal at the product field. The table check builds its statement from optional
 * conditions, whose parameters must be set under the same tests that added them.
 */
#include "order_detail/regras/Produto.h"

namespace regras {

namespace {}  // namespace

// Starts with AND, so it must follow an existing WHERE, and it adds a bind the query must then
// fill. The match goes through the material: every product sharing a material with the note's
// entry items qualifies, not just one product per item.
const char* const SqlProdutosNotaDevolucao =
    " AND P.CODIGO_PRODUTO IN (SELECT P2.CODIGO_PRODUTO FROM TORVA_VEN.PRODUTO P2 WHERE P2.CODIGO_MATERIAL "
    "IN "
    "(SELECT IE.CODIGO_MATERIAL FROM TORVA_MAT.ITEM_ENTRADA IE WHERE IE.SEQUENCIAL_NOTA_ENTRADA = "
    ":NOTA_DEVOLUCAO))";

TVeredito ProdutoNaTabela(const TProdutoNaTabela& Produto) {
    String sql =
        "SELECT /*PRG#271*/ 1 FROM TORVA_VEN.ITEM_PRECO I JOIN TORVA_VEN.PRODUTO P "
        "ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO WHERE I.SEQUENCIAL_TABELA_PRECO = :TABELA "
        "AND P.CODIGO_PRODUTO = :CODIGO";
    if (Produto.PorCondicao) sql += " AND I.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO";
    if (Produto.NotaDevolucao > 0) sql += SqlProdutosNotaDevolucao;
    // Only the two parameters present in every form of the statement are given here; the optional
    // ones follow before Open.
    auto q = dados::Prepara(sql, {{"TABELA", Produto.TabelaPreco}, {"CODIGO", Produto.Codigo}});
    // Set under the same test that added :CONDICAO, since otherwise the statement would have no
    // such parameter.
    if (Produto.PorCondicao) q->ParamByName("CONDICAO")->SetValue(dados::OuNulo(Produto.CondicaoPagamento));
    if (Produto.NotaDevolucao > 0) q->ParamByName("NOTA_DEVOLUCAO")->SetValue(Produto.NotaDevolucao);
    q->Open();
    // One matching price row is enough; the price itself is not looked at.
    if (q->IsEmpty())
        return TRecusa{"Este produto não pertence à tabela de preço selecionada ! ", mtWarning,
                       "CODIGO_PRODUTO"};
    return std::nullopt;
}

TVeredito LinhaDoRepresentante(std::optional<Chave> Linha, std::optional<Chave> Representante) {
    if (dados::Existe("SELECT /*PRG#271*/ 1 FROM TORVA_VEN.LINHA_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = "
                      ":AGENTE AND SEQUENCIAL_LINHA = :LINHA",
                      {{"AGENTE", dados::OuNulo(Representante)}, {"LINHA", dados::OuNulo(Linha)}}))
        return std::nullopt;
    // A missing link between agent and line is a refusal: lines have to be granted, not blocked.
    return TRecusa{
        "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do cadastro do agente.",
        mtWarning, "CODIGO_PRODUTO"};
}

TVeredito MaterialLiberado(std::optional<Chave> Material) {
    const std::optional<String> tipo = dados::Valor<String>(
        "SELECT /*PRG#271*/ H.TIPO FROM TORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL H "
        "WHERE H.CODIGO_MATERIAL = :codigo_material "
        "AND H.DATA = (SELECT MAX(H2.DATA) FROM TORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL H2 "
        "WHERE H2.CODIGO_MATERIAL = :codigo_material)",
        {{"codigo_material", dados::OuNulo(Material)}});
    // Only the newest entry counts, so a later entry of another type lifts an earlier "B". A
    // material with no history is accepted.
    if (tipo && *tipo == "B")
        return TRecusa{"Não é possível realizar esta operação com um material bloqueado", mtWarning,
                       "CODIGO_PRODUTO"};
    return std::nullopt;
}

}  // namespace regras
