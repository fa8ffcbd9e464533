#include "SheetReader.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::string;

Bytes ReadAll(const std::string& path) {
    std::ifstream is(path, std::ios::binary);
    if (!is) throw std::runtime_error("cannot open " + path);
    std::ostringstream os;
    os << is.rdbuf();
    return os.str();
}

uint32_t U16(const Bytes& b, size_t at) {
    if (at + 2 > b.size()) throw std::runtime_error("truncated");
    return static_cast<uint8_t>(b[at]) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8;
}
uint32_t U32(const Bytes& b, size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}

// ---- XLSX ---------------------------------------------------------------------------------------
std::map<std::string, Bytes> Unzip(const Bytes& zip) {
    size_t eocd = zip.rfind(std::string("PK\x05\x06", 4));
    if (eocd == Bytes::npos) throw std::runtime_error("not a zip file");
    const uint32_t entries = U16(zip, eocd + 10);
    size_t at = U32(zip, eocd + 16);
    std::map<std::string, Bytes> files;
    for (uint32_t i = 0; i < entries; ++i) {
        if (U32(zip, at) != 0x02014b50) throw std::runtime_error("bad central directory");
        const uint32_t method = U16(zip, at + 10), packed = U32(zip, at + 20), size = U32(zip, at + 24);
        const uint32_t nameLen = U16(zip, at + 28), extra = U16(zip, at + 30), comment = U16(zip, at + 32);
        const uint32_t local = U32(zip, at + 42);
        const std::string name = zip.substr(at + 46, nameLen);
        at += 46 + nameLen + extra + comment;
        const size_t data = local + 30 + U16(zip, local + 26) + U16(zip, local + 28);
        Bytes out(size, '\0');
        if (method == 0) {
            out = zip.substr(data, size);
        } else {
            z_stream z{};
            inflateInit2(&z, -15);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = size;
            const int rc = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            if (rc != Z_STREAM_END) throw std::runtime_error("cannot inflate " + name);
        }
        files[name] = out;
    }
    return files;
}

std::string Unescape(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += std::strlen(to))
            s.replace(p, std::strlen(from), to);
    return s;
}

std::string Attribute(const std::string& tag, const std::string& name) {
    std::smatch m;
    if (std::regex_search(tag, m, std::regex("\\s" + name + "=\"([^\"]*)\""))) return m[1];
    return {};
}

}  // namespace

Sheet ReadXlsx(const std::string& path) {
    auto files = Unzip(ReadAll(path));
    Sheet sheet;
    std::smatch m;
    const std::string& book = files.at("xl/workbook.xml");
    if (std::regex_search(book, m, std::regex("<sheet [^>]*name=\"([^\"]*)\""))) sheet.Name = Unescape(m[1]);
    std::vector<std::string> strings;
    const std::string& shared = files["xl/sharedStrings.xml"];
    const std::regex si("<si>(?:<t>|<t [^>]*>)([^<]*)</t></si>");
    for (auto it = std::sregex_iterator(shared.begin(), shared.end(), si); it != std::sregex_iterator(); ++it)
        strings.push_back(Unescape((*it)[1]));
    // Styles: cell format index -> number format code.
    std::map<std::string, std::string> codes;
    const std::string& styles = files.at("xl/styles.xml");
    const std::regex numFmt("<numFmt numFmtId=\"(\\d+)\" formatCode=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(styles.begin(), styles.end(), numFmt); it != std::sregex_iterator();
         ++it)
        codes[(*it)[1]] = Unescape((*it)[2]);
    std::vector<std::string> xfFormats;
    const size_t xfs = styles.find("<cellXfs");
    const std::regex xf("<xf [^>]*>");
    for (auto it = std::sregex_iterator(styles.begin() + static_cast<long>(xfs), styles.end(), xf);
         it != std::sregex_iterator(); ++it)
        xfFormats.push_back(codes[Attribute((*it)[0], "numFmtId")]);
    const std::string& xml = files.at("xl/worksheets/sheet1.xml");
    // a value, or a text of its own (inline, as a sheet written row by row holds its texts)
    const std::regex cell(
        "<c ([^>]*)>(?:(?:<f>[^<]*</f>)?<v>([^<]*)</v>|<is><t(?: [^>]*)?>([^<]*)</t></is>)</c>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), cell); it != std::sregex_iterator(); ++it) {
        const std::string attrs = " " + (*it)[1].str();
        const std::string ref = Attribute(attrs, "r"), type = Attribute(attrs, "t"),
                          style = Attribute(attrs, "s");
        int col = 0;
        size_t i = 0;
        for (; i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i])); ++i)
            col = col * 26 + (ref[i] - 'A' + 1);
        const int row = std::stoi(ref.substr(i)) - 1;
        SheetCell c;
        if (type == "inlineStr") {
            c.Text = Unescape((*it)[3]);
        } else if (type == "s") {
            c.Text = strings.at(std::stoul((*it)[2]));
        } else {
            c.Value = std::stod((*it)[2]);
            c.Format = style.empty() ? std::string() : xfFormats.at(std::stoul(style));
            c.Kind = c.Format.empty() ? SheetCell::NumberCell : SheetCell::DateTimeCell;
        }
        sheet.Cells[{row, col - 1}] = c;
    }
    return sheet;
}

// ---- XLS ----------------------------------------------------------------------------------------
namespace {

std::string Utf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The stream named "Workbook" of a compound document.
Bytes WorkbookStream(const Bytes& file) {
    if (file.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") != 0)
        throw std::runtime_error("not a compound file");
    const size_t sectorSize = size_t{1} << U16(file, 30);
    auto sector = [&](uint32_t n) { return 512 + static_cast<size_t>(n) * sectorSize; };
    std::vector<uint32_t> fatSectors;
    const uint32_t fatCount = U32(file, 44);
    for (uint32_t i = 0; i < 109 && i < fatCount; ++i) fatSectors.push_back(U32(file, 76 + 4 * i));
    for (uint32_t d = U32(file, 68); fatSectors.size() < fatCount && d < 0xFFFFFFFA;) {
        for (size_t i = 0; i < sectorSize / 4 - 1 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(U32(file, sector(d) + 4 * i));
        d = U32(file, sector(d) + sectorSize - 4);
    }
    std::vector<uint32_t> fat;
    for (uint32_t s : fatSectors)
        for (size_t i = 0; i < sectorSize / 4; ++i) fat.push_back(U32(file, sector(s) + 4 * i));
    auto chain = [&](uint32_t start) {
        Bytes out;
        for (uint32_t s = start; s < 0xFFFFFFFA; s = fat.at(s)) out += file.substr(sector(s), sectorSize);
        return out;
    };
    const Bytes dir = chain(U32(file, 48));
    for (size_t at = 0; at + 128 <= dir.size(); at += 128) {
        std::u16string name;
        for (size_t i = 0; i + 2 < U16(dir, at + 64); i += 2) name += static_cast<char16_t>(U16(dir, at + i));
        if (name == u"Workbook" && static_cast<uint8_t>(dir[at + 66]) == 2) {
            if (U32(dir, at + 120) < U32(file, 56)) throw std::runtime_error("workbook in the mini stream");
            return chain(U32(dir, at + 116)).substr(0, U32(dir, at + 120));
        }
    }
    throw std::runtime_error("no Workbook stream");
}

struct Reader {
    const Bytes& data;
    size_t at;
    std::u16string Chars(size_t n, bool wide) {
        std::u16string s;
        for (size_t i = 0; i < n; ++i) {
            s += static_cast<char16_t>(wide ? U16(data, at) : static_cast<uint8_t>(data[at]));
            at += wide ? 2 : 1;
        }
        return s;
    }
};

}  // namespace

Sheet ReadXls(const std::string& path) {
    const Bytes stream = WorkbookStream(ReadAll(path));
    Sheet sheet;
    std::vector<std::string> strings;
    std::map<uint32_t, std::string> formats;
    std::vector<uint32_t> xfFormat;
    uint32_t sheetAt = 0;
    // Globals, with the shared string table joined across its CONTINUE records.
    size_t at = 0;
    for (;;) {
        const uint32_t type = U16(stream, at), len = U16(stream, at + 2);
        const Bytes data = stream.substr(at + 4, len);
        at += 4 + len;
        if (type == 0x000A) break;
        if (type == 0x041E) {
            Reader r{data, 5};
            formats[U16(data, 0)] = Utf8(r.Chars(U16(data, 2), data[4] & 1));
        } else if (type == 0x00E0) {
            xfFormat.push_back(U16(data, 2));
        } else if (type == 0x0085) {
            sheetAt = U32(data, 0);
            Reader r{data, 8};
            sheet.Name = Utf8(r.Chars(static_cast<uint8_t>(data[6]), data[7] & 1));
        } else if (type == 0x00FC) {
            std::vector<Bytes> parts{data};
            while (U16(stream, at) == 0x003C) {
                parts.push_back(stream.substr(at + 4, U16(stream, at + 2)));
                at += 4 + U16(stream, at + 2);
            }
            size_t part = 0, pos = 8;
            const uint32_t unique = U32(data, 4);
            for (uint32_t i = 0; i < unique; ++i) {
                if (pos >= parts[part].size()) ++part, pos = 0;
                size_t n = U16(parts[part], pos);
                bool wide = parts[part][pos + 2] & 1;
                pos += 3;
                std::u16string s;
                while (n > 0) {
                    if (pos >= parts[part].size()) {  // continued: a new option byte
                        ++part;
                        wide = parts[part][0] & 1;
                        pos = 1;
                    }
                    Reader r{parts[part], pos};
                    s += r.Chars(1, wide);
                    pos = r.at;
                    --n;
                }
                strings.push_back(Utf8(s));
            }
        }
    }
    for (at = sheetAt;;) {
        const uint32_t type = U16(stream, at), len = U16(stream, at + 2);
        const Bytes data = stream.substr(at + 4, len);
        at += 4 + len;
        if (type == 0x000A) break;
        if (type != 0x00FD && type != 0x0203) continue;
        const int row = static_cast<int>(U16(data, 0)), col = static_cast<int>(U16(data, 2));
        SheetCell c;
        if (type == 0x00FD) {
            c.Text = strings.at(U32(data, 6));
        } else {
            std::memcpy(&c.Value, data.data() + 6, 8);
            const uint32_t fmt = xfFormat.at(U16(data, 4));
            if (fmt != 0) {
                c.Kind = SheetCell::DateTimeCell;
                c.Format = formats.at(fmt);
            } else {
                c.Kind = SheetCell::NumberCell;
            }
        }
        sheet.Cells[{row, col}] = c;
    }
    return sheet;
}
