#include "framework/U_RelatorioExportar.h"

#include "db/DBTables.h"
#include "framework/C_Print_Form5.h"
#include "framework/Traducao.h"
#include "rtl/StrUtils.h"

TComponentRef<TF_RelatorioExportar> F_RelatorioExportar;

TF_RelatorioExportar::TF_RelatorioExportar(TComponent* AOwner) : TF_Consult_Form5(AOwner) {
    SetName("F_RelatorioExportar");
    SetCaption("Exportar");

    Label2 = NewControl<TLabel>(this, this, "Label2", {.Caption = "Formato"});
    cxComboFormaExportar = NewControl<TComboBox>(this, this, "cxComboFormaExportar", {.TabOrder = 0});
    cxComboFormaExportar->SetStyle(csDropDownList);
    cxComboFormaExportar->Items()->Add("Excel");
    cxComboFormaExportar->Items()->Add("PDF");
    Label1 = NewControl<TLabel>(this, this, "Label1", {.Caption = "Caminho"});
    caminho = NewControl<TEdit>(this, this, "caminho", {.TabOrder = 1});
    b_arquivo = NewControl<TSpeedButton>(this, this, "b_arquivo", {.Caption = "..."});
    SaveDialog1 = NewNamed<TSaveDialog>(this, "SaveDialog1");
    SaveDialog1->DefaultExt = "xlsx";

    B_Localiza->SetCaption("&Salvar");
    B_Localiza->SetHint("Salvar");
    b_detalhe->SetVisible(false);
    b_imprime->SetVisible(false);

    AdicionaTextos(siLang_F_Single_Form5,
                   {{"IDS_0", "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!",
                     "No se informó la ruta para guardar el archivo. ¡Por favor, verifique!",
                     "The path to save the file was not given. Please check!"}});
    AdicionaLegendas(siLang_F_Single_Form5, {{"F_RelatorioExportar", "Exportar", "Exportar", "Export"},
                                             {"B_Localiza", "&Salvar", "&Guardar", "&Save"},
                                             {"Label1", "Caminho", "Ruta", "Path"},
                                             {"Label2", "Formato", "Formato", "Format"}});

    b_arquivo->OnClick = [this](TObject* s) { b_arquivoClick(s); };
}

void TF_RelatorioExportar::FormCreate(TObject* Sender) {
    TF_Consult_Form5::FormCreate(Sender);
    impressao_ = New<TF_Print_Form5>(this);
}

void TF_RelatorioExportar::FormShow(TObject* Sender) {
    TF_Consult_Form5::FormShow(Sender);
    cxComboFormaExportar->SetItemIndex(0);
}

void TF_RelatorioExportar::b_arquivoClick(TObject*) {
    if (SaveDialog1->Execute()) caminho->SetText(SaveDialog1->FileName);
}

void TF_RelatorioExportar::B_LocalizaClick(TObject* Sender) {
    TF_Consult_Form5::B_LocalizaClick(Sender);
    const String arquivo = caminho->Text();
    if (Trim(arquivo).empty()) {
        MessageDlg(TextoTraduzido(siLang_F_Single_Form5, "IDS_0"), mtInformation, {mbOK}, 0);
        caminho->SetFocus();
        return;
    }
    if (cxComboFormaExportar->Text() == "PDF") {
        // a name that already ends in ".pdf" keeps it once
        impressao_->exportar_pdf(ppRelatorio, AnsiEndsText(".pdf", arquivo) ? arquivo : arquivo + ".pdf");
    } else {
        impressao_->exportar_excel2(Q_Registro, arquivo);
    }
}
