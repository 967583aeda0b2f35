// Date and time routines of the general library.
#include "support/UGnLibre.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using support::TDtmGnLibre;

// A date-time counts days, with the time of day as its fraction, so D gives a whole number and T a
// part below 1: T(12, 0) is 0.5, and D(...) + T(...) is a full date-time.
rtl::TDateTime D(int y, int m, int d) { return rtl::EncodeDate(rtl::Word(y), rtl::Word(m), rtl::Word(d)); }
rtl::TDateTime T(int h, int mi, int s = 0, int ms = 0)
{
    return rtl::EncodeTime(rtl::Word(h), rtl::Word(mi), rtl::Word(s), rtl::Word(ms));
}
// Comparing this text, exact to the millisecond, keeps the last bits of a floating-point sum from
// failing a case, and a failure prints a readable date.
QString Show(rtl::TDateTime v) { return rtl::FormatDateTime(u"dd/mm/yyyy hh:nn:ss.zzz"_s, v); }

class DatesTest : public ::testing::Test
{
protected:
    // The test framework builds a new fixture object for each test, so no test sees module state
    // left by another.
    TDtmGnLibre dtm;
};

TEST_F(DatesTest, LeapYearsAreEveryFourthYearCenturiesIncluded)
{
    EXPECT_TRUE(dtm.EsBisiesto(2024));
    EXPECT_FALSE(dtm.EsBisiesto(2023));
    EXPECT_TRUE(dtm.EsBisiesto(2000));
    // 1900 and 2100 divide by 4 and so count as leap here, though the Gregorian calendar has no
    // February 29 in them. The 2100 error cases further down and the commercial day of 1900-02-28
    // rest on this rule.
    EXPECT_TRUE(dtm.EsBisiesto(1900));
    EXPECT_TRUE(dtm.EsBisiesto(2100));
}

TEST_F(DatesTest, FirstAndLastDaysDropTheTimeOfDay)
{
    // The 15:30 is there to be lost: the expected values are whole days compared exactly, so a
    // leftover fraction would fail them.
    const rtl::TDateTime d = D(2023, 5, 10) + T(15, 30);
    EXPECT_EQ(dtm.EneroPrimero(d), D(2023, 1, 1));
    EXPECT_EQ(dtm.DiciembreUltimo(d), D(2023, 12, 31));
    EXPECT_EQ(dtm.PrimerDiaDelMes(d), D(2023, 5, 1));
    EXPECT_EQ(dtm.UltimoDiaDelMes(d), D(2023, 5, 31));
}

struct LastDayCase {
    rtl::TDateTime date;
    std::optional<rtl::TDateTime> last;   // nothing: invalid-date error
};

class LastDayTest : public ::testing::TestWithParam<LastDayCase> {};

TEST_P(LastDayTest, IsTheDayBeforeTheFirstOfNextMonth)
{
    TDtmGnLibre dtm;
    const LastDayCase &c = GetParam();
    // A case without an expected date demands EConvertError instead. Both such cases lie in
    // January 2100, whose own last day exists; the failure comes from the step into February.
    if (c.last)
        EXPECT_EQ(Show(dtm.UltimoDiaDelMes(c.date)), Show(*c.last));
    else
        EXPECT_THROW(dtm.UltimoDiaDelMes(c.date), rtl::EConvertError);
}

INSTANTIATE_TEST_SUITE_P(Cases, LastDayTest, ::testing::Values(
    LastDayCase{D(2024, 2, 10), D(2024, 2, 29)},
    LastDayCase{D(2023, 2, 10), D(2023, 2, 28)},
    LastDayCase{D(2023, 1, 31), D(2023, 1, 31)},
    LastDayCase{D(2023, 12, 15), D(2023, 12, 31)},
    // February 29 of 2100 counts for the leap rule but is no date.
    LastDayCase{D(2100, 1, 29), std::nullopt},
    LastDayCase{D(2100, 1, 31), std::nullopt}));

TEST_F(DatesTest, MonthNamesFullWithCShortOtherwise)
{
    EXPECT_EQ(dtm.NombreMes(9, u'C'), u"SEPTIEMBRE"_s);
    // Only the capital C selects the full name; the small c gives the short one, as X does.
    EXPECT_EQ(dtm.NombreMes(9, u'c'), u"SEP"_s);
    EXPECT_EQ(dtm.NombreMes(1, u'C'), u"ENERO"_s);
    EXPECT_EQ(dtm.NombreMes(12, u'X'), u"DIC"_s);
    // A month outside 1 to 12 gives an empty text rather than an error. Comparing with QString()
    // accepts an empty string as well as a null one.
    EXPECT_EQ(dtm.NombreMes(0, u'C'), QString());
    EXPECT_EQ(dtm.NombreMes(13, u'C'), QString());
    EXPECT_EQ(dtm.NombreMes(-1, u'C'), QString());
}

TEST_F(DatesTest, FormatearFechaLowersThePatternFirst)
{
    // At 13:05 the marker's effect is visible: a pattern with am/pm switches to the 12-hour clock
    // and prints 01:05.
    const rtl::TDateTime d = D(2024, 2, 29) + T(13, 5);
    EXPECT_EQ(dtm.FormatearFecha(d, u"DD/MM/YYYY"_s), dtm.FormatearFecha(d, u"dd/mm/yyyy"_s));
    EXPECT_EQ(dtm.FormatearFecha(d, u"DD/MM/YYYY"_s), u"29/02/2024"_s);
    // The marker is written as the (lowered) pattern spells it.
    EXPECT_EQ(dtm.FormatearFecha(d, u"HH:NN AM/PM"_s), u"01:05 pm"_s);
    // Called directly, the formatter keeps the capitals of the marker, so the small pm above comes
    // from FormatearFecha lowering the pattern.
    EXPECT_EQ(rtl::FormatDateTime(u"hh:nn AM/PM"_s, d), u"01:05 PM"_s);
}

TEST_F(DatesTest, CommercialDayRules)
{
    // inic is the day expected from ValidarLimFecCalComInic and com the one from
    // ValidarLimFecCalCom. The first only cuts 31 to 30; the second also raises the last day of
    // February to 30. 2024-02-28 and 1900-02-28 stay 28 in both, because the four-year rule gives
    // those years a 29th.
    struct Case { rtl::Word y, m, d, inic, com; };
    const Case cases[] = {
        {2023, 1, 31, 30, 30}, {2023, 1, 30, 30, 30}, {2023, 2, 28, 28, 30}, {2024, 2, 28, 28, 28},
        {2024, 2, 29, 29, 30}, {1900, 2, 28, 28, 28}, {2023, 3, 15, 15, 15},
    };
    for (const Case &c : cases) {
        // Both methods change their arguments in place, so they work on copies and the failure
        // text can still show the input from c.
        rtl::Word y = c.y, m = c.m, d = c.d;
        dtm.ValidarLimFecCalComInic(y, m, d);
        EXPECT_EQ(d, c.inic) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        // The day is restored before the second call, since the first may have changed it: 31
        // would otherwise arrive as 30.
        d = c.d;
        dtm.ValidarLimFecCalCom(y, m, d);
        EXPECT_EQ(d, c.com) << c.y << "-" << c.m << "-" << c.d;
    }
}

struct EncodeCase {
    // The parts are signed so that zero and negative months and days can be passed.
    int16_t y, m, d;
    std::optional<rtl::TDateTime> result;
};

class EncodeDateCTest : public ::testing::TestWithParam<EncodeCase> {};

// The month is carried into the year before the day is clamped. For 2023, -13, 31: month 0 is
// December 2022, month -12 is December 2021 and -13 is November 2021, whose end cuts 31 to 30.
TEST_P(EncodeDateCTest, CarriesTheMonthAndClampsTheDay)
{
    TDtmGnLibre dtm;
    const EncodeCase &c = GetParam();
    if (c.result)
        EXPECT_EQ(Show(dtm.EncodeDateC(c.y, c.m, c.d)), Show(*c.result));
    else
        EXPECT_THROW(dtm.EncodeDateC(c.y, c.m, c.d), rtl::EConvertError);
}

// Clamping covers a day up to 31 that the month lacks; 32, 0 and -1 are refused. February 30 of
// 2100 fails too, because the leap rule lets 29 stand, and so do year 0 and month 13 of 9999,
// which carries to year 10000.
INSTANTIATE_TEST_SUITE_P(Cases, EncodeDateCTest, ::testing::Values(
    EncodeCase{2023, 13, 31, D(2024, 1, 31)},
    EncodeCase{2023, 0, 15, D(2022, 12, 15)},
    EncodeCase{2023, -13, 31, D(2021, 11, 30)},
    EncodeCase{2023, 25, 1, D(2025, 1, 1)},
    EncodeCase{2024, 2, 31, D(2024, 2, 29)},
    EncodeCase{2023, 2, 30, D(2023, 2, 28)},
    EncodeCase{2023, 4, 31, D(2023, 4, 30)},
    EncodeCase{2023, 1, 31, D(2023, 1, 31)},
    EncodeCase{2023, 1, 32, std::nullopt},
    EncodeCase{2023, 1, 0, std::nullopt},
    EncodeCase{2023, 1, -1, std::nullopt},
    EncodeCase{2100, 2, 30, std::nullopt},
    EncodeCase{0, 5, 1, std::nullopt},
    EncodeCase{9999, 13, 1, std::nullopt}));

struct AddCase {
    int16_t amount;
    char16_t unit;
    rtl::TDateTime date;
    // With a count in days, adjust adds one more day: 1 D from kDay gives kDay + 2. The month case
    // that sets it, from January 30, still ends on February 28.
    bool adjust;
    std::optional<rtl::TDateTime> result;
};

class SumaAFechaTest : public ::testing::TestWithParam<AddCase> {};

// The odd time of day shows that steps in days and weeks keep the time.
const rtl::TDateTime kDay = D(2023, 3, 14) + T(9, 45, 30);

TEST_P(SumaAFechaTest, AddsDaysWeeksMonthsAndYears)
{
    TDtmGnLibre dtm;
    const AddCase &c = GetParam();
    if (c.result) {
        EXPECT_EQ(Show(dtm.SumaAFecha(c.amount, c.unit, c.date, c.adjust)), Show(*c.result));
    } else {
        // Two kinds of error are told apart here, which EXPECT_THROW could not do together with
        // the message. The handler for EConvertError comes first because the first matching
        // handler wins and rtl::Exception is the general one.
        try {
            dtm.SumaAFecha(c.amount, c.unit, c.date, c.adjust);
            ADD_FAILURE() << "no error";
        } catch (const rtl::EConvertError &) {
            // A conversion error belongs to the impossible 2100 date; unit X has to end in the
            // handler below, with its own message.
            EXPECT_NE(c.unit, u'X');
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.Message(), u"Unidad de Tiempo inválida para la función SumaAFecha"_s);
        }
    }
}

// Unit letters work in either case where both are tried: M for months, D for days; A and y step
// years and s steps weeks. Month and year steps clamp to the end of the target month and drop the
// time, so May 10 15:30 becomes June 10 at midnight.
INSTANTIATE_TEST_SUITE_P(Cases, SumaAFechaTest, ::testing::Values(
    AddCase{1, u'M', D(2023, 1, 31), false, D(2023, 2, 28)},
    AddCase{1, u'm', D(2024, 1, 31), false, D(2024, 2, 29)},
    AddCase{-1, u'M', D(2023, 3, 31), false, D(2023, 2, 28)},
    AddCase{12, u'M', D(2023, 3, 31), false, D(2024, 3, 31)},
    AddCase{1, u'A', D(2024, 2, 29), false, D(2025, 2, 28)},
    AddCase{-2, u'y', D(2024, 6, 1) + T(8, 0), false, D(2022, 6, 1)},
    AddCase{2, u's', kDay, false, kDay + 14},
    AddCase{1, u'D', kDay, true, kDay + 2},
    AddCase{-3, u'd', kDay, false, kDay - 3},
    AddCase{1, u'M', D(2023, 5, 10) + T(15, 30), false, D(2023, 6, 10)},
    AddCase{1, u'M', D(2023, 1, 30), true, D(2023, 2, 28)},
    AddCase{1, u'M', D(2100, 1, 31), false, std::nullopt},
    AddCase{1, u'X', kDay, false, std::nullopt},
    AddCase{1, u'x', kDay, false, std::nullopt}));

// With calendar C, each 31st from the start through the plain end date adds a day. From January
// 30, 1 day reaches the 31st and moves on to February 1; from July 1, 60 days reach August 30, and
// July 31 makes it August 31, where the count is not repeated.
TEST_F(DatesTest, SumaAFechaComercCountsThe31stsOfTheSpan)
{
    EXPECT_EQ(dtm.SumaAFechaComerc(1, u'D', D(2023, 1, 30), false, u'C'), D(2023, 2, 1));
    EXPECT_EQ(dtm.SumaAFechaComerc(1, u'D', D(2023, 1, 30), false, u'A'), D(2023, 1, 31));
    // The small c is no commercial calendar: the result is the plain one, as with A.
    EXPECT_EQ(dtm.SumaAFechaComerc(1, u'D', D(2023, 1, 30), false, u'c'), D(2023, 1, 31));
    EXPECT_EQ(dtm.SumaAFechaComerc(0, u'D', D(2023, 1, 31), false, u'C'), D(2023, 2, 1));
    EXPECT_EQ(dtm.SumaAFechaComerc(60, u'D', D(2023, 7, 1), false, u'C'), D(2023, 8, 31));
    // The adjusting day is added before the 31sts are counted: 29 + 1 + 1 is January 31, which
    // pushes the result to February 1, with the 10:00 kept.
    EXPECT_EQ(Show(dtm.SumaAFechaComerc(1, u'd', D(2023, 1, 29) + T(10, 0), true, u'C')), Show(D(2023, 2, 1) + T(10, 0)));
    // A negative amount gets no correction, though the span crosses January 31.
    EXPECT_EQ(dtm.SumaAFechaComerc(-5, u'D', D(2023, 2, 3), false, u'C'), D(2023, 1, 29));
    // Other units are those of SumaAFecha, its message included.
    EXPECT_EQ(dtm.SumaAFechaComerc(1, u'M', D(2023, 1, 31), false, u'C'), D(2023, 2, 28));
    try {
        dtm.SumaAFechaComerc(1, u'Q', D(2023, 1, 31), false, u'C');
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.Message(), u"Unidad de Tiempo inválida para la función SumaAFecha"_s);
    }
}

struct SpanCase {
    rtl::TDateTime from, to;
    const char16_t *calendar;
    // Two expectations, because DiasEntre and DiasEntreConsol part ways on reversed dates and on
    // some spans between Februaries.
    int16_t diasEntre, consol;
};

class DayCountTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(DayCountTest, CountsInBothCalendars)
{
    TDtmGnLibre dtm;
    const SpanCase &c = GetParam();
    const QString calendar = QString::fromUtf16(c.calendar);
    EXPECT_EQ(dtm.DiasEntre(c.from, c.to, calendar), c.diasEntre) << Show(c.from).toStdString() << " .. "
                                                                  << Show(c.to).toStdString();
    EXPECT_EQ(dtm.DiasEntreConsol(c.from, c.to, calendar), c.consol) << Show(c.from).toStdString() << " .. "
                                                                     << Show(c.to).toStdString();
}

// Both ends count. In calendar C months have 30 days and the day rules tested above apply first:
// January 15 to March 31 is 2 * 30 + (30 - 15) + 1 = 76. In calendar A, March 31 back to March 1
// is 31 for DiasEntre but -30 + 1 = -29 for DiasEntreConsol.
INSTANTIATE_TEST_SUITE_P(Cases, DayCountTest, ::testing::Values(
    SpanCase{D(2024, 1, 1), D(2024, 12, 31), u"A", 366, 366},
    SpanCase{D(2024, 1, 1), D(2024, 12, 31), u"C", 360, 360},
    SpanCase{D(2023, 1, 15), D(2023, 3, 31), u"C", 76, 76},
    SpanCase{D(2023, 1, 31), D(2023, 2, 28), u"C", 31, 31},
    SpanCase{D(2023, 2, 1), D(2023, 2, 28), u"C", 30, 30},
    SpanCase{D(2023, 2, 28), D(2023, 3, 31), u"C", 33, 33},
    SpanCase{D(2023, 3, 31), D(2023, 3, 1), u"A", 31, -29},
    SpanCase{D(2023, 3, 1), D(2023, 3, 31), u"A", 31, 31},
    SpanCase{D(2023, 3, 1) + T(18, 0), D(2023, 3, 2) + T(6, 0), u"A", 1, 1},
    SpanCase{D(2023, 3, 31), D(2023, 3, 1), u"C", -28, -28},
    SpanCase{D(2023, 3, 1), D(2023, 3, 31), u"Comercial", 30, 30},
    // From the last day of a February to the day before the last day of a February.
    SpanCase{D(2023, 2, 28), D(2024, 2, 28), u"C", 360, 362},
    SpanCase{D(2024, 2, 29), D(2025, 2, 27), u"C", 360, 361},
    SpanCase{D(2023, 2, 28) + T(12, 0), D(2024, 2, 28), u"C", 361, 361},
    // Any other calendar text gives 0.
    SpanCase{D(2023, 1, 1), D(2023, 12, 31), u"c", 0, 0},
    SpanCase{D(2023, 1, 1), D(2023, 12, 31), u"X", 0, 0},
    SpanCase{D(2023, 1, 1), D(2023, 12, 31), u"", 0, 0},
    // Counts are 16-bit: a century of days wraps as a SmallInt does (36525 - 65536).
    SpanCase{D(1900, 1, 1), D(2000, 1, 1), u"A", -29011, -29011}));

struct TimeCase {
    int16_t amount;
    char16_t unit;
    rtl::TDateTime time;
    std::optional<rtl::TDateTime> result;
};

// Here m means minutes, unlike the months of SumaAFecha, and l means milliseconds.
class SumaATiempoTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(SumaATiempoTest, AddsToTheTimeOfDay)
{
    TDtmGnLibre dtm;
    const TimeCase &c = GetParam();
    if (c.result)
        EXPECT_EQ(Show(dtm.SumaATiempo(c.amount, c.unit, c.time)), Show(*c.result));
    else
        EXPECT_THROW(dtm.SumaATiempo(c.amount, c.unit, c.time), rtl::EConvertError);
}

// The date part is dropped from the result, and an unknown unit returns the time unchanged instead
// of raising. Carries run upwards: 600 ms on 10:59:59.500 fills the second, the minute and the
// hour, giving 11:00:00.100. A result of 24:00 or later is refused rather than wrapped, as 23:30
// plus 45 minutes.
INSTANTIATE_TEST_SUITE_P(Cases, SumaATiempoTest, ::testing::Values(
    TimeCase{45, u'm', T(10, 30), T(11, 15)},
    TimeCase{600, u'L', T(10, 59, 59, 500), T(11, 0, 0, 100)},
    TimeCase{90, u's', T(8, 59, 0), T(9, 0, 30)},
    TimeCase{2, u'H', D(2023, 3, 1) + T(7, 0), T(9, 0)},
    TimeCase{5, u'X', D(2023, 3, 1) + T(10, 0), T(10, 0)},
    TimeCase{30, u'h', T(20, 0), std::nullopt},
    TimeCase{45, u'M', T(23, 30), std::nullopt},
    // Negative amounts borrow from the part above; before midnight is refused.
    TimeCase{-45, u'M', T(10, 30), T(9, 45)},
    TimeCase{-600, u'l', T(11, 0, 0, 100), T(10, 59, 59, 500)},
    TimeCase{-1, u'S', T(0, 0), std::nullopt},
    TimeCase{-11, u'H', T(10, 0), std::nullopt}));

TEST_F(DatesTest, TimeEllapsedWritesSignedPartsWithoutMilliseconds)
{
    const rtl::TDateTime start = D(2024, 3, 1) + T(8, 0);
    EXPECT_EQ(dtm.TimeEllapsed(start, start), u"0D:0H:0M:0S."_s);
    EXPECT_EQ(dtm.TimeEllapsed(start, start + 1 + T(2, 3, 4, 900)), u"1D:2H:3M:4S."_s);
    // Each part carries its own sign and the milliseconds are cut toward zero, so minus 1:30.400
    // ends in -30S, not -31S.
    EXPECT_EQ(dtm.TimeEllapsed(start, start - T(0, 1, 30, 400)), u"0D:0H:-1M:-30S."_s);
    EXPECT_EQ(dtm.TimeEllapsed(start, start - 2 - T(5, 0, 0, 500)), u"-2D:-5H:0M:0S."_s);
    EXPECT_EQ(dtm.TimeEllapsed(start, start + 45.0 + T(0, 0, 59, 999)), u"45D:0H:0M:59S."_s);
    // A duration from 0 (as a stopwatch gives it): 90 seconds are 90000 ms, not 89999.99999.
    EXPECT_EQ(dtm.TimeEllapsed(0, T(0, 1, 30)), u"0D:0H:1M:30S."_s);
    EXPECT_EQ(dtm.TimeEllapsed(0, -T(0, 1, 30)), u"0D:0H:-1M:-30S."_s);
    // Nothing is rounded up: 4.999 seconds remain 4.
    EXPECT_EQ(dtm.TimeEllapsed(0, T(0, 0, 4, 999)), u"0D:0H:0M:4S."_s);
}

} // namespace
