// Variant conversions and comparisons with the original's rules.
#include "rtl/Variants.h"

#include <cfenv>
#include <cmath>
#include <limits>
#include <ostream>

#include "rtl/SysUtils.h"

namespace {

// The position of each alternative in v_, compared with v_.index() throughout. The order must
// follow that of v_, and the tables in TypeName and VarType follow it too; IsNumberLike needs
// aBool to aDate to stay together.
enum Alt { aEmpty, aNull, aBool, aSmall, aInt, aInt64, aSingle, aDouble, aCurrency, aDate, aString };

const char* TypeName(size_t index) {
    static const char* names[] = {"Empty",  "Null",   "Boolean",  "Smallint", "Integer", "Int64",
                                  "Single", "Double", "Currency", "Date",     "String"};
    return names[index];
}

// The exception type depends on the source: unreadable text raises EConvertError, any other source
// EVariantTypeCastError. It never returns, so the cases that end in it do not fall into the next
// one.
[[noreturn]] void CastError(size_t from, const char* to) {
    String text = String("Could not convert variant of type (") + TypeName(from) + ") into type (" + to + ")";
    if (from == aString) throw EConvertError(text);  // text that is not a number or date
    throw EVariantTypeCastError(text);
}

// A value that was read but does not fit raises EVariantTypeCastError even when it came from text,
// unlike CastError.
[[noreturn]] void Overflow(size_t from, const char* to) {
    throw EVariantTypeCastError(String("Could not convert variant of type (") + TypeName(from) +
                                ") into type (" + to + "): value out of range");
}

// Rounds to the nearest integer, halves to even (the original's Round).
double BankersRound(double v) {
    // std::remainder measures from the nearest integer and takes the even one on a tie: 2.5 leaves
    // 0.5 and gives 2, 3.5 leaves -0.5 and gives 4. An infinity or NaN gives NaN, which the
    // callers' range checks refuse.
    return v - std::remainder(v, 1.0);
}

}  // namespace

TVarType Variant::VarType() const {
    static const TVarType types[] = {varEmpty,  varNull,   varBoolean,  varSmallint, varInteger, varInt64,
                                     varSingle, varDouble, varCurrency, varDate,     varString};
    return types[v_.index()];
}

// Boolean and Date are not numeric here, though arithmetic and comparison accept them as numbers
// (see IsNumberLike).
bool Variant::IsNumeric() const {
    switch (v_.index()) {
        case aSmall:
        case aInt:
        case aInt64:
        case aSingle:
        case aDouble:
        case aCurrency:
            return true;
        default:
            return false;
    }
}

// Empty and Null both give "", so a caller that must tell them apart tests the type first.
String Variant::AsString() const {
    switch (v_.index()) {
        case aEmpty:
        case aNull:
            return {};
        case aBool:
            return std::get<bool>(v_) ? "True" : "False";
        case aSmall:
            return IntToStr(std::get<std::int16_t>(v_));
        case aInt:
            return IntToStr(std::get<std::int32_t>(v_));
        case aInt64:
            return IntToStr(std::get<Int64>(v_));
        case aSingle:
            // A float is good for about seven significant digits; 0.1f widened to double is
            // 0.10000000149, and more digits would show that tail.
            return FloatToStrF(std::get<float>(v_), ffGeneral, 7, 0);
        case aDouble:
            return FloatToStr(std::get<double>(v_));
        case aCurrency:
            return CurrToStr(std::get<Currency>(v_));
        case aDate:
            return DateTimeToStr(std::get<TDateTime>(v_));
        default:
            return std::get<String>(v_);
    }
}

// The common road for arithmetic and mixed comparisons. Empty counts as 0, Null raises, and a date
// gives its count of days.
double Variant::AsFloat() const {
    switch (v_.index()) {
        case aEmpty:
            return 0.0;
        case aNull:
            CastError(aNull, "Double");
        case aBool:
            // True is -1, not 1, in every numeric conversion here, so True + 1 is 0.
            return std::get<bool>(v_) ? -1.0 : 0.0;
        case aSmall:
            return std::get<std::int16_t>(v_);
        case aInt:
            return std::get<std::int32_t>(v_);
        case aInt64:
            return static_cast<double>(std::get<Int64>(v_));
        case aSingle:
            return std::get<float>(v_);
        case aDouble:
            return std::get<double>(v_);
        case aCurrency:
            return std::get<Currency>(v_).ToDouble();
        case aDate:
            return std::get<TDateTime>(v_).Value;
        default: {
            double d = 0;
            if (!TryStrToFloat(std::get<String>(v_), d)) CastError(aString, "Double");
            return d;
        }
    }
}

Int64 Variant::AsInt64() const {
    switch (v_.index()) {
        case aEmpty:
            return 0;
        case aNull:
            CastError(aNull, "Int64");
        case aBool:
            return std::get<bool>(v_) ? -1 : 0;
        case aSmall:
            return std::get<std::int16_t>(v_);
        case aInt:
            return std::get<std::int32_t>(v_);
        case aInt64:
            return std::get<Int64>(v_);
        case aCurrency: {
            // ten-thousandths to units, halves to even
            Int64 raw = std::get<Currency>(v_).Raw;
            // Done on the integers because a double cannot hold every Raw value. 2.5 is Raw 25000:
            // q 2, r 5000, q even, so 2. 3.5 gives q 3, odd, so 4. The remainder has the sign of
            // raw, hence the mirrored test for negatives.
            Int64 q = raw / 10000, r = raw % 10000;
            if (r > 5000 || (r == 5000 && (q & 1) != 0)) ++q;
            if (r < -5000 || (r == -5000 && (q & 1) != 0)) --q;
            return q;
        }
        case aString: {
            Int64 i = 0;
            // Whole numbers are read as integers first, which keeps every digit; a double is exact
            // only up to 2^53. Text such as "2.5" goes on to the rounding below.
            if (TryStrToInt64(std::get<String>(v_), i)) return i;
            double d = 0;
            if (!TryStrToFloat(std::get<String>(v_), d)) CastError(aString, "Int64");
            d = BankersRound(d);
            // As a double the limit is 2^63: the lower end fits an Int64 and is allowed, the upper
            // does not. Writing the test as a negated "in range" also refuses NaN, before a cast
            // that would be undefined.
            if (!(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)) Overflow(aString, "Int64");
            return static_cast<Int64>(d);
        }
        default: {
            // Reached by Single, Double and Date: a date is rounded to a whole day, so noon (.5)
            // goes to the even one.
            double d = BankersRound(AsFloat());
            if (!(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)) Overflow(v_.index(), "Int64");
            return static_cast<Int64>(d);
        }
    }
}

Integer Variant::AsInteger() const {
    // Tested here, although AsInt64 would raise as well, so that the message names Integer.
    if (v_.index() == aNull) CastError(aNull, "Integer");
    if (v_.index() == aString) {
        Integer i = 0;
        if (TryStrToInt(std::get<String>(v_), i)) return i;
        // The value of d is not used: this parse only makes the error for unreadable text name
        // Integer. AsInt64 then reads the text again and rounds it, so "2.5" gives 2.
        double d = 0;
        if (!TryStrToFloat(std::get<String>(v_), d)) CastError(aString, "Integer");
    }
    Int64 v = AsInt64();
    // AsInt64 has already rounded, so the range is tested on the final value: 2147483647.4 still
    // fits.
    if (v < std::numeric_limits<Integer>::min() || v > std::numeric_limits<Integer>::max())
        Overflow(v_.index(), "Integer");
    return static_cast<Integer>(v);
}

Currency Variant::AsCurrency() const {
    switch (v_.index()) {
        case aNull:
            CastError(aNull, "Currency");
        case aCurrency:
            return std::get<Currency>(v_);
        case aSmall:
            // Widened to Int64 before the multiplication, which an Integer could not hold; the
            // largest Integer times 10000 is about 2.1e13 and fits.
            return Currency::FromRaw(Int64{std::get<std::int16_t>(v_)} * 10000);
        case aInt:
            return Currency::FromRaw(Int64{std::get<std::int32_t>(v_)} * 10000);
        case aString: {
            // Text is read straight into a Currency and does not pass through a double on this
            // side.
            Currency c;
            if (!TryStrToCurr(std::get<String>(v_), c)) CastError(aString, "Currency");
            return c;
        }
        default: {
            double d = AsFloat();
            // Int64 ends at about 922337203685477.58 once divided by 10000, so this whole number
            // keeps Raw in range. NaN fails the negated test too.
            if (!(std::fabs(d) < 922337203685477.0)) Overflow(v_.index(), "Currency");
            return Currency(d);
        }
    }
}

TDateTime Variant::AsDateTime() const {
    switch (v_.index()) {
        case aNull:
            CastError(aNull, "Date");
        case aDate:
            return std::get<TDateTime>(v_);
        case aString: {
            TDateTime d;
            if (!TryStrToDateTime(std::get<String>(v_), d)) CastError(aString, "Date");
            return d;
        }
        default:
            // A number is taken as the count of days since 1899-12-30, so Empty gives that day and
            // 1.5 gives noon on the day after it.
            return TDateTime(AsFloat());
    }
}

// The one numeric-style conversion that takes Null without raising: it is false, like Empty.
bool Variant::AsBoolean() const {
    switch (v_.index()) {
        case aEmpty:
        case aNull:
            return false;
        case aBool:
            return std::get<bool>(v_);
        case aString: {
            const String& s = std::get<String>(v_);
            // The words are tried first, in either case; other text must be a number, so "0" is
            // false and "-1" is true.
            if (SameAsciiText(s, "True")) return true;
            if (SameAsciiText(s, "False")) return false;
            double d = 0;
            if (!TryStrToFloat(s, d)) CastError(aString, "Boolean");
            return d != 0.0;
        }
        default:
            return AsFloat() != 0.0;
    }
}

String VarToStr(const Variant& v) {
    return v.AsString();
}

// ---------------------------------------------------------------------------------------------
// Comparison.
namespace {

bool IsIntegral(size_t i) {
    return i == aBool || i == aSmall || i == aInt || i == aInt64;
}
// A range test on the order of Alt: it leaves out Empty, Null and String. Boolean and Date are in,
// unlike in IsNumeric.
bool IsNumberLike(size_t i) {
    return i >= aBool && i <= aDate;
}

std::partial_ordering CompareDoubles(double a, double b) {
    return a <=> b;
}

// Text orders as the original's locale comparison (alphabetical, accents and case only as
// tie-breaks); texts that differ only in ways it ignores still differ byte-wise.
std::partial_ordering CompareTexts(const String& a, const String& b) {
    int c = AnsiCompareStr(a, b);
    // Only identical texts come out as equivalent, which operator== relies on.
    if (c == 0) return a <=> b;
    return c < 0 ? std::partial_ordering::less : std::partial_ordering::greater;
}

}  // namespace

std::partial_ordering operator<=>(const Variant& a, const Variant& b) {
    // The tests below go from the special to the general: Null, Empty, text, then numbers. Each
    // step relies on the earlier ones having returned, so AsFloat further down never meets a Null.
    size_t ia = a.v_.index(), ib = b.v_.index();
    // Null is lower than anything else and equal to itself.
    if (ia == aNull || ib == aNull) {
        if (ia == ib) return std::partial_ordering::equivalent;
        return ia == aNull ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    // Empty stands for "" against text and 0 against anything else.
    if (ia == aEmpty && ib == aEmpty) return std::partial_ordering::equivalent;
    if (ia == aEmpty)
        return ib == aString ? CompareTexts(String(), std::get<String>(b.v_))
                             : CompareDoubles(0.0, b.AsFloat());
    if (ib == aEmpty)
        return ia == aString ? CompareTexts(std::get<String>(a.v_), String())
                             : CompareDoubles(a.AsFloat(), 0.0);

    if (ia == aString && ib == aString) return CompareTexts(std::get<String>(a.v_), std::get<String>(b.v_));

    if (ia == aString || ib == aString) {
        // Text against a number or a date: compared as numbers (or dates) when the text is one,
        // otherwise as text.
        const Variant& text = ia == aString ? a : b;
        const Variant& other = ia == aString ? b : a;
        const String& s = std::get<String>(text.v_);
        double n = 0;
        // The number is tried first: "10" against 9 compares 10 with 9 and is greater, where as
        // text it would be less. Text that reads as a date is tried only against a Date.
        bool numeric = TryStrToFloat(s, n);
        if (!numeric && other.v_.index() == aDate) {
            TDateTime d;
            if (TryStrToDateTime(s, d)) {
                numeric = true;
                n = d.Value;
            }
        }
        std::partial_ordering r =
            numeric ? CompareDoubles(n, other.AsFloat()) : CompareTexts(s, other.AsString());
        // r was worked out as text against other. When the text is b, less and greater change
        // places; equivalent and unordered (NaN) stay as they are.
        if (ia == aString) return r;
        if (r == std::partial_ordering::less) return std::partial_ordering::greater;
        if (r == std::partial_ordering::greater) return std::partial_ordering::less;
        return r;
    }
    // Compares the stored counts, so amounts too large for an exact double still differ by a
    // single ten-thousandth.
    if (ia == aCurrency && ib == aCurrency)
        return std::get<Currency>(a.v_).Raw <=> std::get<Currency>(b.v_).Raw;
    // Kept in Int64, since large values that differ by 1 can become the same double. A Boolean
    // takes part as -1 or 0, so True is less than False.
    if (IsIntegral(ia) && IsIntegral(ib)) return a.AsInt64() <=> b.AsInt64();
    if (IsNumberLike(ia) && IsNumberLike(ib)) return CompareDoubles(a.AsFloat(), b.AsFloat());
    return std::partial_ordering::unordered;
}

bool operator==(const Variant& a, const Variant& b) {
    size_t ia = a.v_.index(), ib = b.v_.index();
    // Null equals only Null. Below, Empty equals 0 and "", and a NaN equals nothing, itself
    // included, because unordered is not equivalent.
    if (ia == aNull || ib == aNull) return ia == ib;
    return (a <=> b) == std::partial_ordering::equivalent;
}

// ---------------------------------------------------------------------------------------------
// Arithmetic.
namespace {

enum class Op { Add, Sub, Mul };

// Gives an Integer when the value fits, else an Int64; two Smallints therefore add up to an
// Integer.
Variant IntegerResult(Int64 v) {
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
        return Variant(static_cast<std::int32_t>(v));
    return Variant(static_cast<long long>(v));
}

// Text in arithmetic becomes a number: an integer when it reads as one, else a double.
Variant NumberFromText(const String& s) {
    Int64 i = 0;
    if (TryStrToInt64(s, i)) return IntegerResult(i);
    double d = 0;
    if (TryStrToFloat(s, d)) return Variant(d);
    throw EConvertError("Could not convert variant of type (String) into type (Double)");
}

// Settles the result type in a fixed order: Null, joined text, Date, whole numbers, Currency,
// Double. Each branch counts on those before it having returned.
Variant Arith(const Variant& x, const Variant& y, Op op) {
    if (x.IsNull() || y.IsNull()) return Null;
    // Empty becomes the Integer 0 here, but the test for joining text below still looks at x and
    // y, where Empty can be told from 0.
    Variant a = x.IsEmpty() ? Variant(0) : x;
    Variant b = y.IsEmpty() ? Variant(0) : y;
    // Adding joins only when both sides are text or Empty and at least one is text: "2" + "3" is
    // "23", but "2" + 3 is 5 and "2" - "3" is -1.
    if (op == Op::Add && (x.IsString() || x.IsEmpty()) && (y.IsString() || y.IsEmpty()) &&
        !(x.IsEmpty() && y.IsEmpty()))
        return Variant(x.AsString() + y.AsString());
    if (a.IsString()) a = NumberFromText(a.AsString());
    if (b.IsString()) b = NumberFromText(b.AsString());
    TVarType ta = a.VarType(), tb = b.VarType();
    auto integral = [](TVarType t) {
        return t == varSmallint || t == varInteger || t == varInt64 || t == varBoolean;
    };
    if (ta == varDate || tb == varDate) {
        double r = op == Op::Add   ? a.AsFloat() + b.AsFloat()
                   : op == Op::Sub ? a.AsFloat() - b.AsFloat()
                                   : a.AsFloat() * b.AsFloat();
        // Two dates subtracted give a number of days, a Double; a date plus or minus a number
        // stays a date, and a product is a plain number.
        if (op == Op::Sub && ta == varDate && tb == varDate) return Variant(r);
        if (op == Op::Mul) return Variant(r);
        return Variant(TDateTime(r));
    }
    if (integral(ta) && integral(tb)) {
        Int64 p = a.AsInt64(), q = b.AsInt64(), r = 0;
        // The builtins report overflow instead of running into undefined signed overflow. The sum
        // is then done again in doubles, so the largest Int64 plus 1 gives a Double of about
        // 9.22e18.
        bool overflow = op == Op::Add   ? __builtin_add_overflow(p, q, &r)
                        : op == Op::Sub ? __builtin_sub_overflow(p, q, &r)
                                        : __builtin_mul_overflow(p, q, &r);
        if (!overflow) return IntegerResult(r);
        double d = op == Op::Add   ? double(p) + double(q)
                   : op == Op::Sub ? double(p) - double(q)
                                   : double(p) * double(q);
        return Variant(d);
    }
    if ((ta == varCurrency || integral(ta)) && (tb == varCurrency || integral(tb))) {
        // Whole numbers are brought to the same scale of ten-thousandths, so adding and
        // subtracting are exact. Overflow raises here and does not turn into a Double as with
        // whole numbers.
        Int64 p = a.AsCurrency().Raw, q = b.AsCurrency().Raw, r = 0;
        if (op != Op::Mul) {
            bool overflow =
                op == Op::Add ? __builtin_add_overflow(p, q, &r) : __builtin_sub_overflow(p, q, &r);
            if (overflow) throw EVariantTypeCastError("Variant overflow: the result does not fit a Currency");
            return Variant(Currency::FromRaw(r));
        }
        // Both factors carry the scale of 10000, so one is divided out: 1.5 * 2 is 15000 * 20000 /
        // 10000 = 30000, which is 3.
        long double prod = static_cast<long double>(p) * static_cast<long double>(q) / 10000.0L;
        // The limit lies a little below 2^63 (about 9.223e18), so the rounding after it cannot
        // leave the range of Int64. llroundl rounds halves away from zero.
        if (!(std::fabs(prod) < 9.2e18L))
            throw EVariantTypeCastError("Variant overflow: the result does not fit a Currency");
        return Variant(Currency::FromRaw(static_cast<Int64>(std::llroundl(prod))));
    }
    // At least one side is a Single or Double here, and the result is a Double, also for a
    // Currency times a Double.
    double p = a.AsFloat(), q = b.AsFloat();
    return Variant(op == Op::Add ? p + q : op == Op::Sub ? p - q : p * q);
}

}  // namespace

Variant operator+(const Variant& a, const Variant& b) {
    return Arith(a, b, Op::Add);
}
Variant operator-(const Variant& a, const Variant& b) {
    return Arith(a, b, Op::Sub);
}
Variant operator*(const Variant& a, const Variant& b) {
    return Arith(a, b, Op::Mul);
}

// Null is tested first, so Null / 0 is Null and does not raise. An Empty or False divisor counts
// as 0 and raises. The quotient is a Double even for whole numbers: 6 / 3 is 2.0.
Variant operator/(const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return Null;
    double q = b.AsFloat();
    if (q == 0.0) throw EZeroDivide("Floating point division by zero");
    return Variant(a.AsFloat() / q);
}

// Done as 0 - a, so the rules of Arith apply: Null stays Null, a Currency stays exact, the text
// "5" gives -5 and True gives 1.
Variant operator-(const Variant& a) {
    return Arith(Variant(0), a, Op::Sub);
}

// The default stands in for Null and Empty only; a String variant is returned as it is, even when
// it has no characters.
String VarToStrDef(const Variant& v, const String& def) {
    return v.IsNull() || v.IsEmpty() ? def : v.AsString();
}

TDateTime VarToDateTime(const Variant& v) {
    return v.AsDateTime();
}

Variant VarAsType(const Variant& v, TVarType type) {
    // Must come before the Null test: Null asked for as a String gives "", while for the other
    // types except varEmpty it stays Null and does not raise.
    if (type == varString) return Variant(v.AsString());
    if (v.IsNull() && type != varEmpty) return Null;
    switch (type) {
        case varEmpty:
            return Variant();
        case varNull:
            return Null;
        case varSmallint: {
            // Goes through AsInteger, so the value is rounded before the Smallint range is tested:
            // 32767.4 fits, 32767.5 rounds to 32768 and raises.
            Integer i = v.AsInteger();
            if (i < -32768 || i > 32767)
                throw EVariantTypeCastError(
                    "Could not convert variant into type (Smallint): value out of range");
            return Variant(static_cast<std::int16_t>(i));
        }
        case varInteger:
            return Variant(v.AsInteger());
        case varInt64:
            return Variant(static_cast<long long>(v.AsInt64()));
        case varSingle:
            return Variant(static_cast<float>(v.AsFloat()));
        case varDouble:
            return Variant(v.AsFloat());
        case varCurrency:
            return Variant(v.AsCurrency());
        case varDate:
            return Variant(v.AsDateTime());
        case varBoolean:
            // Null has returned above, so the false that AsBoolean gives for Null does not come up
            // here.
            return Variant(v.AsBoolean());
        default:
            throw EVariantTypeCastError("Invalid variant type");
    }
}

// Writes the value with its type, such as 12 (Integer), so that variants that print alike can be
// told apart; text is quoted instead.
std::ostream& operator<<(std::ostream& os, const Variant& v) {
    switch (v.VarType()) {
        case varEmpty:
            return os << "Unassigned";
        case varNull:
            return os << "Null";
        case varString:
            return os << '"' << v.AsString() << '"';
        default:
            break;
    }
    // Indexed by the TVarType code, not by Alt, so its order differs from that of TypeName.
    // varInt64 is named apart, and a code past the table prints "?".
    static const char* names[] = {"Empty",    "Null", "Smallint", "Integer", "Single", "Double",
                                  "Currency", "Date", "",         "",        "",       "Boolean"};
    TVarType t = v.VarType();
    const char* name = t == varInt64 ? "Int64" : (t < 12 ? names[t] : "?");
    return os << v.AsString() << " (" << name << ")";
}
