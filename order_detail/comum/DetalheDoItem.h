// What the item form reads and asks of the order detail that opened it (its owner). The detail
// (TF_DigitacaoPedidoDetalhe) answers it; the item form reaches it with Abridor<TDetalheDoItem>(this).
#pragma once

#include "framework/Dados.h"
#include "rtl/SysUtils.h"

class TDataSet;
class TDataSource;
class TQuery;

class TDetalheDoItem {
  public:
    virtual ~TDetalheDoItem() = default;

    // ---- the order and its items ----
    // The order row the detail edits (the order list's MainTable), null when none.
    virtual TQuery* PedidoDoDetalhe() const = 0;
    // The detail's item data source, which the item form's data controls are bound to.
    virtual TDataSource* FonteItens() const = 0;
    // Whether the order may still be changed (not a child, closed, invoiced, re-invoiced or cancelled
    // order, nor one with a seal).
    virtual bool alterarPedido() = 0;
    // The category demands the return invoice (its panel shown): the item's shipping mode stays.
    virtual bool PedeNotaDevolucao() const = 0;

    // ---- what the detail read for the order ----
    // The company produces to order (the item's sale type is shown).
    virtual bool ProducaoSobEncomenda() const = 0;
    // The order's category uses the commercial stock quota.
    virtual bool ValidaCotaEstoqueComercial() const = 0;
    // The customer requires its purchase order in the invoice; the category an auxiliary quantity.
    virtual bool ExigePedidoCompraXML() const = 0;
    virtual bool ExigeQtdeAuxiliar() const = 0;
    // The currency index code of the order's price table (0 but for companies of country 5860).
    virtual dados::Chave IndiceDolar() const = 0;

    // ---- the price lookups ----
    // The SQL of the price tables offered for the order (Tipo "P": every column, for a subquery).
    virtual String alimentaSqlTabelaPreco(const String& Tipo) = 0;
    // Opens the server's price row of a product for the order (PPL_TABELA_PRECO) and gives it; the
    // row stays open until the next lookup.
    virtual TDataSet* AbrePrecoTabela(dados::Chave TabelaPreco, dados::Chave Produto, dados::Chave Empresa,
                                      dados::Chave Cliente, dados::Chave CondicaoPagamento,
                                      dados::Chave Linha, dados::Chave RegiaoVenda,
                                      dados::Chave Representante, dados::Chave EspecieCobranca,
                                      dados::Chave SecaoComercial, double Peso, double Quantidade,
                                      dados::Chave ItemPedido, dados::Chave CampanhaFifo, TDateTime Data) = 0;

    // ---- what the item form tells the detail ----
    // The product line of the product typed, which the detail's price lookups and item validation use.
    virtual dados::Chave LinhaDoProduto() const = 0;
    virtual void DefineLinhaProduto(dados::Chave Linha) = 0;
    // The product the item held when the item form showed it (the item validation's previous product).
    virtual void DefineProdutoAnterior(dados::Chave Produto) = 0;
    // The item form closed: the detail counts an item as entered, gives the focus back to the top of
    // its header and reads its items again (unless they are being edited).
    virtual void ItemFechado() = 0;
};
