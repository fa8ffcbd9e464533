// Internal to platform/export: the writers behind TSpreadsheetWriter, one per file format.
#pragma once

#include <memory>

#include "export/Spreadsheet.h"

class TSpreadsheetWriter::Impl {
  public:
    virtual ~Impl() = default;
    virtual void Text(int row, int col, const String& text) = 0;
    virtual void Number(int row, int col, double value) = 0;
    virtual void DateTime(int row, int col, double value, bool withTime) = 0;
    virtual void Save() = 0;
};

std::unique_ptr<TSpreadsheetWriter::Impl> NewXlsWriter(const String& path, const String& sheetName);

// Whether the file is a whole ZIP archive as an XLSX writer made it: every member inflates to the
// size and CRC its directory records, and every XML part ends with its root element's end tag. Reads
// the file a piece at a time; false with the reason in `why`.
bool XlsxArchiveWhole(const String& path, String& why);
