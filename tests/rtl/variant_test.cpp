/*
 * Pins down what a Variant reports as its type, how it turns into text, numbers, booleans and
 * dates, how mixed types compare, and which type an arithmetic result takes. Tests whose values
 * depend on the decimal separator or date order hold a TScopedFormatSettings while they run, so
 * expected texts such as "1234,5" and "05/03/2024" are in that format. The replaced global
 * operator new feeds a counter for the whole program, which the last test reads as a before and
 * after difference. Conversions fail in two ways that the tests keep apart: EConvertError for text
 * that cannot be read, EVariantError for Null and for values out of range.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>

#include "rtl/SysUtils.h"
#include "rtl/Variants.h"

// Counts heap allocations so that a test can show that copying numeric Variants never allocates.
namespace {
// Atomic because any thread of the program may allocate, and constant-initialised, so it is ready
// before static initialisers elsewhere make their first allocation.
std::atomic<long> allocations{0};
}
void* operator new(std::size_t n) {
    ++allocations;
    // malloc(0) may return null, which would be mistaken here for exhausted memory, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
// Not inlined: GCC 12 at -Os would otherwise see free() on memory from operator new and refuse it
// (-Wmismatched-new-delete), though the pair is this file's own malloc/free.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

TEST(Variant, TypesFollowTheOriginal) {
    struct Case {
        Variant V;
        TVarType Type;
        bool Numeric;
    };
    // The C++ argument type picks the tag: int16_t gives varSmallint, while size_t shares varInt64
    // with long long. Numeric is narrower than "converts to a number": a boolean and a date are
    // not numeric, yet true still reads as -1 through AsInteger.
    const Case cases[] = {
        {Variant(), varEmpty, false},
        {Null, varNull, false},
        {Variant(true), varBoolean, false},
        {Variant(std::int16_t{3}), varSmallint, true},
        {Variant(3), varInteger, true},
        {Variant(3LL), varInt64, true},
        {Variant(std::size_t{3}), varInt64, true},
        {Variant(1.5f), varSingle, true},
        {Variant(1.5), varDouble, true},
        {Variant(Currency(1.5)), varCurrency, true},
        {Variant(TDateTime(45000.0)), varDate, false},
        {Variant("abc"), varString, false},
        {Variant('x'), varString, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.V.VarType(), c.Type) << c.V.AsString();
        EXPECT_EQ(c.V.IsNumeric(), c.Numeric) << c.V.AsString();
    }
    EXPECT_TRUE(VarIsNull(Null));
    EXPECT_FALSE(VarIsNull(Unassigned));
    EXPECT_TRUE(VarIsEmpty(Unassigned));
}

TEST(Variant, ToTextUsesRegionalSettings) {
    TScopedFormatSettings br;
    EXPECT_EQ(Variant(1234.5).AsString(), "1234,5");
    // The double sum is 0.30000000000000004, so the text must be rounded to fewer digits than the
    // value holds.
    EXPECT_EQ(Variant(0.1 + 0.2).AsString(), "0,3");
    // 1.1f widened to double is about 1.10000002, so a Single has to be rounded at its own
    // precision.
    EXPECT_EQ(Variant(1.1f).AsString(), "1,1");
    EXPECT_EQ(Variant(Currency(12.3456)).AsString(), "12,3456");
    EXPECT_EQ(Variant(-5).AsString(), "-5");
    EXPECT_EQ(Variant(true).AsString(), "True");
    EXPECT_EQ(Variant(EncodeDate(2024, 3, 5)).AsString(), "05/03/2024");
    EXPECT_EQ(Variant(TDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0))).AsString(),
              "05/03/2024 14:07:09");
    EXPECT_EQ(VarToStr(Null), "");
    EXPECT_EQ(VarToStr(Unassigned), "");
}

TEST(Variant, ToNumbersAndBooleans) {
    TScopedFormatSettings br;
    EXPECT_DOUBLE_EQ(Variant("12,5").AsFloat(), 12.5);
    EXPECT_EQ(Variant("42").AsInteger(), 42);
    // Only a half next to an even number tells the rounding rules apart: 2.5 gives 2, where
    // rounding half up would give 3. 3.5 gives 4 under both.
    EXPECT_EQ(Variant("2,5").AsInteger(), 2);  // halves to even, as the original
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    // Empty reads as zero, whereas Null throws for numbers and dates. Null as a boolean is the
    // exception and gives false.
    EXPECT_EQ(Variant().AsInteger(), 0);
    EXPECT_EQ(Variant(Currency(2.5)).AsInt64(), 2);
    // Raw holds ten-thousandths, so 1.25 is stored as 12500.
    EXPECT_EQ(Variant("1,25").AsCurrency().Raw, 12500);
    EXPECT_TRUE(Variant("true").AsBoolean());
    EXPECT_FALSE(Variant("False").AsBoolean());
    EXPECT_TRUE(Variant("1").AsBoolean());
    EXPECT_FALSE(Variant(0).AsBoolean());
    EXPECT_FALSE(Null.AsBoolean());
    EXPECT_DOUBLE_EQ(Variant("05/03/2024").AsDateTime(), EncodeDate(2024, 3, 5));

    EXPECT_THROW(Variant("12.5").AsFloat(), EConvertError);  // '.' is not the decimal separator here
    EXPECT_THROW(Variant("abc").AsInteger(), EConvertError);
    EXPECT_THROW(Variant("yes").AsBoolean(), EConvertError);
    EXPECT_THROW(Variant(5e12).AsInteger(), EVariantError);
    try {
        (void)Null.AsFloat();
        // FAIL returns from the test, so the Null checks after the try block run only when the
        // exception was thrown.
        FAIL() << "Null converted to a number";
    } catch (const EVariantError& e) {
        EXPECT_STREQ(e.what(), "Could not convert variant of type (Null) into type (Double)");
    }
    EXPECT_THROW(Null.AsInteger(), EVariantError);
    EXPECT_THROW(Null.AsDateTime(), EVariantError);
}

TEST(Variant, Comparisons) {
    TScopedFormatSettings br;
    // Text against a number compares by value when the text can be read as a number. Text that
    // cannot, such as "METODO_C" against 5, is simply unequal and does not throw.
    EXPECT_TRUE(Variant("5860") == Variant(5860));
    EXPECT_TRUE(Variant(5860) == Variant("5860"));
    EXPECT_TRUE(Variant(5860.0) == Variant(5860));
    EXPECT_TRUE(Variant("1,5") == Variant(1.5));
    EXPECT_FALSE(Variant("METODO_C") == Variant(5));
    EXPECT_TRUE(Variant("METODO_C") == Variant("METODO_C"));
    EXPECT_FALSE(Variant("metodo_c") == Variant("METODO_C"));
    EXPECT_TRUE(Null == Null);
    EXPECT_FALSE(Null == Variant(0));
    EXPECT_FALSE(Null == Variant(""));
    EXPECT_FALSE(Null == Unassigned);
    EXPECT_TRUE(Unassigned == Unassigned);
    // Unassigned equals both the empty text and zero, but Null equals neither, nor Unassigned.
    EXPECT_TRUE(Unassigned == Variant(""));
    EXPECT_TRUE(Unassigned == Variant(0));
    EXPECT_TRUE(Variant(2) < Variant("10"));
    EXPECT_TRUE(Variant("10") > Variant(2));
    EXPECT_TRUE(Variant("10") < Variant("2"));            // text against text compares as text
    EXPECT_TRUE(Variant("abacate") < Variant("Banana"));  // alphabetical, not by byte value
    // The third letters decide: ç sorts with c, before m. By bytes ç starts at 0xC3, after m, and
    // the order would reverse.
    EXPECT_TRUE(Variant("maçã") < Variant("mamão"));
    EXPECT_TRUE(Null < Variant(-100));
    EXPECT_TRUE(Variant(Currency(1.0)) == Variant(1));
    EXPECT_TRUE(Variant(true) == Variant(-1));
    EXPECT_TRUE(Variant(EncodeDate(2024, 3, 5)) == Variant("05/03/2024"));
    EXPECT_TRUE(Variant(EncodeDate(2024, 3, 5)) < Variant(EncodeDate(2024, 3, 6)));
}

TEST(Variant, Arithmetic) {
    TScopedFormatSettings br;
    struct Case {
        Variant Result;
        TVarType Type;
        const char* Text;
    };
    // The result type follows the operands and the value. 2147483647 + 1 widens to varInt64
    // instead of wrapping, "10" + 5 adds as integers, and "1,5" * 2 stays a Double although it
    // prints as "3". Unassigned leaves the other operand unchanged, while Null makes the result
    // Null even beside the unreadable text "x". A date plus a number is a date, but the difference
    // of two dates is a Double count of days.
    const Case cases[] = {
        {Variant(2) + Variant(3), varInteger, "5"},
        {Variant(2147483647) + Variant(1), varInt64, "2147483648"},
        {Variant(2) + Variant(0.5), varDouble, "2,5"},
        {Variant("10") + Variant(5), varInteger, "15"},
        {Variant("1,5") * Variant(2), varDouble, "3"},
        {Variant("ab") + Variant("cd"), varString, "abcd"},
        {Variant("ab") + Unassigned, varString, "ab"},
        {Unassigned + Variant(4), varInteger, "4"},
        {Null + Variant(4), varNull, ""},
        {Variant("x") - Null, varNull, ""},
        {Variant(Currency(1.5)) * Variant(3), varCurrency, "4,5"},
        {Variant(EncodeDate(2024, 3, 5)) + Variant(1), varDate, "06/03/2024"},
        {Variant(EncodeDate(2024, 3, 5)) - Variant(EncodeDate(2024, 3, 1)), varDouble, "4"},
        {Variant(7) / Variant(2), varDouble, "3,5"},
        {-Variant(3), varInteger, "-3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Result.VarType(), c.Type) << c.Text;
        EXPECT_EQ(c.Result.AsString(), c.Text);
    }
    EXPECT_THROW(Variant("abc") + Variant(1), EConvertError);
    EXPECT_THROW(Variant(1) / Variant(0), EZeroDivide);
    // One raw unit below the 64-bit limit, so both adding it to itself and doubling it overflow.
    // Unlike integers, Currency has no wider type to move to and must throw.
    const Variant big = Currency::FromRaw(INT64_MAX - 1);
    EXPECT_THROW(big + big, EVariantError);
    EXPECT_THROW(big * Variant(2), EVariantError);
    Variant total = 0;
    for (int i = 1; i <= 4; ++i) total += i;
    EXPECT_EQ(total.AsInteger(), 10);

    EXPECT_EQ(VarAsType(Variant("42"), varInteger).VarType(), varInteger);
    EXPECT_EQ(VarAsType(Variant(3.5), varString).AsString(), "3,5");
    // Null stays Null whatever type is asked for, so no exception is raised here, unlike
    // Null.AsInteger().
    EXPECT_TRUE(VarIsNull(VarAsType(Null, varInteger)));
    EXPECT_EQ(VarToStrDef(Null, "-"), "-");

    std::ostringstream os;
    os << Variant(5) << " " << Null << " " << Variant("x") << " " << Variant(true);
    EXPECT_EQ(os.str(), "5 (Integer) Null \"x\" True (Boolean)");
}

TEST(Variant, NumericCopiesDoNotAllocate) {
    Variant values[] = {Variant(1),    Variant(2.5), Variant(Currency(3.0)), Variant(EncodeDate(2024, 1, 1)),
                        Variant(true), Null};
    // Taken after the array is built, so only the copies count. The passing EXPECT_EQ inside the
    // loop is measured as well and must not allocate either. Text values are left out of the array
    // because the guarantee covers only the kinds listed.
    long before = allocations.load();
    for (int round = 0; round < 100; ++round) {
        for (const auto& v : values) {
            Variant copy = v;
            Variant assigned;
            assigned = copy;
            EXPECT_EQ(assigned.VarType(), v.VarType());
        }
    }
    EXPECT_EQ(allocations.load(), before);
    EXPECT_LE(sizeof(Variant), 48U);
}
