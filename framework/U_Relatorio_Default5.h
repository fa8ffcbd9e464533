// TF_Relatorio_Default5: the base of the framework's QuickReport-like reports: A4 portrait, titled
// "Visualização", a page header with the title (right-aligned), the company logo and a line, and a
// page footer with " TORVA - Sistemas Corporativos", the emission date and time and the page number.
// The logo is loaded once per report (its image's Tag marks it), before the report and before each
// page header prints; a failure leaves the design-time picture.
#pragma once

#include "report/QuickRpt.h"

class TF_Relatorio_Default5 : public TQuickRep {
    TORVA_CLASS(TF_Relatorio_Default5, TQuickRep)
  public:
    explicit TF_Relatorio_Default5(TComponent* AOwner);

    TQRBand* QRBand2 = nullptr;  // page header
    TQRLabel* QRLabel1 = nullptr;
    TQRImage* QRImage1 = nullptr;
    TQRShape* QRShape2 = nullptr;
    TQRBand* QRBand4 = nullptr;  // page footer
    TQRLabel* QRLabel4 = nullptr;
    TQRLabel* QRLabel5 = nullptr;
    TQRSysData* QRSysData1 = nullptr;
    TQRLabel* QRLabel6 = nullptr;
    TQRSysData* QRSysData2 = nullptr;
    TQRShape* ShapeRodape = nullptr;

    virtual void QuickRepBeforePrint(TQuickRep* Sender, bool& PrintReport);
    virtual void QRBand2BeforePrint(TQRBand* Sender, bool& PrintBand);

  private:
    void CarregaLogotipo();
};
