/*
 * Checks two pieces of pure text handling: turning SQL with :name markers into positional and
 * numbered forms, and converting date-times between day counts and ISO text. The tests are tables
 * and short lists of cases that need no database. Markers inside literals, quoted names and
 * comments must stay as they are, and so must the double colon of a cast.
 */
#include "platform/db/SqlDateTime.h"
#include "platform/db/SqlParams.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ParseCase
{
    QString sql;
    QString positional;
    QStringList names;
    // One entry per ? in the positional text, as an index into names. In the second case :k and :K
    // are one parameter, so the list is 0, 1, 1 and names keeps only the first spelling, k.
    std::vector<int> occurrence;
};

TEST(SqlParamsTest, MarkersOutsideQuotesCommentsAndCasts)
{
    const ParseCase cases[] = {
        {u"SELECT * FROM T WHERE A = :PSMCOD_EMPR AND B = :PSMANO_PRES"_s,
         u"SELECT * FROM T WHERE A = ? AND B = ?"_s, {u"PSMCOD_EMPR"_s, u"PSMANO_PRES"_s}, {0, 1}},
        {u"UPDATE T SET X = X || CHR(13) || :P WHERE K = :k AND J = :K"_s,
         u"UPDATE T SET X = X || CHR(13) || ? WHERE K = ? AND J = ?"_s, {u"P"_s, u"k"_s}, {0, 1, 1}},
        {u"SELECT ':NO', \"a:b\", x::text -- :NADA\nFROM T /* :TAMPOCO */ WHERE A=:SI"_s,
         u"SELECT ':NO', \"a:b\", x::text -- :NADA\nFROM T /* :TAMPOCO */ WHERE A=?"_s, {u"SI"_s}, {0}},
        {u"SELECT 'it''s :X' FROM T WHERE H = '12:30'"_s, u"SELECT 'it''s :X' FROM T WHERE H = '12:30'"_s, {}, {}},
    };
    for (const ParseCase &c : cases) {
        const db::TParsedSql p = db::ParseSql(c.sql);
        EXPECT_EQ(p.Positional, c.positional) << c.sql.toStdString();
        EXPECT_EQ(p.Names, c.names) << c.sql.toStdString();
        EXPECT_EQ(p.Occurrence, c.occurrence) << c.sql.toStdString();
    }
    // PostgreSQL's form numbers each name once, so a repeated name is one parameter.
    EXPECT_EQ(db::ParseSql(cases[1].sql).Numbered, u"UPDATE T SET X = X || CHR(13) || $1 WHERE K = $2 AND J = $2"_s);
    EXPECT_EQ(db::ParseSql(cases[2].sql).Numbered,
              u"SELECT ':NO', \"a:b\", x::text -- :NADA\nFROM T /* :TAMPOCO */ WHERE A=$1"_s);
}

TEST(SqlDateTimeTest, IsoTextBothWays)
{
    struct Case { double value; QString text; };
    // Day zero is 1899-12-30. Before it the fraction still counts forward from midnight: -1.25 is
    // day -1 plus a quarter of a day, 1899-12-29 06:00.
    const Case cases[] = {
        {0.0, u"1899-12-30 00:00:00.000"_s},
        {1.5, u"1899-12-31 12:00:00.000"_s},
        {-1.25, u"1899-12-29 06:00:00.000"_s},
        {44196.0 + (14 * 3600 + 7 * 60 + 5.123) / 86400.0, u"2020-12-31 14:07:05.123"_s},
        {2.0 + 86399.999 / 86400.0, u"1900-01-01 23:59:59.999"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(db::DateTimeToIso(c.value), c.text);
        // No case holds this value, so a parse that returned true without writing its result would
        // fail the comparison.
        double back = -99;
        ASSERT_TRUE(db::TryIsoToDateTime(c.text, back)) << c.text.toStdString();
        EXPECT_NEAR(back, c.value, 1e-9) << c.text.toStdString();
    }
}

TEST(SqlDateTimeTest, ReadsShorterFormsAndRefusesOthers)
{
    double v = 0;
    ASSERT_TRUE(db::TryIsoToDateTime(u"2020-12-31"_s, v));
    EXPECT_DOUBLE_EQ(v, 44196.0);
    ASSERT_TRUE(db::TryIsoToDateTime(u"2020-12-31T12:00"_s, v));
    EXPECT_DOUBLE_EQ(v, 44196.5);
    ASSERT_TRUE(db::TryIsoToDateTime(u"2020-12-31 12:00:00.5"_s, v));
    EXPECT_NEAR(v, 44196.5 + 0.5 / 86400.0, 1e-9);
    // Each text is refused for its own reason: empty, day first, a day February lacks, hour 25, a
    // trailing letter, no date at all.
    for (const QString &bad : {u""_s, u"31/12/2020"_s, u"2020-02-30"_s, u"2020-12-31 25:00"_s, u"2020-12-31x"_s, u"abc"_s})
        EXPECT_FALSE(db::TryIsoToDateTime(bad, v)) << bad.toStdString();
}

} // namespace
