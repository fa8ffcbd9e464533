// The XLS writer: a BIFF8 workbook stream (globals, one worksheet, texts in the shared string
// table) inside a compound document, the format spreadsheet programs have read as ".xls" since
// Excel 97. A sheet holds at most 65,536 rows and 256 columns.
#include <cstring>
#include <fstream>
#include <map>
#include <unordered_map>
#include <vector>

#include "export/SpreadsheetImpl.h"
#include "rtl/SysUtils.h"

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

size_t Utf16Length(const String& s) {
    return Utf16(s).size();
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

// The shared string table, split into CONTINUE records at the record size limit; a text split
// across two records repeats its option byte at the start of the next one.
void SharedStrings(Bytes& out, const std::vector<std::u16string>& strings, uint32_t total) {
    std::vector<Bytes> records(1);
    Put32(records[0], total);
    Put32(records[0], static_cast<uint32_t>(strings.size()));
    for (const std::u16string& s : strings) {
        if (records.back().size() + 3 + (s.empty() ? 0 : 2) > kMaxRecordData) records.emplace_back();
        Put16(records.back(), static_cast<uint32_t>(s.size()));
        records.back().push_back(1);
        for (size_t i = 0; i < s.size(); ++i) {
            if (records.back().size() + 2 > kMaxRecordData) {
                records.emplace_back();
                records.back().push_back(1);
            }
            Put16(records.back(), s[i]);
        }
    }
    for (size_t i = 0; i < records.size(); ++i) Record(out, i == 0 ? 0x00FC : 0x003C, records[i]);
}

// One stream named "Workbook" in a compound document of 512-byte sectors.
Bytes CompoundDocument(Bytes stream) {
    if (stream.size() < 4096) stream.resize(4096, 0);  // smaller streams would go to the mini stream
    const size_t streamSectors = (stream.size() + 511) / 512;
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
    std::vector<uint32_t> table(fat * 128, kFreeSect);
    for (size_t i = 0; i < streamSectors; ++i)
        table[i] = i + 1 == streamSectors ? kEndOfChain : static_cast<uint32_t>(i + 1);
    table[dirSector] = kEndOfChain;
    for (size_t i = 0; i < fat; ++i) table[firstFat + i] = kFatSect;
    for (size_t i = 0; i < difat; ++i) table[firstDifat + i] = kDifSect;

    Bytes out(512, 0);
    const uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(out.data(), signature, sizeof signature);
    out[24] = 0x3E, out[26] = 0x03, out[28] = 0xFE, out[29] = 0xFF, out[30] = 9, out[32] = 6;
    Set32(out, 44, static_cast<uint32_t>(fat));
    Set32(out, 48, dirSector);
    Set32(out, 56, 4096);
    Set32(out, 60, kEndOfChain);
    Set32(out, 68, difat == 0 ? kEndOfChain : firstDifat);
    Set32(out, 72, static_cast<uint32_t>(difat));
    for (size_t i = 0; i < 109; ++i)
        Set32(out, 76 + 4 * i, i < fat ? static_cast<uint32_t>(firstFat + i) : kFreeSect);

    stream.resize(streamSectors * 512, 0);
    out.insert(out.end(), stream.begin(), stream.end());

    Bytes dir(512, 0);
    auto entry = [&dir](size_t at, const char* name, uint8_t type, uint32_t child, uint32_t start,
                        uint32_t size) {
        size_t n = 0;
        for (; name[n] != 0; ++n) dir[at + 2 * n] = static_cast<uint8_t>(name[n]);
        dir[at + 64] = static_cast<uint8_t>(name[0] == 0 ? 0 : 2 * (n + 1));
        dir[at + 66] = type;
        dir[at + 67] = 1;  // black
        Set32(dir, at + 68, kNoStream);
        Set32(dir, at + 72, kNoStream);
        Set32(dir, at + 76, child);
        Set32(dir, at + 116, start);
        Set32(dir, at + 120, size);
    };
    entry(0, "Root Entry", 5, 1, kEndOfChain, 0);
    entry(128, "Workbook", 2, kNoStream, 0, static_cast<uint32_t>(streamSectors * 512));
    entry(256, "", 0, kNoStream, 0, 0);
    entry(384, "", 0, kNoStream, 0, 0);
    out.insert(out.end(), dir.begin(), dir.end());

    for (uint32_t v : table) Put32(out, v);
    for (size_t d = 0; d < difat; ++d) {
        Bytes sector;
        for (size_t i = 0; i < 127; ++i) {
            const size_t f = 109 + d * 127 + i;
            Put32(sector, f < fat ? static_cast<uint32_t>(firstFat + f) : kFreeSect);
        }
        Put32(sector, d + 1 < difat ? static_cast<uint32_t>(firstDifat + d + 1) : kEndOfChain);
        out.insert(out.end(), sector.begin(), sector.end());
    }
    return out;
}

class TXlsWriter : public TSpreadsheetWriter::Impl {
  public:
    TXlsWriter(const String& path, const String& sheetName) : path_(path), sheetName_(Utf16(sheetName)) {
        if (sheetName_.empty() || sheetName_.size() > 31 ||
            sheetName_.find_first_of(u"[]:*?/\\") != std::u16string::npos)
            throw Exception("Invalid sheet name \"" + sheetName + "\"");
    }
    void Text(int row, int col, const String& text) override {
        Check(row, col);
        if (Utf16Length(text) > 32767)
            throw Exception("A spreadsheet cell holds at most 32,767 characters: cell (" + IntToStr(row) +
                            ", " + IntToStr(col) + ") of " + path_);
        auto [it, added] = index_.try_emplace(text, static_cast<uint32_t>(strings_.size()));
        if (added) strings_.push_back(Utf16(text));
        cells_[{row, col}] = Cell{Cell::Text, 0, it->second};
    }
    void Number(int row, int col, double value) override {
        Check(row, col);
        cells_[{row, col}] = Cell{Cell::Number, value, 0};
    }
    void DateTime(int row, int col, double value, bool withTime) override {
        Check(row, col);
        cells_[{row, col}] = Cell{withTime ? Cell::DateTime : Cell::Date, value, 0};
    }
    void Save() override {
        Bytes globals, sheet;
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
        uint32_t texts = 0;
        for (const auto& [at, cell] : cells_) texts += cell.Kind == Cell::Text ? 1 : 0;
        SharedStrings(globals, strings_, texts);
        Record(globals, 0x000A, {});
        Set32(globals, boundSheetAt, static_cast<uint32_t>(globals.size()));

        Record(sheet, 0x0809, Bof(0x0010));
        int rows = 0, cols = 0;
        for (const auto& [at, cell] : cells_)
            rows = std::max(rows, at.first + 1), cols = std::max(cols, at.second + 1);
        Bytes dims;
        Put32(dims, 0);
        Put32(dims, static_cast<uint32_t>(rows));
        Put16(dims, 0);
        Put16(dims, static_cast<uint32_t>(cols));
        Put16(dims, 0);
        Record(sheet, 0x0200, dims);
        for (const auto& [at, cell] : cells_) {
            Bytes d;
            Put16(d, static_cast<uint32_t>(at.first));
            Put16(d, static_cast<uint32_t>(at.second));
            if (cell.Kind == Cell::Text) {
                Put16(d, 15);
                Put32(d, cell.Index);
                Record(sheet, 0x00FD, d);
            } else {
                Put16(d, cell.Kind == Cell::Number ? 15 : cell.Kind == Cell::Date ? 16 : 17);
                uint64_t bits;
                std::memcpy(&bits, &cell.Value, sizeof bits);
                Put32(d, static_cast<uint32_t>(bits));
                Put32(d, static_cast<uint32_t>(bits >> 32));
                Record(sheet, 0x0203, d);
            }
        }
        Bytes window2;
        for (uint32_t v : {0x06B6u, 0u, 0u, 0x40u, 0u, 0u, 0u, 0u, 0u}) Put16(window2, v);
        Record(sheet, 0x023E, window2);
        Record(sheet, 0x000A, {});
        globals.insert(globals.end(), sheet.begin(), sheet.end());

        const Bytes file = CompoundDocument(std::move(globals));
        std::ofstream os(path_, std::ios::binary | std::ios::trunc);
        os.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        os.close();
        if (!os) throw Exception("Cannot write the spreadsheet " + path_);
    }

  private:
    struct Cell {
        enum Kinds { Text, Number, Date, DateTime } Kind;
        double Value;
        uint32_t Index;
    };
    void Check(int row, int col) const {
        if (row < 0 || row >= SpreadsheetRowLimit(TSpreadsheetFormat::Xls) || col < 0 || col > 255)
            throw Exception("An XLS sheet holds 65,536 rows of 256 columns: cell (" + IntToStr(row) + ", " +
                            IntToStr(col) + ") of " + path_ + " is outside");
    }
    String path_;
    std::u16string sheetName_;
    std::map<std::pair<int, int>, Cell> cells_;  // row by row, as the sheet stores them
    std::vector<std::u16string> strings_;
    std::unordered_map<String, uint32_t> index_;
};

}  // namespace

std::unique_ptr<TSpreadsheetWriter::Impl> NewXlsWriter(const String& path, const String& sheetName) {
    return std::make_unique<TXlsWriter>(path, sheetName);
}
