#include <gtest/gtest.h>

#include <filesystem>

#include "SheetReader.h"
#include "db/DBClient.h"
#include "export/GridExport.h"
#include "tests/support/ui/TestUiDriver.h"
#include "ui/cxGrid.h"

namespace {

namespace fs = std::filesystem;

// The view's visible columns in their order, its rows in the order its sorting shows them.
TEST(GridExport, TheViewIsWrittenAsShown) {
    TScopedFormatSettings settings;
    auto orders = NewOwned<TClientDataSet>();
    orders->FieldDefs().Add("CODIGO", ftInteger);
    orders->FieldDefs().Add("CLIENTE", ftString, 20);
    orders->FieldDefs().Add("VALOR", ftFloat);
    orders->FieldDefs().Add("ENTREGA", ftDateTime);
    orders->CreateDataSet();
    orders->AppendRecord({10, "CARLOS", 300.5, TDateTime(45366.5)});
    orders->AppendRecord({20, "ANA", 100.0, Null});
    auto source = NewOwned<TDataSource>();
    source->SetDataSet(orders.get());
    auto view = NewOwned<TcxGridDBTableView>(nullptr);
    view->DataController().SetDataSource(source.get());
    const char* fields[] = {"CODIGO", "CLIENTE", "VALOR", "ENTREGA"};
    const char* captions[] = {"Código", "Cliente", "Valor", "Entrega"};
    std::vector<TcxGridColumn*> columns;
    for (int i = 0; i < 4; ++i) {
        columns.push_back(view->CreateColumn());
        static_cast<TcxGridDBColumn*>(columns.back())->FieldName = fields[i];
        columns.back()->SetCaption(captions[i]);
    }
    columns[0]->SetVisible(false);
    view->HeaderClick(columns[1]);  // sorted by client: ANA first
    for (auto format : {TSpreadsheetFormat::Xlsx, TSpreadsheetFormat::Xls}) {
        const fs::path path = fs::temp_directory_path() / ("torva_grid_" + std::to_string(::getpid()));
        ExportGridView(*view, path.string(), format);
        const Sheet sheet =
            format == TSpreadsheetFormat::Xlsx ? ReadXlsx(path.string()) : ReadXls(path.string());
        fs::remove(path);
        EXPECT_EQ(sheet.Name, "Plan1");
        EXPECT_EQ(sheet.Cells.size(), 3u + 2 + 3);
        EXPECT_EQ(sheet.Cells.at({0, 0}).Text, "Cliente");
        EXPECT_EQ(sheet.Cells.at({0, 2}).Text, "Entrega");
        EXPECT_EQ(sheet.Cells.at({1, 0}).Text, "ANA");
        EXPECT_EQ(sheet.Cells.at({1, 1}).Kind, SheetCell::NumberCell);
        EXPECT_DOUBLE_EQ(sheet.Cells.at({1, 1}).Value, 100);
        EXPECT_FALSE(sheet.Cells.count({1, 2}));  // a Null date stays empty
        EXPECT_EQ(sheet.Cells.at({2, 0}).Text, "CARLOS");
        EXPECT_EQ(sheet.Cells.at({2, 2}).Kind, SheetCell::DateTimeCell);
        EXPECT_DOUBLE_EQ(sheet.Cells.at({2, 2}).Value, 45366.5);
    }
    view->DataController().SetDataSource(nullptr);
}

}  // namespace
