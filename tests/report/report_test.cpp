#include "report/Report.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "db/DBClient.h"
#include "report/Spooler.h"
#include "report/ppReport.h"
#include "rtl/SysUtils.h"
#include "tests/support/report/PdfTexts.h"
#include "tests/support/ui/TestUiDriver.h"
#include "ui/Dialogs.h"

namespace {

namespace fs = std::filesystem;

// Widths from the fonts' own metrics (units of 1/1000 of the size): a naive per-character width
// would make each pair equal.
TEST(ReportMetrics, TextWidthsComeFromTheFontMetrics) {
    const double mm = 25.4 / 72;
    const TReportFont helvetica{"Arial", 10}, bold{"Arial", 10, true}, courier{"Courier New", 10},
        times{"Times New Roman", 12};
    struct Case {
        TReportFont Font;
        const char* Text;
        double Units;
    };
    const Case cases[] = {
        {helvetica, "Hello", 722 + 556 + 222 + 222 + 556},
        {helvetica, "iiii", 4 * 222},
        {helvetica, "MMMM", 4 * 833},
        {bold, "iiii", 4 * 278},
        {courier, "iiii", 4 * 600},
        {courier, "MMMM", 4 * 600},
        {times, "Ação", 722 + 444 + 444 + 500},  // accents through Windows-1252
        {helvetica, "", 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TextWidthMm(c.Font, c.Text), c.Units * c.Font.Size / 1000 * mm, 1e-6) << c.Text;
    EXPECT_GT(LineHeightMm(helvetica), 10 * mm);
    EXPECT_NEAR(LineHeightMm(TReportFont{"Arial", 20}), 2 * LineHeightMm(helvetica), 1e-9);
}

struct Sales {
    TScopedFormatSettings settings;
    TOwned<TClientDataSet> ds = NewOwned<TClientDataSet>();
    explicit Sales(int perState) {
        ds->FieldDefs().Add("UF", ftString, 2);
        ds->FieldDefs().Add("CLIENTE", ftString, 40);
        ds->FieldDefs().Add("VALOR", ftFloat);
        ds->CreateDataSet();
        for (const char* uf : {"MT", "SP"})
            for (int i = 1; i <= perState; ++i) {
                ds->Append();
                ds->FieldByName("UF")->SetAsString(uf);
                ds->FieldByName("CLIENTE")->SetAsString(String("Cliente ") + uf + " " + IntToStr(i));
                ds->FieldByName("VALOR")->SetAsFloat(i * 1000.5);
                ds->Post();
            }
    }
};

// A listing as the system builds them: page header (title, print date, page N/M), column header,
// a group per state with its footer, the detail rows, a summary and a page footer.
void BuildListing(TReport& r, TDataSet* ds) {
    r.Title = "Vendas";
    r.DataSet = ds;
    r.PrintDate = EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0);
    auto& header = r.AddBand(TBandKind::PageHeader, "Cabecalho", 15);
    header.Add(TReportItemKind::Label, "Titulo", 0, 0, 100, 6).Caption = "Vendas";
    auto& emissao = header.Add(TReportItemKind::DateTime, "Emissao", 100, 0, 90, 5);
    emissao.Alignment = taRightJustify;
    header.Add(TReportItemKind::PageOfPages, "Pagina", 170, 6, 20, 5);
    header.Add(TReportItemKind::Shape, "Linha", 0, 14, 190, 0);
    auto& columns = r.AddBand(TBandKind::ColumnHeader, "Colunas", 6);
    columns.Add(TReportItemKind::Label, "lCliente", 0, 0, 100, 5).Caption = "Cliente";
    columns.Add(TReportItemKind::Label, "lValor", 150, 0, 40, 5).Caption = "Valor";
    auto& group = r.AddBand(TBandKind::GroupHeader, "Grupo", 7);
    group.GroupField = "UF";
    group.Add(TReportItemKind::DataText, "UF", 0, 0, 20, 5).DataField = "UF";
    auto& detail = r.AddBand(TBandKind::Detail, "Detalhe", 5);
    detail.Add(TReportItemKind::DataText, "Cliente", 0, 0, 100, 5).DataField = "CLIENTE";
    auto& valor = detail.Add(TReportItemKind::DataText, "Valor", 150, 0, 40, 5);
    valor.DataField = "VALOR";
    valor.DisplayFormat = "#,##0.00";
    valor.Alignment = taRightJustify;
    r.AddBand(TBandKind::GroupFooter, "Rodape do grupo", 6).GroupField = "UF";
    r.Find("Rodape do grupo")->Add(TReportItemKind::Label, "Fim", 0, 0, 50, 5).Caption = "Fim do estado";
    r.AddBand(TBandKind::Summary, "Resumo", 8).Add(TReportItemKind::Label, "Total", 0, 0, 50, 5).Caption =
        "Total geral";
    r.AddBand(TBandKind::PageFooter, "Rodape", 8).Add(TReportItemKind::PageNumber, "Numero", 0, 0, 10, 5);
}

const TPlacedItem* Item(const TPageModelPage& page, const String& name, int nth = 0) {
    for (const TPlacedItem& i : page.Items)
        if (i.Name == name && nth-- == 0) return &i;
    return nullptr;
}

TEST(Report, AListingFillsA4PagesBandByBand) {
    Sales sales(30);
    TReport r;
    BuildListing(r, sales.ds.get());
    const TPageModel model = r.Generate();
    // Body from 10 + 15 (page header) + 6 (columns) to 297 - 10 - 8 (footer) = 279 mm: page 1 has
    // the MT group header (7) and 30 rows (150), its footer (6) and the SP header (7), leaving room
    // for 15 rows of SP (75 of 78 mm); page 2 the other 15 rows, the footer and the summary.
    ASSERT_EQ(model.Pages.size(), 2u);
    const TPageModelPage& p1 = model.Pages[0];
    EXPECT_DOUBLE_EQ(p1.WidthMm, 210);
    EXPECT_DOUBLE_EQ(p1.HeightMm, 297);
    EXPECT_EQ(Item(p1, "Titulo")->Text, "Vendas");
    EXPECT_EQ(Item(p1, "Emissao")->Text, "15/03/2024 10:30");
    EXPECT_EQ(Item(p1, "Pagina")->Text, "1/2");
    EXPECT_EQ(Item(model.Pages[1], "Pagina")->Text, "2/2");
    EXPECT_EQ(Item(model.Pages[1], "Numero")->Text, "2");
    EXPECT_DOUBLE_EQ(Item(p1, "Numero")->Y, 279);
    EXPECT_DOUBLE_EQ(Item(p1, "lCliente")->Y, 25);
    EXPECT_DOUBLE_EQ(Item(p1, "UF")->Y, 31);
    EXPECT_DOUBLE_EQ(Item(p1, "Cliente")->Y, 38);
    EXPECT_EQ(Item(p1, "Valor", 2)->Text, "3.001,50");
    EXPECT_DOUBLE_EQ(Item(p1, "Valor")->X, 160);
    EXPECT_EQ(Item(p1, "Fim")->Text, "Fim do estado");
    EXPECT_EQ(Item(p1, "UF", 1)->Text, "SP");
    EXPECT_EQ(Item(p1, "Cliente", 44)->Text, "Cliente SP 15");
    EXPECT_EQ(Item(p1, "Cliente", 45), nullptr);
    const TPageModelPage& p2 = model.Pages[1];
    EXPECT_DOUBLE_EQ(Item(p2, "lCliente")->Y, 25);  // the column header repeats
    EXPECT_EQ(Item(p2, "Cliente")->Text, "Cliente SP 16");
    EXPECT_DOUBLE_EQ(Item(p2, "Cliente")->Y, 31);
    EXPECT_EQ(Item(p2, "Fim")->Text, "Fim do estado");
    EXPECT_EQ(Item(p2, "Total")->Text, "Total geral");
    EXPECT_DOUBLE_EQ(Item(p2, "Total")->Y, 31 + 15 * 5 + 6);
}

TEST(Report, GroupsEventsAndPerRowFormats) {
    Sales sales(3);
    TReport r;
    BuildListing(r, sales.ds.get());
    r.Page.Orientation = TReportOrientation::Landscape;
    TReportBand& group = *r.Find("Grupo");
    group.NewPagePerGroup = true;
    // Rows of 2001 and more print in bold; the row of 1000,50 does not print at all.
    r.Find("Detalhe")->BeforePrint = [&](TReportBand&, bool& print) {
        print = sales.ds->FieldByName("VALOR")->AsFloat() > 1001;
    };
    r.Find("Detalhe")->Find("Valor")->BeforePrint = [&](TReportItem& item, bool&) {
        item.Font.Bold = sales.ds->FieldByName("VALOR")->AsFloat() > 2001;
    };
    TPageModel model = r.Generate();
    ASSERT_EQ(model.Pages.size(), 2u);
    EXPECT_DOUBLE_EQ(model.Pages[0].WidthMm, 297);
    EXPECT_DOUBLE_EQ(model.Pages[0].HeightMm, 210);
    EXPECT_EQ(Item(model.Pages[0], "UF")->Text, "MT");
    EXPECT_EQ(Item(model.Pages[1], "UF")->Text, "SP");  // a page per group
    EXPECT_EQ(Item(model.Pages[0], "Cliente")->Text, "Cliente MT 2");
    EXPECT_FALSE(Item(model.Pages[0], "Valor", 0)->Font.Bold);
    EXPECT_TRUE(Item(model.Pages[0], "Valor", 1)->Font.Bold);
    EXPECT_DOUBLE_EQ(Item(model.Pages[0], "Numero")->Y, 210 - 10 - 8);

    // After a group header an event may end the page: every group then starts its rows on the
    // next page.
    group.NewPagePerGroup = false;
    r.Find("Detalhe")->BeforePrint = nullptr;
    group.AfterGroupHeader = [](TReportBand&, bool& newPage) { newPage = true; };
    model = r.Generate();
    ASSERT_EQ(model.Pages.size(), 3u);
    EXPECT_EQ(model.Texts(0),
              (std::vector<String>{"Vendas", "15/03/2024 10:30", "1/3", "Cliente", "Valor", "MT", "1"}));
    EXPECT_EQ(Item(model.Pages[1], "Cliente")->Text, "Cliente MT 1");
    EXPECT_EQ(Item(model.Pages[1], "UF")->Text, "SP");
}

TEST(Report, AMemoWrapsAtItsWidthAndTheBandGrows) {
    TReport r;
    TReportBand& detail = r.AddBand(TBandKind::Detail, "Detalhe", 5);
    TReportItem& memo = detail.Add(TReportItemKind::Memo, "Obs", 0, 0, 30, 5);
    memo.Lines = "Carne bovina resfriada sem osso\nPeso";
    r.AddBand(TBandKind::Summary, "Resumo", 5).Add(TReportItemKind::Label, "Fim", 0, 0, 10, 5).Caption =
        "Fim";
    const TPageModel model = r.Generate();
    const TPlacedItem* placed = Item(model.Pages[0], "Obs");
    ASSERT_NE(placed, nullptr);
    std::vector<String> lines;
    std::stringstream in(placed->Text);
    for (String line; std::getline(in, line);) {
        lines.push_back(line);
        EXPECT_LE(TextWidthMm(memo.Font, line), 30) << line;
    }
    EXPECT_EQ(lines, (std::vector<String>{"Carne bovina", "resfriada sem osso", "Peso"}));
    EXPECT_DOUBLE_EQ(Item(model.Pages[0], "Fim")->Y, 10 + 3 * LineHeightMm(memo.Font));
}

// Each order prints its items under it; the items' report flows across the page break with its
// header repeated per order, and a logo from a blob field is placed as a picture.
TEST(Report, AChildReportPrintsEachMastersDetailAcrossPages) {
    TScopedFormatSettings settings;
    // A 1x1 PNG.
    const String png(
        "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\n"
        "IDAT\x78\x9c\x63\0\x01\0\0\x05\0\x01\x0d\x0a\x2d\xb4\0\0\0\0IEND\xae\x42\x60\x82",
        67);
    auto orders = NewOwned<TClientDataSet>();
    orders->FieldDefs().Add("PEDIDO", ftInteger);
    orders->FieldDefs().Add("LOGO", ftBlob);
    orders->CreateDataSet();
    auto items = NewOwned<TClientDataSet>();
    items->FieldDefs().Add("PEDIDO", ftInteger);
    items->FieldDefs().Add("PRODUTO", ftString, 30);
    items->CreateDataSet();
    const int counts[] = {2, 60, 0};
    for (int o = 1; o <= 3; ++o) {
        orders->Append();
        orders->FieldByName("PEDIDO")->SetAsInteger(o);
        if (o == 1) orders->FieldByName("LOGO")->SetAsString(png);
        orders->Post();
        for (int i = 1; i <= counts[o - 1]; ++i) {
            items->Append();
            items->FieldByName("PEDIDO")->SetAsInteger(o);
            items->FieldByName("PRODUTO")->SetAsString("Produto " + IntToStr(o) + "." + IntToStr(i));
            items->Post();
        }
    }
    TReport r;
    r.DataSet = orders.get();
    TReportBand& master = r.AddBand(TBandKind::Detail, "Pedido", 10);
    master.Add(TReportItemKind::DataText, "Pedido", 0, 0, 30, 5).DataField = "PEDIDO";
    master.Add(TReportItemKind::Image, "Logo", 100, 0, 20, 10).DataField = "LOGO";
    master.BeforePrint = [&](TReportBand&, bool&) {  // the link: the items of the current order
        items->SetFilter("PEDIDO = " + orders->FieldByName("PEDIDO")->AsString());
        items->SetFiltered(true);
    };
    TReport& sub = master.AddSubReport(items.get());
    sub.AddBand(TBandKind::Title, "Itens", 5).Add(TReportItemKind::Label, "Cab", 10, 0, 30, 5).Caption =
        "Produto";
    sub.AddBand(TBandKind::Detail, "Item", 5)
        .Add(TReportItemKind::DataText, "Produto", 10, 0, 60, 5)
        .DataField = "PRODUTO";
    sub.AddBand(TBandKind::Summary, "Fim", 5).Add(TReportItemKind::Label, "Fim", 10, 0, 30, 5).Caption = "--";
    const TPageModel model = r.Generate();
    // 10 + 10 (order 1) + 5 + 2 * 5 + 5 = 40; order 2 at 40, its header at 50, items from 55 to
    // 287: 46 on page 1, 14 on page 2 from 10, then its end and order 3 with an empty items report.
    ASSERT_EQ(model.Pages.size(), 2u);
    const std::vector<String> first = model.Texts(0);
    EXPECT_EQ(first[0], "1");
    EXPECT_EQ(std::vector<String>(first.begin() + 1, first.begin() + 5),
              (std::vector<String>{"Produto", "Produto 1.1", "Produto 1.2", "--"}));
    EXPECT_EQ(Item(model.Pages[0], "Produto", 2)->Text, "Produto 2.1");
    EXPECT_DOUBLE_EQ(Item(model.Pages[0], "Produto", 2)->Y, 55);
    EXPECT_EQ(Item(model.Pages[0], "Produto", 47)->Text, "Produto 2.46");
    EXPECT_EQ(Item(model.Pages[0], "Produto", 48), nullptr);
    EXPECT_EQ(model.Texts(1),
              (std::vector<String>{"Produto 2.47", "Produto 2.48", "Produto 2.49", "Produto 2.50",
                                   "Produto 2.51", "Produto 2.52", "Produto 2.53", "Produto 2.54",
                                   "Produto 2.55", "Produto 2.56", "Produto 2.57", "Produto 2.58",
                                   "Produto 2.59", "Produto 2.60", "--", "3", "Produto", "--"}));
    EXPECT_EQ(Item(model.Pages[0], "Logo")->Picture, png);
    EXPECT_TRUE(Item(model.Pages[0], "Logo", 1)->Picture.empty());  // order 2 has no logo: nothing drawn
    const fs::path path =
        fs::temp_directory_path() / ("torva_report_sub_" + std::to_string(::getpid()) + ".pdf");
    WritePdf(model, path.string());
    std::ifstream is(path, std::ios::binary);
    std::stringstream ss;
    ss << is.rdbuf();
    fs::remove(path);
    EXPECT_NE(ss.str().find("/Subtype /Image"), std::string::npos);
}

// The model written to a PDF file of this process's and read back.
std::string PdfBytes(const TPageModel& model, const std::string& prefix) {
    const fs::path path = fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + ".pdf");
    WritePdf(model, path.string());
    std::ifstream is(path, std::ios::binary);
    std::stringstream ss;
    ss << is.rdbuf();
    fs::remove(path);
    return ss.str();
}

TEST(Report, ThePdfHoldsThePagesAndTheirTexts) {
    Sales sales(30);
    TReport r;
    BuildListing(r, sales.ds.get());
    sales.ds->First();
    sales.ds->Edit();
    sales.ds->FieldByName("CLIENTE")->SetAsString("Açougue (Central)");
    sales.ds->Post();
    const TPageModel model = r.Generate();
    const std::string pdf = PdfBytes(model, "torva_report_");
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    const std::regex page("/Type /Page[^s]");
    EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 2);
    const std::vector<std::string> texts = testreport::ShownTexts(pdf);
    for (const char* text :
         {"Vendas", "1/2", "2/2", "Cliente SP 16", "Total geral", "3.001,50", "A\xE7ougue (Central)"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 595.27557 841.88977 ]"), std::string::npos);  // A4 in points
    EXPECT_THROW(WritePdf(model, "/nonexistent/dir/x.pdf"), Exception);
}

// Pages handed over as they are made: the first long before the last row is read, the same pages
// Generate keeps; a report that prints its page count hands them over once the count is known. The
// PDF written a page at a time holds the same bytes as the whole model written at once.
TEST(Report, APageGoesToItsSinkAsSoonAsItIsMade) {
    Sales sales(300);
    for (const bool conta : {false, true}) {
        SCOPED_TRACE(conta ? "N/M" : "N");
        TReport r;
        BuildListing(r, sales.ds.get());
        if (!conta) r.Find("Cabecalho")->Items.erase(r.Find("Cabecalho")->Items.begin() + 2);  // "N/M"
        const TPageModel whole = r.Generate();
        ASSERT_GT(whole.Pages.size(), 10u);
        std::vector<TPageModelPage> pages;
        std::vector<int> rows;  // the dataset's record as each page arrives
        TPdfWriter pdf(r.Title);
        const int count = r.Generate([&](const TPageModelPage& p) {
            pages.push_back(p);
            rows.push_back(sales.ds->RecNo());
            pdf.Add(p);
        });
        EXPECT_EQ(count, static_cast<int>(whole.Pages.size()));
        ASSERT_EQ(pages.size(), whole.Pages.size());
        for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].Items, whole.Pages[i].Items) << i;
        if (conta)
            EXPECT_EQ(rows.front(), rows.back());
        else
            EXPECT_LT(rows.front(), sales.ds->RecordCount() / 10);
        const fs::path path =
            fs::temp_directory_path() / ("torva_paginas_" + std::to_string(::getpid()) + ".pdf");
        pdf.Save(path.string());
        std::ifstream is(path, std::ios::binary);
        std::stringstream ss;
        ss << is.rdbuf();
        fs::remove(path);
        EXPECT_EQ(ss.str(), PdfBytes(whole, "torva_inteiro_"));
    }
}

// A 2x2 bitmap as pictures are kept in blobs: bottom-up rows of blue, green, red bytes.
String Bitmap(unsigned bits) {
    String b = "BM";
    auto le = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const uint32_t palette = bits == 8 ? 4 * 4 : 0, stride = bits == 8 ? 4 : (bits == 24 ? 8 : 8);
    le(54 + palette + 2 * stride, 4), le(0, 4), le(54 + palette, 4);
    le(40, 4), le(2, 4), le(2, 4), le(1, 2), le(bits, 2), le(0, 4), le(2 * stride, 4), le(0, 4), le(0, 4);
    le(bits == 8 ? 4 : 0, 4), le(0, 4);
    if (bits == 8) {
        b += String("\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\x00", 16);
        b += String("\x00\x01\x00\x00\x02\x03\x00\x00", 8);
    } else if (bits == 24) {
        b += String("\x00\x00\xFF\x00\xFF\x00\x00\x00\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 16);
    } else {
        b += String("\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\x00", 16);
    }
    return b;
}

TEST(Report, BlobPicturesAsBitmapsAndBandBackgroundsAlternatingByRow) {
    EXPECT_TRUE(ReportPictureSupported(Bitmap(8)));
    EXPECT_TRUE(ReportPictureSupported(Bitmap(24)));
    EXPECT_TRUE(ReportPictureSupported(Bitmap(32)));
    EXPECT_TRUE(ReportPictureSupported("\x89PNG\r\n\x1a\n...."));
    EXPECT_FALSE(ReportPictureSupported(Bitmap(24).substr(0, 60)));  // cut short
    EXPECT_FALSE(ReportPictureSupported("GIF89a"));
    String rle = Bitmap(8);
    rle[30] = 1;  // compressed
    EXPECT_FALSE(ReportPictureSupported(rle));

    Sales sales(3);
    TReport r;
    BuildListing(r, sales.ds.get());
    TReportBand& detail = *r.Find("Detalhe");
    detail.Color = clWhite;
    detail.AlternateColor = 0xF0E0D0;
    r.Find("Cabecalho")->Color = SystemColor(5);  // a system colour: no background
    r.Find("Cabecalho")->Add(TReportItemKind::Image, "Logo", 0, 0, 10, 10).Picture = Bitmap(24);
    const TPageModel model = r.Generate();
    std::vector<TColor> fundos;
    for (const TPlacedItem& i : model.Pages[0].Items)
        if (i.Fill != clNone) {
            EXPECT_EQ(i.Kind, TReportItemKind::Shape);
            EXPECT_EQ(i.Name, "Detalhe");
            EXPECT_DOUBLE_EQ(i.Width, 190);
            fundos.push_back(i.Fill);
        }
    EXPECT_EQ(fundos, (std::vector<TColor>{clWhite, 0xF0E0D0, clWhite, 0xF0E0D0, clWhite, 0xF0E0D0}));
    const std::string pdf = PdfBytes(model, "torva_fundos_");
    EXPECT_NE(pdf.find("/Subtype /Image"), std::string::npos);
    EXPECT_NE(pdf.find("0.81569 0.87843 0.94118 rg"), std::string::npos) << "the alternate row's fill";
}

// The logo of every page header is one picture in the file, drawn on each page.
TEST(Report, ThePdfHoldsAPictureOnceAndDrawsItOnEveryPage) {
    Sales sales(30);
    TReport r;
    BuildListing(r, sales.ds.get());
    r.Find("Cabecalho")->Add(TReportItemKind::Image, "Logo", 0, 0, 10, 10).Picture = Bitmap(24);
    const TPageModel model = r.Generate();
    ASSERT_EQ(model.Pages.size(), 2u);
    const std::string pdf = PdfBytes(model, "torva_logo_");
    auto count = [&pdf](const std::string& what) {
        size_t n = 0;
        for (size_t at = pdf.find(what); at != std::string::npos; at = pdf.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("/Subtype /Image"), 1u);
    EXPECT_EQ(count(" Do\n"), 2u);
}

}  // namespace

namespace {

struct RecordingSpooler {
    std::vector<std::vector<String>> commands;
    std::vector<std::string> heads;  // the first bytes of each file when it was handed over
    int status = 0;
    TCommandRunner previous;
    RecordingSpooler() {
        SetPrintSpoolerCommand({"lp", "-d", "balcao"});
        previous = SetPrintRunner([this](const std::vector<String>& argv) {
            commands.push_back(argv);
            std::ifstream is(argv.back(), std::ios::binary);
            std::string head(5, '\0');
            is.read(head.data(), 5);
            heads.push_back(head);
            return status;
        });
    }
    ~RecordingSpooler() {
        SetPrintRunner(std::move(previous));
        SetPrintSpoolerCommand({});
    }
};

void OneLine(TppReport& report) {
    report.Layout.AddBand(TBandKind::Detail, "Linha", 5)
        .Add(TReportItemKind::Label, "Texto", 0, 0, 50, 5)
        .Caption = "Relatório";
}

TEST(ppReport, PdfFileDeviceWritesTheOutputFile) {
    auto report = NewOwned<TppReport>();
    OneLine(*report);
    report->DeviceType = "PDFFile";
    report->ShowPrintDialog = false;
    const fs::path path = fs::temp_directory_path() / ("torva_pp_" + std::to_string(::getpid()) + ".pdf");
    report->TextFileName = path.string();
    report->Print();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(report->PageModel().Pages.size(), 1u);
    fs::remove(path);
    report->TextFileName = "";
    EXPECT_THROW(report->Print(), Exception);
    report->DeviceType = "Fax";
    EXPECT_THROW(report->Print(), Exception);
}

TEST(ppReport, PrinterDeviceHandsThePdfToTheSpoolerAfterThePrintDialog) {
    TTestUiDriver ui;
    RecordingSpooler spooler;
    auto report = NewOwned<TppReport>();
    OneLine(*report);
    report->DeviceType = "Printer";
    ui.OnDialog([](TCommonDialog& d) {
        dynamic_cast<TPrintDialog&>(d).Copies = 2;
        return true;
    });
    report->Print();
    ASSERT_EQ(spooler.commands.size(), 1u);
    const std::vector<String>& argv = spooler.commands[0];
    ASSERT_EQ(argv.size(), 6u);
    EXPECT_EQ(std::vector<String>(argv.begin(), argv.begin() + 5),
              (std::vector<String>{"lp", "-d", "balcao", "-n", "2"}));
    EXPECT_EQ(spooler.heads[0], "%PDF-");
    EXPECT_FALSE(fs::exists(argv[5]));  // the temporary file is gone once handed over

    ui.OnDialog([](TCommonDialog&) { return false; });  // cancelled: nothing printed
    report->Print();
    EXPECT_EQ(spooler.commands.size(), 1u);

    report->ShowPrintDialog = false;
    spooler.status = 1;
    EXPECT_THROW(report->Print(), Exception);
    SetPrintSpoolerCommand({});
    EXPECT_THROW(report->Print(), Exception);
}

}  // namespace

namespace {

// The text of a PDF as pdftotext lays it out (poppler: another reader than ours).
std::string PdfToText(const fs::path& pdf) {
    const std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>&1";
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        EXPECT_EQ(::pclose(p), 0) << out;
    }
    return out;
}

}  // namespace

// A text typed with its accents after their letters ("e" + U+0301, as some programs paste it)
// reaches the PDF composed, as the dot-matrix printers print it: pdftotext reads the letters, the
// document's title too; the text measures as composed, and a cut never parts a letter from its accent.
TEST(Report, AccentsTypedAfterTheirLettersPrintAsTheComposedLetters) {
    const String decomposto = "Jose\u0301 Ac\u0327ougue", composto = "José Açougue";
    const TReportFont arial{"Arial", 10};
    EXPECT_DOUBLE_EQ(TextWidthMm(arial, decomposto), TextWidthMm(arial, composto));
    EXPECT_EQ(FitTextMm(arial, decomposto, TextWidthMm(arial, composto)), decomposto.size());
    // room for "Jos" and most of "é": the cut falls before the letter, not between it and its accent
    EXPECT_EQ(FitTextMm(arial, decomposto, TextWidthMm(arial, "José") - 0.01), 3u);
    EXPECT_EQ(FitTextMm(arial, decomposto, TextWidthMm(arial, "José")), 6u);

    Sales sales(2);
    TReport r;
    BuildListing(r, sales.ds.get());
    r.Title = "Vendas de " + decomposto;
    sales.ds->First();
    sales.ds->Edit();
    sales.ds->FieldByName("CLIENTE")->SetAsString(decomposto + " Ltda");
    sales.ds->Post();
    const fs::path path =
        fs::temp_directory_path() / ("torva_acentos_" + std::to_string(::getpid()) + ".pdf");
    WritePdf(r.Generate(), path.string());
    const std::string text = PdfToText(path);
    std::string info;
    if (std::FILE* p = ::popen(("pdfinfo '" + path.string() + "' 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) info.append(buffer, n);
        EXPECT_EQ(::pclose(p), 0) << info;
    }
    fs::remove(path);
    EXPECT_NE(text.find("José Açougue Ltda"), std::string::npos) << text;
    EXPECT_EQ(text.find('?'), std::string::npos) << text;
    EXPECT_NE(info.find("Vendas de José Açougue"), std::string::npos) << info;
}

// A field holding line breaks prints on its one line, each break a blank: the next row is never
// printed over.
TEST(Report, ALineBreakInAFieldShowsAsABlankOnItsOneLine) {
    Sales sales(3);
    TReport r;
    BuildListing(r, sales.ds.get());
    sales.ds->First();
    sales.ds->Edit();
    sales.ds->FieldByName("CLIENTE")->SetAsString("Casa de Carnes\r\nFilial Norte\nLoja\r2");
    sales.ds->Post();
    const TPageModel model = r.Generate();
    EXPECT_EQ(Item(model.Pages[0], "Cliente")->Text, "Casa de Carnes Filial Norte Loja 2");
    const fs::path path = fs::temp_directory_path() / ("torva_quebra_" + std::to_string(::getpid()) + ".pdf");
    WritePdf(model, path.string());
    const std::string text = PdfToText(path);
    fs::remove(path);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(' ') != std::string::npos)
            lines.push_back(line.substr(line.find_first_not_of(' ')));
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.rfind("Casa de Carnes", 0) == 0; });
    ASSERT_NE(at, lines.end()) << text;
    EXPECT_EQ(at->substr(0, 34), "Casa de Carnes Filial Norte Loja 2") << text;
    ASSERT_NE(at + 1, lines.end());
    EXPECT_EQ((at + 1)->rfind("Cliente MT 2", 0), 0u) << text;
}

// A PDF that cannot be written whole leaves the earlier file of that name as it was, and says so.
TEST(Report, APdfThatCannotBeWrittenLeavesTheEarlierFile) {
    Sales sales(3);
    TReport r;
    BuildListing(r, sales.ds.get());
    const fs::path dir = fs::temp_directory_path() / ("torva_inteiro_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const String path = (dir / "vendas.pdf").string();
    WriteFileBytes(path, "anterior");
    Sales many(3000);
    TReport large;
    BuildListing(large, many.ds.get());
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit l{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &l);
        TPdfWriter pdf("Vendas");
        try {
            large.Generate([&pdf](const TPageModelPage& page) { pdf.Add(page); });
            pdf.Save(path);
        } catch (const Exception&) {  // the pages' own temporary file meets the limit first
            ::_exit(0);
        }
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: reported as written";
    EXPECT_EQ(ReadFileBytes(path), "anterior");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

namespace {

// The print dialog offers the report's pages and the known printers; the pages, printer and copies
// the user chose are what reaches the spooler.
TEST(ppReport, ThePrintDialogPrintsThePagesOnThePrinterTheUserChose) {
    TTestUiDriver ui;
    TScopedFormatSettings settings;
    SetPrinters({"balcao", "expedicao"});
    std::vector<std::vector<String>> commands;
    std::vector<std::vector<std::string>> texts;  // what each spooled file shows
    SetPrintSpoolerCommand({"lp", "-d", "balcao"});
    TCommandRunner previous = SetPrintRunner([&](const std::vector<String>& argv) {
        commands.push_back(argv);
        std::ifstream is(argv.back(), std::ios::binary);
        texts.push_back(testreport::ShownTexts(std::string(std::istreambuf_iterator<char>(is), {})));
        return 0;
    });
    TOwned<TClientDataSet> ds = NewOwned<TClientDataSet>();
    ds->FieldDefs().Add("N", ftInteger);
    ds->CreateDataSet();
    for (int i = 1; i <= 5; ++i) ds->AppendRecord({i});
    auto report = NewOwned<TppReport>();
    report->Layout.DataSet = ds.get();
    report->Layout
        .AddBand(TBandKind::Detail, "Pagina", 200)  // one record a page
        .Add(TReportItemKind::DataText, "N", 0, 0, 50, 5)
        .DataField = "N";
    report->DeviceType = "Printer";
    ui.OnDialog([](TCommonDialog& d) {
        auto& p = dynamic_cast<TPrintDialog&>(d);
        EXPECT_EQ(p.MinPage, 1);
        EXPECT_EQ(p.MaxPage, 5);
        EXPECT_EQ(p.Printers(), (std::vector<String>{"balcao", "expedicao"}));
        EXPECT_EQ(p.PrinterName, "balcao");  // the current printer
        p.PrinterName = "expedicao";
        p.PrintRange = prPageNums;
        p.FromPage = p.ToPage = 2;
        return true;
    });
    report->Print();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::vector<String>(commands[0].begin(), commands[0].end() - 1),
              (std::vector<String>{"lp", "-d", "expedicao"}));
    EXPECT_EQ(texts[0], (std::vector<std::string>{"2"}));  // page 2 alone
    EXPECT_EQ(CurrentPrinter(), "expedicao");              // the dialog's choice stays the printer

    // all pages, three copies, on the printer the dialog now offers first
    ui.OnDialog([](TCommonDialog& d) {
        auto& p = dynamic_cast<TPrintDialog&>(d);
        EXPECT_EQ(p.PrinterName, "expedicao");
        p.Copies = 3;
        return true;
    });
    report->Print();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(std::vector<String>(commands[1].begin(), commands[1].end() - 1),
              (std::vector<String>{"lp", "-d", "expedicao", "-n", "3"}));
    EXPECT_EQ(texts[1], (std::vector<std::string>{"1", "2", "3", "4", "5"}));

    // what the dialog does not offer cannot be confirmed: nothing is printed
    const std::vector<std::function<void(TPrintDialog&)>> refused{
        [](TPrintDialog& p) { p.PrinterName = "escritorio"; },
        [](TPrintDialog& p) {
            p.PrintRange = prPageNums;
            p.FromPage = 4;
            p.ToPage = 6;
        },
        [](TPrintDialog& p) {
            p.PrintRange = prPageNums;
            p.FromPage = 3;
            p.ToPage = 2;
        },
        [](TPrintDialog& p) { p.PrintRange = prSelection; },
        [](TPrintDialog& p) { p.Collate = true; },
        [](TPrintDialog& p) { p.PrintToFile = true; },
        [](TPrintDialog& p) { p.Copies = 0; },
    };
    for (const auto& choose : refused) {
        ui.OnDialog([&](TCommonDialog& d) {
            choose(dynamic_cast<TPrintDialog&>(d));
            return true;
        });
        EXPECT_THROW(report->Print(), EInvalidOperation);
    }
    EXPECT_EQ(commands.size(), 2u);

    // a spooler that fails says which printer the job was for, and names no file
    SetPrintRunner([](const std::vector<String>&) { return 3; });
    report->ShowPrintDialog = false;
    try {
        report->Print();
        ADD_FAILURE() << "the spooler's failure was not raised";
    } catch (const EPrintSpoolerError& e) {
        EXPECT_EQ(e.Printer, "expedicao");
        EXPECT_EQ(e.Status, 3);
        EXPECT_EQ(e.Message.find(".pdf"), String::npos) << e.Message;
    }
    SetPrintSpoolerCommand({});
    EXPECT_THROW(report->Print(), EPrintSpoolerError);
    SetPrintRunner(std::move(previous));
    SetPrinters({});
}

}  // namespace
