/*
 * Compares a new quantity with what the stored item has already shipped, in units or weight as the
 * item is measured, and refuses anything lower.
 */
#include "order_detail/regras/QuantidadeItem.h"

namespace regras {

TVeredito QuantidadeExpedida(std::optional<Chave> Item, bool Unidade, double Quantidade) {
    // A column name cannot be a bind parameter, so it is picked from two fixed names and joined to
    // the text.
    const String coluna = Unidade ? "QUANTIDADE_EXPEDIDO" : "QUANTIDADE_PESO";
    const double expedido =
        dados::Valor<double>("SELECT /*PRG#271*/ SUM(NVL(" + coluna +
                                 ", 0)) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = "
                                 ":SEQUENCIAL_ITEM_PEDIDO",
                             {{"SEQUENCIAL_ITEM_PEDIDO", dados::OuNulo(Item)}})
            .value_or(0);
    // An item with no row or nothing shipped gives 0 and passes. With 12.5 shipped, 12 is refused
    // and 12.5 accepted.
    if (expedido > 0 && Quantidade < expedido)
        return TRecusa{"Este Item está Expedido. Somente quantidades maiores do que a expedida (" +
                           FormatFloat("###,###,##0.000", expedido) + ") serão aceitas.",
                       mtError, "QUANTIDADE"};
    return std::nullopt;
}

}  // namespace regras
