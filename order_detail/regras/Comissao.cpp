#include "order_detail/regras/Comissao.h"

namespace regras {

TVeredito ComissaoProposta(const TComissaoDoItem& c) {
    if (c.ProdutoCadastrado && !c.ComProposta && !c.ComissaoPorPedido && c.AgenteComTipo &&
        c.Composicao != "R")
        return TRecusa{"Verifique a configuração do Tipo de Comissão do Agente: !", mtWarning, ""};
    return std::nullopt;
}

TVeredito AlteracaoComissao(int Modo, double Comissao, double Proposta) {
    if (Modo == 0 && Comissao < Proposta)
        return TRecusa{"Usuário não possui permissão para reduzir o percentual de comissão!", mtInformation,
                       "COMISSAO"};
    if (Modo == 1 && Comissao > Proposta)
        return TRecusa{"Usuário não possui permissão para aumentar o percentual de comissão!", mtInformation,
                       "COMISSAO"};
    return std::nullopt;
}

TVeredito FaixaComissao(double ComissaoGravada) {
    if (ComissaoGravada >= 0 && ComissaoGravada <= 100) return std::nullopt;
    return TRecusa{"O percentual de comissão deve estar entre 0 e 100. Por favor verifique.", mtWarning,
                   "COMISSAO"};
}

}  // namespace regras
