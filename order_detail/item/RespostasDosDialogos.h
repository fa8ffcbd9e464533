// What the item form's dialogs read and ask (TItemDosDialogos), answered from the item form's parts:
// the item row, the shipping criteria and reservations, the export links. The item form creates it
// (owned by the form) and the parts open their dialogs owned by it, as a dialog reaches what it
// reads through its owner.
#pragma once

#include <functional>

#include "order_detail/item/DialogosDoItem.h"
#include "order_detail/item/VisaoDoItem.h"
#include "rtl/Component.h"

class TCriteriosDoItem;
class TExportacaoDoItem;

class TRespostasDosDialogos : public TComponent, public TItemDosDialogos {
    TORVA_CLASS(TRespostasDosDialogos, TComponent)
  public:
    TRespostasDosDialogos(TComponent* AOwner, TVisaoDoItem Visao, TCriteriosDoItem& Criterios,
                          TExportacaoDoItem& Exportacao);

    // A FIFO or FEFO date order is chosen (the form's radios).
    std::function<bool()> PorData = [] { return true; };
    // The item's reservations read again (the form shows what they reserve).
    std::function<void()> ReservasMudaram = [] {};

    TQuery* ItemDoFormulario() const override;
    TDataSource* FonteCriterios() const override;
    void CriterioEditado() override;
    bool CriterioPorData() const override { return PorData(); }
    TDataSource* FonteNotasExportacao() const override;
    Variant PesquisaNotaEntrada() override;
    void AtualizaDadosReserva() override { ReservasMudaram(); }
    double TotalReservado() const override;

  private:
    TVisaoDoItem v_;
    TCriteriosDoItem& criterios_;
    TExportacaoDoItem& exportacao_;
};
