#include <gtest/gtest.h>

#include <cmath>

#include "rtl/Calendar.h"
#include "rtl/SysUtils.h"

namespace {
struct FloatCase {
    const char* Mask;
    double Value;
    const char* Expected;
};
}  // namespace

TEST(FormatFloat, MasksUnderBrazilianSettings) {
    TScopedFormatSettings br;
    const FloatCase cases[] = {
        {",0.000", 1234.5, "1.234,500"},
        {",0.000", 0, "0,000"},
        {",0.000", -1234567.8125, "-1.234.567,813"},
        {",0.00", 1234567.891, "1.234.567,89"},
        {",0.00", 0.005, "0,01"},
        {",0.00", -0.004, "0,00"},  // rounds to zero: no minus sign
        {",0", 1234.5, "1.235"},
        {",0", 999, "999"},
        {"00", 7, "07"},
        {"00", 123, "123"},
        {"0", 2.5, "3"},  // half away from zero
        {"0", -2.5, "-3"},
        {"0.000", 3.14159, "3,142"},
        {"###,##0.0000", 1234.56789, "1.234,5679"},
        {"###,##0.0000", 0.5, "0,5000"},
        {"###,###0.000", 1234567.5, "1.234.567,500"},
        {"###,###,##0.000", 12.3, "12,300"},
        {"#,###,###,##0.00", 1234567890.1, "1.234.567.890,10"},
        {"#,###,###,##0.00", 0, "0,00"},
        {"###,##0.#", 1234.56, "1.234,6"},
        {"###,##0.#", 1234, "1.234"},
        {"###,##0.#", 0, "0"},
        {",0.00#", 1.5, "1,50"},
        {",0.00#", 1.0625, "1,063"},
        {",0.00#", 1.2345, "1,234"},  // the double is just below the half,
        {",0.0000#", 1.123456, "1,12346"},
        {",0.0000#", 2, "2,0000"},
        {"0,000", 5, "0.005"},
        {"0,000", 1234567, "1.234.567"},
        {",##0", 1234567, "1.234.567"},
        {"#,0.0000", 1234.5, "1.234,5000"},
        {"##0.00", 0.5, "0,50"},
        {",0.000000", 1.0 / 3.0, "0,333333"},
        {"##,###,##0.00", -1234.5, "-1.234,50"},
        {"#.##", 0.5, ",5"},
        {"#", 0, ""},
        {"0.00;(0.00)", -5.25, "(5,25)"},
        {"0.00;(0.00);'zero'", 0, "zero"},
        {"0.00;;'nada'", -1, "-1,00"},
        {"'R$ ',0.00", 1234.5, "R$ 1.234,50"},
        {"\"Total: \"0", 42, "Total: 42"},
        {"0.00 kg", 1.5, "1,50 kg"},
        {"0.00E+00", 12345.678, "1,23E+04"},
        {"0.0E-0", 0.000123, "1,2E-4"},
        {"", 1234.5, "1234,5"},
        {",0.00", 1e20, "1E20"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.Mask, c.Value), c.Expected) << c.Mask << " " << c.Value;
}

TEST(FormatFloat, OtherSeparators) {
    TFormatSettings us;
    us.DecimalSeparator = '.';
    us.ThousandSeparator = ',';
    TScopedFormatSettings scope(us);
    EXPECT_EQ(FormatFloat(",0.000", 1234.5), "1,234.500");
    EXPECT_EQ(FloatToStr(2.5), "2.5");
    EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat("2.5")), 2.5);
}

TEST(FormatSettings, ExplicitSettingsLeaveTheGlobalOnesAlone) {
    TScopedFormatSettings br;
    TFormatSettings dot;
    dot.DecimalSeparator = '.';
    dot.ThousandSeparator = ',';
    dot.DateSeparator = '-';
    dot.ShortDateFormat = "yyyy/mm/dd";
    EXPECT_EQ(FloatToStr(1234.5, dot), "1234.5");
    EXPECT_EQ(FormatFloat(",0.00", 1234.5, dot), "1,234.50");
    EXPECT_EQ(FloatToStrF(0.5, ffFixed, 15, 2, dot), "0.50");
    EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat("2.5", dot)), 2.5);
    EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 5), dot), "2024-03-05");
    EXPECT_DOUBLE_EQ(StrToDate("2024-03-05", dot), EncodeDate(2024, 3, 5));
    EXPECT_EQ(Format("%.1f", {2.25}, dot), "2.3");
    // The global settings were not touched.
    EXPECT_EQ(FloatToStr(1234.5), "1234,5");
    EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 5)), "05/03/2024");
}

TEST(FloatToStr, GeneralAndFixedFormats) {
    TScopedFormatSettings br;
    struct Case {
        double Value;
        const char* Expected;
    };
    const Case general[] = {
        {0, "0"},           {1, "1"},           {-1.5, "-1,5"},
        {0.1 + 0.2, "0,3"}, {1e15, "1E15"},     {123456789012345.0, "123456789012345"},
        {1.5e-6, "1,5E-6"}, {0.0001, "0,0001"}, {1.0 / 3.0, "0,333333333333333"},
        {2.675, "2,675"},
    };
    for (const auto& c : general) EXPECT_EQ(FloatToStr(c.Value), c.Expected) << c.Value;

    EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2), "1234,57");
    EXPECT_EQ(FloatToStrF(1234.5678, ffNumber, 15, 2), "1.234,57");
    EXPECT_EQ(FloatToStrF(-1234567.5, ffNumber, 15, 0), "-1.234.568");
    EXPECT_EQ(FloatToStrF(0.5, ffFixed, 15, 3), "0,500");
    EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2), "R$ 1.234,50");
    EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2), "-R$ 1.234,50");
    EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2), "1,235E+03");
    EXPECT_EQ(CurrToStr(Currency(1234.5)), "1234,5");
    EXPECT_EQ(CurrToStr(Currency::FromRaw(-1)), "-0,0001");
    EXPECT_EQ(FormatCurr(",0.00", Currency::FromRaw(-12345000)), "-1.234,50");
    EXPECT_EQ(CurrToStrF(Currency::FromRaw(922337203685477580LL), ffNumber, 4), "92.233.720.368.547,7580");
}

TEST(StrToNumber, ParsesWithRegionalSeparatorAndRejectsTheRest) {
    TScopedFormatSettings br;
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt(" -42"), -42);
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(StrToIntDef("4x", 7), 7);
    EXPECT_EQ(StrToIntDef("", 7), 7);
    EXPECT_EQ(StrToIntDef("2147483648", 7), 7);
    EXPECT_EQ(StrToIntDef("-2147483648", 7), INT32_MIN);
    try {
        StrToInt("12a");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'12a' is not a valid integer value");
    }
    EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat(" 1,5 ")), 1.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat("-1,5E2")), -150);
    EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat("7")), 7);
    EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloatDef("1.234,5", -1)), -1);  // no thousands separators
    EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloatDef("1.5", -1)), -1);
    EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloatDef("", -1)), -1);
    EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloatDef(",", -1)), -1);
    try {
        StrToFloat("abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'abc' is not a valid floating point value");
    }
    EXPECT_EQ(StrToCurr("1,23456").Raw, 12346);
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
}

TEST(FormatDateTime, SpecifiersUnderBrazilianSettings) {
    TScopedFormatSettings br;
    // Tuesday, 5 March 2024, 14:07:09.045
    TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
    struct Case {
        const char* Format;
        const char* Expected;
    };
    const Case cases[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"d/m/yy", "5/3/24"},
        {"DD", "05"},
        {"YY", "24"},
        {"YYYY", "2024"},
        {"hh:nn:ss", "14:07:09"},
        {"hh:mm", "14:07"},  // m after h is the minute
        {"h:n:s.zzz", "14:7:9.045"},
        {"z", "45"},
        {"ddd dddd", "ter terça-feira"},
        {"mmm mmmm", "mar março"},
        {"hh:nn am/pm", "02:07 pm"},
        {"h AM/PM", "2 PM"},
        {"h a/p", "2 p"},
        {"c", "05/03/2024 14:07:09"},
        {"ddddd", "05/03/2024"},
        {"t", "14:07"},
        {"tt", "14:07:09"},
        {"dd 'de' mmmm", "05 de março"},
        {"\"Dia\" d", "Dia 5"},
        {"yyyymmdd", "20240305"},
        {"DDMMYYYY", "05032024"},
        {"dd/mm/yyyy hh:mm", "05/03/2024 14:07"},
        {"dd.mm.yyyy", "05.03.2024"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.Format, t), c.Expected) << c.Format;
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(DateTimeToStr(EncodeDate(1999, 12, 31)), "31/12/1999");
    EXPECT_EQ(DateToStr(t), "05/03/2024");
    EXPECT_EQ(TimeToStr(t), "14:07:09");
    EXPECT_EQ(FormatDateTime("hh:nn", EncodeTime(0, 30, 0, 0)), "00:30");
    EXPECT_EQ(FormatDateTime("h am/pm", EncodeTime(0, 30, 0, 0)), "12 am");

    TFormatSettings other;
    other.DateSeparator = '-';
    other.TimeSeparator = '.';
    TScopedFormatSettings scope(other);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", t), "05-03-2024 14.07");
}

TEST(DateTime, EncodeDecodeAndArithmetic) {
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(EncodeDate(2024, 3, 5), 45356.0);
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    Word y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    DecodeDate(45356.75, y, m, d);
    DecodeTime(45356.75, h, n, s, ms);
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(h, 18);
    EXPECT_EQ(n, 0);
    DecodeDate(EncodeDate(2000, 2, 29), y, m, d);
    EXPECT_EQ(d, 29);
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
    EXPECT_EQ(ms, 999);
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3);  // Tuesday
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 1, 31), 1), EncodeDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 1, 15), -2), EncodeDate(2023, 11, 15));
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 1, 15) + 0.25, 12), EncodeDate(2025, 1, 15) + 0.25);
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    // Values far outside the calendar have no date; they must not overflow.
    for (double v : {1e300, -1e300, std::nan("")}) {
        DecodeDate(v, y, m, d);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(FormatDateTime("hh:nn", v), "00:00");
    }
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST(Calendar, DayNumbersLeapYearsAndMonthLengths) {
    struct Case {
        int y, m, d;
        Int64 day;
    } cases[] = {{1899, 12, 30, 0},       {1900, 1, 1, 2},        {1900, 3, 1, 61},
                 {2000, 2, 29, 36585},    {2000, 3, 1, 36586},    {1, 1, 1, -693593},
                 {9999, 12, 31, 2958465}, {1600, 2, 29, -109512}, {2024, 2, 29, 45351}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        EXPECT_EQ(calendar::DayNumber(c.y, c.m, c.d), c.day);
        Int64 y = 0;
        int m = 0, d = 0;
        calendar::CivilDate(c.day, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
    // every day of the years 1..9999 comes back as itself, one after the other
    Int64 y = 0;
    int m = 0, d = 0, checked = 0;
    for (Int64 day = -693593; day <= 2958465; ++day) {
        calendar::CivilDate(day, y, m, d);
        if (calendar::DayNumber(y, m, d) != day || !calendar::IsValidDate(y, m, d)) {
            ADD_FAILURE() << "day " << day;
            break;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 3652059);
    EXPECT_EQ(calendar::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(calendar::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(calendar::DaysInMonth(2023, 2), 28);
    EXPECT_EQ(calendar::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(calendar::DaysInMonth(2024, 13), 0);
    EXPECT_FALSE(calendar::IsValidDate(2023, 2, 29));
    EXPECT_FALSE(calendar::IsValidDate(10000, 1, 1));
    EXPECT_FALSE(calendar::IsValidDate(0, 12, 31));
}

TEST(DateTime, ClockIsInjectable) {
    TDateTime fixed = EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 0, 0);
    {
        TScopedClock clock(fixed);
        EXPECT_DOUBLE_EQ(Now(), fixed);
        EXPECT_DOUBLE_EQ(Date(), EncodeDate(2024, 3, 5));
        EXPECT_DOUBLE_EQ(Time(), EncodeTime(10, 30, 0, 0));
    }
    EXPECT_GT(Now().Value, EncodeDate(2020, 1, 1).Value);
}

TEST(StrToDate, ParsesShortDatesAndReportsBadInput) {
    TScopedFormatSettings br;
    TScopedClock clock(EncodeDate(2024, 6, 1));
    EXPECT_DOUBLE_EQ(StrToDate("05/03/2024"), EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(StrToDate(" 5/3/2024 "), EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(StrToDate("05/03/24"), EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(StrToDate("05/03/80"), EncodeDate(1980, 3, 5));
    EXPECT_DOUBLE_EQ(StrToDate("05/03"), EncodeDate(2024, 3, 5));  // the current year
    EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024 14:07:09"), EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024"), EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(StrToTime("14:07"), EncodeTime(14, 7, 0, 0));
    EXPECT_DOUBLE_EQ(StrToTime("2:07 PM"), EncodeTime(14, 7, 0, 0));

    struct Bad {
        const char* Text;
        const char* Message;
    };
    const Bad bad[] = {
        {"31/02/2020", "'31/02/2020' is not a valid date"},
        {"", "'' is not a valid date"},
        {"  /  /    ", "'  /  /    ' is not a valid date"},
        {"2020-01-01", "'2020-01-01' is not a valid date"},
        {"05/13/2024", "'05/13/2024' is not a valid date"},
        {"05/03/2024x", "'05/03/2024x' is not a valid date"},
        {"abc", "'abc' is not a valid date"},
    };
    for (const auto& b : bad) {
        try {
            StrToDate(b.Text);
            ADD_FAILURE() << b.Text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, b.Message);
        }
    }
    EXPECT_THROW(StrToTime("25:00"), EConvertError);
    EXPECT_THROW(StrToDateTime("05/03/2024 99:00"), EConvertError);
    EXPECT_DOUBLE_EQ(StrToDateDef("x", 1.0), 1.0);
}
