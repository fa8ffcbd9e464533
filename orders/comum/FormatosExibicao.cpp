#include "orders/comum/FormatosExibicao.h"

#include <cstring>

#include "db/DB.h"

const std::vector<TFormatosDoConjunto>& FormatosExibicao() {
    // the load-list dialogs' candidates (the dialog with loading order is another form)
    const std::vector<std::pair<const char*, const char*>> candidatos = {
        {"VALOR_TOTAL", ",0.00"}, {"PESO_TOTAL_PEDIDO", "###,###0.000"}};
    static const std::vector<TFormatosDoConjunto> tabela = {
        {"F_AdicionaPedidoRomaneio.Q_Pedidos", candidatos},
        {"F_AdicionaPedidoRomaneioCarregamento.Q_Pedidos", candidatos},
        // the orders on the load list
        {"Q_Pedido_Romaneio", {{"VALOR_TOTAL", ",0.00"}, {"PESO_TOTAL_PEDIDO", "###,###0.000"}}},
        // the order list: the order row and its items' level
        {"F_DigitacaoPedido.MainTable",
         {{"DESCONTO_PROMOCIONAL", ",0.000000"},
          {"DESCONTO_ESPECIAL", ",0.00"},
          {"DESCONTO_DUPLICATA", ",0.00"},
          {"VALOR_FRETE", ",0.00"},
          {"PESO", ",0.000;(,0.000)"},
          {"TOTAL_DESCONTOS", ",0.00;(,0.00)"},
          {"VALOR_TOTAL_GRID", ",0.00;(,0.00)"}}},
        {"Q_ItemPedido",
         {{"QUANTIDADE", "0.000"},
          {"PESO_LIQUIDO", "0.000"},
          {"QUANTIDADE_ORIGINAL", "0.000"},
          {"VALOR_UNITARIO", ",0.00"},
          {"VALOR_TOTAL", ",0.00"}}},
        // the detail's items (in a company whose order tables are in the foreign currency, the items
        // show their totals with three decimals instead)
        {"Q_Item_Pedido",
         {{"DESCONTO", "#,###,###,##0.00"},
          {"VALOR_UNITARIO", "###,##0.0000"},
          {"VALOR_UNITARIO_FATURAMENTO", "###,##0.0000"},
          {"PRECO_CUSTO", "###,##0.00"},
          {"PESO_MINIMO_EXPEDICAO", "###,##0.00"},
          {"VALOR_TOTAL_FATURAMENTO", "###,##0.00"},
          {"QUANTIDADE_FATURAMENTO", "###,###0.000"},
          {"QUANTIDADE_AUXILIAR", "###,###0.000"},
          {"QUANTIDADE_EXPEDIDO", "###,###0.000"},
          {"PESO_ITEM", "###,###0.000"},
          {"QUANTIDADE_ITEM", "###,##0.#"},
          {"VALOR_TOTAL", "#,###,###,##0.00"},
          {"VALOR_TOTAL_GERAL_PEDIDO", "###,##0.00"}}},
        {"Q_Peso", {{"PESO_BRUTO", "#,###,###,##0.000"}}},
        // the detail's commission tab and its chain-store distribution
        {"Q_ItemComissao",
         {{"VALOR_BASE", "###,###0.00"},
          {"ALIQUOTA_COMISSAO", "###,###0.00"},
          {"VALOR_COMISSAO", "###,###0.00"}}},
        {"Q_ItemDistribuicaoRede",
         {{"TOTAL_DISTRIBUIDO", "###,###0.000"},
          {"PESO_ITEM", "###,###0.000"},
          {"QUANTIDADE_ITEM", "###,##0.#"}}},
        // the item form's indirect-export invoices
        {"Q_ItemPedidoExportacao",
         {{"QUANTIDADE_EXPORTADA", "###,###0.000"}, {"QUANTIDADE", "###,###0.000"}}},
        // the cut list: the pending cuts and the discarded ones
        {"Q_Pendentes",
         {{"VALOR_TOTAL_ITEM", "###,##0.00"},
          {"PESO_CORTE", "###,##0.000"},
          {"DISPONIVEL_PESO", "###,##0.000"}}},
        {"Q_Descartados", {{"VALOR_UNITARIO", "###,##0.0000"}, {"PESO_CORTE", "###,##0.000"}}},
        // the card-payment history
        {"Q_HistoricoTransacaoPagamento", {{"VALOR", ",0.00"}}},
        // the price-release list
        {"F_LiberacaoPreco.MainTable",
         {{"Preço Anterior", "##,###,##0.0000"},
          {"Preço Liberado", "##,###,##0.0000"},
          {"PRECO_CUSTO_ANTERIOR", "##,###,##0.0000"},
          {"PRECO_CUSTO_LIBERADO", "##,###,##0.0000"},
          {"COMISSAO", "##,###,##0.00"}}},
        // the multi-product price-release sheet (a table that prices by the units sold shows the
        // planned quantity in that column instead, with no decimals)
        {"F_LiberacaoPrecoProduto.Q_Produtos",
         {{"PRECO_ANTERIOR", ",0.00"},
          {"PRECO_LIBERADO", ",0.00"},
          {"COMISSAO", ",0.00"},
          {"PESO_MINIMO_LIBERACAO", ",0.000"}}},
        // the credit-limit change requests
        {"F_Solicita_Alteracao_Limite_Credito.MainTable",
         {{"VALOR_SOLICITADO", "###,###,##0.00"}, {"VALOR_APROVADO", "###,###,##0.00"}}},
    };
    return tabela;
}

const TFormatosDoConjunto* FormatosDe(const char* Conjunto) {
    for (const TFormatosDoConjunto& t : FormatosExibicao())
        if (std::strcmp(t.Conjunto, Conjunto) == 0) return &t;
    return nullptr;
}

const TFormatosDoConjunto* FormatosDe(const TDataSet* Conjunto) {
    if (const TComponent* dono = Conjunto->Owner())
        if (const TFormatosDoConjunto* t = FormatosDe((dono->Name() + "." + Conjunto->Name()).c_str()))
            return t;
    return FormatosDe(Conjunto->Name().c_str());
}

void AplicaFormatos(TDataSet* Conjunto) {
    const TFormatosDoConjunto* tabela = FormatosDe(Conjunto);
    if (tabela == nullptr) return;
    for (const auto& [campo, formato] : tabela->Campos)
        if (auto* f = dynamic_cast<TNumericField*>(Conjunto->FindField(campo))) f->SetDisplayFormat(formato);
}
