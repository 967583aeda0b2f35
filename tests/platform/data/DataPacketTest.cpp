/*
 * Checks how cell values travel through a data packet and its ANSI text conversion. The tests
 * build packets directly from column definitions, append rows, write cells and read them back
 * through typed accessors. A cell has a null state apart from its value, which is why the null
 * checks come before and after the writes.
 */
#include "platform/data/AnsiText.h"
#include "platform/data/DataPacket.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace data;

namespace {

TEST(AnsiTextTest, Windows1252BothWays)
{
    const QString text = u"Año € „ ™ Ž ñ ÿ"_s;
    const QByteArray bytes = ToAnsi(text);
    EXPECT_EQ(bytes, QByteArray("A\xf1o \x80 \x84 \x99 \x8e \xf1 \xff"));
    EXPECT_EQ(FromAnsi(bytes), text);
    // The emoji takes two UTF-16 units but yields a single '?', so four units become three bytes.
    EXPECT_EQ(ToAnsi(u"ő中😀"_s), QByteArray("???"));
    EXPECT_EQ(AnsiRoundTrip(u"ÁÉÍÓÚ"_s, 3), u"ÁÉÍ"_s);
}

TEST(DataPacketTest, CellsKeepTheirKindsAndNullReadsAsZero)
{
    TDataPacket p({TFieldDef(u"I"_s, ftInteger), TFieldDef(u"F"_s, ftFloat), TFieldDef(u"H"_s, ftDateTime),
                   TFieldDef(u"S"_s, ftString, 10), TFieldDef(u"M"_s, ftMemo), TFieldDef(u"B"_s, ftBlob)});
    const int r = p.AppendRow();
    for (int c = 0; c < 6; ++c)
        EXPECT_TRUE(p.IsNull(r, c));
    EXPECT_EQ(p.AsInt(r, 0), 0);
    EXPECT_EQ(p.AsFloat(r, 1), 0.0);
    EXPECT_EQ(p.AsDateTime(r, 2), 0.0);
    EXPECT_EQ(p.AsText(r, 3), QString());
    EXPECT_TRUE(p.Value(r, 4).IsNull());

    p.SetText(r, 0, u" 42 "_s);
    p.SetInt(r, 1, 3);
    p.SetText(r, 2, u"2020-12-31 12:00:00.000"_s);
    p.SetText(r, 3, u"Ñandú"_s);
    p.SetText(r, 3, u"Ñandú €"_s); // overwrite
    p.SetText(r, 4, u"línea 1\r\nlínea 2 中"_s);
    // The length is passed because the first byte is zero and would otherwise end the array at
    // once.
    p.SetBytes(r, 5, QByteArray("\x00\xff", 2));
    EXPECT_EQ(p.AsInt(r, 0), 42);
    EXPECT_EQ(p.AsFloat(r, 1), 3.0);
    // Date values count days from 1899-12-30, so 2020-12-31 is 44196 and noon adds 0.5.
    EXPECT_DOUBLE_EQ(p.AsDateTime(r, 2), 44196.5);
    EXPECT_EQ(p.AsText(r, 3), u"Ñandú €"_s);
    // The literal is split after \xd1 because the following 'a' is a hex digit and would be read
    // as part of the escape.
    EXPECT_EQ(p.AsAnsi(r, 3), QByteArray("\xd1" "and\xfa \x80"));
    EXPECT_EQ(p.AsText(r, 4), u"línea 1\r\nlínea 2 中"_s);
    EXPECT_EQ(p.AsBytes(r, 5), QByteArray("\x00\xff", 2));
    EXPECT_EQ(p.Value(r, 2).VarType(), rtl::varDate);
    EXPECT_EQ(p.Value(r, 3).VarType(), rtl::varString);
    EXPECT_THROW(p.SetText(r, 0, u"doce"_s), rtl::EConvertError);

    TDataPacket copy(p.Columns());
    copy.AppendRowFrom(p, r);
    EXPECT_EQ(copy.AsText(0, 4), p.AsText(r, 4));
    EXPECT_EQ(copy.AsBytes(0, 5), p.AsBytes(r, 5));
    // Nulling the source after the copy shows that the appended row holds its own cells.
    p.SetNull(r, 3);
    EXPECT_TRUE(p.IsNull(r, 3));
    EXPECT_FALSE(copy.IsNull(0, 3));
}

TEST(DataPacketTest, AddingAColumnKeepsRowsAndNullsTheNewCells)
{
    TDataPacket p({TFieldDef(u"A"_s, ftInteger)});
    for (int i = 0; i < 3; ++i)
        p.SetInt(p.AppendRow(), 0, i * 10);
    p.AddColumn(TFieldDef(u"b"_s, ftString, 5));
    EXPECT_EQ(p.IndexOf(u"B"_s), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.AsInt(i, 0), i * 10);
        EXPECT_TRUE(p.IsNull(i, 1));
    }
}

} // namespace
