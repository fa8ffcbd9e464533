#include "net/Charset.h"

#include <string>

#include "rtl/Unicode.h"

namespace net {

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The value of the pseudo-attribute `name` in text (a Content-Type's parameters, an XML
// declaration), unquoted, and its place in text in [begin, end). Empty when there is none.
std::string_view Parameter(std::string_view text, std::string_view name, size_t& begin, size_t& end) {
    for (size_t at = 0; at + name.size() <= text.size(); ++at) {
        if (!SameName(text.substr(at, name.size()), name)) continue;
        if (at > 0 && !Blank(text[at - 1]) && text[at - 1] != ';') continue;
        size_t k = at + name.size();
        while (k < text.size() && Blank(text[k])) ++k;
        if (k >= text.size() || text[k] != '=') continue;
        ++k;
        while (k < text.size() && Blank(text[k])) ++k;
        if (k < text.size() && (text[k] == '"' || text[k] == '\'')) {
            const size_t close = text.find(text[k], k + 1);
            if (close == std::string_view::npos) return {};
            begin = k + 1, end = close;
        } else {
            begin = k, end = k;
            while (end < text.size() && text[end] != ';' && !Blank(text[end])) ++end;
        }
        return text.substr(begin, end - begin);
    }
    return {};
}

enum class TCharset { Utf8, Ascii, Latin1, Utf16Le, Utf16Be, Utf16, Other };

TCharset CharsetNamed(std::string_view name) {
    for (const char* n : {"utf-8", "utf8"})
        if (SameName(name, n)) return TCharset::Utf8;
    for (const char* n : {"us-ascii", "ascii"})
        if (SameName(name, n)) return TCharset::Ascii;
    for (const char* n : {"iso-8859-1", "iso8859-1", "iso_8859-1", "iso_8859-1:1987", "latin1", "latin-1",
                          "l1", "iso-ir-100", "cp819", "ibm819", "csisolatin1"})
        if (SameName(name, n)) return TCharset::Latin1;
    if (SameName(name, "utf-16le")) return TCharset::Utf16Le;
    if (SameName(name, "utf-16be")) return TCharset::Utf16Be;
    if (SameName(name, "utf-16")) return TCharset::Utf16;
    return TCharset::Other;
}

String Hex2(unsigned char c) {
    static const char k[] = "0123456789ABCDEF";
    return String("0x") + k[c >> 4] + k[c & 15];
}

[[noreturn]] void Unsupported(std::string_view name) {
    ECharsetError e("the charset \"" + String(name) + "\" is not read", ECharsetError::TKind::Unsupported);
    e.Name = String(name);
    throw e;
}

[[noreturn]] void Contradicted(std::string_view name) {
    ECharsetError e("a byte order mark that is not of the charset \"" + String(name) + "\" declared",
                    ECharsetError::TKind::Contradicted);
    e.Name = String(name);
    throw e;
}

[[noreturn]] void InvalidByte(unsigned char c, size_t at, std::string_view charset) {
    ECharsetError e(
        "the byte " + Hex2(c) + ", which is not " + String(charset) + ", at byte " + std::to_string(at),
        ECharsetError::TKind::InvalidByte);
    e.Byte = c, e.Position = at, e.Name = String(charset);
    throw e;
}

[[noreturn]] void ForbiddenChar(char32_t c, size_t at) {
    static const char k[] = "0123456789ABCDEF";
    String u = "U+";
    for (int d = 12; d >= 0; d -= 4) u += k[(c >> d) & 15];
    ECharsetError e("the character " + u + ", which XML does not allow, at byte " + std::to_string(at),
                    ECharsetError::TKind::ForbiddenChar);
    e.Char = c, e.Position = at;
    throw e;
}

void Put(String& out, char32_t c, size_t at) {
    if (!unicode::IsXmlChar(c)) ForbiddenChar(c, at);
    unicode::Append(out, c);
}

// UTF-16 text from base on, in that byte order, as UTF-8.
String FromUtf16(std::string_view body, size_t base, bool little) {
    String r;
    r.reserve(body.size());
    auto unit = [&](size_t k) {
        const auto a = static_cast<unsigned char>(body[k]), b = static_cast<unsigned char>(body[k + 1]);
        return static_cast<char32_t>(little ? (b << 8 | a) : (a << 8 | b));
    };
    for (size_t k = base; k < body.size();) {
        if (k + 1 >= body.size()) InvalidByte(static_cast<unsigned char>(body[k]), k, "UTF-16");
        char32_t c = unit(k);
        size_t next = k + 2;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (next + 1 >= body.size() || unit(next) < 0xDC00 || unit(next) > 0xDFFF)
                InvalidByte(static_cast<unsigned char>(body[k]), k, "UTF-16");
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(next) - 0xDC00);
            next += 2;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            InvalidByte(static_cast<unsigned char>(body[k]), k, "UTF-16");
        }
        Put(r, c, k);
        k = next;
    }
    return r;
}

// Bytes of one byte a character (or UTF-8) from base on, as UTF-8.
String FromBytes(std::string_view body, size_t base, TCharset charset) {
    String r;
    r.reserve(body.size() + body.size() / 8);
    for (size_t k = base; k < body.size();) {
        const auto c = static_cast<unsigned char>(body[k]);
        if (c < 0x80) {
            Put(r, c, k);
            ++k;
        } else if (charset == TCharset::Latin1) {
            unicode::Append(r, c);
            ++k;
        } else if (charset == TCharset::Ascii) {
            InvalidByte(c, k, "US-ASCII");
        } else {
            bool valid = true;
            size_t end = k;
            const char32_t cp = unicode::Decode(body, end, &valid);
            if (!valid) InvalidByte(c, k, "UTF-8");
            if (!unicode::IsXmlChar(cp)) ForbiddenChar(cp, k);
            r.append(body.substr(k, end - k));
            k = end;
        }
    }
    return r;
}

}  // namespace

String BodyText(std::string_view body, std::string_view contentType) {
    size_t b = 0, e = 0;
    const std::string_view header = Parameter(contentType, "charset", b, e);

    // the byte order mark
    TCharset mark = TCharset::Other;
    size_t base = 0;
    if (body.substr(0, 3) == "\xEF\xBB\xBF")
        mark = TCharset::Utf8, base = 3;
    else if (body.substr(0, 2) == "\xFF\xFE")
        mark = TCharset::Utf16Le, base = 2;
    else if (body.substr(0, 2) == "\xFE\xFF")
        mark = TCharset::Utf16Be, base = 2;

    TCharset charset = TCharset::Utf8;
    if (!header.empty()) {
        charset = CharsetNamed(header);
        if (charset == TCharset::Other) Unsupported(header);
        if (charset == TCharset::Utf16) {
            if (mark != TCharset::Utf16Le && mark != TCharset::Utf16Be) Contradicted(header);
            charset = mark;
        }
        if (mark != TCharset::Other && mark != charset) Contradicted(header);
    } else if (mark != TCharset::Other) {
        charset = mark;
    }

    // without a header's charset or a mark, the declaration's (read in its ASCII bytes)
    const bool declared = !header.empty() || mark != TCharset::Other;
    if (charset == TCharset::Utf8 || charset == TCharset::Ascii || charset == TCharset::Latin1) {
        const std::string_view text = body.substr(base);
        if (!declared && text.substr(0, 5) == "<?xml" && (text.size() == 5 || Blank(text[5]))) {
            const std::string_view declaration = text.substr(0, text.find("?>"));
            size_t db = 0, de = 0;
            const std::string_view name = Parameter(declaration, "encoding", db, de);
            if (!name.empty()) {
                charset = CharsetNamed(name);
                if (charset == TCharset::Other || charset == TCharset::Utf16 ||
                    charset == TCharset::Utf16Le || charset == TCharset::Utf16Be)
                    Unsupported(name);
            }
        }
    }
    String r = charset == TCharset::Utf16Le || charset == TCharset::Utf16Be
                   ? FromUtf16(body, base, charset == TCharset::Utf16Le)
                   : FromBytes(body, base, charset);

    // the text is UTF-8 now, and its declaration says so
    if (r.compare(0, 5, "<?xml") == 0 && (r.size() == 5 || Blank(r[5]))) {
        const size_t close = r.find("?>");
        const std::string_view declaration = std::string_view(r).substr(0, close);
        size_t db = 0, de = 0;
        const std::string_view name = Parameter(declaration, "encoding", db, de);
        if (!name.empty() && CharsetNamed(name) != TCharset::Utf8) r.replace(db, de - db, "UTF-8");
    }
    return r;
}

}  // namespace net
