// What a part of the item form (the product, the price, the criteria, the export links) reads of the
// item being typed, without the form: the item row, the order row, the detail's services and the
// order list. The item form fills it with its own answers; a test fills it with demo rows.
#pragma once

#include <functional>

#include "rtl/SysUtils.h"
#include "rtl/Variants.h"

class TComponent;
class TDetalheDoItem;
class TField;
class TListaPedidos;
class TQuery;

// A lookup dialog the item form's lookup buttons open: caption, SQL, result column, default search
// column and operator; the chosen row's result column, or Null when cancelled.
using TPesquisaItem =
    std::function<Variant(const String& Titulo, const String& Sql, int Resultado, int Campo, int Operador)>;

struct TVisaoDoItem {
    // The form that owns the part's datasets and dialogs (they keep the names the host addresses them
    // by) and whose controls a refusal puts the focus on.
    TComponent* Dono = nullptr;
    // The owner of the dialogs the part opens, which answers what they read (TItemDosDialogos); the
    // form itself when none.
    std::function<TComponent*()> DonoDosDialogos;
    // The item row (the detail's item dataset) and the order row (the order list's current row).
    std::function<TQuery*()> Item;
    std::function<TQuery*()> Pedido;
    // The detail's services and the order list; null when there is none.
    std::function<TDetalheDoItem*()> Detalhe = [] { return nullptr; };
    std::function<TListaPedidos*()> Lista = [] { return nullptr; };
    // Saves the item being typed (base save) and puts it back into edit; nothing when it is not typed.
    std::function<void()> GravaPendente = [] {};
    // Writes a value proposed for a field of the item (the form's editor keeps a value the user typed
    // over an earlier proposal).
    std::function<void(TField* Campo, const Variant& Proposta)> Propoe;
    // The lookup the part's choices open (the form's, which its creator may replace).
    TPesquisaItem Pesquisa;

    // The item row is being added, edited, or either.
    bool Inserindo() const;
    bool Editando() const;
    bool EmEdicaoOuInsercao() const { return Inserindo() || Editando(); }
    TComponent* Dialogos() const;
};
