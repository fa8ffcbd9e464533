// The banded report engine under the system's report faces: a page in millimetres (A4 by
// default, portrait or landscape), bands printed in the usual order (page header, title, column
// header, group headers, detail, group footers, summary, page footer), items placed on them, and
// events that may hide a band or item, change it for the current row, or force a new page.
//
// Generate lays the report out into a page model (every placed item with its position and text,
// for tests and for the outputs); WritePdf writes a model through libharu. Text widths come from
// the standard PDF fonts' real metrics (Arial and MS Sans Serif map to Helvetica, Times New Roman
// to Times, Courier New to Courier), so "too wide" decisions are the same everywhere.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "rtl/Component.h"
#include "rtl/System.h"
#include "ui/Graphics.h"

class TDataSet;

struct TReportFont {
    String Name = "Arial";
    double Size = 10;  // points
    bool Bold = false;
    bool Italic = false;
    bool operator==(const TReportFont&) const = default;
};

// Width of a text and height of a line in millimetres, from the font's metrics.
double TextWidthMm(const TReportFont& font, const String& text);
double LineHeightMm(const TReportFont& font);
// The bytes of the start of a text that print in a box of that width: all, when it fits; else up to
// its last character that fits.
size_t FitTextMm(const TReportFont& font, std::string_view text, double width);

enum class TReportOrientation { Portrait, Landscape };

struct TReportPage {
    double WidthMm = 210;  // A4, portrait sizes; Landscape swaps them
    double HeightMm = 297;
    TReportOrientation Orientation = TReportOrientation::Portrait;
    double LeftMm = 10, TopMm = 10, RightMm = 10, BottomMm = 10;
    double PageWidth() const { return Orientation == TReportOrientation::Portrait ? WidthMm : HeightMm; }
    double PageHeight() const { return Orientation == TReportOrientation::Portrait ? HeightMm : WidthMm; }
    double PrintableWidth() const { return PageWidth() - LeftMm - RightMm; }
};

// A text on one line (a label, a field, the date or page number) is one line, a line break in it
// printed as a blank, and stays inside its item's box: a
// text wider than the box is cut after the last character that fits, and aligned in the box; an
// item that shows its cut ends such a text in "…" (a value that must not pass for another one).
enum class TReportItemKind {
    Label,        // Caption
    DataText,     // the field DataField of the band's dataset, through DisplayFormat when set
    Memo,         // Lines (or the field DataField), wrapped to the width; the band grows with it
    Shape,        // a rectangle frame (a line when Height or Width is 0)
    DateTime,     // the report's print date and time, through DisplayFormat ("dd/mm/yyyy hh:nn" when empty)
    PageNumber,   // the page number
    PageOfPages,  // "N/M"
    Image,  // a picture (ReportPictureSupported): Picture, or the blob field DataField, scaled to the item's
            // box
};

class TReportItem;
using TItemPrintEvent = std::function<void(TReportItem& item, bool& print)>;

class TReportItem {
  public:
    TReportItemKind Kind = TReportItemKind::Label;
    String Name;
    double Left = 0, Top = 0, Width = 0, Height = 0;  // mm, relative to the band
    TAlignment Alignment = taLeftJustify;
    TReportFont Font;
    bool Visible = true;
    String Caption;
    String DataField;
    String DisplayFormat;
    String Lines;          // memo text ("\n" between paragraphs)
    String Picture;        // image bytes (PNG or JPEG)
    bool ShowCut = false;  // a one-line text cut to the box ends in "…"
    // Before the item prints on each row: it may change the item (kept for the next rows, as a
    // designer's property would be) or clear print.
    TItemPrintEvent BeforePrint;
};

enum class TBandKind {
    Title,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    Summary,
    PageFooter
};

class TReport;
class TReportBand;
using TBandPrintEvent = std::function<void(TReportBand& band, bool& print)>;

class TReportBand {
  public:
    TBandKind Kind = TBandKind::Detail;
    String Name;
    double Height = 0;  // mm
    bool Visible = true;
    std::vector<std::unique_ptr<TReportItem>> Items;
    // Group headers and footers: the field whose change starts a new group; a header may start a
    // page of its own for every group but the first.
    String GroupField;
    bool NewPagePerGroup = false;
    // The band's background (clNone: none; a system colour counts as none). A detail band with an
    // AlternateColor paints every second row of each run of its dataset with it: the first,
    // third ... rows take Color. BeforePrint may change both for the row.
    TColor Color = clNone;
    TColor AlternateColor = clNone;
    TBandPrintEvent BeforePrint;
    // Group headers, after printing: setting newPage ends the page there.
    std::function<void(TReportBand& band, bool& newPage)> AfterGroupHeader;
    // A child report printed under the band each time the band prints (master-detail): its
    // Title band heads it, its Detail band runs once per record of its own DataSet (opened and
    // positioned by whoever links it to the master, such as a detail query on the master's
    // data source), its Summary band closes it; it flows across pages with the report.
    std::unique_ptr<TReport> SubReport;
    TReport& AddSubReport(TDataSet* dataSet);

    TReportItem& Add(TReportItemKind kind, const String& name, double left, double top, double width,
                     double height);
    TReportItem* Find(const String& name) const;
};

// One item as placed on a page: position and size in millimetres from the page's top left.
struct TPlacedItem {
    TReportItemKind Kind = TReportItemKind::Label;
    String Name;
    String Band;
    double X = 0, Y = 0, Width = 0, Height = 0;
    String Text;     // memo lines joined by "\n"
    String Picture;  // image bytes
    TReportFont Font;
    TAlignment Alignment = taLeftJustify;
    TColor Fill = clNone;  // Shape: the colour its area is filled with (a band's background), unframed
    bool operator==(const TPlacedItem&) const = default;
};

struct TPageModelPage {
    double WidthMm = 0, HeightMm = 0;
    std::vector<TPlacedItem> Items;
};

struct TPageModel {
    String Title;
    std::vector<TPageModelPage> Pages;
    // The texts of one page in placement order (tests).
    std::vector<String> Texts(size_t page) const;
};

// The pages of a report kept in a private temporary file (gone when closed) rather than in memory,
// each read back when asked for: a preview of any number of pages holds one page at a time, and an
// index of where each page lies.
class TPageFile {
  public:
    TPageFile();
    ~TPageFile();
    TPageFile(const TPageFile&) = delete;
    TPageFile& operator=(const TPageFile&) = delete;
    String Title;
    // Appends a page (Exception when the file cannot be written).
    void Add(const TPageModelPage& page);
    int Count() const { return static_cast<int>(places_.size()); }
    // Page 1 to Count(), read back from the file.
    TPageModelPage Page(int number) const;
    // Every page read back (tests).
    TPageModel Pages() const;
    // No pages, the file gone.
    void Clear();

  private:
    std::FILE* file_ = nullptr;
    std::vector<uint64_t> places_;  // where each page starts in the file
    uint64_t end_ = 0;
    String buffer_;  // a page being written
};

class TReport {
  public:
    TReportPage Page;
    String Title;
    TDataSet* DataSet = nullptr;  // the detail band runs once per record; none: once
    TDateTime PrintDate;          // the DateTime items' value; 0: now
    std::vector<std::unique_ptr<TReportBand>> Bands;

    TReportBand& AddBand(TBandKind kind, const String& name, double height);
    TReportBand* Find(const String& name) const;
    // While the report is laid out: each body band (its sub-reports' bands too) once it is placed,
    // on the page it went to (after the page break it may have caused).
    std::function<void(TReportBand& band)> AfterBandPrint;

    // Lays the report out. Group headers are the bands of kind GroupHeader in their order
    // (outermost first); a group footer closes the group with the same field.
    TPageModel Generate();
    // Lays it out the same way, handing each page to `sink` as soon as it is complete and keeping
    // none: memory stays that of one page however many there are. A report that prints its page
    // count (PageOfPages) keeps its pages until the last one, then hands them over in order.
    // Returns the number of pages.
    using TPageSink = std::function<void(const TPageModelPage& page)>;
    int Generate(const TPageSink& sink);
};

// Whether an Image item can place these bytes: PNG, JPEG, or an uncompressed BMP of 8 (with its
// palette), 24 or 32 bits per pixel, as pictures are kept in the database's blobs.
bool ReportPictureSupported(const String& bytes);

// Writes the model as a PDF (uncompressed, so that its texts can be read from the file). Raises
// Exception naming the file when it cannot be written.
void WritePdf(const TPageModel& model, const String& path);

// The same PDF written a page at a time, as the pages are made (TReport::Generate's sink): each
// page's drawing leaves memory for a private temporary file as soon as it is added, and Save writes
// the document straight to its file, so memory stays flat in the number of pages. The bytes are
// those WritePdf writes for the same pages.
class TPdfWriter {
  public:
    explicit TPdfWriter(const String& title);
    ~TPdfWriter();
    TPdfWriter(const TPdfWriter&) = delete;
    TPdfWriter& operator=(const TPdfWriter&) = delete;
    void Add(const TPageModelPage& page);
    // Writes the file whole or not at all (beside it, then renamed); raises Exception naming the file
    // when it cannot be written whole, an earlier file of that name left as it was.
    void Save(const String& path);
    int Pages() const;

    class Impl;

  private:
    std::unique_ptr<Impl> impl_;
};
