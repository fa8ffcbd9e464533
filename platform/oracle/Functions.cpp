// Oracle's functions and conversions as SQLite user functions ("ora_*"), registered on every
// connection with the session as user data, and the virtual tables behind TABLE(fn(...)).
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "oracle/Internal.h"
#include "rtl/Unicode.h"

namespace ora {

namespace {

Session::Impl* S(sqlite3_context* c) {
    return static_cast<Session::Impl*>(sqlite3_user_data(c));
}

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

template <Fn F>
void Guard(sqlite3_context* c, int n, sqlite3_value** v) {
    try {
        F(c, n, v);
    } catch (...) {
        S(c)->pending = std::current_exception();
        sqlite3_result_error(c, "ORA", -1);
    }
}

constexpr Int64 kMaxText = 32767;

bool IsNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// A number result as NUMBER keeps it (15 significant digits, ORA-01426 past its range).
void ResultNumber(sqlite3_context* c, double d) {
    d = DecimalNumber(d);
    if (std::fabs(d) < 9.0e18 && static_cast<double>(static_cast<Int64>(d)) == d)
        sqlite3_result_int64(c, static_cast<Int64>(d));
    else
        sqlite3_result_double(c, d);
}

// A date result as DATE keeps it (whole seconds, ORA-01841 outside years 1 to 9999).
void ResultDate(sqlite3_context* c, double d) {
    sqlite3_result_double(c, DateValue(d));
}

void ResultText(sqlite3_context* c, const String& s) {
    if (s.empty())
        sqlite3_result_null(c);
    else
        sqlite3_result_text(c, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

String RawText(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    int n = sqlite3_value_bytes(v);
    return t ? String(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : String();
}

// Text of a value as Oracle converts it: numbers with the NLS decimal character.
String Text(sqlite3_context* c, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return IntegerText(sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            return NumberText(sqlite3_value_double(v), S(c)->nls.Decimal);
        case SQLITE_NULL:
            return String();
        default:
            return RawText(v);
    }
}

// A number as Oracle converts it; raises ORA-01722 for text that is not one.
double Num(sqlite3_context* c, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return static_cast<double>(sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            return sqlite3_value_double(v);
        default: {
            auto r = ParseNumber(RawText(v), S(c)->nls);
            if (!r) RaiseOra(1722, "invalid number");
            return *r;
        }
    }
}

int IntArg(sqlite3_context* c, sqlite3_value* v) {
    double d = Num(c, v);
    if (d > 2e9) return 2000000000;
    if (d < -2e9) return -2000000000;
    return static_cast<int>(std::trunc(d));
}

double DateArg(sqlite3_context* c, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return static_cast<double>(sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            return sqlite3_value_double(v);
        default:
            return ParseDateLoose(RawText(v));
    }
}

using unicode::CharCount;
using unicode::CharStarts;

// ---------------------------------------------------------------------------------------------

void f_num(sqlite3_context* c, int, sqlite3_value** v) {
    switch (sqlite3_value_type(v[0])) {
        case SQLITE_NULL:
            sqlite3_result_null(c);
            return;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            sqlite3_result_value(c, v[0]);
            return;
        default:
            ResultNumber(c, Num(c, v[0]));
    }
}

void f_date(sqlite3_context* c, int, sqlite3_value** v) {
    switch (sqlite3_value_type(v[0])) {
        case SQLITE_NULL:
            sqlite3_result_null(c);
            return;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            sqlite3_result_value(c, v[0]);
            return;
        default:
            ResultDate(c, ParseDateLoose(RawText(v[0])));
    }
}

void f_datecol(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    ResultDate(c, DateArg(c, v[0]));
}

// + - * of numbers: two integers give their exact integer while it fits, anything else the decimal
// result.
template <char Op>
void f_arith(sqlite3_context* c, int, sqlite3_value** v) {
    int ta = sqlite3_value_type(v[0]), tb = sqlite3_value_type(v[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return sqlite3_result_null(c);
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        Int64 a = sqlite3_value_int64(v[0]), b = sqlite3_value_int64(v[1]), r = 0;
        bool over = Op == '+'   ? __builtin_add_overflow(a, b, &r)
                    : Op == '-' ? __builtin_sub_overflow(a, b, &r)
                                : __builtin_mul_overflow(a, b, &r);
        if (!over) return sqlite3_result_int64(c, r);
    }
    double a = Num(c, v[0]), b = Num(c, v[1]);
    ResultNumber(c, Op == '+' ? a + b : Op == '-' ? a - b : a * b);
}

// A chain of arithmetic written flat: ora_arith(a, step, b, step, c ...) folds from the left with
// the steps of ora_add, ora_sub, ora_mul, ora_div, ora_date_add, ora_date_sub, ora_date_diff (and
// ora_date_add of a number and a date), with their results, so that a long chain needs no nesting
// in the SQL. Steps: 1 +, 2 -, 3 *, 4 /, 5 date + n, 6 date - n, 7 date - date, 8 n + date.
void f_arith_chain(sqlite3_context* c, int n, sqlite3_value** v) {
    // the value so far: a number (integer or decimal) or a date; the first operand as given
    struct Value {
        bool null = false;
        bool integer = false;
        Int64 i = 0;
        double d = 0;
        sqlite3_value* given = nullptr;
    } acc;
    acc.given = v[0];
    acc.null = IsNull(v[0]);
    auto number = [&]() {
        return acc.given ? Num(c, acc.given) : acc.integer ? static_cast<double>(acc.i) : acc.d;
    };
    auto date = [&]() { return acc.given ? DateArg(c, acc.given) : acc.d; };
    auto setNumber = [&](double d) {
        d = DecimalNumber(d);
        acc.given = nullptr;
        acc.integer = d == std::floor(d) && std::fabs(d) < 9.0e18;
        if (acc.integer)
            acc.i = static_cast<Int64>(d);
        else
            acc.d = d;
    };
    auto setDate = [&](double d) {
        acc.given = nullptr;
        acc.integer = false;
        acc.d = DateValue(d);
    };
    auto seconds = [](double d) {
        double day = std::floor(d);
        return day * 86400 + std::nearbyint((d - day) * 86400);
    };
    for (int k = 1; k + 1 < n; k += 2) {
        sqlite3_value* b = v[k + 1];
        if (acc.null || IsNull(b)) {
            acc.null = true;
            continue;
        }
        int step = sqlite3_value_int(v[k]);
        switch (step) {
            case 1:
            case 2:
            case 3: {
                const bool accInteger =
                    acc.given ? sqlite3_value_type(acc.given) == SQLITE_INTEGER : acc.integer;
                if (accInteger && sqlite3_value_type(b) == SQLITE_INTEGER) {
                    Int64 x = acc.given ? sqlite3_value_int64(acc.given) : acc.i, y = sqlite3_value_int64(b),
                          r = 0;
                    bool over = step == 1   ? __builtin_add_overflow(x, y, &r)
                                : step == 2 ? __builtin_sub_overflow(x, y, &r)
                                            : __builtin_mul_overflow(x, y, &r);
                    if (!over) {
                        acc.given = nullptr;
                        acc.integer = true;
                        acc.i = r;
                        break;
                    }
                }
                double x = number(), y = Num(c, b);
                setNumber(step == 1 ? x + y : step == 2 ? x - y : x * y);
                break;
            }
            case 4: {
                double y = Num(c, b);
                if (y == 0) RaiseOra(1476, "divisor is equal to zero");
                setNumber(number() / y);
                break;
            }
            case 5:
                setDate(date() + Num(c, b));
                break;
            case 6:
                setDate(date() - Num(c, b));
                break;
            case 7:
                setNumber((seconds(date()) - seconds(DateArg(c, b))) / 86400);
                break;
            case 8:
                setDate(DateArg(c, b) + number());
                break;
            default:
                RaiseOra(600,
                         "internal error code, arguments: [ora_arith step " + std::to_string(step) + "]");
        }
    }
    if (acc.null) return sqlite3_result_null(c);
    if (acc.given) return sqlite3_result_value(c, acc.given);
    if (acc.integer) return sqlite3_result_int64(c, acc.i);
    sqlite3_result_double(c, acc.d);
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
    auto seconds = [](double d) {
        double day = std::floor(d);
        return day * 86400 + std::nearbyint((d - day) * 86400);
    };
    ResultNumber(c, (seconds(DateArg(c, v[0])) - seconds(DateArg(c, v[1]))) / 86400);
}

void f_div(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1])) return sqlite3_result_null(c);
    double b = Num(c, v[1]);
    if (b == 0) RaiseOra(1476, "divisor is equal to zero");
    double a = Num(c, v[0]);
    ResultNumber(c, a / b);
}

void f_concat(sqlite3_context* c, int n, sqlite3_value** v) {
    String r;
    for (int i = 0; i < n; ++i) {
        switch (sqlite3_value_type(v[i])) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
                r += IntegerText(sqlite3_value_int64(v[i]));
                break;
            case SQLITE_FLOAT:
                r += NumberText(sqlite3_value_double(v[i]), S(c)->nls.Decimal);
                break;
            default: {
                const unsigned char* t = sqlite3_value_text(v[i]);
                if (t)
                    r.append(reinterpret_cast<const char*>(t),
                             static_cast<size_t>(sqlite3_value_bytes(v[i])));
            }
        }
    }
    ResultText(c, r);
}

void f_upper(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    ResultText(c, unicode::Upper(Text(c, v[0])));
}

void f_lower(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    ResultText(c, unicode::Lower(Text(c, v[0])));
}

void f_initcap(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    ResultText(c, unicode::InitCap(Text(c, v[0])));
}

void f_substr(sqlite3_context* c, int n, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1]) || (n > 2 && IsNull(v[2]))) return sqlite3_result_null(c);
    String s = Text(c, v[0]);
    auto starts = CharStarts(s);
    Int64 len = static_cast<Int64>(starts.size());
    Int64 pos = IntArg(c, v[1]);
    if (pos == 0) pos = 1;
    if (pos < 0) pos = len + pos + 1;
    if (pos < 1 || pos > len) return sqlite3_result_null(c);
    Int64 count = n > 2 ? static_cast<Int64>(std::trunc(Num(c, v[2]))) : len;
    if (count < 1) return sqlite3_result_null(c);
    Int64 endChar = std::min(len, pos - 1 + count);
    size_t b = starts[static_cast<size_t>(pos - 1)];
    size_t e = endChar >= len ? s.size() : starts[static_cast<size_t>(endChar)];
    ResultText(c, s.substr(b, e - b));
}

void f_length(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    String s = Text(c, v[0]);
    if (s.empty()) return sqlite3_result_null(c);
    sqlite3_result_int64(c, static_cast<Int64>(CharCount(s)));
}

void f_lengthb(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    sqlite3_result_int64(c, static_cast<Int64>(Text(c, v[0]).size()));
}

void f_instr(sqlite3_context* c, int n, sqlite3_value** v) {
    for (int i = 0; i < n; ++i)
        if (IsNull(v[i])) return sqlite3_result_null(c);
    String s = Text(c, v[0]), sub = Text(c, v[1]);
    Int64 pos = n > 2 ? IntArg(c, v[2]) : 1;
    Int64 occ = n > 3 ? IntArg(c, v[3]) : 1;
    if (occ < 1) RaiseOra(1428, "argument '" + std::to_string(occ) + "' is out of range");
    if (pos == 0) return sqlite3_result_int64(c, 0);
    auto starts = CharStarts(s);
    Int64 len = static_cast<Int64>(starts.size());
    auto charAt = [&](size_t byte) {
        return static_cast<Int64>(std::lower_bound(starts.begin(), starts.end(), byte) - starts.begin()) + 1;
    };
    if (pos > 0) {
        if (pos > len) return sqlite3_result_int64(c, 0);
        size_t from = starts[static_cast<size_t>(pos - 1)];
        for (;;) {
            size_t f = s.find(sub, from);
            if (f == String::npos) return sqlite3_result_int64(c, 0);
            if (--occ == 0) return sqlite3_result_int64(c, charAt(f));
            from = f + 1;
        }
    }
    // negative position: search backwards from that character
    Int64 startChar = len + pos + 1;
    if (startChar < 1) return sqlite3_result_int64(c, 0);
    size_t from = starts[static_cast<size_t>(startChar - 1)];
    for (;;) {
        size_t f = s.rfind(sub, from);
        if (f == String::npos) return sqlite3_result_int64(c, 0);
        if (--occ == 0) return sqlite3_result_int64(c, charAt(f));
        if (f == 0) return sqlite3_result_int64(c, 0);
        from = f - 1;
    }
}

void Pad(sqlite3_context* c, int n, sqlite3_value** v, bool left) {
    if (IsNull(v[0]) || IsNull(v[1]) || (n > 2 && IsNull(v[2]))) return sqlite3_result_null(c);
    String s = Text(c, v[0]);
    Int64 width = static_cast<Int64>(std::trunc(Num(c, v[1])));
    String pad = n > 2 ? Text(c, v[2]) : String(" ");
    if (width <= 0 || pad.empty()) return sqlite3_result_null(c);
    if (width > kMaxText) width = kMaxText;  // the longest text a SQL expression holds
    auto starts = CharStarts(s);
    Int64 len = static_cast<Int64>(starts.size());
    if (len >= width)
        return ResultText(c, s.substr(0, width >= len ? s.size() : starts[static_cast<size_t>(width)]));
    auto padStarts = CharStarts(pad);
    String fill;
    Int64 need = width - len;
    for (Int64 k = 0; k < need; ++k) {
        size_t pi = static_cast<size_t>(k) % padStarts.size();
        size_t b = padStarts[pi], e = pi + 1 < padStarts.size() ? padStarts[pi + 1] : pad.size();
        fill.append(pad, b, e - b);
    }
    ResultText(c, left ? fill + s : s + fill);
}

void f_lpad(sqlite3_context* c, int n, sqlite3_value** v) {
    Pad(c, n, v, true);
}
void f_rpad(sqlite3_context* c, int n, sqlite3_value** v) {
    Pad(c, n, v, false);
}

void Trim(sqlite3_context* c, int n, sqlite3_value** v, bool left, bool right) {
    if (IsNull(v[0]) || (n > 1 && IsNull(v[1]))) return sqlite3_result_null(c);
    String s = Text(c, v[0]);
    String set = n > 1 ? Text(c, v[1]) : String(" ");
    auto in = [&](size_t b, size_t e) { return set.find(s.substr(b, e - b)) != String::npos; };
    auto starts = CharStarts(s);
    size_t first = 0, last = starts.size();
    auto endOf = [&](size_t k) { return k + 1 < starts.size() ? starts[k + 1] : s.size(); };
    if (left)
        while (first < last && in(starts[first], endOf(first))) ++first;
    if (right)
        while (last > first && in(starts[last - 1], endOf(last - 1))) --last;
    if (first >= last) return sqlite3_result_null(c);
    ResultText(c, s.substr(starts[first], endOf(last - 1) - starts[first]));
}

void f_trim(sqlite3_context* c, int n, sqlite3_value** v) {
    Trim(c, n, v, true, true);
}
void f_ltrim(sqlite3_context* c, int n, sqlite3_value** v) {
    Trim(c, n, v, true, false);
}
void f_rtrim(sqlite3_context* c, int n, sqlite3_value** v) {
    Trim(c, n, v, false, true);
}

void f_replace(sqlite3_context* c, int n, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    String s = Text(c, v[0]);
    String from = IsNull(v[1]) ? String() : Text(c, v[1]);
    String to = n > 2 && !IsNull(v[2]) ? Text(c, v[2]) : String();
    if (from.empty()) return ResultText(c, s);
    String r;
    size_t p = 0;
    for (;;) {
        size_t f = s.find(from, p);
        if (f == String::npos) break;
        r.append(s, p, f - p);
        r += to;
        p = f + from.size();
    }
    r.append(s, p, String::npos);
    ResultText(c, r);
}

void f_translate(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1]) || IsNull(v[2])) return sqlite3_result_null(c);
    String s = Text(c, v[0]), from = Text(c, v[1]), to = Text(c, v[2]);
    auto split = [](const String& x) {
        std::vector<String> r;
        auto st = CharStarts(x);
        for (size_t k = 0; k < st.size(); ++k)
            r.push_back(x.substr(st[k], (k + 1 < st.size() ? st[k + 1] : x.size()) - st[k]));
        return r;
    };
    auto sc = split(s), fc = split(from), tc = split(to);
    String r;
    for (const auto& ch : sc) {
        auto it = std::find(fc.begin(), fc.end(), ch);
        if (it == fc.end()) {
            r += ch;
            continue;
        }
        size_t k = static_cast<size_t>(it - fc.begin());
        if (k < tc.size()) r += tc[k];
    }
    ResultText(c, r);
}

void f_chr(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    Int64 code = static_cast<Int64>(Num(c, v[0]));
    String r;
    if (code < 0x80) {
        r += static_cast<char>(code);
    } else if (code < 0x100) {  // the single-byte code page of the original database
        unicode::Append(r, static_cast<char32_t>(code));
    } else {
        r += '?';
    }
    if (code == 0) return sqlite3_result_text(c, "\0", 1, SQLITE_TRANSIENT);
    ResultText(c, r);
}

void f_ascii(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    String s = Text(c, v[0]);
    if (s.empty()) return sqlite3_result_null(c);
    size_t i = 0;
    sqlite3_result_int64(c, static_cast<Int64>(unicode::Decode(s, i)));
}

#define NUM1(NAME, EXPR)                                    \
    void NAME(sqlite3_context* c, int, sqlite3_value** v) { \
        if (IsNull(v[0])) return sqlite3_result_null(c);    \
        double x = Num(c, v[0]);                            \
        ResultNumber(c, (EXPR));                            \
    }

NUM1(f_abs, std::fabs(x))
NUM1(f_sign, static_cast<double>((x > 0) - (x < 0)))
NUM1(f_ceil, std::ceil(CleanDouble(x)))
NUM1(f_floor, std::floor(CleanDouble(x)))
NUM1(f_exp, std::exp(x))

void f_abs_fast(sqlite3_context* c, int n, sqlite3_value** v) {
    if (sqlite3_value_type(v[0]) == SQLITE_INTEGER) {
        Int64 x = sqlite3_value_int64(v[0]);
        if (x != INT64_MIN) return sqlite3_result_int64(c, x < 0 ? -x : x);
    }
    f_abs(c, n, v);
}

void f_sqrt(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    double x = Num(c, v[0]);
    if (x < 0) RaiseOra(1428, "argument '" + NumberText(x, S(c)->nls.Decimal) + "' is out of range");
    ResultNumber(c, std::sqrt(x));
}

void f_ln(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    double x = Num(c, v[0]);
    if (x <= 0) RaiseOra(1428, "argument '" + NumberText(x, S(c)->nls.Decimal) + "' is out of range");
    ResultNumber(c, std::log(x));
}

void f_log(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1])) return sqlite3_result_null(c);
    double b = Num(c, v[0]), x = Num(c, v[1]);
    if (b <= 0 || b == 1 || x <= 0) RaiseOra(1428, "argument is out of range");
    ResultNumber(c, std::log(x) / std::log(b));
}

void f_power(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1])) return sqlite3_result_null(c);
    ResultNumber(c, std::pow(Num(c, v[0]), Num(c, v[1])));
}

void f_mod(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1])) return sqlite3_result_null(c);
    if (sqlite3_value_type(v[0]) == SQLITE_INTEGER && sqlite3_value_type(v[1]) == SQLITE_INTEGER) {
        Int64 a = sqlite3_value_int64(v[0]), b = sqlite3_value_int64(v[1]);
        if (b == 0) return sqlite3_result_int64(c, a);
        if (b == -1) return sqlite3_result_int64(c, 0);
        return sqlite3_result_int64(c, a % b);
    }
    double a = Num(c, v[0]), b = Num(c, v[1]);
    if (b == 0) return ResultNumber(c, a);
    ResultNumber(c, CleanDouble(a - b * std::trunc(CleanDouble(a / b))));
}

void f_remainder(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1])) return sqlite3_result_null(c);
    double a = Num(c, v[0]), b = Num(c, v[1]);
    if (b == 0) RaiseOra(1476, "divisor is equal to zero");
    ResultNumber(c, CleanDouble(a - b * std::nearbyint(a / b)));
}

void f_bitand(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1])) return sqlite3_result_null(c);
    sqlite3_result_int64(c, static_cast<Int64>(Num(c, v[0])) & static_cast<Int64>(Num(c, v[1])));
}

void f_trunc_num(sqlite3_context* c, int n, sqlite3_value** v) {
    if (IsNull(v[0]) || (n > 1 && IsNull(v[1]))) return sqlite3_result_null(c);
    if (sqlite3_value_type(v[0]) == SQLITE_INTEGER && n == 1) return sqlite3_result_value(c, v[0]);
    ResultNumber(c, TruncDecimal(Num(c, v[0]), n > 1 ? IntArg(c, v[1]) : 0));
}

void f_round_num(sqlite3_context* c, int n, sqlite3_value** v) {
    if (IsNull(v[0]) || (n > 1 && IsNull(v[1]))) return sqlite3_result_null(c);
    if (sqlite3_value_type(v[0]) == SQLITE_INTEGER && n == 1) return sqlite3_result_value(c, v[0]);
    ResultNumber(c, RoundDecimal(Num(c, v[0]), n > 1 ? IntArg(c, v[1]) : 0));
}

void f_trunc_date(sqlite3_context* c, int n, sqlite3_value** v) {
    if (IsNull(v[0]) || (n > 1 && IsNull(v[1]))) return sqlite3_result_null(c);
    ResultDate(c, TruncDate(DateArg(c, v[0]), n > 1 ? Text(c, v[1]) : String("DD")));
}

void f_round_date(sqlite3_context* c, int n, sqlite3_value** v) {
    if (IsNull(v[0]) || (n > 1 && IsNull(v[1]))) return sqlite3_result_null(c);
    ResultDate(c, RoundDate(DateArg(c, v[0]), n > 1 ? Text(c, v[1]) : String("DD")));
}

void f_char_date(sqlite3_context* c, int n, sqlite3_value** v) {
    if (IsNull(v[0]) || (n > 1 && IsNull(v[1]))) return sqlite3_result_null(c);
    ResultText(c, FormatDate(DateArg(c, v[0]), n > 1 ? Text(c, v[1]) : S(c)->nls.DateFormat));
}

// The session's number settings with those a function's nlsparam names ("NLS_NUMERIC_CHARACTERS =
// ',.' NLS_CURRENCY = 'R$'", each quote written twice inside the literal), as TO_CHAR and TO_NUMBER
// take it. A text that is not such a list raises ORA-12702.
Nls WithNlsParam(const Nls& session, const String& param) {
    Nls nls = session;
    const auto invalid = [] { RaiseOra(12702, "invalid NLS parameter string used in SQL function"); };
    size_t i = 0;
    const auto blanks = [&] {
        while (i < param.size() && std::isspace(static_cast<unsigned char>(param[i]))) ++i;
    };
    blanks();
    if (i == param.size()) invalid();
    while (i < param.size()) {
        size_t start = i;
        while (i < param.size() && (std::isalnum(static_cast<unsigned char>(param[i])) || param[i] == '_'))
            ++i;
        const String name = unicode::Upper(param.substr(start, i - start));
        blanks();
        if (name.empty() || i == param.size() || param[i] != '=') invalid();
        ++i;
        blanks();
        String value;
        if (i < param.size() && param[i] == '\'') {
            const size_t close = param.find('\'', i + 1);
            if (close == String::npos) invalid();
            value = param.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            start = i;
            while (i < param.size() && !std::isspace(static_cast<unsigned char>(param[i]))) ++i;
            value = param.substr(start, i - start);
        }
        if (name == "NLS_NUMERIC_CHARACTERS") {
            const auto bad = [](char ch) {
                return std::isdigit(static_cast<unsigned char>(ch)) || ch == '+' || ch == '-' || ch == '<' ||
                       ch == '>';
            };
            if (value.size() != 2 || value[0] == value[1] || bad(value[0]) || bad(value[1])) invalid();
            nls.Decimal = value[0];
            nls.Group = value[1];
        } else if (name == "NLS_CURRENCY") {
            if (value.empty() || value.size() > 10) invalid();
            nls.Currency = value;
        } else if (name != "NLS_ISO_CURRENCY" || value.empty()) {
            invalid();
        }
        blanks();
    }
    return nls;
}

void f_char_num(sqlite3_context* c, int n, sqlite3_value** v) {
    if (IsNull(v[0]) || (n > 1 && IsNull(v[1])) || (n > 2 && IsNull(v[2]))) return sqlite3_result_null(c);
    if (n == 1) return ResultText(c, Text(c, v[0]));
    const Nls nls = n > 2 ? WithNlsParam(S(c)->nls, Text(c, v[2])) : S(c)->nls;
    ResultText(c, FormatNumber(Num(c, v[0]), Text(c, v[1]), nls));
}

void f_to_char(sqlite3_context* c, int n, sqlite3_value** v) {
    int t = sqlite3_value_type(v[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return f_char_num(c, n, v);
    if (IsNull(v[0])) return sqlite3_result_null(c);
    ResultText(c, Text(c, v[0]));
}

void f_to_text(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    ResultText(c, Text(c, v[0]));
}

void f_datetext(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    ResultText(c, FormatDate(DateArg(c, v[0]), S(c)->nls.DateFormat));
}

void f_to_date(sqlite3_context* c, int n, sqlite3_value** v) {
    if (IsNull(v[0]) || (n > 1 && IsNull(v[1]))) return sqlite3_result_null(c);
    int t = sqlite3_value_type(v[0]);
    if (t == SQLITE_FLOAT && n == 1) return sqlite3_result_value(c, v[0]);
    String s = Text(c, v[0]);
    ResultDate(c, n > 1 ? ParseDate(s, Text(c, v[1]), S(c)->Now()) : ParseDateLoose(s));
}

void f_to_number(sqlite3_context* c, int n, sqlite3_value** v) {
    if (IsNull(v[0]) || (n > 1 && IsNull(v[1])) || (n > 2 && IsNull(v[2]))) return sqlite3_result_null(c);
    int t = sqlite3_value_type(v[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return sqlite3_result_value(c, v[0]);
    if (n == 1) return ResultNumber(c, Num(c, v[0]));
    const Nls nls = n > 2 ? WithNlsParam(S(c)->nls, Text(c, v[2])) : S(c)->nls;
    auto r = ParseNumberFormat(Text(c, v[0]), Text(c, v[1]), nls);
    if (!r) RaiseOra(1722, "invalid number");
    ResultNumber(c, *r);
}

// DECODE's text search value as the key compares with it: a number when the key is one.
void f_decode_search(sqlite3_context* c, int, sqlite3_value** v) {
    const int k = sqlite3_value_type(v[0]);
    if ((k == SQLITE_INTEGER || k == SQLITE_FLOAT) && sqlite3_value_type(v[1]) == SQLITE_TEXT)
        return ResultNumber(c, Num(c, v[1]));
    sqlite3_result_value(c, v[1]);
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

void Extreme(sqlite3_context* c, int n, sqlite3_value** v, bool greatest) {
    for (int i = 0; i < n; ++i)
        if (IsNull(v[i])) return sqlite3_result_null(c);
    int t = sqlite3_value_type(v[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        int best = 0;
        double bv = Num(c, v[0]);
        for (int i = 1; i < n; ++i) {
            double x = Num(c, v[i]);
            if (greatest ? x > bv : x < bv) {
                bv = x;
                best = i;
            }
        }
        int bt = sqlite3_value_type(v[best]);
        if (bt == SQLITE_INTEGER || bt == SQLITE_FLOAT) return sqlite3_result_value(c, v[best]);
        return ResultNumber(c, bv);
    }
    String bv = Text(c, v[0]);
    for (int i = 1; i < n; ++i) {
        String x = Text(c, v[i]);
        if (greatest ? x > bv : x < bv) bv = x;
    }
    ResultText(c, bv);
}

void f_greatest(sqlite3_context* c, int n, sqlite3_value** v) {
    Extreme(c, n, v, true);
}
void f_least(sqlite3_context* c, int n, sqlite3_value** v) {
    Extreme(c, n, v, false);
}

SqlCell CellOf(sqlite3_value* v) {
    SqlCell x;
    x.Type = sqlite3_value_type(v);
    switch (x.Type) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            x.I = sqlite3_value_int64(v);
            break;
        case SQLITE_FLOAT:
            x.D = sqlite3_value_double(v);
            break;
        default:
            x.Text = RawText(v);
    }
    return x;
}

void ResultCell(sqlite3_context* c, const SqlCell& x) {
    switch (x.Type) {
        case SQLITE_NULL:
            sqlite3_result_null(c);
            return;
        case SQLITE_INTEGER:
            sqlite3_result_int64(c, x.I);
            return;
        case SQLITE_FLOAT:
            sqlite3_result_double(c, x.D);
            return;
        case SQLITE_BLOB:
            sqlite3_result_blob(c, x.Text.data(), static_cast<int>(x.Text.size()), SQLITE_TRANSIENT);
            return;
        default:
            sqlite3_result_text(c, x.Text.data(), static_cast<int>(x.Text.size()), SQLITE_TRANSIENT);
    }
}

// ora_numcol(value, precision, scale), ora_textcol(value, size, column): the checks of INSERT and
// UPDATE values, made by CheckCell as binds passing the same checks are.
void f_numcol(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    ColumnCheck check;
    check.K = ColumnCheck::NumCol;
    check.Precision = sqlite3_value_int(v[1]);
    check.Scale = sqlite3_value_int(v[2]);
    ResultCell(c, CheckCell(CellOf(v[0]), check, S(c)->nls));
}

void f_textcol(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    ColumnCheck check;
    check.K = ColumnCheck::TextCol;
    check.Size = sqlite3_value_int64(v[1]);
    check.Column = RawText(v[2]);
    ResultCell(c, CheckCell(CellOf(v[0]), check, S(c)->nls));
}

void f_sysdate(sqlite3_context* c, int, sqlite3_value**) {
    ResultDate(c, S(c)->Now());
}
void f_user(sqlite3_context* c, int, sqlite3_value**) {
    ResultText(c, S(c)->user);
}
void f_uid(sqlite3_context* c, int, sqlite3_value**) {
    sqlite3_result_int64(c, S(c)->uid);
}

String HostName() {
    char buf[256] = {0};
    if (gethostname(buf, sizeof buf - 1) != 0) return "localhost";
    return buf;
}

void f_sys_context(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1])) return sqlite3_result_null(c);
    String ns = unicode::Upper(Text(c, v[0])), key = unicode::Upper(Text(c, v[1]));
    Session::Impl* s = S(c);
    if (ns != "USERENV") return sqlite3_result_null(c);
    if (key == "SESSION_USER" || key == "CURRENT_USER" || key == "CURRENT_SCHEMA" || key == "PROXY_USER")
        return ResultText(c, s->user);
    if (key == "SESSION_USERID" || key == "CURRENT_USERID") return sqlite3_result_int64(c, s->uid);
    String val = s->db->Environment(key);
    if (!val.empty()) return ResultText(c, val);
    if (key == "SERVER_HOST" || key == "HOST" || key == "TERMINAL") return ResultText(c, HostName());
    if (key == "DB_NAME" || key == "INSTANCE_NAME" || key == "DB_UNIQUE_NAME") return ResultText(c, "TORVA");
    if (key == "OS_USER") {
        const char* u = std::getenv("USER");
        return ResultText(c, u ? u : "torva");
    }
    if (key == "IP_ADDRESS") return ResultText(c, "127.0.0.1");
    if (key == "LANGUAGE") return ResultText(c, "BRAZILIAN PORTUGUESE_BRAZIL.WE8MSWIN1252");
    if (key == "SESSIONID") return sqlite3_result_int64(c, reinterpret_cast<std::intptr_t>(s) & 0xFFFFFF);
    if (key == "MODULE" || key == "ACTION" || key == "CLIENT_INFO" || key == "CLIENT_IDENTIFIER")
        return sqlite3_result_null(c);
    RaiseOra(2003, "invalid USERENV parameter");
}

void f_userenv(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    String key = unicode::Upper(Text(c, v[0]));
    if (key == "SESSIONID") return sqlite3_result_int64(c, reinterpret_cast<std::intptr_t>(S(c)) & 0xFFFFFF);
    if (key == "TERMINAL") return ResultText(c, HostName());
    if (key == "LANGUAGE") return ResultText(c, "BRAZILIAN PORTUGUESE_BRAZIL.WE8MSWIN1252");
    RaiseOra(2003, "invalid USERENV parameter");
}

void f_nextval(sqlite3_context* c, int, sqlite3_value** v) {
    Session::Impl* s = S(c);
    String name = RawText(v[0]);
    Int64 val = s->DrawSequence(name);
    s->currval[name] = val;
    sqlite3_result_int64(c, val);
}

void f_currval(sqlite3_context* c, int, sqlite3_value** v) {
    Session::Impl* s = S(c);
    String name = RawText(v[0]);
    auto it = s->currval.find(name);
    if (it == s->currval.end())
        RaiseOra(8002, "sequence " + name + ".CURRVAL is not yet defined in this session");
    sqlite3_result_int64(c, it->second);
}

void DeleteRoutineRef(void* p) {
    delete static_cast<std::shared_ptr<Routine>*>(p);
}

void f_call(sqlite3_context* c, int n, sqlite3_value** v) {
    Session::Impl* s = S(c);
    auto* cached = static_cast<std::shared_ptr<Routine>*>(sqlite3_get_auxdata(c, 0));
    std::shared_ptr<Routine> r;
    if (cached) {
        r = *cached;
    } else {
        String name = RawText(v[0]);
        r = s->db->impl().FindRoutine(name);
        if (!r) RaiseOra(904, "\"" + name + "\": invalid identifier");
        sqlite3_set_auxdata(c, 0, new std::shared_ptr<Routine>(r), DeleteRoutineRef);
    }
    std::vector<Variant> args;
    args.reserve(static_cast<size_t>(n - 1));
    for (int i = 1; i < n; ++i) {
        DataKind k = static_cast<size_t>(i - 1) < r->Params.size()
                         ? r->Params[static_cast<size_t>(i - 1)].Kind
                         : DataKind::Unknown;
        args.push_back(ValueToVariant(v[i], k));
    }
    for (size_t i = args.size(); i < r->Params.size(); ++i)
        if (r->Params[i].Default) args.push_back(*r->Params[i].Default);
    Variant out;
    {
        DefinerScope definer(*s);
        out = r->Function(*s->self, std::span<const Variant>(args));
    }
    ResultVariant(c, out);
}

// ---------------------------------------------------------------------------------------------
// Table functions

constexpr int kTableFunctionArgs = 32;

struct TfTable {
    sqlite3_vtab base{};
    Session::Impl* s = nullptr;
    std::shared_ptr<Routine> r;
    int nArgs = 0;
};

struct TfCursor {
    sqlite3_vtab_cursor base{};
    std::vector<Row> rows;
    size_t i = 0;
};

int TfConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) {
    auto* s = static_cast<std::pair<Session::Impl*, std::shared_ptr<Routine>>*>(aux);
    auto* t = new TfTable();
    t->s = s->first;
    t->r = s->second;
    // without declared parameters, up to kTableFunctionArgs arguments (hidden columns of the table)
    t->nArgs = t->r->Params.empty() ? kTableFunctionArgs : static_cast<int>(t->r->Params.size());
    String ddl = "CREATE TABLE x(";
    for (size_t i = 0; i < t->r->Columns.size(); ++i)
        ddl += (i ? ", \"" : "\"") + UpperText(t->r->Columns[i].Name) + "\"";
    for (int i = 0; i < t->nArgs; ++i) ddl += ", \"$arg" + std::to_string(i) + "\" HIDDEN";
    ddl += ")";
    int rc = sqlite3_declare_vtab(db, ddl.c_str());
    if (rc != SQLITE_OK) {
        delete t;
        return rc;
    }
    *out = &t->base;
    return SQLITE_OK;
}

int TfDisconnect(sqlite3_vtab* v) {
    delete reinterpret_cast<TfTable*>(v);
    return SQLITE_OK;
}

int TfBestIndex(sqlite3_vtab* v, sqlite3_index_info* info) {
    auto* t = reinterpret_cast<TfTable*>(v);
    int ncols = static_cast<int>(t->r->Columns.size());
    std::vector<int> byArg(static_cast<size_t>(t->nArgs), -1);
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.iColumn < ncols || c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
        int a = c.iColumn - ncols;
        if (!c.usable) return SQLITE_CONSTRAINT;  // its argument must be known first
        byArg[static_cast<size_t>(a)] = i;
    }
    int count = 0;
    for (int a = 0; a < t->nArgs; ++a) {
        int ci = byArg[static_cast<size_t>(a)];
        if (ci < 0) break;
        info->aConstraintUsage[ci].argvIndex = ++count;
        info->aConstraintUsage[ci].omit = 1;
    }
    info->idxNum = count;
    info->estimatedCost = 10;
    info->estimatedRows = 100;
    return SQLITE_OK;
}

int TfOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    auto* c = new TfCursor();
    *out = &c->base;
    return SQLITE_OK;
}

int TfClose(sqlite3_vtab_cursor* c) {
    delete reinterpret_cast<TfCursor*>(c);
    return SQLITE_OK;
}

int TfFilter(sqlite3_vtab_cursor* cur, int idxNum, const char*, int argc, sqlite3_value** argv) {
    auto* c = reinterpret_cast<TfCursor*>(cur);
    auto* t = reinterpret_cast<TfTable*>(cur->pVtab);
    std::vector<Variant> args;
    for (int i = 0; i < argc && i < idxNum; ++i) {
        DataKind k = static_cast<size_t>(i) < t->r->Params.size() ? t->r->Params[static_cast<size_t>(i)].Kind
                                                                  : DataKind::Unknown;
        args.push_back(ValueToVariant(argv[i], k));
    }
    try {
        DefinerScope definer(*t->s);
        c->rows = t->r->Table(*t->s->self, std::span<const Variant>(args));
    } catch (...) {
        t->s->pending = std::current_exception();
        sqlite3_free(cur->pVtab->zErrMsg);
        cur->pVtab->zErrMsg = sqlite3_mprintf("ORA");
        return SQLITE_ERROR;
    }
    c->i = 0;
    return SQLITE_OK;
}

int TfNext(sqlite3_vtab_cursor* cur) {
    ++reinterpret_cast<TfCursor*>(cur)->i;
    return SQLITE_OK;
}

int TfEof(sqlite3_vtab_cursor* cur) {
    auto* c = reinterpret_cast<TfCursor*>(cur);
    return c->i >= c->rows.size();
}

int TfColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int col) {
    auto* c = reinterpret_cast<TfCursor*>(cur);
    const Row& row = c->rows[c->i];
    if (col >= 0 && static_cast<size_t>(col) < row.size())
        ResultVariant(ctx, row[static_cast<size_t>(col)]);
    else
        sqlite3_result_null(ctx);
    return SQLITE_OK;
}

int TfRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* id) {
    *id = static_cast<sqlite3_int64>(reinterpret_cast<TfCursor*>(cur)->i);
    return SQLITE_OK;
}

sqlite3_module TfModule() {
    sqlite3_module m{};
    m.iVersion = 0;
    m.xCreate = nullptr;  // eponymous only
    m.xConnect = TfConnect;
    m.xBestIndex = TfBestIndex;
    m.xDisconnect = TfDisconnect;
    m.xDestroy = TfDisconnect;
    m.xOpen = TfOpen;
    m.xClose = TfClose;
    m.xFilter = TfFilter;
    m.xNext = TfNext;
    m.xEof = TfEof;
    m.xColumn = TfColumn;
    m.xRowid = TfRowid;
    return m;
}

const sqlite3_module kTfModule = TfModule();

void DeleteAux(void* p) {
    delete static_cast<std::pair<Session::Impl*, std::shared_ptr<Routine>>*>(p);
}

// ora_single: the value of the only row of a scalar subquery; more rows raise ORA-01427
struct SingleState {
    sqlite3_value* value;
    Int64 rows;
};

void SingleStep(sqlite3_context* c, int, sqlite3_value** v) {
    auto* st = static_cast<SingleState*>(sqlite3_aggregate_context(c, sizeof(SingleState)));
    if (!st) return sqlite3_result_error_nomem(c);
    if (++st->rows == 1) {
        st->value = sqlite3_value_dup(v[0]);
        return;
    }
    try {
        RaiseOra(1427, "single-row subquery returns more than one row");
    } catch (...) {
        S(c)->pending = std::current_exception();
    }
    sqlite3_result_error(c, "ORA", -1);
}

void SingleFinal(sqlite3_context* c) {
    auto* st = static_cast<SingleState*>(sqlite3_aggregate_context(c, 0));
    if (!st || st->rows == 0 || !st->value) return sqlite3_result_null(c);
    if (st->rows == 1) sqlite3_result_value(c, st->value);
    sqlite3_value_free(st->value);
    st->value = nullptr;
}

// The catalogue of Oracle's functions: how the translator calls each one (the SQLite function,
// ours or SQLite's own, or nullptr when the translator builds the call itself), the kind of its
// result (Unknown: the first argument's kind), its argument counts, and the implementation this
// file registers for it (none for SQLite's own functions and for a second name of a function).
struct CatalogueEntry {
    SqlFunction Function;
    Fn Impl = nullptr;
    int SqlArgs = -1;  // argument count as registered with SQLite (-1: any)
    bool Deterministic = true;
};

const std::vector<CatalogueEntry>& Catalogue() {
    static const std::vector<CatalogueEntry> entries = {
        {{"UPPER", "ora_upper", DataKind::Text, 1, 1}, Guard<f_upper>, 1, true},
        {{"LOWER", "ora_lower", DataKind::Text, 1, 1}, Guard<f_lower>, 1, true},
        {{"INITCAP", "ora_initcap", DataKind::Text, 1, 1}, Guard<f_initcap>, 1, true},
        {{"SUBSTR", "ora_substr", DataKind::Text, 2, 3}, Guard<f_substr>, -1, true},
        {{"SUBSTRB", "ora_substr", DataKind::Text, 2, 3}},
        {{"LENGTH", "ora_length", DataKind::Number, 1, 1}, Guard<f_length>, 1, true},
        {{"LENGTHB", "ora_lengthb", DataKind::Number, 1, 1}, Guard<f_lengthb>, 1, true},
        {{"INSTR", "ora_instr", DataKind::Number, 2, 4}, Guard<f_instr>, -1, true},
        {{"LPAD", "ora_lpad", DataKind::Text, 2, 3}, Guard<f_lpad>, -1, true},
        {{"RPAD", "ora_rpad", DataKind::Text, 2, 3}, Guard<f_rpad>, -1, true},
        {{"TRIM", "ora_trim", DataKind::Text, 1, 2}, Guard<f_trim>, -1, true},
        {{"EXTRACT", "ora_extract", DataKind::Number, 2, 2}, Guard<f_extract>, 2, true},
        {{"CAST", nullptr, DataKind::Unknown, 2, 2}},
        {{"LTRIM", "ora_ltrim", DataKind::Text, 1, 2}, Guard<f_ltrim>, -1, true},
        {{"RTRIM", "ora_rtrim", DataKind::Text, 1, 2}, Guard<f_rtrim>, -1, true},
        {{"REPLACE", "ora_replace", DataKind::Text, 2, 3}, Guard<f_replace>, -1, true},
        {{"TRANSLATE", "ora_translate", DataKind::Text, 3, 3}, Guard<f_translate>, 3, true},
        {{"CHR", "ora_chr", DataKind::Text, 1, 1}, Guard<f_chr>, 1, true},
        {{"ASCII", "ora_ascii", DataKind::Number, 1, 1}, Guard<f_ascii>, 1, true},
        {{"CONCAT", "ora_concat", DataKind::Text, 2, 2}, Guard<f_concat>, -1, true},
        {{"ABS", "ora_abs", DataKind::Number, 1, 1}, Guard<f_abs_fast>, 1, true},
        {{"MOD", "ora_mod", DataKind::Number, 2, 2}, Guard<f_mod>, 2, true},
        {{"REMAINDER", "ora_remainder", DataKind::Number, 2, 2}, Guard<f_remainder>, 2, true},
        {{"SIGN", "ora_sign", DataKind::Number, 1, 1}, Guard<f_sign>, 1, true},
        {{"CEIL", "ora_ceil", DataKind::Number, 1, 1}, Guard<f_ceil>, 1, true},
        {{"FLOOR", "ora_floor", DataKind::Number, 1, 1}, Guard<f_floor>, 1, true},
        {{"POWER", "ora_power", DataKind::Number, 2, 2}, Guard<f_power>, 2, true},
        {{"SQRT", "ora_sqrt", DataKind::Number, 1, 1}, Guard<f_sqrt>, 1, true},
        {{"EXP", "ora_exp", DataKind::Number, 1, 1}, Guard<f_exp>, 1, true},
        {{"LN", "ora_ln", DataKind::Number, 1, 1}, Guard<f_ln>, 1, true},
        {{"LOG", "ora_log", DataKind::Number, 2, 2}, Guard<f_log>, 2, true},
        {{"BITAND", "ora_bitand", DataKind::Number, 2, 2}, Guard<f_bitand>, 2, true},
        {{"TO_DATE", "ora_to_date", DataKind::Date, 1, 3}, Guard<f_to_date>, -1, true},
        {{"TO_NUMBER", "ora_to_number", DataKind::Number, 1, 3}, Guard<f_to_number>, -1, true},
        {{"TO_CLOB", "ora_to_text", DataKind::Clob, 1, 1}, Guard<f_to_text>, 1, true},
        {{"TO_NCHAR", "ora_to_text", DataKind::Text, 1, 1}},
        {{"ADD_MONTHS", "ora_add_months", DataKind::Date, 2, 2}, Guard<f_add_months>, 2, true},
        {{"LAST_DAY", "ora_last_day", DataKind::Date, 1, 1}, Guard<f_last_day>, 1, true},
        {{"MONTHS_BETWEEN", "ora_months_between", DataKind::Number, 2, 2}, Guard<f_months_between>, 2, true},
        {{"NEXT_DAY", "ora_next_day", DataKind::Date, 2, 2}, Guard<f_next_day>, 2, true},
        {{"GREATEST", "ora_greatest", DataKind::Unknown, 1, 255}, Guard<f_greatest>, -1, true},
        {{"LEAST", "ora_least", DataKind::Unknown, 1, 255}, Guard<f_least>, -1, true},
        {{"SYS_CONTEXT", "ora_sys_context", DataKind::Text, 2, 3}, Guard<f_sys_context>, -1, false},
        {{"USERENV", "ora_userenv", DataKind::Text, 1, 1}, Guard<f_userenv>, 1, false},
        {{"NVL", nullptr, DataKind::Unknown, 2, 2}},
        {{"NVL2", nullptr, DataKind::Unknown, 3, 3}},
        {{"COALESCE", nullptr, DataKind::Unknown, 1, 255}},
        {{"NULLIF", nullptr, DataKind::Unknown, 2, 2}},
        {{"DECODE", nullptr, DataKind::Unknown, 3, 255}},
        {{"TRUNC", nullptr, DataKind::Unknown, 1, 2}},
        {{"ROUND", nullptr, DataKind::Unknown, 1, 2}},
        {{"TO_CHAR", nullptr, DataKind::Text, 1, 3}},
        {{"COUNT", nullptr, DataKind::Number, 0, 1}},
        {{"SUM", "ora_sum", DataKind::Number, 1, 1}},
        {{"AVG", "ora_avg", DataKind::Number, 1, 1}},
        {{"MIN", "min", DataKind::Unknown, 1, 1}},
        {{"MAX", "max", DataKind::Unknown, 1, 1}},
        {{"LISTAGG", nullptr, DataKind::Text, 1, 2}},
        {{"ROW_NUMBER", "row_number", DataKind::Number, 0, 0}},
        {{"RANK", "rank", DataKind::Number, 0, 0}},
        {{"DENSE_RANK", "dense_rank", DataKind::Number, 0, 0}},
        {{"NTILE", "ntile", DataKind::Number, 1, 1}},
        {{"PERCENT_RANK", "percent_rank", DataKind::Number, 0, 0}},
        {{"CUME_DIST", "cume_dist", DataKind::Number, 0, 0}},
        {{"LAG", "lag", DataKind::Unknown, 1, 3}},
        {{"LEAD", "lead", DataKind::Unknown, 1, 3}},
        {{"FIRST_VALUE", "first_value", DataKind::Unknown, 1, 1}},
        {{"LAST_VALUE", "last_value", DataKind::Unknown, 1, 1}},
    };
    return entries;
}

}  // namespace

const SqlFunction* FindSqlFunction(std::string_view upperName) {
    static const std::unordered_map<std::string_view, const SqlFunction*> byName = [] {
        std::unordered_map<std::string_view, const SqlFunction*> m;
        for (const CatalogueEntry& e : Catalogue()) m.emplace(e.Function.Name, &e.Function);
        return m;
    }();
    auto it = byName.find(upperName);
    return it == byName.end() ? nullptr : it->second;
}

namespace {
// SUM and AVG of numbers, also as window functions. Integers add up exactly while they fit in 64
// bits; other values add with compensation (Kahan-Babuska-Neumaier), so the total is within a
// unit of its last binary digit and rounds to the decimal sum.
struct SumState {
    Int64 ints = 0;  // sum of the integer values
    double sum = 0;  // compensated sum of the rest
    double carry = 0;
    Int64 count = 0;       // values that are not NULL
    bool inexact = false;  // a non-integer value or an integer overflow went into sum
};

void AddCompensated(SumState& st, double x) {
    double t = st.sum + x;
    st.carry += std::fabs(st.sum) >= std::fabs(x) ? (st.sum - t) + x : (x - t) + st.sum;
    st.sum = t;
    st.inexact = true;
}

void SumAdd(sqlite3_context* c, sqlite3_value* v, bool remove) {
    auto* st = static_cast<SumState*>(sqlite3_aggregate_context(c, sizeof(SumState)));
    if (!st) return sqlite3_result_error_nomem(c);
    if (IsNull(v)) return;
    st->count += remove ? -1 : 1;
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        Int64 x = sqlite3_value_int64(v), r = 0;
        if (!(remove ? __builtin_sub_overflow(st->ints, x, &r) : __builtin_add_overflow(st->ints, x, &r))) {
            st->ints = r;
            return;
        }
        AddCompensated(*st, static_cast<double>(st->ints));
        st->ints = 0;
    }
    double x = Num(c, v);
    AddCompensated(*st, remove ? -x : x);
}

void SumResult(sqlite3_context* c, bool average) {
    auto* st = static_cast<SumState*>(sqlite3_aggregate_context(c, 0));
    if (!st || st->count == 0) return sqlite3_result_null(c);
    if (!st->inexact && !average) return sqlite3_result_int64(c, st->ints);
    double total =
        st->inexact ? static_cast<double>(st->ints) + (st->sum + st->carry) : static_cast<double>(st->ints);
    ResultNumber(c, average ? total / static_cast<double>(st->count) : total);
}

template <void (*F)(sqlite3_context*)>
void GuardFinal(sqlite3_context* c) {
    try {
        F(c);
    } catch (...) {
        S(c)->pending = std::current_exception();
        sqlite3_result_error(c, "ORA", -1);
    }
}

void SumStep(sqlite3_context* c, int, sqlite3_value** v) {
    SumAdd(c, v[0], false);
}
void SumInverse(sqlite3_context* c, int, sqlite3_value** v) {
    SumAdd(c, v[0], true);
}
void SumValue(sqlite3_context* c) {
    SumResult(c, false);
}
void AvgValue(sqlite3_context* c) {
    SumResult(c, true);
}

// COUNT, SUM and AVG of DISTINCT values as window functions (SQLite refuses DISTINCT in a window):
// the frame's values with how often each is in it, so that a row leaving the frame takes its
// value away only with its last copy. Numbers compare by value, other values by their bytes.
struct DistinctKey {
    bool text = false;
    double num = 0;
    String bytes;
    bool operator<(const DistinctKey& o) const {
        if (text != o.text) return !text;
        return text ? bytes < o.bytes : num < o.num;
    }
};

struct DistinctState {
    std::map<DistinctKey, Int64> values;
};

// The state lives outside SQLite's context, which holds a pointer to it; xFinal frees it (SQLite
// calls it for every context it made, also when the statement stops early).
DistinctState* Distinct(sqlite3_context* c, bool make) {
    auto** p = static_cast<DistinctState**>(sqlite3_aggregate_context(c, make ? sizeof(DistinctState*) : 0));
    if (!p) return nullptr;
    if (!*p && make) *p = new DistinctState;
    return *p;
}

template <bool Numbers>
void DistinctAdd(sqlite3_context* c, sqlite3_value* v, bool remove) {
    if (IsNull(v)) return;
    DistinctKey k;
    const int type = sqlite3_value_type(v);
    if (Numbers || type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        k.num = Num(c, v);
    } else {
        k.text = true;
        k.bytes = RawText(v);
    }
    DistinctState* st = Distinct(c, true);
    if (!st) return sqlite3_result_error_nomem(c);
    if (!remove) {
        ++st->values[k];
        return;
    }
    auto it = st->values.find(k);
    if (it != st->values.end() && --it->second == 0) st->values.erase(it);
}

template <bool Numbers>
void DistinctStep(sqlite3_context* c, int, sqlite3_value** v) {
    DistinctAdd<Numbers>(c, v[0], false);
}
template <bool Numbers>
void DistinctInverse(sqlite3_context* c, int, sqlite3_value** v) {
    DistinctAdd<Numbers>(c, v[0], true);
}

// 0: COUNT, 1: SUM, 2: AVG
template <int What>
void DistinctValue(sqlite3_context* c) {
    DistinctState* st = Distinct(c, false);
    const Int64 n = st ? static_cast<Int64>(st->values.size()) : 0;
    if (What == 0) return sqlite3_result_int64(c, n);
    if (n == 0) return sqlite3_result_null(c);
    SumState sum;
    for (const auto& [k, count] : st->values) AddCompensated(sum, k.num);
    const double total = sum.sum + sum.carry;
    ResultNumber(c, What == 2 ? total / static_cast<double>(n) : total);
}

template <int What>
void DistinctFinal(sqlite3_context* c) {
    struct Free {
        sqlite3_context* c;
        ~Free() {
            auto** p = static_cast<DistinctState**>(sqlite3_aggregate_context(c, 0));
            if (p) {
                delete *p;
                *p = nullptr;
            }
        }
    } free{c};
    DistinctValue<What>(c);
}

// LISTAGG ... WITHIN GROUP (ORDER BY ...): ora_listagg(value, separator, key1, how1, key2, how2, ...)
// keeps each non-null value with its sort keys and joins them in the keys' order at the end. `how`
// is 1 for DESC, plus 2 when NULLs come first (Oracle's default: last ascending, first descending).
// Numbers compare by value and sort before texts, texts by their bytes (a binary sort); rows whose
// keys tie keep the order they came in.
struct ListaggKey {
    int kind = 0;  // 0 NULL, 1 number, 2 text
    double num = 0;
    String text;
};
struct ListaggEntry {
    String value;
    std::vector<ListaggKey> keys;
};
struct ListaggState {
    bool ready = false;  // the separator and the directions read from the first row
    String separator;
    std::vector<int> how;
    std::vector<ListaggEntry> entries;
};

ListaggState* Listagg(sqlite3_context* c, bool create) {
    auto** p = static_cast<ListaggState**>(sqlite3_aggregate_context(c, create ? sizeof(ListaggState*) : 0));
    if (!p) return nullptr;
    if (!*p && create) *p = new ListaggState;
    return *p;
}

void ListaggStep(sqlite3_context* c, int n, sqlite3_value** v) {
    ListaggState* st = Listagg(c, true);
    if (!st) return sqlite3_result_error_nomem(c);
    if (!st->ready) {
        st->ready = true;
        if (n > 1 && !IsNull(v[1])) st->separator = Text(c, v[1]);
        for (int i = 3; i < n; i += 2) st->how.push_back(static_cast<int>(sqlite3_value_int(v[i])));
    }
    if (IsNull(v[0])) return;
    ListaggEntry e;
    e.value = Text(c, v[0]);
    for (int i = 2; i + 1 < n; i += 2) {
        ListaggKey k;
        const int t = sqlite3_value_type(v[i]);
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
            k.kind = 1;
            k.num = sqlite3_value_double(v[i]);
        } else if (t != SQLITE_NULL) {
            k.kind = 2;
            k.text = RawText(v[i]);
        }
        e.keys.push_back(std::move(k));
    }
    st->entries.push_back(std::move(e));
}

void ListaggFinal(sqlite3_context* c) {
    struct Free {
        sqlite3_context* c;
        ~Free() {
            auto** p = static_cast<ListaggState**>(sqlite3_aggregate_context(c, 0));
            if (p) {
                delete *p;
                *p = nullptr;
            }
        }
    } free{c};
    ListaggState* st = Listagg(c, false);
    if (!st || st->entries.empty()) return sqlite3_result_null(c);
    // -1 when a sorts before b, under the key's direction and NULLs' place
    const auto compare = [](const ListaggKey& a, const ListaggKey& b, int how) {
        const bool desc = (how & 1) != 0;
        const bool nullsFirst = (how & 2) != 0;
        if (a.kind == 0 || b.kind == 0) {
            if (a.kind == b.kind) return 0;
            return (a.kind == 0) == nullsFirst ? -1 : 1;
        }
        int r = 0;
        if (a.kind != b.kind)
            r = a.kind < b.kind ? -1 : 1;
        else if (a.kind == 1)
            r = a.num < b.num ? -1 : a.num > b.num ? 1 : 0;
        else
            r = a.text < b.text ? -1 : a.text > b.text ? 1 : 0;
        return desc ? -r : r;
    };
    std::stable_sort(st->entries.begin(), st->entries.end(),
                     [&](const ListaggEntry& a, const ListaggEntry& b) {
                         for (size_t k = 0; k < a.keys.size() && k < st->how.size(); ++k)
                             if (const int r = compare(a.keys[k], b.keys[k], st->how[k])) return r < 0;
                         return false;
                     });
    String out;
    for (size_t i = 0; i < st->entries.size(); ++i) {
        if (i) out += st->separator;
        out += st->entries[i].value;
        if (out.size() > 4000) RaiseOra(1489, "result of string concatenation is too long");
    }
    ResultText(c, out);
}

}  // namespace

String TableFunctionModuleName(const Routine& routine) {
    // the plans and modules that name a registration keep it alive, so its address stays its own
    String r = "ora_tf_";
    for (char ch : routine.Name) r += (ch == '.' ? '_' : ch);
    char id[32];
    std::snprintf(id, sizeof id, "_%jx",
                  static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(&routine)));
    return r + id;
}

void EnsureTableFunctionModule(Session::Impl& s, const std::shared_ptr<Routine>& r) {
    String mod = TableFunctionModuleName(*r);
    if (s.modules.count(mod)) return;
    auto* aux = new std::pair<Session::Impl*, std::shared_ptr<Routine>>(&s, r);
    if (sqlite3_create_module_v2(s.con, mod.c_str(), &kTfModule, aux, DeleteAux) != SQLITE_OK)
        RaiseOra(600, "internal error code, arguments: [table function " + r->Name + "]");
    s.modules.insert(mod);
}

void RegisterSqlFunctions(Session::Impl& s) {
    struct Def {
        const char* name;
        int args;
        Fn fn;
        bool det;
    };
    // the functions the translator writes itself (conversions, operators, columns, sequences)
    static const Def defs[] = {
        {"ora_num", 1, Guard<f_num>, true},
        {"ora_date", 1, Guard<f_date>, true},
        {"ora_datecol", 1, Guard<f_datecol>, true},
        {"ora_div", 2, Guard<f_div>, true},
        {"ora_add", 2, Guard<f_arith<'+'>>, true},
        {"ora_sub", 2, Guard<f_arith<'-'>>, true},
        {"ora_mul", 2, Guard<f_arith<'*'>>, true},
        {"ora_date_add", 2, Guard<f_date_arith<'+'>>, true},
        {"ora_date_sub", 2, Guard<f_date_arith<'-'>>, true},
        {"ora_date_diff", 2, Guard<f_date_diff>, true},
        {"ora_arith", -1, Guard<f_arith_chain>, true},
        {"ora_trunc_num", -1, Guard<f_trunc_num>, true},
        {"ora_round_num", -1, Guard<f_round_num>, true},
        {"ora_trunc_date", -1, Guard<f_trunc_date>, true},
        {"ora_round_date", -1, Guard<f_round_date>, true},
        {"ora_char_date", -1, Guard<f_char_date>, true},
        {"ora_char_num", -1, Guard<f_char_num>, true},
        {"ora_to_char", -1, Guard<f_to_char>, true},
        {"ora_datetext", 1, Guard<f_datetext>, true},
        {"ora_decode_search", 2, Guard<f_decode_search>, true},
        {"ora_numcol", 3, Guard<f_numcol>, true},
        {"ora_textcol", 3, Guard<f_textcol>, true},
        {"ora_sysdate", 0, Guard<f_sysdate>, false},
        {"ora_user", 0, Guard<f_user>, false},
        {"ora_uid", 0, Guard<f_uid>, false},
        {"ora_nextval", 1, Guard<f_nextval>, false},
        {"ora_currval", 1, Guard<f_currval>, false},
        {"ora_call", -1, Guard<f_call>, false},
    };
    sqlite3_create_function_v2(s.con, "ora_single", 1, SQLITE_UTF8, &s, nullptr, SingleStep, SingleFinal,
                               nullptr);
    for (const Def& d : defs) {
        int flags = SQLITE_UTF8 | (d.det ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(s.con, d.name, d.args, flags, &s, d.fn, nullptr, nullptr, nullptr);
    }
    for (const CatalogueEntry& e : Catalogue()) {
        if (!e.Impl) continue;
        int flags = SQLITE_UTF8 | (e.Deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(s.con, e.Function.Sql, e.SqlArgs, flags, &s, e.Impl, nullptr, nullptr,
                                   nullptr);
    }
    sqlite3_create_function_v2(s.con, "ora_listagg", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &s, nullptr,
                               Guard<ListaggStep>, GuardFinal<ListaggFinal>, nullptr);
    sqlite3_create_window_function(s.con, "ora_sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &s,
                                   Guard<SumStep>, GuardFinal<SumValue>, GuardFinal<SumValue>,
                                   Guard<SumInverse>, nullptr);
    sqlite3_create_window_function(s.con, "ora_avg", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &s,
                                   Guard<SumStep>, GuardFinal<AvgValue>, GuardFinal<AvgValue>,
                                   Guard<SumInverse>, nullptr);
    sqlite3_create_window_function(s.con, "ora_count_distinct", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &s,
                                   Guard<DistinctStep<false>>, GuardFinal<DistinctFinal<0>>,
                                   GuardFinal<DistinctValue<0>>, Guard<DistinctInverse<false>>, nullptr);
    sqlite3_create_window_function(s.con, "ora_sum_distinct", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &s,
                                   Guard<DistinctStep<true>>, GuardFinal<DistinctFinal<1>>,
                                   GuardFinal<DistinctValue<1>>, Guard<DistinctInverse<true>>, nullptr);
    sqlite3_create_window_function(s.con, "ora_avg_distinct", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &s,
                                   Guard<DistinctStep<true>>, GuardFinal<DistinctFinal<2>>,
                                   GuardFinal<DistinctValue<2>>, Guard<DistinctInverse<true>>, nullptr);
}

// ---------------------------------------------------------------------------------------------

namespace {

double CellNumber(const SqlCell& x, const Nls& nls) {
    switch (x.Type) {
        case SQLITE_INTEGER:
            return static_cast<double>(x.I);
        case SQLITE_FLOAT:
            return x.D;
        default: {
            auto r = ParseNumber(x.Text, nls);
            if (!r) RaiseOra(1722, "invalid number");
            return *r;
        }
    }
}

String CellText(const SqlCell& x, const Nls& nls) {
    switch (x.Type) {
        case SQLITE_INTEGER:
            return IntegerText(x.I);
        case SQLITE_FLOAT:
            return NumberText(x.D, nls.Decimal);
        case SQLITE_NULL:
            return String();
        default:
            return x.Text;
    }
}

SqlCell IntegerCell(Int64 i) {
    SqlCell c;
    c.Type = SQLITE_INTEGER;
    c.I = i;
    return c;
}

SqlCell FloatCell(double d) {
    SqlCell c;
    c.Type = SQLITE_FLOAT;
    c.D = d;
    return c;
}

// A number as NUMBER keeps it (as ResultNumber gives it).
SqlCell NumberCell(double d) {
    d = DecimalNumber(d);
    if (d == std::floor(d) && std::fabs(d) < 9.0e18) return IntegerCell(static_cast<Int64>(d));
    SqlCell c = FloatCell(d);
    c.Decimal = true;
    return c;
}

}  // namespace

namespace {

// A NUMBER(p,s) column's value, rounded to its decimals, has at most p - s digits before the point.
void CheckPrecision(double rounded, const ColumnCheck& check) {
    // 10^digits exactly as pow gives it, from a table for the usual column sizes
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const int digits = check.Precision - check.Scale;
    if (check.Precision > 0 &&
        std::fabs(rounded) >= (digits >= 0 && digits <= 22 ? kPow10[digits] : std::pow(10.0, digits)))
        RaiseOra(1438, "value larger than specified precision allowed for this column");
}

}  // namespace

void CheckCellInPlace(SqlCell& x, const ColumnCheck& check, const Nls& nls) {
    if (x.Type == SQLITE_NULL) return;
    switch (check.K) {
        case ColumnCheck::None:
            return;
        case ColumnCheck::Num:
            if (x.Type == SQLITE_INTEGER || x.Type == SQLITE_FLOAT) return;
            x = NumberCell(CellNumber(x, nls));
            return;
        case ColumnCheck::DateCol: {
            double d = x.Type == SQLITE_INTEGER ? static_cast<double>(x.I)
                       : x.Type == SQLITE_FLOAT ? x.D
                                                : ParseDateLoose(x.Text);
            x = FloatCell(DateValue(d));
            return;
        }
        case ColumnCheck::NumCol: {
            const int prec = check.Precision, scale = check.Scale;
            if (x.Type == SQLITE_INTEGER && scale >= 0) {
                static constexpr Int64 kLimit[] = {1,
                                                   10,
                                                   100,
                                                   1000,
                                                   10000,
                                                   100000,
                                                   1000000,
                                                   10000000,
                                                   100000000,
                                                   1000000000,
                                                   10000000000,
                                                   100000000000,
                                                   1000000000000,
                                                   10000000000000,
                                                   100000000000000,
                                                   1000000000000000,
                                                   10000000000000000,
                                                   100000000000000000,
                                                   1000000000000000000};
                if (prec > 0 && prec - scale < 19) {
                    const Int64 limit = kLimit[prec - scale];
                    if (x.I >= limit || x.I <= -limit)
                        RaiseOra(1438, "value larger than specified precision allowed for this column");
                }
                return;
            }
            double r = RoundDecimal(CellNumber(x, nls), scale);
            CheckPrecision(r, check);
            // a decimal number that fits the column's decimals is kept as it is (NumberCell would give
            // it back unchanged: it is not whole, or it would be an INTEGER)
            if (x.Type == SQLITE_FLOAT && x.Decimal && r == x.D) return;
            x = NumberCell(r);
            return;
        }
        case ColumnCheck::TextCol: {
            if (x.Type == SQLITE_BLOB) return;
            if (x.Type != SQLITE_TEXT) {
                String converted = CellText(x, nls);
                x = SqlCell{};
                x.Type = SQLITE_TEXT;
                x.Text = std::move(converted);
            }
            if (x.Text.empty()) {  // '' is NULL
                x = SqlCell{};
                return;
            }
            // no more bytes than the size: no more characters either
            if (static_cast<Int64>(x.Text.size()) <= check.Size) return;
            Int64 len = static_cast<Int64>(CharCount(x.Text));
            if (len > check.Size)
                RaiseOra(12899, "value too large for column " + check.Column + " (actual: " +
                                    std::to_string(len) + ", maximum: " + std::to_string(check.Size) + ")");
            return;
        }
    }
}

SqlCell CheckCell(const SqlCell& x, const ColumnCheck& check, const Nls& nls) {
    SqlCell out = x;
    CheckCellInPlace(out, check, nls);
    return out;
}

SqlCell BindCell(const Variant& v, DataKind declared, const Nls& nls) {
    switch (v.VarType()) {
        case varEmpty:
        case varNull:
            return SqlCell{};
        case varBoolean:
            return IntegerCell(v.AsBoolean() ? 1 : 0);
        case varSmallint:
        case varInteger:
        case varInt64:
            return IntegerCell(v.AsInt64());
        case varSingle:
        case varDouble:
        case varCurrency: {
            double d = v.AsFloat();
            if (declared == DataKind::Date) return FloatCell(DateValue(d));
            return NumberCell(d);
        }
        case varDate:
            return FloatCell(DateValue(v.AsDateTime().Value));
        default:
            break;
    }
    SqlCell c;
    c.Text = v.AsString();
    if (c.Text.empty()) return SqlCell{};  // '' is NULL
    switch (declared) {
        case DataKind::Number: {
            auto n = ParseNumber(c.Text, nls);
            if (!n) RaiseOra(1722, "invalid number");
            double d = *n;
            if (d == std::floor(d) && std::fabs(d) < 9e18) return IntegerCell(static_cast<Int64>(d));
            return FloatCell(d);
        }
        case DataKind::Date:
            return FloatCell(ParseDateLoose(c.Text));
        case DataKind::Blob:
            c.Type = SQLITE_BLOB;
            return c;
        default:
            c.Type = SQLITE_TEXT;
            return c;
    }
}

void BindCheckedCell(SqlCell& out, const Variant& v, DataKind declared, const ColumnCheck& check,
                     const Nls& nls) {
    // the value as the variant holds it, read in place (HeldAs) for the usual types
    if (const Int64* i = v.HeldAs<Int64>()) {
        out.Type = SQLITE_INTEGER;
        out.I = *i;
        out.Decimal = false;
    } else if (const std::int32_t* i32 = v.HeldAs<std::int32_t>()) {
        out.Type = SQLITE_INTEGER;
        out.I = *i32;
        out.Decimal = false;
    } else if (const double* given = v.HeldAs<double>(); given && declared != DataKind::Date) {
        // NumberCell's value in place; a value that has no more decimals than its column and
        // 15 digits is the decimal already
        const bool kept = check.K == ColumnCheck::NumCol && KeepsDecimals(*given, check.Scale);
        const double d = kept ? *given : DecimalNumber(*given);
        if (d == std::floor(d) && std::fabs(d) < 9.0e18) {
            out.Type = SQLITE_INTEGER;
            out.I = static_cast<Int64>(d);
            out.Decimal = false;
        } else {
            out.Type = SQLITE_FLOAT;
            out.D = d;
            out.Decimal = true;
            if (kept) {
                // the column's check: rounded to its decimals, the value is itself
                CheckPrecision(d, check);
                return;
            }
        }
    } else if (const TDateTime* date = v.HeldAs<TDateTime>()) {
        out.Type = SQLITE_FLOAT;
        out.D = DateValue(date->Value);
        out.Decimal = false;
        // a date's check gives the same value again: DateValue keeps a value of whole seconds
        if (check.K == ColumnCheck::DateCol) return;
    } else if (const String* text = v.HeldAs<String>();
               text && (declared == DataKind::Unknown || declared == DataKind::Text)) {
        out.Text = *text;
        out.Type = out.Text.empty() ? SQLITE_NULL : SQLITE_TEXT;  // '' is NULL
        out.Decimal = false;
    } else {
        out = BindCell(v, declared, nls);
    }
    CheckCellInPlace(out, check, nls);
}

void BindCellTo(sqlite3_stmt* st, int index, const SqlCell& c, bool outlivesRun) {
    const auto copy = outlivesRun ? SQLITE_STATIC : SQLITE_TRANSIENT;
    switch (c.Type) {
        case SQLITE_NULL:
            sqlite3_bind_null(st, index);
            return;
        case SQLITE_INTEGER:
            sqlite3_bind_int64(st, index, c.I);
            return;
        case SQLITE_FLOAT:
            sqlite3_bind_double(st, index, c.D);
            return;
        case SQLITE_BLOB:
            sqlite3_bind_blob(st, index, c.Text.data(), static_cast<int>(c.Text.size()), copy);
            return;
        default:
            sqlite3_bind_text(st, index, c.Text.data(), static_cast<int>(c.Text.size()), copy);
    }
}

void BindVariant(sqlite3_stmt* st, int index, const Variant& v, DataKind declared, const Nls& nls) {
    BindCellTo(st, index, BindCell(v, declared, nls));
}

void ResultVariant(sqlite3_context* ctx, const Variant& v) {
    switch (v.VarType()) {
        case varEmpty:
        case varNull:
            sqlite3_result_null(ctx);
            return;
        case varBoolean:
            sqlite3_result_int64(ctx, v.AsBoolean() ? 1 : 0);
            return;
        case varSmallint:
        case varInteger:
        case varInt64:
            sqlite3_result_int64(ctx, v.AsInt64());
            return;
        case varSingle:
        case varDouble:
        case varCurrency: {
            double d = DecimalNumber(v.AsFloat());
            if (d == std::floor(d) && std::fabs(d) < 9e18)
                sqlite3_result_int64(ctx, static_cast<Int64>(d));
            else
                sqlite3_result_double(ctx, d);
            return;
        }
        case varDate:
            sqlite3_result_double(ctx, DateValue(v.AsDateTime().Value));
            return;
        default: {
            String s = v.AsString();
            if (s.empty())
                sqlite3_result_null(ctx);
            else
                sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
    }
}

Variant ValueToVariant(sqlite3_value* v, DataKind kind) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return Null;
        case SQLITE_INTEGER:
            if (kind == DataKind::Date)
                return Variant(TDateTime(static_cast<double>(sqlite3_value_int64(v))));
            return Variant(static_cast<Int64>(sqlite3_value_int64(v)));
        case SQLITE_FLOAT: {
            double d = sqlite3_value_double(v);
            if (kind == DataKind::Date) return Variant(TDateTime(d));
            if (d == std::floor(d) && std::fabs(d) < 9e18) return Variant(static_cast<Int64>(d));
            return Variant(CleanDouble(d));
        }
        case SQLITE_BLOB: {
            const void* p = sqlite3_value_blob(v);
            int n = sqlite3_value_bytes(v);
            return Variant(String(static_cast<const char*>(p), static_cast<size_t>(n)));
        }
        default:
            return Variant(RawText(v));
    }
}

}  // namespace ora
