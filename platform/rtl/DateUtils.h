// Date helpers of the original's DateUtils unit.
#pragma once

#include "rtl/SysUtils.h"

Word YearOf(TDateTime value);
Word MonthOf(TDateTime value);
Word DayOf(TDateTime value);
Word HourOf(TDateTime value);
Word MinuteOf(TDateTime value);
Word SecondOf(TDateTime value);
Word MilliSecondOf(TDateTime value);
TDateTime DateOf(TDateTime value);  // midnight of that day
TDateTime TimeOf(TDateTime value);  // the time of day alone
int DayOfTheWeek(TDateTime value);  // ISO: 1 = Monday .. 7 = Sunday
Word DaysInMonth(TDateTime value);
TDateTime StartOfTheMonth(TDateTime value);
TDateTime EndOfTheMonth(TDateTime value);  // last day, 23:59:59.999
TDateTime StartOfTheDay(TDateTime value);
TDateTime EndOfTheDay(TDateTime value);
TDateTime IncDay(TDateTime value, int days = 1);
TDateTime IncYear(TDateTime value, int years = 1);
TDateTime IncHour(TDateTime value, Int64 hours = 1);
TDateTime IncMinute(TDateTime value, Int64 minutes = 1);
TDateTime IncSecond(TDateTime value, Int64 seconds = 1);
// Whole units between two moments, regardless of their order.
Int64 DaysBetween(TDateTime a, TDateTime b);
Int64 HoursBetween(TDateTime a, TDateTime b);
Int64 MinutesBetween(TDateTime a, TDateTime b);
Int64 SecondsBetween(TDateTime a, TDateTime b);
TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec);
bool IsValidDate(Word year, Word month, Word day);
int CompareDate(TDateTime a, TDateTime b);      // by day only: -1, 0, 1
int CompareDateTime(TDateTime a, TDateTime b);  // to the millisecond
bool SameDate(TDateTime a, TDateTime b);
