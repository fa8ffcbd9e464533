// The PDF renderer: the one place that speaks to libharu.
#include <algorithm>
#include <optional>

#include "print/HpdfDocument.h"
#include "print/Pages.h"
#include "print/Render.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

using namespace print_internal;

namespace {

constexpr double kMargin = 18;  // points around the page's text

}  // namespace

TRendered RenderPdf(const TPrintJob& given, TWholeFileWriter& file) {
    TPrintJob cut;
    std::optional<std::vector<TBeyondPage>> listed;
    const TPrintJob& job = print_internal::TLaidOut::Of(given, cut, listed);
    const std::vector<TPage> pages = SplitPages(job);
    TRendered out;
    out.Beyond = listed ? std::move(*listed) : ListBeyond(pages);
    THpdfDocument doc;
    doc.Require<EPrintError>();
    HPDF_SetCompressionMode(doc.Get(), HPDF_COMP_ALL);
    HPDF_Font font = HPDF_GetFont(doc.Get(), "Courier", "WinAnsiEncoding");
    doc.Check<EPrintError>("PDF font");
    for (const TPage& page : pages) {
        const double lineHeight = 72.0 / LinesPerInch(page.Format.LPP);
        double width = page.Format.Columns / CharactersPerInch(page.Format.FontSize) * 72.0;
        int lines = page.Format.Lines;
        ForEachShownText(page, [&](const TText& t) {
            const double end =
                (std::max(t.Column, 1) - 1 + static_cast<double>(Chars(t.Text))) * 72.0 / t.Pitch;
            width = std::max(width, end);
            lines = std::max(lines, t.Line);
        });
        HPDF_Page p = HPDF_AddPage(doc.Get());
        HPDF_Page_SetWidth(p, static_cast<HPDF_REAL>(width + 2 * kMargin));
        const double height = lines * lineHeight + 2 * kMargin;
        HPDF_Page_SetHeight(p, static_cast<HPDF_REAL>(height));
        ForEachShownText(page, [&](const TText& t) {
            const double cell = 72.0 / t.Pitch;  // Courier's advance is 0.6 of its size
            const double x = kMargin + (std::max(t.Column, 1) - 1) * cell;
            const double y = height - kMargin - std::max(t.Line, 1) * lineHeight + lineHeight * 0.25;
            String chars;
            for (char32_t c : unicode::ToCodePoints(t.Text, U'?')) {
                // the font's code page has no combining mark: a mark left over prints nothing
                if (unicode::ExtendsLetter(c)) continue;
                unicode::Append(chars, c < 0x20 || (c >= 0x7F && c < 0xA0) ? U' ' : c);
            }
            const String bytes = Utf8ToWin1252(chars);
            HPDF_Page_BeginText(p);
            HPDF_Page_SetFontAndSize(p, font, static_cast<HPDF_REAL>(cell / 0.6));
            HPDF_Page_TextOut(p, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y), bytes.c_str());
            HPDF_Page_EndText(p);
        });
        doc.Check<EPrintError>("PDF page");
    }
    doc.Save<EPrintError>(file);
    return out;
}

TRendered RenderPdf(const TPrintJob& job, const String& fileName) {
    try {
        TWholeFileWriter file(fileName);
        TRendered out = RenderPdf(job, file);
        file.Commit();
        return out;
    } catch (const EInOutError& e) {
        throw EPrintError(e.Message);
    }
}
