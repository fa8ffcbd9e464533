#include "export/Spreadsheet.h"

#include <unistd.h>
#include <xlsxwriter.h>
#include <zlib.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "db/DB.h"
#include "export/SpreadsheetImpl.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"
#include "rtl/WholeFile.h"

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

uint32_t Le16(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}
uint32_t Le32(const unsigned char* p) {
    return Le16(p) | Le16(p + 2) << 16;
}

// The root element's name of an XML part from its first bytes ("" when none shows).
std::string RootName(const std::string& head) {
    for (size_t at = head.find('<'); at != std::string::npos; at = head.find('<', at + 1)) {
        if (at + 1 < head.size() && (head[at + 1] == '?' || head[at + 1] == '!')) continue;
        size_t end = at + 1;
        while (end < head.size() && head[end] != ' ' && head[end] != '>' && head[end] != '/' &&
               head[end] != '\r' && head[end] != '\n' && head[end] != '\t')
            ++end;
        return head.substr(at + 1, end - at - 1);
    }
    return {};
}

// libxlsxwriter writes the sheets into temporary files first without checking those writes, so that a
// sheet cut by a full disk or a file-size limit would otherwise be packed as if whole.
}  // namespace

bool XlsxArchiveWhole(const String& path, String& why) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        why = SysErrorMessage(errno);
        return false;
    }
    TFinally fecha([f] { std::fclose(f); });
    if (std::fseek(f, 0, SEEK_END) != 0) return why = "cannot read it", false;
    const long size = std::ftell(f);
    const long tailSize = std::min<long>(size, 65557);
    std::vector<unsigned char> tail(static_cast<size_t>(tailSize));
    if (tailSize < 22 || std::fseek(f, size - tailSize, SEEK_SET) != 0 ||
        std::fread(tail.data(), 1, tail.size(), f) != tail.size())
        return why = "no archive directory", false;
    long eocd = -1;
    for (long i = tailSize - 22; i >= 0; --i)
        if (Le32(&tail[static_cast<size_t>(i)]) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0) return why = "no archive directory", false;
    const unsigned char* e = &tail[static_cast<size_t>(eocd)];
    const uint32_t entries = Le16(e + 10), dirSize = Le32(e + 12), dirAt = Le32(e + 16);
    if (static_cast<long>(dirAt) + static_cast<long>(dirSize) > size - tailSize + eocd)
        return why = "a cut archive directory", false;
    std::vector<unsigned char> dir(dirSize);
    if (std::fseek(f, static_cast<long>(dirAt), SEEK_SET) != 0 ||
        std::fread(dir.data(), 1, dir.size(), f) != dir.size())
        return why = "a cut archive directory", false;
    std::vector<unsigned char> in(64 * 1024), out(64 * 1024);
    size_t at = 0;
    for (uint32_t n = 0; n < entries; ++n) {
        if (at + 46 > dir.size() || Le32(&dir[at]) != 0x02014b50)
            return why = "a damaged archive directory", false;
        const unsigned char* c = &dir[at];
        const uint32_t method = Le16(c + 10), crc = Le32(c + 16), packed = Le32(c + 20), full = Le32(c + 24);
        const uint32_t nameLen = Le16(c + 28), extraLen = Le16(c + 30), commentLen = Le16(c + 32);
        const uint32_t local = Le32(c + 42);
        if (at + 46 + nameLen > dir.size()) return why = "a damaged archive directory", false;
        const std::string name(reinterpret_cast<const char*>(c + 46), nameLen);
        at += 46 + nameLen + extraLen + commentLen;
        unsigned char lh[30];
        if (std::fseek(f, static_cast<long>(local), SEEK_SET) != 0 || std::fread(lh, 1, 30, f) != 30 ||
            Le32(lh) != 0x04034b50 ||
            std::fseek(f, static_cast<long>(Le16(lh + 26) + Le16(lh + 28)), SEEK_CUR) != 0)
            return why = "a damaged member " + name, false;
        z_stream z{};
        if (method == 8 && inflateInit2(&z, -MAX_WBITS) != Z_OK) return why = "cannot inflate " + name, false;
        TFinally fim([&z, method] {
            if (method == 8) inflateEnd(&z);
        });
        if (method != 8 && method != 0) return why = "an unknown method in " + name, false;
        uLong sum = crc32(0, nullptr, 0);
        uint64_t made = 0;
        std::string head, last;
        auto take = [&](const unsigned char* p, size_t k) {
            sum = crc32(sum, p, static_cast<uInt>(k));
            made += k;
            if (head.size() < 512)
                head.append(reinterpret_cast<const char*>(p), std::min<size_t>(k, 512 - head.size()));
            last.append(reinterpret_cast<const char*>(p), k);
            if (last.size() > 256) last.erase(0, last.size() - 256);
        };
        uint32_t left = packed;
        int ret = Z_OK;
        while (left > 0 && ret != Z_STREAM_END) {
            const size_t k = std::min<size_t>(in.size(), left);
            if (std::fread(in.data(), 1, k, f) != k) return why = "a cut member " + name, false;
            left -= static_cast<uint32_t>(k);
            if (method == 0) {
                take(in.data(), k);
                continue;
            }
            z.next_in = in.data();
            z.avail_in = static_cast<uInt>(k);
            do {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                ret = inflate(&z, Z_NO_FLUSH);
                if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR)
                    return why = "a damaged member " + name, false;
                take(out.data(), out.size() - z.avail_out);
            } while (z.avail_in > 0 && ret != Z_STREAM_END);
        }
        if ((method == 8 && ret != Z_STREAM_END) || made != full || sum != crc)
            return why = "a cut member " + name, false;
        const bool xml = name.size() > 4 && (name.ends_with(".xml") || name.ends_with(".rels"));
        if (xml) {
            const std::string root = RootName(head);
            while (!last.empty() && std::isspace(static_cast<unsigned char>(last.back()))) last.pop_back();
            if (root.empty() || !last.ends_with("</" + root + ">")) return why = "a cut part " + name, false;
        }
    }
    return true;
}

namespace {

// A text as the XLSX format keeps it: "_xHHHH_" (four hexadecimal digits) stands for the character
// HHHH there, so an underscore that starts such a run is itself written "_x005F_".
String EscapeXlsxText(const String& text) {
    if (text.find("_x") == String::npos) return text;
    String out;
    out.reserve(text.size() + 7);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_' &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 3])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 4])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 5]))) {
            out += "_x005F";
        }
        out += text[i];
    }
    return out;
}

// The workbook's own file, in the private temporary folder (nobody else reaches it), removed when
// dropped.
class TXlsxScratch {
  public:
    TXlsxScratch() : path_(PrivateTempDir() + "torva_xlsx_XXXXXX") {
        const int fd = ::mkstemp(path_.data());
        if (fd < 0) {
            const int err = errno;
            throw EInOutError("Cannot create a temporary file for the spreadsheet: " + SysErrorMessage(err),
                              err);
        }
        ::close(fd);
    }
    ~TXlsxScratch() { ::unlink(path_.c_str()); }
    TXlsxScratch(const TXlsxScratch&) = delete;
    TXlsxScratch& operator=(const TXlsxScratch&) = delete;
    const String& Path() const { return path_; }
    // Copies the file made into `out`, whole.
    void CopyTo(TWholeFileWriter& out) const {
        std::FILE* in = std::fopen(path_.c_str(), "rb");
        if (in == nullptr)
            throw EInOutError("Cannot read the spreadsheet made: " + SysErrorMessage(errno), errno);
        char buffer[64 * 1024];
        size_t n = 0;
        try {
            while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) out.Write(std::string_view(buffer, n));
        } catch (...) {
            std::fclose(in);
            throw;
        }
        const bool failed = std::ferror(in) != 0;
        std::fclose(in);
        if (failed) throw EInOutError("Cannot read the spreadsheet made: " + SysErrorMessage(EIO), EIO);
    }

  private:
    String path_;
};

// The XLSX writer: libxlsxwriter in its constant-memory mode (each row goes to a temporary file of
// its own as the next one starts, texts inline), its temporary files and the workbook in the private
// temporary folder; the workbook, checked whole, is then written into the file by the whole-file
// writer, so a file that cannot take it (a full disk, a folder the user may not write, a pipe) is
// told by its own cause and never gets a cut workbook.
class TXlsxWriter : public TSpreadsheetWriter::Impl {
  public:
    TXlsxWriter(const String& path, const String& sheetName)
        : path_(path), out_(path), tmpdir_(ExcludeTrailingPathDelimiter(PrivateTempDir())) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tmpdir_.data();
        book_ = workbook_new_opt(scratch_.Path().c_str(), &options);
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
        errno = 0;
        Check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                     EscapeXlsxText(text).c_str(), nullptr));
    }
    void Number(int row, int col, double value) override {
        errno = 0;
        Check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), value,
                                     nullptr));
    }
    void DateTime(int row, int col, double value, bool withTime) override {
        errno = 0;
        Check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), value,
                                     withTime ? dateTime_ : date_));
    }
    void Save() override {
        // the rows written so far must have reached the sheet's temporary file
        errno = 0;
        if (sheet_->optimize_tmpfile != nullptr &&
            (std::fflush(sheet_->optimize_tmpfile) != 0 || std::ferror(sheet_->optimize_tmpfile) != 0))
            Failed(LXW_ERROR_CREATING_TMPFILE);
        lxw_workbook* book = book_;
        book_ = nullptr;
        errno = 0;
        const lxw_error error = workbook_close(book);
        if (error != LXW_NO_ERROR) Failed(error);
        String why;
        if (!XlsxArchiveWhole(scratch_.Path(), why))
            throw Exception("Cannot write the spreadsheet " + path_ + " whole: " + why);
        scratch_.CopyTo(out_);
        out_.Commit();
    }

  private:
    void Check(lxw_error error) const {
        if (error != LXW_NO_ERROR) Failed(error);
    }
    // A failure of the workbook's own files: the system's cause when there is one.
    [[noreturn]] void Failed(lxw_error error) const {
        const int err = errno;
        if (err != 0)
            throw EInOutError("Cannot write the spreadsheet " + path_ + ": " + SysErrorMessage(err), err);
        if (error == LXW_ERROR_CREATING_XLSX_FILE || error == LXW_ERROR_CREATING_TMPFILE ||
            error == LXW_ERROR_ZIP_FILE_OPERATION || error == LXW_ERROR_ZIP_FILE_ADD ||
            error == LXW_ERROR_ZIP_CLOSE)
            throw EInOutError("Cannot write the spreadsheet " + path_ + ": " + lxw_strerror(error), EIO);
        throw Exception("Cannot write the spreadsheet " + path_ + ": " + lxw_strerror(error));
    }
    String path_;
    TWholeFileWriter out_;  // made first: a file that cannot be written is refused before any work
    TXlsxScratch scratch_;
    String tmpdir_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* dateTime_ = nullptr;
};

// The serial number a date-time has in a spreadsheet of the 1900 date system, which counts a
// 29 February 1900 that never was: from 1 March 1900 on it is the TDateTime's own value, before
// that one less (1 January 1900 is serial 1). Dates before 1900 have none.
bool SpreadsheetSerial(double value, double& serial) {
    if (value >= 61) {
        serial = value;
        return true;
    }
    if (value >= 2) {
        serial = value - 1;
        return true;
    }
    return false;
}

}  // namespace

ESpreadsheetRowLimit::ESpreadsheetRowLimit(TSpreadsheetFormat format, const String& path)
    : Exception(String(format == TSpreadsheetFormat::Xls ? "An XLS" : "An XLSX") + " sheet holds " +
                IntToStr(SpreadsheetRowLimit(format)) + " rows, its header among them: the rows for " + path +
                " are more"),
      Format(format) {}

TSpreadsheetWriter::TSpreadsheetWriter(const String& path, TSpreadsheetFormat format, const String& sheetName)
    : format_(format), path_(path) {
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

void TSpreadsheetWriter::InOrder(int row) {
    if (row >= SpreadsheetRowLimit(format_)) throw ESpreadsheetRowLimit(format_, path_);
    if (row < row_)
        throw Exception("Spreadsheet rows are written in order: row " + IntToStr(row) + " after row " +
                        IntToStr(row_));
    row_ = row;
}
void TSpreadsheetWriter::WriteText(int row, int col, const String& text) {
    InOrder(row);
    impl_->Text(row, col, text);
}
void TSpreadsheetWriter::WriteNumber(int row, int col, double value) {
    InOrder(row);
    impl_->Number(row, col, value);
}
void TSpreadsheetWriter::WriteDateTime(int row, int col, TDateTime value, bool withTime) {
    InOrder(row);
    double serial = 0;
    if (SpreadsheetSerial(value.Value, serial))
        impl_->DateTime(row, col, serial, withTime);
    else  // before 1900: no date of the sheet's, the text the user reads
        impl_->Text(row, col, FormatDateTime(withTime ? "dd/mm/yyyy hh:nn:ss" : "dd/mm/yyyy", value));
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
