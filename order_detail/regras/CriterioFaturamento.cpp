#include "order_detail/regras/CriterioFaturamento.h"

namespace regras {

TVeredito UnidadeFaturamento(std::optional<Chave> Material, const String& Unidade, String& Descricao) {
    const std::optional<String> nome = dados::Valor<String>(
        "SELECT /*PRG#271*/ U.DESCRICAO FROM TORVA_MAT.UNIDADE_MEDIDA U JOIN TORVA_MAT.CONVERSAO_UNIDADE C "
        "ON C.UNIDADE_MEDIDA_CONVERSAO = U.CODIGO_UNIDADE_MEDIDA WHERE C.CODIGO_MATERIAL = :MATERIAL "
        "AND U.CODIGO_UNIDADE_MEDIDA = :UNIDADE",
        {{"MATERIAL", dados::OuNulo(Material)}, {"UNIDADE", Unidade}});
    if (!nome)
        return TRecusa{
            "Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de unidade do cadastro de produto.",
            mtWarning, "UNIDADE_MEDIDA_FATURAMENTO"};
    Descricao = *nome;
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
