// TF_Consult_Form5: a consultation window on the single form, with find, details, print and chart
// buttons and a title-click sort for its grids. Only find (which clears the focus, so that a pending
// entry is written) and the sort have behaviour here; descendants give the others theirs.
#pragma once

#include "framework/C_Single_Form5.h"
#include "ui/Dialogs.h"

class TColumn;

class TF_Consult_Form5 : public TF_Single_Form5 {
    TORVA_CLASS(TF_Consult_Form5, TF_Single_Form5)
  public:
    explicit TF_Consult_Form5(TComponent* AOwner);

    TSpeedButton* B_Localiza = nullptr;
    TSpeedButton* b_detalhe = nullptr;
    TSpeedButton* b_imprime = nullptr;
    TSpeedButton* b_grafico = nullptr;
    TPrintDialog* PrintDialog1 = nullptr;

    virtual void B_LocalizaClick(TObject* Sender);
    virtual void b_detalheClick(TObject* Sender);
    virtual void b_imprimeClick(TObject* Sender);
    virtual void b_graficoClick(TObject* Sender);
    // Sorts the query behind the column's grid by the column's field, always ascending.
    virtual void CliqueTitulo(TColumn* Column);
};
