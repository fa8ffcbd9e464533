// TMarcasDaLista: the print marks of the order list (the SELECIONA column of its rows, which only the
// list's rows keep). It counts the orders the grid shows ticked (after its filter) and ticks, unticks
// or inverts them all, posting only the rows that change while the list's vSelecao is on (the save
// validation and the after-post rules then do nothing); the current order and the grid's controls are
// given back when the marking ends, also when it fails.
//
// The list makes it once its grid is made, owned by the list (New<TMarcasDaLista>(this, ...)), names
// the dataset, view and mark it works on (TControlesMarcas) and binds the selection buttons to it.
#pragma once

#include "rtl/Component.h"

class TQuery;
class TcxGridDBBandedTableView;

// The list's order rows, their grid view and its posting mark, under the list's names.
struct TControlesMarcas {
    TQuery* MainTable = nullptr;
    TcxGridDBBandedTableView* view_Pedido = nullptr;
    bool* vSelecao = nullptr;
};

class TMarcasDaLista : public TComponent, private TControlesMarcas {
    TORVA_CLASS(TMarcasDaLista, TComponent)
  public:
    TMarcasDaLista(TComponent* Lista, const TControlesMarcas& Controles);

    // The number of orders the grid shows ticked.
    int quantidadeSelecionados();
    // Ticks (1) or unticks (0) every order the grid shows; posts only the rows that change.
    void marcaSelecao(int Value);
    void inverteSelecao();
};
