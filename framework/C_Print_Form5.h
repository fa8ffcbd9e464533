// TF_Print_Form5: the base of the system's print-parameter forms (the order print parameters, the
// host's certificate and transit-guide forms). It guards its view and print buttons against running
// twice at once, shows report components in the preview (TF_Preview) and exports a query or a
// report to a spreadsheet or PDF file.
//
// A descendant binds its own handlers to B_Visualiza and B_Imprime in its constructor; once the
// whole form exists the base moves them to EventoVisualizaFilho / EventoImprimeFilho and puts its
// guard in front: a click first clears the form's focus (so that the focused control's exit
// handling completes), is ignored while a view or print runs, and otherwise runs the descendant's
// handler with BotaoClicado set.
//
// The export dialog TF_RelatorioExportar (U_RelatorioExportar.h) runs these exports on a hidden
// instance of its own. ExportaGridExcel exports a grid-pack grid to an XLS or XLSX file the user
// chooses.
#pragma once

#include "export/Spreadsheet.h"
#include "framework/C_TeclaEnter.h"
#include "lang/siLang.h"
#include "ui/Buttons.h"
#include "ui/ComCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"

class TQuery;
class TDataSet;
class TppReport;
class TcxGrid;

class TF_Print_Form5 : public TForm {
    TORVA_CLASS(TF_Print_Form5, TForm)
  public:
    explicit TF_Print_Form5(TComponent* AOwner);

    TPanel* Panel_ToolBar = nullptr;
    TToolBar* ToolBar1 = nullptr;
    TSpeedButton* B_Visualiza = nullptr;
    TSpeedButton* B_Imprime = nullptr;
    TSpeedButton* B_Exportar = nullptr;
    TSpeedButton* B_Envia = nullptr;
    TSpeedButton* B_Sair = nullptr;
    TPrintDialog* PrintDialog1 = nullptr;
    TsiLang* siLang_F_Print_Form5 = nullptr;

    // Free for descendants.
    TQuery* MainTable = nullptr;
    TppReport* ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    String caminho;

    virtual void FormCreate(TObject* Sender);
    virtual void FormShow(TObject* Sender);
    virtual void FormKeyPress(TObject* Sender, TKeyChar& Key);
    virtual void B_VisualizaClick(TObject* Sender);
    virtual void B_ImprimeClick(TObject* Sender);
    virtual void B_SairClick(TObject* Sender);
    virtual void B_ConfiguraClick(TObject* Sender);

    // Shows the report in the preview (a TF_Preview released afterwards, also on error).
    void Preview(TObject* Sender, TppReport* Report);
    // The query's rows to an XLSX file: sheet "Relatório", row 0 the fields' display names, one row
    // per record (numbers, date-times, texts); then offers to open it. Errors show the installation
    // message.
    // formato: XLSX, as the library's exports write it; the host's listing also asks for XLS
    void exportar_excel2(TDataSet* Q_Registro, const String& caminho,
                         TSpreadsheetFormat formato = TSpreadsheetFormat::Xlsx);
    // The report to a PDF file (after the overwrite question when the file exists).
    void exportar_pdf(TppReport* ppRelatorio, const String& caminho);
    // The query's rows to a spreadsheet file, row 0 the display names, numbers as numbers and every
    // other field as text (after the overwrite question when the file exists).
    void exportar_excel(TDataSet* Q_Registro, const String& caminho, int NumeroTotalColunas);
    // Opens the export dialog on the query and the report.
    void exportar_relatorio(TQuery* Q_Registro, TppReport* ppRelatorio, int NumeroTotalColunas);

    bool BotaoClicado() const { return botaoClicado_; }
    TNotifyEvent EventoVisualizaFilho;
    TNotifyEvent EventoImprimeFilho;

  protected:
    // Moves the descendant's handlers behind the guard and binds the translations once the whole
    // form exists, then runs OnCreate.
    void DoCreate() override;

  private:
    void Guardado(const TNotifyEvent& Evento, TObject* Sender);
    bool botaoClicado_ = false;
};

extern TComponentRef<TF_Print_Form5> F_Print_Form5;

// A save dialog titled "Exportar dados do grid" for XLSX or XLS; the chosen name, or "" when the
// user cancels or does not want to replace an existing file.
String EscolheArquivoExportacao();
// Exports the grid's active view (and the detail rows under each master row, expanded) to the file
// the user chooses, in the format its extension asks for; "Extensão de arquivo não suportada!" for
// any other.
void ExportaGridExcel(TcxGrid* Grid);
