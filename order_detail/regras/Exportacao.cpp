/*
 * Validates the export links of an order item at three levels: the entry invoice a link points to,
 * the link's own fields, and the total of the stored links against the item. QuantidadeExportada
 * reads the table, so it sees a link only once that link has been written.
 */
#include "order_detail/regras/Exportacao.h"

namespace regras {

TVeredito NotaEntradaExportacao(const Variant& Nota, TOwned<TQuery>& Colunas) {
    // Colunas receives the opened query even when the invoice is refused, replacing what the
    // caller held. EXISTS keeps an invoice with several matching items to one row, and TRUNC lets
    // a nature with decimals, such as 1501.01, match 1501.
    Colunas = dados::Abre(
        "SELECT /*PRG#271*/ N.NOTA_ENTRADA, N.DATA_ENTRADA, N.SERIE, F.CODIGO_FORNECEDOR || '-' || "
        "F.RAZAO_SOCIAL FORNECEDOR FROM TORVA_MAT.NOTA_ENTRADA N "
        "LEFT JOIN TORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
        "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND EXISTS (SELECT 1 FROM TORVA_MAT.ITEM_ENTRADA I WHERE "
        "I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND TRUNC(I.CODIGO_NATUREZA_OPERACAO) IN "
        "(1501, "
        "2501))",
        {{"NOTA", Nota}});
    if (!Colunas->IsEmpty()) return std::nullopt;
    return TRecusa{
        "Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste item! Por favor verifique!",
        mtWarning, "SEQUENCIAL_NOTA_ENTRADA"};
}

TVeredito LinkExportacao(const String& NumeroRE, double QuantidadeExportada) {
    if (Trim(NumeroRE).empty())
        return TRecusa{
            "Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor verifique!",
            mtError, "NUMERO_RE"};
    if (QuantidadeExportada <= 0)
        return TRecusa{"Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!",
                       mtError, "QUANTIDADE_EXPORTADA"};
    return std::nullopt;
}

// Both directions are refused, since the total has to equal the item's quantity. Without links the
// sum is null and counts as 0, so an item of 10 kilos is refused as "menor que".
TVeredito QuantidadeExportada(std::optional<Chave> Item, double QuantidadeItem) {
    const double exportado =
        dados::Valor<double>(
            "SELECT /*PRG#271*/ ROUND(SUM(QUANTIDADE_EXPORTADA), 3) FROM "
            "TORVA_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO",
            {{"SEQUENCIAL_ITEM_PEDIDO", dados::OuNulo(Item)}})
            .value_or(0);
    if (exportado == QuantidadeItem) return std::nullopt;
    return TRecusa{String("Atenção! Na aba exportação, a quantidade informada que será exportada ") +
                       (exportado > QuantidadeItem ? "está maior que" : "está menor que") +
                       " a quantidade do item do Pedido! Quantidade exportada:" + FloatToStr(exportado) +
                       ", Quantidade do pedido:" + FloatToStr(QuantidadeItem) + ".  Por Favor verifique!",
                   mtError, ""};
}

}  // namespace regras
