/*
 * Checks how XML data packets become records, through three entry points. The fixture tests hand
 * text to TClientDataSet::SetXMLData, with one persistent memo field bound to a column, and look
 * at the rows, the open state and the error raised. The XmlPacketValues test calls ParseXmlPacket
 * directly with one field and one value per case, to pin the limits of the field types. The round
 * trip builds a TDataPacket, writes it with WriteXmlPacket and parses it back, so writer and
 * reader are held to the same format.
 */
#include "platform/data/ClientDataSet.h"
#include "platform/data/MemoField.h"
#include "platform/data/XmlPacket.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace data;

namespace {

// Puts the given ROW elements into a packet that declares an integer column and a memo column. The
// rows go in as they are, so the caller must already have escaped them for XML; an empty string
// gives a packet with columns and no rows.
QString errorPacket(const QString &rows)
{
    return u"<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
           u"<FIELD attrname=\"COD_EROR\" fieldtype=\"i4\"/>"
           u"<FIELD attrname=\"TEX_EROR\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\" WIDTH=\"1\"/>"
           u"</FIELDS><PARAMS/></METADATA><ROWDATA>"_s
        + rows + u"</ROWDATA></DATAPACKET>"_s;
}

class XmlPacketTest : public ::testing::Test
{
protected:
    // The field is tied to its column by field name and attached before data is loaded, so each
    // SetXMLData call in these tests has to find TEX_EROR in the packet. The dataset's name
    // matters too: it is the prefix of the error for a missing column.
    void SetUp() override
    {
        aux.SetName(u"CdsRptErrorAux"_s);
        tex = new TMemoField(&aux);
        tex->SetName(u"CdsRptErrorAuxTEX_EROR"_s);
        tex->SetFieldName(u"TEX_EROR"_s);
        tex->SetDataSet(&aux);
    }
    TClientDataSet aux;
    TMemoField *tex = nullptr;
};

TEST_F(XmlPacketTest, ThreeRowsComeInPacketOrder)
{
    // The line break is written as character references because an XML parser turns a literal one
    // inside an attribute into blanks. The third row has no TEX_EROR attribute, which is how a
    // null is spelled, and its RowState attribute must not be taken for a column.
    aux.SetXMLData(errorPacket(u"<ROW COD_EROR=\"1\" TEX_EROR=\"Violación de clave &lt;PK&gt;\"/>"
                               u"<ROW COD_EROR=\"2\" TEX_EROR=\"línea 1&#13;&#10;línea 2\"/>"
                               u"<ROW RowState=\"4\" COD_EROR=\"3\"/>"_s));
    ASSERT_TRUE(aux.Active());
    ASSERT_EQ(aux.RecordCount(), 3);
    // The packet declares two columns, yet a dataset that has persistent fields adds none of its
    // own for the others.
    EXPECT_EQ(aux.FieldCount(), 1); // only the persistent field
    QStringList texts;
    for (aux.First(); !aux.Eof(); aux.Next())
        texts << tex->AsString();
    EXPECT_EQ(texts, (QStringList{u"Violación de clave <PK>"_s, u"línea 1\r\nlínea 2"_s, QString()}));
}

// Having no rows is not an error: the columns alone are enough to open the dataset, which then
// stands at its end at once.
TEST_F(XmlPacketTest, EmptyPacketOpensWithoutRows)
{
    aux.SetXMLData(errorPacket(QString()));
    EXPECT_TRUE(aux.Active());
    EXPECT_TRUE(aux.IsEmpty());
    EXPECT_TRUE(aux.Eof());
}

TEST_F(XmlPacketTest, PacketWithoutTheColumnFailsAndLeavesTheDatasetClosed)
{
    const QString other = u"<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"OTRO\" fieldtype=\"string\" WIDTH=\"5\"/>"
                          u"</FIELDS></METADATA><ROWDATA><ROW OTRO=\"x\"/></ROWDATA></DATAPACKET>"_s;
    // FAIL is reached only if nothing was thrown. The whole message is compared, so both the
    // dataset's name and the column's name must be in it.
    try {
        aux.SetXMLData(other);
        FAIL();
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_EQ(e.Message(), u"CdsRptErrorAux: Campo 'TEX_EROR' no encontrado"_s);
    }
    EXPECT_FALSE(aux.Active());
}

TEST_F(XmlPacketTest, MalformedTextRaises)
{
    // A good packet is loaded first, so that the first bad text meets an open dataset and must
    // leave it closed. The later texts show that it stays closed.
    aux.SetXMLData(errorPacket(u"<ROW TEX_EROR=\"a\"/>"_s));
    // In order: plain text, nothing at all, a packet cut off inside a row, a wrong root element, a
    // packet without metadata, an unknown field type and a word where an integer belongs.
    const QString bad[] = {
        u"esto no es xml"_s,
        u""_s,
        u"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW A=\"1\">"_s,
        u"<OTRO/>"_s,
        u"<DATAPACKET><ROWDATA/></DATAPACKET>"_s,
        u"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"raro\"/></FIELDS></METADATA></DATAPACKET>"_s,
        u"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW A=\"uno\"/></ROWDATA></DATAPACKET>"_s,
    };
    for (const QString &text : bad) {
        try {
            aux.SetXMLData(text);
            ADD_FAILURE() << text.toStdString();
        } catch (const rtl::EDatabaseError &e) {
            // Two wordings are accepted, since the packets that declare column A also lack
            // TEX_EROR, which the fixture's field needs.
            EXPECT_TRUE(e.Message().startsWith(u"Paquete de datos XML no válido"_s) || e.Message().contains(u"no encontrado"_s))
                << e.Message().toStdString();
        }
        EXPECT_FALSE(aux.Active());
    }
}

TEST(XmlPacketValues, NumbersOutsideTheirKindAndTextsPastTheirWidthAreRefused)
{
    // Integer cases sit at or beyond the limits of their type. The 64-bit value
    // 9223372036854775808 is one past the maximum and cannot be held at all, so it is reported as
    // not a number rather than out of range. In the same way 1e400 overflows a double, while 1e39
    // fits a double but not a Single. Widths count characters for plain strings, but string.uni
    // gives bytes: WIDTH 6 admits 3 characters, so "abcd" is refused. A memo's WIDTH is no limit.
    const struct {
        const char16_t *field;   // attributes of the one FIELD
        const char16_t *value;
        const char16_t *refusal; // part of the message; nullptr: the value is read
    } cases[] = {
        {u"fieldtype=\"i4\"", u"2147483647", nullptr},
        {u"fieldtype=\"i4\"", u"99999999999", u"'99999999999' está fuera del rango de Integer (-2147483648 a 2147483647) para A"},
        {u"fieldtype=\"i4\"", u"-2147483649", u"fuera del rango de Integer"},
        {u"fieldtype=\"i4\" SUBTYPE=\"Autoinc\"", u"2147483648", u"fuera del rango de AutoInc"},
        {u"fieldtype=\"i2\"", u"-32768", nullptr},
        {u"fieldtype=\"i2\"", u"32768", u"fuera del rango de SmallInt (-32768 a 32767)"},
        {u"fieldtype=\"ui2\"", u"65535", nullptr},
        {u"fieldtype=\"ui2\"", u"-1", u"fuera del rango de Word (0 a 65535)"},
        {u"fieldtype=\"i1\"", u"-129", u"fuera del rango de ShortInt"},
        {u"fieldtype=\"ui1\"", u"256", u"fuera del rango de Byte"},
        {u"fieldtype=\"ui4\"", u"4294967296", u"fuera del rango de LongWord"},
        {u"fieldtype=\"i8\"", u"-9223372036854775808", nullptr},
        {u"fieldtype=\"i8\"", u"9223372036854775808", u"no es un número entero para A"},
        {u"fieldtype=\"r8\"", u"1e400", u"no es un número para A"},
        {u"fieldtype=\"r8\"", u"nan", u"no es un número para A"},
        {u"fieldtype=\"r4\"", u"1e39", u"fuera del rango de Single para A"},
        {u"fieldtype=\"string\" WIDTH=\"3\"", u"abc", nullptr},
        {u"fieldtype=\"string\" WIDTH=\"3\"", u"abcd", u"el texto de A tiene 4 caracteres y el campo admite 3"},
        {u"fieldtype=\"string\" SUBTYPE=\"FixedChar\" WIDTH=\"2\"", u"ñññ", u"admite 2"},
        {u"fieldtype=\"string.uni\" WIDTH=\"6\"", u"abcd", u"tiene 4 caracteres y el campo admite 3"},
        {u"fieldtype=\"bin.hex\" SUBTYPE=\"Text\" WIDTH=\"1\"", u"un memo no tiene ancho", nullptr},
    };
    for (const auto &c : cases) {
        // Both placeholders are filled by a single arg call, so a percent sign in the first text
        // would not be taken for the second placeholder.
        const QString xml = u"<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"A\" %1/></FIELDS>"
                            u"</METADATA><ROWDATA><ROW A=\"%2\"/></ROWDATA></DATAPACKET>"_s
                                .arg(QString::fromUtf16(c.field), QString::fromUtf16(c.value));
        try {
            const TDataPacket p = ParseXmlPacket(xml);
            // Getting this far means the value was read, which is a failure for a case that
            // expects a refusal; the XML is printed to tell which one.
            EXPECT_FALSE(c.refusal) << xml.toStdString();
            ASSERT_EQ(p.RowCount(), 1);
            EXPECT_EQ(p.AsText(0, 0), QString::fromUtf16(c.value));
        } catch (const rtl::EDatabaseError &e) {
            // Must stop here when no refusal was expected, because the lines below build a string
            // from that pointer. ASSERT leaves the whole test, so later cases are not run.
            ASSERT_TRUE(c.refusal) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().startsWith(u"Paquete de datos XML no válido: "_s)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf16(c.refusal))) << e.Message().toStdString();
        }
    }
}

TEST(XmlPacketRoundTrip, EveryKindSurvivesWriteAndRead)
{
    TDataPacket p({TFieldDef(u"S"_s, ftSmallint), TFieldDef(u"I"_s, ftInteger), TFieldDef(u"F"_s, ftFloat),
                   TFieldDef(u"H"_s, ftDateTime), TFieldDef(u"D"_s, ftDate), TFieldDef(u"C"_s, ftFixedChar, 8),
                   TFieldDef(u"V"_s, ftString, 30, true), TFieldDef(u"M"_s, ftMemo), TFieldDef(u"B"_s, ftBlob),
                   TFieldDef(u"L"_s, ftBoolean)});
    int r = p.AppendRow();
    p.SetInt(r, 0, -7);
    p.SetInt(r, 1, 123456);
    p.SetFloat(r, 2, 0.1);
    // Day 44196 is 2020-12-31, half a day is noon, and the last term adds 123 milliseconds. In the
    // XML this becomes 20201231T12:00:00123, with the milliseconds straight after the seconds.
    p.SetDateTime(r, 3, 44196.0 + 0.5 + 0.123 / 86400.0);
    // Zero is a real date, 1899-12-30, and must not come back as null.
    p.SetDateTime(r, 4, 0.0);
    p.SetText(r, 5, u"Año"_s);
    // Quotes, ampersand and angle brackets would break the attribute if they were written
    // unescaped; the line break and tab of the next text would be turned into blanks.
    p.SetText(r, 6, u"\"comillas\" & <marcas>"_s);
    p.SetText(r, 7, u"a\r\nb\tc"_s);
    // The length is explicit because the first byte is zero, where a C string would end.
    p.SetBytes(r, 8, QByteArray("\x00\x01\xfe", 3));
    p.SetBool(r, 9, true);
    p.AppendRow(); // all null

    const QString xml = WriteXmlPacket(p);
    EXPECT_TRUE(xml.contains(u"fieldtype=\"string\" SUBTYPE=\"FixedChar\" WIDTH=\"8\""_s)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"H=\"20201231T12:00:00123\""_s)) << xml.toStdString();
    const TDataPacket back = ParseXmlPacket(xml);
    ASSERT_EQ(back.ColumnCount(), p.ColumnCount());
    ASSERT_EQ(back.RowCount(), 2);
    for (int c = 0; c < p.ColumnCount(); ++c) {
        EXPECT_EQ(back.Column(c).Name, p.Column(c).Name);
        EXPECT_EQ(back.Column(c).DataType, p.Column(c).DataType) << c;
        EXPECT_EQ(back.Column(c).Size, p.Column(c).Size) << c;
        EXPECT_EQ(back.Column(c).Required, p.Column(c).Required) << c;
        EXPECT_EQ(back.AsText(0, c), p.AsText(0, c)) << c;
        // Column V is marked Required and is still null in the second row: the flag travels with
        // the column and does not make the packet refuse the row.
        EXPECT_TRUE(back.IsNull(1, c)) << c;
    }
    // The tolerance is in days, so 1e-9 is about 0.09 milliseconds: a lost or shifted millisecond
    // would be noticed.
    EXPECT_NEAR(back.AsDateTime(0, 3), p.AsDateTime(0, 3), 1e-9);
}

} // namespace
