#include "report/Report.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "db/DB.h"
#include "rtl/SysUtils.h"

TReportItem& TReportBand::Add(TReportItemKind kind, const String& name, double left, double top, double width,
                              double height) {
    auto item = std::make_unique<TReportItem>();
    item->Kind = kind;
    item->Name = name;
    item->Left = left, item->Top = top, item->Width = width, item->Height = height;
    Items.push_back(std::move(item));
    return *Items.back();
}

TReportItem* TReportBand::Find(const String& name) const {
    for (const auto& i : Items)
        if (SameText(i->Name, name)) return i.get();
    return nullptr;
}

TReport& TReportBand::AddSubReport(TDataSet* dataSet) {
    SubReport = std::make_unique<TReport>();
    SubReport->DataSet = dataSet;
    return *SubReport;
}

TReportBand& TReport::AddBand(TBandKind kind, const String& name, double height) {
    auto band = std::make_unique<TReportBand>();
    band->Kind = kind;
    band->Name = name;
    band->Height = height;
    Bands.push_back(std::move(band));
    return *Bands.back();
}

TReportBand* TReport::Find(const String& name) const {
    for (const auto& b : Bands)
        if (SameText(b->Name, name)) return b.get();
    return nullptr;
}

std::vector<String> TPageModel::Texts(size_t page) const {
    std::vector<String> out;
    for (const TPlacedItem& i : Pages.at(page).Items)
        if (i.Kind != TReportItemKind::Shape && i.Kind != TReportItemKind::Image) out.push_back(i.Text);
    return out;
}

namespace {

// Splits a text into the lines that fit the width: a line breaks after the last blank that fits
// (a word longer than the width breaks where it must).
std::vector<String> Wrap(const TReportFont& font, const String& text, double width) {
    std::vector<String> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == String::npos) end = text.size();
        String para = text.substr(start, end - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        while (TextWidthMm(font, para) > width && para.size() > 1) {
            size_t cut = para.size();
            while (cut > 1 && TextWidthMm(font, para.substr(0, cut)) > width) --cut;
            while (cut > 0 && cut < para.size() && (static_cast<unsigned char>(para[cut]) & 0xC0) == 0x80)
                --cut;
            const size_t blank = para.rfind(' ', cut);
            const size_t at = blank != String::npos && blank > 0 ? blank + 1 : std::max<size_t>(cut, 1);
            String line = para.substr(0, at);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
            para = para.substr(at);
        }
        lines.push_back(para);
        start = end + 1;
    }
    return lines;
}

class TLayout {
  public:
    // With a sink, each page goes to it once complete and leaves the model (which then holds the
    // page being laid out only), unless the report prints its page count.
    TLayout(TReport& report, TPageModel& model, const TReport::TPageSink* sink = nullptr)
        : r_(report), m_(model), sink_(sink != nullptr && !PrintsPageCount(report) ? sink : nullptr) {
        for (const auto& b : r_.Bands) {
            if (b->Kind == TBandKind::GroupHeader) headers_.push_back(b.get());
            if (b->Kind == TBandKind::PageFooter && b->Visible) footer_ = b.get();
        }
        for (TReportBand* h : headers_) {
            TReportBand* f = nullptr;
            for (const auto& b : r_.Bands)
                if (b->Kind == TBandKind::GroupFooter && SameText(b->GroupField, h->GroupField)) f = b.get();
            footers_.push_back(f);
        }
        now_ = r_.PrintDate.Value != 0 ? r_.PrintDate : Now();
    }

    void Run() {
        NewPage();
        if (TReportBand* title = Band(TBandKind::Title)) Print(*title);
        if (TReportBand* column = Band(TBandKind::ColumnHeader)) Print(*column);
        TReportBand* detail = Band(TBandKind::Detail);
        std::vector<String> current(headers_.size());
        bool first = true;
        auto records = [&](auto&& each) {
            if (r_.DataSet == nullptr) {
                each();
                return;
            }
            for (r_.DataSet->First(); !r_.DataSet->Eof(); r_.DataSet->Next()) each();
        };
        if (detail != nullptr) rows_[detail] = 0;
        records([&] {
            size_t changed = headers_.size();
            for (size_t g = 0; g < headers_.size(); ++g)
                if (first || GroupValue(*headers_[g]) != current[g]) {
                    changed = g;
                    break;
                }
            if (changed < headers_.size()) {
                if (!first) CloseGroups(changed);
                for (size_t g = changed; g < headers_.size(); ++g) {
                    current[g] = GroupValue(*headers_[g]);
                    TReportBand& h = *headers_[g];
                    if (h.NewPagePerGroup && !first && !pageEmpty_) BreakPage();
                    if (Print(h) && h.AfterGroupHeader) {
                        bool newPage = false;
                        h.AfterGroupHeader(h, newPage);
                        if (newPage) BreakPage();
                    }
                }
            }
            first = false;
            if (detail != nullptr) Print(*detail);
        });
        if (!first) CloseGroups(0);
        if (TReportBand* summary = Band(TBandKind::Summary)) Print(*summary);
        EndPage();
        if (sink_ != nullptr) return;  // every page is with the sink
        const String count = IntToStr(static_cast<Int64>(pages_));
        for (auto& page : m_.Pages)
            for (auto& item : page.Items)
                if (item.Kind == TReportItemKind::PageOfPages) item.Text += count;
    }
    int Pages() const { return pages_; }

  private:
    static bool PrintsPageCount(const TReport& r) {
        for (const auto& b : r.Bands) {
            for (const auto& i : b->Items)
                if (i->Kind == TReportItemKind::PageOfPages) return true;
            if (b->SubReport != nullptr && PrintsPageCount(*b->SubReport)) return true;
        }
        return false;
    }
    TReportBand* Band(TBandKind kind) const {
        for (const auto& b : r_.Bands)
            if (b->Kind == kind && b->Visible) return b.get();
        return nullptr;
    }
    TDataSet* Data() const { return data_.empty() ? r_.DataSet : data_.back(); }
    String GroupValue(const TReportBand& h) const {
        if (r_.DataSet == nullptr || h.GroupField.empty()) return {};
        return r_.DataSet->FieldByName(h.GroupField)->AsString();
    }
    void CloseGroups(size_t from) {
        for (size_t g = headers_.size(); g-- > from;)
            if (footers_[g] != nullptr) Print(*footers_[g]);
    }
    double Bottom() const {
        return r_.Page.PageHeight() - r_.Page.BottomMm - (footer_ != nullptr ? footer_->Height : 0);
    }
    void NewPage() {
        TPageModelPage page;
        page.WidthMm = r_.Page.PageWidth();
        page.HeightMm = r_.Page.PageHeight();
        // a page usually holds about as many items as the one before it
        page.Items.reserve(lastItems_ == 0 ? 64 : lastItems_ + 8);
        m_.Pages.push_back(std::move(page));
        ++pages_;
        y_ = r_.Page.TopMm;
        if (TReportBand* header = Band(TBandKind::PageHeader)) Place(*header);
        pageEmpty_ = true;
    }
    void EndPage() {
        if (footer_ != nullptr) {
            y_ = r_.Page.PageHeight() - r_.Page.BottomMm - footer_->Height;
            Place(*footer_);
        }
        lastItems_ = m_.Pages.back().Items.size();
        if (sink_ != nullptr) {
            (*sink_)(m_.Pages.back());
            m_.Pages.pop_back();
        }
    }
    void BreakPage() {
        EndPage();
        NewPage();
        if (TReportBand* column = Band(TBandKind::ColumnHeader)) Place(*column);
    }
    // Prints a body band, on a new page when it does not fit; false when it did not print.
    bool Print(TReportBand& band) {
        if (!band.Visible) return false;
        bool print = true;
        if (band.BeforePrint) band.BeforePrint(band, print);
        if (!print || !band.Visible) return false;
        TPreparedLease lease(*this);
        std::vector<Prepared>& items = lease.List();
        Prepare(band, items);
        const double height = BandHeight(band, items);
        if (y_ + height > Bottom() + 1e-9 && !pageEmpty_) BreakPage();
        Emit(band, items, height);
        pageEmpty_ = false;
        if (r_.AfterBandPrint) r_.AfterBandPrint(band);
        if (band.SubReport != nullptr) PrintSubReport(*band.SubReport);
        return true;
    }
    void PrintSubReport(TReport& sub) {
        auto band = [&sub](TBandKind kind) -> TReportBand* {
            for (const auto& b : sub.Bands)
                if (b->Kind == kind && b->Visible) return b.get();
            return nullptr;
        };
        data_.push_back(sub.DataSet);
        try {
            if (TReportBand* title = band(TBandKind::Title)) Print(*title);
            if (TReportBand* detail = band(TBandKind::Detail); detail != nullptr && sub.DataSet != nullptr) {
                rows_[detail] = 0;
                for (sub.DataSet->First(); !sub.DataSet->Eof(); sub.DataSet->Next()) Print(*detail);
            }
            if (TReportBand* summary = band(TBandKind::Summary)) Print(*summary);
        } catch (...) {
            data_.pop_back();
            throw;
        }
        data_.pop_back();
    }
    // Page header, footer and the repeated column header: no events, no page test.
    void Place(TReportBand& band) {
        bool print = true;
        if (band.BeforePrint) band.BeforePrint(band, print);
        if (!print || !band.Visible) return;
        TPreparedLease lease(*this);
        std::vector<Prepared>& items = lease.List();
        Prepare(band, items);
        Emit(band, items, BandHeight(band, items));
    }

    struct Prepared {
        TReportItem* Item;
        String Text;
        double Height;
        String Picture;
    };
    // The items of a band being printed: one list a depth (a page break while a band prints places
    // the page's bands), kept from band to band so that printing a row takes no allocation.
    class TPreparedLease {
      public:
        explicit TPreparedLease(TLayout& layout) : layout_(layout) {
            if (layout.preparedDepth_ == layout.prepared_.size()) layout.prepared_.emplace_back();
            list_ = &layout.prepared_[layout.preparedDepth_++];
        }
        ~TPreparedLease() {
            list_->clear();
            --layout_.preparedDepth_;
        }
        TPreparedLease(const TPreparedLease&) = delete;
        TPreparedLease& operator=(const TPreparedLease&) = delete;
        std::vector<Prepared>& List() { return *list_; }

      private:
        TLayout& layout_;
        std::vector<Prepared>* list_;
    };
    void Prepare(TReportBand& band, std::vector<Prepared>& out) {
        out.clear();
        out.reserve(band.Items.size());
        for (const auto& owned : band.Items) {
            TReportItem& item = *owned;
            bool print = item.Visible;
            if (print && item.BeforePrint) item.BeforePrint(item, print);
            if (!print || !item.Visible) continue;
            Prepared p{&item, {}, item.Height};
            switch (item.Kind) {
                case TReportItemKind::Label:
                    p.Text = item.Caption;
                    break;
                case TReportItemKind::DataText:
                    p.Text = FieldText(item);
                    break;
                case TReportItemKind::Memo: {
                    const std::vector<String> lines =
                        Wrap(item.Font, item.DataField.empty() ? item.Lines : FieldText(item), item.Width);
                    for (size_t i = 0; i < lines.size(); ++i) p.Text += (i ? "\n" : "") + lines[i];
                    p.Height =
                        std::max(item.Height, static_cast<double>(lines.size()) * LineHeightMm(item.Font));
                    break;
                }
                case TReportItemKind::Shape:
                    break;
                case TReportItemKind::Image:
                    if (TField* f = Field(item); f != nullptr && !f->IsNull())
                        p.Picture = f->AsString();
                    else if (item.DataField.empty())
                        p.Picture = item.Picture;
                    break;
                case TReportItemKind::DateTime:
                    p.Text = FormatDateTime(
                        item.DisplayFormat.empty() ? String("dd/mm/yyyy hh:nn") : item.DisplayFormat, now_);
                    break;
                case TReportItemKind::PageNumber:
                    p.Text = IntToStr(static_cast<Int64>(pages_));
                    break;
                case TReportItemKind::PageOfPages:
                    p.Text = IntToStr(static_cast<Int64>(pages_)) + "/";
                    break;
            }
            // A line of text is one line: a line break in it shows as a blank (only a memo grows).
            if (item.Kind != TReportItemKind::Memo) OneLine(p.Text);
            // A line of text stays in its box ("N/" of N/M is completed after the last page).
            if (item.Width > 0 && item.Kind != TReportItemKind::Memo &&
                item.Kind != TReportItemKind::PageOfPages && !p.Text.empty())
                CutToBox(item, p.Text);
            out.push_back(std::move(p));
        }
    }
    // CR LF, LF and CR each become one blank.
    static void OneLine(String& text) {
        if (text.find_first_of("\r\n") == String::npos) return;
        String out;
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
            out += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
        }
        text = std::move(out);
    }
    static void CutToBox(const TReportItem& item, String& text) {
        const size_t fits = FitTextMm(item.Font, text, item.Width);
        if (fits == text.size()) return;
        if (!item.ShowCut) {
            text.resize(fits);
            return;
        }
        static const String reticencias = "\u2026";
        text.resize(
            FitTextMm(item.Font, text, std::max(0.0, item.Width - TextWidthMm(item.Font, reticencias))));
        text += reticencias;
    }
    String FieldText(const TReportItem& item) {
        TField* f = Field(item);
        if (f == nullptr) return {};
        if (f->IsNull() || item.DisplayFormat.empty()) return f->DisplayText();
        switch (f->DataType()) {
            case ftDate:
            case ftTime:
            case ftDateTime:
            case ftTimeStamp:
                return FormatDateTime(item.DisplayFormat, f->AsDateTime());
            case ftSmallint:
            case ftInteger:
            case ftWord:
            case ftAutoInc:
            case ftLargeint:
            case ftFloat:
            case ftCurrency:
            case ftBCD:
            case ftFMTBcd:
                return FormatFloat(item.DisplayFormat, f->AsFloat());
            default:
                return f->DisplayText();
        }
    }
    TField* Field(const TReportItem& item) {
        TDataSet* data = Data();
        if (data == nullptr || item.DataField.empty()) return nullptr;
        auto [it, added] = fields_.try_emplace(&item);
        TFieldOf& of = it->second;
        if (added || of.Field == nullptr || of.Field->DataSet() != data || of.Name != item.DataField) {
            of.Field = data->FieldByName(item.DataField);
            of.Name = item.DataField;
        }
        return of.Field;
    }
    static double BandHeight(const TReportBand& band, const std::vector<Prepared>& items) {
        double h = band.Height;
        for (const Prepared& p : items) h = std::max(h, p.Item->Top + p.Height);
        return h;
    }
    // The band's background for this row (clNone for none).
    TColor Background(const TReportBand& band) {
        TColor colour = band.Color;
        if (band.Kind == TBandKind::Detail && band.AlternateColor != clNone && (rows_[&band]++ % 2) == 1)
            colour = band.AlternateColor;
        return colour >= 0 && colour <= 0xFFFFFF ? colour : clNone;
    }
    void Emit(const TReportBand& band, std::vector<Prepared>& items, double height) {
        std::vector<TPlacedItem>& placedItems = m_.Pages.back().Items;
        if (const TColor fill = Background(band); fill != clNone) {
            TPlacedItem& back = placedItems.emplace_back();
            back.Kind = TReportItemKind::Shape;
            back.Name = band.Name;
            back.Band = band.Name;
            back.X = r_.Page.LeftMm;
            back.Y = y_;
            back.Width = r_.Page.PrintableWidth();
            back.Height = height;
            back.Fill = fill;
        }
        for (Prepared& p : items) {
            TPlacedItem& placed = placedItems.emplace_back();
            placed.Kind = p.Item->Kind;
            placed.Name = p.Item->Name;
            placed.Band = band.Name;
            placed.X = r_.Page.LeftMm + p.Item->Left;
            placed.Y = y_ + p.Item->Top;
            placed.Width = p.Item->Width;
            placed.Height = p.Height;
            placed.Text = std::move(p.Text);
            placed.Picture = std::move(p.Picture);
            placed.Font = p.Item->Font;
            placed.Alignment = p.Item->Alignment;
        }
        y_ += height;
    }

    TReport& r_;
    TPageModel& m_;
    const TReport::TPageSink* sink_;
    int pages_ = 0;         // pages begun
    size_t lastItems_ = 0;  // the items of the page laid out last
    // Each data item's field, looked up again only when its dataset or field name changes.
    struct TFieldOf {
        TField* Field = nullptr;
        String Name;  // the item's DataField it was looked up by
    };
    std::unordered_map<const TReportItem*, TFieldOf> fields_;
    std::vector<TDataSet*> data_;                 // the sub-reports being printed, innermost last
    std::deque<std::vector<Prepared>> prepared_;  // TPreparedLease's lists (a deque: they never move)
    size_t preparedDepth_ = 0;
    std::unordered_map<const TReportBand*, int> rows_;  // detail bands: rows printed in the current run
    std::vector<TReportBand*> headers_, footers_;
    TReportBand* footer_ = nullptr;
    TDateTime now_;
    double y_ = 0;
    bool pageEmpty_ = true;
};

}  // namespace

TPageModel TReport::Generate() {
    TPageModel model;
    model.Title = Title;
    TLayout(*this, model).Run();
    return model;
}

int TReport::Generate(const TPageSink& sink) {
    TPageModel model;
    model.Title = Title;
    TLayout layout(*this, model, &sink);
    layout.Run();
    for (const TPageModelPage& page : model.Pages) sink(page);  // a report that counts its pages
    return layout.Pages();
}
