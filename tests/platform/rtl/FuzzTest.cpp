// Random patterns, values and lists with a fixed seed: the routines must neither fail nor loop,
// and a few properties must hold on every draw. NV_FUZZ_ITERATIONS raises the count for a
// longer run by hand.
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

#include "RtlTestUtil.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace rtl;
using namespace Qt::StringLiterals;

namespace {

// atoi gives 0 for text that is not a number, so an unset, malformed, zero or negative setting
// falls back to 1500 rounds.
int iterations()
{
    const char *env = std::getenv("NV_FUZZ_ITERATIONS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 1500;
}

// Each test builds its own instance with its own seed, so its draws do not depend on which tests
// ran before. Adding or removing a draw shifts everything drawn after it in that test.
class Random
{
public:
    explicit Random(uint32_t seed) : m_gen(seed) {}
    // Gives 0 to n - 1. n must be at least 1, because the distribution needs its lower bound not
    // to exceed the upper one.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_gen); }
    double real(double a, double b) { return std::uniform_real_distribution<double>(a, b)(m_gen); }
    // The length runs from 0 to maxLength inclusive, so empty texts are drawn as well. A character
    // repeated in the alphabet is picked proportionally more often.
    QString text(const QString &alphabet, int maxLength)
    {
        QString s;
        const int n = below(maxLength + 1);
        for (int i = 0; i < n; ++i)
            s += alphabet[below(int(alphabet.size()))];
        return s;
    }
    // One of nine kinds is picked first and a value inside it second, so rare shapes such as
    // subnormals and infinities turn up as often as ordinary amounts. A single uniform range would
    // hardly ever produce them.
    long double number()
    {
        switch (below(9)) {
        case 0: return 0;
        case 1: return below(2000) - 1000 + 0.5L;                 // exact halves
        case 2: return real(-1e6, 1e6);
        // Drawing the exponent rather than the value spreads the results evenly over the orders of
        // magnitude.
        case 3: return (below(2) ? -1 : 1) * std::pow(10.0L, real(-30, 30));
        // These magnitudes lie far beyond the range of double, and need a long double with a wider
        // exponent to stay finite and nonzero.
        case 4: return (below(2) ? -1 : 1) * std::pow(10.0L, real(-4000, 4000));
        case 5: return std::numeric_limits<long double>::denorm_min() * below(1000);
        case 6: return below(2) ? std::numeric_limits<long double>::max() : -std::numeric_limits<long double>::max();
        case 7: return below(2) ? std::numeric_limits<long double>::infinity() : std::numeric_limits<long double>::quiet_NaN();
        default: return below(1000000) / 100.0L - 5000;           // cents
        }
    }

private:
    std::mt19937 m_gen;
};

// Repetition weights the draw: '0' holds four of the 27 places, so many patterns have real
// placeholders among the stray quotes, signs and separators.
const QString kNumberAlphabet = u"0000###..,,;;EEee++--\"' x%9"_s;
const QString kDateAlphabet = u"dddmmmyyyhhnnsszzttcaAmMpP//::\"' -.x"_s;
// Blanks, comma, quote and line breaks are the characters that separate or quote items in comma
// text, and the null character checks that nothing treats it as the end of the string.
const QString kListAlphabet = QStringLiteral("ab ,\"\t\r\nñ") + QChar(0);

} // namespace

TEST(Fuzz, FormatFloatRandomPatterns)
{
    Random r(20240611);
    const int n = iterations();
    for (int i = 0; i < n; ++i) {
        const QString pattern = r.text(kNumberAlphabet, 24);
        const long double v = r.number();
        QString out;
        ASSERT_NO_THROW(out = FormatFloat(pattern, v)) << pattern.toStdString();
        // The output may grow with the pattern but only within this bound, which catches a huge
        // value being written out digit by digit. Infinity and NaN are drawn here too.
        EXPECT_LE(out.size(), 4 * pattern.size() + 64) << pattern.toStdString();
    }
}

TEST(Fuzz, FormatFloatProperties)
{
    Random r(7);
    const int n = iterations();
    for (int i = 0; i < n; ++i) {
        long double v = r.number();
        if (!std::isfinite(v))
            continue;
        // Fixed decimals read back within half a unit of the last place.
        const int k = r.below(7);
        // k = 0 gives "0" without a point, and k = 3 gives "0.000".
        const QString pattern = k ? u"0."_s + QString(k, u'0') : u"0"_s;
        // Twelve integer digits and at most six decimals make 18 significant digits, about what an
        // extended long double can hold.
        if (std::fabs(v) < 1e12L) {
            const QString out = FormatFloat(pattern, v);
            const long double back = StrToFloat(out);
            const long double unit = std::pow(10.0L, -k);
            // With k = 2 the allowed error is 0.005. The second term leaves room for the binary
            // rounding of the value read back.
            EXPECT_LE(std::fabs(back - v), unit / 2 + std::fabs(v) * 1e-17L) << out.toStdString();
            // A text that reads as zero must not show a minus, as would happen if -0.001 came out
            // as "-0.00".
            EXPECT_FALSE(out.startsWith(u"-"_s) && back == 0) << out.toStdString();
        }
        // The section follows the sign of what is shown.
        const QString s = FormatFloat(u"P0.00;N0.00;Z"_s, v);
        // This counts the hundredths that "0.00" shows: 0.004 gives 0 and expects Z, while -0.006
        // gives 1 and expects N.
        const long double shown = std::fabs(v) < 1e17L ? std::round(std::fabs(v) * 100) : 1;
        const QChar expected = shown == 0 ? u'Z' : (v > 0 ? u'P' : u'N');
        // Values very near a half hundredth are skipped, because multiplying by 100 here can fall
        // on the other side of the tie from the formatter's own rounding.
        if (std::fabs(v) < 1e17L && std::fabs(std::fabs(v) * 100 - std::floor(std::fabs(v) * 100) - 0.5L) > 1e-6L) {
            EXPECT_EQ(s.front(), expected) << double(v) << ' ' << s.toStdString();
        }
        // The general text reads back to 15 digits.
        const QString g = FloatToStr(v);
        Extended gb;
        // Zero and the extreme magnitudes are left out; subnormals have too few bits for a
        // relative error to mean anything.
        if (std::fabs(v) < 1e4000L && std::fabs(v) > 1e-4000L) {
            ASSERT_TRUE(TryStrToFloat(g, gb)) << g.toStdString();
            // Fifteen significant digits leave a relative error of at most 5e-15, which is under
            // this limit.
            EXPECT_LE(std::fabs(gb - v), std::fabs(v) * 1e-14L) << g.toStdString();
        }
    }
}

TEST(Fuzz, FormatDateTimeRandomPatterns)
{
    Random r(99);
    const int n = iterations();
    TFormatSettings fs = TFormatSettings::Defaults();
    for (int i = 0; i < n; ++i) {
        // The drawn formats stay in place for 50 patterns. A name in a pattern can pull in one of
        // them, which may itself contain such a name, so the expansion has to end by itself.
        if (i % 50 == 0) { // formats reached through names, self-referring ones included
            fs.ShortDateFormat = r.text(kDateAlphabet, 12);
            fs.LongDateFormat = r.text(kDateAlphabet, 12);
            fs.ShortTimeFormat = r.text(kDateAlphabet, 12);
            fs.LongTimeFormat = r.text(kDateAlphabet, 12);
        }
        const QString pattern = r.text(kDateAlphabet, 24);
        // About one draw in ten comes from a range far wider than the usual one, and it must still
        // format without throwing.
        const double v = r.below(10) == 0 ? r.real(-1e12, 1e12) : r.real(-693593, 2958466);
        QString out;
        ASSERT_NO_THROW(out = FormatDateTime(pattern, v, fs)) << pattern.toStdString();
        EXPECT_LT(out.size(), 20000);
    }
}

// The text holds whole seconds, so the value read back loses its fraction and cannot be compared
// with v. Formatting it again must give the same text, which also fails if reading slips by a
// second.
TEST(Fuzz, DateTextRoundTrip)
{
    Random r(5);
    const int n = iterations();
    const QString pattern = u"dd/mm/yyyy hh:nn:ss"_s;
    for (int i = 0; i < n; ++i) {
        const double v = r.real(-693593, 2958466);
        const QString text = FormatDateTime(pattern, v);
        TDateTime back;
        ASSERT_TRUE(TryStrToDateTime(text, back)) << text.toStdString();
        EXPECT_EQ(FormatDateTime(pattern, back), text);
    }
}

// Nothing is asserted because most of these texts may rightly be refused. An exception escaping
// from a Try function, or a crash, fails the test.
TEST(Fuzz, ReadersTakeAnyText)
{
    Random r(11);
    const int n = iterations();
    const QString alphabet = u"0123456789 .,:/-+eE$xXapmAPM"_s;
    for (int i = 0; i < n; ++i) {
        const QString t = r.text(alphabet, 16);
        Extended f;
        int k;
        int64_t k64;
        TDateTime d;
        TryStrToFloat(t, f);
        TryStrToInt(t, k);
        TryStrToInt64(t, k64);
        TryStrToDate(t, d);
        TryStrToTime(t, d);
        TryStrToDateTime(t, d);
    }
}

TEST(Fuzz, CommaTextRoundTrip)
{
    Random r(3);
    const int n = iterations();
    for (int i = 0; i < n; ++i) {
        QStringList items;
        // Zero to five items, each possibly empty. The empty list and the list with one empty item
        // must stay different after the trip.
        const int count = r.below(6);
        for (int j = 0; j < count; ++j)
            items << r.text(kListAlphabet, 8);
        TStringList l(items);
        TStringList back;
        back.SetCommaText(l.CommaText());
        ASSERT_EQ(back.Lines(), items) << l.CommaText().toStdString();

        // Any text reads into a list that writes and reads back to itself.
        TStringList any;
        // Free text need not be in the form CommaText writes, so the lists are compared and not
        // the texts: "a b" is read as two items and written back as "a,b".
        any.SetCommaText(r.text(kListAlphabet, 20));
        TStringList again;
        again.SetCommaText(any.CommaText());
        ASSERT_EQ(again.Lines(), any.Lines());
    }
}
