#include "report/QuickRpt.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "report/Spooler.h"
#include "rtl/SysUtils.h"
#include "ui/Buttons.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

namespace {

double Mm(double pixels) {
    return pixels / PixelsPorMm;
}

TReportItem Base(const TQRPrintable& p, TReportItemKind kind) {
    TReportItem i;
    i.Kind = kind;
    i.Name = p.Name();
    i.Left = Mm(p.Left);
    i.Top = Mm(p.Top);
    i.Width = Mm(p.Width);
    i.Height = Mm(p.Height);
    i.Alignment = p.Alignment;
    i.Font = p.Font;
    i.Visible = p.Enabled;
    return i;
}

TBandKind Tipo(TQRBandType t) {
    switch (t) {
        case rbTitle:
            return TBandKind::Title;
        case rbPageHeader:
            return TBandKind::PageHeader;
        case rbColumnHeader:
            return TBandKind::ColumnHeader;
        case rbDetail:
            return TBandKind::Detail;
        case rbGroupHeader:
            return TBandKind::GroupHeader;
        case rbGroupFooter:
            return TBandKind::GroupFooter;
        case rbSummary:
            return TBandKind::Summary;
        case rbPageFooter:
            return TBandKind::PageFooter;
    }
    return TBandKind::Detail;
}

void Preenche(TReportBand& destino, const TQRBand& banda) {
    destino.Items.clear();
    for (const TQRPrintable* p : banda.Items())
        if (p->Enabled) destino.Items.push_back(std::make_unique<TReportItem>(p->ToItem()));
}

// The modal preview window: the pages, print and close.
class TQRPreview : public TForm {
    TORVA_CLASS(TQRPreview, TForm)
  public:
    TQRPreview(TComponent* AOwner, TQuickRep* report) : TForm(AOwner), report_(report) {
        SetName("QRPreview");
        SetCaption("Visualização");
        SetWindowState(wsMaximized);
        Paginas = NewControl<TLabel>(
            this, this, "Paginas",
            {.Caption = IntToStr(static_cast<Int64>(report->PageModel().Pages.size())) + " página(s)"});
        B_Imprime = NewControl<TButton>(this, this, "B_Imprime", {.Caption = "&Imprimir"});
        B_SalvaPDF = NewControl<TButton>(this, this, "B_SalvaPDF", {.Caption = "&Salvar PDF"});
        B_Fechar = NewControl<TButton>(this, this, "B_Fechar", {.Caption = "&Fechar"});
        B_Fechar->SetCancel(true);
        B_Imprime->OnClick = [this](TObject*) { report_->Print(); };
        B_SalvaPDF->OnClick = [this](TObject*) {
            TOwned<TSaveDialog> dialogo = NewOwned<TSaveDialog>();
            dialogo->SetTitle("Salvar relatório");
            dialogo->Filter = "PDF (*.pdf)|*.pdf";
            dialogo->DefaultExt = "pdf";
            if (!dialogo->Execute() || dialogo->FileName.empty()) return;
            String arquivo = dialogo->FileName;
            if (ExtractFileExt(arquivo).empty()) arquivo += ".pdf";
            WritePdf(report_->PageModel(), arquivo);
        };
        B_Fechar->OnClick = [this](TObject*) { Close(); };
    }
    TLabel* Paginas = nullptr;
    TButton* B_Imprime = nullptr;
    TButton* B_SalvaPDF = nullptr;
    TButton* B_Fechar = nullptr;

  private:
    TQuickRep* report_;
};

}  // namespace

// ---- printables --------------------------------------------------------------------------------

TQRPrintable::~TQRPrintable() {
    SetBand(nullptr);
}

void TQRPrintable::SetBand(TQRBand* band) {
    if (band_ == band) return;
    if (band_ != nullptr) std::erase(band_->items_, this);
    band_ = band;
    if (band_ != nullptr) band_->items_.push_back(this);
}

TReportItem TQRPrintable::ToItem() const {
    return Base(*this, TReportItemKind::Shape);
}

TReportItem TQRLabel::ToItem() const {
    TReportItem i = Base(*this, TReportItemKind::Label);
    i.Caption = Caption;
    return i;
}

TReportItem TQRDBText::ToItem() const {
    TReportItem i = Base(*this, TReportItemKind::DataText);
    i.DataField = DataField;
    i.DisplayFormat = Mask;
    i.ShowCut = ShowCut;
    return i;
}

TReportItem TQRShape::ToItem() const {
    return Base(*this, TReportItemKind::Shape);
}

TReportItem TQRImage::ToItem() const {
    TReportItem i = Base(*this, TReportItemKind::Image);
    i.Picture = Picture;
    return i;
}

TReportItem TQRSysData::ToItem() const {
    TReportItem i =
        Base(*this, Data == qrsPageNumber ? TReportItemKind::PageNumber : TReportItemKind::DateTime);
    if (Data == qrsDate) i.DisplayFormat = "dd/mm/yyyy";
    if (Data == qrsTime) i.DisplayFormat = "hh:nn:ss";
    if (Data == qrsDateTime) i.DisplayFormat = "dd/mm/yyyy hh:nn:ss";
    if (!Text.empty()) i.Caption = Text;
    return i;
}

// ---- bands -------------------------------------------------------------------------------------

TQRBand::~TQRBand() {
    for (TQRPrintable* p : items_) p->band_ = nullptr;
    items_.clear();
    SetReport(nullptr);
}

void TQRBand::SetReport(TQuickRep* report) {
    if (report_ == report) return;
    if (report_ != nullptr) std::erase(report_->bands_, this);
    report_ = report;
    if (report_ != nullptr) report_->bands_.push_back(this);
}

double TQRBand::Width() const {
    return report_ == nullptr ? 0 : report_->Page.PrintableWidth() * PixelsPorMm;
}

TQRBand* NewQRBand(TQuickRep* report, const String& name, TQRBandType type, double height) {
    TQRBand* b = NewNamed<TQRBand>(report, name);
    b->BandType = type;
    b->Height = height;
    b->SetReport(report);
    return b;
}

// ---- report ------------------------------------------------------------------------------------

TQuickRep::~TQuickRep() {
    for (TQRBand* b : bands_) b->report_ = nullptr;
    bands_.clear();
}

bool TQuickRep::Prepara(TReport& r) {
    bool imprime = true;
    if (BeforePrint) BeforePrint(this, imprime);
    if (!imprime) return false;
    r.Page = Page;
    r.Title = ReportTitle;
    r.DataSet = DataSet;
    r.PrintDate = PrintDate;
    for (TQRBand* b : bands_) {
        TReportBand& destino = r.AddBand(Tipo(b->BandType), b->Name(), Mm(b->Height));
        destino.Visible = b->Enabled;
        destino.GroupField = b->Expression;
        destino.NewPagePerGroup = b->ForceNewPage;
        Preenche(destino, *b);
        if (b->BeforePrint)
            destino.BeforePrint = [b](TReportBand& band, bool& print) {
                b->BeforePrint(b, print);
                // what the handler changed on the components prints now
                Preenche(band, *b);
                band.Visible = b->Enabled;
            };
    }
    return true;
}

const TPageModel& TQuickRep::Generate() {
    TReport r;
    if (!Prepara(r)) {
        model_ = {};
        model_.Title = ReportTitle;
        pages_ = 0;
        return model_;
    }
    model_ = r.Generate();
    pages_ = static_cast<int>(model_.Pages.size());
    return model_;
}

void TQuickRep::Preview() {
    Generate();
    TOwned<TQRPreview> janela = NewOwned<TQRPreview>(nullptr, this);
    janela->ShowModal();
}

void TQuickRep::Print() {
    if (model_.Pages.empty()) Generate();
    String path = (std::filesystem::temp_directory_path() / "torva_listagem_XXXXXX.pdf").string();
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0) throw Exception("Cannot create a temporary file for printing");
    close(fd);
    TFinally remove([&] { std::filesystem::remove(path); });
    WritePdf(model_, path);
    SpoolPdf(path, 1, CurrentPrinter());
}

void TQuickRep::ExportToPdf(const String& path) {
    model_ = {};
    model_.Title = ReportTitle;
    pages_ = 0;
    TReport r;
    TPdfWriter pdf(ReportTitle);
    if (Prepara(r)) pages_ = r.Generate([&pdf](const TPageModelPage& page) { pdf.Add(page); });
    pdf.Save(path);
}
