/*
 * Checks how date-times are written by pattern and read back from text, both under format settings
 * that give order, separators and names. The pattern table works on one sample moment whose parts
 * all differ, so a mixed-up field shows. Writing tests use the defaults or pass their own
 * settings; reading tests may change the global ones, which their fixture resets afterwards.
 * Expectations that depend on today's year are computed from the clock.
 */
#include "platform/rtl/SysUtils.h"

#include "RtlTestUtil.h"

#include <gtest/gtest.h>

#include <limits>

using namespace rtl;
using namespace Qt::StringLiterals;

namespace {

// Friday 5 March 2021, 14:07:09.045.
TDateTime sample()
{
    // A plain sum is right only because the date is not negative; before day zero the time has to
    // be subtracted.
    return EncodeDate(2021, 3, 5) + EncodeTime(14, 7, 9, 45);
}

struct DateCase
{
    const char16_t *pattern;
    const char16_t *expected;
};

// The length of a run of letters picks the form: d is 5, dd is 05, ddd the short name, dddd the
// full one. Runs longer than the longest form behave like it, so MMMMM is still marzo. Case does
// not change a letter's meaning, yet it splits runs: Dd is two single d's and gives 55. One or two
// y's give two digits of the year, three or more give four.
const DateCase kSampleCases[] = {
    {u"yyyy-mm-dd", u"2021-03-05"},
    {u"dd/mm/yyyy hh:nn", u"05/03/2021 14:07"},
    {u"DD/MM/YYYY", u"05/03/2021"},
    {u"d/m/yy", u"5/3/21"},
    {u"y", u"21"},
    {u"yyy", u"2021"},
    {u"yyyyy", u"2021"},
    {u"ddd", u"vie"},
    {u"dddd", u"viernes"},
    {u"ddddd", u"05/03/2021"},
    {u"dddddd", u"viernes, 5 de marzo de 2021"},
    {u"ddddddd", u"viernes, 5 de marzo de 2021"},
    {u"aaa aaaa", u"vie viernes"},
    {u"mmm", u"mar"},
    {u"mmmm", u"marzo"},
    {u"MMMMM", u"marzo"},
    {u"h:n:s", u"14:7:9"},
    {u"hh:mm:ss", u"14:07:09"},   // m after h is minutes
    {u"hh mm", u"14 07"},
    {u"mm/dd hh:mm", u"03/05 14:07"},
    {u"hh d mm", u"14 5 03"},     // another letter in between: month again
    {u"hhh nnn sss", u"14 07 09"},
    {u"z", u"45"},
    {u"zz", u"45"},
    {u"zzz", u"045"},
    {u"zzzz", u"045"},
    {u"h:mm am/pm", u"2:07 pm"},
    {u"h:mm AM/PM", u"2:07 PM"},
    {u"h:mm Am/Pm", u"2:07 Pm"},
    {u"h:mm a/p", u"2:07 p"},
    {u"h:mm ampm", u"2:07 p. m."},
    {u"am/pm h", u"pm 2"},
    {u"hh 'am/pm'", u"14 am/pm"},
    {u"t", u"14:07"},
    {u"tt", u"14:07:09"},
    {u"c", u"05/03/2021 14:07:09"},
    {u"", u"05/03/2021 14:07:09"},
    {u"\"Hoy es\" dddd", u"Hoy es viernes"},
    {u"'yyyy'", u"yyyy"},
    {u"'abc", u"abc"},
    {u"dd.mm.yyyy", u"05.03.2021"},
    {u"Dd", u"55"},               // a run counts identical characters only
    {u"x q", u"x q"},
};

} // namespace

// A 12-hour marker anywhere in the pattern, even ahead of the hour, turns 14 into 2, unless it is
// quoted. The written marker copies the pattern's case, while ampm takes its text from the
// settings. An unclosed quote runs to the end, and an empty pattern acts as c.
TEST(FormatDateTime, PatternTable)
{
    const TDateTime v = sample();
    for (const DateCase &c : kSampleCases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf16(c.pattern), v), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.pattern).toStdString();
}

TEST(FormatDateTime, Examples)
{
    EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd"_s, EncodeDate(2020, 12, 31)), u"2020-12-31"_s);
    EXPECT_EQ(FormatDateTime(u"dd/mm/yyyy hh:nn"_s, EncodeDate(2021, 3, 5) + EncodeTime(14, 7, 0, 0)),
              u"05/03/2021 14:07"_s);
    EXPECT_EQ(FormatDateTime(u"YY"_s, EncodeDate(2024, 7, 1)), u"24"_s);
    // At midnight c leaves out the time altogether.
    EXPECT_EQ(FormatDateTime(u"c"_s, EncodeDate(2024, 7, 1)), u"01/07/2024"_s);
}

TEST(FormatDateTime, TwelveHourClock)
{
    const TDateTime d = EncodeDate(2024, 1, 1);
    // The first hour of the day is 12 am and noon is 12 pm; without a marker the same half past
    // midnight is 0:30.
    EXPECT_EQ(FormatDateTime(u"hh:nn am/pm"_s, d + EncodeTime(0, 30, 0, 0)), u"12:30 am"_s);
    EXPECT_EQ(FormatDateTime(u"hh:nn am/pm"_s, d + EncodeTime(12, 0, 0, 0)), u"12:00 pm"_s);
    EXPECT_EQ(FormatDateTime(u"h:nn"_s, d + EncodeTime(0, 30, 0, 0)), u"0:30"_s);
    EXPECT_EQ(FormatDateTime(u"h ampm"_s, d + EncodeTime(9, 0, 0, 0)), u"9 a. m."_s);
}

TEST(FormatDateTime, CalendarEdges)
{
    // The sign belongs to the day alone, so -0.25 is 06:00 on day zero, just like 0.25.
    // Milliseconds are cut, not rounded: 23:59:59.999 stays at second 59. Finite values outside
    // the calendar are written as zeros.
    const struct { TDateTime v; const char16_t *expected; } cases[] = {
        {0, u"1899-12-30 00:00:00"},
        {-1.25, u"1899-12-29 06:00:00"},
        {-0.25, u"1899-12-30 06:00:00"},
        {EncodeDate(1, 1, 1), u"0001-01-01 00:00:00"},
        {EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999), u"9999-12-31 23:59:59"},
        {EncodeDate(2024, 2, 29), u"2024-02-29 00:00:00"},
        {EncodeDate(2000, 2, 29) + 0.5, u"2000-02-29 12:00:00"},
        {EncodeDate(9999, 12, 31) + 1, u"0000-00-00 00:00:00"}, // outside the calendar
        {1e300, u"0000-00-00 00:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn:ss"_s, c.v), QString::fromUtf16(c.expected)) << c.v;
    // Outside the calendar both names are empty, so only the blank between them is left.
    EXPECT_EQ(FormatDateTime(u"dddd mmmm"_s, 1e300), u" "_s);
    // Unlike huge finite values, NaN and infinity raise an error.
    EXPECT_THROW(FormatDateTime(u"yyyy"_s, std::numeric_limits<double>::quiet_NaN()), EConvertError);
    EXPECT_THROW(FormatDateTime(u"yyyy"_s, std::numeric_limits<double>::infinity()), EConvertError);
}

TEST(FormatDateTime, SettingsSeparatorsAndNesting)
{
    TFormatSettings fs = TFormatSettings::Defaults();
    // The slash and colon in a pattern are placeholders for these separators, not literal
    // characters.
    fs.DateSeparator = u'-';
    fs.TimeSeparator = u'.';
    EXPECT_EQ(FormatDateTime(u"dd/mm/yyyy hh:nn"_s, sample(), fs), u"05-03-2021 14.07"_s);
    // A null separator drops out of the text, leaving 05 and 03 side by side.
    fs.DateSeparator = QChar();
    EXPECT_EQ(FormatDateTime(u"dd/mm"_s, sample(), fs), u"0503"_s);
    // Formats that name themselves stop two levels down.
    fs = TFormatSettings::Defaults();
    fs.ShortDateFormat = u"<c ddddd>"_s;
    fs.LongTimeFormat = u"[tt]"_s;
    // Inside the first expansion, c and ddddd find their own formats cut off. One blank is what c
    // puts between its empty date and empty time; the other stands in the format itself.
    EXPECT_EQ(FormatDateTime(u"ddddd"_s, sample(), fs), u"<  >"_s);
    EXPECT_EQ(FormatDateTime(u"tt"_s, sample(), fs), u"[]"_s);
}

TEST(DateText, WrittenUnderSettings)
{
    EXPECT_EQ(DateToStr(sample()), u"05/03/2021"_s);
    EXPECT_EQ(TimeToStr(sample()), u"14:07:09"_s);
    EXPECT_EQ(DateTimeToStr(sample()), u"05/03/2021 14:07:09"_s);
    // The time is left out at midnight, as with pattern c.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2021, 3, 5)), u"05/03/2021"_s);
}

namespace {

int currentYear()
{
    Word y, m, d;
    DecodeDate(Date(), y, m, d);
    return y;
}

// Tests here change the global settings. Resetting them after each test, even a failed one, keeps
// a changed separator or order from leaking into the next.
class DateReading : public ::testing::Test
{
protected:
    void TearDown() override { ResetFormatSettings(); }
};

} // namespace

TEST_F(DateReading, DatesInShortDateOrder)
{
    const int cy = currentYear();
    // Blanks around the parts are accepted, and a missing year means the current one. Four digits
    // are taken literally, so 0024 is the year 24. A lone number, a fifth year digit, trailing
    // text or a separator other than the one in the settings makes the whole text fail.
    const struct { QString text; bool ok; int y, m, d; } cases[] = {
        {u"05/03/2021"_s, true, 2021, 3, 5},
        {u" 5/3/2021 "_s, true, 2021, 3, 5},
        {u"5 / 3 / 2021"_s, true, 2021, 3, 5},
        {u"29/02/2024"_s, true, 2024, 2, 29},
        {u"5/3/"_s + QString::number(cy), true, cy, 3, 5},
        {u"5/3"_s, true, cy, 3, 5},
        {u"1/1/0024"_s, true, 24, 1, 1},
        {u"1/1/9999"_s, true, 9999, 1, 1},
        {u"29/02/2023"_s, false, 0, 0, 0},
        {u"31/04/2024"_s, false, 0, 0, 0},
        {u"32/01/2024"_s, false, 0, 0, 0},
        {u"1/13/2024"_s, false, 0, 0, 0},
        {u"0/1/2024"_s, false, 0, 0, 0},
        {u""_s, false, 0, 0, 0},
        {u"abc"_s, false, 0, 0, 0},
        {u"05/03/2021x"_s, false, 0, 0, 0},
        {u"05-03-2021"_s, false, 0, 0, 0},
        {u"05/03/20211"_s, false, 0, 0, 0},
        {u"5"_s, false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        // A marker value that no case expects: text that fails to parse must leave it untouched.
        TDateTime v = -7;
        EXPECT_EQ(TryStrToDate(c.text, v), c.ok) << c.text.toStdString();
        if (c.ok)
            EXPECT_EQ(v, EncodeDate(Word(c.y), Word(c.m), Word(c.d))) << c.text.toStdString();
        else
            EXPECT_EQ(v, -7);
    }
}

TEST_F(DateReading, TwoDigitYearsByTheCenturyWindow)
{
    const int cy = currentYear();
    auto yearOf = [](const QString &text) {
        Word y, m, d;
        DecodeDate(StrToDate(text), y, m, d);
        return int(y);
    };
    // The window spans 100 years from 50 years back. Were the current year 2030, 79 would mean
    // 2079 and 80 would mean 1980. Padding keeps the year at two digits, such as 05.
    EXPECT_EQ(yearOf(u"1/1/%1"_s.arg((cy + 49) % 100, 2, 10, QLatin1Char('0'))), cy + 49);
    EXPECT_EQ(yearOf(u"1/1/%1"_s.arg((cy + 50) % 100, 2, 10, QLatin1Char('0'))), cy - 50);
    EXPECT_EQ(yearOf(u"1/1/%1"_s.arg(cy % 100)), cy);
    FormatSettings().TwoDigitYearCenturyWindow = 0; // no window: the current century
    // With 2030 again, 90 becomes 2090, although the 50-year window would have made it 1990.
    EXPECT_EQ(yearOf(u"1/1/%1"_s.arg((cy + 60) % 100, 2, 10, QLatin1Char('0'))), cy / 100 * 100 + (cy + 60) % 100);
}

TEST_F(DateReading, OtherOrders)
{
    // The order of day, month and year is read from this format, so 3/5 below is 5 March once the
    // month comes first.
    FormatSettings().ShortDateFormat = u"yyyy-mm-dd"_s;
    FormatSettings().DateSeparator = u'-';
    EXPECT_EQ(StrToDate(u"2021-03-05"_s), EncodeDate(2021, 3, 5));
    FormatSettings().ShortDateFormat = u"M/d/yyyy"_s;
    FormatSettings().DateSeparator = u'/';
    EXPECT_EQ(StrToDate(u"3/5/2021"_s), EncodeDate(2021, 3, 5));
}

TEST_F(DateReading, Times)
{
    // Minutes may be missing, but not after a colon. The digits after the point are a decimal
    // fraction: .5 is 500 ms and .045 is 45. With a marker, before or after the time, the hour
    // must be 1 to 12, so 13 pm and 0 am fail, and 12 am is hour 0.
    const struct { const char16_t *text; bool ok; int h, n, s, z; } cases[] = {
        {u"14:07", true, 14, 7, 0, 0},
        {u"14:07:09", true, 14, 7, 9, 0},
        {u" 14 : 07 ", true, 14, 7, 0, 0},
        {u"14", true, 14, 0, 0, 0},
        {u"14:07:09.5", true, 14, 7, 9, 500},
        {u"14:07:09.045", true, 14, 7, 9, 45},
        {u"2:07 pm", true, 14, 7, 0, 0},
        {u"2:07 PM", true, 14, 7, 0, 0},
        {u"2:07 p. m.", true, 14, 7, 0, 0},
        {u"12:00 am", true, 0, 0, 0, 0},
        {u"12:30 PM", true, 12, 30, 0, 0},
        {u"am 2:00", true, 2, 0, 0, 0},
        {u"13:00 pm", false, 0, 0, 0, 0},
        {u"0:00 am", false, 0, 0, 0, 0},
        {u"24:00", false, 0, 0, 0, 0},
        {u"14:60", false, 0, 0, 0, 0},
        {u"14:", false, 0, 0, 0, 0},
        {u"", false, 0, 0, 0, 0},
        {u"14:07 x", false, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        TDateTime v = -7;
        EXPECT_EQ(TryStrToTime(QString::fromUtf16(c.text), v), c.ok) << QString::fromUtf16(c.text).toStdString();
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, EncodeTime(Word(c.h), Word(c.n), Word(c.s), Word(c.z)))
                << QString::fromUtf16(c.text).toStdString();
        }
    }
    EXPECT_THROW(StrToTime(u"25:00"_s), EConvertError);
}

TEST_F(DateReading, DateTimes)
{
    TDateTime v;
    // Asserted rather than expected, because v has no value until a text has been read.
    ASSERT_TRUE(TryStrToDateTime(u"05/03/2021 14:07"_s, v));
    EXPECT_DOUBLE_EQ(v, EncodeDate(2021, 3, 5) + EncodeTime(14, 7, 0, 0));
    ASSERT_TRUE(TryStrToDateTime(u"29/12/1899 06:00"_s, v));
    // Day -1 with a quarter of a day taken away, the same rule as when encoding by parts.
    EXPECT_DOUBLE_EQ(v, -1.25);
    ASSERT_TRUE(TryStrToDateTime(u"05/03/2021"_s, v));
    EXPECT_EQ(v, EncodeDate(2021, 3, 5));
    // A time alone falls on day zero, so the value is just the fraction.
    ASSERT_TRUE(TryStrToDateTime(u"14:07"_s, v));
    EXPECT_DOUBLE_EQ(v, EncodeTime(14, 7, 0, 0));
    ASSERT_TRUE(TryStrToDateTime(DateTimeToStr(sample()), v));
    // The tolerance is one second as a fraction of a day, well above the 45 ms lost.
    EXPECT_NEAR(v, sample(), 1.0 / 86400); // written without milliseconds
    // A good date does not rescue a bad time: the text is accepted whole or not at all.
    EXPECT_FALSE(TryStrToDateTime(u"05/03/2021 25:00"_s, v));
    EXPECT_FALSE(TryStrToDateTime(u"05/03/2021 14:07 x"_s, v));
    EXPECT_FALSE(TryStrToDateTime(u"mañana"_s, v));
    try {
        StrToDateTime(u"x"_s);
        // Reached only when nothing was thrown.
        FAIL();
    } catch (const EConvertError &e) {
        // The message quotes the rejected text as it was given.
        EXPECT_EQ(e.Message(), u"'x' no es una fecha y hora válida"_s);
    }
    EXPECT_THROW(StrToDate(u"31/02/2021"_s), EConvertError);
}
