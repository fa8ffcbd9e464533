#include "rtl/Calendar.h"

namespace calendar {

namespace {
// Days from 0000-03-01 to 1899-12-30: the civil algorithms below count from a 1 March so that the
// leap day ends the year.
constexpr Int64 kEpochShift = 693899;
}  // namespace

bool IsLeapYear(Int64 year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(Int64 year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(Int64 year, int month, int day) {
    return year >= 1 && year <= 9999 && day >= 1 && day <= DaysInMonth(year, month);
}

Int64 DayNumber(Int64 year, int month, int day) {
    const Int64 y = year - (month <= 2 ? 1 : 0);
    const Int64 era = (y >= 0 ? y : y - 399) / 400;
    const Int64 yoe = y - era * 400;                                             // 0..399
    const Int64 doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;  // 0..365
    const Int64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;                     // 0..146096
    return era * 146097 + doe - kEpochShift;
}

void CivilDate(Int64 dayNumber, Int64& year, int& month, int& day) {
    const Int64 z = dayNumber + kEpochShift;
    const Int64 era = (z >= 0 ? z : z - 146096) / 146097;
    const Int64 doe = z - era * 146097;
    const Int64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const Int64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const Int64 mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace calendar
