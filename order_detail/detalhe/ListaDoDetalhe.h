// TListaDoDetalhe: the order list whose row the order detail edits, as the detail reaches it (the
// detail's opener: a detail opened by no list has none, and every answer below is then empty). It
// gives the list, its sales parameters, chosen company and mix setting, binds the detail's
// data-aware controls to the list's sources once, and posts the list's observations with every save.
//
// The detail makes it first, owned by the detail (New<TListaDoDetalhe>(this, ...)), and names the
// controls it binds (TControlesLista).
#pragma once

#include <vector>

#include "rtl/Component.h"

class TDBText;
class TListaPedidos;
class TQuery;
struct TParametrosVenda;

// The detail's controls and datasets bound to the list, under the detail's names.
struct TControlesLista {
    TQuery* Q_Item_Pedido = nullptr;           // hangs on the list's order row
    TQuery* Q_ItemDistribuicaoRede = nullptr;  // likewise
    TDBText* DBText_Empresa = nullptr;         // shows the list's company
    std::vector<TComponent*> Observacoes;      // the memos of the list's observations
};

class TListaDoDetalhe : public TComponent {
    TORVA_CLASS(TListaDoDetalhe, TComponent)
  public:
    TListaDoDetalhe(TComponent* Detalhe, const TControlesLista& Controles);

    // The order list whose row the detail edits, or null.
    TListaPedidos* Lista() const;
    // The list's sales parameters and chosen company (all 0 without a list or a company).
    TParametrosVenda ParametrosDaLista() const;
    Int64 EmpresaDaLista() const;
    // The list's price table negotiates the quantity per order (a mix order).
    bool QtdeNegociadaMix() const;
    // The data-aware controls of the header, the status and the memos show the list's order row,
    // observations and company (once: later calls do nothing).
    void LigaAosDadosDaLista();
    // The detail's commit hook: after a save (0) posts its list's observations when they are edited.
    void PostObservacoesAoGravar(int Flag) const;

  private:
    TComponent* const detalhe_;
    TControlesLista c_;
    bool ligadoALista_ = false;
};
