// Variant: the original's tagged value. Empty (unassigned) and Null are distinct; numbers keep
// their original type (small integer, integer, 64-bit integer, single, double, Currency), dates
// are their own type, strings are UTF-8.
#pragma once

#include <compare>
#include <iosfwd>
#include <variant>

#include "rtl/System.h"

enum TVarType : Word {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,
    varInteger = 0x0003,
    varSingle = 0x0004,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varBoolean = 0x000B,
    varInt64 = 0x0014,
    varString = 0x0100,  // also stands for the original's varUString / varOleStr
};

struct VariantNull {
    friend bool operator==(VariantNull, VariantNull) { return true; }
};

class Variant {
  public:
    Variant() = default;  // Empty
    Variant(VariantNull) : v_(VariantNull{}) {}
    Variant(bool b) : v_(b) {}
    Variant(std::int16_t i) : v_(i) {}
    Variant(int i) : v_(static_cast<std::int32_t>(i)) {}
    Variant(long i) : v_(static_cast<Int64>(i)) {}
    Variant(long long i) : v_(static_cast<Int64>(i)) {}
    Variant(unsigned i) : v_(static_cast<Int64>(i)) {}
    Variant(unsigned short i) : v_(static_cast<std::int32_t>(i)) {}
    Variant(unsigned long i) : v_(static_cast<Int64>(i)) {}  // size_t
    Variant(unsigned long long i) : v_(static_cast<Int64>(i)) {}
    Variant(char c) : v_(String(1, c)) {}  // a character is a one-character string, as in the original
    Variant(float f) : v_(f) {}
    Variant(double d) : v_(d) {}
    Variant(long double d) : v_(static_cast<double>(d)) {}
    Variant(Currency c) : v_(c) {}
    Variant(TDateTime d) : v_(d) {}
    Variant(String s) : v_(std::move(s)) {}
    Variant(const char* s) : v_(String(s)) {}
    Variant(std::string_view s) : v_(String(s)) {}

    TVarType VarType() const;
    bool IsEmpty() const { return v_.index() == 0; }
    bool IsNull() const { return v_.index() == 1; }
    bool IsNumeric() const;  // any integer, float or Currency type (not Boolean, not date)
    bool IsString() const { return std::holds_alternative<String>(v_); }
    // The value when it is held as exactly T (Int64, double, TDateTime, String ...), else nullptr: a
    // reader's fast path before the conversions below.
    template <class T>
    const T* HeldAs() const noexcept {
        return std::get_if<T>(&v_);
    }

    // Makes the value the text s; text held already keeps its buffer, so that a reader refilling
    // one row for the next allocates nothing for text that fits.
    void AssignText(std::string_view s) {
        if (String* held = std::get_if<String>(&v_))
            held->assign(s.data(), s.size());
        else
            v_.emplace<String>(s);
    }

    // Conversions with the original's rules. Null and Empty convert to "" / 0 / false, except where
    // the original raises: converting Null to a number or date raises EVariantError ("Could not
    // convert variant of type (Null) into type (Double)"). Text converts to a number with the
    // regional decimal separator and raises EConvertError when it is not one. Numbers convert to text
    // with the regional decimal separator; dates as the short date format, plus the long time when
    // the time is not midnight; Booleans as "True"/"False". Fractions convert to integers halving
    // to even (2.5 -> 2); a value outside the integer range raises EVariantTypeCastError. True is
    // -1 as a number; a number is true when not 0; text is true for "True" (any case) or a non-zero
    // number, false for "False" or 0, and raises EConvertError otherwise.
    String AsString() const;
    Integer AsInteger() const;
    Int64 AsInt64() const;
    double AsFloat() const;
    Currency AsCurrency() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;

    // Equality and ordering as the original's variant comparison: number against text compares as
    // numbers when the text is numeric ("5860" = 5860), and as text otherwise (never raises);
    // Null = Null is true, Null against anything else is false, and Null orders below everything;
    // Empty equals Empty, "" and 0. Booleans count as -1 (True) and 0, as in the original.
    friend bool operator==(const Variant& a, const Variant& b);
    friend std::partial_ordering operator<=>(const Variant& a, const Variant& b);

    // Arithmetic as the original's variants: Null with anything gives Null; Empty counts as 0 (as
    // "" for text + text, which concatenates); text with a number converts the text to a number
    // (EConvertError when it is not one); integers stay integers (widened to 64 bits when the
    // result needs it), a double or single makes a double, Currency stays Currency against
    // integers; a date plus or minus a number is a date, a date minus a date a number of days;
    // '/' always gives a double and raises EZeroDivide on division by zero.
    friend Variant operator+(const Variant& a, const Variant& b);
    friend Variant operator-(const Variant& a, const Variant& b);
    friend Variant operator*(const Variant& a, const Variant& b);
    friend Variant operator/(const Variant& a, const Variant& b);
    friend Variant operator-(const Variant& a);
    Variant& operator+=(const Variant& b) { return *this = *this + b; }
    Variant& operator-=(const Variant& b) { return *this = *this - b; }

  private:
    using Storage = std::variant<std::monostate, VariantNull, bool, std::int16_t, std::int32_t, Int64, float,
                                 double, Currency, TDateTime, String>;
    Storage v_;
};

// The original's Null and Unassigned constants and helpers.
inline const Variant Null = Variant(VariantNull{});
inline const Variant Unassigned = Variant();
inline bool VarIsNull(const Variant& v) {
    return v.IsNull();
}
inline bool VarIsEmpty(const Variant& v) {
    return v.IsEmpty();
}
inline TVarType VarType(const Variant& v) {
    return v.VarType();
}
String VarToStr(const Variant& v);                        // Null and Empty give ""
String VarToStrDef(const Variant& v, const String& def);  // def for Null and Empty
TDateTime VarToDateTime(const Variant& v);
inline bool VarIsStr(const Variant& v) {
    return v.IsString();
}
inline bool VarIsNumeric(const Variant& v) {
    return v.IsNumeric();
}
// True for Null and Empty, the original's VarIsClear/VarIsEmpty-or-Null test.
inline bool VarIsNullOrEmpty(const Variant& v) {
    return v.IsNull() || v.IsEmpty();
}
// The value converted to another type with the rules above (Null stays Null, except to text).
Variant VarAsType(const Variant& v, TVarType type);
inline Variant VarFromDateTime(TDateTime d) {
    return Variant(d);
}

// For test failure messages and traces: Null, Unassigned, "text", or the value and its type
// ("5 (Integer)", "05/03/2024 (Date)").
std::ostream& operator<<(std::ostream& os, const Variant& v);
