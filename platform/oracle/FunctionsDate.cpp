// Oracle's date functions and date arithmetic as SQLite functions: a DATE is a day number with
// its time to the whole second.
#include "oracle/FunctionsSupport.h"

namespace ora::sqlfn {

namespace {

void f_date(sqlite3_context* c, int, sqlite3_value** v) {
    if (!ResultAsStored(c, v[0])) ResultDate(c, ParseDateLoose(RawText(v[0])));
}

void f_datecol(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    ResultDate(c, DateArg(c, v[0]));
}

// date + days, date - days: the date to the whole second.
template <char Op>
void f_date_arith(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1])) return sqlite3_result_null(c);
    double d = DateArg(c, v[0]), n = Num(c, v[1]);
    ResultDate(c, Op == '+' ? d + n : d - n);
}

// date - date: the days between them, counted in whole seconds so the difference is exact.
void f_date_diff(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1])) return sqlite3_result_null(c);
    ResultNumber(c, (WholeSeconds(DateArg(c, v[0])) - WholeSeconds(DateArg(c, v[1]))) / 86400);
}

void f_trunc_date(sqlite3_context* c, int n, sqlite3_value** v) {
    if (IsNull(v[0]) || (n > 1 && IsNull(v[1]))) return sqlite3_result_null(c);
    ResultDate(c, TruncDate(DateArg(c, v[0]), n > 1 ? Text(c, v[1]) : String("DD")));
}

void f_round_date(sqlite3_context* c, int n, sqlite3_value** v) {
    if (IsNull(v[0]) || (n > 1 && IsNull(v[1]))) return sqlite3_result_null(c);
    ResultDate(c, RoundDate(DateArg(c, v[0]), n > 1 ? Text(c, v[1]) : String("DD")));
}

void f_extract(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[1])) return sqlite3_result_null(c);
    String field = unicode::Upper(Text(c, v[0]));
    DateParts p = DecodeDate(DateArg(c, v[1]));
    if (field == "YEAR") return sqlite3_result_int64(c, p.Year);
    if (field == "MONTH") return sqlite3_result_int64(c, p.Month);
    if (field == "DAY") return sqlite3_result_int64(c, p.Day);
    if (field == "HOUR") return sqlite3_result_int64(c, p.Hour);
    if (field == "MINUTE") return sqlite3_result_int64(c, p.Minute);
    if (field == "SECOND") return sqlite3_result_int64(c, p.Second);
    RaiseOra(907, "missing right parenthesis");
}

void f_add_months(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1])) return sqlite3_result_null(c);
    ResultDate(c, AddMonths(DateArg(c, v[0]), IntArg(c, v[1])));
}

void f_last_day(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    ResultDate(c, LastDay(DateArg(c, v[0])));
}

void f_months_between(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1])) return sqlite3_result_null(c);
    ResultNumber(c, MonthsBetween(DateArg(c, v[0]), DateArg(c, v[1])));
}

void f_next_day(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1])) return sqlite3_result_null(c);
    double d = DateArg(c, v[0]);
    String name = unicode::Upper(Text(c, v[1]));
    static const char* names[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};
    static const char* en[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    int want = -1;
    for (int k = 0; k < 7; ++k)
        if (name.rfind(names[k], 0) == 0 || name.rfind(en[k], 0) == 0) want = k + 1;
    if (want < 0) RaiseOra(1846, "not a valid day of the week");
    int dow = DayOfWeek(d);
    int add = (want - dow + 7) % 7;
    ResultDate(c, d + (add == 0 ? 7 : add));
}

void f_sysdate(sqlite3_context* c, int, sqlite3_value**) {
    ResultDate(c, S(c)->Now());
}

}  // namespace

// The date functions: their catalogue entries, and the ones the translator writes for dates
const FunctionKind& DateFunctions() {
    static const FunctionKind kind{
        {
            {{"EXTRACT", "ora_extract", DataKind::Number, 2, 2}, Guard<f_extract>, 2, true},
            {{"ADD_MONTHS", "ora_add_months", DataKind::Date, 2, 2}, Guard<f_add_months>, 2, true},
            {{"LAST_DAY", "ora_last_day", DataKind::Date, 1, 1}, Guard<f_last_day>, 1, true},
            {{"MONTHS_BETWEEN", "ora_months_between", DataKind::Number, 2, 2},
             Guard<f_months_between>,
             2,
             true},
            {{"NEXT_DAY", "ora_next_day", DataKind::Date, 2, 2}, Guard<f_next_day>, 2, true},
        },
        {
            {"ora_date", 1, Guard<f_date>, true},
            {"ora_datecol", 1, Guard<f_datecol>, true},
            {"ora_date_add", 2, Guard<f_date_arith<'+'>>, true},
            {"ora_date_sub", 2, Guard<f_date_arith<'-'>>, true},
            {"ora_date_diff", 2, Guard<f_date_diff>, true},
            {"ora_trunc_date", -1, Guard<f_trunc_date>, true},
            {"ora_round_date", -1, Guard<f_round_date>, true},
            {"ora_sysdate", 0, Guard<f_sysdate>, false},
        },
        nullptr,
    };
    return kind;
}

}  // namespace ora::sqlfn
