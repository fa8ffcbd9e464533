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

void PrintResult(std::ostream& out, const ora::Result& r) {
    if (r.Columns.empty()) {
        out << r.RowsAffected << (r.RowsAffected == 1 ? " row" : " rows") << " affected.\n";
        return;
    }
    for (size_t i = 0; i < r.Columns.size(); ++i) out << (i ? " | " : "") << r.Columns[i].Name;
    out << "\n";
    for (const ora::Row& row : r.Rows) {
        for (size_t i = 0; i < row.size(); ++i)
            out << (i ? " | " : "")
                << CellText(row[i], i < r.Columns.size() ? r.Columns[i].Kind : ora::DataKind::Unknown);
        out << "\n";
    }
    out << "(" << r.Rows.size() << (r.Rows.size() == 1 ? " row)" : " rows)") << "\n";
}

}  // namespace torvahost
