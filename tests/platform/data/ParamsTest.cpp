/*
 * Checks statement parameters held in memory, without a database. Parameters are created by hand
 * or found by parsing SQL, then reached by position or by name regardless of case. Their value and
 * data type can change together, so the tests look at both after an assignment.
 */
#include "platform/data/Params.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace data;

namespace {

TEST(ParamsTest, ByPositionAndByNameIgnoringCase)
{
    TParams ps;
    ps.CreateParam(ftSmallint, u"PSMCOD_EMPR"_s, ptInput);
    ps.CreateParam(ftSmallint, u"PSMANO_PRES"_s, ptInput);
    ps.CreateParam(ftString, u"PST_COD_PROG"_s, ptOutput);
    EXPECT_EQ(ps.Count(), 3);
    EXPECT_TRUE(ps[0].IsNull());
    EXPECT_TRUE(ps[0].Value().IsNull());
    ps[0].SetAsInteger(12);
    ps.ParamByName(u"psmano_pres"_s).SetAsSmallInt(2024);
    EXPECT_EQ(ps.ParamByName(u"PSMCOD_EMPR"_s).AsInteger(), 12);
    // The typed setter also changes the declared type: this parameter was created as ftSmallint
    // and becomes ftInteger.
    EXPECT_EQ(ps[0].DataType(), ftInteger);
    EXPECT_EQ(ps[1].Value().VarType(), rtl::varSmallint);
    EXPECT_EQ(ps[2].ParamType(), ptOutput);
    EXPECT_EQ(ps[2].AsString(), QString());
    EXPECT_EQ(ps[2].AsInteger(), 0);
    EXPECT_EQ(ps.FindParam(u"nada"_s), nullptr);

    // A copied list has its own values, so writing 99 to the copy leaves 12 in the original.
    TParams copy = ps;
    copy[0].SetAsInteger(99);
    EXPECT_EQ(ps[0].AsInteger(), 12);
}

TEST(ParamsTest, OutOfRangeIndexAndUnknownNameRaise)
{
    TParams ps;
    ps.CreateParam(ftInteger, u"A"_s);
    // With one parameter the valid index is 0; the cases cover below the range, just past it and
    // well beyond, and the message must show the index.
    for (int bad : {-1, 1, 7}) {
        try {
            ps[bad];
            ADD_FAILURE() << bad;
        } catch (const rtl::EListError &e) {
            EXPECT_TRUE(e.Message().contains(u"(%1)"_s.arg(bad))) << e.Message().toStdString();
        }
    }
    try {
        ps.ParamByName(u"PSTCODPROG"_s);
        FAIL();
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(u"PSTCODPROG"_s));
    }
}

TEST(ParamsTest, ParseSqlKeepsTheParametersThatStay)
{
    TParams ps;
    // :A and :a count as one parameter, so three markers give two entries.
    ps.ParseSQL(u"SELECT * FROM T WHERE A = :A AND B = :B AND C = :a"_s);
    ASSERT_EQ(ps.Count(), 2);
    ps[1].SetAsString(u"x"_s);
    // A disappears and B moves from index 1 to 0, yet keeps its value and type because parsing
    // matches by name. Z is new and starts null.
    ps.ParseSQL(u"SELECT * FROM T WHERE B = :b AND Z = :Z"_s);
    ASSERT_EQ(ps.Count(), 2);
    EXPECT_EQ(ps[0].Name(), u"B"_s);
    EXPECT_EQ(ps[0].AsString(), u"x"_s);
    EXPECT_EQ(ps[0].DataType(), ftString);
    EXPECT_EQ(ps[1].Name(), u"Z"_s);
    EXPECT_EQ(ps[1].ParamType(), ptInput);
    EXPECT_TRUE(ps[1].IsNull());
}

TEST(ParamsTest, SetValueTakesTheKindOnlyWhileTypeIsUnknown)
{
    TParam p(u"P"_s);
    p.SetValue(rtl::Variant::FromDate(1.5));
    EXPECT_EQ(p.DataType(), ftDateTime);
    // The type was settled by the first value, so a later integer is stored without changing
    // ftDateTime and still reads back as 7.
    p.SetValue(rtl::Variant(7));
    EXPECT_EQ(p.DataType(), ftDateTime);
    EXPECT_EQ(p.AsInteger(), 7);
    p.Clear();
    EXPECT_TRUE(p.IsNull());
}

} // namespace
