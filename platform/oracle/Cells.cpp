// The values between the engine and SQLite: a Variant bound as Oracle converts it for the
// column's kind, the checks of a value a column takes (NUMBER(p,s), VARCHAR2(n), DATE), and SQLite's
// values as Variants.
#include <cmath>
#include <cstdint>

#include "oracle/FunctionsSupport.h"

namespace ora {

using sqlfn::RawText;
using unicode::CharCount;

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
