// Test helper: where the texts of a laid-out report land on their pages, measured as the PDF draws
// them (each line of a text its font's width, aligned in its item's box, from the item's top to
// its ascent and descent), and the faults a reader would see: a text over another, a text beyond
// its page, a text out of its box.
//
//   EXPECT_EQ(TextFaults(report.PageModel()), std::vector<String>{});
#pragma once

#include <vector>

#include "report/Report.h"

namespace testreport {

struct TTextBox {
    size_t Page = 0;
    String Name, Text;
    double Left = 0, Right = 0, Top = 0, Bottom = 0;  // mm from the page's top left
    double BoxLeft = 0, BoxRight = 0;                 // the item's box
};

// Every line of every text of the model, as drawn.
inline std::vector<TTextBox> TextBoxes(const TPageModel& model) {
    std::vector<TTextBox> out;
    for (size_t p = 0; p < model.Pages.size(); ++p)
        for (const TPlacedItem& item : model.Pages[p].Items) {
            if (item.Kind == TReportItemKind::Shape || item.Kind == TReportItemKind::Image) continue;
            const double line = LineHeightMm(item.Font);
            size_t start = 0;
            for (int n = 0; start <= item.Text.size(); ++n) {
                size_t end = item.Text.find('\n', start);
                if (end == String::npos) end = item.Text.size();
                const String text = item.Text.substr(start, end - start);
                start = end + 1;
                if (text.empty()) continue;
                const double w = TextWidthMm(item.Font, text);
                double x = item.X;
                if (item.Alignment == taRightJustify) x = item.X + item.Width - w;
                if (item.Alignment == taCenter) x = item.X + (item.Width - w) / 2;
                const double top = item.Y + n * line;
                out.push_back(
                    {p + 1, item.Name, text, x, x + w, top, top + line / 1.15, item.X, item.X + item.Width});
            }
        }
    return out;
}

// What a reader would see wrong, one line each ("page 1: 'A' (lbA) over 'B' (lbB)"); empty when
// every text stands alone, inside its box and its page.
inline std::vector<String> TextFaults(const TPageModel& model) {
    constexpr double kTolerance = 0.01;  // mm
    std::vector<String> faults;
    const std::vector<TTextBox> boxes = TextBoxes(model);
    auto name = [](const TTextBox& b) { return "'" + b.Text + "' (" + b.Name + ")"; };
    for (size_t i = 0; i < boxes.size(); ++i) {
        const TTextBox& a = boxes[i];
        const String page = "page " + std::to_string(a.Page) + ": ";
        const TPageModelPage& pg = model.Pages[a.Page - 1];
        if (a.Left < -kTolerance || a.Right > pg.WidthMm + kTolerance || a.Top < -kTolerance ||
            a.Bottom > pg.HeightMm + kTolerance)
            faults.push_back(page + name(a) + " beyond the page");
        if (a.Left < a.BoxLeft - kTolerance || a.Right > a.BoxRight + kTolerance)
            faults.push_back(page + name(a) + " out of its box");
        for (size_t j = i + 1; j < boxes.size() && boxes[j].Page == a.Page; ++j) {
            const TTextBox& b = boxes[j];
            if (std::min(a.Right, b.Right) - std::max(a.Left, b.Left) > kTolerance &&
                std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top) > kTolerance)
                faults.push_back(page + name(a) + " over " + name(b));
        }
    }
    return faults;
}

}  // namespace testreport
