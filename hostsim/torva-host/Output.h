// Printing query results and values as the host's SQL tool shows them.
#pragma once

#include <iosfwd>

#include "oracle/Engine.h"

namespace torvahost {

// A value as text: Null empty, dates "dd/mm/yyyy" (with the time when not midnight), numbers with
// the regional decimal separator, blobs as their size.
String CellText(const Variant& v, ora::DataKind kind);
// A query as a header line and one line per row (columns separated by " | "), then the row count;
// other statements as the number of rows they changed.
void PrintResult(std::ostream& out, const ora::Result& r);

}  // namespace torvahost
