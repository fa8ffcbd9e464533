#include "framework/C_Print_Form5.h"

#include "db/DBTables.h"
#include "export/GridExport.h"
#include "export/Opener.h"
#include "export/Spreadsheet.h"
#include "framework/C_Componentes.h"
#include "framework/Traducao.h"
#include "framework/U_Preview.h"
#include "framework/U_RelatorioExportar.h"
#include "report/ppReport.h"
#include "rtl/SysUtils.h"
#include "ui/cxGrid.h"

TComponentRef<TF_Print_Form5> F_Print_Form5;

namespace {

bool ConfirmaSobrescrever(const String& Caminho) {
    if (!FileExists(Caminho)) return true;
    return MessageDlg("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?", mtWarning,
                      {mbYes, mbNo}, 0) == mrYes;
}

}  // namespace

TF_Print_Form5::TF_Print_Form5(TComponent* AOwner) : TForm(AOwner) {
    SetName("F_Print_Form5");
    SetCaption("Relatorio");
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    SetBorderStyle(bsSingle);

    Panel_ToolBar = NewControl<TPanel>(this, this, "Panel_ToolBar", {.Caption = "", .Align = alTop});
    ToolBar1 = NewControl<TToolBar>(this, Panel_ToolBar, "ToolBar1", {.Align = alClient});
    B_Visualiza = CriaBotao(this, ToolBar1, "B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo");
    B_Imprime = CriaBotao(this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório");
    B_Exportar = CriaBotao(this, ToolBar1, "B_Exportar", "E&xportar", "Exportar");
    B_Exportar->SetVisible(false);
    B_Envia = CriaBotao(this, ToolBar1, "B_Envia", "&Envia", "Enviar E-mail");
    B_Envia->SetVisible(false);
    B_Sair = CriaBotao(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela");
    PrintDialog1 = NewNamed<TPrintDialog>(this, "PrintDialog1");

    siLang_F_Print_Form5 = CriaTraducao(this, "siLang_F_Print_Form5");
    AdicionaLegendas(siLang_F_Print_Form5, {{"F_Print_Form5", "Relatorio", "Reporte", "Report"},
                                            {"B_Visualiza", "&Visualiza", "&Ver", "&View"},
                                            {"B_Imprime", "&Imprime", "&Imprime", "&Print"},
                                            {"B_Envia", "&Envia", "&Envia", "&Send"},
                                            {"B_Sair", "&Sair", "&Salir", "E&xit"}});

    B_Visualiza->OnClick = [this](TObject* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
    B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnKeyPress = [this](TObject* s, TKeyChar& k) { FormKeyPress(s, k); };
}

void TF_Print_Form5::DoCreate() {
    Application->ProcessMessages();
    // the descendant's handlers go behind the guard
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](TObject* s) { Guardado(EventoVisualizaFilho, s); };
    B_Imprime->OnClick = [this](TObject* s) { Guardado(EventoImprimeFilho, s); };
    botaoClicado_ = false;
    LigaAoDespachante(siLang_F_Print_Form5);
    TForm::DoCreate();
}

void TF_Print_Form5::Guardado(const TNotifyEvent& Evento, TObject* Sender) {
    SetActiveControl(nullptr);
    if (botaoClicado_) return;
    botaoClicado_ = true;
    TFinally fim([this] { botaoClicado_ = false; });
    if (Evento) Evento(Sender);
}

void TF_Print_Form5::FormCreate(TObject*) {}
void TF_Print_Form5::FormShow(TObject*) {}
void TF_Print_Form5::B_VisualizaClick(TObject*) {}
void TF_Print_Form5::B_ImprimeClick(TObject*) {}

void TF_Print_Form5::B_SairClick(TObject*) {
    Close();
}

void TF_Print_Form5::B_ConfiguraClick(TObject*) {
    PrintDialog1->Execute();
}

void TF_Print_Form5::FormKeyPress(TObject*, TKeyChar& Key) {
    EnterComoTab(this, Key, SomenteMemo);
}

void TF_Print_Form5::Preview(TObject*, TppReport* Report) {
    F_Preview = New<TF_Preview>(Application);
    TFinally libera([] {
        if (F_Preview != nullptr) F_Preview->Release();
    });
    F_Preview->Execute(Report);
}

void TF_Print_Form5::exportar_excel2(TDataSet* Q_Registro, const String& caminho,
                                     TSpreadsheetFormat formato) {
    try {
        ExportDataSet(*Q_Registro, caminho, formato, "Relatório");
        if (MessageDlgCaption(".:: Processo Concluído ::.",
                              "Exportação concluída! \nDeseja visualizar a planilha?", mtConfirmation,
                              {mbYes, mbNo}) == mrYes)
            OpenExportedFile(caminho);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        MessageDlg(FalhaNaExportacao(e), mtInformation, {mbOK}, 0);
    }
}

void TF_Print_Form5::exportar_pdf(TppReport* ppRelatorio, const String& caminho) {
    if (!ConfirmaSobrescrever(caminho)) return;
    ppRelatorio->DeviceType = "PDFFile";
    ppRelatorio->TextFileName = caminho;
    ppRelatorio->ShowPrintDialog = false;
    ppRelatorio->Print();
    MessageDlg("Relatório exportado com sucesso", mtInformation, {mbOK}, 0);
}

void TF_Print_Form5::exportar_excel(TDataSet* Q_Registro, const String& caminho, int NumeroTotalColunas) {
    if (!ConfirmaSobrescrever(caminho)) return;
    TSpreadsheetWriter planilha(caminho, SpreadsheetFormatOf(caminho), "Plan1");
    const int colunas = NumeroTotalColunas > 0 ? std::min(NumeroTotalColunas, Q_Registro->FieldCount())
                                               : Q_Registro->FieldCount();
    for (int c = 0; c < colunas; ++c) planilha.WriteText(0, c, Q_Registro->Fields()[c]->DisplayName());
    Q_Registro->DisableControls();
    TFinally volta([Q_Registro] { Q_Registro->EnableControls(); });
    Q_Registro->First();
    for (int linha = 1; !Q_Registro->Eof(); ++linha, Q_Registro->Next()) {
        for (int c = 0; c < colunas; ++c) {
            TField* f = Q_Registro->Fields()[c];
            if (f->IsNull()) continue;
            if (dynamic_cast<TNumericField*>(f) != nullptr)
                planilha.WriteNumber(linha, c, f->AsFloat());
            else
                planilha.WriteText(linha, c, f->DisplayText());
        }
    }
    planilha.Save();
    MessageDlg("Relatório exportado com sucesso", mtInformation, {mbOK}, 0);
}

void TF_Print_Form5::exportar_relatorio(TQuery* Q_Registro, TppReport* ppRelatorio, int NumeroTotalColunas) {
    F_RelatorioExportar = New<TF_RelatorioExportar>(Application);
    TFinally libera([] {
        if (F_RelatorioExportar != nullptr) F_RelatorioExportar->Release();
    });
    F_RelatorioExportar->Q_Registro = Q_Registro;
    F_RelatorioExportar->ppRelatorio = ppRelatorio;
    F_RelatorioExportar->NumeroTotalColunas = NumeroTotalColunas;
    F_RelatorioExportar->ShowModal();
}

// ---- grid export -------------------------------------------------------------------------------

String EscolheArquivoExportacao() {
    TOwned<TSaveDialog> dialogo = NewOwned<TSaveDialog>();
    dialogo->SetTitle("Exportar dados do grid");
    dialogo->Filter = "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS";
    dialogo->DefaultExt = "Null";
    if (!dialogo->Execute()) return "";
    String arquivo = dialogo->FileName;
    if (!arquivo.empty() && ExtractFileExt(arquivo).empty()) arquivo += "." + dialogo->DefaultExt;
    if (FileExists(arquivo) &&
        MessageDlg("Arquivo já existe. Deseja substituí-lo?", mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return "";
    return arquivo;
}

void ExportaGridExcel(TcxGrid* Grid) {
    const String arquivo = EscolheArquivoExportacao();
    if (arquivo.empty()) return;
    const TSpreadsheetFormat formato = SpreadsheetFormatOf(arquivo);
    // a file that cannot be written (a missing folder, no room) is told in the user's language
    try {
        ExportGrid(*Grid, arquivo, formato);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        MessageDlg(FalhaNaExportacao(e), mtInformation, {mbOK}, 0);
        return;
    }
    MessageDlg("Exportação do grid concluída.", mtInformation, {mbOK}, 0);
}
