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

// A master view with a detail level: each order's items expanded under it, one column in, with the
// detail view's captions; an order without items has none.
TEST(GridExport, AMasterDetailGridIsWrittenWithItsDetailsExpanded) {
    TScopedFormatSettings settings;
    auto orders = NewOwned<TClientDataSet>();
    orders->FieldDefs().Add("PEDIDO", ftInteger);
    orders->FieldDefs().Add("CLIENTE", ftString, 20);
    orders->CreateDataSet();
    orders->AppendRecord({2, "BETA"});
    orders->AppendRecord({1, "ALFA"});
    orders->AppendRecord({3, "GAMA"});
    auto items = NewOwned<TClientDataSet>();
    items->FieldDefs().Add("PEDIDO", ftInteger);
    items->FieldDefs().Add("PRODUTO", ftString, 20);
    items->FieldDefs().Add("QTDE", ftFloat);
    items->CreateDataSet();
    items->AppendRecord({1, "PICANHA", 10.0});
    items->AppendRecord({2, "COSTELA", 5.0});
    items->AppendRecord({1, "ALCATRA", 2.5});
    auto so = NewOwned<TDataSource>(), si = NewOwned<TDataSource>();
    so->SetDataSet(orders.get());
    si->SetDataSet(items.get());
    auto form = NewOwned<TForm>(nullptr);
    auto* grid = NewControl<TcxGrid>(form.get(), form.get(), "grd", {});
    auto* master = New<TcxGridDBTableView>(form.get());
    master->DataController().SetDataSource(so.get());
    for (const char* f : {"PEDIDO", "CLIENTE"}) {
        TcxGridDBColumn* c = master->CreateColumn();
        c->FieldName = f;
        c->SetCaption(f);
    }
    master->HeaderClick(master->Columns(0));  // orders by number
    auto* detail = New<TcxGridDBTableView>(form.get());
    detail->DataController().SetDataSource(si.get());
    detail->DataController().MasterKeyFieldNames = "PEDIDO";
    detail->DataController().DetailKeyFieldNames = "PEDIDO";
    for (const char* f : {"PEDIDO", "PRODUTO", "QTDE"}) {
        TcxGridDBColumn* c = detail->CreateColumn();
        c->FieldName = f;
        c->SetCaption(String("Item ") + f);
        c->SetVisible(String(f) != "PEDIDO");
    }
    grid->AddLevel(master)->Add()->SetGridView(detail);
    for (auto format : {TSpreadsheetFormat::Xlsx, TSpreadsheetFormat::Xls}) {
        const fs::path path = fs::temp_directory_path() / ("torva_md_" + std::to_string(::getpid()));
        ExportGrid(*grid, path.string(), format);
        const Sheet sheet =
            format == TSpreadsheetFormat::Xlsx ? ReadXlsx(path.string()) : ReadXls(path.string());
        fs::remove(path);
        std::vector<std::string> rows;
        for (int r = 0; r < 9; ++r) {
            std::string line;
            for (int c = 0; c < 3; ++c) {
                auto it = sheet.Cells.find({r, c});
                line += "|";
                if (it == sheet.Cells.end()) continue;
                line +=
                    it->second.Kind == SheetCell::TextCell ? it->second.Text : FloatToStr(it->second.Value);
            }
            rows.push_back(line);
        }
        EXPECT_EQ(rows, (std::vector<std::string>{"|PEDIDO|CLIENTE|", "|1|ALFA|", "||Item PRODUTO|Item QTDE",
                                                  "||PICANHA|10", "||ALCATRA|2,5", "|2|BETA|",
                                                  "||Item PRODUTO|Item QTDE", "||COSTELA|5", "|3|GAMA|"}));
        EXPECT_EQ(sheet.Cells.size(), 2u + 2 + 2 + 2 + 2 + 2 + 2 + 2 + 2);
    }
    master->DataController().SetDataSource(nullptr);
    detail->DataController().SetDataSource(nullptr);
}

}  // namespace
