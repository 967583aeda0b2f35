/*
 * Runs SQL statements against a test database, from binding parameters to reading typed columns
 * back. Each test starts with its own connection and a newly created table T, and the bool
 * parameter decides which cursor setting that connection gets. A statement is prepared first and
 * bound next; changes then go through Execute, while queries go through Open and Next, and values
 * are read from the row that Next reached.
 */
#include "TestEngine.h"

#include "platform/db/ADConnection.h"
#include "platform/db/ADStatement.h"
#include "platform/rtl/Exceptions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace db;

namespace {

// On SQLite each case runs on the native cursor and on the QSqlQuery one (a diagnostic
// setting); on PostgreSQL on libpq (the QtCursor cases are left out there).
class StatementTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // A database that did not start ends the setup here, before the connection is used. The
        // parameters are complete by the time of ExecSQL, the first call that needs the database.
        ASSERT_TRUE(database.Ok()) << database.Error().toStdString();
        conn.SetParams(database.Params());
        if (GetParam())
            conn.AddParam(u"Cursor=Qt"_s);
        conn.ExecSQL(testdb::Dialect(u"CREATE TABLE T (F CHAR(8), V VARCHAR(6), S SMALLINT, I INTEGER, L BIGINT, "
                                     u"D DOUBLE PRECISION, H TIMESTAMP, M TEXT, B BLOB)"_s));
    }
    // Declared before conn and therefore destroyed after it, so the connection goes away while its
    // database still exists.
    testdb::TDatabase database;
    TADConnection conn;
};

TEST_P(StatementTest, DeclaredTypesGiveColumnKinds)
{
    // One row lets Next succeed. Its columns other than S stay null, so their kinds can't be
    // worked out from values.
    conn.ExecSQL(u"INSERT INTO T (S) VALUES (1)"_s);
    TADStatement st(conn);
    st.Prepare(u"SELECT T.*, (SELECT COUNT(*) FROM T) AS CONTEO, 'x' AS LETRA FROM T"_s);
    st.Open();
    ASSERT_TRUE(st.Next());
    struct Want { const char16_t *name; TFieldType type; int size; bool fixed; };
    // Size is the declared length for the two character columns and 0 elsewhere, and only CHAR
    // counts as fixed. The last two columns are expressions without a declaration: the count must
    // read as ftInteger and the literal as ftString with size 0.
    const Want want[] = {
        {u"F", ftFixedChar, 8, true}, {u"V", ftString, 6, false}, {u"S", ftSmallint, 0, false},
        {u"I", ftInteger, 0, false}, {u"L", ftLargeint, 0, false}, {u"D", ftFloat, 0, false},
        {u"H", ftDateTime, 0, false}, {u"M", ftMemo, 0, false}, {u"B", ftBlob, 0, false},
        {u"CONTEO", ftInteger, 0, false}, {u"LETRA", ftString, 0, false},
    };
    ASSERT_EQ(st.ColumnCount(), 11);
    for (int i = 0; i < 11; ++i) {
        const TColumnInfo &c = st.Column(i);
        EXPECT_EQ(c.Name, QString::fromUtf16(want[i].name));
        EXPECT_EQ(c.DataType, want[i].type) << c.Name.toStdString();
        EXPECT_EQ(c.Size, want[i].size) << c.Name.toStdString();
        EXPECT_EQ(c.FixedChar, want[i].fixed) << c.Name.toStdString();
    }
    // The query spells it CONTEO, so the lookup ignores case; 9 is its position counted from zero.
    EXPECT_EQ(st.ColumnIndex(u"conteo"_s), 9);
}

TEST_P(StatementTest, TypedValuesRoundTripAndDateTimesAreIsoText)
{
    TADStatement ins(conn);
    ins.Prepare(u"INSERT INTO T (F, S, I, L, D, H, M, B) VALUES (:F, :S, :I, :L, :D, :H, :M, :B)"_s);
    // Bound as f for the marker :F, since parameter names match without regard to case.
    ins.Bind(u"f"_s, rtl::Variant(u"Ñandú"_s));
    ins.Bind(u"S"_s, rtl::Variant(short(-32768)));
    ins.Bind(u"I"_s, rtl::Variant(2147483647));
    // 2 to the 40th does not fit in 32 bits, so narrowing at any point on the way would change it.
    ins.Bind(u"L"_s, rtl::Variant((long long)(1) << 40));
    ins.Bind(u"D"_s, rtl::Variant(12.625));
    ins.Bind(u"H"_s, rtl::Variant::FromDate(0.0));
    ins.Bind(u"M"_s, rtl::Variant::Null());
    // Index 7 is :B, the eighth marker counted from zero. The length is given because the data
    // begins with a zero byte, where a C string would already end.
    ins.BindBytes(7, QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(ins.Execute(), 1);

    TADStatement sel(conn);
    sel.Prepare(u"SELECT F, S, I, L, D, H, M, B, CAST(H AS TEXT) FROM T"_s);
    sel.Open();
    ASSERT_TRUE(sel.Next());
    EXPECT_EQ(sel.AsText(0), u"Ñandú"_s);
    EXPECT_EQ(sel.AsInt64(1), -32768);
    EXPECT_EQ(sel.AsInt64(2), 2147483647);
    EXPECT_EQ(sel.AsInt64(3), (int64_t(1) << 40));
    EXPECT_DOUBLE_EQ(sel.AsFloat(4), 12.625);
    EXPECT_DOUBLE_EQ(sel.AsDateTime(5), 0.0);
    // Each engine's own text of a date-time: the stored ISO text, or PostgreSQL's.
    EXPECT_EQ(sel.AsText(8), testdb::OnPg() ? u"1899-12-30 00:00:00"_s : u"1899-12-30 00:00:00.000"_s);
    // The null memo has to show in each way of reading it: IsNull is true, the text is empty and
    // the Variant is null.
    EXPECT_TRUE(sel.IsNull(6));
    EXPECT_EQ(sel.AsText(6), QString());
    EXPECT_TRUE(sel.Value(6).IsNull());
    EXPECT_EQ(sel.AsBytes(7), QByteArray("\x00\x01\xff", 3));
    // Variants follow the column's type, not the widest one: SMALLINT gives varSmallint and
    // TIMESTAMP gives varDate.
    EXPECT_EQ(sel.Value(1).VarType(), rtl::varSmallint);
    EXPECT_EQ(sel.Value(5).VarType(), rtl::varDate);
    EXPECT_FALSE(sel.Next());
}

TEST_P(StatementTest, UnknownParameterAndIndexOutOfRangeRaise)
{
    TADStatement st(conn);
    st.Prepare(u"SELECT * FROM T WHERE I = :I"_s);
    EXPECT_THROW(st.Bind(u"NOPE"_s, rtl::Variant(1)), rtl::EDatabaseError);
    // The exception is caught by hand because its message is checked too: it must name the refused
    // index, 3, where the only parameter has index 0.
    try {
        st.Bind(3, rtl::Variant(1));
        FAIL();
    } catch (const rtl::EListError &e) {
        EXPECT_TRUE(e.Message().contains(u"(3)"_s));
    }
}

TEST_P(StatementTest, StatementRunsAgainAfterTheConnectionReopened)
{
    TADStatement st(conn);
    st.Prepare(u"INSERT INTO T (I) VALUES (:I)"_s);
    st.BindInt(0, 1);
    st.Execute();
    // The statement was prepared before this Close and is not prepared again, nor is the
    // connection reopened by hand. Bind and Execute have to manage that themselves, and the sum 1
    // + 2 = 3 shows that both rows arrived.
    conn.Close();
    st.BindInt(0, 2);
    st.Execute();
    TADStatement sel(conn);
    sel.Prepare(u"SELECT SUM(I) FROM T"_s);
    sel.Open();
    ASSERT_TRUE(sel.Next());
    EXPECT_EQ(sel.AsInt64(0), 3);
}

TEST_P(StatementTest, ReadOnlyTellsQueriesFromChanges)
{
    struct Case { QString sql; bool readOnly; };
    // The first two queries carry INSERT INTO in a literal and into in a comment, so searching the
    // text for such words would misjudge them.
    const Case cases[] = {
        {u"SELECT * FROM T WHERE F = 'INSERT INTO'"_s, true},
        {u"  select I from T -- into\n"_s, true},
        {u"INSERT INTO T (I) VALUES (1)"_s, false},
        {u"UPDATE T SET I = 2"_s, false},
        {u"DELETE FROM T"_s, false},
        {u"CREATE TABLE U (A INTEGER)"_s, false},
    };
    for (const Case &c : cases) {
        TADStatement st(conn);
        st.Prepare(c.sql);
        // Asked after Prepare alone, with neither Open nor Execute.
        EXPECT_EQ(st.ReadOnly(), c.readOnly) << c.sql.toStdString();
    }
}

// With false the connection keeps the database's own parameters; with true Cursor=Qt is added. The
// lambda gives each run a readable suffix in its test name.
INSTANTIATE_TEST_SUITE_P(Cursors, StatementTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "QtCursor" : "NativeCursor"; });

} // namespace
