// The dialogs the item form opens (the shipping-criterion editor, the entry-invoice link editor of
// indirect export, the box and pallet selections of the reservations), and what they read and ask of
// the item form that opened them (TItemDosDialogos, which the item form answers; a dialog reaches it
// as its owner).
#pragma once

#include "framework/Dados.h"
#include "rtl/Variants.h"

class TComponent;
class TDataSource;
class TQuery;
class TF_DetailGrid5;

class TItemDosDialogos {
  public:
    virtual ~TItemDosDialogos() = default;
    // The item the form edits (the detail's item row).
    virtual TQuery* ItemDoFormulario() const = 0;

    // ---- the shipping-criterion editor ----
    // The item's criteria, which the editor's controls are bound to.
    virtual TDataSource* FonteCriterios() const = 0;
    // The editor was shown: the item's criteria are to be read again.
    virtual void CriterioEditado() = 0;
    // A FIFO or FEFO date order is chosen (the criterion then takes dates).
    virtual bool CriterioPorData() const = 0;

    // ---- the entry-invoice link editor ----
    // The item's links, which the editor's controls are bound to.
    virtual TDataSource* FonteNotasExportacao() const = 0;
    // The entry invoice the user picks in the item form's lookup, Null when cancelled.
    virtual Variant PesquisaNotaEntrada() = 0;

    // ---- the box and pallet selections ----
    // Reads the item's reservations again; what they reserve in all (0 when none).
    virtual void AtualizaDadosReserva() = 0;
    virtual double TotalReservado() const = 0;
};

// The record editor of one shipping criterion, owned by Item (the item form), for one use.
TF_DetailGrid5* CriaEditorCriterioExpedicao(TComponent* Item);
// The record editor of one entry-invoice link of indirect export, owned by Item.
TF_DetailGrid5* CriaEditorNotaExportacao(TComponent* Item);
// The box or pallet selection for the product, owned by Item, shown modally and freed (also when it
// fails).
void MostraReservaCaixas(TComponent* Item, dados::Chave Produto);
void MostraReservaPallets(TComponent* Item, dados::Chave Produto);
