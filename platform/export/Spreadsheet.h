// Spreadsheet files written from the system's data: one sheet of typed cells (text, number,
// date-time) in XLSX (Office Open XML, through libxlsxwriter) or XLS (the binary BIFF8 workbook
// in a compound document, as spreadsheet programs have always read it).
#pragma once

#include <memory>

#include "rtl/SysUtils.h"
#include "rtl/System.h"

class TDataSet;

enum class TSpreadsheetFormat { Xlsx, Xls };

// The rows a sheet of the format holds, its header row among them: 1 048 576 in XLSX, 65 536 in XLS.
int SpreadsheetRowLimit(TSpreadsheetFormat format);

// A row past the sheet's row limit: raised by the writer before anything of the file is written.
class ESpreadsheetRowLimit : public Exception {
    TORVA_CLASS(ESpreadsheetRowLimit, Exception)
  public:
    ESpreadsheetRowLimit(TSpreadsheetFormat format, const String& path);
    TSpreadsheetFormat Format;
};

// The format a file name asks for by its extension, compared in upper case: ".XLSX" or ".XLS";
// any other extension raises "Extensão de arquivo não suportada!".
TSpreadsheetFormat SpreadsheetFormatOf(const String& path);

// Writes one sheet, its rows in order (a row before the last one written raises; the cells of a row
// in any order), each row leaving memory as the next one starts. Save writes the file whole or not at
// all (beside it first, every write checked, then under its name), raising an Exception that names
// the file when it cannot: an earlier file of that name then stays as it was. Dates are the days
// the sheet shows (before 1 March 1900 too); a date before 1900, which a sheet cannot hold, is
// written as its text.
class TSpreadsheetWriter {
  public:
    TSpreadsheetWriter(const String& path, TSpreadsheetFormat format, const String& sheetName);
    ~TSpreadsheetWriter();
    TSpreadsheetWriter(const TSpreadsheetWriter&) = delete;
    TSpreadsheetWriter& operator=(const TSpreadsheetWriter&) = delete;

    void WriteText(int row, int col, const String& text);
    void WriteNumber(int row, int col, double value);
    // Shown as a date ("dd/mm/yyyy") or a date and time ("dd/mm/yyyy hh:mm:ss").
    void WriteDateTime(int row, int col, TDateTime value, bool withTime = true);
    void Save();

    class Impl;

  private:
    void InOrder(int row);
    std::unique_ptr<Impl> impl_;
    TSpreadsheetFormat format_;
    String path_;
    int row_ = 0;
};

// The dataset's rows from its first record: row 0 holds each field's display name in field order,
// then one row per record: float and integer fields as numbers, date and date-time fields as
// date-times, every other field as its display text; null fields stay empty. Controls on the
// dataset are disabled meanwhile; the dataset is left at its end.
void ExportDataSet(TDataSet& dataSet, const String& path, TSpreadsheetFormat format,
                   const String& sheetName = "Relatório");
