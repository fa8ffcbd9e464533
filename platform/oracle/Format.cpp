#include "oracle/Format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "oracle/Engine.h"
#include "rtl/Calendar.h"
#include "rtl/Unicode.h"

namespace ora {

namespace {

constexpr double kFirstDay = -693593.0;  // 0001-01-01
constexpr double kLastDay = 2958465.0;   // 9999-12-31

const char* kMonths[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                         "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
const char* kMonthsShort[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                              "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
const char* kDays[] = {"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                       "QUINTA-FEIRA", "SEXTA-FEIRA",   "SÁBADO"};
const char* kDaysShort[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};

int CurrentYear() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm.tm_year + 1900;
}

// Case of a name element follows the case of the format: "MON" -> "JAN", "Mon" -> "Jan", "mon" -> "jan".
String ApplyCase(std::string_view name, std::string_view fmtElem) {
    bool firstUpper = !fmtElem.empty() && std::isupper(static_cast<unsigned char>(fmtElem[0]));
    bool secondUpper = fmtElem.size() > 1 && std::isupper(static_cast<unsigned char>(fmtElem[1]));
    String r(name);
    if (firstUpper && secondUpper) return r;
    // lower the ASCII letters and the two-byte Latin-1 capitals
    for (size_t i = 0; i < r.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(r[i]);
        bool first = i == 0;
        if (c >= 'A' && c <= 'Z') {
            if (!(first && firstUpper)) r[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < r.size()) {
            unsigned char c2 = static_cast<unsigned char>(r[i + 1]);
            if (c2 >= 0x80 && c2 <= 0x9E && c2 != 0x97 && !(first && firstUpper))
                r[i + 1] = static_cast<char>(c2 + 0x20);
            ++i;
        }
    }
    return r;
}

int Utf8Length(std::string_view s) {
    return static_cast<int>(unicode::CharCount(s));
}

// The elements of a date format model, in the order SplitDateFormat tries them.
enum DateElem {
    kSSSSS,
    kMONTH,
    kYYYY,
    kRRRR,
    kSYYYY,
    kHH24,
    kHH12,
    kAMDots,
    kPMDots,
    kYYY,
    kMON,
    kDDD,
    kDAY,
    kYY,
    kRR,
    kMM,
    kDD,
    kDY,
    kHH,
    kMI,
    kSS,
    kAM,
    kPM,
    kWW,
    kIW,
    kFM,
    kFX,
    kRM,
    kY,
    kD,
    kQ,
    kW,
    kJ
};

struct Elem {
    String Text;  // the element upper case, or the literal
    String Raw;   // as written (for case of names)
    bool Literal = false;
    int Code = -1;  // DateElem of an element
};

std::vector<Elem> SplitDateFormat(std::string_view fmt) {
    static const char* names[] = {"SSSSS", "MONTH", "YYYY", "RRRR", "SYYYY", "HH24", "HH12", "A.M.", "P.M.",
                                  "YYY",   "MON",   "DDD",  "DAY",  "YY",    "RR",   "MM",   "DD",   "DY",
                                  "HH",    "MI",    "SS",   "AM",   "PM",    "WW",   "IW",   "FM",   "FX",
                                  "RM",    "Y",     "D",    "Q",    "W",     "J"};
    static_assert(std::size(names) == kJ + 1, "one name for each DateElem, in its order");
    std::vector<Elem> out;
    size_t i = 0;
    while (i < fmt.size()) {
        char c = fmt[i];
        if (c == '"') {
            size_t e = fmt.find('"', i + 1);
            if (e == std::string_view::npos) e = fmt.size();
            out.push_back({String(fmt.substr(i + 1, e - i - 1)), "", true});
            i = e + 1;
            continue;
        }
        bool matched = false;
        for (int code = 0; code < static_cast<int>(std::size(names)); ++code) {
            const char* n = names[code];
            size_t len = std::char_traits<char>::length(n);
            if (i + len <= fmt.size()) {
                bool eq = true;
                for (size_t k = 0; k < len; ++k)
                    if (std::toupper(static_cast<unsigned char>(fmt[i + k])) != n[k]) {
                        eq = false;
                        break;
                    }
                if (eq) {
                    out.push_back({n, String(fmt.substr(i, len)), false, code});
                    i += len;
                    matched = true;
                    break;
                }
            }
        }
        if (matched) continue;
        if (std::isalnum(static_cast<unsigned char>(c))) RaiseOra(1821, "date format not recognized");
        out.push_back({String(1, c), "", true});
        ++i;
    }
    return out;
}

// The elements of a format model, split once: a query formats each of its rows with the same model,
// so the last models a thread used are kept with their elements.
const std::vector<Elem>& DateFormatElems(std::string_view fmt) {
    struct Kept {
        String Format;
        std::vector<Elem> Elems;
    };
    constexpr size_t kKept = 4;
    thread_local std::array<Kept, kKept> kept;
    thread_local size_t next = 0;
    for (const Kept& k : kept)
        if (!k.Elems.empty() && k.Format == fmt) return k.Elems;
    std::vector<Elem> elems = SplitDateFormat(fmt);
    Kept& k = kept[next];
    next = (next + 1) % kKept;
    k.Format = String(fmt);
    k.Elems = std::move(elems);
    return k.Elems;
}

// Appends v in decimal, with leading zeros to width unless fm.
void AppendPadded(String& out, int v, int width, bool fm) {
    if (v < 0) {
        char buf[32];
        if (fm)
            std::snprintf(buf, sizeof buf, "%d", v);
        else
            std::snprintf(buf, sizeof buf, "%0*d", width, v);
        out += buf;
        return;
    }
    char buf[16];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    if (!fm)
        while (n < width && n < static_cast<int>(sizeof buf)) buf[n++] = '0';
    while (n > 0) out += buf[--n];
}

int IsoWeek(double dt, int& isoYear) {
    DateParts p = DecodeDate(dt);
    double day = std::floor(dt);
    int dow = DayOfWeek(day);  // 1 Sunday
    int isoDow = dow == 1 ? 7 : dow - 1;
    double thursday = day - isoDow + 4;
    DateParts tp = DecodeDate(thursday);
    isoYear = tp.Year;
    double jan1 = EncodeDate(tp.Year, 1, 1);
    (void)p;
    return static_cast<int>((thursday - jan1) / 7) + 1;
}

}  // namespace

double EncodeDate(int y, int m, int d) {
    return static_cast<double>(calendar::DayNumber(y, m, d));
}

DateParts DecodeDate(double dt) {
    DateParts p;
    double day = std::floor(dt);
    Int64 secs = std::llround((dt - day) * 86400.0);
    if (secs >= 86400) {
        day += 1;
        secs -= 86400;
    }
    Int64 year = 0;
    calendar::CivilDate(static_cast<Int64>(day), year, p.Month, p.Day);
    p.Year = static_cast<int>(year);
    p.Hour = static_cast<int>(secs / 3600);
    p.Minute = static_cast<int>(secs / 60 % 60);
    p.Second = static_cast<int>(secs % 60);
    return p;
}

double EncodeParts(const DateParts& p) {
    return EncodeDate(p.Year, p.Month, p.Day) + (p.Hour * 3600 + p.Minute * 60 + p.Second) / 86400.0;
}

int DaysInMonth(int y, int m) {
    return calendar::DaysInMonth(y, m);
}

int DayOfWeek(double dt) {
    Int64 d = static_cast<Int64>(std::floor(dt));
    // 1899-12-30 was a Saturday (7)
    Int64 r = ((d % 7) + 7) % 7;  // 0 -> Saturday
    return static_cast<int>((r + 6) % 7) + 1;
}

String FormatDate(double dt, std::string_view fmt) {
    DateParts p = DecodeDate(dt);
    String out;
    bool fm = false;
    for (const Elem& e : DateFormatElems(fmt)) {
        if (e.Literal) {
            out += e.Text;
            continue;
        }
        switch (e.Code) {
            case kFM:
                fm = !fm;
                break;
            case kFX:
                break;
            case kYYYY:
            case kRRRR:
            case kSYYYY:
                AppendPadded(out, p.Year, 4, false);
                break;
            case kYYY:
                AppendPadded(out, p.Year % 1000, 3, false);
                break;
            case kYY:
            case kRR:
                AppendPadded(out, p.Year % 100, 2, false);
                break;
            case kY:
                AppendPadded(out, p.Year % 10, 1, false);
                break;
            case kMM:
                AppendPadded(out, p.Month, 2, fm);
                break;
            case kMON:
                out += ApplyCase(kMonthsShort[p.Month - 1], e.Raw);
                break;
            case kMONTH: {
                String n = ApplyCase(kMonths[p.Month - 1], e.Raw);
                if (!fm)
                    while (Utf8Length(n) < 9) n += ' ';
                out += n;
                break;
            }
            case kRM: {
                static const char* rm[] = {"I",   "II",   "III", "IV", "V",  "VI",
                                           "VII", "VIII", "IX",  "X",  "XI", "XII"};
                out += rm[p.Month - 1];
                break;
            }
            case kDD:
                AppendPadded(out, p.Day, 2, fm);
                break;
            case kDDD:
                AppendPadded(out, static_cast<int>(std::floor(dt) - EncodeDate(p.Year, 1, 1)) + 1, 3, fm);
                break;
            case kD:
                AppendPadded(out, DayOfWeek(dt), 1, false);
                break;
            case kDY:
                out += ApplyCase(kDaysShort[DayOfWeek(dt) - 1], e.Raw);
                break;
            case kDAY: {
                String n = ApplyCase(kDays[DayOfWeek(dt) - 1], e.Raw);
                if (!fm)
                    while (Utf8Length(n) < 13) n += ' ';
                out += n;
                break;
            }
            case kHH24:
                AppendPadded(out, p.Hour, 2, fm);
                break;
            case kHH:
            case kHH12: {
                int h = p.Hour % 12;
                AppendPadded(out, h == 0 ? 12 : h, 2, fm);
                break;
            }
            case kMI:
                AppendPadded(out, p.Minute, 2, fm);
                break;
            case kSS:
                AppendPadded(out, p.Second, 2, fm);
                break;
            case kSSSSS:
                AppendPadded(out, p.Hour * 3600 + p.Minute * 60 + p.Second, 5, fm);
                break;
            case kAM:
            case kPM:
                out += p.Hour < 12 ? "AM" : "PM";
                break;
            case kAMDots:
            case kPMDots:
                out += p.Hour < 12 ? "A.M." : "P.M.";
                break;
            case kQ:
                AppendPadded(out, (p.Month - 1) / 3 + 1, 1, false);
                break;
            case kWW:
                AppendPadded(out, static_cast<int>(std::floor(dt) - EncodeDate(p.Year, 1, 1)) / 7 + 1, 2, fm);
                break;
            case kW:
                AppendPadded(out, (p.Day - 1) / 7 + 1, 1, false);
                break;
            case kIW: {
                int iy = 0;
                AppendPadded(out, IsoWeek(dt, iy), 2, fm);
                break;
            }
            case kJ:
                AppendPadded(out, static_cast<int>(std::floor(dt) + 2415019), 7, false);
                break;
            default:
                break;
        }
    }
    return out;
}

double ParseDate(std::string_view text, std::string_view fmt) {
    return ParseDate(text, fmt, std::nan(""));
}

double ParseDate(std::string_view text, std::string_view fmt, double now) {
    auto elems = SplitDateFormat(fmt);
    // what the text leaves out: the current year and month, the first day, midnight
    DateParts today;
    if (std::isnan(now)) {
        today.Year = CurrentYear();
        today.Month = 1;
    } else {
        today = DecodeDate(now);
    }
    const int currentYear = today.Year;
    DateParts p;
    p.Year = currentYear;
    p.Month = std::isnan(now) ? 1 : today.Month;
    p.Day = 1;
    bool pm = false, ampm = false;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    auto readInt = [&](int maxDigits, int& out) {
        skipBlanks();
        size_t start = i;
        bool neg = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
            neg = text[i] == '-';
            ++i;
        }
        size_t digits = i;
        while (i < text.size() && i - digits < static_cast<size_t>(maxDigits) &&
               std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        if (i == digits) {
            i = start;
            RaiseOra(1858, "a non-numeric character was found where a numeric was expected");
        }
        out = std::atoi(String(text.substr(digits, i - digits)).c_str());
        if (neg) out = -out;
        return static_cast<int>(i - digits);
    };
    auto readName = [&](const char* const* names, int count) {
        skipBlanks();
        for (int k = 0; k < count; ++k) {
            size_t len = std::char_traits<char>::length(names[k]);
            if (i + len <= text.size()) {
                String part = String(text.substr(i, len));
                for (auto& ch : part)
                    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
                if (part == names[k]) {
                    i += len;
                    return k;
                }
            }
        }
        return -1;
    };
    // a two-digit field that must lie in lo..hi
    auto readField = [&](int lo, int hi, int code, const char* message) {
        int v = 0;
        readInt(2, v);
        if (v < lo || v > hi) RaiseOra(code, message);
        return v;
    };
    for (const Elem& e : elems) {
        if (i >= text.size()) break;  // a shorter text leaves the rest at their defaults
        if (e.Literal) {
            // punctuation in the model matches any punctuation (or a blank) in the text
            char c = text[i];
            if (std::isalnum(static_cast<unsigned char>(c))) {
                if (e.Text == " ") continue;
                RaiseOra(1861, "literal does not match format string");
            }
            ++i;
            continue;
        }
        const String& t = e.Text;
        int v = 0;
        if (t == "FM" || t == "FX") continue;
        if (t == "YYYY" || t == "SYYYY" || t == "RRRR") {
            int n = readInt(4, v);
            if (n <= 2 && t == "RRRR") v += v < 50 ? 2000 : 1900;
            if (v == 0) RaiseOra(1841, "(full) year must be between -4713 and +9999, and not be 0");
            p.Year = v;
        } else if (t == "YY" || t == "RR") {
            int n = readInt(t == "RR" ? 4 : 2, v);
            if (n <= 2) v += (t == "RR") ? (v < 50 ? 2000 : 1900) : (currentYear / 100 * 100);
            p.Year = v;
        } else if (t == "YYY" || t == "Y") {
            readInt(static_cast<int>(t.size()), v);
            p.Year = currentYear / 1000 * 1000 + v;
        } else if (t == "MM") {
            p.Month = readField(1, 12, 1843, "not a valid month");
        } else if (t == "MON" || t == "MONTH") {
            int k = readName(kMonths, 12);
            if (k < 0) k = readName(kMonthsShort, 12);
            if (k < 0) RaiseOra(1843, "not a valid month");
            p.Month = k + 1;
        } else if (t == "DD") {
            p.Day = readField(1, 31, 1847, "day of month must be between 1 and last day of month");
        } else if (t == "HH24") {
            p.Hour = readField(0, 23, 1850, "hour must be between 0 and 23");
        } else if (t == "HH" || t == "HH12") {
            p.Hour = readField(1, 12, 1849, "hour must be between 1 and 12") % 12;
        } else if (t == "MI") {
            p.Minute = readField(0, 59, 1851, "minutes must be between 0 and 59");
        } else if (t == "SS") {
            p.Second = readField(0, 59, 1852, "seconds must be between 0 and 59");
        } else if (t == "AM" || t == "PM" || t == "A.M." || t == "P.M.") {
            skipBlanks();
            ampm = true;
            if (i < text.size() && (text[i] == 'P' || text[i] == 'p')) pm = true;
            i += std::min(t.size(), text.size() - i);
        } else if (t == "DY" || t == "DAY") {
            if (readName(kDays, 7) < 0 && readName(kDaysShort, 7) < 0)
                RaiseOra(1846, "not a valid day of the week");
        } else if (t == "J") {
            readInt(7, v);
            DateParts j = DecodeDate(v - 2415019.0);
            p.Year = j.Year;
            p.Month = j.Month;
            p.Day = j.Day;
        } else if (t == "D" || t == "Q" || t == "W" || t == "WW" || t == "IW" || t == "DDD" || t == "SSSSS") {
            readInt(static_cast<int>(t == "SSSSS" ? 5 : t == "DDD" ? 3 : t.size()), v);
        } else {
            RaiseOra(1821, "date format not recognized");
        }
    }
    skipBlanks();
    if (i < text.size()) RaiseOra(1830, "date format picture ends before converting entire input string");
    if (ampm && pm) p.Hour += 12;
    if (p.Day > DaysInMonth(p.Year, p.Month)) RaiseOra(1839, "date not valid for month specified");
    return EncodeParts(p);
}

double ParseDateLoose(std::string_view text) {
    size_t a = text.find_first_not_of(' ');
    size_t b = text.find_last_not_of(' ');
    if (a == std::string_view::npos)
        RaiseOra(1858, "a non-numeric character was found where a numeric was expected");
    text = text.substr(a, b - a + 1);
    // ISO form: yyyy-mm-dd
    if (text.size() >= 10 && std::isdigit(static_cast<unsigned char>(text[0])) &&
        std::isdigit(static_cast<unsigned char>(text[3])) && text[4] == '-') {
        String f = "YYYY-MM-DD";
        if (text.size() > 10) f += text.size() > 16 ? " HH24:MI:SS" : " HH24:MI";
        String t(text);
        if (t.size() > 10 && t[10] == 'T') t[10] = ' ';
        return ParseDate(t, f);
    }
    String f = "DD/MM/YYYY";
    size_t sp = text.find(' ');
    if (sp != std::string_view::npos) {
        auto time = text.substr(sp + 1);
        size_t colons = static_cast<size_t>(std::count(time.begin(), time.end(), ':'));
        f += colons >= 2 ? " HH24:MI:SS" : colons == 1 ? " HH24:MI" : " HH24";
    }
    return ParseDate(text, f);
}

double DateLiteralValue(std::string_view text) {
    return ParseDate(text, "YYYY-MM-DD");
}

double TimestampLiteralValue(std::string_view text) {
    size_t end = text.find_last_not_of(' ');
    end = end == std::string_view::npos ? 0 : end + 1;
    size_t digits = end;
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(text[digits - 1]))) --digits;
    // the fraction: the digits after the seconds' point, which a time before it shows
    if (digits > 0 && text[digits - 1] == '.' && text.substr(0, digits).find(':') != std::string_view::npos) {
        if (end - digits > 9) RaiseOra(1880, "the fractional seconds must be between 0 and 999999999");
        text = text.substr(0, digits - 1);
    }
    return ParseDate(text, "YYYY-MM-DD HH24:MI:SS");
}

String IntegerText(Int64 v) {
    return std::to_string(v);
}

String NumberText(double v, char decimal) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "~" : "-~";
    if (v == std::floor(v) && std::fabs(v) < 9007199254740992.0) return std::to_string(static_cast<Int64>(v));
    // the 15 significant digits, without trailing zeros, and the place of the decimal point
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    String digits;
    digits += buf[0];
    digits.append(buf + 2, 14);
    int exp = std::atoi(buf + 17);  // |v| = d.ddd * 10^exp
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int point = exp + 1;  // digits before the decimal point
    int n = static_cast<int>(digits.size());
    String s = v < 0 ? "-" : "";
    if (point >= n)
        s += digits + String(static_cast<size_t>(point - n), '0');
    else if (point > 0)
        s += digits.substr(0, static_cast<size_t>(point)) + decimal +
             digits.substr(static_cast<size_t>(point));
    else
        s += decimal + String(static_cast<size_t>(-point), '0') + digits;
    if (s.size() <= 64) return s;
    // past 64 characters Oracle's text turns to scientific notation
    s = v < 0 ? "-" : "";
    s += digits[0];
    if (n > 1) s += decimal + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    return s + e;
}

std::optional<double> ParseNumber(std::string_view text, const Nls& nls) {
    size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return std::nullopt;
    size_t b = text.find_last_not_of(" \t\r\n");
    text = text.substr(a, b - a + 1);
    String s;
    s.reserve(text.size());
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) s += text[i++];
    bool digits = false, dot = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            s += c;
            digits = true;
        } else if ((c == '.' || c == nls.Decimal) && !dot) {
            s += '.';
            dot = true;
        } else if ((c == 'e' || c == 'E') && digits) {
            s += 'e';
            ++i;
            if (i < text.size() && (text[i] == '+' || text[i] == '-')) s += text[i++];
            size_t expStart = i;
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) s += text[i];
            if (i == expStart || i != text.size()) return std::nullopt;
            break;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    return DecimalNumber(std::strtod(s.c_str(), nullptr));
}

std::optional<double> ParseNumberFormat(std::string_view text, std::string_view fmt, const Nls& nls) {
    // drop group separators and the currency symbol that the model places, then read the number
    String f;
    for (char c : fmt) f += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    String s(text);
    if (f.find('L') != String::npos) {
        size_t p = s.find(nls.Currency);
        if (p != String::npos) s.erase(p, nls.Currency.size());
    }
    if (f.find('$') != String::npos) s.erase(std::remove(s.begin(), s.end(), '$'), s.end());
    bool usesGD = f.find('G') != String::npos || f.find('D') != String::npos;
    char group = usesGD ? nls.Group : ',';
    char dec = usesGD ? nls.Decimal : '.';
    String clean;
    bool trailingMinus = false;
    for (char c : s) {
        if (c == group) continue;
        if (c == dec) {
            clean += '.';
            continue;
        }
        clean += c;
    }
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
    if (!clean.empty() && clean.back() == '-' && f.find("MI") != String::npos) {
        clean.pop_back();
        trailingMinus = true;
    }
    Nls plain;
    plain.Decimal = '.';
    auto v = ParseNumber(clean, plain);
    if (v && trailingMinus) *v = -*v;
    return v;
}

namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr double kTwo52 = 4503599627370496.0;

// The integer nearest x, halves to even, as nearbyint gives it in the default rounding mode, for
// |x| < 2^52: adding 2^52 leaves no bit for a fraction. (nearbyint itself saves and restores the
// floating-point state on every call.)
double NearestInteger(double x) {
    return std::copysign((std::fabs(x) + kTwo52) - kTwo52, x);
}

// Decimal digits of |v| to 15 significant digits: digits "ddd..." and exponent e so that
// |v| = 0.ddd... * 10^e.
void DecimalDigits(double v, String& digits, int& exp) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    // d.dddddddddddddde+XX
    digits.clear();
    digits += buf[0];
    for (int k = 2; k < 16; ++k) digits += buf[k];
    exp = std::atoi(buf + 17) + 1;
}

double FromDigits(const String& digits, int exp, bool neg) {
    String s = neg ? "-0." : "0.";
    s += digits;
    s += "e" + std::to_string(exp);
    return std::strtod(s.c_str(), nullptr);
}

}  // namespace

// v when it is already a decimal of at most `places` decimals and 15 digits: n = v * 10^places as
// an integer below 10^15 whose exact quotient n / 10^places rounds to v. Then v is the double
// nearest that decimal, its 15 digits are n's (a double is within 2^-53 of it, the next 15-digit
// decimal 10^-15 away), no digit past `places` rounds, and the decimal read back is v again: what
// RoundDecimal gives, without writing and reading the digits.
bool KeepsDecimals(double v, int places) {
    if (places < 0 || places > 22) return false;
    const double scaled = v * kPow10[places];
    if (!(std::fabs(scaled) < kTwo52)) return false;  // also NaN
    const double n = NearestInteger(scaled);
    return std::fabs(n) < 1e15 && n / kPow10[places] == v;
}

double RoundDecimal(double v, int places) {
    if (v == 0 || std::isnan(v) || std::isinf(v)) return v;
    if (KeepsDecimals(v, places)) return v;
    String d;
    int e = 0;
    DecimalDigits(v, d, e);
    int keep = e + places;
    if (keep >= static_cast<int>(d.size())) return FromDigits(d, e, v < 0);
    if (keep < 0) return 0.0;
    bool up = d[static_cast<size_t>(keep)] >= '5';
    d.resize(static_cast<size_t>(keep));
    if (up) {
        int k = keep - 1;
        while (k >= 0 && d[static_cast<size_t>(k)] == '9') d[static_cast<size_t>(k--)] = '0';
        if (k < 0) {
            d.insert(d.begin(), '1');
            ++e;
        } else {
            ++d[static_cast<size_t>(k)];
        }
    }
    if (d.empty()) return 0.0;
    return FromDigits(d, e, v < 0);
}

double TruncDecimal(double v, int places) {
    if (v == 0 || std::isnan(v) || std::isinf(v)) return v;
    String d;
    int e = 0;
    DecimalDigits(v, d, e);
    int keep = e + places;
    if (keep >= static_cast<int>(d.size())) return FromDigits(d, e, v < 0);
    if (keep <= 0) return 0.0;
    d.resize(static_cast<size_t>(keep));
    return FromDigits(d, e, v < 0);
}

namespace {

// |v| rounded to 15 significant digits when 10^k (k the scale that leaves 15 integer digits) is
// an exact double: the integer and the power are exact, so the one division or multiplication
// gives the nearest double of the decimal. False when the scale is out of that range.
bool Round15(double a, double& out) {
    // the decimal exponent from the binary one (floor(e * log10 2) as 78913 / 2^18), corrected
    // below when one off
    int e2 = static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7FF) - 1023;  // a >= 2^e2
    int k = 14 - ((e2 * 78913) >> 18);
    for (int tries = 0; tries < 3; ++tries) {
        if (k < -22 || k > 22) return false;
        double scaled = k >= 0 ? a * kPow10[k] : a / kPow10[-k];
        if (scaled >= kTwo52) return false;
        double r = (scaled + kTwo52) - kTwo52;  // the nearest integer (halves to even)
        double half = scaled - r;               // exact
        if (half == 0.5 || half == -0.5) {
            // a half may come from rounding the product or quotient: the exact residual tells
            // which side the decimal is on; a true half goes away from zero
            double err = k >= 0 ? std::fma(a, kPow10[k], -scaled) : std::fma(-scaled, kPow10[-k], a);
            r = scaled - 0.5 + (err >= 0 ? 1 : 0);
        }
        // keep exactly 15 digits
        if (r >= 1e15) {
            --k;
            continue;
        }
        if (r < 1e14) {
            ++k;
            continue;
        }
        out = k >= 0 ? r / kPow10[k] : r * kPow10[-k];
        return true;
    }
    return false;
}

}  // namespace

double CleanDouble(double v) {
    if (!std::isfinite(v) || v == 0) return v;
    double a = std::fabs(v);
    // integers that a double holds exactly are exact already
    if (a < 9007199254740992.0 && static_cast<double>(static_cast<Int64>(v)) == v) return v;
    double r = 0;
    if (Round15(a, r)) return v < 0 ? -r : r;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", v);
    return std::strtod(buf, nullptr);
}

double DecimalNumber(double v) {
    if (std::isnan(v) || std::fabs(v) >= 1e126) RaiseOra(1426, "numeric overflow");
    if (std::fabs(v) < 1e-130) return 0.0;
    return CleanDouble(v);
}

double DateValue(double dt) {
    if (std::isnan(dt) || dt < kFirstDay || dt >= kLastDay + 1)
        RaiseOra(1841, "(full) year must be between -4713 and +9999, and not be 0");
    double day = std::floor(dt);
    double secs = NearestInteger((dt - day) * 86400.0);  // 0 to 86 400
    if (secs == 0) return day;
    if (secs >= 86400 && day >= kLastDay)
        RaiseOra(1841, "(full) year must be between -4713 and +9999, and not be 0");
    return day + secs / 86400.0;
}

namespace {

// a >= 0 in fixed notation with the given decimals, written from its 15 significant digits (%f
// would write out the binary expansion past them: 0.30000000000000001665 for 0.1 + 0.2). a is
// already rounded to those decimals, so the digits past them are zeros.
String FixedDigits(double a, int decimals) {
    String ip = "0", fp;
    if (a != 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.14e", a);
        String d(1, buf[0]);
        d.append(buf + 2, 14);
        int exp = std::atoi(buf + 17);
        auto digit = [&](int i) { return i >= 0 && i < 15 ? d[static_cast<size_t>(i)] : '0'; };
        if (exp >= 0) {
            ip.clear();
            for (int i = 0; i <= exp; ++i) ip += digit(i);
        }
        for (int i = exp + 1; static_cast<int>(fp.size()) < decimals; ++i) fp += digit(i);
    }
    fp.resize(static_cast<size_t>(decimals), '0');
    return decimals > 0 ? ip + "." + fp : ip;
}

}  // namespace

String FormatNumber(double v, std::string_view fmtIn, const Nls& nls) {
    String fmt;
    for (char c : fmtIn) fmt += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bool fm = false;
    if (fmt.rfind("FM", 0) == 0) {
        fm = true;
        fmt.erase(0, 2);
    }
    bool leadS = false, trailS = false, trailMI = false, currency = false, dollar = false;
    if (!fmt.empty() && fmt[0] == 'S') {
        leadS = true;
        fmt.erase(0, 1);
    }
    if (fmt.size() >= 2 && fmt.compare(fmt.size() - 2, 2, "MI") == 0) {
        trailMI = true;
        fmt.resize(fmt.size() - 2);
    } else if (!fmt.empty() && fmt.back() == 'S') {
        trailS = true;
        fmt.pop_back();
    }
    String body;  // the digit section: 9 0 G D , .
    for (char c : fmt) {
        if (c == 'L' || c == 'C' || c == 'U') {
            currency = true;
        } else if (c == '$') {
            dollar = true;
        } else if (c == 'F' || c == 'M') {
            fm = true;
        } else if (c == '9' || c == '0' || c == 'G' || c == 'D' || c == ',' || c == '.' || c == 'B') {
            if (c != 'B') body += c;
        } else {
            RaiseOra(1481, "invalid number format model");
        }
    }
    size_t dpos = body.find_first_of("D.");
    String intFmt = dpos == String::npos ? body : body.substr(0, dpos);
    String decFmt = dpos == String::npos ? String() : body.substr(dpos + 1);
    int decimals = 0;
    for (char c : decFmt)
        if (c == '9' || c == '0') ++decimals;
    int intPositions = 0;
    for (char c : intFmt)
        if (c == '9' || c == '0') ++intPositions;
    bool neg = v < 0;
    double a = RoundDecimal(std::fabs(v), decimals);
    if (a == 0) neg = false;
    String num = FixedDigits(a, decimals);
    String intDigits = num.substr(0, num.find('.'));
    String decDigits = decimals > 0 ? num.substr(num.find('.') + 1) : String();
    if (intDigits == "0") intDigits.clear();
    if (fm) {
        // fill mode drops the fraction's trailing zeros at 9 positions (a 0 position keeps its digit
        // and those before it); a zero left with no digit at all shows its integer part: "0."
        std::vector<char> positions;
        for (char c : decFmt)
            if (c == '9' || c == '0') positions.push_back(c);
        while (!decDigits.empty() && decDigits.back() == '0' && positions[decDigits.size() - 1] == '9')
            decDigits.pop_back();
        if (intDigits.empty() && decDigits.empty() && decimals > 0) intDigits = "0";
    }
    int width = static_cast<int>(body.size()) + 1 + (currency ? 10 : 0) + (dollar ? 1 : 0);
    if (static_cast<int>(intDigits.size()) > intPositions) return String(static_cast<size_t>(width), '#');
    // place the integer digits right to left over the model
    size_t firstZero = intFmt.find('0');
    int di = static_cast<int>(intDigits.size()) - 1;
    int posFromRight = 0;
    // positions (counted from the right) that must show a digit: those at or right of the first 0
    int zeroSpan = 0;
    if (firstZero != String::npos)
        for (size_t k = firstZero; k < intFmt.size(); ++k)
            if (intFmt[k] == '9' || intFmt[k] == '0') ++zeroSpan;
    if (intDigits.empty() && decimals == 0 && zeroSpan == 0) zeroSpan = 1;  // zero shows as "0"
    String intOut;
    for (int k = static_cast<int>(intFmt.size()) - 1; k >= 0; --k) {
        char c = intFmt[static_cast<size_t>(k)];
        if (c == '9' || c == '0') {
            if (di >= 0) {
                intOut.insert(intOut.begin(), intDigits[static_cast<size_t>(di--)]);
            } else if (posFromRight < zeroSpan) {
                intOut.insert(intOut.begin(), '0');
            } else {
                intOut.insert(intOut.begin(), ' ');
            }
            ++posFromRight;
        } else {  // group separator: shown only between printed digits
            bool digitLeft = di >= 0 || posFromRight < zeroSpan;
            char sep = c == 'G' ? nls.Group : ',';
            intOut.insert(intOut.begin(), digitLeft ? sep : ' ');
        }
    }
    // strip the blanks of unused leading positions
    size_t firstUsed = intOut.find_first_not_of(' ');
    String digitsText = firstUsed == String::npos ? String() : intOut.substr(firstUsed);
    if (dpos != String::npos) {
        digitsText += body[dpos] == 'D' ? nls.Decimal : '.';
        digitsText += decDigits;
    }
    String prefix;
    if (leadS)
        prefix += neg ? '-' : '+';
    else if (!trailS && !trailMI && neg)
        prefix += '-';
    if (currency) prefix += nls.Currency;
    if (dollar) prefix += '$';
    String result = prefix + digitsText;
    if (trailS) result += neg ? '-' : '+';
    if (trailMI) result += neg ? "-" : (fm ? "" : " ");
    if (!fm) {
        int len = Utf8Length(result);
        if (len < width) result.insert(0, static_cast<size_t>(width - len), ' ');
    }
    return result;
}

double TruncDate(double dt, std::string_view fmtIn) {
    String f;
    for (char c : fmtIn) f += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    DateParts p = DecodeDate(dt);
    double day = std::floor(dt + 0.5 / 86400.0);
    if (f.empty() || f == "DD" || f == "DDD" || f == "J") return day;
    if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM") return EncodeDate(p.Year, p.Month, 1);
    if (f == "YYYY" || f == "YEAR" || f == "YY" || f == "Y" || f == "SYYYY" || f == "RRRR" || f == "RR" ||
        f == "YYY")
        return EncodeDate(p.Year, 1, 1);
    if (f == "Q") return EncodeDate(p.Year, (p.Month - 1) / 3 * 3 + 1, 1);
    if (f == "HH" || f == "HH24" || f == "HH12") return day + p.Hour / 24.0;
    if (f == "MI") return day + (p.Hour * 60 + p.Minute) / 1440.0;
    if (f == "D" || f == "DY" || f == "DAY") return day - (DayOfWeek(day) - 1);
    if (f == "IW") {
        int dow = DayOfWeek(day);
        return day - (dow == 1 ? 6 : dow - 2);
    }
    if (f == "WW") {
        double jan1 = EncodeDate(p.Year, 1, 1);
        return day - std::fmod(day - jan1, 7.0);
    }
    RaiseOra(1898, "too many precision specifiers");
}

double RoundDate(double dt, std::string_view fmtIn) {
    String f;
    for (char c : fmtIn) f += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    DateParts p = DecodeDate(dt);
    if (f.empty() || f == "DD" || f == "DDD" || f == "J") return std::floor(dt + 0.5);
    if (f == "MM" || f == "MON" || f == "MONTH") {
        if (p.Day >= 16) return AddMonths(EncodeDate(p.Year, p.Month, 1), 1);
        return EncodeDate(p.Year, p.Month, 1);
    }
    if (f == "YYYY" || f == "YEAR" || f == "YY" || f == "Y" || f == "RRRR" || f == "RR")
        return EncodeDate(p.Month >= 7 ? p.Year + 1 : p.Year, 1, 1);
    if (f == "HH" || f == "HH24") return std::floor(dt * 24 + 0.5) / 24;
    if (f == "MI") return std::floor(dt * 1440 + 0.5) / 1440;
    return TruncDate(dt + 0.5, f);
}

double AddMonths(double dt, int months) {
    DateParts p = DecodeDate(dt);
    bool lastDay = p.Day == DaysInMonth(p.Year, p.Month);
    int total = p.Year * 12 + (p.Month - 1) + months;
    int y = total / 12, m = total % 12 + 1;
    if (total < 0) {
        y = (total - 11) / 12;
        m = total - y * 12 + 1;
    }
    int d = lastDay ? DaysInMonth(y, m) : std::min(p.Day, DaysInMonth(y, m));
    double frac = dt - std::floor(dt);
    return DateValue(EncodeDate(y, m, d) + frac);
}

double LastDay(double dt) {
    DateParts p = DecodeDate(dt);
    double frac = dt - std::floor(dt);
    return EncodeDate(p.Year, p.Month, DaysInMonth(p.Year, p.Month)) + frac;
}

double MonthsBetween(double a, double b) {
    DateParts pa = DecodeDate(a), pb = DecodeDate(b);
    bool lastA = pa.Day == DaysInMonth(pa.Year, pa.Month), lastB = pb.Day == DaysInMonth(pb.Year, pb.Month);
    double months = (pa.Year - pb.Year) * 12.0 + (pa.Month - pb.Month);
    if (pa.Day == pb.Day || (lastA && lastB)) return months;
    double fa = pa.Day + (a - std::floor(a)), fb = pb.Day + (b - std::floor(b));
    return months + (fa - fb) / 31.0;
}

}  // namespace ora
