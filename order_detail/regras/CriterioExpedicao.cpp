/*
 * Decides whether a change to an item's shipping criteria, quantity or slaughter destination may
 * stand: std::nullopt lets it through, a TRecusa carries the message and, where there is one, the
 * field to correct. The limit on criteria lives in QuantidadeCriterio, and CriteriosCobertos
 * reuses it from the item's side. Checks that read stored rows answer for the moment of their
 * query, so a later write by another session can change the answer.
 */
#include "order_detail/regras/CriterioExpedicao.h"

#include <cmath>

namespace regras {

TVeredito CriterioManual(Chave CampanhaFifo) {
    if (CampanhaFifo == 0) return std::nullopt;
    return TRecusa{"Para a campanha FIFO o critério de Expedição será incluido automaticamente!", mtWarning,
                   ""};
}

TVeredito CriterioAutomatico(bool Automatico, bool Exclusao) {
    if (!Automatico) return std::nullopt;
    return TRecusa{Exclusao ? "Critério de Expedição incluido automaticamente, não será possível Excluir !"
                            : "Critério de Expedição incluido automaticamente, não será possível Alterar !",
                   mtWarning, ""};
}

TVeredito QuantidadeCriterioPositiva(const Variant& Quantidade) {
    // Tested after conversion to the column's precision: 0.0004 is above zero as typed but would
    // be stored as 0, so it is refused.
    if (dados::ComoGravado(dados::Real(Quantidade), "TORVA_VEN.CRITERIO_EXPEDICAO.QUANTIDADE") > 0)
        return std::nullopt;
    return TRecusa{"A quantidade do critério deve ser maior que zero. Por favor verifique.", mtWarning,
                   "QUANTIDADE"};
}

TVeredito CriteriosCobertos(std::optional<Chave> Item, std::optional<Chave> Produto, double Quantidade) {
    if (!Item) return std::nullopt;
    // Units in one of the product: with a composition adding up to 12, a quantity of 5 allows 60
    // units of criteria. Without composition rows, or without a product, the SUM is null and the
    // factor becomes 1.
    const double porUnidade =
        dados::Valor<double>(
            "SELECT /*PRG#271*/ SUM(C.QUANTIDADE) FROM TORVA_VEN.COMPOSICAO C WHERE C.SEQUENCIAL_PRODUTO = :PRODUTO",
            {{"PRODUTO", dados::OuNulo(Produto)}})
            .value_or(1);
    // The two zeros say that no criterion is being posted or replaced, so the stored total alone
    // is measured against the new units.
    return QuantidadeCriterio({Item, 0, 0, Quantidade * porUnidade});
}

TVeredito ReservasCobertas(std::optional<Chave> Item, double Quantidade) {
    if (!Item) return std::nullopt;
    // Pallets and boxes are totalled in separate subqueries, since joining the two tables would
    // multiply their rows. NVL is needed because a null pallet sum would make the whole addition
    // null and hide the boxes.
    const double reservado =
        dados::Valor<double>(
            "SELECT /*PRG#271*/ NVL((SELECT SUM(RP.QUANTIDADE_RESERVADA) FROM TORVA_VEN.ITEM_RESERVA_PALLET RP "
            "WHERE RP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO), 0) + (SELECT COUNT(*) FROM "
            "TORVA_VEN.ITEM_RESERVA_CAIXA RC WHERE RC.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO) FROM DUAL",
            {{"SEQUENCIAL_ITEM_PEDIDO", *Item}})
            .value_or(0);
    // Rounds halves up on both sides: with 10 reserved, a quantity of 9.6 counts as 10 and passes,
    // while 9.4 counts as 9 and is refused.
    const auto inteiro = [](double v) { return std::floor(v + 0.5); };
    if (inteiro(Quantidade) >= inteiro(reservado)) return std::nullopt;
    return TRecusa{
        "Operação não permitida! A quantidade do item não pode ser menor que a quantidade reservada (" +
            FloatToStr(inteiro(reservado)) + "). Por favor verifique.",
        mtWarning, "QUANTIDADE"};
}

// The former quantity is taken off because the stored sum still includes it. With 30 stored,
// changing a criterion from 10 to 15 gives 30 - 10 + 15 = 35, which fits an item of 40 units.
TVeredito QuantidadeCriterio(const TQuantidadeCriterio& c) {
    const std::optional<double> gravado = dados::Valor<double>(
        "SELECT /*PRG#271*/ SUM(C.QUANTIDADE) FROM TORVA_VEN.CRITERIO_EXPEDICAO C JOIN "
        "TORVA_VEN.ITEM_PEDIDO IT "
        "ON IT.SEQUENCIAL_ITEM_PEDIDO = C.SEQUENCIAL_ITEM_PEDIDO WHERE C.SEQUENCIAL_ITEM_PEDIDO = "
        ":SEQUENCIAL_ITEM_PEDIDO AND IT.TIPO_UNIDADE_MEDIDA = 'U'",
        {{"SEQUENCIAL_ITEM_PEDIDO", dados::OuNulo(c.Item)}});
    // the criterion's quantity as CRITERIO_EXPEDICAO.QUANTIDADE stores it
    const double total = gravado.value_or(0) - c.QuantidadeAnterior +
                         dados::ComoGravado(c.Quantidade, "TORVA_VEN.CRITERIO_EXPEDICAO.QUANTIDADE");
    if (total <= c.UnidadesItem) return std::nullopt;
    return TRecusa{"Quantidade do critério(" + FloatToStr(total) +
                       ") deve ser menor ou igual a quantidade do Pedido(" + FloatToStr(c.UnidadesItem) +
                       ")!!\r\rObs: Aqui é considerado a quantidade da composição do produto.",
                   mtWarning, "QUANTIDADE"};
}

TVeredito CamposCriterio(const TCamposCriterio& c) {
    auto recusa = [](const char* Mensagem, const char* Campo) {
        return TRecusa{Mensagem, mtInformation, Campo};
    };
    // The date rule wins when both flags are set, and a criterion with neither flag passes
    // unchecked. Equal dates are accepted as a period of one day.
    if (c.PorData) {
        if (!c.DataInicial) return recusa("Data Inicial Deve Ser Preenchida.", "DATA_INICIAL");
        if (!c.DataFinal) return recusa("Data Final Deve Ser Preenchida.", "DATA_FINAL");
        if (*c.DataFinal < *c.DataInicial)
            return recusa("Data Inicial Deve Ser Menor Que a Data Final", "DATA_INICIAL");
    } else if (c.PorLote && Trim(c.NumeroLote).empty()) {
        return recusa("Número do Lote dev ser Preenchido.", "NUMERO_LOTE");
    }
    return std::nullopt;
}

// Descricao is written only on success, so after a refusal the caller still holds its former text.
// A null ATIVO counts as active.
TVeredito DestinoAbate(const Variant& Destino, String& Descricao) {
    const std::optional<String> nome = dados::Valor<String>(
        "SELECT /*PRG#271*/ DESCRICAO FROM TORVA_PEC.DESTINO_ABATE WHERE ID_DESTINO_ABATE = :DESTINO "
        "AND NVL(ATIVO, 1) = 1",
        {{"DESTINO", Destino}});
    if (!nome) return TRecusa{"Destino Abate não cadastrado ou inativo!", mtWarning, "ID_DESTINO_ABATE"};
    Descricao = *nome;
    return std::nullopt;
}

}  // namespace regras
