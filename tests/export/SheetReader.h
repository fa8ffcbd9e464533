// Reads back the one sheet of a written spreadsheet, cell by cell, without the writer's code:
// XLSX by unzipping the package (zlib) and reading its XML, XLS by walking the compound
// document's sectors and the workbook's BIFF8 records.
#pragma once

#include <map>
#include <string>
#include <utility>

struct SheetCell {
    enum Kinds { TextCell, NumberCell, DateTimeCell } Kind = TextCell;
    std::string Text;    // texts
    double Value = 0;    // numbers and date-times (days since 30/12/1899)
    std::string Format;  // the number format of dates
    bool operator==(const SheetCell&) const = default;
};

struct Sheet {
    std::string Name;
    std::map<std::pair<int, int>, SheetCell> Cells;  // (row, column) from 0
};

Sheet ReadXlsx(const std::string& path);
Sheet ReadXls(const std::string& path);
