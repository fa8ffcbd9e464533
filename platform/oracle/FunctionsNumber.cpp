// Oracle's numeric functions and operators as SQLite functions: conversion to a number, the
// arithmetic (one step, and a chain folded from the left), the mathematical functions, TRUNC and
// ROUND of numbers, and SUM and AVG (of DISTINCT values too) as aggregates and window functions.
#include <cstdint>
#include <map>

#include "oracle/FunctionsSupport.h"

namespace ora::sqlfn {

namespace {

void f_num(sqlite3_context* c, int, sqlite3_value** v) {
    if (!ResultAsStored(c, v[0])) ResultNumber(c, Num(c, v[0]));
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

// The value of an arithmetic chain so far: a number (an exact integer or a decimal) or a date, or
// the first operand as SQLite gave it until a step changes it.
class ChainValue {
  public:
    ChainValue(sqlite3_context* c, sqlite3_value* first) : c_(c), null_(IsNull(first)), given_(first) {}

    // this value op b, as the step's own function computes it; NULL from a NULL on
    void Step(int step, sqlite3_value* b) {
        if (null_ || IsNull(b)) {
            null_ = true;
            return;
        }
        switch (step) {
            case 1:
            case 2:
            case 3:
                AddSubtractMultiply(step, b);
                break;
            case 4: {
                double y = Num(c_, b);
                if (y == 0) RaiseOra(1476, "divisor is equal to zero");
                SetNumber(Number() / y);
                break;
            }
            case 5:
                SetDate(Date() + Num(c_, b));
                break;
            case 6:
                SetDate(Date() - Num(c_, b));
                break;
            case 7:
                SetNumber((WholeSeconds(Date()) - WholeSeconds(DateArg(c_, b))) / 86400);
                break;
            case 8:
                SetDate(DateArg(c_, b) + Number());
                break;
            default:
                RaiseOra(600,
                         "internal error code, arguments: [ora_arith step " + std::to_string(step) + "]");
        }
    }

    void Result() const {
        if (null_) return sqlite3_result_null(c_);
        if (given_) return sqlite3_result_value(c_, given_);
        if (integer_) return sqlite3_result_int64(c_, i_);
        sqlite3_result_double(c_, d_);
    }

  private:
    // + - *: two integers give their exact integer while it fits, anything else the decimal result
    void AddSubtractMultiply(int step, sqlite3_value* b) {
        const bool integer = given_ ? sqlite3_value_type(given_) == SQLITE_INTEGER : integer_;
        if (integer && sqlite3_value_type(b) == SQLITE_INTEGER) {
            Int64 x = given_ ? sqlite3_value_int64(given_) : i_, y = sqlite3_value_int64(b), r = 0;
            bool over = step == 1   ? __builtin_add_overflow(x, y, &r)
                        : step == 2 ? __builtin_sub_overflow(x, y, &r)
                                    : __builtin_mul_overflow(x, y, &r);
            if (!over) {
                given_ = nullptr;
                integer_ = true;
                i_ = r;
                return;
            }
        }
        double x = Number(), y = Num(c_, b);
        SetNumber(step == 1 ? x + y : step == 2 ? x - y : x * y);
    }

    double Number() const { return given_ ? Num(c_, given_) : integer_ ? static_cast<double>(i_) : d_; }
    double Date() const { return given_ ? DateArg(c_, given_) : d_; }

    void SetNumber(double d) {
        d = DecimalNumber(d);
        given_ = nullptr;
        integer_ = d == std::floor(d) && std::fabs(d) < 9.0e18;
        if (integer_)
            i_ = static_cast<Int64>(d);
        else
            d_ = d;
    }

    void SetDate(double d) {
        given_ = nullptr;
        integer_ = false;
        d_ = DateValue(d);
    }

    sqlite3_context* c_;
    bool null_ = false;
    bool integer_ = false;
    Int64 i_ = 0;
    double d_ = 0;
    sqlite3_value* given_ = nullptr;
};

// A chain of arithmetic written flat: ora_arith(a, step, b, step, c ...) folds from the left with
// the steps of ora_add, ora_sub, ora_mul, ora_div, ora_date_add, ora_date_sub, ora_date_diff (and
// ora_date_add of a number and a date), with their results, so that a long chain needs no nesting
// in the SQL. Steps: 1 +, 2 -, 3 *, 4 /, 5 date + n, 6 date - n, 7 date - date, 8 n + date.
void f_arith_chain(sqlite3_context* c, int n, sqlite3_value** v) {
    ChainValue acc(c, v[0]);
    for (int k = 1; k + 1 < n; k += 2) acc.Step(sqlite3_value_int(v[k]), v[k + 1]);
    acc.Result();
}

void f_div(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1])) return sqlite3_result_null(c);
    double b = Num(c, v[1]);
    if (b == 0) RaiseOra(1476, "divisor is equal to zero");
    double a = Num(c, v[0]);
    ResultNumber(c, a / b);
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
    TFinally free([c] { FreeAggregateState<DistinctState>(c); });
    DistinctValue<What>(c);
}

// SUM and AVG, and COUNT, SUM and AVG of DISTINCT values, as aggregates and window functions
void RegisterSums(Session::Impl& s) {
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

}  // namespace

// The numeric functions: their catalogue entries, the ones the translator writes for numbers,
// and the sums
const FunctionKind& NumberFunctions() {
    static const FunctionKind kind{
        {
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
            {{"SUM", "ora_sum", DataKind::Number, 1, 1}},
            {{"AVG", "ora_avg", DataKind::Number, 1, 1}},
        },
        {
            {"ora_num", 1, Guard<f_num>, true},
            {"ora_div", 2, Guard<f_div>, true},
            {"ora_add", 2, Guard<f_arith<'+'>>, true},
            {"ora_sub", 2, Guard<f_arith<'-'>>, true},
            {"ora_mul", 2, Guard<f_arith<'*'>>, true},
            {"ora_arith", -1, Guard<f_arith_chain>, true},
            {"ora_trunc_num", -1, Guard<f_trunc_num>, true},
            {"ora_round_num", -1, Guard<f_round_num>, true},
        },
        RegisterSums,
    };
    return kind;
}

}  // namespace ora::sqlfn
