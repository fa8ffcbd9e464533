#include "report/ppReport.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "report/Spooler.h"
#include "rtl/SysUtils.h"
#include "ui/Dialogs.h"

void TppReport::Print() {
    PrintToDevices();
}

namespace {

// The pages first..last (from 1) of a laid-out report.
TPageModel PaginasEscolhidas(const TPageModel& model, int first, int last) {
    const int total = static_cast<int>(model.Pages.size());
    TPageModel escolhidas;
    escolhidas.Title = model.Title;
    for (int p = std::max(first, 1); p <= std::min(last, total); ++p)
        escolhidas.Pages.push_back(model.Pages[static_cast<size_t>(p - 1)]);
    return escolhidas;
}

// Writes the pages to a private temporary file and hands it to the spooler for the printer.
void Spool(const TPageModel& pages, int copies, const String& printer) {
    // A file of our own in the temporary folder (created exclusively, not a guessed name).
    String path = (std::filesystem::temp_directory_path() / "torva_report_XXXXXX.pdf").string();
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0) throw Exception("Cannot create a temporary file for printing");
    close(fd);
    TFinally remove([&] { std::filesystem::remove(path); });
    WritePdf(pages, path);
    SpoolPdf(path, copies, printer);
}

}  // namespace

void TppReport::PrintToDevices() {
    const String device = UpperCase(DeviceType);
    if (device != "PDFFILE" && device != "PRINTER" && device != "SCREEN")
        throw Exception("Unknown report device \"" + DeviceType + "\"");
    if (device == "PDFFILE" && TextFileName.empty()) throw Exception("The report has no output file name");
    printedToFile_ = false;
    firstPrinted_ = 0;
    lastPrinted_ = -1;
    if (BeforePrint) BeforePrint(this);
    const bool pagePorPagina = device == "SCREEN" && OnPreviewPage;
    if (pagePorPagina) {
        model_ = {};
        model_.Title = Layout.Title;
        Layout.Generate(OnPreviewPage);
    } else {
        model_ = Layout.Generate();
    }
    if (device == "PDFFILE") {
        WritePdf(model_, TextFileName);
    } else if (device == "PRINTER") {
        // The print dialog offers the report's pages, the printers and the copies; what the user
        // chose is what is printed.
        int copies = Copies;
        String printer = CurrentPrinter();
        int first = 1, last = static_cast<int>(model_.Pages.size());
        String arquivo;
        if (ShowPrintDialog) {
            TOwned<TPrintDialog> dialog = NewOwned<TPrintDialog>();
            dialog->Copies = Copies;
            dialog->PrintToFileAllowed = AllowPrintToFile;
            dialog->MinPage = last > 0 ? 1 : 0;
            dialog->MaxPage = last;
            dialog->FromPage = dialog->MinPage;
            dialog->ToPage = last;
            if (!dialog->Execute()) return;
            copies = dialog->Copies;
            printer = dialog->PrinterName;
            first = dialog->FirstPage();
            last = dialog->LastPage();
            if (AllowPrintToFile && dialog->PrintToFile) {
                TOwned<TSaveDialog> salvar = NewOwned<TSaveDialog>();
                salvar->SetTitle("Print to File");
                salvar->Filter = "PDF (*.pdf)|*.pdf";
                salvar->DefaultExt = "pdf";
                if (!salvar->Execute() || salvar->FileName.empty()) return;
                arquivo = salvar->FileName;
            }
        }
        const bool todas = first <= 1 && last >= static_cast<int>(model_.Pages.size());
        const TPageModel escolhidas = todas ? TPageModel{} : PaginasEscolhidas(model_, first, last);
        const TPageModel& paginas = todas ? model_ : escolhidas;
        if (!arquivo.empty()) {
            WritePdf(paginas, arquivo);
            printedToFile_ = true;
        } else {
            Spool(paginas, copies, printer);
            firstPrinted_ = std::max(first, 1);
            lastPrinted_ = std::min(last, static_cast<int>(model_.Pages.size()));
        }
    } else {
        if (!OnPreview && !pagePorPagina) throw Exception("The report has no preview");
        if (OnPreview) OnPreview(*this);
    }
    if (AfterPrint) AfterPrint(this);
}
