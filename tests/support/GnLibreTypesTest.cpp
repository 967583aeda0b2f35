/*
 * Checks how TDtmGnLibre recognises numbers and dates and how it splits a date into year, month
 * and day. Value tables feed the two parameterised tests, and each run builds its own TDtmGnLibre.
 * One further test changes the process-wide format settings and resets them itself.
 */
#include "support/UGnLibre.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using support::TDtmGnLibre;

// number and date are the expected answers of EsNumero and EsFecha. They are not opposites: 5
// counts as both, the text 29/02/2024 as a date alone, and Null as neither.
struct TypeCase {
    const char *what;
    rtl::Variant value;
    bool number;
    bool date;
};

class TypeTestsTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypeTestsTest, TellsNumbersAndDates)
{
    TDtmGnLibre dtm;
    EXPECT_EQ(dtm.EsNumero(GetParam().value), GetParam().number) << GetParam().what;
    EXPECT_EQ(dtm.EsFecha(GetParam().value), GetParam().date) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Values, TypeTestsTest, ::testing::Values(
    TypeCase{"integer", 5, true, true},
    TypeCase{"float", 12.75, true, true},
    TypeCase{"number text", u"12"_s, true, true},
    TypeCase{"number text with blanks", u" 7.5 "_s, true, true},
    TypeCase{"empty", rtl::Variant(), true, true},
    TypeCase{"Boolean", true, true, true},
    TypeCase{"date", rtl::Variant::FromDate(45351.5), true, true},
    TypeCase{"date text", u"29/02/2024"_s, false, true},
    TypeCase{"Null", rtl::Variant::Null(), false, false},
    TypeCase{"letters", u"abc"_s, false, false},
    TypeCase{"empty text", QString(), false, false}));

TEST(TypeTestsTest, NumbersFollowTheProcessDecimalSeparator)
{
    TDtmGnLibre dtm;
    // dtm already exists when the separator changes, so a pass shows that it is read at the call
    // and not kept from construction.
    rtl::FormatSettings().DecimalSeparator = u',';
    EXPECT_TRUE(dtm.EsNumero(u"12,5"_s));
    rtl::ResetFormatSettings();
    EXPECT_FALSE(dtm.EsNumero(u"12,5"_s));
}

struct DateCase {
    rtl::TDateTime value;
    rtl::Word year, month, day;
};

// Negative values are the edge. Their whole part is cut towards zero, so -0.75 stays on day 0,
// 1899-12-30, where rounding down would give the 29th.
class DatePartsTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DatePartsTest, SplitsTheDateIgnoringTheTime)
{
    TDtmGnLibre dtm;
    EXPECT_EQ(dtm.Year(GetParam().value), GetParam().year);
    EXPECT_EQ(dtm.Month(GetParam().value), GetParam().month);
    EXPECT_EQ(dtm.Day(GetParam().value), GetParam().day);
}

INSTANTIATE_TEST_SUITE_P(Dates, DatePartsTest, ::testing::Values(
    DateCase{rtl::EncodeDate(2024, 2, 29) + rtl::EncodeTime(23, 59, 0, 0), 2024, 2, 29},
    DateCase{0.0, 1899, 12, 30},
    DateCase{rtl::EncodeDate(1, 1, 1), 1, 1, 1},
    DateCase{rtl::EncodeDate(9999, 12, 31) + rtl::EncodeTime(23, 59, 59, 999), 9999, 12, 31},
    DateCase{rtl::ComposeDateTime(rtl::EncodeDate(1899, 12, 29), rtl::EncodeTime(6, 0, 0, 0)), 1899, 12, 29},
    DateCase{-0.75, 1899, 12, 30},
    DateCase{rtl::EncodeDate(2000, 12, 31), 2000, 12, 31}));

} // namespace
