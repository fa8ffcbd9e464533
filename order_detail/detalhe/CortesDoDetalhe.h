// TCortesDoDetalhe: the cuts of the order detail's items: whether the current item may be cut, the cut
// of part of it and the customer's cut list (the dialogs of DialogosDoDetalhe.h, owned by the detail),
// and what a cut changes on the detail afterwards (its items, the order's weight and the credit panel,
// read again also when a dialog fails).
//
// The detail makes it once its controls are made, owned by the detail (New<TCortesDoDetalhe>(this,
// ...)), and wires its buttons and their popup entries to it.
#pragma once

#include <functional>

#include "framework/Dados.h"
#include "rtl/Component.h"

class TControl;
class TItensDoDetalhe;
class TQuery;

// The detail's controls and dataset the cuts work on, under the detail's names.
struct TControlesCortes {
    TComponentRef<TControl> btnCortarProdutoPedido;
    TComponentRef<TControl> btnListaCortesProdutos;
    TComponentRef<TQuery> Q_Peso;  // the order's weight
};

class TCortesDoDetalhe : public TComponent {
    TORVA_CLASS(TCortesDoDetalhe, TComponent)
  public:
    // Detail owns the cuts and answers as Itens (the order row, its items); AtualizaCredito reads the
    // detail's credit panel again.
    TCortesDoDetalhe(TComponent* Detalhe, TItensDoDetalhe& Itens, const TControlesCortes& Controles,
                     std::function<void()> AtualizaCredito);

    // An item with batches assigned is in expedition and may not be cut (the refusal shown).
    bool ValidaCorteItemExpedido(const String& NomeProduto, dados::Chave Item);
    void btnCortarProdutoPedidoClick(TObject* Sender);
    void btnListaCortesProdutosClick(TObject* Sender);

  private:
    TItensDoDetalhe& itens_;
    TControlesCortes c_;
    std::function<void()> atualizaCredito_;

    void RecarregaItensPesoCredito();
};
