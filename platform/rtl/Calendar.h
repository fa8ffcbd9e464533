// The one calendar of the system (proleptic Gregorian): leap years, month lengths and the
// conversion between civil dates and day numbers. Day numbers count as TDateTime does and as the
// engine stores DATE: day 0 is 1899-12-30, day 1 is 1899-12-31.
#pragma once

#include "rtl/System.h"

namespace calendar {

bool IsLeapYear(Int64 year);
// Days in a month of a year; 0 for a month outside 1..12.
int DaysInMonth(Int64 year, int month);
// Whether year, month and day name a real date of the years 1 to 9999.
bool IsValidDate(Int64 year, int month, int day);

// Day number of a civil date. Any year is accepted (no range check); month and day must be valid.
Int64 DayNumber(Int64 year, int month, int day);
// Civil date of a day number.
void CivilDate(Int64 dayNumber, Int64& year, int& month, int& day);

}  // namespace calendar
