// A table's listing as a browse screen prints it: TF_Listagem5 built from a grid over 20 000 rows
// (a code, a long description cut to its column, a city, a value, a date), the company's logo in
// every page header, laid out and written to PDF (ExportToPdf); beside the same pages written by
// hand straight through libharu (the rows read from the same dataset, their texts cut by libharu's
// measure): the same texts, fonts, lines and positions, the logo embedded once, the same (no)
// compression.
//
//   BM_Listagem         time against libharu (target: at most 1.3); file size against libharu's
//                       (target: at most 1.2)
//   BM_MemoriaListagem  the listing's peak memory at 100 000 rows against 10 000 (target: at
//                       most 2: pages are written as they are made)
//
// Each iteration runs both sides, taking turns at starting. Counters: "ratio", the median of the
// iterations' ratios of thread CPU time; "size_ratio", the files' sizes; pages, ms and ms_libharu.
// With BENCH_SPLIT set, the listing's layout and writing are also timed apart.
#include <benchmark/benchmark.h>
#include <hpdf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "bench/support/BenchLibrary.h"
#include "bench/support/Processo.h"
#include "bench/support/Ratios.h"
#include "db/DBClient.h"
#include "framework/U_Listagem5.h"
#include "report/Picture.h"
#include "rtl/SysUtils.h"
#include "ui/DBGrids.h"
#include "ui/Forms.h"

namespace {

constexpr int kLinhas = 20000;

std::string TempFile(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name)).string();
}

// The listing written straight through libharu, as a program would write it by hand: for each page
// the page's design as the listing's first page places it (logo embedded once, title, lines,
// captions, footer with its page number), then the rows read from the dataset, each field's
// display text cut to its column by libharu's own measure, at the listing's columns and row height.
class TLibharu {
  public:
    TLibharu(const TPageModel& model, TDataSet& ds) : ds_(ds) {
        const TPageModelPage& first = model.Pages.at(0);
        double firstRow = -1;
        for (const TPlacedItem& i : first.Items) {
            if (i.Band != "DetailBand1") {
                fixed_.push_back(i);
            } else if (firstRow < 0 || i.Y == firstRow) {
                firstRow = i.Y;
                columns_.push_back(i);
            } else if (pitch_ == 0) {
                pitch_ = i.Y - firstRow;
            }
            if (i.Band == "DetailBand1") ++texts_;
        }
        rows_ = texts_ / std::max<size_t>(columns_.size(), 1);
        width_ = first.WidthMm;
        height_ = first.HeightMm;
    }

    void Write(const std::string& path) {
        doc_ = HPDF_New(nullptr, nullptr);
        HPDF_SetCompressionMode(doc_, HPDF_COMP_NONE);
        logo_ = nullptr;
        fonts_.clear();
        int number = 0;
        ds_.First();
        while (!ds_.Eof()) {
            page_ = HPDF_AddPage(doc_);
            HPDF_Page_SetWidth(page_, static_cast<HPDF_REAL>(width_ * k));
            HPDF_Page_SetHeight(page_, static_cast<HPDF_REAL>(height_ * k));
            inText_ = false;
            current_ = nullptr;
            ++number;
            for (const TPlacedItem& i : fixed_)
                Draw(i, i.Kind == TReportItemKind::PageNumber ? std::to_string(number) : i.Text, i.Y);
            for (size_t r = 0; r < rows_ && !ds_.Eof(); ++r, ds_.Next())
                for (size_t c = 0; c < columns_.size(); ++c) {
                    const TPlacedItem& column = columns_[c];
                    Draw(column, ds_.Fields()[static_cast<int>(c)]->DisplayText(),
                         column.Y + static_cast<double>(r) * pitch_, true);
                }
            if (inText_) HPDF_Page_EndText(page_);
        }
        HPDF_SaveToFile(doc_, path.c_str());
        HPDF_Free(doc_);
    }

  private:
    static constexpr double k = 72.0 / 25.4;

    void Draw(const TPlacedItem& i, const String& utf8, double y, bool cut = false) {
        const double x = i.X * k, top = (height_ - y) * k;
        if (i.Kind == TReportItemKind::Shape || i.Kind == TReportItemKind::Image) {
            if (inText_) HPDF_Page_EndText(page_);
            inText_ = false;
            if (i.Kind == TReportItemKind::Image) {
                if (logo_ == nullptr) {  // the host keeps logos as bitmaps: their pixels
                    const auto bmp = report_internal::DecodeBmp(i.Picture);
                    if (!bmp) return;
                    logo_ =
                        HPDF_LoadRawImageFromMem(doc_, reinterpret_cast<const HPDF_BYTE*>(bmp->Rgb.data()),
                                                 static_cast<HPDF_UINT>(bmp->Width),
                                                 static_cast<HPDF_UINT>(bmp->Height), HPDF_CS_DEVICE_RGB, 8);
                }
                HPDF_Page_DrawImage(
                    page_, logo_, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(top - i.Height * k),
                    static_cast<HPDF_REAL>(i.Width * k), static_cast<HPDF_REAL>(i.Height * k));
            } else {
                HPDF_Page_SetLineWidth(page_, 0.5);
                HPDF_Page_MoveTo(page_, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(top));
                HPDF_Page_LineTo(page_, static_cast<HPDF_REAL>(x + i.Width * k),
                                 static_cast<HPDF_REAL>(top - i.Height * k));
                HPDF_Page_Stroke(page_);
            }
            return;
        }
        if (utf8.empty()) return;
        const char* face = i.Font.Bold ? "Helvetica-Bold" : "Helvetica";
        HPDF_Font& font = fonts_[face];
        if (font == nullptr) font = HPDF_GetFont(doc_, face, "WinAnsiEncoding");
        if (!inText_) {
            HPDF_Page_BeginText(page_);
            current_ = nullptr;
        }
        inText_ = true;
        if (font != current_ || i.Font.Size != size_) {  // the font when it changes
            HPDF_Page_SetFontAndSize(page_, font, static_cast<HPDF_REAL>(i.Font.Size));
            current_ = font;
            size_ = i.Font.Size;
        }
        bool ascii = true;
        for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        String text = ascii ? utf8 : Utf8ToWin1252(utf8);
        if (cut)
            text.resize(HPDF_Font_MeasureText(font, reinterpret_cast<const HPDF_BYTE*>(text.data()),
                                              static_cast<HPDF_UINT>(text.size()),
                                              static_cast<HPDF_REAL>(i.Width * k),
                                              static_cast<HPDF_REAL>(size_), 0, 0, HPDF_FALSE, nullptr));
        double tx = x;
        if (i.Alignment != taLeftJustify) {
            const double w = HPDF_Page_TextWidth(page_, text.c_str());
            tx = i.Alignment == taRightJustify ? x + i.Width * k - w : x + (i.Width * k - w) / 2;
        }
        const double ascent = HPDF_Font_GetAscent(font) * i.Font.Size / 1000.0;
        HPDF_Page_TextOut(page_, static_cast<HPDF_REAL>(tx), static_cast<HPDF_REAL>(top - ascent),
                          text.c_str());
    }

    TDataSet& ds_;
    std::vector<TPlacedItem> fixed_, columns_;  // copies: the design outlives the listing it came from
    size_t texts_ = 0, rows_ = 0;
    double pitch_ = 0, width_ = 0, height_ = 0;
    HPDF_Doc doc_ = nullptr;
    HPDF_Page page_ = nullptr;
    HPDF_Image logo_ = nullptr;
    std::map<std::string, HPDF_Font> fonts_;
    HPDF_Font current_ = nullptr;
    double size_ = 0;
    bool inText_ = false;
};

// The rows a listing prints: a code, a long description cut to its column, a city, a value, a
// date; and the grid over them, at the columns' widths.
struct TProdutos {
    TOwned<TClientDataSet> ds = NewOwned<TClientDataSet>();
    TOwned<TForm> dono = NewOwned<TForm>(nullptr);
    TDBGrid* grade = nullptr;
    explicit TProdutos(int linhas) {
        ds->FieldDefs().Add("CODIGO", ftInteger);
        ds->FieldDefs().Add("DESCRICAO", ftString, 80);
        ds->FieldDefs().Add("CIDADE", ftString, 40);
        ds->FieldDefs().Add("VALOR", ftFloat);
        ds->FieldDefs().Add("EMISSAO", ftDate);
        ds->CreateDataSet();
        const char* const nomes[] = {"PICANHA BOVINA RESFRIADA EMBALADA A VÁCUO PEÇA INTEIRA TIPO EXPORTAÇÃO",
                                     "CARNE MOÍDA BOVINA 500 G - CAIXA COM 20",
                                     "COSTELA BOVINA CONGELADA EM TIRAS"};
        for (int i = 0; i < linhas; ++i) {
            ds->Append();
            ds->FieldByName("CODIGO")->SetAsInteger(100000 + i);
            ds->FieldByName("DESCRICAO")->SetAsString(nomes[i % 3]);
            ds->FieldByName("CIDADE")->SetAsString(i % 2 ? "Goiânia" : "Aparecida de Goiânia");
            ds->FieldByName("VALOR")->SetAsFloat(i * 12.34);
            ds->FieldByName("EMISSAO")->SetAsDateTime(45292 + i % 366);
            ds->Post();
        }
        TDataSource* fonte = NewNamed<TDataSource>(dono.get(), "Ds");
        fonte->SetDataSet(ds.get());
        grade = NewControl<TDBGrid>(dono.get(), dono.get(), "Grade", {});
        grade->SetDataSource(fonte);
        const int larguras[] = {70, 260, 120, 90, 80};
        for (int c = 0; c < 5; ++c) grade->Columns()[c]->Width = larguras[c];
    }
};

void BM_Listagem(benchmark::State& state) {
    testdb::HostDatabase host;
    bench::TBenchLibrary library(host);
    TProdutos produtos(kLinhas);
    TClientDataSet* ds = produtos.ds.get();
    TDBGrid* grade = produtos.grade;

    const std::string ours = TempFile("listagem.pdf"), bare = TempFile("listagem_libharu.pdf");
    std::vector<double> ratios, mine, theirs;
    std::unique_ptr<TLibharu> plain;
    double sizeRatio = 0;
    size_t pages = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        TOwned<TF_Listagem5> rel = NewOwned<TF_Listagem5>(nullptr);
        rel->CriaRelatorio(grade);
        rel->QRLabel1->Caption = "Listagem de Produtos";
        double a = 0, b = 0;
        const auto nossa = [&] {
            const double t0 = bench::ThreadSeconds();
            rel->ExportToPdf(ours);
            a = bench::ThreadSeconds() - t0;
        };
        const auto libharu = [&] {
            const double t0 = bench::ThreadSeconds();
            plain->Write(bare);
            b = bench::ThreadSeconds() - t0;
        };
        if (plain == nullptr) {  // the pages' design, from a first listing
            rel->Generate();
            plain = std::make_unique<TLibharu>(rel->PageModel(), *ds);
        }
        if (oursFirst) {
            nossa();
            libharu();
        } else {
            libharu();
            nossa();
        }
        oursFirst = !oursFirst;
        pages = static_cast<size_t>(rel->PageCount());
        if (std::getenv("BENCH_SPLIT") != nullptr) {  // the layout and the writing apart
            const double t0 = bench::ThreadSeconds();
            rel->Generate();
            const double t1 = bench::ThreadSeconds();
            WritePdf(rel->PageModel(), ours);
            std::printf("layout %.1f ms, writing %.1f ms\n", (t1 - t0) * 1e3,
                        (bench::ThreadSeconds() - t1) * 1e3);
        }
        ratios.push_back(a / std::max(b, 1e-9));
        mine.push_back(a * 1e3);
        theirs.push_back(b * 1e3);
        sizeRatio = static_cast<double>(std::filesystem::file_size(ours)) /
                    static_cast<double>(std::filesystem::file_size(bare));
    }
    std::remove(ours.c_str());
    std::remove(bare.c_str());
    state.counters["ratio"] = bench::Median(ratios);
    state.counters["size_ratio"] = sizeRatio;
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["ms"] = bench::Median(mine);
    state.counters["ms_libharu"] = bench::Median(theirs);
    std::printf(
        "listing of %d rows to PDF / libharu: %.2f (target: at most 1.3); its file %.2f of libharu's "
        "(target: at most 1.2)\n",
        kLinhas, bench::Median(ratios), sizeRatio);
}
BENCHMARK(BM_Listagem)->Unit(benchmark::kMillisecond)->Iterations(5);

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
// The peak memory of one listing of `linhas` rows written to PDF, in MB, measured in a process of
// its own (this program run again, a fresh heap: MedeMemoria below): the host database and the
// library connected, the rows made and the listing built from the grid; then the pages laid out and
// written, /proc/self/clear_refs having reset the peak. Total: the process's peak resident set while
// the pages were made, less what it held at its start (the whole job: host, rows, listing); Export:
// its growth from the start of the export to that peak (what laying out and writing the pages
// added). `libharu`: the same pages written by hand straight through libharu (their design taken
// from a one-page listing), for comparison.
struct TPico {
    double Total = -1, Export = -1;
};

constexpr const char* kMedeMemoria = "--mede-memoria";

// The measurement itself, in the process run for it: "total export" in kB on the output.
int MedeMemoria(int linhas, bool libharu) {
    const long inicio = bench::StatusKb("VmRSS");
    long total = -1, exportacao = -1;
    {
        testdb::HostDatabase host;
        bench::TBenchLibrary library(host);
        TProdutos produtos(linhas);
        TOwned<TF_Listagem5> rel = NewOwned<TF_Listagem5>(nullptr);
        rel->CriaRelatorio(produtos.grade);
        rel->QRLabel1->Caption = "Listagem de Produtos";
        std::unique_ptr<TLibharu> plain;
        if (libharu) {
            TProdutos pagina(40);
            TOwned<TF_Listagem5> desenho = NewOwned<TF_Listagem5>(nullptr);
            desenho->CriaRelatorio(pagina.grade);
            desenho->QRLabel1->Caption = "Listagem de Produtos";
            plain = std::make_unique<TLibharu>(desenho->Generate(), *produtos.ds);
        }
        const std::string arquivo = TempFile(libharu ? "memoria_libharu.pdf" : "memoria.pdf");
        const long antes = bench::StatusKb("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        if (libharu)
            plain->Write(arquivo);
        else
            rel->ExportToPdf(arquivo);
        const long pico = bench::StatusKb("VmHWM");
        total = pico - inicio;
        exportacao = pico - antes;
        std::remove(arquivo.c_str());
    }
    std::printf("%ld %ld\n", total, exportacao);
    return 0;
}

TPico PicoMb(int linhas, bool libharu) {
    const std::optional<std::string> saida = bench::SaidaDeOutroProcesso(
        {"bench_listing", kMedeMemoria, std::to_string(linhas), libharu ? "1" : "0"});
    long total = -1, exportacao = -1;
    if (!saida || std::sscanf(saida->c_str(), "%ld %ld", &total, &exportacao) != 2 || total < 0) return {};
    return {static_cast<double>(total) / 1024.0, static_cast<double>(exportacao) / 1024.0};
}

// The listing's peak memory at 100 000 rows against 10 000 (target: at most 2), the sides taking
// turns; each figure the median of the iterations. Counters: "ratio", the whole job's peaks;
// export_ratio, the export's own growth (the medians' ratio); mb_ and export_mb_ of each side;
// libharu_mb_100000 and libharu_export_mb_100000, the same pages written by hand through libharu.
void BM_MemoriaListagem(benchmark::State& state) {
    std::vector<double> pequenosExport, grandesExport;
    const auto mede = [&](int linhas) {
        const TPico pico = PicoMb(linhas, false);
        if (pico.Total <= 0) state.SkipWithError("the child process measured nothing");
        (linhas == 10000 ? pequenosExport : grandesExport).push_back(pico.Export);
        return pico.Total;
    };
    const bench::TScale escala = bench::AlternatingScale(
        state, [&] { return mede(10000); }, [&] { return mede(100000); });
    const TPico libharu = PicoMb(100000, true);
    state.counters["ratio"] = escala.Ratio;
    const double exportRatio = bench::Median(grandesExport) / std::max(bench::Median(pequenosExport), 1e-9);
    state.counters["export_ratio"] = exportRatio;
    state.counters["mb_10000"] = escala.Small;
    state.counters["mb_100000"] = escala.Large;
    state.counters["export_mb_10000"] = bench::Median(pequenosExport);
    state.counters["export_mb_100000"] = bench::Median(grandesExport);
    state.counters["libharu_mb_100000"] = libharu.Total;
    state.counters["libharu_export_mb_100000"] = libharu.Export;
    std::printf(
        "listing to PDF, peak memory of 100 000 rows / 10 000 rows: %.2f (target: at most 2); %.1f MB and "
        "%.1f MB; what the export added %.1f MB and %.1f MB (%.2f); libharu by hand, 100 000 rows: %.1f MB, "
        "the export %.1f MB\n",
        escala.Ratio, escala.Large, escala.Small, bench::Median(grandesExport), bench::Median(pequenosExport),
        exportRatio, libharu.Total, libharu.Export);
}
BENCHMARK(BM_MemoriaListagem)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == kMedeMemoria)
        return MedeMemoria(std::atoi(argv[2]), std::string(argv[3]) == "1");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
