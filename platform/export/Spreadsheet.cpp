#include "export/Spreadsheet.h"

#include <xlsxwriter.h>

#include "db/DB.h"
#include "export/SpreadsheetImpl.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

TSpreadsheetFormat SpreadsheetFormatOf(const String& path) {
    const String ext = UpperCase(ExtractFileExt(path));
    if (ext == ".XLSX") return TSpreadsheetFormat::Xlsx;
    if (ext == ".XLS") return TSpreadsheetFormat::Xls;
    throw Exception("Extensão de arquivo não suportada!");
}

int SpreadsheetRowLimit(TSpreadsheetFormat format) {
    return format == TSpreadsheetFormat::Xlsx ? static_cast<int>(LXW_ROW_MAX) : 65536;
}

namespace {

class TXlsxWriter : public TSpreadsheetWriter::Impl {
  public:
    TXlsxWriter(const String& path, const String& sheetName) : path_(path) {
        book_ = workbook_new(path.c_str());
        if (book_ == nullptr) throw Exception("Cannot create the spreadsheet " + path);
        sheet_ = workbook_add_worksheet(book_, sheetName.c_str());
        if (sheet_ == nullptr) {  // empty, longer than 31 characters, or holding one of []:*?/ or a backslash
            lxw_workbook_free(book_);
            book_ = nullptr;
            throw Exception("Invalid sheet name \"" + sheetName + "\"");
        }
        date_ = workbook_add_format(book_);
        format_set_num_format(date_, "dd/mm/yyyy");
        dateTime_ = workbook_add_format(book_);
        format_set_num_format(dateTime_, "dd/mm/yyyy hh:mm:ss");
    }
    ~TXlsxWriter() override {
        if (book_ != nullptr) lxw_workbook_free(book_);  // not saved: nothing is written
    }
    void Text(int row, int col, const String& text) override {
        Check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                     text.c_str(), nullptr));
    }
    void Number(int row, int col, double value) override {
        Check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), value,
                                     nullptr));
    }
    void DateTime(int row, int col, double value, bool withTime) override {
        Check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), value,
                                     withTime ? dateTime_ : date_));
    }
    void Save() override {
        lxw_workbook* book = book_;
        book_ = nullptr;
        const lxw_error error = workbook_close(book);
        if (error != LXW_NO_ERROR)
            throw Exception("Cannot write the spreadsheet " + path_ + ": " + lxw_strerror(error));
    }

  private:
    void Check(lxw_error error) const {
        if (error != LXW_NO_ERROR)
            throw Exception("Cannot write the spreadsheet " + path_ + ": " + lxw_strerror(error));
    }
    String path_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* dateTime_ = nullptr;
};

}  // namespace

TSpreadsheetWriter::TSpreadsheetWriter(const String& path, TSpreadsheetFormat format,
                                       const String& sheetName) {
    // Spreadsheet programs name a sheet with 1 to 31 characters, none of []:*?/ or a backslash.
    if (sheetName.empty() || unicode::CharCount(sheetName) > 31 ||
        sheetName.find_first_of("[]:*?/\\") != String::npos)
        throw Exception("Invalid sheet name \"" + sheetName + "\"");
    if (format == TSpreadsheetFormat::Xlsx)
        impl_ = std::make_unique<TXlsxWriter>(path, sheetName);
    else
        impl_ = NewXlsWriter(path, sheetName);
}

TSpreadsheetWriter::~TSpreadsheetWriter() = default;

void TSpreadsheetWriter::WriteText(int row, int col, const String& text) {
    impl_->Text(row, col, text);
}
void TSpreadsheetWriter::WriteNumber(int row, int col, double value) {
    impl_->Number(row, col, value);
}
void TSpreadsheetWriter::WriteDateTime(int row, int col, TDateTime value, bool withTime) {
    impl_->DateTime(row, col, value.Value, withTime);
}
void TSpreadsheetWriter::Save() {
    impl_->Save();
}

void ExportDataSet(TDataSet& dataSet, const String& path, TSpreadsheetFormat format,
                   const String& sheetName) {
    TSpreadsheetWriter writer(path, format, sheetName);
    const int count = dataSet.FieldCount();
    for (int c = 0; c < count; ++c) writer.WriteText(0, c, dataSet.Fields()[c]->DisplayName());
    // Controls showing the dataset stay still while it runs through the rows.
    dataSet.DisableControls();
    struct TEnable {
        TDataSet& DataSet;
        ~TEnable() { DataSet.EnableControls(); }
    } enable{dataSet};
    int row = 1;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next(), ++row) {
        for (int c = 0; c < count; ++c) {
            const TField* field = dataSet.Fields()[c];
            if (field->IsNull()) continue;
            switch (field->DataType()) {
                case ftFloat:
                case ftCurrency:
                case ftBCD:
                case ftFMTBcd:
                    writer.WriteNumber(row, c, field->AsFloat());
                    break;
                case ftSmallint:
                case ftInteger:
                case ftWord:
                case ftAutoInc:
                case ftLargeint:
                    writer.WriteNumber(row, c, static_cast<double>(field->AsLargeInt()));
                    break;
                case ftDate:
                    writer.WriteDateTime(row, c, field->AsDateTime(), false);
                    break;
                case ftDateTime:
                case ftTimeStamp:
                    writer.WriteDateTime(row, c, field->AsDateTime(), true);
                    break;
                default:
                    writer.WriteText(row, c, field->DisplayText());
                    break;
            }
        }
    }
    writer.Save();
}
