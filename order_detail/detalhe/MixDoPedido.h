// TMixDoPedido: the minimum price of the order's items and the planned quantity of a mix order (the
// price table negotiates the quantity per order). It keeps the minimum price each item's conditions
// give (the grid's "Preço Mínimo" column), the quantity still missing for the planned one, and reprices
// every item at its minimum price for the quantity reached ("Calcular").
//
// The detail makes it once its controls are made, owned by the detail (New<TMixDoPedido>(this, ...)),
// answers its item face (TDetalheDoItem: the order row, whether it may change, the price lookup) and
// what a mix asks besides (TDetalheDoMix), and wires the calculate button to it.
#pragma once

#include <map>

#include "framework/Dados.h"
#include "rtl/Component.h"

class TButton;
class TDetalheDoItem;
class TPanel;
class TQuery;
class TWinControl;

// What a mix order asks of the detail besides its item face.
class TDetalheDoMix {
  public:
    virtual ~TDetalheDoMix() = default;
    // The price table negotiates the quantity per order.
    virtual bool QtdeNegociadaMix() const = 0;
    // The company chosen on the order list (0 without one).
    virtual Int64 EmpresaDaLista() const = 0;
    // Saves the order as the detail's save button does.
    virtual void GravaPedido() = 0;
};

// The detail's controls and dataset the mix works on, under the detail's names.
struct TControlesMix {
    TComponentRef<TButton> btnCalcular;
    TComponentRef<TWinControl> cxGridItens;
    TComponentRef<TPanel> pnlMensagemGrid;  // the grid's message on prices below the minimum
    TComponentRef<TQuery> Q_Item_Pedido;
};

class TMixDoPedido : public TComponent {
    TORVA_CLASS(TMixDoPedido, TComponent)
  public:
    // AlterandoItem: an item quantity is being changed (the list's validation reads it while the
    // order is saved).
    TMixDoPedido(TComponent* Detalhe, TDetalheDoItem& Item, TDetalheDoMix& Mix, bool& AlterandoItem,
                 const TControlesMix& Controles);

    // The minimum price of every item for the order's conditions (one lookup statement for all the
    // items); the price the last refresh found for an item (0 when none).
    void AtualizaPrecoMinimoItens();
    double PrecoMinimoItem(dados::Chave Item) const;
    // The quantity still missing for the planned quantity, never below 0 (RESTANTE_MIX_PRODUTO).
    void AtualizaRestanteMix();
    void btnCalcularClick(TObject* Sender);

  private:
    TDetalheDoItem& item_;
    TDetalheDoMix& mix_;
    bool& alterandoItem_;
    TControlesMix c_;
    // The minimum price of each item (by SEQUENCIAL_ITEM_PEDIDO), from the last refresh.
    std::map<dados::Chave, double> precoMinimoItens_;

    TQuery* Pedido() const;
    // Saves the order when it may still change, else cancels its edit; either way back to edit.
    bool GravaOuCancela();
    // Writes each item's minimum price for the items' total, in one transaction.
    void GravaPrecosMinimos(double Total);
};
