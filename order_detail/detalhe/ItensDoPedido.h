// TItensDoPedido: the order's items on the detail. It writes the item dataset's statements and answers
// its events: a new item's defaults, the item validation on the item being posted (the rule is
// order_detail/regras/ValidacaoItem; this part reads the row, the order and the detail's settings for
// it and writes its results back), the order's value by what the item adds or takes away, the item's
// own rows deleted with it, the formats and minimum-price column of the grid. It opens the item form
// for the add, alter and delete buttons, looks up the server's price row of a product and applies the
// price ceiling of the order's category.
//
// The detail makes it once its controls are made, owned by the detail (New<TItensDoPedido>(this, ...)),
// and wires the item buttons, the planned quantity's exit and the item form's close to it; the part
// sets the item dataset's events itself.
#pragma once

#include <functional>
#include <vector>

#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "rtl/Component.h"

namespace regras {
struct TItemPedido;
struct TPedidoDoItem;
struct TContextoItem;
struct TItemCalculado;
}  // namespace regras
struct TEstadoDoDetalhe;
struct TParametrosVenda;
class TControl;
class TDataSet;
class TFormularioItem;
class TItensDoDetalhe;
class TListaPedidos;
class TQuery;
class TSpeedButton;
class TUpdateSQL;
class TWinControl;

// The order's items as the detail's item dataset reads them (:SEQUENCIAL_PEDIDO, :V_INDICE_DOLAR).
String SqlItemPedido();

// What the items ask of the detail besides its order row and items.
struct TDetalheDosItens {
    // Saves the order row as the record editor does (a failing save raises).
    std::function<void()> Grava;
    // The items and the order's weight read again.
    std::function<void()> AbreItens;
    // Whether the order may still be changed.
    std::function<bool()> AlterarPedido;
    // The discount tab's figures for the order.
    std::function<void()> VisualizaDescontos;
    // The credit panel: its figures read again, marked for a new refresh.
    std::function<void()> AtualizaCreditoCliente;
    std::function<void()> PedeNovaAtualizacaoCredito;
    // The customer's credit, per-order and per-day limits with Pendente added to the order
    // (AtualizaItem: the available credit stored in the current item).
    std::function<TVeredito(double Pendente, bool AtualizaItem)> LimitesDoCliente;
    // The payment condition may change only while the order has no items.
    std::function<void()> HabilitaCondicaoPagamento;
    // A mix order's quantity still missing, the items' minimum prices and the price the last refresh
    // found for an item.
    std::function<void()> AtualizaRestanteMix;
    std::function<void()> AtualizaPrecoMinimoItens;
    std::function<double(dados::Chave Item)> PrecoMinimoItem;
};

// The detail's state the items read and change: what the show step read for the order and what the
// item being typed shares with the item form.
struct TEstadoDosItens {
    TEstadoDoDetalhe& Detalhe;  // the accepted header fields, whether an item was entered
    bool& AlterandoItem;        // an item quantity is being changed (the list's validation reads it)
    const bool& CategoriaAceita;
    const Integer& LimiteItens;  // the most items an order may have (0: no limit)
    const dados::Chave& CodigoPaisEmpresa;
    const double& TotalItensNota;
    const Integer& ExigePedidoCompraXML;
    const Integer& ExigeQtdeAuxiliar;
    // The show step refreshes the minimum prices itself once its other steps are done.
    const bool& AdiaPrecoMinimo;
    dados::Chave& Linha;            // the product line of the product typed
    dados::Chave& ProdutoAnterior;  // the product the item held before this edit
    // The currency index code of the order's price table (0 but for companies of country 5860).
    dados::Chave& IndiceDolar;
};

// The detail's controls and datasets the items work on, under the detail's names.
struct TControlesItens {
    TComponentRef<TUpdateSQL> UpdQ_Item_Pedido;
    TComponentRef<TQuery> Q_UpdateItemPedido;
    TComponentRef<TQuery> Q_PPL_TABELA_PRECO;  // the server's price row of a product
    TComponentRef<TQuery> Q_CALCULA_FATOR;
    TComponentRef<TQuery> Q_TipoComissao;
    TComponentRef<TQuery> Q_Valor;
    TComponentRef<TQuery> Q_VerificaExpedicao;
    TComponentRef<TQuery> Q_Credito_Cliente;
    TComponentRef<TQuery> Q_Peso;       // the order's weight
    TComponentRef<TQuery> Q_Categoria;  // the order's category
    TComponentRef<TControl> pnlNotaDevolucao;
    TComponentRef<TSpeedButton> B_Adiciona;
    TComponentRef<TSpeedButton> B_Altera;
    TComponentRef<TControl> edtQuantidadePrevista;
    // Where the focus goes when the item form closes: the first that takes it.
    std::vector<TComponentRef<TWinControl>> InicioDoCabecalho;
};

class TItensDoPedido : public TComponent {
    TORVA_CLASS(TItensDoPedido, TComponent)
  public:
    // Detail owns it and answers as Itens (the order row, its items).
    TItensDoPedido(TComponent* Detalhe, TItensDoDetalhe& Itens, TDetalheDosItens Pedido,
                   TEstadoDosItens Estado, const TControlesItens& Controles);

    // ---- the item buttons and the item form ----
    void B_AdicionaClick(TObject* Sender);
    // Also the item grid's double click.
    void B_AlteraClick(TObject* Sender);
    void B_ExcluiClick(TObject* Sender);
    // A mix order entering its planned quantity: the remaining quantity, and the first item's form
    // once the header is complete.
    void edtQuantidadePrevistaExit(TObject* Sender);
    // The item form closed (TDetalheDoItem::ItemFechado).
    void ItemFechado();

    // ---- the pricing helpers ----
    TDataSet* AbrePrecoTabela(dados::Chave TabelaPreco, dados::Chave Produto, dados::Chave Empresa,
                              dados::Chave Cliente, dados::Chave CondicaoPagamento, dados::Chave Linha,
                              dados::Chave RegiaoVenda, dados::Chave Representante,
                              dados::Chave EspecieCobranca, dados::Chave SecaoComercial, double Peso,
                              double Quantidade, dados::Chave ItemPedido, dados::Chave CampanhaFifo,
                              TDateTime Data);
    void ValidaPrecoMaximo(double PrecoUnitario, double PrecoTabela, double PrecoLiberado,
                           double PrecoMaximo);

  private:
    TItensDoDetalhe& itens_;
    TDetalheDosItens pedido_;
    TEstadoDosItens estado_;
    TControlesItens c_;
    // What the item being posted adds to the order's value, until it is written.
    double valorPendenteItem_ = 0;
    // The quantity of the item being posted before this edit (0 for a new item), for the automatic
    // cut's warning after the post.
    double quantidadeAntesDaEdicao_ = 0;

    TQuery* Pedido() const;
    TQuery* Itens() const;
    TListaPedidos* Lista() const;
    TParametrosVenda ParametrosDaLista() const;
    Int64 EmpresaDaLista() const;
    bool QtdeNegociadaMix() const;
    // The item form this detail opened (its latest), null when none.
    TFormularioItem* FormularioItem() const;
    void LiberaFormularioItem();
    // A price table that negotiates a quantity per order needs the planned quantity first.
    void RecusaMixSemQuantidadePrevista();

    // ---- the item dataset's events ----
    void Q_Item_PedidoBeforeOpen(TDataSet* DataSet);
    void Q_Item_PedidoAfterOpen(TDataSet* DataSet);
    void Q_Item_PedidoBeforeInsert(TDataSet* DataSet);
    void Q_Item_PedidoAfterInsert(TDataSet* DataSet);
    void Q_Item_PedidoBeforePost(TDataSet* DataSet);
    void Q_Item_PedidoAfterPost(TDataSet* DataSet);
    void Q_Item_PedidoBeforeDelete(TDataSet* DataSet);
    void Q_Item_PedidoAfterDelete(TDataSet* DataSet);
    void Q_PesoAfterOpen(TDataSet* DataSet);
    void AvisaCorteAutomatico();

    // ---- the item validation: the row, the order and the detail's settings it reads, and its results
    // written back ----
    regras::TItemPedido LeItemPedido() const;
    regras::TPedidoDoItem LePedidoDoItem() const;
    regras::TContextoItem ContextoItem();
    void EscreveItem(regras::TItemCalculado& Calculado);
    void LimitesCreditoItem(double Pendente);
    // After an item's refusal: the item form, when shown, puts the focus back where the item is typed.
    void FocaItemAposMensagem();
    bool CategoriaNecessitaAprovacao();
};
