#include "report/ppReport.h"

#include <unistd.h>

#include <filesystem>

#include "report/Spooler.h"
#include "rtl/SysUtils.h"
#include "ui/Dialogs.h"

void TppReport::Print() {
    PrintToDevices();
}

void TppReport::PrintToDevices() {
    const String device = UpperCase(DeviceType);
    if (device != "PDFFILE" && device != "PRINTER" && device != "SCREEN")
        throw Exception("Unknown report device \"" + DeviceType + "\"");
    if (device == "PDFFILE" && TextFileName.empty()) throw Exception("The report has no output file name");
    int copies = Copies;
    printedToFile_ = false;
    String arquivo;
    if (device == "PRINTER" && ShowPrintDialog) {
        TOwned<TPrintDialog> dialog = NewOwned<TPrintDialog>();
        dialog->Copies = Copies;
        dialog->PrintToFileAllowed = AllowPrintToFile;
        if (!dialog->Execute()) return;
        copies = dialog->Copies;
        if (AllowPrintToFile && dialog->PrintToFile) {
            TOwned<TSaveDialog> salvar = NewOwned<TSaveDialog>();
            salvar->SetTitle("Print to File");
            salvar->Filter = "PDF (*.pdf)|*.pdf";
            salvar->DefaultExt = "pdf";
            if (!salvar->Execute() || salvar->FileName.empty()) return;
            arquivo = salvar->FileName;
        }
    }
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
    } else if (!arquivo.empty()) {
        WritePdf(model_, arquivo);
        printedToFile_ = true;
    } else if (device == "PRINTER") {
        // A file of our own in the temporary folder (created exclusively, not a guessed name).
        String path = (std::filesystem::temp_directory_path() / "torva_report_XXXXXX.pdf").string();
        const int fd = mkstemps(path.data(), 4);
        if (fd < 0) throw Exception("Cannot create a temporary file for printing");
        close(fd);
        try {
            WritePdf(model_, path);
        } catch (...) {
            std::filesystem::remove(path);
            throw;
        }
        try {
            SpoolPdf(path, copies);
        } catch (...) {
            std::filesystem::remove(path);
            throw;
        }
        std::filesystem::remove(path);
    } else {
        if (!OnPreview && !pagePorPagina) throw Exception("The report has no preview");
        if (OnPreview) OnPreview(*this);
    }
    if (AfterPrint) AfterPrint(this);
}
