#include "platform/rtl/DateUtils.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(DateUtils, EncodeDecodeEdges)
{
    struct Case { Word y, m, d; double serial; } cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {2000, 2, 29, 36585},
        {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {1899, 12, 29, -1},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << '-' << c.m << '-' << c.d;
        Word y, m, d;
        DecodeDate(c.serial, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
}

TEST(DateUtils, InvalidPartsRaise)
{
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeDate(10000, 1, 1), EConvertError);
    EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
    EXPECT_THROW(EncodeDate(1900, 2, 29), EConvertError);
}

TEST(DateUtils, TimeRoundTripAndDaysBetween)
{
    TDateTime t = EncodeTime(23, 59, 59, 999);
    Word h, n, s, z;
    DecodeTime(t, h, n, s, z);
    EXPECT_EQ(h, 23); EXPECT_EQ(n, 59); EXPECT_EQ(s, 59); EXPECT_EQ(z, 999);
    EXPECT_EQ(DaysBetween(EncodeDate(2023, 3, 31), EncodeDate(2023, 3, 1)), 30);
    EXPECT_EQ(DaysBetween(EncodeDate(2023, 3, 1) + 0.75, EncodeDate(2023, 3, 2) + 0.25), 0);
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 27)), 1); // a Sunday
}
