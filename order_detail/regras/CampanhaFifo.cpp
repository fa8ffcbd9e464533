#include "order_detail/regras/CampanhaFifo.h"

namespace regras {

TVeredito CampanhaCadastrada(Chave Campanha, String& Descricao) {
    const std::optional<String> nome = dados::Valor<String>(
        "SELECT /*PRG#271*/ DESCRICAO FROM TORVA_VEN.CAMPANHA_FIFO WHERE ID_CAMPANHA_FIFO = :CAMPANHA",
        {{"CAMPANHA", Campanha}});
    if (!nome)
        return TRecusa{"Não foi localizado Campanha. Por favor verifique.", mtWarning, "ID_CAMPANHA_FIFO"};
    Descricao = *nome;
    return std::nullopt;
}

TVeredito CampanhaVigente(const TCampanhaDoItem& c) {
    if (dados::Existe(
            "SELECT /*PRG#271*/ 1 FROM TORVA_VEN.CAMPANHA_FIFO C JOIN TORVA_VEN.CAMPANHA_FIFO_ITEM CI "
            "ON CI.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO JOIN TORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = "
            "CI.SEQUENCIAL_PRODUTO "
            "WHERE C.ID_CAMPANHA_FIFO = :CAMPANHA AND C.CODIGO_EMPRESA = :EMPRESA "
            "AND :DATA BETWEEN C.DATA_VIGENCIA_INICIAL AND C.DATA_VIGENCIA_FINAL AND P.CODIGO_PRODUTO = "
            ":CODIGO",
            {{"CAMPANHA", c.Campanha},
             {"EMPRESA", dados::OuNulo(c.Empresa)},
             {"DATA", c.DataEmissao},
             {"CODIGO", c.CodigoProduto}}))
        return std::nullopt;
    return TRecusa{"Data de vigência da campanha " + IntToStr(c.Campanha) +
                       " está fora da data de emissão deste pedido!",
                   mtWarning, "ID_CAMPANHA_FIFO"};
}

}  // namespace regras
