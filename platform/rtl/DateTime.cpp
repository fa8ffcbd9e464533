// TDateTime routines: encoding and decoding, the injectable clock, FormatDateTime and the
// parsing of dates and times with the regional settings.
#include <chrono>
#include <cmath>
#include <ctime>

#include "rtl/Calendar.h"
#include "rtl/SettingsInUse.h"
#include "rtl/SysUtils.h"

namespace {

constexpr int DateDelta = 693594;  // days from 0001-01-01 to 1899-12-30

// Whole days since 0001-01-01 (day 1) and milliseconds of the day, rounded to the millisecond.
struct TimeStamp {
    Int64 Date;
    Int64 Time;
};

TimeStamp ToTimeStamp(double value) {
    // Far outside the years 1..9999 (or not a number): no date at all, which decodes as zeros.
    if (!(std::fabs(value) < 1e8)) return {0, 0};
    auto ms = static_cast<Int64>(std::llround(value * MSecsPerDay));
    Int64 days = ms / 86400000LL;  // truncates toward zero: the fraction is the time either side
    Int64 time = (ms < 0 ? -ms : ms) % 86400000LL;
    return {days + DateDelta, time};
}

}  // namespace

bool IsLeapYear(Word year) {
    return calendar::IsLeapYear(year);
}

Word DaysInAMonth(Word year, Word month) {
    return static_cast<Word>(calendar::DaysInMonth(year, month));
}

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
    if (!calendar::IsValidDate(year, month, day)) return false;
    date = TDateTime(static_cast<double>(calendar::DayNumber(year, month, day)));
    return true;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time) {
    if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000) return false;
    time = TDateTime((hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay);
    return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
    TDateTime d;
    if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
    return d;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
    TDateTime t;
    if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError("Invalid argument to time encode");
    return t;
}

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) {
    Int64 t = ToTimeStamp(date).Date;
    if (t <= 0) {
        year = month = day = 0;
        return;
    }
    Int64 y = 0;
    int m = 0, d = 0;
    calendar::CivilDate(t - DateDelta, y, m, d);
    year = static_cast<Word>(y);
    month = static_cast<Word>(m);
    day = static_cast<Word>(d);
}

void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
    Int64 t = ToTimeStamp(time).Time;
    hour = static_cast<Word>(t / 3600000);
    t %= 3600000;
    min = static_cast<Word>(t / 60000);
    t %= 60000;
    sec = static_cast<Word>(t / 1000);
    msec = static_cast<Word>(t % 1000);
}

void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec) {
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, min, sec, msec);
}

int DayOfWeek(TDateTime date) {
    return static_cast<int>(ToTimeStamp(date).Date % 7) + 1;
}

TDateTime IncMonth(TDateTime date, int months) {
    Word y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    int total = y * 12 + (m - 1) + months;
    auto ny = static_cast<Word>(total / 12);
    auto nm = static_cast<Word>(total % 12 + 1);
    Word dim = DaysInAMonth(ny, nm);
    if (d > dim) d = dim;
    TDateTime result = EncodeDate(ny, nm, d);
    double frac = std::fabs(date.Value - std::trunc(date.Value));
    return result.Value >= 0 ? TDateTime(result.Value + frac) : TDateTime(result.Value - frac);
}

// ---------------------------------------------------------------------------------------------
// The clock.
namespace {
// Set and read on the UI thread (the host and the tests set it): no lock.
std::function<TDateTime()>& ClockFunction() {
    static std::function<TDateTime()> clock;
    return clock;
}
}  // namespace

TDateTime SystemNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t tt = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&tt, &tm);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    if (ms < 0) ms += 1000;
    TDateTime d = EncodeDate(static_cast<Word>(tm.tm_year + 1900), static_cast<Word>(tm.tm_mon + 1),
                             static_cast<Word>(tm.tm_mday));
    TDateTime t = EncodeTime(static_cast<Word>(tm.tm_hour), static_cast<Word>(tm.tm_min),
                             static_cast<Word>(tm.tm_sec > 59 ? 59 : tm.tm_sec), static_cast<Word>(ms));
    return TDateTime(d.Value + t.Value);
}

void SetClock(std::function<TDateTime()> clock) {
    ClockFunction() = std::move(clock);
}

TDateTime Now() {
    const std::function<TDateTime()>& clock = ClockFunction();
    return clock ? clock() : SystemNow();
}

TDateTime Date() {
    return TDateTime(std::floor(Now().Value));
}

TDateTime Time() {
    double v = Now().Value;
    return TDateTime(v - std::floor(v));
}

TScopedClock::TScopedClock(TDateTime fixed)
    : TScopedClock(std::function<TDateTime()>([fixed] { return fixed; })) {}

TScopedClock::TScopedClock(std::function<TDateTime()> clock) {
    saved_ = ClockFunction();
    ClockFunction() = std::move(clock);
}

TScopedClock::~TScopedClock() {
    ClockFunction() = std::move(saved_);
}

// ---------------------------------------------------------------------------------------------
// FormatDateTime.
namespace {

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool StartsWithNoCase(std::string_view s, size_t i, std::string_view what) {
    if (s.size() - i < what.size()) return false;
    for (size_t k = 0; k < what.size(); ++k)
        if (Upper(s[i + k]) != Upper(what[k])) return false;
    return true;
}

void AppendNumber(String& out, int n, int width) {
    String s = std::to_string(n);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    out += s;
}

// Whether the format has an am/pm specifier anywhere outside quotes (the hours are then 12-hour).
bool HasAmPm(std::string_view f) {
    char quote = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") ||
                   StartsWithNoCase(f, i, "ampm")) {
            return true;
        }
    }
    return false;
}

struct DateParts {
    Word Year, Month, Day, Hour, Min, Sec, MSec;
    int WeekDay;  // 1..7
};

void FormatInto(String& out, std::string_view f, TDateTime value, const DateParts& p, int depth) {
    const auto& fs = rtl_detail::SettingsInUse();
    if (depth > 2) return;
    bool twelve = HasAmPm(f);
    bool lastWasHour = false;
    size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        char u = Upper(c);
        auto count = [&](char letter) {
            size_t n = 0;
            while (i + n < f.size() && Upper(f[i + n]) == letter) ++n;
            return static_cast<int>(n);
        };
        bool wasHour = false;
        if (c == '"' || c == '\'') {
            size_t j = f.find(c, i + 1);
            if (j == std::string_view::npos) j = f.size();
            out.append(f.substr(i + 1, j - i - 1));
            i = j + 1;
            continue;
        }
        switch (u) {
            case 'C': {
                i += static_cast<size_t>(count('C'));
                FormatInto(out, fs.ShortDateFormat, value, p, depth + 1);
                if (p.Hour != 0 || p.Min != 0 || p.Sec != 0) {
                    out += ' ';
                    FormatInto(out, fs.LongTimeFormat, value, p, depth + 1);
                }
                break;
            }
            case 'D': {
                int n = count('D');
                i += static_cast<size_t>(n);
                switch (n) {
                    case 1:
                        AppendNumber(out, p.Day, 0);
                        break;
                    case 2:
                        AppendNumber(out, p.Day, 2);
                        break;
                    case 3:
                        out += fs.ShortDayNames[p.WeekDay - 1];
                        break;
                    case 4:
                        out += fs.LongDayNames[p.WeekDay - 1];
                        break;
                    case 5:
                        FormatInto(out, fs.ShortDateFormat, value, p, depth + 1);
                        break;
                    default:
                        FormatInto(out, fs.LongDateFormat, value, p, depth + 1);
                        break;
                }
                break;
            }
            case 'Y': {
                int n = count('Y');
                i += static_cast<size_t>(n);
                if (n <= 2)
                    AppendNumber(out, p.Year % 100, 2);
                else
                    AppendNumber(out, p.Year, 4);
                break;
            }
            case 'M': {
                int n = count('M');
                i += static_cast<size_t>(n);
                if (lastWasHour && n <= 2) {
                    AppendNumber(out, p.Min, n == 1 ? 0 : 2);
                } else {
                    switch (n) {
                        case 1:
                            AppendNumber(out, p.Month, 0);
                            break;
                        case 2:
                            AppendNumber(out, p.Month, 2);
                            break;
                        case 3:
                            out += fs.ShortMonthNames[p.Month - 1];
                            break;
                        default:
                            out += fs.LongMonthNames[p.Month - 1];
                            break;
                    }
                }
                break;
            }
            case 'H': {
                int n = count('H');
                i += static_cast<size_t>(n);
                int h = p.Hour;
                if (twelve) {
                    h %= 12;
                    if (h == 0) h = 12;
                }
                AppendNumber(out, h, n == 1 ? 0 : 2);
                wasHour = true;
                break;
            }
            case 'N': {
                int n = count('N');
                i += static_cast<size_t>(n);
                AppendNumber(out, p.Min, n == 1 ? 0 : 2);
                break;
            }
            case 'S': {
                int n = count('S');
                i += static_cast<size_t>(n);
                AppendNumber(out, p.Sec, n == 1 ? 0 : 2);
                break;
            }
            case 'Z': {
                int n = count('Z');
                i += static_cast<size_t>(n);
                AppendNumber(out, p.MSec, n >= 3 ? 3 : 0);
                break;
            }
            case 'T': {
                int n = count('T');
                i += static_cast<size_t>(n);
                FormatInto(out, n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, p, depth + 1);
                break;
            }
            case 'A': {
                bool pm = p.Hour >= 12;
                if (StartsWithNoCase(f, i, "am/pm")) {
                    std::string_view w = f.substr(pm ? i + 3 : i, 2);
                    out.append(w);
                    i += 5;
                } else if (StartsWithNoCase(f, i, "a/p")) {
                    out += f[pm ? i + 2 : i];
                    i += 3;
                } else if (StartsWithNoCase(f, i, "ampm")) {
                    out += pm ? fs.TimePMString : fs.TimeAMString;
                    i += 4;
                } else {
                    out += c;
                    ++i;
                }
                break;
            }
            case '/':
                out += fs.DateSeparator;
                ++i;
                break;
            case ':':
                out += fs.TimeSeparator;
                ++i;
                break;
            default:
                out += c;
                ++i;
                break;
        }
        // Only letters count as the previous token: "hh:mm" and "hh'h'mm" show minutes.
        if (u >= 'A' && u <= 'Z') lastWasHour = wasHour;
    }
}

}  // namespace

String FormatDateTime(const String& format, TDateTime value) {
    DateParts p{};
    DecodeDate(value, p.Year, p.Month, p.Day);
    DecodeTime(value, p.Hour, p.Min, p.Sec, p.MSec);
    p.WeekDay = DayOfWeek(value);
    if (p.Month == 0) {  // before year 1: nothing sensible to show for the date
        p.Month = 1;
        p.Day = 1;
        p.WeekDay = 1;
    }
    String out;
    FormatInto(out, format.empty() ? std::string_view("c") : std::string_view(format), value, p, 0);
    return out;
}

String DateToStr(TDateTime date) {
    return FormatDateTime(rtl_detail::SettingsInUse().ShortDateFormat, date);
}
String TimeToStr(TDateTime time) {
    return FormatDateTime(rtl_detail::SettingsInUse().LongTimeFormat, time);
}
String DateTimeToStr(TDateTime value) {
    return FormatDateTime("c", value);
}

// ---------------------------------------------------------------------------------------------
// Parsing.
namespace {

struct Scanner {
    const String& S;
    size_t Pos = 0;

    void Blanks() {
        while (Pos < S.size() && S[Pos] == ' ') ++Pos;
    }
    bool Number(int& n, int& len) {
        Blanks();
        size_t i = Pos;
        int v = 0;
        while (i < S.size() && S[i] >= '0' && S[i] <= '9' && v < 1000) {
            v = v * 10 + (S[i] - '0');
            ++i;
        }
        if (i == Pos) return false;
        len = static_cast<int>(i - Pos);
        Pos = i;
        n = v;
        return true;
    }
    bool Char(char c) {
        Blanks();
        if (Pos < S.size() && S[Pos] == c) {
            ++Pos;
            return true;
        }
        return false;
    }
    bool Text(const String& what) {
        if (what.empty()) return false;
        Blanks();
        if (StartsWithNoCase(S, Pos, what)) {
            Pos += what.size();
            return true;
        }
        return false;
    }
    bool AtEnd() {
        Blanks();
        return Pos >= S.size();
    }
};

enum DateOrder { doMDY, doDMY, doYMD };

DateOrder GetDateOrder(const String& format) {
    for (char c : format) {
        switch (Upper(c)) {
            case 'D':
                return doDMY;
            case 'M':
                return doMDY;
            case 'Y':
                return doYMD;
            default:
                break;
        }
    }
    return doMDY;
}

bool ScanDate(Scanner& sc, TDateTime& date) {
    const auto& fs = rtl_detail::SettingsInUse();
    DateOrder order = GetDateOrder(fs.ShortDateFormat);
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!(sc.Number(n1, l1) && sc.Char(fs.DateSeparator) && sc.Number(n2, l2))) return false;
    int y = 0, m = 0, d = 0;
    if (sc.Char(fs.DateSeparator)) {
        if (!sc.Number(n3, l3)) return false;
        int yearLen = 0;
        switch (order) {
            case doMDY:
                y = n3;
                yearLen = l3;
                m = n1;
                d = n2;
                break;
            case doDMY:
                y = n3;
                yearLen = l3;
                m = n2;
                d = n1;
                break;
            case doYMD:
                y = n1;
                yearLen = l1;
                m = n2;
                d = n3;
                break;
        }
        if (yearLen <= 2) {
            Word cy = 0, cm = 0, cd = 0;
            DecodeDate(Now(), cy, cm, cd);
            int base = cy - fs.TwoDigitYearCenturyWindow;
            y += base / 100 * 100;
            if (fs.TwoDigitYearCenturyWindow > 0 && y < base) y += 100;
        }
    } else {
        Word cy = 0, cm = 0, cd = 0;
        DecodeDate(Now(), cy, cm, cd);
        y = cy;
        if (order == doDMY) {
            d = n1;
            m = n2;
        } else {
            m = n1;
            d = n2;
        }
    }
    sc.Char(fs.DateSeparator);
    sc.Blanks();
    if (y < 0 || y > 9999 || m < 0 || m > 12 || d < 0 || d > 31) return false;
    return TryEncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d), date);
}

bool ScanTime(Scanner& sc, TDateTime& time) {
    const auto& fs = rtl_detail::SettingsInUse();
    int base = -1;
    if (sc.Text(fs.TimeAMString) || sc.Text("AM"))
        base = 0;
    else if (sc.Text(fs.TimePMString) || sc.Text("PM"))
        base = 12;
    int hour = 0, min = 0, sec = 0, msec = 0, len = 0;
    if (!sc.Number(hour, len)) return false;
    if (sc.Char(fs.TimeSeparator)) {
        if (!sc.Number(min, len)) return false;
        if (sc.Char(fs.TimeSeparator)) {
            if (!sc.Number(sec, len)) return false;
            if (sc.Char(fs.DecimalSeparator))
                if (!sc.Number(msec, len)) return false;
        }
    }
    if (base < 0) {
        if (sc.Text(fs.TimeAMString) || sc.Text("AM"))
            base = 0;
        else if (sc.Text(fs.TimePMString) || sc.Text("PM"))
            base = 12;
    }
    if (base >= 0) {
        if (hour == 0 || hour > 12) return false;
        if (hour == 12) hour = 0;
        hour += base;
    }
    sc.Blanks();
    if (hour > 23 || min > 59 || sec > 59 || msec > 999) return false;
    return TryEncodeTime(static_cast<Word>(hour), static_cast<Word>(min), static_cast<Word>(sec),
                         static_cast<Word>(msec), time);
}

}  // namespace

bool TryStrToDate(const String& s, TDateTime& value) {
    Scanner sc{s};
    TDateTime d;
    if (!ScanDate(sc, d) || !sc.AtEnd()) return false;
    value = d;
    return true;
}

bool TryStrToTime(const String& s, TDateTime& value) {
    Scanner sc{s};
    TDateTime t;
    if (!ScanTime(sc, t) || !sc.AtEnd()) return false;
    value = t;
    return true;
}

bool TryStrToDateTime(const String& s, TDateTime& value) {
    Scanner sc{s};
    TDateTime d, t;
    if (ScanDate(sc, d)) {
        if (sc.AtEnd()) {
            value = d;
            return true;
        }
        if (ScanTime(sc, t) && sc.AtEnd()) {
            value = d.Value >= 0 ? TDateTime(d.Value + t.Value) : TDateTime(d.Value - t.Value);
            return true;
        }
    }
    return TryStrToTime(s, value);
}

TDateTime StrToDate(const String& s) {
    TDateTime v;
    if (!TryStrToDate(s, v)) throw EConvertError("'" + s + "' is not a valid date");
    return v;
}

TDateTime StrToTime(const String& s) {
    TDateTime v;
    if (!TryStrToTime(s, v)) throw EConvertError("'" + s + "' is not a valid time");
    return v;
}

TDateTime StrToDateTime(const String& s) {
    TDateTime v;
    if (!TryStrToDateTime(s, v)) throw EConvertError("'" + s + "' is not a valid date and time");
    return v;
}

TDateTime StrToDateDef(const String& s, TDateTime def) {
    TDateTime v;
    return TryStrToDate(s, v) ? v : def;
}

TDateTime StrToDateTimeDef(const String& s, TDateTime def) {
    TDateTime v;
    return TryStrToDateTime(s, v) ? v : def;
}

// ---------------------------------------------------------------------------------------------
// The same with explicit settings.
String FormatDateTime(const String& format, TDateTime value, const TFormatSettings& settings) {
    rtl_detail::UseSettings use(settings);
    return FormatDateTime(format, value);
}
String DateToStr(TDateTime date, const TFormatSettings& settings) {
    rtl_detail::UseSettings use(settings);
    return DateToStr(date);
}
String TimeToStr(TDateTime time, const TFormatSettings& settings) {
    rtl_detail::UseSettings use(settings);
    return TimeToStr(time);
}
String DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
    rtl_detail::UseSettings use(settings);
    return DateTimeToStr(value);
}
TDateTime StrToDate(const String& s, const TFormatSettings& settings) {
    rtl_detail::UseSettings use(settings);
    return StrToDate(s);
}
TDateTime StrToTime(const String& s, const TFormatSettings& settings) {
    rtl_detail::UseSettings use(settings);
    return StrToTime(s);
}
TDateTime StrToDateTime(const String& s, const TFormatSettings& settings) {
    rtl_detail::UseSettings use(settings);
    return StrToDateTime(s);
}
bool TryStrToDate(const String& s, TDateTime& value, const TFormatSettings& settings) {
    rtl_detail::UseSettings use(settings);
    return TryStrToDate(s, value);
}
bool TryStrToDateTime(const String& s, TDateTime& value, const TFormatSettings& settings) {
    rtl_detail::UseSettings use(settings);
    return TryStrToDateTime(s, value);
}

Word CurrentYear() {
    Word y = 0, m = 0, d = 0;
    DecodeDate(Now(), y, m, d);
    return y;
}
