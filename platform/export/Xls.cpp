// The XLS writer: a BIFF8 workbook stream (globals, one worksheet, texts in the shared string
// table) inside a compound document, the format spreadsheet programs have read as ".xls" since
// Excel 97. A sheet holds at most 65,536 rows and 256 columns. The file is written whole or not at
// all (TWholeFileWriter).
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "export/SpreadsheetImpl.h"
#include "rtl/SysUtils.h"
#include "rtl/WholeFile.h"

namespace {

constexpr size_t kMaxRecordData = 8224;
constexpr uint32_t kFreeSect = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                   kDifSect = 0xFFFFFFFC, kNoStream = 0xFFFFFFFF;

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void Set32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// UTF-8 to UTF-16 code units (invalid bytes become U+FFFD).
std::u16string Utf16(const String& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu), n = 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < s.size()) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu),
            n = 3;
        } else if ((c & 0xF8) == 0xF0 && i + 3 < s.size()) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 3]) & 0x3Fu),
            n = 4;
        }
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

void Record(Bytes& out, uint16_t type, const Bytes& data) {
    Put16(out, type);
    Put16(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

// A short string (8-bit length) or a string with a 16-bit length, always in UTF-16.
void PutString(Bytes& b, const std::u16string& s, bool shortLength) {
    if (shortLength)
        b.push_back(static_cast<uint8_t>(s.size()));
    else
        Put16(b, static_cast<uint32_t>(s.size()));
    b.push_back(1);
    for (char16_t c : s) Put16(b, c);
}

Bytes Bof(uint16_t kind) {
    Bytes d;
    Put16(d, 0x0600);
    Put16(d, kind);
    Put16(d, 0x0DBB);
    Put16(d, 0x07CC);
    Put32(d, 0);
    Put32(d, 6);
    return d;
}

Bytes Xf(uint16_t font, uint16_t format, bool style, uint8_t used) {
    Bytes d;
    Put16(d, font);
    Put16(d, format);
    Put16(d, style ? 0xFFF5 : 0x0001);  // locked; a style has no parent style
    d.push_back(0x20);                  // bottom aligned
    d.push_back(0);
    d.push_back(0);
    d.push_back(used);
    Put32(d, 0);
    Put32(d, 0);
    Put16(d, 0x20C0);  // default pattern colours
    return d;
}

// A scratch file of the writer's own in the private temporary folder, gone when closed (nobody else
// reaches it; a killed run leaves nothing). Every write is checked: the first failure raises.
class TScratch {
  public:
    explicit TScratch(const String& what) : what_(what) {
        String name = PrivateTempDir() + "torva_xls_XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd < 0)
            throw Exception("Cannot create a temporary file for " + what_ + ": " + SysErrorMessage(errno));
        unlink(name.c_str());
        file_ = fdopen(fd, "w+b");
        if (file_ == nullptr) {
            close(fd);
            throw Exception("Cannot create a temporary file for " + what_ + ": " + SysErrorMessage(errno));
        }
    }
    ~TScratch() {
        if (file_ != nullptr) std::fclose(file_);
    }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;
    void Write(const void* data, size_t n) {
        if (n > 0 && std::fwrite(data, 1, n, file_) != n) Failed();
        size_ += n;
    }
    void Write(const Bytes& b) { Write(b.data(), b.size()); }
    // Rewrites bytes already written, at `at`.
    void Patch(uint64_t at, const Bytes& b) {
        if (std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0) Failed();
        if (std::fwrite(b.data(), 1, b.size(), file_) != b.size()) Failed();
        if (std::fseek(file_, 0, SEEK_END) != 0) Failed();
    }
    uint64_t Size() const { return size_; }
    // Copies every byte written to `out`.
    void CopyTo(TWholeFileWriter& out) {
        if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) Failed();
        char buffer[64 * 1024];
        uint64_t left = size_;
        while (left > 0) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof buffer, left));
            if (std::fread(buffer, 1, n, file_) != n) Failed();
            out.Write(std::string_view(buffer, n));
            left -= n;
        }
    }

  private:
    [[noreturn]] void Failed() const {
        const int err = errno != 0 ? errno : EIO;
        throw EInOutError("Cannot write a temporary file for " + what_ + ": " + SysErrorMessage(err), err);
    }
    String what_;
    std::FILE* file_ = nullptr;
    uint64_t size_ = 0;
};

// The shared string table, written as the texts come: the SST record and its CONTINUE records, each
// at most the record size limit; a text split across two records repeats its option byte at the
// start of the next one. The counts at the table's start are set by Finish.
class TSharedStrings {
  public:
    explicit TSharedStrings(const String& what) : file_(what) {
        Put32(record_, 0);
        Put32(record_, 0);
    }
    void Add(const std::u16string& s) {
        if (record_.size() + 3 + (s.empty() ? 0 : 2) > kMaxRecordData) Flush();
        Put16(record_, static_cast<uint32_t>(s.size()));
        record_.push_back(1);
        for (size_t i = 0; i < s.size(); ++i) {
            if (record_.size() + 2 > kMaxRecordData) {
                Flush();
                record_.push_back(1);
            }
            Put16(record_, s[i]);
        }
    }
    void Finish(uint32_t total, uint32_t unique) {
        Flush();
        Bytes counts;
        Put32(counts, total);
        Put32(counts, unique);
        file_.Patch(4, counts);
    }
    TScratch& File() { return file_; }

  private:
    void Flush() {
        Bytes header;
        Put16(header, first_ ? 0x00FC : 0x003C);
        Put16(header, static_cast<uint32_t>(record_.size()));
        file_.Write(header);
        file_.Write(record_);
        record_.clear();
        first_ = false;
    }
    TScratch file_;
    Bytes record_;
    bool first_ = true;
};

// One stream named "Workbook" in a compound document of 512-byte sectors, written to `out`: the
// header, the stream (`stream` writes its `size` bytes), the directory, the allocation table.
void WriteCompoundDocument(TWholeFileWriter& out, const String& path, uint64_t size,
                           const std::function<void()>& stream) {
    auto put = [&](const Bytes& b) {
        out.Write(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    };
    const uint64_t padded = std::max<uint64_t>(size, 4096);  // smaller streams would go to the mini stream
    const uint64_t streamSectors = (padded + 511) / 512;
    if (streamSectors * 512 > 0xFFFFFFFFULL)
        throw Exception("The spreadsheet " + path + " would pass the 4 GB an XLS file holds");
    size_t fat = 1, difat = 0;
    for (;;) {
        const size_t total = streamSectors + 1 + fat + difat;
        const size_t needFat = (total + 127) / 128;
        const size_t needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fat && needDifat == difat) break;
        fat = needFat;
        difat = needDifat;
    }
    const auto dirSector = static_cast<uint32_t>(streamSectors);
    const auto firstFat = dirSector + 1;
    const auto firstDifat = static_cast<uint32_t>(firstFat + fat);

    Bytes header(512, 0);
    const uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(header.data(), signature, sizeof signature);
    header[24] = 0x3E, header[26] = 0x03, header[28] = 0xFE, header[29] = 0xFF, header[30] = 9,
    header[32] = 6;
    Set32(header, 44, static_cast<uint32_t>(fat));
    Set32(header, 48, dirSector);
    Set32(header, 56, 4096);
    Set32(header, 60, kEndOfChain);
    Set32(header, 68, difat == 0 ? kEndOfChain : firstDifat);
    Set32(header, 72, static_cast<uint32_t>(difat));
    for (size_t i = 0; i < 109; ++i)
        Set32(header, 76 + 4 * i, i < fat ? static_cast<uint32_t>(firstFat + i) : kFreeSect);
    put(header);

    stream();
    put(Bytes(static_cast<size_t>(streamSectors * 512 - size), 0));

    Bytes dir(512, 0);
    auto entry = [&dir](size_t at, const char* name, uint8_t type, uint32_t child, uint32_t start,
                        uint32_t bytes) {
        size_t n = 0;
        for (; name[n] != 0; ++n) dir[at + 2 * n] = static_cast<uint8_t>(name[n]);
        dir[at + 64] = static_cast<uint8_t>(name[0] == 0 ? 0 : 2 * (n + 1));
        dir[at + 66] = type;
        dir[at + 67] = 1;  // black
        Set32(dir, at + 68, kNoStream);
        Set32(dir, at + 72, kNoStream);
        Set32(dir, at + 76, child);
        Set32(dir, at + 116, start);
        Set32(dir, at + 120, bytes);
    };
    entry(0, "Root Entry", 5, 1, kEndOfChain, 0);
    entry(128, "Workbook", 2, kNoStream, 0, static_cast<uint32_t>(streamSectors * 512));
    entry(256, "", 0, kNoStream, 0, 0);
    entry(384, "", 0, kNoStream, 0, 0);
    put(dir);

    // the allocation table, a sector at a time: the stream's chain, the directory, the table's own
    // sectors and the DIFAT's
    Bytes sector;
    for (size_t i = 0; i < fat * 128; ++i) {
        uint32_t v = kFreeSect;
        if (i < streamSectors)
            v = i + 1 == streamSectors ? kEndOfChain : static_cast<uint32_t>(i + 1);
        else if (i == dirSector)
            v = kEndOfChain;
        else if (i >= firstFat && i < firstFat + fat)
            v = kFatSect;
        else if (i >= firstDifat && i < firstDifat + difat)
            v = kDifSect;
        Put32(sector, v);
        if (sector.size() == 512) {
            put(sector);
            sector.clear();
        }
    }
    for (size_t d = 0; d < difat; ++d) {
        sector.clear();
        for (size_t i = 0; i < 127; ++i) {
            const size_t f = 109 + d * 127 + i;
            Put32(sector, f < fat ? static_cast<uint32_t>(firstFat + f) : kFreeSect);
        }
        Put32(sector, d + 1 < difat ? static_cast<uint32_t>(firstDifat + d + 1) : kEndOfChain);
        put(sector);
    }
}

// The sheet is written as its rows come: each finished row's cells, in column order, go to a scratch
// file, each text to the shared string table's; Save puts the workbook together from them. Memory
// holds one row and a bounded table of the texts met first (so that repeated short texts are stored
// once), however many rows there are.
class TXlsWriter : public TSpreadsheetWriter::Impl {
  public:
    TXlsWriter(const String& path, const String& sheetName)
        : path_(path),
          sheetName_(Utf16(sheetName)),
          cellsFile_("the spreadsheet " + path),
          strings_("the spreadsheet " + path) {
        if (sheetName_.empty() || sheetName_.size() > 31 ||
            sheetName_.find_first_of(u"[]:*?/\\") != std::u16string::npos)
            throw Exception("Invalid sheet name \"" + sheetName + "\"");
    }
    void Text(int row, int col, const String& text) override {
        Check(row, col);
        const std::u16string utf16 = Utf16(text);
        if (utf16.size() > 32767)
            throw Exception("A spreadsheet cell holds at most 32,767 characters: cell (" + IntToStr(row) +
                            ", " + IntToStr(col) + ") of " + path_);
        uint32_t index = 0;
        if (auto it = index_.find(text); it != index_.end()) {
            index = it->second;
        } else {
            index = unique_++;
            strings_.Add(utf16);
            if (index_.size() < kKeptTexts && text.size() <= kKeptTextBytes) index_.emplace(text, index);
        }
        ++texts_;
        Put(row, col, Cell{Cell::Text, 0, index});
    }
    void Number(int row, int col, double value) override {
        Check(row, col);
        Put(row, col, Cell{Cell::Number, value, 0});
    }
    void DateTime(int row, int col, double value, bool withTime) override {
        Check(row, col);
        Put(row, col, Cell{withTime ? Cell::DateTime : Cell::Date, value, 0});
    }
    void Save() override {
        FlushRow();
        strings_.Finish(texts_, unique_);

        Bytes globals;
        Record(globals, 0x0809, Bof(0x0005));
        Record(globals, 0x0042, {0xB0, 0x04});  // code page: UTF-16
        Bytes window1;
        for (uint32_t v : {0u, 0u, 0x3000u, 0x2000u, 0x38u, 0u, 0u, 1u, 0x258u}) Put16(window1, v);
        Record(globals, 0x003D, window1);
        for (int i = 0; i < 5; ++i) {
            Bytes font;
            for (uint32_t v : {200u, 0u, 0x7FFFu, 400u, 0u}) Put16(font, v);
            Put32(font, 0);
            PutString(font, u"Arial", true);
            Record(globals, 0x0031, font);
        }
        const std::pair<uint16_t, const char16_t*> formats[] = {{164, u"dd/mm/yyyy"},
                                                                {165, u"dd/mm/yyyy hh:mm:ss"}};
        for (const auto& [id, code] : formats) {
            Bytes f;
            Put16(f, id);
            PutString(f, code, false);
            Record(globals, 0x041E, f);
        }
        for (int i = 0; i < 15; ++i) Record(globals, 0x00E0, Xf(0, 0, true, 0xF4));
        Record(globals, 0x00E0, Xf(0, 0, false, 0));        // 15: general cells
        Record(globals, 0x00E0, Xf(0, 164, false, 0x04));   // 16: dates
        Record(globals, 0x00E0, Xf(0, 165, false, 0x04));   // 17: dates with time
        Record(globals, 0x0293, {0x00, 0x80, 0x00, 0xFF});  // the Normal style
        const size_t boundSheetAt = globals.size() + 4;
        Bytes bound;
        Put32(bound, 0);  // the sheet's offset, set below
        bound.push_back(0);
        bound.push_back(0);
        PutString(bound, sheetName_, true);
        Record(globals, 0x0085, bound);
        // then the shared strings (from their file), and the globals' end
        Bytes globalsEnd;
        Record(globalsEnd, 0x000A, {});
        const uint64_t sheetAt = globals.size() + strings_.File().Size() + globalsEnd.size();
        if (sheetAt > 0xFFFFFFFFULL) throw Exception("The spreadsheet " + path_ + " holds too many texts");
        Set32(globals, boundSheetAt, static_cast<uint32_t>(sheetAt));

        Bytes sheet;
        Record(sheet, 0x0809, Bof(0x0010));
        Bytes dims;
        Put32(dims, 0);
        Put32(dims, static_cast<uint32_t>(rows_));
        Put16(dims, 0);
        Put16(dims, static_cast<uint32_t>(cols_));
        Put16(dims, 0);
        Record(sheet, 0x0200, dims);
        Bytes sheetEnd;
        Bytes window2;
        for (uint32_t v : {0x06B6u, 0u, 0u, 0x40u, 0u, 0u, 0u, 0u, 0u}) Put16(window2, v);
        Record(sheetEnd, 0x023E, window2);
        Record(sheetEnd, 0x000A, {});

        const uint64_t size = sheetAt + sheet.size() + cellsFile_.Size() + sheetEnd.size();
        // written whole or not at all, every write checked (TWholeFileWriter)
        TWholeFileWriter out(path_);
        auto put = [&](const Bytes& b) {
            out.Write(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
        };
        WriteCompoundDocument(out, path_, size, [&] {
            put(globals);
            strings_.File().CopyTo(out);
            put(globalsEnd);
            put(sheet);
            cellsFile_.CopyTo(out);
            put(sheetEnd);
        });
        out.Commit();
    }

  private:
    struct Cell {
        enum Kinds { Text, Number, Date, DateTime } Kind;
        double Value;
        uint32_t Index;
    };
    static constexpr size_t kKeptTexts = 16384, kKeptTextBytes = 64;
    void Check(int row, int col) const {
        if (row < 0 || row >= SpreadsheetRowLimit(TSpreadsheetFormat::Xls) || col < 0 || col > 255)
            throw Exception("An XLS sheet holds 65,536 rows of 256 columns: cell (" + IntToStr(row) + ", " +
                            IntToStr(col) + ") of " + path_ + " is outside");
    }
    void Put(int row, int col, const Cell& cell) {
        if (row != row_) {
            FlushRow();
            row_ = row;
        }
        for (auto& [c, held] : cells_)
            if (c == col) {
                held = cell;
                return;
            }
        cells_.emplace_back(col, cell);
        rows_ = std::max(rows_, row + 1);
        cols_ = std::max(cols_, col + 1);
    }
    // The row's cells to the scratch file, in column order, as the sheet stores them.
    void FlushRow() {
        std::sort(cells_.begin(), cells_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        Bytes records;
        for (const auto& [col, cell] : cells_) {
            Bytes d;
            Put16(d, static_cast<uint32_t>(row_));
            Put16(d, static_cast<uint32_t>(col));
            if (cell.Kind == Cell::Text) {
                Put16(d, 15);
                Put32(d, cell.Index);
                Record(records, 0x00FD, d);
            } else {
                Put16(d, cell.Kind == Cell::Number ? 15 : cell.Kind == Cell::Date ? 16 : 17);
                uint64_t bits;
                std::memcpy(&bits, &cell.Value, sizeof bits);
                Put32(d, static_cast<uint32_t>(bits));
                Put32(d, static_cast<uint32_t>(bits >> 32));
                Record(records, 0x0203, d);
            }
        }
        cellsFile_.Write(records);
        cells_.clear();
    }
    String path_;
    std::u16string sheetName_;
    TScratch cellsFile_;
    TSharedStrings strings_;
    std::vector<std::pair<int, Cell>> cells_;  // the row being written
    int row_ = -1, rows_ = 0, cols_ = 0;
    uint32_t texts_ = 0, unique_ = 0;
    std::unordered_map<String, uint32_t> index_;  // the texts met first, by their place in the table
};

}  // namespace

std::unique_ptr<TSpreadsheetWriter::Impl> NewXlsWriter(const String& path, const String& sheetName) {
    return std::make_unique<TXlsWriter>(path, sheetName);
}
