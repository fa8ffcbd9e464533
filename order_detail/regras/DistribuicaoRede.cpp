/*
 * Keeps what the stores receive within what the order's items hold. The checks on totals end in
 * VerificaTotalDistribuido: DistribuicaoCoberta adds up one item's stored distribution for it, and
 * DistribuicaoDoPedidoCoberta repeats that item by item. The checks on one store's quantity and on
 * choosing a store use their arguments alone.
 */
#include "order_detail/regras/DistribuicaoRede.h"

#include <cmath>

#include "framework/Colunas.h"

namespace regras {

TVeredito VerificaTotalDistribuido(double QuantidadeItem, double TotalDistribuido) {
    // Whole thousandths keep binary fractions from causing a false refusal: 0.1 + 0.2 is slightly
    // above 0.3 as a double, but both sides become 300.
    const auto milesimos = [](double v) { return static_cast<long long>(std::llround(v * 1000)); };
    if (milesimos(TotalDistribuido) <= milesimos(QuantidadeItem)) return std::nullopt;
    return TRecusa{
        "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido. Por favor verifique.",
        mtError, ""};
}

TVeredito DistribuicaoCoberta(std::optional<dados::Chave> Item, double Quantidade) {
    if (!Item) return std::nullopt;
    String soma;
    // Builds "NVL(QUANTIDADE_1, 0) + ... + NVL(QUANTIDADE_50, 0)". Each column needs its own NVL,
    // because a single null would make the row's whole sum null. The 50 here and the limit in
    // VerificaLojaEscolhida must change together.
    for (int n = 1; n <= 50; ++n)
        soma += (n == 1 ? "" : " + ") + String("NVL(QUANTIDADE_") + std::to_string(n) + ", 0)";
    const std::optional<double> distribuido = dados::Valor<double>(
        "SELECT /*PRG#270*/ SUM(" + soma +
            ") FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO",
        {{"SEQUENCIAL_ITEM_PEDIDO", *Item}});
    return VerificaTotalDistribuido(Quantidade, distribuido.value_or(0));
}

namespace {
// The order's items and their quantities.
constexpr const char* NomesItensDoPedido[] = {"SEQUENCIAL_ITEM_PEDIDO", "QUANTIDADE"};
constexpr colunas::TConsulta ItensDoPedido{NomesItensDoPedido};
}  // namespace

TVeredito DistribuicaoDoPedidoCoberta(dados::Chave Pedido) {
    TOwned<TQuery> itens = dados::Abre(
        "SELECT /*PRG#270*/ SEQUENCIAL_ITEM_PEDIDO, NVL(QUANTIDADE, 0) QUANTIDADE FROM TORVA_VEN.ITEM_PEDIDO "
        "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ORDER BY SEQUENCIAL_ITEM_PEDIDO",
        {{"SEQUENCIAL_PEDIDO", Pedido}});
    // Stops at the first refused item, in order of its sequence number, and runs one more query
    // for each item visited.
    for (itens->First(); !itens->Eof(); itens->Next())
        if (TVeredito v = DistribuicaoCoberta(
                dados::ChaveDe(colunas::Campo<ItensDoPedido>(itens, "SEQUENCIAL_ITEM_PEDIDO")),
                colunas::Campo<ItensDoPedido>(itens, "QUANTIDADE")->AsFloat()))
            return v;
    return std::nullopt;
}

TVeredito VerificaQuantidadeLoja(double Quantidade) {
    if (!(Quantidade < 0)) return std::nullopt;
    return TRecusa{
        "Operação não permitida! A quantidade distribuída a uma loja não pode ser negativa. Por favor verifique.",
        mtError, ""};
}

TVeredito VerificaLojaEscolhida(const String& SituacaoCliente, int Escolhidas) {
    if (SituacaoCliente == "B")
        return TRecusa{"ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.", mtError, ""};
    // The 1 stands for the store being chosen now: with 49 already chosen it is the 50th and
    // passes, with 50 it is refused.
    if (Escolhidas + 1 > 50)
        return TRecusa{
            "ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor verifique.",
            mtError, ""};
    return std::nullopt;
}

}  // namespace regras
