/*
 * Verifies how typed fields store, convert and report values, on a table with a column for each
 * kind of field under test. KindsQuery bundles a query with fields declared in advance. Values are
 * set after Append, then stored by Post or dropped by Cancel, and the round trip reads them
 * through a second query. Other tests let Open make the fields from the result columns, or provoke
 * errors and compare the messages.
 */
#include "TestDb.h"

#include "platform/data/ADQuery.h"
#include "platform/data/AutoIncField.h"
#include "platform/data/BlobField.h"
#include "platform/data/DateTimeField.h"
#include "platform/data/FloatField.h"
#include "platform/data/LargeintField.h"
#include "platform/data/MemoField.h"
#include "platform/data/SmallintField.h"
#include "platform/data/StringField.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace data;

namespace {

// A query over K with a persistent field for each of its ten columns and typed pointers to them.
// It is left closed: K must exist and the test must call q.Open() before values can be used.
struct KindsQuery
{
    explicit KindsQuery(db::TADConnection &conn)
    {
        q.SetName(u"QryKinds"_s);
        q.SetConnection(&conn);
        q.SetSQLText(u"SELECT * FROM K ORDER BY ID"_s);
        // Inside the lambda the parameter f hides the member f. The column name and size are set
        // before the field joins q.
        auto add = [&](TField *f, const QString &name, int size = 0) {
            f->SetName(u"QryKinds"_s + name);
            f->SetFieldName(name);
            f->SetSize(size);
            f->SetDataSet(&q);
            return f;
        };
        id = static_cast<TAutoIncField *>(add(new TAutoIncField(&q), u"ID"_s));
        s = static_cast<TSmallintField *>(add(new TSmallintField(&q), u"S"_s));
        i = static_cast<TIntegerField *>(add(new TIntegerField(&q), u"I"_s));
        l = static_cast<TLargeintField *>(add(new TLargeintField(&q), u"L"_s));
        f = static_cast<TFloatField *>(add(new TFloatField(&q), u"F"_s));
        h = static_cast<TDateTimeField *>(add(new TDateTimeField(&q), u"H"_s));
        c = static_cast<TStringField *>(add(new TStringField(&q), u"C"_s, 8));
        c->SetFixedChar(true);
        v = static_cast<TStringField *>(add(new TStringField(&q), u"V"_s, 1024));
        m = static_cast<TMemoField *>(add(new TMemoField(&q), u"M"_s));
        b = static_cast<TBlobField *>(add(new TBlobField(&q), u"B"_s));
    }
    TADQuery q;
    TAutoIncField *id;
    TSmallintField *s;
    TIntegerField *i;
    TLargeintField *l;
    TFloatField *f;
    TDateTimeField *h;
    TStringField *c;
    TStringField *v;
    TMemoField *m;
    TBlobField *b;
};

class FieldsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.exec(u"CREATE TABLE K (ID INTEGER PRIMARY KEY AUTOINCREMENT, S SMALLINT, I INTEGER, L BIGINT, "
                u"F DOUBLE PRECISION, H TIMESTAMP, C CHAR(8), V VARCHAR(1024), M TEXT, B BLOB)"_s);
    }
    TempDb db;
};

// The block has ten characters, so 103 rounds give 1030 and left() cuts them to 1024. The text
// takes more bytes than that in UTF-8, which shows that the field's size counts characters.
QString accented1024()
{
    QString s;
    while (s.size() < 1024)
        s += u"áéíóúñÑü€ "_s;
    return s.left(1024);
}

// Includes the zero byte and the values above 127, which would suffer if the blob were handled as
// text on the way.
QByteArray allBytes()
{
    QByteArray b;
    for (int k = 0; k < 256; ++k)
        b.append(char(k));
    return b;
}

TEST_F(FieldsTest, EveryKindRoundTripsThroughTheDatabase)
{
    // 44196 is 2020-12-31, and the fraction is 14:07:05.123.
    const double stamp = 44196.0 + (14 * 3600 + 7 * 60 + 5.123) / 86400.0;
    QString memo;
    for (int k = 0; k < 300; ++k)
        memo += u"línea %1 con acentos: ñandú\r\n"_s.arg(k);
    {
        // This query lives in its own block and is gone before r opens, so what r reads has been
        // through the table.
        KindsQuery w(*db.conn);
        w.q.Open();
        EXPECT_TRUE(w.q.IsEmpty());
        w.q.Append();
        w.s->SetAsInteger(-32768);
        w.i->SetAsInteger(2147483647);
        w.l->SetAsLargeInt(int64_t(1) << 40);
        w.f->SetAsFloat(-0.125);
        // Zero is a real date, 1899-12-30 at midnight, and must not be stored as null.
        w.h->SetAsDateTime(0.0);
        w.c->SetAsString(u"Año€"_s);
        // 1029 characters for a field of 1024: the last five, sobra, are cut.
        w.v->SetAsString(accented1024() + u"sobra"_s);
        w.m->SetAsString(memo);
        w.b->SetAsBytes(allBytes());
        w.q.Post();
        w.q.Append(); // a row without any value
        w.q.Post();
        w.q.Append();
        w.h->SetAsDateTime(stamp);
        w.c->SetAsString(u"ő中 y mucho más"_s);
        w.q.Post();
    }
    KindsQuery r(*db.conn);
    r.q.Open();
    ASSERT_EQ(r.q.RecordCount(), 3);
    // ID is not written by the test: the table numbers the rows 1, 2 and 3.
    EXPECT_EQ(r.id->AsInteger(), 1);
    EXPECT_EQ(r.s->AsInteger(), -32768);
    EXPECT_EQ(r.s->AsVariant().VarType(), rtl::varSmallint);
    EXPECT_EQ(r.i->AsInteger(), 2147483647);
    EXPECT_EQ(r.l->AsLargeInt(), int64_t(1) << 40);
    EXPECT_DOUBLE_EQ(r.f->AsFloat(), -0.125);
    EXPECT_FALSE(r.h->IsNull());
    EXPECT_DOUBLE_EQ(r.h->AsDateTime(), 0.0);
    EXPECT_EQ(db.scalar(u"SELECT H FROM K WHERE ID = 1"_s), u"1899-12-30 00:00:00.000"_s);
    EXPECT_EQ(r.c->AsString(), u"Año€"_s);
    // In Windows-1252 ñ is the byte F1 and € is 80.
    EXPECT_EQ(r.c->AsAnsiString(), QByteArray("A\xf1o\x80"));
    EXPECT_EQ(r.v->AsString(), accented1024());
    EXPECT_EQ(r.v->AsString().size(), 1024);
    EXPECT_EQ(r.m->AsString(), memo);
    EXPECT_EQ(r.b->AsBytes(), allBytes());

    r.q.Next();
    EXPECT_EQ(r.id->AsInteger(), 2);
    for (TField *fld : {static_cast<TField *>(r.s), static_cast<TField *>(r.i), static_cast<TField *>(r.l),
                        static_cast<TField *>(r.f), static_cast<TField *>(r.h), static_cast<TField *>(r.c),
                        static_cast<TField *>(r.v), static_cast<TField *>(r.m), static_cast<TField *>(r.b)}) {
        EXPECT_TRUE(fld->IsNull()) << fld->FieldName().toStdString();
        EXPECT_TRUE(fld->AsVariant().IsNull()) << fld->FieldName().toStdString();
        EXPECT_EQ(fld->AsString(), QString()) << fld->FieldName().toStdString();
    }
    // A null reads as zero, so IsNull is needed to tell it from a stored 0, such as H in the first
    // row.
    EXPECT_EQ(r.s->AsInteger(), 0);
    EXPECT_EQ(r.f->AsFloat(), 0.0);
    EXPECT_EQ(r.h->AsDateTime(), 0.0);
    EXPECT_EQ(r.c->AsAnsiString(), QByteArray());

    r.q.Next();
    EXPECT_NEAR(r.h->AsDateTime(), stamp, 1e-9);
    // ő and 中 do not exist in Windows-1252 and become question marks; the text is then cut to the
    // eight characters of C.
    EXPECT_EQ(r.c->AsString(), u"?? y muc"_s);
}

TEST_F(FieldsTest, ConversionsBetweenKinds)
{
    KindsQuery w(*db.conn);
    w.q.Open();
    w.q.Append();
    w.f->SetAsString(u"12.5"_s);
    EXPECT_EQ(w.f->AsInteger(), 12); // half to even
    w.f->SetAsFloat(13.5);
    EXPECT_EQ(w.f->AsInteger(), 14);
    w.f->SetAsFloat(7.0);
    EXPECT_EQ(w.f->AsString(), u"7"_s);
    // Rounding also applies when a fraction is written to an integer field: 2.5 is a tie and goes
    // to the even 2.
    w.i->SetAsFloat(2.5);
    EXPECT_EQ(w.i->AsInteger(), 2);
    // A text field keeps the number as text and parses it when read as an integer, which is why
    // abc raises below.
    w.c->SetAsInteger(7);
    EXPECT_EQ(w.c->AsInteger(), 7);
    w.c->SetAsString(u"abc"_s);
    EXPECT_THROW(w.c->AsInteger(), rtl::EConvertError);
    EXPECT_THROW(w.i->SetAsString(u"doce"_s), rtl::EConvertError);
    w.i->SetAsVariant(rtl::Variant(u"15"_s));
    EXPECT_EQ(w.i->AsInteger(), 15);
    w.i->SetAsVariant(rtl::Variant::Null());
    EXPECT_TRUE(w.i->IsNull());
    try {
        // 70000 is above 32767, the largest smallint. The error must name both the value and the
        // field.
        w.s->SetAsInteger(70000);
        FAIL();
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(u"70000"_s) && e.Message().contains(u"'S'"_s)) << e.Message().toStdString();
    }
    // Drops the unposted row, so no value from this test reaches the table.
    w.q.Cancel();
}

TEST_F(FieldsTest, DynamicFieldsFollowTheResultColumns)
{
    db.exec(u"INSERT INTO K (S, C, H) VALUES (3, 'ab', '2020-12-31 12:00:00.000')"_s);
    TADQuery q;
    q.SetConnection(db.conn.get());
    q.SetSQLText(u"SELECT S, C, H, (SELECT COUNT(*) FROM K) AS CONTEO FROM K"_s);
    // With no persistent fields, Open creates them from the result: the column type picks the
    // class, and CHAR(8) gives a fixed text of size 8.
    q.Open();
    ASSERT_EQ(q.FieldCount(), 4);
    EXPECT_NE(qobject_cast<TSmallintField *>(q.Fields(0)), nullptr);
    auto *c = qobject_cast<TStringField *>(q.FieldByName(u"c"_s));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->FixedChar());
    EXPECT_EQ(c->Size(), 8);
    EXPECT_NE(qobject_cast<TDateTimeField *>(q.Fields(2)), nullptr);
    EXPECT_DOUBLE_EQ(q.Fields(2)->AsDateTime(), 44196.5);
    EXPECT_EQ(q.FieldByName(u"CONTEO"_s)->AsInteger(), 1);
    EXPECT_EQ(q.Fields(0)->DisplayLabel(), u"S"_s);
    q.Close();
    // Fields made by Open go away with Close, so a pointer such as c must not be used after it.
    EXPECT_EQ(q.FieldCount(), 0);
}

TEST_F(FieldsTest, StateErrorsSayWhatIsWrong)
{
    KindsQuery w(*db.conn);
    // The actions are kept as functions so that building the cases raises nothing; they run later,
    // inside the loops.
    struct Case { const char *what; std::function<void()> action; QString expected; };
    const Case closed[] = {
        {"read closed", [&] { (void)w.s->AsInteger(); }, u"QryKinds: No se puede realizar esta operación en un conjunto de datos cerrado"_s},
        {"record count closed", [&] { (void)w.q.RecordCount(); }, u"conjunto de datos cerrado"_s},
        {"post closed", [&] { w.q.Post(); }, u"conjunto de datos cerrado"_s},
    };
    for (const Case &c : closed) {
        try {
            c.action();
            ADD_FAILURE() << c.what;
        } catch (const rtl::EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(c.expected)) << c.what << ": " << e.Message().toStdString();
        }
    }
    w.q.Open();
    // The order counts: the last case calls Append and leaves q in insert state, where the first
    // two would no longer be refused.
    const Case open[] = {
        {"post browse", [&] { w.q.Post(); }, u"QryKinds: El conjunto de datos no está en modo de edición o inserción"_s},
        {"write browse", [&] { w.s->SetAsInteger(1); }, u"no está en modo de edición o inserción"_s},
        {"unknown field", [&] { w.q.FieldByName(u"NO_EXISTE"_s); }, u"QryKinds: Campo 'NO_EXISTE' no encontrado"_s},
        {"autoinc write", [&] { w.q.Append(); w.id->SetAsInteger(5); }, u"El campo 'ID' no se puede modificar"_s},
    };
    for (const Case &c : open) {
        try {
            c.action();
            ADD_FAILURE() << c.what;
        } catch (const rtl::EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(c.expected)) << c.what << ": " << e.Message().toStdString();
        }
    }
    // FindField returns null where FieldByName raises, and it ignores case.
    EXPECT_EQ(w.q.FindField(u"no_existe"_s), nullptr);
    EXPECT_EQ(w.q.FindField(u"v"_s), w.v);
    // K has ten columns, so 10 is one past the last index.
    EXPECT_THROW(w.q.Fields(10), rtl::EListError);
}

TEST_F(FieldsTest, PersistentFieldWithoutItsColumnFailsTheOpen)
{
    db.exec(u"CREATE TABLE X (A INTEGER)"_s);
    TADQuery q;
    q.SetName(u"QryX"_s);
    q.SetConnection(db.conn.get());
    q.SetSQLText(u"SELECT * FROM X"_s);
    // The result has just column A, so the field declared for B has no source. Open raises and
    // leaves the query closed.
    auto *f = new TIntegerField(&q);
    f->SetFieldName(u"B"_s);
    f->SetDataSet(&q);
    try {
        q.Open();
        FAIL();
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_EQ(e.Message(), u"QryX: Campo 'B' no encontrado"_s);
    }
    EXPECT_FALSE(q.Active());
}

} // namespace
