// TF_RelatorioExportar: the export dialog of the print forms: a format ("Excel" or "PDF") and a
// path; "&Salvar" writes the query's rows (Excel) or the report (PDF, the path given ".pdf" unless it
// already ends so) through a hidden TF_Print_Form5 of its own.
#pragma once

#include "framework/C_Consult_Form5.h"
#include "ui/StdCtrls.h"

class TQuery;
class TppReport;
class TF_Print_Form5;

class TF_RelatorioExportar : public TF_Consult_Form5 {
    TORVA_CLASS(TF_RelatorioExportar, TF_Consult_Form5)
  public:
    explicit TF_RelatorioExportar(TComponent* AOwner);

    TComboBox* cxComboFormaExportar = nullptr;
    TLabel* Label1 = nullptr;  // "Caminho"
    TEdit* caminho = nullptr;
    TLabel* Label2 = nullptr;  // "Formato"
    TSpeedButton* b_arquivo = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;

    TQuery* Q_Registro = nullptr;
    TppReport* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    void FormCreate(TObject* Sender) override;
    void FormShow(TObject* Sender) override;
    void B_LocalizaClick(TObject* Sender) override;
    virtual void b_arquivoClick(TObject* Sender);

  private:
    TComponentRef<TF_Print_Form5> impressao_;  // hidden, owned by the dialog
};

extern TComponentRef<TF_RelatorioExportar> F_RelatorioExportar;
