// String routines over UTF-8 text that count characters, case folding, Windows-1252 and Format.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "rtl/SettingsInUse.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"
#include "rtl/Variants.h"

namespace {

using unicode::IsContinuation;

// Byte offset of the character with 0-based index n (s.size() when past the end).
size_t CharOffset(const String& s, Int64 n) {
    return n <= 0 ? 0 : unicode::CharOffset(s, static_cast<size_t>(n));
}

Integer CharCount(const char* p, size_t n) {
    return static_cast<Integer>(unicode::CharCount(std::string_view(p, n)));
}

// The base letter of an accented Latin-1 letter (for the accent-blind first level of comparison).
char32_t BaseLetter(char32_t c) {
    static const char* upper = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTs";  // U+00C0..U+00DF
    static const char* lower = "aaaaaaaceeeeiiiidnooooo/ouuuuyty";  // U+00E0..U+00FF
    if (c >= 0xC0 && c <= 0xDF && c != 0xD7) return static_cast<unsigned char>(upper[c - 0xC0]);
    if (c >= 0xE0 && c <= 0xFF && c != 0xF7) return static_cast<unsigned char>(lower[c - 0xE0]);
    return c;
}

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

const char32_t Win1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

Integer Length(const String& s) {
    return CharCount(s.data(), s.size());
}

String Copy(const String& s, Integer index, Integer count) {
    if (count <= 0) return {};
    if (index < 1) index = 1;
    size_t b = CharOffset(s, index - 1);
    if (b >= s.size()) return {};
    size_t e = b;
    Int64 n = count;
    while (e < s.size() && n > 0) {
        ++e;
        while (e < s.size() && IsContinuation(static_cast<unsigned char>(s[e]))) ++e;
        --n;
    }
    return s.substr(b, e - b);
}

Integer Pos(const String& sub, const String& s) {
    if (sub.empty()) return 0;
    size_t at = s.find(sub);
    if (at == String::npos) return 0;
    return CharCount(s.data(), at) + 1;
}

void Delete(String& s, Integer index, Integer count) {
    if (index < 1 || count <= 0) return;
    size_t b = CharOffset(s, index - 1);
    if (b >= s.size()) return;
    size_t e = b + CharOffset(s.substr(b), count);
    s.erase(b, e - b);
}

void Insert(const String& sub, String& s, Integer index) {
    if (index < 1) index = 1;
    s.insert(CharOffset(s, index - 1), sub);
}

String Trim(const String& s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

String TrimLeft(const String& s) {
    size_t b = 0;
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    return s.substr(b);
}

String TrimRight(const String& s) {
    size_t e = s.size();
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(0, e);
}

String UpperCase(const String& s) {
    String r = s;
    for (char& c : r) c = AsciiUpper(c);
    return r;
}

String LowerCase(const String& s) {
    String r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

String AnsiUpperCase(const String& s) {
    return unicode::Upper(s);
}
String AnsiLowerCase(const String& s) {
    return unicode::Lower(s);
}

bool SameText(const String& a, const String& b) {
    return CompareText(a, b) == 0;
}
bool AnsiSameText(const String& a, const String& b) {
    return AnsiUpperCase(a) == AnsiUpperCase(b);
}
bool AnsiSameStr(const String& a, const String& b) {
    return a == b;
}

int CompareText(const String& a, const String& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int x = static_cast<unsigned char>(AsciiUpper(a[i]));
        int y = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (x != y) return x - y;
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

int CompareStr(const String& a, const String& b) {
    int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

namespace {
// Locale-like comparison in levels: letters without accents or case, then accents, then case
// (lower case first), so that "é" sorts with "e" and not after "z".
int CollateCompare(const String& a, const String& b, bool ignoreCase) {
    auto decode = [](const String& s) {
        std::u32string out;
        size_t i = 0;
        while (i < s.size()) out += unicode::Decode(s, i);
        return out;
    };
    std::u32string x = decode(a), y = decode(b);
    auto level = [&](auto key) -> int {
        size_t n = std::min(x.size(), y.size());
        for (size_t i = 0; i < n; ++i) {
            char32_t kx = key(x[i]), ky = key(y[i]);
            if (kx != ky) return kx < ky ? -1 : 1;
        }
        if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
        return 0;
    };
    if (int r = level([](char32_t c) { return unicode::ToUpper(BaseLetter(c)); })) return r;
    if (int r = level([](char32_t c) { return unicode::ToUpper(c); })) return r;
    if (ignoreCase) return 0;
    return level(
        [](char32_t c) { return unicode::ToUpper(c) == c && unicode::ToLower(c) != c ? c + 0x10000 : c; });
}
}  // namespace

int AnsiCompareText(const String& a, const String& b) {
    return CollateCompare(a, b, true);
}
int AnsiCompareStr(const String& a, const String& b) {
    return CollateCompare(a, b, false);
}

String QuotedStr(const String& s) {
    return AnsiQuotedStr(s, '\'');
}

String AnsiQuotedStr(const String& s, char quote) {
    String r;
    r.reserve(s.size() + 2);
    r += quote;
    for (char c : s) {
        r += c;
        if (c == quote) r += c;
    }
    r += quote;
    return r;
}

String AnsiDequotedStr(const String& s, char quote) {
    if (s.empty() || s[0] != quote) return s;
    String r;
    size_t i = 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                r += quote;
                i += 2;
                continue;
            }
            return r;  // closing quote; anything after it is ignored
        }
        r += s[i++];
    }
    return s;  // no closing quote: unchanged, like the original
}

String StringOfChar(char c, Integer count) {
    return count > 0 ? String(static_cast<size_t>(count), c) : String();
}

String StringOfChar(const String& ch, Integer count) {
    String r;
    for (Integer i = 0; i < count; ++i) r += ch;
    return r;
}

bool IsDelimiter(const String& delimiters, const String& s, Integer index) {
    if (index < 1 || index > Length(s)) return false;
    String c = Copy(s, index, 1);
    return delimiters.find(c) != String::npos;
}

Integer LastDelimiter(const String& delimiters, const String& s) {
    for (Integer i = Length(s); i >= 1; --i)
        if (IsDelimiter(delimiters, s, i)) return i;
    return 0;
}

String BoolToStr(bool b, bool useBoolStrs) {
    if (useBoolStrs) return b ? "True" : "False";
    return b ? "-1" : "0";
}

bool TryStrToBool(const String& s, bool& value) {
    if (SameText(s, "True")) {
        value = true;
        return true;
    }
    if (SameText(s, "False")) {
        value = false;
        return true;
    }
    Extended d = 0;
    if (TryStrToFloat(s, d)) {
        value = d != 0;
        return true;
    }
    return false;
}

bool StrToBool(const String& s) {
    bool b = false;
    if (!TryStrToBool(s, b)) throw EConvertError("'" + s + "' is not a valid boolean value");
    return b;
}

String AdjustLineBreaks(const String& s) {
    String r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            r += "\r\n";
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else if (s[i] == '\n') {
            r += "\r\n";
        } else {
            r += s[i];
        }
    }
    return r;
}

String WrapText(const String& s, Integer maxCol) {
    String out, line;
    auto flush = [&] {
        if (!out.empty()) out += "\r\n";
        out += TrimRight(line);
        line.clear();
    };
    String word;
    auto addWord = [&] {
        if (word.empty()) return;
        if (!line.empty() && Length(line) + Length(word) > maxCol) flush();
        line += word;
        word.clear();
    };
    for (char c : s) {
        if (c == ' ' || c == '-' || c == '\t') {
            word += c;
            addWord();
        } else {
            word += c;
        }
    }
    addWord();
    if (!line.empty() || out.empty()) flush();
    return out;
}

String StringReplace(const String& s, const String& oldPattern, const String& newPattern,
                     TReplaceFlags flags) {
    if (oldPattern.empty()) return s;
    const bool all = (flags & rfReplaceAll) != 0;
    // Upper and lower case forms of the letters folded here have the same length in bytes, so
    // positions found in the folded text hold in the original.
    String hay = (flags & rfIgnoreCase) ? AnsiUpperCase(s) : s;
    String needle = (flags & rfIgnoreCase) ? AnsiUpperCase(oldPattern) : oldPattern;
    String out;
    size_t from = 0;
    while (true) {
        size_t at = hay.find(needle, from);
        if (at == String::npos) break;
        out.append(s, from, at - from);
        out += newPattern;
        from = at + needle.size();
        if (!all) break;
    }
    out.append(s, from, String::npos);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Windows-1252.
String Utf8ToWin1252(const String& s) {
    String out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        bool valid = true;
        char32_t cp = unicode::Decode(s, i, &valid);
        if (!valid) {
            out += '?';
        } else if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
        } else {
            char mapped = '?';
            for (int k = 0; k < 32; ++k)
                if (Win1252High[k] == cp) mapped = static_cast<char>(0x80 + k);
            // The five bytes the code page leaves unused come back as themselves, as Windows does.
            if (cp >= 0x80 && cp < 0xA0 && Win1252High[cp - 0x80] == 0) mapped = static_cast<char>(cp);
            out += mapped;
        }
    }
    return out;
}

String Win1252ToUtf8(const String& s) {
    String out;
    out.reserve(s.size() + s.size() / 4);
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else if (c < 0xA0) {
            char32_t cp = Win1252High[c - 0x80];
            unicode::Append(out, cp != 0 ? cp : c);  // the five unused bytes map to the C1 controls
        } else {
            unicode::Append(out, c);
        }
    }
    return out;
}

String CharToUtf8(char32_t cp) {
    return unicode::Encode(cp);
}

bool IsValidUtf8(const String& s) {
    size_t i = 0;
    while (i < s.size()) {
        bool valid = true;
        unicode::Decode(s, i, &valid);
        if (!valid) return false;
    }
    return true;
}

String Utf8Sanitize(const String& s) {
    String out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        size_t start = i;
        bool valid = true;
        unicode::Decode(s, i, &valid);
        if (valid) {
            out.append(s, start, i - start);
        } else {
            out += Win1252ToUtf8(String(1, s[start]));
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Format.
String Format(const String& format, std::initializer_list<Variant> args) {
    const Variant* argv = args.begin();
    const size_t argc = args.size();
    size_t next = 0;
    String out;
    auto invalid = [&]() -> void {
        throw EConvertError("Format '" + format + "' invalid or incompatible with argument");
    };
    auto missing = [&]() -> void { throw EConvertError("No argument for format '" + format + "'"); };
    auto isInteger = [](const Variant& v) {
        TVarType t = v.VarType();
        return t == varSmallint || t == varInteger || t == varInt64;
    };
    auto isFloat = [&](const Variant& v) {
        TVarType t = v.VarType();
        return t == varSingle || t == varDouble || t == varCurrency || t == varDate || isInteger(v);
    };
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // [index:][-][width][.prec]type
        auto readNumber = [&](int& n) -> bool {
            if (i < format.size() && format[i] == '*') {
                ++i;
                if (next >= argc) missing();
                if (!isInteger(argv[next])) invalid();
                n = argv[next++].AsInteger();
                return true;
            }
            if (i >= format.size() || format[i] < '0' || format[i] > '9') return false;
            n = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                n = n * 10 + (format[i] - '0');
                if (n > 100000) invalid();
                ++i;
            }
            return true;
        };
        int number = 0;
        bool left = false;
        int width = -1, prec = -1;
        size_t save = i;
        if (i < format.size() && format[i] != '*' && readNumber(number) && i < format.size() &&
            format[i] == ':') {
            next = static_cast<size_t>(number);
            ++i;
        } else {
            i = save;
        }
        if (i < format.size() && format[i] == '-') {
            left = true;
            ++i;
        }
        if (!readNumber(width)) width = -1;
        if (i < format.size() && format[i] == '.') {
            ++i;
            if (!readNumber(prec)) prec = 0;
        }
        if (i >= format.size()) invalid();
        char type = static_cast<char>(format[i] >= 'A' && format[i] <= 'Z' ? format[i] + 32 : format[i]);
        ++i;
        if (next >= argc) missing();
        const Variant& a = argv[next++];
        String text;
        switch (type) {
            case 'd':
            case 'u': {
                if (!isInteger(a)) invalid();
                Int64 v = a.AsInt64();
                if (type == 'u' && v < 0) v = static_cast<Int64>(static_cast<std::uint32_t>(v));
                bool neg = v < 0;
                String digits = neg ? std::to_string(v).substr(1) : std::to_string(v);
                while (prec > 0 && static_cast<int>(digits.size()) < prec) digits.insert(digits.begin(), '0');
                text = neg ? "-" + digits : digits;
                break;
            }
            case 'x': {
                if (!isInteger(a)) invalid();
                Int64 v = a.AsInt64();
                if (a.VarType() != varInt64) v = static_cast<Int64>(static_cast<std::uint32_t>(v));
                text = IntToHex(v, prec > 0 ? prec : 0);
                break;
            }
            case 'e':
                if (!isFloat(a)) invalid();
                text = FloatToStrF(a.AsFloat(), ffExponent, prec < 0 ? 15 : prec, 3);
                break;
            case 'f':
                if (!isFloat(a)) invalid();
                text = FloatToStrF(a.AsFloat(), ffFixed, 18, prec < 0 ? 2 : prec);
                break;
            case 'g':
                if (!isFloat(a)) invalid();
                text = FloatToStrF(a.AsFloat(), ffGeneral, prec < 0 ? 15 : prec, 3);
                break;
            case 'n':
                if (!isFloat(a)) invalid();
                text = FloatToStrF(a.AsFloat(), ffNumber, 18, prec < 0 ? 2 : prec);
                break;
            case 'm':
                if (!isFloat(a)) invalid();
                text = FloatToStrF(a.AsFloat(), ffCurrency, 18,
                                   prec < 0 ? rtl_detail::SettingsInUse().CurrencyDecimals : prec);
                break;
            case 's':
                if (!a.IsString() && !a.IsEmpty()) invalid();
                text = a.AsString();
                if (prec >= 0 && Length(text) > prec) text = Copy(text, 1, prec);
                break;
            case 'p':
                if (!isInteger(a)) invalid();
                text = IntToHex(a.AsInt64(), 16);
                break;
            default:
                invalid();
        }
        int len = Length(text);
        if (width > len) {
            String pad(static_cast<size_t>(width - len), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

String Format(const String& format, std::initializer_list<Variant> args, const TFormatSettings& settings) {
    rtl_detail::UseSettings use(settings);
    return Format(format, args);
}
