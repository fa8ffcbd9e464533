// The QuickReport-like face of the report engine: a report component (TQuickRep) holding bands
// (TQRBand) that hold printable components (TQRLabel, TQRDBText, TQRShape, TQRImage, TQRSysData),
// each a component of its own with the designer's properties. Positions and sizes are in screen
// pixels at 96 per inch, as the designer shows them (1 pixel = 25.4 / 96 mm); the page is A4 in
// millimetres. Generate builds the engine's report from the components as they stand and lays it
// out; Preview shows the pages in a modal preview window ("QRPreview": B_Imprime prints, B_SalvaPDF
// writes a PDF file chosen in a save dialog, B_Fechar closes); Print sends
// them to the print spooler; ExportToPdf writes them to a file.
//
//   TQRBand* det = NewQRBand(rep, "DetailBand1", rbDetail);
//   TQRDBText* t = NewQRPrintable<TQRDBText>(rep, det, "QRDBText1");
//   t->DataField = "NOME"; t->Left = 1; t->Width = 120;
#pragma once

#include <functional>
#include <vector>

#include "report/Report.h"
#include "rtl/Component.h"
#include "ui/Controls.h"

class TDataSet;
class TQuickRep;
class TQRBand;

constexpr double PixelsPorMm = 96.0 / 25.4;

enum TQRBandType {
    rbTitle,
    rbPageHeader,
    rbColumnHeader,
    rbDetail,
    rbGroupHeader,
    rbGroupFooter,
    rbSummary,
    rbPageFooter
};

class TQRPrintable : public TComponent {
    TORVA_CLASS(TQRPrintable, TComponent)
  public:
    using TComponent::TComponent;
    ~TQRPrintable() override;
    TQRBand* Band() const { return band_; }
    void SetBand(TQRBand* band);
    double Left = 0, Top = 0, Width = 64, Height = 17;  // pixels
    TAlignment Alignment = taLeftJustify;
    bool Enabled = true;
    bool Transparent = false;
    bool AutoSize = true;
    TReportFont Font;
    // The item the engine places for this component.
    virtual TReportItem ToItem() const;

  private:
    friend class TQRBand;
    TQRBand* band_ = nullptr;
};

class TQRLabel : public TQRPrintable {
    TORVA_CLASS(TQRLabel, TQRPrintable)
  public:
    using TQRPrintable::TQRPrintable;
    String Caption;
    TReportItem ToItem() const override;
};

class TQRDBText : public TQRPrintable {
    TORVA_CLASS(TQRDBText, TQRPrintable)
  public:
    using TQRPrintable::TQRPrintable;
    TDataSet* DataSet = nullptr;  // the report's dataset prints it
    String DataField;
    String Mask;           // display format
    bool ShowCut = false;  // a value cut to the width ends in "…"
    TReportItem ToItem() const override;
};

class TQRShape : public TQRPrintable {
    TORVA_CLASS(TQRShape, TQRPrintable)
  public:
    using TQRPrintable::TQRPrintable;
    TReportItem ToItem() const override;
};

class TQRImage : public TQRPrintable {
    TORVA_CLASS(TQRImage, TQRPrintable)
  public:
    using TQRPrintable::TQRPrintable;
    String Picture;  // PNG or JPEG bytes
    bool Stretch = false;
    TReportItem ToItem() const override;
};

enum TQRSysDataType { qrsDateTime, qrsDate, qrsTime, qrsPageNumber };

class TQRSysData : public TQRPrintable {
    TORVA_CLASS(TQRSysData, TQRPrintable)
  public:
    using TQRPrintable::TQRPrintable;
    TQRSysDataType Data = qrsDateTime;
    String Text;  // printed before the value
    TReportItem ToItem() const override;
};

using TQRBandBeforePrintEvent = std::function<void(TQRBand* Sender, bool& PrintBand)>;

class TQRBand : public TComponent {
    TORVA_CLASS(TQRBand, TComponent)
  public:
    using TComponent::TComponent;
    ~TQRBand() override;
    TQuickRep* Report() const { return report_; }
    void SetReport(TQuickRep* report);
    TQRBandType BandType = rbDetail;
    double Height = 20;  // pixels
    bool Enabled = true;
    bool ForceNewPage = false;
    String Expression;  // group bands: the field whose change starts a group
    // The band's width: the page's printable width, in pixels.
    double Width() const;
    // Its printable components, in the order they were placed.
    const std::vector<TQRPrintable*>& Items() const { return items_; }
    TQRBandBeforePrintEvent BeforePrint;

  private:
    friend class TQRPrintable;
    friend class TQuickRep;
    TQuickRep* report_ = nullptr;
    std::vector<TQRPrintable*> items_;
};

using TQRReportBeforePrintEvent = std::function<void(TQuickRep* Sender, bool& PrintReport)>;

class TQuickRep : public TComponent {
    TORVA_CLASS(TQuickRep, TComponent)
  public:
    using TComponent::TComponent;
    ~TQuickRep() override;
    TReportPage Page;  // millimetres
    TDataSet* DataSet = nullptr;
    String ReportTitle;
    TDateTime PrintDate;  // 0: now
    const std::vector<TQRBand*>& Bands() const { return bands_; }

    // Builds the report from the components and lays it out (BeforePrint may cancel: no pages).
    // Before a band prints, its BeforePrint handler may change the band's own components: what it
    // changed prints from then on.
    const TPageModel& Generate();
    const TPageModel& PageModel() const { return model_; }
    // The pages of the last layout: Generate's, or ExportToPdf's (which keeps none in the model).
    int PageCount() const { return pages_; }
    // Shows the pages in the modal preview window.
    void Preview();
    // Sends the pages to the print spooler.
    void Print();
    // Writes the pages to a PDF file as they are laid out, one page in memory at a time; the page
    // model stays empty (PageCount tells the pages written).
    void ExportToPdf(const String& path);

    TQRReportBeforePrintEvent BeforePrint;

  private:
    friend class TQRBand;
    // The engine's report from the components as they stand; false when BeforePrint cancels.
    bool Prepara(TReport& r);
    std::vector<TQRBand*> bands_;
    TPageModel model_;
    int pages_ = 0;
};

// A band of the report, owned by it; a printable component on a band, owned by the report.
TQRBand* NewQRBand(TQuickRep* report, const String& name, TQRBandType type, double height = 20);
template <class T>
T* NewQRPrintable(TQuickRep* report, TQRBand* band, const String& name) {
    T* p = NewNamed<T>(report, name);
    p->SetBand(band);
    return p;
}
