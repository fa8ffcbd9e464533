// Oracle's conversions between numbers, dates and text: date arithmetic on TDateTime day numbers,
// the TO_CHAR / TO_DATE / TO_NUMBER format models, and number rounding on decimal digits.
#pragma once

#include <optional>
#include <string_view>

#include "rtl/System.h"

namespace ora {

struct Nls {
    char Decimal = ',';
    char Group = '.';
    String Currency = "R$";
    String DateFormat = "DD/MM/YYYY";
};

struct DateParts {
    int Year = 1899, Month = 12, Day = 30, Hour = 0, Minute = 0, Second = 0;
};

double EncodeDate(int y, int m, int d);  // day number (TDateTime) of a civil date
DateParts DecodeDate(double dt);         // to the second (rounded)
double EncodeParts(const DateParts& p);
int DaysInMonth(int y, int m);
int DayOfWeek(double dt);  // 1 = Sunday .. 7 = Saturday

// TO_CHAR of a date with an Oracle format model (DD, MM, YYYY, YY, RR, HH24, HH, MI, SS, MON,
// MONTH, DY, DAY, D, Q, WW, IW, J, AM/PM, FM and quoted/punctuation literals).
String FormatDate(double dt, std::string_view fmt);
// TO_DATE: raises EDatabaseError ORA-01830, ORA-01858, ORA-01843, ORA-01847, ORA-01861 ...
double ParseDate(std::string_view text, std::string_view fmt);
// The same, with what the text leaves out taken from now (the session's clock): the year, and
// the month as Oracle does (TO_DATE('15', 'DD') is the 15th of the current month).
double ParseDate(std::string_view text, std::string_view fmt, double now);
// Text bound or compared against a DATE: "dd/mm/yyyy", "dd-mm-yyyy", "yyyy-mm-dd", optionally
// followed by "hh:mi" or "hh:mi:ss". Raises like ParseDate.
double ParseDateLoose(std::string_view text);
// The values of the datetime literals. DATE 'YYYY-MM-DD': a day. TIMESTAMP 'YYYY-MM-DD
// HH24:MI:SS[.FF]': a moment, whose fractional seconds (one to nine digits; more is ORA-01880) the
// engine's DATE does not keep: they are dropped, as Oracle drops them when it stores a TIMESTAMP
// into a DATE column, never rounded (23:59:59.999 stays on its day). Both raise as ParseDate does
// for a text out of their form (ORA-01830 for anything after it, a time zone among it).
double DateLiteralValue(std::string_view text);
double TimestampLiteralValue(std::string_view text);

// Oracle's text of a number (TO_CHAR without a model, implicit conversion): integers without a
// decimal point, no trailing zeros, ".5" for 0.5, the NLS decimal character; up to 15 significant
// digits written out in full up to 64 characters (1e47 is 1 and 47 zeros, 1e-20 is not 0), in
// scientific notation past that ("1E+100").
String NumberText(double v, char decimal);
String IntegerText(Int64 v);
// TO_CHAR of a number with a format model (9 0 G D , . L S MI FM $ EEEE).
String FormatNumber(double v, std::string_view fmt, const Nls& nls);
// Text to number as Oracle converts implicitly, as DecimalNumber keeps it (ORA-01426 past NUMBER's
// range); nullopt when the text is not a number.
std::optional<double> ParseNumber(std::string_view text, const Nls& nls);
// TO_NUMBER with a format model.
std::optional<double> ParseNumberFormat(std::string_view text, std::string_view fmt, const Nls& nls);

// Rounding on decimal digits (as NUMBER does, not on the binary fraction).
double RoundDecimal(double v, int places);
// Whether v is already a decimal of at most `places` decimals and 15 digits (the double nearest
// it): RoundDecimal(v, places) and DecimalNumber(v) both give v back.
bool KeepsDecimals(double v, int places);
double TruncDecimal(double v, int places);
// NUMBER on doubles: every number the engine computes, converts or is given is rounded to 15
// significant digits, to the nearest double of that decimal, so equal decimals are equal doubles
// (0.1 + 0.2 = 0.3) and SQLite keeps storing, indexing and comparing them as REAL.
// DecimalNumber also keeps NUMBER's range: ORA-01426 from a magnitude of 1e126 (or an infinity),
// 0 below 1e-130. CleanDouble only rounds (for values read back as they were stored).
double DecimalNumber(double v);
double CleanDouble(double v);
// A DATE as the engine keeps it: whole seconds (the nearest), years 1 to 9999 (ORA-01841 outside).
double DateValue(double dt);

// Date truncation/rounding by a format ('DD', 'MM', 'YYYY', 'HH24', 'MI', 'D', 'IW', 'Q').
double TruncDate(double dt, std::string_view fmt);
double RoundDate(double dt, std::string_view fmt);
double AddMonths(double dt, int months);
double LastDay(double dt);
double MonthsBetween(double a, double b);

}  // namespace ora
