// Values written and read back through the db layer are the same on both engines.

#include "TestEngine.h"

#include "platform/db/ADConnection.h"
#include "platform/db/ADStatement.h"
#include "platform/db/SqlDateTime.h"
#include "platform/rtl/DateUtils.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace db;

namespace {

// Turns ISO text into a date value for the table of cases. Text that cannot be read is reported as
// a test failure.
rtl::TDateTime iso(const QString &text)
{
    rtl::TDateTime v = 0;
    EXPECT_TRUE(TryIsoToDateTime(text, v)) << text.toStdString();
    return v;
}

// One case: a value, the column type it is stored in, and what the db layer must report on reading
// it back.
struct RoundTrip
{
    const char *name;
    QString type;          // the column's type in SQLite's spelling
    rtl::Variant value;    // Null: SQL NULL
    QString text;          // what AsText reads back
    TFieldType kind;       // the column's kind
    // The declared length for CHAR and VARCHAR columns, and 0 for the other kinds, NUMERIC(18,4)
    // and memos included.
    int size;
};

// gtest finds this by argument lookup, so it must stay in the namespace of RoundTrip. Without it a
// failing case would be printed as the raw bytes of the struct.
void PrintTo(const RoundTrip &c, std::ostream *os) { *os << c.name; }

class BytesRoundTripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(database.Ok()) << database.Error().toStdString();
        conn.SetParams(database.Params());
    }
    testdb::TDatabase database;
    // Declared after the database, so it is destroyed first and the connection is gone before its
    // database is.
    TADConnection conn;
};

// Adds the parameter to the plain fixture, which stays usable with TEST_F for the bytes test.
class RoundTripTest : public BytesRoundTripTest, public ::testing::WithParamInterface<RoundTrip>
{
};

TEST_P(RoundTripTest, WhatIsWrittenIsReadBackTheSame)
{
    const RoundTrip &c = GetParam();
    // Only the column type differs between engines, so this statement goes through Dialect and the
    // insert does not.
    conn.ExecSQL(testdb::Dialect(u"CREATE TABLE R (K INTEGER, V %1)"_s.arg(c.type)));
    conn.ExecSQL(u"INSERT INTO R (K, V) VALUES (1, :V)"_s, {c.value});

    TADStatement sel(conn);
    sel.Prepare(u"SELECT V FROM R WHERE K = 1"_s);
    sel.Open();
    ASSERT_TRUE(sel.Next());
    // The kind comes from the column and not from the value, so it must be right for the NULL
    // cases as well.
    EXPECT_EQ(sel.Column(0).DataType, c.kind) << FieldTypeName(sel.Column(0).DataType).toStdString();
    EXPECT_EQ(sel.Column(0).Size, c.size);
    EXPECT_EQ(sel.Column(0).FixedChar, c.kind == ftFixedChar);
    EXPECT_EQ(sel.IsNull(0), c.value.IsNull());
    EXPECT_EQ(sel.AsText(0), c.text);
    const rtl::Variant back = sel.Value(0);
    if (c.value.IsNull()) {
        EXPECT_TRUE(back.IsNull());
    } else if (IsDateTimeType(c.kind)) {
        EXPECT_EQ(back.VarType(), rtl::varDate);
        // Dates are compared as ISO text, that is to the millisecond, since the fraction of a day
        // may differ in its last bits.
        EXPECT_EQ(DateTimeToIso(back.AsDateTime()), DateTimeToIso(c.value.AsDateTime()));
    } else if (IsFloatType(c.kind)) {
        // No tolerance: digits lost on the way to the database or back would show here.
        EXPECT_EQ(back.AsDouble(), c.value.AsDouble());   // exactly
    } else if (IsIntegerType(c.kind)) {
        EXPECT_EQ(back.AsInt64(), c.value.AsInt64());
    } else {
        EXPECT_EQ(back.AsString(), c.value.AsString());
    }

    // The value read back finds its row again, written the same way.
    if (!c.value.IsNull()) {
        // Searches with the value just read, not with the original. This fails if the value is
        // bound in another form than the stored one, for example a date with a different text.
        // NULL is left out because V = NULL is true for no row.
        TADStatement find(conn);
        find.Prepare(u"SELECT COUNT(*) FROM R WHERE V = :V"_s);
        find.Bind(0, back);
        find.Open();
        ASSERT_TRUE(find.Next());
        EXPECT_EQ(find.AsInt64(0), 1);
    }
}

// The lambda makes each name the suffix of its test, so names must be unique and hold only
// letters, digits or underscores. The casts choose the Variant's type, and the lowest integer is
// written as a subtraction because 2147483648 does not fit an int. 9007199254740993 is 2^53 + 1,
// which a double would turn into 9007199254740992. The memo's 3000 characters take 6000 bytes in
// UTF-8, so counting one as the other would show.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundTripTest,
    ::testing::Values(
        RoundTrip{"SmallintLowest", u"SMALLINT"_s, rtl::Variant(short(-32768)), u"-32768"_s, ftSmallint, 0},
        RoundTrip{"IntegerLowest", u"INTEGER"_s, rtl::Variant(int(-2147483647 - 1)), u"-2147483648"_s, ftInteger, 0},
        RoundTrip{"BigintBeyondDoubles", u"BIGINT"_s, rtl::Variant((long long)9007199254740993LL),
                  u"9007199254740993"_s, ftLargeint, 0},
        RoundTrip{"FloatTenth", u"DOUBLE"_s, rtl::Variant(0.1), u"0.1"_s, ftFloat, 0},
        RoundTrip{"FloatLarge", u"DOUBLE"_s, rtl::Variant(1.2345678901234567e300), u"1.2345678901234567e+300"_s,
                  ftFloat, 0},
        RoundTrip{"FloatSmallNegative", u"DOUBLE"_s, rtl::Variant(-2.5e-10), u"-2.5e-10"_s, ftFloat, 0},
        RoundTrip{"Numeric", u"NUMERIC(18,4)"_s, rtl::Variant(12345.6789), u"12345.6789"_s, ftFloat, 0},
        RoundTrip{"DateTimeMilliseconds", u"TIMESTAMP"_s, rtl::Variant::FromDate(iso(u"2024-02-29 23:59:59.999"_s)),
                  u"2024-02-29 23:59:59.999"_s, ftDateTime, 0},
        RoundTrip{"DateTimeZero", u"TIMESTAMP"_s, rtl::Variant::FromDate(0.0), u"1899-12-30 00:00:00.000"_s, ftDateTime, 0},
        RoundTrip{"DateTimeBeforeZero", u"TIMESTAMP"_s, rtl::Variant::FromDate(iso(u"1800-01-01 12:00:00.001"_s)),
                  u"1800-01-01 12:00:00.001"_s, ftDateTime, 0},
        RoundTrip{"FixedTextShorterThanItsWidth", u"CHAR(8)"_s, rtl::Variant(u"AB"_s), u"AB"_s, ftFixedChar, 8},
        RoundTrip{"FixedTextOutsideAscii", u"CHAR(8)"_s, rtl::Variant(u"Ñandú"_s), u"Ñandú"_s, ftFixedChar, 8},
        RoundTrip{"FixedTextEmpty", u"CHAR(6)"_s, rtl::Variant(u""_s), u""_s, ftFixedChar, 6},
        RoundTrip{"VariableTextKeepsItsBlanks", u"VARCHAR(10)"_s, rtl::Variant(u"  x  "_s), u"  x  "_s, ftString, 10},
        RoundTrip{"VariableTextOutsideAscii", u"VARCHAR(10)"_s, rtl::Variant(u"€ año 日本"_s), u"€ año 日本"_s,
                  ftString, 10},
        RoundTrip{"Memo", u"TEXT"_s, rtl::Variant(QString(3000, u'ç')), QString(3000, u'ç'), ftMemo, 0},
        RoundTrip{"NullSmallint", u"SMALLINT"_s, rtl::Variant::Null(), QString(), ftSmallint, 0},
        RoundTrip{"NullDateTime", u"TIMESTAMP"_s, rtl::Variant::Null(), QString(), ftDateTime, 0},
        RoundTrip{"NullFixedText", u"CHAR(8)"_s, rtl::Variant::Null(), QString(), ftFixedChar, 8},
        RoundTrip{"NullFloat", u"DOUBLE"_s, rtl::Variant::Null(), QString(), ftFloat, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BytesRoundTripTest, BytesAndTheirNullsRoundTrip)
{
    conn.ExecSQL(testdb::Dialect(u"CREATE TABLE B (K INTEGER, V BLOB)"_s));
    TADStatement ins(conn);
    ins.Prepare(u"INSERT INTO B (K, V) VALUES (:K, :V)"_s);
    // The length is passed because the first byte is zero and would end a C string. Bytes such as
    // 0x80 and 0xff do not form valid UTF-8 here, so a path through text would damage them.
    const QByteArray bytes("\x00\x01\x7f\x80\xff\\'", 6);
    ins.BindInt(0, 1);
    ins.BindBytes(1, bytes);
    ins.Execute();
    ins.BindInt(0, 2);
    // The statement is prepared once and run twice, so the null has to replace the bytes bound for
    // the first row.
    ins.BindNull(1);
    ins.Execute();
    TADStatement sel(conn);
    // The order by K makes the row with bytes come first and the null second.
    sel.Prepare(u"SELECT V FROM B ORDER BY K"_s);
    sel.Open();
    ASSERT_TRUE(sel.Next());
    EXPECT_EQ(sel.Column(0).DataType, ftBlob);
    EXPECT_EQ(sel.AsBytes(0), bytes);
    ASSERT_TRUE(sel.Next());
    EXPECT_TRUE(sel.IsNull(0));
    EXPECT_FALSE(sel.Next());
}

} // namespace
