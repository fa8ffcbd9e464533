/*
 * Checks the unit, quantity and unit value under which an order item is billed.
 * MaterialFaturamento finds the material, and its optional result is what UnidadeFaturamento takes
 * to look the unit up among that material's conversions. UnidadeDoCriterio then compares the
 * billing unit with the item's own, a separate rule that the conversion lookup does not cover.
 */
#include "order_detail/regras/CriterioFaturamento.h"

#include "framework/Colunas.h"

namespace {

// The conversion unit of the material.
constexpr const char* NomesUnidadeConvertida[] = {"DESCRICAO"};
constexpr colunas::TConsulta UnidadeConvertida{NomesUnidadeConvertida};

}  // namespace

namespace regras {

TVeredito ValoresDoCriterio(double Quantidade, double ValorUnitario) {
    // Judged as the column would keep it, so a negative amount small enough to be stored as 0 is
    // not refused.
    if (dados::ComoGravado(Quantidade, "TORVA_VEN.ITEM_PEDIDO.QUANTIDADE_FATURAMENTO") < 0)
        return TRecusa{"A quantidade do critério de faturamento não pode ser negativa. Por favor verifique.",
                       mtWarning, "QUANTIDADE_FATURAMENTO"};
    if (dados::ComoGravado(ValorUnitario, "TORVA_VEN.ITEM_PEDIDO.VALOR_UNITARIO_FATURAMENTO") < 0)
        return TRecusa{
            "O valor unitário do critério de faturamento não pode ser negativo. Por favor verifique.",
            mtWarning, "VALOR_UNITARIO_FATURAMENTO"};
    return std::nullopt;
}

std::optional<Chave> MaterialFaturamento(const String& ProdutoFaturamento, const String& Produto) {
    String codigo = Trim(ProdutoFaturamento);
    // Only a blank billing code falls back to the item's product. A code that is filled in but not
    // registered yields nothing, not the material of the item's own product.
    if (codigo.empty()) codigo = Trim(Produto);
    return dados::Valor<Chave>(
        "SELECT /*PRG#271*/ CODIGO_MATERIAL FROM TORVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO",
        {{"CODIGO", codigo}});
}

TVeredito UnidadeFaturamento(std::optional<Chave> Material, const String& Unidade, String& Descricao) {
    // With no material the bind is null, which equals nothing in SQL, so the result is empty and
    // the unit is refused. Descricao is left untouched in that case.
    TOwned<TQuery> unidade = dados::Abre(
        "SELECT /*PRG#271*/ U.DESCRICAO FROM TORVA_MAT.UNIDADE_MEDIDA U, TORVA_MAT.CONVERSAO_UNIDADE C "
        "WHERE U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO AND C.UNIDADE_MEDIDA_CONVERSAO = :UNIDADE "
        "AND C.CODIGO_MATERIAL = :MATERIAL",
        {{"MATERIAL", dados::OuNulo(Material)}, {"UNIDADE", Trim(Unidade)}});
    if (unidade->IsEmpty())
        return TRecusa{
            "Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de unidade do cadastro de produto.",
            mtWarning, "UNIDADE_MEDIDA_FATURAMENTO"};
    Descricao = colunas::Campo<UnidadeConvertida>(unidade, "DESCRICAO")->AsString();
    return std::nullopt;
}

TVeredito UnidadeDoCriterio(bool CriterioVisivel, const String& UnidadeFaturamento,
                            const String& UnidadeItem) {
    if (!CriterioVisivel || UnidadeFaturamento != UnidadeItem) return std::nullopt;
    return TRecusa{
        "A unidade de medida do critério de faturamento tem que ser diferente da unidade de medida informada no folder geral opção \"Tipo de Medida\".",
        mtError, "UNIDADE_MEDIDA_FATURAMENTO"};
}

}  // namespace regras
