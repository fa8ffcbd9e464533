// Oracle's conversions as SQLite functions: TO_CHAR, TO_DATE and TO_NUMBER (with a format and
// NLS parameters), the implicit conversions the translator writes, DECODE's comparison, GREATEST and
// LEAST, and the checks of the values a column takes.
#include <cctype>

#include "oracle/FunctionsSupport.h"

namespace ora::sqlfn {

namespace {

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

}  // namespace

// The conversions: their catalogue entries, and the ones the translator writes itself
const FunctionKind& ConversionFunctions() {
    static const FunctionKind kind{
        {
            {{"TO_DATE", "ora_to_date", DataKind::Date, 1, 3}, Guard<f_to_date>, -1, true},
            {{"TO_NUMBER", "ora_to_number", DataKind::Number, 1, 3}, Guard<f_to_number>, -1, true},
            {{"TO_CLOB", "ora_to_text", DataKind::Clob, 1, 1}, Guard<f_to_text>, 1, true},
            {{"TO_NCHAR", "ora_to_text", DataKind::Text, 1, 1}},
            {{"GREATEST", "ora_greatest", DataKind::Unknown, 1, 255}, Guard<f_greatest>, -1, true},
            {{"LEAST", "ora_least", DataKind::Unknown, 1, 255}, Guard<f_least>, -1, true},
        },
        {
            {"ora_char_date", -1, Guard<f_char_date>, true},
            {"ora_char_num", -1, Guard<f_char_num>, true},
            {"ora_to_char", -1, Guard<f_to_char>, true},
            {"ora_datetext", 1, Guard<f_datetext>, true},
            {"ora_decode_search", 2, Guard<f_decode_search>, true},
            {"ora_numcol", 3, Guard<f_numcol>, true},
            {"ora_textcol", 3, Guard<f_textcol>, true},
        },
        nullptr,
    };
    return kind;
}

}  // namespace ora::sqlfn
