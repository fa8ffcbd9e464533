// Exports beside the bare libraries they sit on:
//   BM_XlsxRatio  100,000 rows of a dataset (integer, text, number, date, date-time) exported to
//                 XLSX by ExportDataSet, against a loop writing the same cells straight through
//                 libxlsxwriter; counter "ratio" (target: at most 1.3)
//   BM_PdfRatio   a 50-page listing laid out and written to PDF by the report engine, against the
//                 same texts at the same places written straight through libharu (target: at
//                 most 1.5)
// Each iteration runs both sides, taking turns at starting; the ratio is the median of the
// iterations' ratios of thread CPU time. The lines printed at the end give each ratio (the median
// of the repetitions' under --benchmark_repetitions) with its target; with BENCH_SPLIT set, the PDF
// side's layout and writing are also timed apart.
#include <benchmark/benchmark.h>
#include <hpdf.h>
#include <time.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "bench/support/Ratios.h"
#include "db/DBClient.h"
#include "export/Spreadsheet.h"
#include "report/Report.h"
#include "rtl/SysUtils.h"

namespace {

using bench::ThreadSeconds;

std::string TempFile(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name)).string();
}

template <class Ours, class Bare>
void Ratio(benchmark::State& state, const char* name, const char* target, Ours ours, Bare bare) {
    bench::AlternatingRatio(state, name, target, ours, bare);
}

struct Rows {
    TOwned<TClientDataSet> ds = NewOwned<TClientDataSet>();
    std::vector<std::string> names;
    Rows() {
        ds->FieldDefs().Add("ID", ftInteger);
        ds->FieldDefs().Add("CLIENTE", ftString, 40);
        ds->FieldDefs().Add("VALOR", ftFloat);
        ds->FieldDefs().Add("ENTREGA", ftDate);
        ds->FieldDefs().Add("EMISSAO", ftDateTime);
        ds->CreateDataSet();
        for (int i = 0; i < 100000; ++i) {
            names.push_back("Cliente " + std::to_string(i % 5000));
            ds->Append();
            ds->FieldByName("ID")->SetAsInteger(i);
            ds->FieldByName("CLIENTE")->SetAsString(names.back());
            ds->FieldByName("VALOR")->SetAsFloat(i * 1.25);
            ds->FieldByName("ENTREGA")->SetAsDateTime(45000 + i % 365);
            ds->FieldByName("EMISSAO")->SetAsDateTime(45000.5 + i % 365);
            ds->Post();
        }
    }
};

void BM_XlsxRatio(benchmark::State& state) {
    Rows rows;
    const std::string ours = TempFile("ours.xlsx"), bare = TempFile("bare.xlsx");
    Ratio(
        state, "XLSX export of 100,000 rows / bare libxlsxwriter", "at most 1.3",
        [&] { ExportDataSet(*rows.ds, ours, TSpreadsheetFormat::Xlsx); },
        [&] {
            lxw_workbook* book = workbook_new(bare.c_str());
            lxw_worksheet* sheet = workbook_add_worksheet(book, "Relatório");
            lxw_format* date = workbook_add_format(book);
            format_set_num_format(date, "dd/mm/yyyy");
            lxw_format* moment = workbook_add_format(book);
            format_set_num_format(moment, "dd/mm/yyyy hh:mm:ss");
            const char* header[] = {"ID", "CLIENTE", "VALOR", "ENTREGA", "EMISSAO"};
            for (lxw_col_t c = 0; c < 5; ++c) worksheet_write_string(sheet, 0, c, header[c], nullptr);
            for (lxw_row_t i = 0; i < 100000; ++i) {
                worksheet_write_number(sheet, i + 1, 0, i, nullptr);
                worksheet_write_string(sheet, i + 1, 1, rows.names[i].c_str(), nullptr);
                worksheet_write_number(sheet, i + 1, 2, i * 1.25, nullptr);
                worksheet_write_number(sheet, i + 1, 3, 45000 + i % 365, date);
                worksheet_write_number(sheet, i + 1, 4, 45000.5 + i % 365, moment);
            }
            workbook_close(book);
        });
    std::remove(ours.c_str());
    std::remove(bare.c_str());
}
BENCHMARK(BM_XlsxRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PdfRatio(benchmark::State& state) {
    TOwned<TClientDataSet> ds = NewOwned<TClientDataSet>();
    ds->FieldDefs().Add("CLIENTE", ftString, 40);
    ds->FieldDefs().Add("VALOR", ftFloat);
    ds->CreateDataSet();
    for (int i = 0; i < 50 * 50; ++i) {  // 50 rows of 5 mm a page
        ds->Append();
        ds->FieldByName("CLIENTE")->SetAsString("Cliente " + std::to_string(i));
        ds->FieldByName("VALOR")->SetAsFloat(i * 1.25);
        ds->Post();
    }
    TReport r;
    r.DataSet = ds.get();
    r.AddBand(TBandKind::PageHeader, "Cabecalho", 27)
        .Add(TReportItemKind::Label, "Titulo", 0, 0, 100, 6)
        .Caption = "Listagem";
    auto& detail = r.AddBand(TBandKind::Detail, "Detalhe", 5);
    detail.Add(TReportItemKind::DataText, "Cliente", 0, 0, 100, 5).DataField = "CLIENTE";
    auto& valor = detail.Add(TReportItemKind::DataText, "Valor", 150, 0, 40, 5);
    valor.DataField = "VALOR";
    valor.DisplayFormat = "#,##0.00";
    valor.Alignment = taRightJustify;
    const TPageModel model = r.Generate();
    if (model.Pages.size() != 50) state.SkipWithError("the listing is not 50 pages");
    const std::string ours = TempFile("ours.pdf"), bare = TempFile("bare.pdf");
    if (std::getenv("BENCH_SPLIT")) {
        double t0 = ThreadSeconds();
        for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(r.Generate());
        double t1 = ThreadSeconds();
        for (int i = 0; i < 10; ++i) WritePdf(model, ours);
        std::printf("generate %.2f ms, write %.2f ms\n", (t1 - t0) * 100, (ThreadSeconds() - t1) * 100);
    }
    Ratio(
        state, "50-page listing to PDF / bare libharu", "at most 1.5", [&] { WritePdf(r.Generate(), ours); },
        [&] {
            HPDF_Doc doc = HPDF_New(nullptr, nullptr);
            HPDF_SetCompressionMode(doc, HPDF_COMP_NONE);
            HPDF_Font font = HPDF_GetFont(doc, "Helvetica", "WinAnsiEncoding");
            const double k = 72.0 / 25.4;
            for (const TPageModelPage& p : model.Pages) {
                HPDF_Page page = HPDF_AddPage(doc);
                HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(p.WidthMm * k));
                HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(p.HeightMm * k));
                HPDF_Page_BeginText(page);
                HPDF_Page_SetFontAndSize(page, font, 10);
                for (const TPlacedItem& i : p.Items)
                    HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(i.X * k),
                                      static_cast<HPDF_REAL>((p.HeightMm - i.Y) * k - 7.18), i.Text.c_str());
                HPDF_Page_EndText(page);
            }
            HPDF_SaveToFile(doc, bare.c_str());
            HPDF_Free(doc);
        });
    std::remove(ours.c_str());
    std::remove(bare.c_str());
}
BENCHMARK(BM_PdfRatio)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunRatioBenchmarks(argc, argv);
}
