#include "export/GridExport.h"

#include "rtl/Variants.h"
#include "ui/cxGrid.h"

void ExportGridView(const TcxGridTableView& view, const String& path, TSpreadsheetFormat format,
                    const String& sheetName) {
    TSpreadsheetWriter writer(path, format, sheetName);
    const int columns = view.VisibleColumnCount();
    std::vector<int> items;
    for (int c = 0; c < columns; ++c) {
        writer.WriteText(0, c, view.VisibleColumns(c)->Caption());
        items.push_back(view.VisibleColumns(c)->Index());
    }
    int row = 1;
    for (int record : view.RowRecordIndexes()) {
        for (int c = 0; c < columns; ++c) {
            const Variant v = view.DataController().Values(record, items[static_cast<size_t>(c)]);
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
                    writer.WriteNumber(row, c, v.AsFloat());
                    break;
                case varDate: {
                    const TDateTime d = v.AsDateTime();
                    writer.WriteDateTime(row, c, d,
                                         d.Value != static_cast<double>(static_cast<Int64>(d.Value)));
                    break;
                }
                default:
                    writer.WriteText(row, c, VarToStr(v));
                    break;
            }
        }
        ++row;
    }
    writer.Save();
}
