/*
 * Checks date-times held as a double: whole days counted from 1899-12-30, with the time as a
 * fraction of a day. Dates and times are encoded and decoded at the edges of the calendar, before
 * day zero and outside the years 1 to 9999. The encoders raise on invalid parts, while DecodeDate
 * answers a value out of range with zeros. The last tests tie these values to QDateTime and to the
 * local clock.
 */
#include "platform/rtl/DateUtils.h"

#include <QDateTime>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>

using namespace rtl;

TEST(DateUtils, EncodeDecodeEdges)
{
    // The range ends at -693593, the first day of year 1, and at 2958465, the last day of 9999. A
    // later test goes one day past each.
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
    // 1900 divides by 100 but not by 400, so it has no 29 February.
    EXPECT_THROW(EncodeDate(1900, 2, 29), EConvertError);
}

TEST(DateUtils, TimeRoundTripAndDaysBetween)
{
    // The last millisecond of a day: decoding must neither fall to 998 nor round up into the next
    // day.
    TDateTime t = EncodeTime(23, 59, 59, 999);
    Word h, n, s, z;
    DecodeTime(t, h, n, s, z);
    EXPECT_EQ(h, 23); EXPECT_EQ(n, 59); EXPECT_EQ(s, 59); EXPECT_EQ(z, 999);
    // The later date comes first and the result is still positive.
    EXPECT_EQ(DaysBetween(EncodeDate(2023, 3, 31), EncodeDate(2023, 3, 1)), 30);
    // Two calendar dates but only half a day apart, 1.25 - 0.75, so the count is of full days
    // elapsed, not of midnights passed.
    EXPECT_EQ(DaysBetween(EncodeDate(2023, 3, 1) + 0.75, EncodeDate(2023, 3, 2) + 0.25), 0);
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 27)), 1); // a Sunday
}

TEST(DateUtils, NegativeAndOutsideValues)
{
    Word y, m, d, h, n, s, z;
    // Day and fraction are read apart: -1.25 is day -1 and a quarter of a day, 06:00 on the 29th.
    // Taken as a plain number it would be 18:00 on the 28th.
    DecodeDate(-1.25, y, m, d);
    DecodeTime(-1.25, h, n, s, z);
    EXPECT_EQ(y, 1899); EXPECT_EQ(m, 12); EXPECT_EQ(d, 29);
    EXPECT_EQ(h, 6); EXPECT_EQ(n, 0);
    // Simply adding the parts would give -1 + 0.25 = -0.75; before day zero the time has to be
    // subtracted.
    EXPECT_DOUBLE_EQ(ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0)), -1.25);
    EXPECT_DOUBLE_EQ(DateOf(-1.25), -1.0);
    EXPECT_DOUBLE_EQ(TimeOf(-1.25), 0.25);
    EXPECT_EQ(DayOfWeek(-1.25), 6); // 29 December 1899 was a Friday
    // One day past each end, two sizes that no integer type holds, and NaN. NaN fails every
    // ordered comparison, so a test for below the minimum or above the maximum would let it
    // through.
    const double outside[] = {2958466, -693594, 1e300, -1e300, std::nan("")};
    for (double v : outside) {
        DecodeDate(v, y, m, d);
        EXPECT_EQ(y, 0) << v;
        EXPECT_EQ(m, 0) << v;
    }
}

TEST(DateUtils, LeapYearsAndMonthLengths)
{
    const struct { Word year; bool leap; } years[] = {
        {2024, true}, {2023, false}, {2000, true}, {1900, false}, {2100, false}, {1600, true}, {1, false}, {4, true},
    };
    for (const auto &c : years) {
        EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(DaysInAMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
    }
    EXPECT_EQ(DaysInAMonth(2023, 4), 30);
    // A month that doesn't exist gives 0 here, where EncodeDate raises.
    EXPECT_EQ(DaysInAMonth(2023, 13), 0);
    // Every day of a leap and a common year encodes and decodes to itself.
    for (Word year : {Word(2023), Word(2024)}) {
        TDateTime first = EncodeDate(year, 1, 1);
        for (int i = 0; i < (IsLeapYear(year) ? 366 : 365); ++i) {
            Word y, m, d;
            DecodeDate(first + i, y, m, d);
            // Whole numbers of this size are exact in a double, so plain equality is right.
            EXPECT_EQ(EncodeDate(y, m, d), first + i);
        }
    }
}

TEST(DateUtils, QDateTimeConversions)
{
    const QDateTime q(QDate(2021, 3, 5), QTime(14, 7, 9, 45));
    const TDateTime v = QDateTimeToDateTime(q);
    EXPECT_DOUBLE_EQ(v, EncodeDate(2021, 3, 5) + EncodeTime(14, 7, 9, 45));
    // The fraction is not exact in binary, so the way back has to round to the millisecond to
    // regain the 45.
    EXPECT_EQ(DateTimeToQDateTime(v), q);
    // An invalid QDateTime turns into 0, which is also midnight of 1899-12-30.
    EXPECT_EQ(QDateTimeToDateTime(QDateTime()), 0);
    EXPECT_FALSE(DateTimeToQDateTime(1e300).isValid());
    EXPECT_THROW(QDateTimeToDateTime(QDateTime(QDate(10000, 1, 1), QTime(0, 0))), EConvertError);
}

TEST(DateUtils, NowIsTheLocalTime)
{
    // Between two readings of the local clock, to the millisecond.
    const TDateTime before = QDateTimeToDateTime(QDateTime::currentDateTime());
    const TDateTime now = Now();
    const TDateTime after = QDateTimeToDateTime(QDateTime::currentDateTime());
    // Half of this is the margin allowed in the comparisons: enough for rounding, too little to
    // hide a whole millisecond.
    const double ms = 1.0 / 86400000;
    EXPECT_GE(now, before - ms / 2);
    EXPECT_LE(now, after + ms / 2);
    // Read again and again across a change of second: the kept second never shows a stale time.
    const int startSecond = QTime::currentTime().second();
    TDateTime last = now;
    // Ends when the second changes or after 2000 readings, which are at least a millisecond apart.
    for (int i = 0; i < 2000 && QTime::currentTime().second() == startSecond; ++i) {
        const TDateTime b = QDateTimeToDateTime(QDateTime::currentDateTime());
        const TDateTime n = Now();
        const TDateTime a = QDateTimeToDateTime(QDateTime::currentDateTime());
        ASSERT_GE(n, b - ms / 2);
        ASSERT_LE(n, a + ms / 2);
        // Readings may repeat but must not go backwards; last starts as the first reading.
        ASSERT_GE(n, last);
        last = n;
        QThread::usleep(1000);
    }
    // Read once more after the loop, normally just past the change of second, where a kept second
    // would be out of date.
    const TDateTime b = QDateTimeToDateTime(QDateTime::currentDateTime());
    EXPECT_GE(Now(), b - ms / 2);
}
