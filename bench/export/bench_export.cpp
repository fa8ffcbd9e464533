// Exports beside the bare libraries they sit on:
//   BM_XlsxRatio  100,000 rows of a dataset (integer, text, number, date, date-time) exported to
//                 XLSX by ExportDataSet, against a loop writing the same cells straight through
//                 libxlsxwriter; counter "ratio" (target: at most 1.3)
//   BM_PdfRatio   a 50-page listing laid out and written to PDF by the report engine, against the
//                 same texts at the same places written straight through libharu (target: at
//                 most 1.5)
//   BM_GradeComItens  a grid of orders with their items expanded under each (as the order list's
//                 "Exportação do grid" writes it) to XLSX, 10 000 orders against 1 000 (three items
//                 each): target at most 11, the work grows linearly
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
#include "export/GridExport.h"
#include "export/Spreadsheet.h"
#include "report/Report.h"
#include "rtl/SysUtils.h"
#include "ui/Forms.h"
#include "ui/cxGrid.h"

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

// A grid of `orders` orders, each with three items on the grid's item level, keyed by the order's
// sequence as the order list keys them.
struct GradeComItens {
    TOwned<TClientDataSet> pedidos = NewOwned<TClientDataSet>();
    TOwned<TClientDataSet> itens = NewOwned<TClientDataSet>();
    TOwned<TDataSource> sp = NewOwned<TDataSource>(), si = NewOwned<TDataSource>();
    TOwned<TForm> form = NewOwned<TForm>(nullptr);
    TcxGrid* grid = nullptr;
    TcxGridDBTableView* master = nullptr;
    TcxGridDBTableView* detail = nullptr;
    explicit GradeComItens(int orders) {
        pedidos->FieldDefs().Add("SEQUENCIAL_PEDIDO", ftInteger);
        pedidos->FieldDefs().Add("NUMERO_PEDIDO", ftString, 20);
        pedidos->FieldDefs().Add("NOME_CLIENTE", ftString, 60);
        pedidos->FieldDefs().Add("DATA_EMISSAO", ftDate);
        pedidos->FieldDefs().Add("VALOR_TOTAL", ftFloat);
        pedidos->CreateDataSet();
        itens->FieldDefs().Add("SEQUENCIAL_PEDIDO", ftInteger);
        itens->FieldDefs().Add("CODIGO_PRODUTO", ftString, 20);
        itens->FieldDefs().Add("DESCRICAO", ftString, 60);
        itens->FieldDefs().Add("QUANTIDADE", ftFloat);
        itens->CreateDataSet();
        for (int p = 1; p <= orders; ++p) {
            pedidos->AppendRecord({p, "P" + std::to_string(p), "Cliente " + std::to_string(p % 700),
                                   45000.0 + p % 90, p * 10.5});
            for (int i = 0; i < 3; ++i)
                itens->AppendRecord({p, std::to_string(1000 + i), "Produto " + std::to_string(i), 1.0 + i});
        }
        sp->SetDataSet(pedidos.get());
        si->SetDataSet(itens.get());
        grid = NewControl<TcxGrid>(form.get(), form.get(), "grd_Pedido", {});
        master = New<TcxGridDBTableView>(form.get());
        master->DataController().SetDataSource(sp.get());
        for (const char* f :
             {"SEQUENCIAL_PEDIDO", "NUMERO_PEDIDO", "NOME_CLIENTE", "DATA_EMISSAO", "VALOR_TOTAL"}) {
            TcxGridDBColumn* c = master->CreateColumn();
            c->FieldName = f;
            c->SetCaption(f);
        }
        detail = New<TcxGridDBTableView>(form.get());
        detail->DataController().SetDataSource(si.get());
        detail->DataController().MasterKeyFieldNames = "SEQUENCIAL_PEDIDO";
        detail->DataController().DetailKeyFieldNames = "SEQUENCIAL_PEDIDO";
        for (const char* f : {"CODIGO_PRODUTO", "DESCRICAO", "QUANTIDADE"}) {
            TcxGridDBColumn* c = detail->CreateColumn();
            c->FieldName = f;
            c->SetCaption(f);
        }
        grid->AddLevel(master)->Add()->SetGridView(detail);
    }
    ~GradeComItens() {
        master->DataController().SetDataSource(nullptr);
        detail->DataController().SetDataSource(nullptr);
    }
};

void BM_GradeComItens(benchmark::State& state) {
    GradeComItens pequena(1000), grande(10000);
    const std::string arquivo = TempFile("grade.xlsx");
    const auto exporta = [&arquivo](GradeComItens& g) {
        const double t0 = ThreadSeconds();
        ExportGrid(*g.grid, arquivo, TSpreadsheetFormat::Xlsx);
        return ThreadSeconds() - t0;
    };
    const bench::TScale escala = bench::AlternatingScale(
        state, [&] { return exporta(pequena); }, [&] { return exporta(grande); });
    std::remove(arquivo.c_str());
    state.counters["ratio"] = escala.Ratio;
    state.counters["ms_1000"] = escala.Small * 1e3;
    state.counters["ms_10000"] = escala.Large * 1e3;
    state.SetLabel("grid export with items, 10 000 orders / 1 000 (target at most 11)");
    std::printf(
        "grid export with items, 10 000 orders / 1 000 orders: %.2f (target: at most 11); %.0f ms and %.0f ms\n",
        escala.Ratio, escala.Large * 1e3, escala.Small * 1e3);
}
BENCHMARK(BM_GradeComItens)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunRatioBenchmarks(argc, argv);
}
