// TLiberacaoDoItem: the price release of the detail's current item. It keeps the hidden release list
// (order_detail/comum/ListaLiberacaoPreco.h) the detail makes once it is created and frees when it goes,
// finds an existing release for the item's conditions and opens the list's editor on it, or on a new release
// filled from the item; the items are read again afterwards, also when the release fails.
//
// The detail makes it once its controls are made, owned by the detail (New<TLiberacaoDoItem>(this,
// ...)), answers the order row and its items (TItensDoDetalhe) and wires the release button to it.
#pragma once

#include "rtl/Component.h"

class TItensDoDetalhe;
class TListaLiberacaoPreco;
class TQuery;

// The detail's controls and dataset the release works on, under the detail's names.
struct TControlesLiberacao {
    TComponentRef<TQuery> Q_LiberacaoPreco;  // the release of the item's conditions
};

class TLiberacaoDoItem : public TComponent {
    TORVA_CLASS(TLiberacaoDoItem, TComponent)
  public:
    TLiberacaoDoItem(TComponent* Detalhe, TItensDoDetalhe& Itens, const TControlesLiberacao& Controles);

    // The hidden release list, owned by the detail: made when the detail is created, freed when it
    // is destroyed.
    void CriaLista();
    void LiberaLista();
    void btnLiberarPrecoVendaClick(TObject* Sender);

  private:
    TItensDoDetalhe& itens_;
    TControlesLiberacao c_;

    void LiberaItem(TListaLiberacaoPreco& Lista);
};
