// A grid-pack view written to a spreadsheet as the user sees it: row 0 holds the visible
// columns' captions in their order, then every record in the view's order (its column sorting),
// numbers as numbers, dates as date-times, Null cells empty, everything else as text.
#pragma once

#include "export/Spreadsheet.h"

class TcxGridTableView;
class TcxGrid;

void ExportGridView(const TcxGridTableView& view, const String& path, TSpreadsheetFormat format,
                    const String& sheetName = "Plan1");

// The grid's active view written as ExportGridView does, with its child levels expanded: under
// each record that has child records, a row of the child view's visible captions and then those
// records in the child's order (and their own children, level by level), one column further right.
void ExportGrid(const TcxGrid& grid, const String& path, TSpreadsheetFormat format,
                const String& sheetName = "Plan1");
