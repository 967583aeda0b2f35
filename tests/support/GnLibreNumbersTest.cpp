// Number and text routines of the general library.
#include "support/UGnLibre.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using rtl::Extended;
using support::TDtmGnLibre;

// The format settings are global, so a test that changes the separators would alter the results of
// those run after it. Each test gets its own library object.
class NumbersTest : public ::testing::Test
{
protected:
    // Runs after a failed test as well, so the decimal comma cannot outlive the test that set it.
    void TearDown() override { rtl::ResetFormatSettings(); }
    // Swaps both separators together, so the comma and the point keep different meanings. TearDown
    // undoes it.
    static void UseDecimalComma()
    {
        rtl::FormatSettings().DecimalSeparator = u',';
        rtl::FormatSettings().ThousandSeparator = u'.';
    }
    TDtmGnLibre dtm;
};

// The power is that of ten: -2 keeps cents, 0 whole numbers, 2 hundreds.
struct RoundCase {
    Extended number;
    int16_t power;
    Extended result;
};

class RedondearFloatTest : public ::testing::TestWithParam<RoundCase> {};

// The comparison is exact, without a tolerance: the routine must return the same Extended value as
// the literal. The cast to double serves the failure message only.
TEST_P(RedondearFloatTest, RoundsToAPowerOfTenHalvesUp)
{
    TDtmGnLibre dtm;
    const RoundCase &c = GetParam();
    EXPECT_EQ(dtm.RedondearFloat(c.number, c.power), c.result) << double(c.number) << " at " << c.power;
}

INSTANTIATE_TEST_SUITE_P(Cases, RedondearFloatTest, ::testing::Values(
    RoundCase{1234.5678L, -2, 1234.57L},
    RoundCase{1234.5L, 0, 1235},
    RoundCase{1234.4999L, 0, 1234},
    RoundCase{1250, 2, 1300},
    RoundCase{1249.99L, 2, 1200},
    RoundCase{1000000.004L, -2, 1000000},
    RoundCase{0.125L, -2, 0.13L},
    RoundCase{0, 3, 0},
    // Negative numbers are rounded by their size.
    RoundCase{-2.7L, 0, -3},
    RoundCase{-2.5L, 0, -3},
    RoundCase{-2.4L, 0, -2},
    RoundCase{-1234.5678L, -2, -1234.57L}));

// The step is the amount whose multiples are allowed, and the kind picks the nearest multiple, the
// next larger one or the next smaller one.
struct ValueCase {
    Extended number;
    int32_t step;
    support::TTipoRedondeo kind;
    Extended result;
};

class RedondearValorTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(RedondearValorTest, RoundsToAMultipleOfTheStep)
{
    TDtmGnLibre dtm;
    const ValueCase &c = GetParam();
    EXPECT_EQ(dtm.RedondearValor(c.number, c.step, c.kind), c.result)
        << double(c.number) << " by " << c.step << " kind " << int(c.kind);
}

// 1274 by 50 is 25.48 steps, so the nearest multiple is 25 * 50 = 1250. A number already on a
// multiple stays there even when rounding upwards: 1200 remains 1200, while 1201 becomes 1300.
INSTANTIATE_TEST_SUITE_P(Cases, RedondearValorTest, ::testing::Values(
    ValueCase{1234, 100, support::trNormal, 1200},
    ValueCase{1250, 100, support::trNormal, 1300},
    ValueCase{1274, 50, support::trNormal, 1250},
    ValueCase{1201, 100, support::trPorArriba, 1300},
    ValueCase{1200, 100, support::trPorArriba, 1200},
    ValueCase{1299, 100, support::trPorAbajo, 1200},
    ValueCase{1200, 100, support::trPorAbajo, 1200},
    ValueCase{0, 100, support::trPorArriba, 0},
    // Negative numbers by their size; a negative step counts as its size too.
    ValueCase{-1250, 100, support::trNormal, -1300},
    ValueCase{-1201, 100, support::trPorArriba, -1300},
    ValueCase{-1299, 100, support::trPorAbajo, -1200},
    ValueCase{1201, -100, support::trPorArriba, 1300}));

// The dividend decides the error: 5 / 0 is a division by zero, but 0 / 0 has no defined result and
// counts as an invalid operation.
TEST_F(NumbersTest, RedondearValorByZeroIsAFloatingPointError)
{
    EXPECT_THROW(dtm.RedondearValor(5, 0, support::trNormal), rtl::EZeroDivide);
    EXPECT_THROW(dtm.RedondearValor(0, 0, support::trNormal), rtl::EInvalidOp);
}

struct VenezCase {
    Extended number;
    Extended result;
};

class RedondearVenezTest : public ::testing::TestWithParam<VenezCase> {};

TEST_P(RedondearVenezTest, RaisesTheCentsByTheThirdDecimal)
{
    TDtmGnLibre dtm;
    EXPECT_EQ(dtm.RedondearVenez(GetParam().number), GetParam().result) << double(GetParam().number);
}

// The results agree with rounding twice, first to three decimals and then to two: 7.1249 becomes
// 7.125 and then 7.13, though the nearest cent is 7.12. 7.1244 becomes 7.124 and stays at 7.12.
INSTANTIATE_TEST_SUITE_P(Cases, RedondearVenezTest, ::testing::Values(
    VenezCase{7.1244L, 7.12L},
    VenezCase{7.1249L, 7.13L},
    VenezCase{7.125L, 7.13L},
    VenezCase{7.1251L, 7.13L},
    VenezCase{10.0049L, 10.01L},
    VenezCase{10.999L, 11},
    VenezCase{3, 3},
    VenezCase{0, 0},
    VenezCase{-7.1249L, -7.13L},
    VenezCase{-1.2351L, -1.24L},
    VenezCase{-1.2344L, -1.23L}));

// The number is written with the pattern and that text is converted back, so the result has only
// the precision shown: 1.237 is written as 1.24.
TEST_F(NumbersTest, FormatearFloatReadsBackWhatThePatternShows)
{
    EXPECT_EQ(dtm.FormatearFloat(u"0.00"_s, 1.237L), 1.24L);
    EXPECT_EQ(dtm.FormatearFloat(u"0"_s, 2.5L), 3);
    EXPECT_EQ(dtm.FormatearFloat(u"0"_s, -2.5L), -3);
    // A pattern that writes thousand separators or literal text yields something the conversion
    // back refuses, even though the number itself is valid.
    EXPECT_THROW(dtm.FormatearFloat(u"#,##0.00"_s, 1234.5L), rtl::EConvertError);
    EXPECT_THROW(dtm.FormatearFloat(u"0.00 \"Bs\""_s, 12), rtl::EConvertError);
    UseDecimalComma();
    // Writing and reading use the same separator, so the text with a decimal comma converts back
    // to the same value.
    EXPECT_EQ(dtm.FormatearFloat(u"0.00"_s, 1.237L), 1.24L);
}

TEST_F(NumbersTest, FormatFloatDefFallsBackForWhatIsNoNumber)
{
    EXPECT_EQ(dtm.FormatFloatDef(u"0"_s, 12.6, 7), u"13"_s);
    EXPECT_EQ(dtm.FormatFloatDef(u"0"_s, u"12.6"_s, 7), u"13"_s);
    // Text is accepted if it reads as a number, as 12.6 did above; a word is not, and gives way to
    // the default.
    EXPECT_EQ(dtm.FormatFloatDef(u"0"_s, u"doce"_s, 7), u"7"_s);
    EXPECT_EQ(dtm.FormatFloatDef(u"0"_s, rtl::Variant::Null(), 7), u"7"_s);
    // The default goes through the pattern too, so 7 comes out with one decimal.
    EXPECT_EQ(dtm.FormatFloatDef(u"0.0"_s, rtl::Variant::Null(), 7), u"7.0"_s);
}

// The text does not depend on the decimal separator in force, and it has no thousand separators or
// padding zeros: 100 stays 100.
TEST_F(NumbersTest, FStFormatearFlotanteAlwaysWritesAPoint)
{
    EXPECT_EQ(dtm.FStFormatearFlotante(1234.5L), u"1234.5"_s);
    UseDecimalComma();
    EXPECT_EQ(dtm.FStFormatearFlotante(0.1L), u"0.1"_s);
    EXPECT_EQ(dtm.FStFormatearFlotante(100), u"100"_s);
    EXPECT_EQ(dtm.FStFormatearFlotante(1234.5L), u"1234.5"_s);
    EXPECT_EQ(dtm.FStFormatearFlotante(-0.25L), u"-0.25"_s);
}

// Rounding carries into the whole part, so 12.999 gives 13,00, and a result of zero loses its
// minus sign. The separator is written even without decimals, as in 8, for 7.5, and a negative
// count of decimals works as zero.
TEST_F(NumbersTest, FormatearNumeroWritesExactlyTheDecimalsAsked)
{
    struct Case { Extended number; const char16_t *separator; int16_t decimals; const char16_t *text; };
    const Case cases[] = {
        {12.05L, u",", 2, u"12,05"},   {12.75L, u".", 2, u"12.75"},  {12.999L, u",", 2, u"13,00"},
        {1234.5L, u"", 2, u"123450"},  {-12.25L, u",", 2, u"-12,25"}, {7.5L, u",", 0, u"8,"},
        {0.5L, u",", 3, u"0,500"},     {7.4L, u",", 0, u"7,"},        {0.125L, u",", 2, u"0,13"},
        {-0.001L, u",", 2, u"0,00"},   {0, u",", 2, u"0,00"},         {1234567.891L, u",", 1, u"1234567,9"},
        {7.4L, u",", -1, u"7,"},       {-0.5L, u".", 0, u"-1."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dtm.FormatearNumero(c.number, QString::fromUtf16(c.separator), c.decimals),
                  QString::fromUtf16(c.text))
            << double(c.number) << " with " << c.decimals;
}

TEST_F(NumbersTest, IntersecRangNumGivesTheCommonPartOrNulls)
{
    struct Case { int a1, b1, a2, b2; bool meets; int low, high; };
    const Case cases[] = {
        {1, 5, 3, 9, true, 3, 5}, {1, 5, 5, 9, true, 5, 5}, {1, 3, 5, 9, false, 0, 0},
        {5, 1, 0, 9, false, 0, 0}, {2, 4, 1, 9, true, 2, 4}, {3, 9, 1, 5, true, 3, 5},
    };
    for (const Case &c : cases) {
        const support::TArrayVar r = dtm.IntersecRangNum(c.a1, c.b1, c.a2, c.b2);
        if (c.meets) {
            EXPECT_EQ(r[0], rtl::Variant(c.low)) << c.a1 << ".." << c.b1 << " & " << c.a2 << ".." << c.b2;
            EXPECT_EQ(r[1], rtl::Variant(c.high)) << c.a1 << ".." << c.b1 << " & " << c.a2 << ".." << c.b2;
        } else {
            EXPECT_TRUE(r[0].IsNull() && r[1].IsNull()) << c.a1 << ".." << c.b1 << " & " << c.a2 << ".." << c.b2;
        }
    }
    // Variant comparison: mixed number kinds by value, and dates.
    const support::TArrayVar r = dtm.IntersecRangNum(1.5, 10, short(2), 7.25);
    // The lower bound is the larger of 1.5 and 2, and it comes back in the 16-bit kind in which it
    // was given.
    EXPECT_EQ(r[0].BaseType(), rtl::varSmallint);
    EXPECT_EQ(r[1].AsDouble(), 7.25);
}

TEST_F(NumbersTest, CorregirLongitudCutsOrFillsToTheLength)
{
    struct Case { int16_t length; const char16_t *text; char16_t cut, fill, justify; const char16_t *result; };
    const Case cases[] = {
        {5, u"42", u'D', u'0', u'D', u"00042"},
        {5, u"42", u'D', u' ', u'I', u"42   "},
        {3, u"ABCDE", u'D', u' ', u'D', u"ABC"},
        {3, u"ABCDE", u'I', u' ', u'D', u"CDE"},
        {3, u"ABCDE", u'd', u' ', u'D', u""},
        {2, u"42", u'X', u'X', u'X', u"42"},
        {5, u"42", u'D', u'0', u'i', u""},
        {0, u"42", u'D', u' ', u'D', u""},
        {-3, u"42", u'I', u' ', u'D', u""},
        {0, u"", u'X', u' ', u'X', u""},
        {3, u"", u'D', u'*', u'I', u"***"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dtm.CorregirLongitud(c.length, QString::fromUtf16(c.text), c.cut, c.fill, c.justify),
                  QString::fromUtf16(c.result))
            << c.length << " " << QString::fromUtf16(c.text).toStdString();
}

TEST_F(NumbersTest, SepararPalabrasSplitsAtBlanksOnly)
{
    EXPECT_EQ(dtm.SepararPalabras(u"  uno  dos   tres "_s), (QStringList{u"uno"_s, u"dos"_s, u"tres"_s}));
    // No words means an empty list, not a list holding one empty word.
    EXPECT_TRUE(dtm.SepararPalabras(QString()).isEmpty());
    EXPECT_TRUE(dtm.SepararPalabras(u"     "_s).isEmpty());
    // A tab is not a separator, so this is a single word.
    EXPECT_EQ(dtm.SepararPalabras(u"uno\tdos"_s), QStringList{u"uno\tdos"_s});
    // A word made only of control characters is dropped; others keep theirs.
    EXPECT_EQ(dtm.SepararPalabras(u"a \t b\n c"_s), (QStringList{u"a"_s, u"b\n"_s, u"c"_s}));
    // Beyond 32,767 characters too.
    const QString longWord(40000, u'x');
    EXPECT_EQ(dtm.SepararPalabras(u"uno "_s + longWord + u" dos"_s), (QStringList{u"uno"_s, longWord, u"dos"_s}));
}

} // namespace
