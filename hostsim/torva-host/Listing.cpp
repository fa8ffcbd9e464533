// torva-host listing: a table of the database listed by the library's framework as a person would
// get it from a browse screen: the grid's listing report (TF_Listagem5) written to PDF, or the
// rows exported by the print form (TF_Print_Form5.exportar_excel2) to XLSX or XLS.
#include <ostream>
#include <regex>

#include "db/DBTables.h"
#include "export/Spreadsheet.h"
#include "framework/C_Print_Form5.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Listagem5.h"
#include "hostsim/torva-host/CommandLine.h"
#include "hostsim/torva-host/Commands.h"
#include "hostsim/torva-host/Database.h"
#include "rtl/SysUtils.h"
#include "ui/DBGrids.h"
#include "ui/UiDriver.h"

namespace torvahost {

int Listing(const std::vector<String>& args, std::ostream& out, std::ostream& err) {
    CommandLine cl(args, {}, {"--out", "--title", "--wait"});
    cl.ExpectPositional(2, "a database file and a table: torva-host listing DB_FILE SCHEMA.TABLE --out FILE");
    // The table is a schema-qualified name, never anything else: it goes into the statement.
    const String table = UpperCase(cl.Positional()[1]);
    static const std::regex name("^[A-Z][A-Z0-9_$#]{0,29}\\.[A-Z][A-Z0-9_$#]{0,29}$");
    if (!std::regex_match(table, name)) throw UsageError{"invalid table name " + cl.Positional()[1]};
    if (!cl.Has("--out")) throw UsageError{"--out FILE is required (.pdf, .xlsx or .xls)"};
    const String outFile = cl.Option("--out");
    const String ext = LowerCase(ExtractFileExt(outFile));
    if (ext != ".pdf" && ext != ".xlsx" && ext != ".xls")
        throw UsageError{"--out takes a .pdf, .xlsx or .xls file"};
    const String path = cl.Positional()[0];
    const int waitSeconds = WaitSeconds(cl);
    if (!DatabaseFileFound(path, err)) return 1;

    auto db = OpenHostDatabase(path, waitSeconds);
    auto session = db->ConnectAs("TORVA");
    session->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(1); END;");
    TUiDriver user([&err](const String& m) { err << "torva-host: " << m << "\n"; });
    DataModule_Library = New<TDataModule_Library>(nullptr);
    TFinally fim([] {
        DataModule_Library->Database1->SetHandle(nullptr);
        FreeAndNil(DataModule_Library);
    });
    DataModule_Library->Database1->SetHandle(session.get());

    auto form = NewOwned<TForm>(nullptr);
    TQuery* q = NewNamed<TQuery>(form.get(), "Q");
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText("SELECT * FROM " + table);
    Int64 rows = 0;
    if (ext == ".pdf") {
        q->Open();
        rows = q->RecordCount();
    } else {
        // A sheet holds so many rows: the export reads one past them at most, which it cannot write,
        // so that a table of any size holds no more of its rows in memory than that.
        const TSpreadsheetFormat format = ext == ".xls" ? TSpreadsheetFormat::Xls : TSpreadsheetFormat::Xlsx;
        rows = session->Execute("SELECT COUNT(*) FROM " + table).Rows.at(0).at(0).AsInt64();
        q->SQL().SetText("SELECT * FROM " + table +
                         " WHERE ROWNUM <= " + IntToStr(SpreadsheetRowLimit(format)));
        q->Open();
    }
    out << "host: " << table << ", " << rows << (rows == 1 ? " row\n" : " rows\n");
    if (ext == ".pdf") {
        TDataSource* ds = NewNamed<TDataSource>(form.get(), "Ds");
        ds->SetDataSet(q);
        TDBGrid* grid = NewControl<TDBGrid>(form.get(), form.get(), "Grid", {});
        grid->SetDataSource(ds);
        auto rel = NewOwned<TF_Listagem5>(nullptr);
        rel->CriaRelatorio(grid);
        rel->QRLabel1->Caption = cl.Option("--title", "Listagem " + table);
        rel->ExportToPdf(outFile);
        out << "host: listing of " << rel->DetailBand1->Items().size() << " of " << q->FieldCount()
            << " columns, "
            << (rel->Page.Orientation == TReportOrientation::Landscape ? "landscape" : "portrait") << ", "
            << rel->PageCount() << (rel->PageCount() == 1 ? " page" : " pages") << " written to " << outFile
            << "\n";
    } else {
        // The form answers with its completion question, or with its error box when it wrote nothing
        // (a sheet past its row limit, a file it cannot write): the host says which.
        const String concluida = "Exportação concluída! \nDeseja visualizar a planilha?";
        TUiDriver exportacao([](const String&) {});  // the boxes are read below
        exportacao.ExpectMessage(concluida, mrNo);
        auto print = NewOwned<TF_Print_Form5>(nullptr);
        print->exportar_excel2(q, outFile,
                               ext == ".xls" ? TSpreadsheetFormat::Xls : TSpreadsheetFormat::Xlsx);
        const auto& mostradas = exportacao.Messages();
        if (mostradas.size() != 1 || mostradas[0].Text != concluida) {
            for (const TMessageBoxRecord& m : mostradas)
                err << "torva-host: the form showed \"" << m.Text << "\"\n";
            err << "torva-host: nothing written to " << outFile << ": the export failed\n";
            return 1;
        }
        out << "host: rows exported to " << outFile << "\n";
    }
    return user.Failures().empty() ? 0 : 1;
}

}  // namespace torvahost
