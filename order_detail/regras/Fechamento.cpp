/*
 * Judges whether an order may be closed, each check returning either nothing or a refusal with its
 * message and severity. The first four decide from their arguments alone. The last runs two
 * queries and reports its findings beside the verdict, so a caller can tell an order the minimum
 * did not apply to from one that met it.
 */
#include "order_detail/regras/Fechamento.h"

#include "rtl/SysUtils.h"

namespace regras {

TVeredito VerificaClienteRemessa(bool RemessaPorContaEOrdem, std::optional<dados::Chave> ClienteRemessa) {
    // A missing key reads as 0, so no customer and customer 0 are refused alike, but only when the
    // shipment flag is set.
    if (!RemessaPorContaEOrdem || ClienteRemessa.value_or(0) > 0) return std::nullopt;
    return TRecusa{
        "Atenção! É necessário informar o Cliente na aba Remessa por Conta e Ordem. Por favor verifique.",
        mtWarning, ""};
}

TVeredito VerificaItensDoPedido(bool SemItens) {
    if (!SemItens) return std::nullopt;
    return TRecusa{"Atenção! É Necessário informar os itens do pedido.", mtWarning, ""};
}

TVeredito VerificaQuantidadePrevista(double QuantidadePrevista, double TotalItens) {
    // Equality passes: 100 planned against 100 in items is accepted, 100 against 99.5 is refused.
    if (QuantidadePrevista <= TotalItens) return std::nullopt;
    return TRecusa{
        "Atenção! O Total de itens do Pedido não atingiu a quantidade Prevista! Ajuste a Quantidade Prevista para realizar o Fechamento do Pedido!",
        mtError, ""};
}

TVeredito VerificaPedidoCliente(const String& PedidoCliente) {
    // Trimmed first, so a field holding only blanks counts as empty.
    const String pedido = Trim(PedidoCliente);
    if (!pedido.empty() && pedido != "S/N") return std::nullopt;
    return TRecusa{"Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!",
                   mtError, ""};
}

TVereditoMinimo VerificaMinimoEspecie(const TMinimoEspecie& Pedido) {
    TVereditoMinimo r;
    r.ItensExpedidosSemQuantidade = static_cast<int>(
        dados::Valor<Int64>("SELECT /*PRG#270*/ COUNT(*) QTD_ITEM_EXPEDIDO FROM TORVA_VEN.ITEM_PEDIDO "
                            "WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND EXPEDIDO = 1 AND QUANTIDADE_EXPEDIDO = 0",
                            {{"PEDIDO", Pedido.Pedido}})
            .value_or(0));
    TOwned<TQuery> especie = dados::Abre(
        "SELECT /*PRG# 0263*/ PEDIDO_MINIMO FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES "
        "WHERE ID_ESPECIE_COBRANCA = :ESPECIE AND CODIGO_REPRESENTANTE = :REPRESENTANTE",
        {{"ESPECIE", Pedido.Especie}, {"REPRESENTANTE", Pedido.Representante}});
    // Aplica is still false on this way out; an item shipped without quantity keeps the order from
    // leaving here.
    if ((especie->IsEmpty() || Pedido.SemItens) && r.ItensExpedidosSemQuantidade == 0) return r;
    r.Aplica = true;
    const double minimo =
        especie->IsEmpty() || especie->Fields()[0]->IsNull() ? 0 : especie->Fields()[0]->AsFloat();
    const double total = Pedido.SemItens ? 0 : Pedido.ValorTotal;
    // With a minimum of 500, a total of 480 is refused and 500 passes.
    if (minimo > total && r.ItensExpedidosSemQuantidade == 0)
        r.Recusa = TRecusa{"O Valor do pedido está abaixo do valor mínimo ( " +
                               FormatFloat("##,###,##0.00", minimo) + " ) para a Espécie Pagamento ( " +
                               Pedido.EspecieTexto + " )!",
                           mtError, ""};
    return r;
}

}  // namespace regras
