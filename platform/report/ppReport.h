// TppReport: the report component of the system's print forms, on the report engine. Its device
// is "PDFFile" (the PDF goes to TextFileName), "Printer" (the PDF goes to the print spooler for the
// current printer; with ShowPrintDialog the report is laid out first and its print dialog offers
// its pages, the known printers and the copies: the pages, printer and copies chosen are what is
// printed, and a cancelled dialog prints nothing) or "Screen" (OnPreview shows the pages, or
// OnPreviewPage takes them one by one as they are made; without either, Print raises). The report
// is laid out once per
// PrintToDevices; PageModel gives the pages of the last one.
#pragma once

#include <functional>
#include <utility>

#include "report/Report.h"
#include "rtl/Component.h"

class TppReport : public TComponent {
    TORVA_CLASS(TppReport, TComponent)
  public:
    using TComponent::TComponent;

    TReport Layout;  // page, bands, items and the dataset
    String DeviceType = "Screen";
    String TextFileName;
    bool ShowPrintDialog = true;
    int Copies = 1;
    // With the printer device and its dialog: the dialog also offers printing to a file; the user
    // then names the file in a save dialog and the PDF is written there instead of spooled.
    bool AllowPrintToFile = false;
    // The last job went to a file the user named, not to the printer.
    bool PrintedToFile() const { return printedToFile_; }
    // The pages (from 1, of the last layout) the last job handed to the printer, whatever the
    // copies; none (0, -1) when nothing reached it.
    int FirstPrintedPage() const { return firstPrinted_; }
    int LastPrintedPage() const { return lastPrinted_; }

    // Lays the report out and sends it to the device.
    void Print();
    // Lays the report out once and sends it to the device (what Print does).
    void PrintToDevices();
    const TPageModel& PageModel() const { return model_; }
    // Hands the pages of the last layout over (to a preview that keeps them), leaving none here.
    TPageModel TakePageModel() { return std::exchange(model_, TPageModel{}); }

    std::function<void(TppReport& report)> OnPreview;
    // With the screen device: each page as soon as it is laid out, none kept here (PageModel stays
    // empty), before OnPreview runs: a preview that keeps its pages elsewhere (TppViewer's file).
    TReport::TPageSink OnPreviewPage;
    TNotifyEvent BeforePrint;
    TNotifyEvent AfterPrint;

  private:
    TPageModel model_;
    bool printedToFile_ = false;
    int firstPrinted_ = 0;
    int lastPrinted_ = -1;
};

// TppLabel: a label of a report's layout as a component of the form that owns the report, so that
// the form's code (and a script) reaches it by name. It is the layout item it is attached to; its
// caption is that item's caption.
class TppLabel : public TComponent {
    TORVA_CLASS(TppLabel, TComponent)
  public:
    using TComponent::TComponent;

    void SetItem(TReportItem* Item) { item_ = Item; }
    TReportItem* Item() const { return item_; }
    String Caption() const { return item_ != nullptr ? item_->Caption : String(); }
    void SetCaption(const String& Value) {
        if (item_ != nullptr) item_->Caption = Value;
    }

  private:
    TReportItem* item_ = nullptr;
};
