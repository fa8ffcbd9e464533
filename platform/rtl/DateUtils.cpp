#include "rtl/DateUtils.h"

#include <cmath>

namespace {
struct Parts {
    Word y, m, d, h, n, s, z;
};
Parts Split(TDateTime v) {
    Parts p{};
    DecodeDateTime(v, p.y, p.m, p.d, p.h, p.n, p.s, p.z);
    return p;
}
Int64 MilliSeconds(TDateTime v) {
    double days = std::fabs(v.Value) < 1e8 ? v.Value : 0.0;  // far outside the calendar: no span
    return static_cast<Int64>(std::llround(days * MSecsPerDay));
}
Int64 Span(TDateTime a, TDateTime b) {
    Int64 d = MilliSeconds(a) - MilliSeconds(b);
    return d < 0 ? -d : d;
}
}  // namespace

Word YearOf(TDateTime v) {
    return Split(v).y;
}
Word MonthOf(TDateTime v) {
    return Split(v).m;
}
Word DayOf(TDateTime v) {
    return Split(v).d;
}
Word HourOf(TDateTime v) {
    return Split(v).h;
}
Word MinuteOf(TDateTime v) {
    return Split(v).n;
}
Word SecondOf(TDateTime v) {
    return Split(v).s;
}
Word MilliSecondOf(TDateTime v) {
    return Split(v).z;
}
TDateTime DateOf(TDateTime v) {
    return TDateTime(std::trunc(v.Value));
}
TDateTime TimeOf(TDateTime v) {
    return TDateTime(std::fabs(v.Value - std::trunc(v.Value)));
}

int DayOfTheWeek(TDateTime v) {
    int d = DayOfWeek(v);  // 1 = Sunday
    return d == 1 ? 7 : d - 1;
}

Word DaysInMonth(TDateTime v) {
    Parts p = Split(v);
    return DaysInAMonth(p.y, p.m);
}

TDateTime StartOfTheMonth(TDateTime v) {
    Parts p = Split(v);
    return EncodeDate(p.y, p.m, 1);
}

TDateTime EndOfTheMonth(TDateTime v) {
    Parts p = Split(v);
    return TDateTime(EncodeDate(p.y, p.m, DaysInAMonth(p.y, p.m)) + EncodeTime(23, 59, 59, 999));
}

TDateTime StartOfTheDay(TDateTime v) {
    return DateOf(v);
}
TDateTime EndOfTheDay(TDateTime v) {
    return TDateTime(DateOf(v) + EncodeTime(23, 59, 59, 999));
}

TDateTime IncDay(TDateTime v, int days) {
    return TDateTime(v.Value + days);
}
TDateTime IncYear(TDateTime v, int years) {
    return IncMonth(v, years * 12);
}
TDateTime IncHour(TDateTime v, Int64 hours) {
    return TDateTime(v.Value + static_cast<double>(hours) / 24.0);
}
TDateTime IncMinute(TDateTime v, Int64 minutes) {
    return TDateTime(v.Value + static_cast<double>(minutes) / MinsPerDay);
}
TDateTime IncSecond(TDateTime v, Int64 seconds) {
    return TDateTime(v.Value + static_cast<double>(seconds) / SecsPerDay);
}

Int64 DaysBetween(TDateTime a, TDateTime b) {
    return Span(a, b) / 86400000LL;
}
Int64 HoursBetween(TDateTime a, TDateTime b) {
    return Span(a, b) / 3600000LL;
}
Int64 MinutesBetween(TDateTime a, TDateTime b) {
    return Span(a, b) / 60000LL;
}
Int64 SecondsBetween(TDateTime a, TDateTime b) {
    return Span(a, b) / 1000LL;
}

TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec) {
    TDateTime d = EncodeDate(year, month, day);
    TDateTime t = EncodeTime(hour, min, sec, msec);
    return d.Value >= 0 ? TDateTime(d.Value + t.Value) : TDateTime(d.Value - t.Value);
}

bool IsValidDate(Word year, Word month, Word day) {
    TDateTime d;
    return TryEncodeDate(year, month, day, d);
}

int CompareDate(TDateTime a, TDateTime b) {
    double x = std::trunc(a.Value), y = std::trunc(b.Value);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int CompareDateTime(TDateTime a, TDateTime b) {
    Int64 x = MilliSeconds(a), y = MilliSeconds(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool SameDate(TDateTime a, TDateTime b) {
    return CompareDate(a, b) == 0;
}
