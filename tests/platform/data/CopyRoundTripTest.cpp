// A row read into a packet and written into a twin table is the same row, on both engines.

#include "TestDb.h"

#include "platform/data/DataPacket.h"
#include "platform/data/PacketIO.h"
#include "platform/data/TableWriter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kColumns = u"(K INTEGER, F CHAR(6), V VARCHAR(6), S SMALLINT, I INTEGER, D DOUBLE, H TIMESTAMP, "
                         u"M TEXT, B BLOB)"_s;

TEST(CopyRoundTripTest, WhatACopyWritesEqualsItsSource)
{
    TempDb db;
    db.exec(u"CREATE TABLE FUENTE "_s + kColumns);
    db.exec(u"CREATE TABLE COPIA "_s + kColumns);
    db.exec(u"INSERT INTO FUENTE VALUES (1, 'AB', 'AB ', -7, 2147483647, 0.1, '2024-02-29 23:59:59.999', "
            u"'línea 1' || CHR(13) || CHR(10) || 'línea 2', NULL)"_s);
    db.exec(u"INSERT INTO FUENTE VALUES (2, 'Ñandú', 'año', NULL, NULL, NULL, NULL, NULL, NULL)"_s);
    db.exec(u"INSERT INTO FUENTE (K, F) VALUES (3, '')"_s);

    db::TADStatement read(*db.conn);
    read.Prepare(u"SELECT * FROM FUENTE ORDER BY K"_s);
    read.Open();
    const data::TDataPacket source = data::ReadPacket(read);
    ASSERT_EQ(source.RowCount(), 3);
    data::TTableWriter writer(*db.conn, u"COPIA"_s);
    EXPECT_TRUE(writer.InsertRows(source).Errors.empty());

    db::TADStatement back(*db.conn);
    back.Prepare(u"SELECT * FROM COPIA ORDER BY K"_s);
    back.Open();
    const data::TDataPacket copy = data::ReadPacket(back);
    ASSERT_EQ(copy.RowCount(), source.RowCount());
    ASSERT_EQ(copy.ColumnCount(), source.ColumnCount());
    for (int r = 0; r < source.RowCount(); ++r) {
        for (int c = 0; c < source.ColumnCount(); ++c) {
            SCOPED_TRACE(source.Column(c).Name.toStdString() + " of row " + std::to_string(r + 1));
            EXPECT_EQ(copy.IsNull(r, c), source.IsNull(r, c));
            EXPECT_EQ(copy.AsText(r, c), source.AsText(r, c));
        }
    }
    EXPECT_EQ(source.AsText(0, 1), u"AB"_s);        // a fixed text reads as it was written
    EXPECT_EQ(source.AsText(0, 2), u"AB "_s);       // a variable one keeps its blanks
    EXPECT_EQ(source.AsText(1, 1), u"Ñandú"_s);
    EXPECT_FALSE(source.IsNull(2, 1));
    // The database compares them equal too, and a code read back finds its row.
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM FUENTE S JOIN COPIA C ON C.K = S.K AND C.F = S.F AND "
                        u"COALESCE(C.V, '-') = COALESCE(S.V, '-')"_s),
              u"3"_s);
    db::TADStatement find(*db.conn);
    find.Prepare(u"SELECT K FROM COPIA WHERE F = :F"_s);
    find.BindText(0, source.AsText(1, 1));
    find.Open();
    ASSERT_TRUE(find.Next());
    EXPECT_EQ(find.AsInt64(0), 2);
}

} // namespace
