// Numbers to text and back: IntToStr, StrToInt, StrToFloat, FloatToStr, FloatToStrF and the
// FormatFloat masks, all with the regional separators of FormatSettings.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "rtl/SettingsInUse.h"
#include "rtl/SysUtils.h"

TFormatSettings BrazilianFormatSettings() {
    return TFormatSettings{};
}

TFormatSettings FormatSettings = BrazilianFormatSettings();

namespace rtl_detail {
namespace {
thread_local const TFormatSettings* settingsInUse = nullptr;
}
const TFormatSettings& SettingsInUse() {
    return settingsInUse != nullptr ? *settingsInUse : FormatSettings;
}
UseSettings::UseSettings(const TFormatSettings& settings) : saved_(settingsInUse) {
    settingsInUse = &settings;
}
UseSettings::~UseSettings() {
    settingsInUse = saved_;
}
}  // namespace rtl_detail

using rtl_detail::SettingsInUse;
using rtl_detail::UseSettings;

namespace {

// A value as decimal digits: Value = 0.Digits * 10^Exponent (Digits without trailing zeros;
// empty for zero), like the original's float record.
struct FloatRec {
    bool Negative = false;
    int Exponent = 0;
    std::string Digits;
    bool Special = false;  // NaN or infinity: Digits holds the text
};

// A few decimal digits in place, with the calls ToDecimal makes of a string.
class TDigits {
  public:
    void operator+=(char c) {
        if (n_ < sizeof d_) d_[n_++] = c;
    }
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    char& operator[](size_t i) { return d_[i]; }
    char back() const { return d_[n_ - 1]; }
    void pop_back() { --n_; }
    void resize(size_t n) { n_ = n; }
    size_t find_first_not_of(char c) const {
        for (size_t i = 0; i < n_; ++i)
            if (d_[i] != c) return i;
        return std::string::npos;
    }
    void insert_front(char c) {
        std::memmove(d_ + 1, d_, std::min(n_, sizeof d_ - 1));
        d_[0] = c;
        n_ = std::min(n_ + 1, sizeof d_);
    }
    const char* data() const { return d_; }

  private:
    char d_[32];
    size_t n_ = 0;
};

// Converts with 18 significant digits (the precision of the extended type) and then rounds half
// away from zero to at most `precision` significant digits and `decimals` places after the point.
FloatRec ToDecimal(Extended value, int precision, int decimals) {
    FloatRec r;
    if (std::isnan(value)) {
        r.Special = true;
        r.Digits = "NAN";
        return r;
    }
    if (std::isinf(value)) {
        r.Special = true;
        r.Negative = value < 0;
        r.Digits = "INF";
        return r;
    }
    if (precision > 18) precision = 18;
    if (precision < 1) precision = 1;
    r.Negative = std::signbit(value);
    char buf[64];
    const Extended magnitude = value < 0 ? -value : value;
    // A value that a double holds exactly (every value read from a field) has the same 18 digits
    // through to_chars, which is much faster than printf's long double path.
    if (const double d = static_cast<double>(magnitude); static_cast<Extended>(d) == magnitude) {
        const auto res = std::to_chars(buf, buf + sizeof buf - 1, d, std::chars_format::scientific, 17);
        *res.ptr = '\0';
    } else {
        std::snprintf(buf, sizeof buf, "%.17Le", magnitude);
    }
    // "d.ddddddddddddddddde+XX"; the digits in place (at most 18, and one more for a carry), so that
    // a value's few digits take no heap.
    TDigits digits;
    const char* p = buf;
    for (; *p != 'e' && *p != '\0'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    int exp10 = 0;
    if (*p == 'e') std::from_chars(p + (p[1] == '+' ? 2 : 1), buf + sizeof buf, exp10);
    int exponent = exp10 + 1;
    if (digits.find_first_not_of('0') == std::string::npos) {
        r.Negative = false;
        r.Exponent = 0;
        return r;
    }
    int keep = precision;
    if (decimals < 1000 && exponent + decimals < keep) keep = exponent + decimals;
    if (keep < 0) {
        r.Negative = false;
        return r;
    }
    if (keep < static_cast<int>(digits.size())) {
        bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9') {
                digits[static_cast<size_t>(i)] = '0';
                --i;
            }
            if (i < 0) {
                digits.insert_front('1');
                ++exponent;
            } else {
                ++digits[static_cast<size_t>(i)];
            }
        }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) {
        r.Negative = false;
        return r;
    }
    r.Digits.assign(digits.data(), digits.size());
    r.Exponent = exponent;
    return r;
}

char DigitAt(const FloatRec& r, int i) {  // i-th significant digit, '0' past the end
    return (i >= 0 && i < static_cast<int>(r.Digits.size())) ? r.Digits[static_cast<size_t>(i)] : '0';
}

String ExponentText(int exp, int minDigits, bool plusSign) {
    String s = std::to_string(exp < 0 ? -exp : exp);
    while (static_cast<int>(s.size()) < minDigits) s.insert(s.begin(), '0');
    if (exp < 0) return "-" + s;
    return plusSign ? "+" + s : s;
}

// Integer part with optional thousands separators, then `decimals` decimals (padded with zeros).
String FixedText(const FloatRec& r, int decimals, bool thousands) {
    const auto& fs = SettingsInUse();
    String intPart;
    if (r.Exponent <= 0 || r.Digits.empty()) {
        intPart = "0";
    } else {
        for (int i = 0; i < r.Exponent; ++i) {
            intPart += DigitAt(r, i);
            int left = r.Exponent - i - 1;
            if (thousands && left > 0 && left % 3 == 0) intPart += fs.ThousandSeparator;
        }
    }
    String s = intPart;
    if (decimals > 0) {
        s += fs.DecimalSeparator;
        for (int i = 0; i < decimals; ++i) s += r.Digits.empty() ? '0' : DigitAt(r, r.Exponent + i);
    }
    return s;
}

String ScientificText(const FloatRec& r, int precision, int expDigits, bool general) {
    String s;
    s += r.Digits.empty() ? '0' : r.Digits[0];
    int shown = general ? static_cast<int>(r.Digits.size()) : precision;
    if (shown > 1) {
        s += SettingsInUse().DecimalSeparator;
        for (int i = 1; i < shown; ++i) s += DigitAt(r, i);
    }
    int exp = r.Digits.empty() ? 0 : r.Exponent - 1;
    s += 'E';
    s += ExponentText(exp, expDigits, !general);
    return s;
}

String GeneralText(const FloatRec& r, int precision, int expDigits) {
    if (r.Digits.empty()) return "0";
    int nd = static_cast<int>(r.Digits.size());
    if (r.Exponent > precision || r.Exponent < -3) return ScientificText(r, precision, expDigits, true);
    int decimals = nd - r.Exponent;
    if (decimals < 0) decimals = 0;
    return FixedText(r, decimals, false);
}

String CurrencyLayout(const String& number, bool negative) {
    const auto& fs = SettingsInUse();
    const String& c = fs.CurrencyString;
    if (!negative) {
        switch (fs.CurrencyFormat) {
            case 0:
                return c + number;
            case 1:
                return number + c;
            case 2:
                return c + " " + number;
            default:
                return number + " " + c;
        }
    }
    switch (fs.NegCurrFormat) {
        case 0:
            return "(" + c + number + ")";
        case 1:
            return "-" + c + number;
        case 2:
            return c + "-" + number;
        case 3:
            return c + number + "-";
        case 4:
            return "(" + number + c + ")";
        case 5:
            return "-" + number + c;
        case 6:
            return number + "-" + c;
        case 7:
            return number + c + "-";
        case 8:
            return "-" + number + " " + c;
        case 9:
            return "-" + c + " " + number;
        case 10:
            return number + " " + c + "-";
        case 11:
            return c + " " + number + "-";
        case 12:
            return c + " -" + number;
        case 13:
            return number + "- " + c;
        case 14:
            return "(" + c + " " + number + ")";
        default:
            return "(" + number + " " + c + ")";
    }
}

String SpecialText(const FloatRec& r) {
    if (r.Digits == "NAN") return "NAN";
    return r.Negative ? "-INF" : "INF";
}

}  // namespace

String FloatToStrF(Extended value, TFloatFormat format, int precision, int digits) {
    if (precision > 18) precision = 18;
    if (precision < 1) precision = 1;
    if (digits < 0) digits = 0;
    switch (format) {
        case ffGeneral: {
            FloatRec r = ToDecimal(value, precision, 1000);
            if (r.Special) return SpecialText(r);
            String s = GeneralText(r, precision, digits);
            return r.Negative ? "-" + s : s;
        }
        case ffExponent: {
            FloatRec r = ToDecimal(value, precision, 1000);
            if (r.Special) return SpecialText(r);
            if (digits > 4) digits = 4;
            String s = ScientificText(r, precision, digits, false);
            return r.Negative ? "-" + s : s;
        }
        case ffFixed:
        case ffNumber:
        case ffCurrency: {
            if (digits > 18) digits = 18;
            FloatRec r = ToDecimal(value, precision, digits);
            if (r.Special) return SpecialText(r);
            if (r.Exponent > precision) {
                FloatRec g = ToDecimal(value, precision, 1000);
                String s = GeneralText(g, precision, 0);
                return g.Negative ? "-" + s : s;
            }
            String s = FixedText(r, digits, format != ffFixed);
            if (format == ffCurrency) return CurrencyLayout(s, r.Negative);
            return r.Negative ? "-" + s : s;
        }
    }
    return {};
}

String FloatToStr(Extended value) {
    return FloatToStrF(value, ffGeneral, 15, 0);
}

String CurrToStr(Currency value) {
    return CurrToStrF(value, ffGeneral, 0);
}

namespace {
// The raw count of ten-thousandths is exact; go through its decimal text (not the C library's
// locale-dependent reader) so that the extended value is the nearest to it.
long double CurrencyValue(Currency value) {
    Int64 raw = value.Raw;
    bool neg = raw < 0;
    unsigned long long mag =
        neg ? 0ULL - static_cast<unsigned long long>(raw) : static_cast<unsigned long long>(raw);
    std::string text = std::to_string(mag / 10000) + "." + std::to_string(10000 + mag % 10000).substr(1);
    long double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return neg ? -v : v;
}
}  // namespace

String CurrToStrF(Currency value, TFloatFormat format, int digits) {
    return FloatToStrF(CurrencyValue(value), format, 18, digits);
}

// ---------------------------------------------------------------------------------------------
// FormatFloat.
namespace {

// The mask's sections (positive;negative;zero): at most three, a fourth and after ignored.
struct TSections {
    std::string_view Items[3];
    size_t Count = 0;
    size_t size() const { return Count; }
    std::string_view operator[](size_t i) const { return Items[i]; }
};

TSections SplitSections(std::string_view format) {
    TSections sections;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.Items[sections.Count++] = format.substr(start, i - start);
            if (sections.Count == 3) return sections;
            start = i + 1;
        }
    }
    sections.Items[sections.Count++] = format.substr(start);
    return sections;
}

struct MaskInfo {
    int IntPlaces = 0;    // placeholders before the decimal point
    int FirstZero = -1;   // index (among the integer placeholders) of the first '0'
    int DecPlaces = 0;    // placeholders after the point
    int MinDecimals = 0;  // up to and including the last '0' after the point
    bool HasPoint = false;
    bool Thousands = false;
    bool Scientific = false;
    int ExpDigits = 0;
    bool ExpPlus = false;
};

bool IsExponentAt(std::string_view s, size_t i) {
    return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

MaskInfo Analyse(std::string_view sec) {
    MaskInfo m;
    for (size_t i = 0; i < sec.size(); ++i) {
        char c = sec[i];
        if (c == '"' || c == '\'') {
            size_t j = sec.find(c, i + 1);
            i = (j == std::string_view::npos) ? sec.size() : j;
        } else if (c == '0' || c == '#') {
            if (!m.HasPoint) {
                if (c == '0' && m.FirstZero < 0) m.FirstZero = m.IntPlaces;
                ++m.IntPlaces;
            } else {
                ++m.DecPlaces;
                if (c == '0') m.MinDecimals = m.DecPlaces;
            }
        } else if (c == '.') {
            m.HasPoint = true;
        } else if (c == ',') {
            m.Thousands = true;
        } else if (IsExponentAt(sec, i)) {
            m.Scientific = true;
            m.ExpPlus = sec[i + 1] == '+';
            size_t j = i + 2;
            while (j < sec.size() && sec[j] == '0' && m.ExpDigits < 4) {
                ++m.ExpDigits;
                ++j;
            }
            break;
        }
    }
    return m;
}

String ApplyMask(std::string_view sec, const MaskInfo& m, const FloatRec& r, bool minus) {
    const auto& fs = SettingsInUse();
    String out;
    if (minus) out += '-';

    // Integer digits of the value and how many decimals are shown.
    int exponent = r.Exponent;
    int expValue = 0;
    if (m.Scientific) {
        int lead = m.IntPlaces > 0 ? m.IntPlaces : 1;
        if (!r.Digits.empty()) {
            expValue = r.Exponent - lead;
            exponent = lead;
        }
    }
    int intDigits = r.Digits.empty() ? 0 : (exponent > 0 ? exponent : 0);
    int shownDecimals = 0;
    if (!r.Digits.empty()) {
        shownDecimals = static_cast<int>(r.Digits.size()) - exponent;
        if (shownDecimals < 0) shownDecimals = 0;
    }
    if (shownDecimals > m.DecPlaces) shownDecimals = m.DecPlaces;
    if (shownDecimals < m.MinDecimals) shownDecimals = m.MinDecimals;

    // Integer digits required by the mask: from the first '0' to the point.
    int minInt = m.FirstZero >= 0 ? m.IntPlaces - m.FirstZero : 0;
    int totalInt = intDigits > minInt ? intDigits : minInt;
    // Text of the integer part, right-aligned over `totalInt` places.
    auto intDigitAt = [&](int place) -> char {  // place 0 = most significant of totalInt
        int idx = place - (totalInt - intDigits);
        if (idx < 0) return '0';
        return DigitAt(r, idx);
    };

    int intPlaceSeen = 0;  // integer placeholders consumed
    int emitted = 0;       // integer digits emitted
    int decSeen = 0;
    bool afterPoint = false;
    auto emitIntDigit = [&](int place) {
        out += intDigitAt(place);
        ++emitted;
        int left = totalInt - emitted;
        if (m.Thousands && left > 0 && left % 3 == 0) out += fs.ThousandSeparator;
    };
    for (size_t i = 0; i < sec.size(); ++i) {
        char c = sec[i];
        if (c == '"' || c == '\'') {
            size_t j = sec.find(c, i + 1);
            if (j == std::string_view::npos) j = sec.size();
            out.append(sec.substr(i + 1, j - i - 1));
            i = j;
        } else if (c == '0' || c == '#') {
            if (!afterPoint) {
                if (intPlaceSeen == 0) {
                    // The first placeholder carries every digit that the mask has no place for.
                    int extra = totalInt - m.IntPlaces;
                    for (int k = 0; k < extra; ++k) emitIntDigit(emitted);
                }
                int place = (totalInt - m.IntPlaces) + intPlaceSeen;  // position among totalInt
                if (place >= 0 && place < totalInt) emitIntDigit(place);
                ++intPlaceSeen;
            } else {
                if (decSeen < shownDecimals) out += DigitAt(r, exponent + decSeen);
                ++decSeen;
            }
        } else if (c == '.') {
            if (!afterPoint) {
                afterPoint = true;
                if (m.IntPlaces == 0 && totalInt > 0) {  // ".00" with an integer part: digits go first
                    for (int k = 0; k < totalInt; ++k) emitIntDigit(k);
                }
                if (shownDecimals > 0) out += fs.DecimalSeparator;
            }
        } else if (c == ',') {
            // thousands flag only
        } else if (IsExponentAt(sec, i)) {
            out += c;
            out += ExponentText(expValue, m.ExpDigits, m.ExpPlus);
            size_t j = i + 2;
            while (j < sec.size() && sec[j] == '0') ++j;
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

namespace {

// A mask split into its sections and each section analysed: a report or a grid formats every
// value of a column with the same mask, so the thread keeps the last one it was given.
struct TParsedMask {
    bool Held = false;
    String Format;
    TSections Sections;
    MaskInfo Infos[3];
};

const TParsedMask& ParsedMask(const String& format) {
    thread_local TParsedMask last;
    TParsedMask& m = last;
    if (!m.Held || m.Format != format) {
        m.Held = false;
        m.Format = format;
        m.Sections = SplitSections(m.Format);
        for (size_t i = 0; i < m.Sections.size(); ++i) m.Infos[i] = Analyse(m.Sections[i]);
        m.Held = true;
    }
    return m;
}

}  // namespace

String FormatFloat(const String& format, Extended value) {
    if (format.empty()) return FloatToStr(value);
    if (std::isnan(value) || std::isinf(value)) return FloatToStr(value);
    const TParsedMask& parsed = ParsedMask(format);
    const TSections& sections = parsed.Sections;

    auto decimalsOf = [](const MaskInfo& m) { return m.Scientific ? 1000 : m.DecPlaces; };
    std::string_view sec = sections[0];
    MaskInfo m = parsed.Infos[0];
    int precision = 18;
    if (m.Scientific) precision = m.IntPlaces + m.DecPlaces > 0 ? m.IntPlaces + m.DecPlaces : 1;
    FloatRec r = ToDecimal(value, precision, decimalsOf(m));
    if (m.Scientific && precision > 18) r = ToDecimal(value, 18, 1000);

    bool negative = value < 0;
    int index = 0;
    if (negative && sections.size() >= 2 && !sections[1].empty()) index = 1;
    if (index == 1) {
        sec = sections[1];
        m = parsed.Infos[1];
        precision = m.Scientific ? (m.IntPlaces + m.DecPlaces > 0 ? m.IntPlaces + m.DecPlaces : 1) : 18;
        r = ToDecimal(value, precision, decimalsOf(m));
    }
    if (!m.Scientific && r.Exponent > 18)
        return FloatToStrF(value, ffGeneral, 15, 0);  // beyond the digits a mask can show
    if (r.Digits.empty()) {                           // zero after rounding
        const size_t zero = sections.size() >= 3 && !sections[2].empty() ? 2 : 0;
        sec = sections[zero];
        m = parsed.Infos[zero];
        return ApplyMask(sec, m, FloatRec{}, false);
    }
    return ApplyMask(sec, m, r, negative && index == 0);
}

String FormatCurr(const String& format, Currency value) {
    return FormatFloat(format, CurrencyValue(value));
}

// ---------------------------------------------------------------------------------------------
// Integers.
String IntToStr(Int64 value) {
    return std::to_string(value);
}

String IntToHex(Int64 value, int digits) {
    static const char* hex = "0123456789ABCDEF";
    auto u = static_cast<unsigned long long>(value);
    String s;
    do {
        s.insert(s.begin(), hex[u & 15U]);
        u >>= 4U;
    } while (u != 0);
    while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), '0');
    return s;
}

namespace {

// The original's Val for integers: leading blanks, a sign, decimal digits or hexadecimal with
// '$' / "0x" / "x"; nothing may follow.
bool ParseInt64(const String& s, Int64 low, Int64 high, Int64& out) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    }
    if (i >= s.size()) return false;
    unsigned long long mag = 0;
    auto [p, ec] = std::from_chars(s.data() + i, s.data() + s.size(), mag, base);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    if (base == 16 && !neg) {
        // Hexadecimal wraps into the type like the original ($FFFFFFFF is -1 for an Integer).
        if (high == std::numeric_limits<Integer>::max()) {
            if (mag > 0xFFFFFFFFULL) return false;
            out = static_cast<Integer>(static_cast<std::uint32_t>(mag));
        } else {
            out = static_cast<Int64>(mag);
        }
        return true;
    }
    if (neg) {
        if (mag > static_cast<unsigned long long>(high) + 1ULL) return false;
        out = mag == static_cast<unsigned long long>(high) + 1ULL ? low : -static_cast<Int64>(mag);
        if (out < low) return false;
    } else {
        if (mag > static_cast<unsigned long long>(high)) return false;
        out = static_cast<Int64>(mag);
    }
    return true;
}

[[noreturn]] void NotInteger(const String& s) {
    throw EConvertError("'" + s + "' is not a valid integer value");
}
[[noreturn]] void NotFloat(const String& s) {
    throw EConvertError("'" + s + "' is not a valid floating point value");
}

}  // namespace

bool TryStrToInt(const String& s, Integer& value) {
    Int64 v = 0;
    if (!ParseInt64(s, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max(), v))
        return false;
    value = static_cast<Integer>(v);
    return true;
}

Integer StrToInt(const String& s) {
    Integer v = 0;
    if (!TryStrToInt(s, v)) NotInteger(s);
    return v;
}

Integer StrToIntDef(const String& s, Integer def) {
    Integer v = 0;
    return TryStrToInt(s, v) ? v : def;
}

bool TryStrToInt64(const String& s, Int64& value) {
    return ParseInt64(s, std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::max(), value);
}

Int64 StrToInt64(const String& s) {
    Int64 v = 0;
    if (!TryStrToInt64(s, v)) NotInteger(s);
    return v;
}

Int64 StrToInt64Def(const String& s, Int64 def) {
    Int64 v = 0;
    return TryStrToInt64(s, v) ? v : def;
}

// ---------------------------------------------------------------------------------------------
// Floating point text.
bool TryStrToFloat(const String& s, Extended& value) {
    const char dec = SettingsInUse().DecimalSeparator;
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    if (b == e) return false;
    std::string c;  // the number in C notation
    size_t i = b;
    if (s[i] == '+' || s[i] == '-') c += s[i++];
    bool digits = false, point = false;
    for (; i < e; ++i) {
        char ch = s[i];
        if (ch >= '0' && ch <= '9') {
            c += ch;
            digits = true;
        } else if (ch == dec && !point) {
            c += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return false;
    if (i < e && (s[i] == 'e' || s[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < e && (s[i] == '+' || s[i] == '-')) c += s[i++];
        bool expDigits = false;
        for (; i < e && s[i] >= '0' && s[i] <= '9'; ++i) {
            c += s[i];
            expDigits = true;
        }
        if (!expDigits) return false;
    }
    if (i != e) return false;
    const char* first = c.data();
    if (*first == '+') ++first;
    long double v = 0;
    auto [p, ec] = std::from_chars(first, c.data() + c.size(), v);
    if (ec != std::errc() || p != c.data() + c.size()) return false;
    value = v;
    return true;
}

bool TryStrToFloat(const String& s, double& value) {
    Extended v = 0;
    if (!TryStrToFloat(s, v)) return false;
    value = static_cast<double>(v);
    return true;
}

Extended StrToFloat(const String& s) {
    Extended v = 0;
    if (!TryStrToFloat(s, v)) NotFloat(s);
    return v;
}

Extended StrToFloatDef(const String& s, Extended def) {
    Extended v = 0;
    return TryStrToFloat(s, v) ? v : def;
}

bool TryStrToCurr(const String& s, Currency& value) {
    Extended v = 0;
    if (!TryStrToFloat(s, v)) return false;
    if (!(std::fabs(v) < 922337203685477.0L)) return false;
    value = Currency::FromRaw(static_cast<Int64>(std::llroundl(v * 10000.0L)));
    return true;
}

Currency StrToCurr(const String& s) {
    Currency v;
    if (!TryStrToCurr(s, v)) NotFloat(s);
    return v;
}

Currency StrToCurrDef(const String& s, Currency def) {
    Currency v;
    return TryStrToCurr(s, v) ? v : def;
}

// ---------------------------------------------------------------------------------------------
// The same with explicit settings.
String FloatToStr(Extended value, const TFormatSettings& settings) {
    UseSettings use(settings);
    return FloatToStr(value);
}
String FloatToStrF(Extended value, TFloatFormat format, int precision, int digits,
                   const TFormatSettings& settings) {
    UseSettings use(settings);
    return FloatToStrF(value, format, precision, digits);
}
String CurrToStr(Currency value, const TFormatSettings& settings) {
    UseSettings use(settings);
    return CurrToStr(value);
}
String FormatFloat(const String& format, Extended value, const TFormatSettings& settings) {
    UseSettings use(settings);
    return FormatFloat(format, value);
}
Extended StrToFloat(const String& s, const TFormatSettings& settings) {
    UseSettings use(settings);
    return StrToFloat(s);
}
Extended StrToFloatDef(const String& s, Extended def, const TFormatSettings& settings) {
    UseSettings use(settings);
    return StrToFloatDef(s, def);
}
bool TryStrToFloat(const String& s, Extended& value, const TFormatSettings& settings) {
    UseSettings use(settings);
    return TryStrToFloat(s, value);
}
bool TryStrToFloat(const String& s, double& value, const TFormatSettings& settings) {
    UseSettings use(settings);
    return TryStrToFloat(s, value);
}
Currency StrToCurr(const String& s, const TFormatSettings& settings) {
    UseSettings use(settings);
    return StrToCurr(s);
}
