// The engine's SQL functions, their common part: reading SQLite's arguments as Oracle converts
// them, giving results as NUMBER, DATE and VARCHAR2 keep them, and what each kind of function
// (FunctionsNumber.cpp, FunctionsText.cpp, FunctionsDate.cpp, FunctionsConversion.cpp,
// FunctionsSession.cpp) gives the registry in Functions.cpp.
// Internal to platform/oracle: the engine's function files only.
#pragma once

#include <cmath>
#include <exception>
#include <vector>

#include "oracle/Internal.h"
#include "rtl/Unicode.h"

namespace ora::sqlfn {

inline Session::Impl* S(sqlite3_context* c) {
    return static_cast<Session::Impl*>(sqlite3_user_data(c));
}

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

// An implementation as SQLite calls it: what it raises waits in the session (pending) for the
// statement to rethrow, and SQLite sees an error
template <Fn F>
void Guard(sqlite3_context* c, int n, sqlite3_value** v) {
    try {
        F(c, n, v);
    } catch (...) {
        S(c)->pending = std::current_exception();
        sqlite3_result_error(c, "ORA", -1);
    }
}

inline constexpr Int64 kMaxText = 32767;  // the longest text a SQL expression holds

inline bool IsNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// A number result as NUMBER keeps it (15 significant digits, ORA-01426 past its range).
inline void ResultNumber(sqlite3_context* c, double d) {
    d = DecimalNumber(d);
    if (std::fabs(d) < 9.0e18 && static_cast<double>(static_cast<Int64>(d)) == d)
        sqlite3_result_int64(c, static_cast<Int64>(d));
    else
        sqlite3_result_double(c, d);
}

// A date result as DATE keeps it (whole seconds, ORA-01841 outside years 1 to 9999).
inline void ResultDate(sqlite3_context* c, double d) {
    sqlite3_result_double(c, DateValue(d));
}

inline void ResultText(sqlite3_context* c, const String& s) {
    if (s.empty())
        sqlite3_result_null(c);
    else
        sqlite3_result_text(c, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

inline String RawText(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    int n = sqlite3_value_bytes(v);
    return t ? String(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : String();
}

// Text of a value as Oracle converts it: numbers with the NLS decimal character.
inline String Text(sqlite3_context* c, sqlite3_value* v) {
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
inline double Num(sqlite3_context* c, sqlite3_value* v) {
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

inline int IntArg(sqlite3_context* c, sqlite3_value* v) {
    double d = Num(c, v);
    if (d > 2e9) return 2000000000;
    if (d < -2e9) return -2000000000;
    return static_cast<int>(std::trunc(d));
}

inline double DateArg(sqlite3_context* c, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return static_cast<double>(sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            return sqlite3_value_double(v);
        default:
            return ParseDateLoose(RawText(v));
    }
}

// NULL as NULL and a number (or a date's day number) as SQLite holds it: false for a text, whose
// conversion is the caller's
inline bool ResultAsStored(sqlite3_context* c, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            sqlite3_result_null(c);
            return true;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            sqlite3_result_value(c, v);
            return true;
        default:
            return false;
    }
}

// A date as the seconds since day 0, its time to the whole second: the difference of two is exact
inline double WholeSeconds(double date) {
    double day = std::floor(date);
    return day * 86400 + std::nearbyint((date - day) * 86400);
}

using unicode::CharCount;
using unicode::CharStarts;

// An aggregate's final (or current) value, guarded as Guard guards a function
template <void (*F)(sqlite3_context*)>
void GuardFinal(sqlite3_context* c) {
    try {
        F(c);
    } catch (...) {
        S(c)->pending = std::current_exception();
        sqlite3_result_error(c, "ORA", -1);
    }
}

// Frees the state an aggregate keeps outside SQLite's context, which holds a pointer to it: its
// final call does (SQLite calls it for every context it made, also when the statement stops early)
template <class State>
void FreeAggregateState(sqlite3_context* c) {
    auto** p = static_cast<State**>(sqlite3_aggregate_context(c, 0));
    if (p) {
        delete *p;
        *p = nullptr;
    }
}

// An Oracle function of the catalogue with the implementation its kind registers for it (none for
// a second name of a function, nor for SQLite's own functions and the calls the translator builds).
struct CatalogueEntry {
    SqlFunction Function;
    Fn Impl = nullptr;
    int SqlArgs = -1;  // argument count as registered with SQLite (-1: any)
    bool Deterministic = true;
};

// A function only the translator writes (conversions, operators, columns, sequences)
struct InternalFunction {
    const char* Name;
    int Args;
    Fn Impl;
    bool Deterministic;
};

// What one kind of function registers on each connection
struct FunctionKind {
    std::vector<CatalogueEntry> Catalogue;
    std::vector<InternalFunction> Internal;
    void (*RegisterAggregates)(Session::Impl& s) = nullptr;  // aggregates and window functions
};

const FunctionKind& NumberFunctions();
const FunctionKind& TextFunctions();
const FunctionKind& DateFunctions();
const FunctionKind& ConversionFunctions();
const FunctionKind& SessionFunctions();

}  // namespace ora::sqlfn
