// What the price-release list asks of its record editor (U_LiberacaoPrecoDetalhe), which it makes with
// CriaEditorLiberacaoPreco and reaches as one of its own components, never through a global nor by the
// editor's controls: the editor edits the list's current release, modal, and the list's release check
// shows its refusals on the editor.
#pragma once

#include "order_detail/comum/ListaLiberacaoPreco.h"

class TComponent;
class TQuery;
struct TRecusa;

class TEditorLiberacaoPreco {
  public:
    virtual ~TEditorLiberacaoPreco() = default;

    // Opens the editor, modal, on a new row of Liberacoes (the list's releases), on its current row,
    // or asks whether to delete the current row (and deletes it); each returns once the editor is done.
    virtual void NovaLiberacao(TQuery* Liberacoes) = 0;
    virtual void AlteraLiberacao(TQuery* Liberacoes) = 0;
    virtual void ExcluiLiberacao(TQuery* Liberacoes) = 0;
    // The order item the next opening fills the release from (its keys then locked), or none
    // (nullptr): the order detail's item is held from before the editor opens until it has closed.
    virtual void DefineItemDoPedido(const TLiberacaoTelaPedido* Item) = 0;
    // Shows the release check's refusal on the editor: its message, the focus on the control of its
    // field of Liberacoes, and a silent abort.
    [[noreturn]] virtual void RecusaLiberacao(const TRecusa& Recusada, TQuery* Liberacoes) = 0;
};

// The release editor of the list Owner (which frees it with itself); F_LiberacaoPrecoDetalhe is set to it.
TEditorLiberacaoPreco* CriaEditorLiberacaoPreco(TComponent* Owner);
