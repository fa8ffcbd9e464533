// Printing query results and values as the host's SQL tool shows them.
#pragma once

#include <iosfwd>
#include <vector>

#include "oracle/Engine.h"

namespace torvahost {

// A value as text: Null empty, dates "dd/mm/yyyy" (with the time when not midnight), numbers with
// the regional decimal separator, blobs as their size.
String CellText(const Variant& v, ora::DataKind kind);
// A query as a header line and one line per row (columns separated by " | "), then the row count;
// other statements as the number of rows they changed. Written a piece at a time, as a query is
// fetched: its header line, each row, then the end (a query's row count is its RowsAffected).
void PrintHeader(std::ostream& out, const std::vector<ora::ColumnInfo>& columns);
void PrintRow(std::ostream& out, const ora::Row& row, const std::vector<ora::ColumnInfo>& columns);
void PrintEnd(std::ostream& out, const ora::Result& r);

}  // namespace torvahost
