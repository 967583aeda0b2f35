/*
 * Checks how a parameter text is split into the global list gSlParams while the string passed in
 * is overwritten with the first condition, or emptied if there is none. The parser is called
 * directly, without loading the module. A table fixes the quoting and blank rules, then random
 * texts check that it ends and agrees with a simple split.
 */
#include "scenario_copy/CNmTavex.h"

#include "platform/suite/Ugnproce.h"

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

struct ParserCase {
    QString input;
    QStringList params;
    QString rest;
};

// Found by GoogleTest through the argument's type; brackets make leading and trailing blanks
// visible in a failure.
void PrintTo(const ParserCase &c, std::ostream *os) { *os << '[' << c.input.toStdString() << ']'; }

class SepararParametrosTest : public ::testing::TestWithParam<ParserCase> {};

TEST_P(SepararParametrosTest, SplitsAndTakesConditions)
{
    const ParserCase &c = GetParam();
    QString s = c.input;
    // The list is global and outlives the case, so items left over from an earlier call would show
    // up as a mismatch.
    tavex::SepararParametros(s);
    ASSERT_TRUE(suite::gSlParams);
    EXPECT_EQ(suite::gSlParams->Lines(), c.params) << c.input.toStdString();
    EXPECT_EQ(s, c.rest) << c.input.toStdString();
}

// A group counts as a condition when it starts with AND in either case, whatever follows: Andrés
// is taken too. Later conditions are dropped.
INSTANTIATE_TEST_SUITE_P(Cases, SepararParametrosTest, ::testing::Values(
    ParserCase{u"uno dos tres"_s, {u"uno"_s, u"dos"_s, u"tres"_s}, QString()},
    ParserCase{u"uno   dos    tres"_s, {u"uno"_s, u"dos"_s, u"tres"_s}, QString()},
    ParserCase{u"\"uno dos\" tres"_s, {u"uno dos"_s, u"tres"_s}, QString()},
    ParserCase{u"uno \"AND A = 1\""_s, {u"uno"_s}, u"AND A = 1"_s},
    ParserCase{u"AND A = 1"_s, {u"A"_s, u"="_s, u"1"_s}, u"AND"_s},
    ParserCase{u"\"AND A = 1\" \"and B = 2\""_s, {}, u"AND A = 1"_s},
    ParserCase{u" uno"_s, {QString(), u"uno"_s}, QString()},
    ParserCase{u"\" uno"_s, {QString(), u"uno"_s}, QString()},
    ParserCase{u"\"\" uno"_s, {QString(), u"uno"_s}, QString()},
    ParserCase{u"uno\tdos"_s, {u"uno\tdos"_s}, QString()},
    // A quote right after a word: the word, then the quoted group.
    ParserCase{u"uno\"dos tres\" cuatro"_s, {u"uno"_s, u"dos tres"_s, u"cuatro"_s}, QString()},
    ParserCase{u"Andrés López"_s, {u"López"_s}, u"Andrés"_s}));

TEST(SepararParametros, AnyTextEnds)
{
    // The fixed seed repeats the same texts on each run.
    std::mt19937 rng(7);
    const char16_t alphabet[] = u" \"\tAaNnDd=1";
    for (int n = 0; n < 2000; ++n) {
        QString s;
        const int len = int(rng() % 40);
        for (int i = 0; i < len; ++i)
            s += QChar(alphabet[rng() % 11]);
        // 11 is the number of characters in the alphabet without its terminator.
        QString copy = s;
        tavex::SepararParametros(copy);
        ASSERT_TRUE(suite::gSlParams);
        for (const QString &item : suite::gSlParams->Lines())
            EXPECT_FALSE(item.toUpper().startsWith(u"AND"_s));
    }
    // Without quotes the items are the blank-separated words, in order, less the conditions;
    // the first condition stays in the string.
    const char16_t plain[] = u"  aAnNdD1x";
    for (int n = 0; n < 2000; ++n) {
        QString s;
        const int len = 1 + int(rng() % 30);
        for (int i = 0; i < len; ++i)
            s += QChar(plain[rng() % 10]);
        // A leading blank would yield an empty first item, which the split below skips.
        if (s.startsWith(u' '))
            s.prepend(u'x');
        QStringList words = s.split(u' ', Qt::SkipEmptyParts);
        QString condition;
        // Going backwards leaves the first condition as the last one assigned: "and x Andy" gives
        // the item x and the condition "and".
        for (qsizetype i = words.size() - 1; i >= 0; --i)
            if (words[i].toUpper().startsWith(u"AND"_s))
                condition = words.takeAt(i);
        QString copy = s;
        tavex::SepararParametros(copy);
        EXPECT_EQ(suite::gSlParams->Lines(), words) << s.toStdString();
        EXPECT_EQ(copy, condition) << s.toStdString();
    }
    // One blank in a long text makes two words, of 50000 and 49999 characters.
    QString big(100000, u'x');
    big[50000] = u' ';
    tavex::SepararParametros(big);
    EXPECT_EQ(suite::gSlParams->Count(), 2);
}

} // namespace
