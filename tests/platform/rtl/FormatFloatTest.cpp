/*
 * Checks the conversions between numbers and text of SysUtils.h against exact expected results,
 * along with the rounding functions and the digit breakdown they share a header with. Several
 * tests keep their cases in an array walked by one loop, with the input in the failure message, so
 * a new case is usually one new row. Literals with the L suffix reach the code at long double
 * precision, while the rest are doubles or integers first, and that decides some roundings. Single
 * checks after the tables cover other separators, range limits and the calls that throw.
 */
#include "platform/rtl/SysUtils.h"

#include "RtlTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace rtl;
using namespace Qt::StringLiterals;

namespace {

// Serves both the FormatFloat table and the FloatToStr one, which leaves the pattern empty and
// does not read it. A double stored in the long double keeps its exact value, so the row still
// tests the double that was written.
struct FloatCase
{
    const char16_t *pattern;
    long double value;
    const char16_t *expected;
};

// Semicolons split a pattern into positive, negative and zero sections, except inside quotes. The
// section depends on the rounded value: -0.001 under 0.00;(0.00);- rounds to zero and gives "-",
// and with two sections it gives 0.00 from the first. An empty negative section falls back to the
// first with a minus sign, so -5 under 0;;zero gives -5. With 000E+0 three whole digits are filled
// and the exponent drops to match: 5 becomes 500E-2. Under "0", 18 whole digits still print in
// full, while 19 switch to the general form with 15 significant digits.
const FloatCase kFormatFloatCases[] = {
    // Halves away from zero.
    {u"0", 12.6L, u"13"},
    {u"0", 2.5L, u"3"},
    {u"0", -2.5L, u"-3"},
    {u"0", 1.5L, u"2"},
    {u"0", 0.5L, u"1"},
    {u"0", 0.4L, u"0"},
    {u"0", -0.4L, u"0"},
    {u"0.00", 1.237L, u"1.24"},
    {u"0.00", 0.005, u"0.01"},
    {u"0.0", -0.05, u"-0.1"},
    {u"0.00", 1000000.004L, u"1000000.00"},
    {u"0.00", 1000000.004, u"1000000.00"},
    {u"0.00", 1234.5678L, u"1234.57"},
    {u"0.000", 1234.5678, u"1234.568"},
    {u"0.00", 2.675, u"2.67"},   // the double nearest 2.675 lies below it
    {u"0.00", 2.675L, u"2.68"},
    {u"0.00", 999.999, u"1000.00"},
    // Placeholders.
    {u"00#", 7, u"007"},
    {u"00#", 42, u"042"},
    {u"0000", -12, u"-0012"},
    {u"00.00", 1.5, u"01.50"},
    {u"#", 0, u""},
    {u"#0", 0, u"0"},
    {u"#.##", 0, u""},
    {u"#.##", 5, u"5"},
    {u"0.##", 5.1, u"5.1"},
    {u"0.0#", 5, u"5.0"},
    {u"0.0#", 5.125, u"5.13"},
    {u"#.00", 0.5, u".50"},
    {u".00", 12.5, u"12.50"},
    {u"0.", 5, u"5"},
    {u"0", 50, u"50"},
    {u"0", 999999999999999999.0L, u"999999999999999999"},
    // Thousands.
    {u"#,##0.00", 1234567.891, u"1,234,567.89"},
    {u"#,##0.00", 1000, u"1,000.00"},
    {u"#,##0.00", 999.999, u"1,000.00"},
    {u"#,##0", 0, u"0"},
    {u"#,##0", 100, u"100"},
    {u"#,##0", 100000, u"100,000"},
    {u"#,##0", -1234567, u"-1,234,567"},
    {u"0,0", 1234567, u"1,234,567"},
    {u"#,##0.00;(#,##0.00)", -1234.567, u"(1,234.57)"},
    // Exponents.
    {u"0.00E+00", 1234.5, u"1.23E+03"},
    {u"0.00E+00", -1234.5, u"-1.23E+03"},
    {u"0.00E+00", 0, u"0.00E+00"},
    {u"0.00E-00", 1234.5, u"1.23E03"},
    {u"0.00e-00", 0.00012345, u"1.23e-04"},
    {u"0.###E+0", 1234, u"1.234E+3"},
    {u"#.##E+0", 1234, u"1.23E+3"},
    {u"000E+0", 5, u"500E-2"},
    {u"0.0E+0000000", 5, u"5.0E+0000"},
    {u"0 E", 5, u"5 E"},
    // Sections and literals.
    {u"0;(0);zero", 5, u"5"},
    {u"0;(0);zero", -5, u"(5)"},
    {u"0;(0);zero", 0, u"zero"},
    {u"0;;zero", -5, u"-5"},
    {u"0;(0)", 0, u"0"},
    {u"0.00;(0.00)", -0.001, u"0.00"},
    {u"0.00;(0.00);-", -0.001, u"-"},
    {u"0.00;(0.00);-", 0.001, u"-"},
    {u";(0)", 5, u"5"},
    {u";(0)", -5, u"(5)"},
    {u"$#,##0.00", -1234.5, u"-$1,234.50"},
    {u"\"Total: \"0", 42, u"Total: 42"},
    {u"'x'0'y'", 3, u"x3y"},
    {u"\"a;b\"0;(0)", -3, u"(3)"},
    {u"\"a;b\"0;(0)", 3, u"a;b3"},
    {u"0.00%", 12.5, u"12.50%"},
    {u"abc", 5, u"abc"},
    {u"abc", -5, u"-abc"},
    {u"'unclosed 0", 5, u"unclosed 0"},
    // General format where the pattern cannot show the value.
    {u"", 1234.5, u"1234.5"},
    {u"", 1e20, u"1E20"},
    {u"0", 1e20, u"1E20"},
    {u"0", 1234567890123456789.0L, u"1.23456789012346E18"},
};

} // namespace

TEST(FormatFloat, PatternTable)
{
    // EXPECT rather than ASSERT lets the remaining rows run after a failure. The value is printed
    // as a double, so 2.675 and 2.675L look the same in the message and only the expected text
    // tells them apart.
    for (const FloatCase &c : kFormatFloatCases) {
        EXPECT_EQ(FormatFloat(QString::fromUtf16(c.pattern), c.value), QString::fromUtf16(c.expected))
            << "pattern " << QString::fromUtf16(c.pattern).toStdString() << " value " << double(c.value);
    }
}

TEST(FormatFloat, SettingsSeparators)
{
    // The comma and point inside a pattern are fixed marks for grouping and for the decimal place,
    // whatever the settings say. The settings choose the characters written out, so #,##0.00 stays
    // as it is and yields 1.234.567,89 here. The exponent form and the general form of an empty
    // pattern follow the same decimal separator.
    TFormatSettings fs = TFormatSettings::Defaults();
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = u'.';
    EXPECT_EQ(FormatFloat(u"#,##0.00"_s, 1234567.891, fs), u"1.234.567,89"_s);
    EXPECT_EQ(FormatFloat(u"0.00E+00"_s, 1234.5, fs), u"1,23E+03"_s);
    EXPECT_EQ(FormatFloat(u""_s, 0.25, fs), u"0,25"_s);
}

TEST(FormatFloat, NotFinite)
{
    // Infinity and NaN ignore the pattern and give a fixed word, and negative infinity keeps its
    // sign.
    EXPECT_EQ(FormatFloat(u"0.00"_s, std::numeric_limits<long double>::infinity()), u"INF"_s);
    EXPECT_EQ(FormatFloat(u"0.00"_s, -std::numeric_limits<long double>::infinity()), u"-INF"_s);
    EXPECT_EQ(FormatFloat(u"0.00"_s, std::numeric_limits<long double>::quiet_NaN()), u"NAN"_s);
}

TEST(FloatToStr, GeneralFormat)
{
    // Fifteen significant digits are kept, so 2/3 ends in a rounded 7. A whole part of up to 15
    // digits prints plainly: 123456789012345 stays as it is, while 1e15 needs 16 and becomes 1E15.
    // On the small side 0.0001 is still plain and 1e-5 takes an exponent. Negative zero prints
    // without its sign.
    const FloatCase cases[] = {
        {u"", 0.1, u"0.1"},
        {u"", 100, u"100"},
        {u"", 1.0 / 3, u"0.333333333333333"},
        {u"", 2.0 / 3, u"0.666666666666667"},
        {u"", 1e20, u"1E20"},
        {u"", 1e-5, u"1E-5"},
        {u"", 1.5e-10, u"1.5E-10"},
        {u"", 0.0001, u"0.0001"},
        {u"", -2.5, u"-2.5"},
        {u"", 0, u"0"},
        {u"", 123456789012345.0, u"123456789012345"},
        {u"", 1e15, u"1E15"},
        {u"", 1e100, u"1E100"},
        {u"", 12345678901234567890.0, u"1.23456789012346E19"},
        {u"", 1234.5678L, u"1234.5678"},
        {u"", -1012000031, u"-1012000031"},
        {u"", -0.0, u"0"},
    };
    for (const FloatCase &c : cases)
        EXPECT_EQ(FloatToStr(c.value), QString::fromUtf16(c.expected)) << double(c.value);
    // Whole numbers at the edge of a smaller precision.
    EXPECT_EQ(FloatToStrF(999, ffGeneral, 3, 0), u"999"_s);
    // The switch to an exponent follows the precision asked for: with 3 digits 999 still fits,
    // while 1000 needs four and turns into 1E3.
    EXPECT_EQ(FloatToStrF(1000, ffGeneral, 3, 0), u"1E3"_s);
    TFormatSettings fs = TFormatSettings::Defaults();
    fs.DecimalSeparator = u',';
    EXPECT_EQ(FloatToStr(1234.5, fs), u"1234,5"_s);
    EXPECT_EQ(FloatToStr(std::numeric_limits<long double>::infinity()), u"INF"_s);
}

TEST(FloatToStr, OtherForms)
{
    // The last argument changes meaning with the form. For ffFixed and ffNumber it is the number
    // of decimals, and for ffExponent and ffGeneral it is the least number of exponent digits, so
    // 1e20 with 3 gives 1E020. The argument before it counts significant digits: 1234.5 with 4
    // becomes 1.235E+03.
    EXPECT_EQ(FloatToStrF(1234.5, ffFixed, 15, 2), u"1234.50"_s);
    // A value that rounds to zero loses its minus sign as well.
    EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2), u"0.00"_s);
    EXPECT_EQ(FloatToStrF(1234567.125, ffNumber, 15, 2), u"1,234,567.13"_s);
    EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2), u"1.235E+03"_s);
    EXPECT_EQ(FloatToStrF(0, ffExponent, 3, 3), u"0.00E+000"_s);
    EXPECT_EQ(FloatToStrF(1e20, ffGeneral, 15, 3), u"1E020"_s);
}

TEST(CurrToStr, FourDecimalsAtMost)
{
    EXPECT_EQ(CurrToStr(1234.5), u"1234.5"_s);
    EXPECT_EQ(CurrToStr(-1.25), u"-1.25"_s);
    // Both this value and the next are exact in binary, so they are true ties: 312.5
    // ten-thousandths go down to 312 and 937.5 go up to 938. FormatFloat differs here, as it takes
    // halves away from zero.
    EXPECT_EQ(CurrToStr(0.03125), u"0.0312"_s); // exact halves of the fourth decimal go to even
    EXPECT_EQ(CurrToStr(0.09375), u"0.0938"_s);
    EXPECT_EQ(CurrToStr(1e14), u"100000000000000"_s);
    // The accepted range fits a signed 64-bit count of ten-thousandths, which ends at
    // 922337203685477.5807. This value is just inside it and 1e15 is beyond it, so that one
    // throws. Large amounts print in full, without an exponent.
    EXPECT_EQ(CurrToStr(922337203685477.0), u"922337203685477"_s);
    EXPECT_THROW(CurrToStr(1e15), EConvertError);
    EXPECT_THROW(CurrToStr(std::nan("")), EConvertError);
}

TEST(StrToFloat, AcceptedAndRefused)
{
    // Spaces around the number are dropped, but a tab is refused. Thousand separators are refused
    // even where FormatFloat would write them, so its grouped output does not read back. Leading
    // zeros in an exponent do not count towards its size, while 1e99999 overflows and fails
    // instead of giving infinity. The words INF and NAN, which FloatToStr can write for such
    // values, are not read either.
    struct Case { const char16_t *text; bool ok; long double value; } cases[] = {
        {u"1.5", true, 1.5L}, {u" 1.5 ", true, 1.5L}, {u"-1.5", true, -1.5L}, {u"+2", true, 2},
        {u"1e3", true, 1000}, {u"1E-2", true, 0.01L}, {u"2.5e+1", true, 25}, {u".5", true, 0.5L},
        {u"5.", true, 5}, {u"007", true, 7}, {u"1e0000000000000000002", true, 100},
        {u"1234.5678", true, 1234.5678L},
        {u"", false, 0}, {u" ", false, 0}, {u"1,5", false, 0}, {u"1,000.5", false, 0},
        {u"abc", false, 0}, {u"1e", false, 0}, {u"e5", false, 0}, {u"1.5x", false, 0},
        {u".", false, 0}, {u"-", false, 0}, {u"1 000", false, 0}, {u"\t1", false, 0},
        {u"1e99999", false, 0}, {u"INF", false, 0}, {u"NAN", false, 0}, {u"--1", false, 0},
    };
    for (const Case &c : cases) {
        // No accepted row has the value -99, so finding it afterwards proves that a refused text
        // left the variable alone.
        Extended v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf16(c.text), v), c.ok) << QString::fromUtf16(c.text).toStdString();
        if (c.ok)
            EXPECT_EQ(v, c.value) << QString::fromUtf16(c.text).toStdString();
        else
            EXPECT_EQ(v, -99); // untouched on failure
    }
    // The double overload applies the range of a double: 1e300 fits and 1e400 is refused.
    double d;
    EXPECT_TRUE(TryStrToFloat(u"1e300"_s, d));
    EXPECT_FALSE(TryStrToFloat(u"1e400"_s, d));
    EXPECT_THROW(StrToFloat(u"x"_s), EConvertError);
    EXPECT_EQ(StrToFloatDef(u"x"_s, 7), 7);

    TFormatSettings fs = TFormatSettings::Defaults();
    fs.DecimalSeparator = u',';
    Extended v;
    // The decimal separator of the settings replaces the point and is not added to it, so with a
    // comma set 1.5 is refused.
    EXPECT_TRUE(TryStrToFloat(u"1,5"_s, v, fs));
    EXPECT_EQ(v, 1.5L);
    EXPECT_FALSE(TryStrToFloat(u"1.5"_s, v, fs));
}

TEST(StrToFloat, MessageNamesTheText)
{
    // The default settings take a point, so 12,5 is refused and the message quotes the text
    // exactly as it was given.
    try {
        StrToFloat(u"12,5"_s);
        // Reached when nothing was thrown; without it the test would pass in that case.
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), u"'12,5' no es un valor numérico válido"_s);
    }
}

TEST(StrToInt, DecimalAndHex)
{
    // Unlike TryStrToFloat, a leading space is accepted and a trailing one is refused. Hexadecimal
    // follows $, 0x or x, after an optional sign, and may fill all 32 bits: $FFFFFFFF gives -1,
    // although decimal 2147483648 is already too large. The lowest int is written through a long
    // long because 2147483648 by itself does not fit an int.
    struct Case { const char16_t *text; bool ok; int value; } cases[] = {
        {u"12", true, 12}, {u" 12", true, 12}, {u"-12", true, -12}, {u"+12", true, 12},
        {u"$1F", true, 31}, {u"$1f", true, 31}, {u"0x10", true, 16}, {u"x10", true, 16},
        {u"-$10", true, -16}, {u"$FFFFFFFF", true, -1}, {u"2147483647", true, 2147483647},
        {u"-2147483648", true, int(-2147483648LL)}, {u"0007", true, 7},
        {u"2147483648", false, 0}, {u"$100000000", false, 0}, {u"12 ", false, 0}, {u"", false, 0},
        {u"1.5", false, 0}, {u"abc", false, 0}, {u"$", false, 0}, {u"$G", false, 0},
        {u"- 1", false, 0}, {u"+", false, 0}, {u"1e3", false, 0},
    };
    for (const Case &c : cases) {
        int v = -99;
        EXPECT_EQ(TryStrToInt(QString::fromUtf16(c.text), v), c.ok) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(v, c.ok ? c.value : -99) << QString::fromUtf16(c.text).toStdString();
    }
    // The same rules at 64 bits: both decimal limits are accepted, one past the upper limit is
    // refused, and sixteen hexadecimal F digits give -1.
    int64_t w;
    EXPECT_TRUE(TryStrToInt64(u"9223372036854775807"_s, w));
    EXPECT_EQ(w, std::numeric_limits<int64_t>::max());
    EXPECT_TRUE(TryStrToInt64(u"-9223372036854775808"_s, w));
    EXPECT_EQ(w, std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(TryStrToInt64(u"$FFFFFFFFFFFFFFFF"_s, w));
    EXPECT_EQ(w, -1);
    EXPECT_FALSE(TryStrToInt64(u"9223372036854775808"_s, w));
    EXPECT_EQ(StrToIntDef(u"x"_s, 7), 7);
    EXPECT_EQ(StrToInt64(u"5000000000"_s), 5000000000LL);
    EXPECT_THROW(StrToInt(u"12a"_s), EConvertError);
    EXPECT_THROW(StrToInt64(u""_s), EConvertError);
    EXPECT_EQ(IntToStr(-42), u"-42"_s);
    EXPECT_EQ(IntToHex(255, 4), u"00FF"_s);
}

TEST(Rounding, HalvesToEvenAndRange)
{
    // Round sends exact halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and Trunc
    // cuts towards zero, so -2.7 gives -2. The last row lies just under the int64_t limit of about
    // 9.22e18.
    const struct { long double in; int64_t round, trunc; } cases[] = {
        {2.5L, 2, 2}, {3.5L, 4, 3}, {-2.5L, -2, -2}, {-3.5L, -4, -3}, {2.4999L, 2, 2},
        {2.5000001L, 3, 2}, {-2.7L, -3, -2}, {0, 0, 0}, {9.2e18L, 9200000000000000000LL, 9200000000000000000LL},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Round(c.in), c.round) << double(c.in);
        EXPECT_EQ(Trunc(c.in), c.trunc) << double(c.in);
    }
    // A result that int64_t cannot hold throws instead of wrapping, and so does NaN.
    EXPECT_THROW(Round(1e19L), EInvalidOp);
    EXPECT_THROW(Trunc(-1e19L), EInvalidOp);
    EXPECT_THROW(Round(std::numeric_limits<long double>::quiet_NaN()), EInvalidOp);
    // Frac keeps the sign of its input. The fraction of 2.7 is not exact in binary, hence the
    // tolerance, while the whole part from Int can be compared exactly.
    EXPECT_NEAR(double(Frac(-2.7L)), -0.7, 1e-15);
    EXPECT_EQ(Int(-2.7L), -2.0L);
}

TEST(FloatToDecimal, DigitsAndExponent)
{
    TFloatRec r;
    // The third argument limits the significant digits and the fourth the decimals. Digits holds
    // no point, and Exponent says how many digits stand before it: 123457 with 4 reads as 1234.57.
    // The record is reused for each call below, so values left from one call must not show in the
    // next.
    FloatToDecimal(r, 1234.5678L, 18, 2);
    EXPECT_STREQ(r.Digits, "123457");
    EXPECT_EQ(r.Exponent, 4);
    EXPECT_FALSE(r.Negative);
    // Rounded to two decimals this is 0.01, kept as the digit 1 with exponent -1, meaning one zero
    // between the point and the digit.
    FloatToDecimal(r, -0.0096L, 18, 2);
    EXPECT_STREQ(r.Digits, "1");
    EXPECT_EQ(r.Exponent, -1);
    EXPECT_TRUE(r.Negative);
    // Nothing is left after rounding: the digits are empty and the sign is cleared, although the
    // call before had set it.
    FloatToDecimal(r, -0.004L, 18, 2);
    EXPECT_STREQ(r.Digits, "");
    EXPECT_FALSE(r.Negative);
    // Here the three significant digits are the limit that acts. 9.9999 rounds up to 10.0,
    // trailing zeros are dropped, and the exponent grows to 2 to keep the place of the point.
    FloatToDecimal(r, 9.9999L, 3, 9999);
    EXPECT_STREQ(r.Digits, "1");
    EXPECT_EQ(r.Exponent, 2);
}
