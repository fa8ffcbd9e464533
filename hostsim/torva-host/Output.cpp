#include "hostsim/torva-host/Output.h"

#include <cmath>
#include <ostream>

#include "rtl/SysUtils.h"
#include "rtl/Variants.h"

namespace torvahost {

String CellText(const Variant& v, ora::DataKind kind) {
    if (v.IsNull() || v.IsEmpty()) return String();
    if (kind == ora::DataKind::Blob) return "<BLOB " + std::to_string(v.AsString().size()) + " bytes>";
    if (v.VarType() == varDate) {
        const double d = v.AsDateTime();
        return FormatDateTime(d == std::floor(d) ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn:ss", d);
    }
    return VarToStr(v);
}

void PrintHeader(std::ostream& out, const std::vector<ora::ColumnInfo>& columns) {
    for (size_t i = 0; i < columns.size(); ++i) out << (i ? " | " : "") << columns[i].Name;
    out << "\n";
}

void PrintRow(std::ostream& out, const ora::Row& row, const std::vector<ora::ColumnInfo>& columns) {
    for (size_t i = 0; i < row.size(); ++i)
        out << (i ? " | " : "")
            << CellText(row[i], i < columns.size() ? columns[i].Kind : ora::DataKind::Unknown);
    out << "\n";
}

void PrintEnd(std::ostream& out, const ora::Result& r) {
    if (r.Columns.empty()) {
        out << r.RowsAffected << (r.RowsAffected == 1 ? " row" : " rows") << " affected.\n";
        return;
    }
    out << "(" << r.RowsAffected << (r.RowsAffected == 1 ? " row)" : " rows)") << "\n";
}

}  // namespace torvahost
