#include <gtest/gtest.h>

#include "rtl/SysUtils.h"

TEST(ClassNames, ExactAndInherited) {
    EAbort abort;
    EXPECT_EQ(abort.ClassName(), "EAbort");
    EXPECT_TRUE(abort.ClassNameIs("eabort"));
    EXPECT_TRUE(abort.InheritsFrom("Exception"));
    EXPECT_TRUE(abort.InheritsFrom("TObject"));
    EXPECT_FALSE(abort.InheritsFrom("EConvertError"));
    EXPECT_THROW(Abort(), EAbort);
}
