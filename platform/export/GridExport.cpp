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

// The records of each level under the records of the level above, found by key for a whole level at
// once (one pass over each child view's rows): children[level][i] are the child records of the i-th
// record of that level, in the order the levels are written.
std::vector<std::vector<std::vector<int>>> ChildrenByLevel(const TcxGridTableView& view,
                                                           const std::vector<int>& records) {
    std::vector<std::vector<std::vector<int>>> levels;
    const TcxGridTableView* level = &view;
    std::vector<int> current = records;
    while (level->ChildView() != nullptr && !current.empty()) {
        levels.push_back(level->ChildRecordIndexes(current));
        std::vector<int> next;
        for (const std::vector<int>& children : levels.back())
            next.insert(next.end(), children.begin(), children.end());
        current = std::move(next);
        level = level->ChildView();
    }
    return levels;
}

// The records of a level, each followed, one column further in, by its child view's records with
// their captions (and theirs, level by level). `place` is the index of the next record of each level
// in ChildrenByLevel's lists.
void WriteLevel(TSpreadsheetWriter& writer, const TcxGridTableView& view, const std::vector<int>& items,
                const std::vector<int>& records, size_t depth,
                const std::vector<std::vector<std::vector<int>>>& children, std::vector<size_t>& place,
                int& row, int first) {
    const TcxGridTableView* child = view.ChildView();
    std::vector<int> childItems;
    for (int record : records) {
        WriteRecord(writer, view, items, record, row++, first);
        if (child == nullptr || depth >= children.size()) continue;
        const std::vector<int>& mine = children[depth][place[depth]++];
        if (mine.empty()) continue;
        childItems = WriteHeader(writer, *child, row++, first + 1);
        WriteLevel(writer, *child, childItems, mine, depth + 1, children, place, row, first + 1);
    }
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
    const std::vector<int> records = view->RowRecordIndexes();
    const auto children = ChildrenByLevel(*view, records);
    std::vector<size_t> place(children.size(), 0);
    int row = 1;
    WriteLevel(writer, *view, items, records, 0, children, place, row, 0);
    writer.Save();
}
