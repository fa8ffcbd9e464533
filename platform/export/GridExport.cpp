#include "export/GridExport.h"

#include "db/DB.h"
#include "rtl/SysUtils.h"
#include "rtl/Variants.h"
#include "ui/cxGrid.h"

namespace {

void WriteValue(TSpreadsheetWriter& writer, int row, int col, const Variant& v) {
    switch (v.VarType()) {
        case varEmpty:
        case varNull:
            break;
        case varSmallint:
        case varInteger:
        case varSingle:
        case varDouble:
        case varCurrency:
        case varInt64:
            writer.WriteNumber(row, col, v.AsFloat());
            break;
        case varDate: {
            const TDateTime d = v.AsDateTime();
            writer.WriteDateTime(row, col, d, d.Value != static_cast<double>(static_cast<Int64>(d.Value)));
            break;
        }
        default:
            writer.WriteText(row, col, VarToStr(v));
            break;
    }
}

// The view's visible columns: their item indexes, their captions written on the row from column
// `first`.
std::vector<int> WriteHeader(TSpreadsheetWriter& writer, const TcxGridTableView& view, int row, int first) {
    std::vector<int> items;
    for (int c = 0; c < view.VisibleColumnCount(); ++c) {
        writer.WriteText(row, first + c, view.VisibleColumns(c)->Caption());
        items.push_back(view.VisibleColumns(c)->Index());
    }
    return items;
}

void WriteRecord(TSpreadsheetWriter& writer, const TcxGridTableView& view, const std::vector<int>& items,
                 int record, int row, int first) {
    for (size_t c = 0; c < items.size(); ++c)
        WriteValue(writer, row, first + static_cast<int>(c), view.DataController().Values(record, items[c]));
}

// A record and, expanded under it one column further in, its child view's records with their
// captions (and theirs, level by level).
void WriteWithChildren(TSpreadsheetWriter& writer, const TcxGridTableView& view,
                       const std::vector<int>& items, int record, int& row, int first) {
    WriteRecord(writer, view, items, record, row++, first);
    const TcxGridTableView* child = view.ChildView();
    if (child == nullptr) return;
    const std::vector<int> children = view.ChildRecordIndexes(record);
    if (children.empty()) return;
    const std::vector<int> childItems = WriteHeader(writer, *child, row++, first + 1);
    for (int r : children) WriteWithChildren(writer, *child, childItems, r, row, first + 1);
}

}  // namespace

void ExportGridView(const TcxGridTableView& view, const String& path, TSpreadsheetFormat format,
                    const String& sheetName) {
    TSpreadsheetWriter writer(path, format, sheetName);
    const std::vector<int> items = WriteHeader(writer, view, 0, 0);
    int row = 1;
    for (int record : view.RowRecordIndexes()) WriteRecord(writer, view, items, record, row++, 0);
    writer.Save();
}

void ExportGrid(const TcxGrid& grid, const String& path, TSpreadsheetFormat format, const String& sheetName) {
    auto* view = dynamic_cast<const TcxGridTableView*>(grid.ActiveView());
    if (view == nullptr) throw Exception("The grid has no table view to export");
    TSpreadsheetWriter writer(path, format, sheetName);
    const std::vector<int> items = WriteHeader(writer, *view, 0, 0);
    int row = 1;
    for (int record : view->RowRecordIndexes()) WriteWithChildren(writer, *view, items, record, row, 0);
    writer.Save();
}
