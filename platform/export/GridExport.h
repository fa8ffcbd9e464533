// A grid-pack view written to a spreadsheet as the user sees it: row 0 holds the visible
// columns' captions in their order, then every record in the view's order (its column sorting),
// numbers as numbers, dates as date-times, Null cells empty, everything else as text.
#pragma once

#include "export/Spreadsheet.h"

class TcxGridTableView;

void ExportGridView(const TcxGridTableView& view, const String& path, TSpreadsheetFormat format,
                    const String& sheetName = "Plan1");
