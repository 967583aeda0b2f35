/*
 * Converts between TDataPacket and XML packet text, with one table from XML type names to field
 * types and another for the way back. Reading is a single forward pass: the FIELDS list creates
 * the columns, then each ROW appends a row whose attributes are matched to columns by name and
 * handed to readCell, which converts and stores them by column type. The field list therefore has
 * to come before ROWDATA. Writing goes through the columns and then the rows, cell by cell.
 * Reading problems end in packetError, which abandons the packet being built.
 */
#include "platform/data/XmlPacket.h"

#include "platform/db/SqlDateTime.h"
#include "platform/rtl/Exceptions.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <cstdint>
#include <limits>

namespace data {

namespace {

// As this does not return, callers use a value straight after the test that rejects bad ones.
[[noreturn]] void packetError(const QString &detail)
{
    throw rtl::EDatabaseError(QStringLiteral("Paquete de datos XML no válido: %1").arg(detail));
}

// Type counts only while Known is true; after a failed lookup it stays ftUnknown.
struct XmlType
{
    TFieldType Type = ftUnknown;
    bool Known = false;
};

// Both names are compared in lower case, so "fixedFMT" matches u"fixedfmt". An unrecognised
// subtype falls back to the base kind: "string" with any subtype but FixedChar is ftString, and
// "bin.hex" with Binary or no subtype is ftBlob. Only an unknown base name leaves Known false.
XmlType typeFor(const QString &fieldType, const QString &subType)
{
    const QString t = fieldType.toLower();
    const QString s = subType.toLower();
    XmlType r;
    r.Known = true;
    if (t == u"string") r.Type = s == u"fixedchar" ? ftFixedChar : ftString;
    else if (t == u"string.uni") r.Type = s == u"fixedchar" ? ftFixedWideChar : ftWideString;
    else if (t == u"i1") r.Type = ftShortint;
    else if (t == u"ui1") r.Type = ftByte;
    else if (t == u"i2") r.Type = ftSmallint;
    else if (t == u"ui2") r.Type = ftWord;
    else if (t == u"i4") r.Type = s == u"autoinc" ? ftAutoInc : ftInteger;
    else if (t == u"ui4") r.Type = ftLongWord;
    else if (t == u"i8") r.Type = ftLargeint;
    else if (t == u"r8") r.Type = s == u"money" ? ftCurrency : ftFloat;
    else if (t == u"r4") r.Type = ftSingle;
    else if (t == u"fixed") r.Type = ftBCD;
    else if (t == u"fixedfmt") r.Type = ftFMTBcd;
    else if (t == u"boolean") r.Type = ftBoolean;
    else if (t == u"date") r.Type = ftDate;
    else if (t == u"time") r.Type = ftTime;
    else if (t == u"datetime") r.Type = ftDateTime;
    else if (t == u"sqldatetime") r.Type = ftTimeStamp;
    else if (t == u"bin.hex") {
        if (s == u"text") r.Type = ftMemo;
        else if (s == u"widetext") r.Type = ftWideMemo;
        else if (s == u"formatted") r.Type = ftFmtMemo;
        else if (s == u"graphics") r.Type = ftGraphic;
        else r.Type = ftBlob;
    } else r.Known = false;
    return r;
}

// Reverse of typeFor, but some kinds share a spelling and come back as another: ftExtended returns
// as ftFloat, ftUnknown as ftMemo, and kinds not listed are written as Binary and return as
// ftBlob. Width stays 0 except for the string kinds. Wide strings count two per character, so Size
// 20 is written as 40 and ParseXmlPacket halves it again.
void xmlTypeOf(const TFieldDef &c, QString &type, QString &sub, int &width)
{
    width = 0;
    sub.clear();
    switch (c.DataType) {
    case ftString: type = QStringLiteral("string"); width = c.Size; break;
    case ftFixedChar: type = QStringLiteral("string"); sub = QStringLiteral("FixedChar"); width = c.Size; break;
    case ftWideString: type = QStringLiteral("string.uni"); width = c.Size * 2; break;
    case ftFixedWideChar: type = QStringLiteral("string.uni"); sub = QStringLiteral("FixedChar"); width = c.Size * 2; break;
    case ftShortint: type = QStringLiteral("i1"); break;
    case ftByte: type = QStringLiteral("ui1"); break;
    case ftSmallint: type = QStringLiteral("i2"); break;
    case ftWord: type = QStringLiteral("ui2"); break;
    case ftAutoInc: type = QStringLiteral("i4"); sub = QStringLiteral("Autoinc"); break;
    case ftInteger: type = QStringLiteral("i4"); break;
    case ftLongWord: type = QStringLiteral("ui4"); break;
    case ftLargeint: type = QStringLiteral("i8"); break;
    case ftFloat: case ftExtended: type = QStringLiteral("r8"); break;
    case ftCurrency: type = QStringLiteral("r8"); sub = QStringLiteral("Money"); break;
    case ftSingle: type = QStringLiteral("r4"); break;
    case ftBCD: type = QStringLiteral("fixed"); break;
    case ftFMTBcd: type = QStringLiteral("fixedFMT"); break;
    case ftBoolean: type = QStringLiteral("boolean"); break;
    case ftDate: type = QStringLiteral("date"); break;
    case ftTime: type = QStringLiteral("time"); break;
    case ftTimeStamp: type = QStringLiteral("SQLdateTime"); break;
    case ftDateTime: type = QStringLiteral("dateTime"); break;
    case ftMemo: case ftUnknown: type = QStringLiteral("bin.hex"); sub = QStringLiteral("Text"); break;
    case ftWideMemo: type = QStringLiteral("bin.hex"); sub = QStringLiteral("WideText"); break;
    case ftFmtMemo: type = QStringLiteral("bin.hex"); sub = QStringLiteral("Formatted"); break;
    case ftGraphic: type = QStringLiteral("bin.hex"); sub = QStringLiteral("Graphics"); break;
    default: type = QStringLiteral("bin.hex"); sub = QStringLiteral("Binary"); break;
    }
}

// "yyyymmdd", "hh:nn:sszzz" and "yyyymmddThh:nn:sszzz"; ISO-8601 text is accepted too.
bool readDateTime(const QString &text, TFieldType type, double &value)
{
    const QString t = text.trimmed();
    // Text already accepted as ISO ends here; the compact forms are rebuilt as ISO text below and
    // go through the same conversion.
    if (db::TryIsoToDateTime(t, value))
        return true;
    QString iso;
    QString date, time;
    if (type == ftTime) {
        time = t;
    } else {
        // Without a T the whole text is the date, so a date-time column also accepts a bare
        // "20240305".
        const qsizetype tpos = t.indexOf(u'T');
        date = tpos < 0 ? t : t.left(tpos);
        time = tpos < 0 ? QString() : t.mid(tpos + 1);
    }
    if (type != ftTime) {
        if (date.size() != 8)
            return false;
        iso = date.left(4) + u'-' + date.mid(4, 2) + u'-' + date.mid(6, 2);
    } else {
        // A time alone gets the zero day of TDateTime, so the value carries only the fraction of a
        // day.
        iso = QStringLiteral("1899-12-30");
    }
    if (!time.isEmpty()) {
        // hh:nn:ss followed by milliseconds without separator
        if (time.size() < 8)
            return false;
        // Traced for "20240305T14:30:15250": the date part became "2024-03-05", hms is "14:30:15"
        // and ms is "250", giving "2024-03-05 14:30:15.250". A point before the milliseconds is
        // tolerated, and digits after the third are dropped.
        QString hms = time.left(8);
        QString ms = time.mid(8);
        if (ms.startsWith(u'.'))
            ms = ms.mid(1);
        iso += u' ' + hms;
        if (!ms.isEmpty())
            iso += u'.' + ms.left(3);
    }
    return db::TryIsoToDateTime(iso, value);
}

// Cuts pieces at fixed positions, so it depends on DateTimeToIso giving the full 23-character
// form. "2024-03-05 14:30:15.250" yields the date "20240305" and the time "14:30:15250", which
// readDateTime can take apart again.
QString writeDateTime(double v, TFieldType type)
{
    const QString iso = db::DateTimeToIso(v); // yyyy-mm-dd hh:nn:ss.zzz
    const QString date = iso.left(4) + iso.mid(5, 2) + iso.mid(8, 2);
    const QString time = iso.mid(11, 8) + iso.mid(20, 3);
    if (type == ftDate)
        return date;
    if (type == ftTime)
        return time;
    return date + u'T' + time;
}

// The values an integer kind holds; a number outside them is no value of that kind.
void integerRange(TFieldType t, qlonglong &low, qlonglong &high)
{
    switch (t) {
    case ftShortint: low = INT8_MIN; high = INT8_MAX; break;
    case ftByte: low = 0; high = UINT8_MAX; break;
    case ftSmallint: low = INT16_MIN; high = INT16_MAX; break;
    case ftWord: low = 0; high = UINT16_MAX; break;
    case ftInteger: case ftAutoInc: low = INT32_MIN; high = INT32_MAX; break;
    case ftLongWord: low = 0; high = UINT32_MAX; break;
    // The remaining integer kinds get the whole 64-bit range, so for them the only overflow check
    // is the failure of toLongLong itself.
    default: low = INT64_MIN; high = INT64_MAX; break;
    }
}

// Converts one attribute text by the column's kind and stores it; text that does not fit ends the
// whole reading, not just the cell. An empty attribute is not a null: it is an error for numbers
// and booleans, and a text column receives it as empty text.
void readCell(TDataPacket &p, int row, int col, const QString &text)
{
    const TFieldType t = p.Column(col).DataType;
    if (db::IsIntegerType(t)) {
        // Booleans are stored as the integers 1 and 0 but written as words, so they are handled
        // before the number parsing, which would reject "TRUE".
        if (t == ftBoolean) {
            const QString s = text.trimmed();
            if (s.compare(u"true", Qt::CaseInsensitive) == 0)
                p.SetInt(row, col, 1);
            else if (s.compare(u"false", Qt::CaseInsensitive) == 0)
                p.SetInt(row, col, 0);
            else
                packetError(QStringLiteral("'%1' no es un valor lógico para %2").arg(text, p.Column(col).Name));
            return;
        }
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok);
        if (!ok)
            packetError(QStringLiteral("'%1' no es un número entero para %2").arg(text, p.Column(col).Name));
        qlonglong low = 0, high = 0;
        integerRange(t, low, high);
        // The test is made on the 64-bit value before it is stored: "300" parses well but is
        // refused for ftByte, whose range is 0 to 255.
        if (v < low || v > high)
            packetError(QStringLiteral("'%1' está fuera del rango de %2 (%3 a %4) para %5")
                            .arg(text, db::FieldTypeName(t)).arg(low).arg(high).arg(p.Column(col).Name));
        p.SetInt(row, col, v);
    } else if (db::IsFloatType(t)) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            packetError(QStringLiteral("'%1' no es un número para %2").arg(text, p.Column(col).Name));
        // Only the magnitude matters here: 1e39 is a finite double but exceeds the largest float,
        // about 3.4e38. A value with more digits than a float can hold passes.
        if (t == ftSingle && std::fabs(v) > double(std::numeric_limits<float>::max()))
            packetError(QStringLiteral("'%1' está fuera del rango de %2 para %3")
                            .arg(text, db::FieldTypeName(t), p.Column(col).Name));
        p.SetFloat(row, col, v);
    } else if (db::IsDateTimeType(t)) {
        double v = 0;
        if (!readDateTime(text, t, v))
            packetError(QStringLiteral("'%1' no es una fecha para %2").arg(text, p.Column(col).Name));
        p.SetDateTime(row, col, v);
    } else if (db::IsBinaryType(t)) {
        const auto r = QByteArray::fromBase64Encoding(text.toLatin1());
        if (!r)
            packetError(QStringLiteral("datos binarios no válidos para %1").arg(p.Column(col).Name));
        p.SetBytes(row, col, *r);
    } else {
        const int width = p.Column(col).Size;
        // Text that is too long is an error, not cut to fit. A width of 0, which is also what a
        // missing WIDTH gives, sets no limit.
        if (db::IsTextType(t) && width > 0 && text.size() > width)
            packetError(QStringLiteral("el texto de %1 tiene %2 caracteres y el campo admite %3")
                            .arg(p.Column(col).Name).arg(text.size()).arg(width));
        p.SetText(row, col, text);
    }
}

} // namespace

TDataPacket ParseXmlPacket(const QString &xml)
{
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement()) {
        if (r.hasError())
            packetError(QStringLiteral("%1 (línea %2)").arg(r.errorString()).arg(r.lineNumber()));
        packetError(QStringLiteral("el texto está vacío"));
    }
    if (r.name() != u"DATAPACKET")
        packetError(QStringLiteral("se esperaba DATAPACKET y se encontró %1").arg(r.name().toString()));
    TDataPacket packet;
    bool haveFields = false;
    // Each of these loops visits the children of the current element and stops at its end tag.
    // Every branch must therefore consume its child completely, by an inner loop or by
    // skipCurrentElement; otherwise the loop would step into the child's content and stop at the
    // child's end tag, losing the siblings after it.
    while (r.readNextStartElement()) {
        if (r.name() == u"METADATA") {
            while (r.readNextStartElement()) {
                if (r.name() == u"FIELDS") {
                    haveFields = true;
                    while (r.readNextStartElement()) {
                        if (r.name() != u"FIELD") {
                            r.skipCurrentElement();
                            continue;
                        }
                        const QXmlStreamAttributes a = r.attributes();
                        // Cells are later found by comparing row attributes with this name, so
                        // attrname takes precedence and fieldname only stands in when it is
                        // missing or empty.
                        QString name = a.value(QStringLiteral("attrname")).toString();
                        if (name.isEmpty())
                            name = a.value(QStringLiteral("fieldname")).toString();
                        if (name.isEmpty())
                            packetError(QStringLiteral("un campo sin nombre"));
                        const XmlType xt = typeFor(a.value(QStringLiteral("fieldtype")).toString(), a.value(QStringLiteral("SUBTYPE")).toString());
                        if (!xt.Known)
                            packetError(QStringLiteral("tipo de campo desconocido '%1' en %2")
                                            .arg(a.value(QStringLiteral("fieldtype")).toString(), name));
                        TFieldDef def(name, xt.Type);
                        int width = a.value(QStringLiteral("WIDTH")).toInt();
                        // Size counts characters while the wide kinds carry two per character in
                        // WIDTH: 80 becomes 40.
                        if (xt.Type == ftWideString || xt.Type == ftFixedWideChar)
                            width /= 2;
                        def.Size = db::IsTextType(xt.Type) ? width : 0;
                        def.Required = a.value(QStringLiteral("required")).compare(u"true", Qt::CaseInsensitive) == 0;
                        def.ReadOnly = a.value(QStringLiteral("readonly")).compare(u"true", Qt::CaseInsensitive) == 0;
                        // Cells are matched by name, so a second column of the same name could not
                        // be told from the first.
                        if (packet.IndexOf(name) >= 0)
                            packetError(QStringLiteral("el campo %1 está repetido").arg(name));
                        packet.AddColumn(def);
                        r.skipCurrentElement();
                    }
                } else {
                    r.skipCurrentElement();
                }
            }
        } else if (r.name() == u"ROWDATA") {
            // Without columns every row attribute would be skipped as unknown and the rows would
            // come out empty, so this order is enforced with an error.
            if (!haveFields)
                packetError(QStringLiteral("faltan los metadatos (FIELDS)"));
            while (r.readNextStartElement()) {
                if (r.name() != u"ROW") {
                    r.skipCurrentElement();
                    continue;
                }
                const QXmlStreamAttributes a = r.attributes();
                // The row is added before its attributes are looked at, so a ROW without any known
                // attribute still counts as a row.
                const int row = packet.AppendRow();
                for (const QXmlStreamAttribute &attr : a) {
                    const int col = packet.IndexOf(attr.name().toString());
                    if (col < 0)
                        continue; // RowState and other bookkeeping
                    readCell(packet, row, col, attr.value().toString());
                }
                r.skipCurrentElement();
            }
        } else {
            r.skipCurrentElement();
        }
    }
    // The loops above also end when the XML breaks off, so only the reader's error state tells a
    // complete packet from a truncated one. It is tested before the missing-fields check so that a
    // syntax error is reported as such.
    if (r.hasError())
        packetError(QStringLiteral("%1 (línea %2)").arg(r.errorString()).arg(r.lineNumber()));
    if (!haveFields)
        packetError(QStringLiteral("faltan los metadatos (FIELDS)"));
    return packet;
}

QString WriteXmlPacket(const TDataPacket &p)
{
    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    w.writeStartElement(QStringLiteral("METADATA"));
    w.writeStartElement(QStringLiteral("FIELDS"));
    for (const TFieldDef &c : p.Columns()) {
        QString type, sub;
        int width;
        xmlTypeOf(c, type, sub, width);
        // writeEmptyElement leaves the tag open for attributes until something else is written, so
        // a field's attributes must follow at once, and no writeEndElement belongs to it.
        w.writeEmptyElement(QStringLiteral("FIELD"));
        w.writeAttribute(QStringLiteral("attrname"), c.Name);
        w.writeAttribute(QStringLiteral("fieldtype"), type);
        if (c.Required)
            w.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        if (c.ReadOnly)
            w.writeAttribute(QStringLiteral("readonly"), QStringLiteral("true"));
        if (!sub.isEmpty())
            w.writeAttribute(QStringLiteral("SUBTYPE"), sub);
        if (width > 0)
            w.writeAttribute(QStringLiteral("WIDTH"), QString::number(width));
    }
    w.writeEndElement(); // FIELDS
    // Always written empty; ParseXmlPacket skips it, like everything in METADATA other than
    // FIELDS.
    w.writeEmptyElement(QStringLiteral("PARAMS"));
    w.writeEndElement(); // METADATA
    w.writeStartElement(QStringLiteral("ROWDATA"));
    for (int row = 0; row < p.RowCount(); ++row) {
        w.writeEmptyElement(QStringLiteral("ROW"));
        for (int col = 0; col < p.ColumnCount(); ++col) {
            // Omission is the only way to express a null, since readCell takes an attribute that
            // is present, even an empty one, as a value.
            if (p.IsNull(row, col))
                continue;
            const TFieldType t = p.Column(col).DataType;
            QString v;
            // Boolean is tested before the integer kinds, as in readCell, or it would be written
            // as 1 or 0, which the reader refuses. For floats the shortest form gives the fewest
            // digits that read back as the same double, so 0.1 stays "0.1".
            if (t == ftBoolean)
                v = p.AsBool(row, col) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            else if (db::IsIntegerType(t))
                v = QString::number(p.AsInt(row, col));
            else if (db::IsFloatType(t))
                v = QString::number(p.AsFloat(row, col), 'g', QLocale::FloatingPointShortest);
            else if (db::IsDateTimeType(t))
                v = writeDateTime(p.AsDateTime(row, col), t);
            else if (db::IsBinaryType(t))
                v = QString::fromLatin1(p.AsBytes(row, col).toBase64());
            else
                v = p.AsText(row, col);
            w.writeAttribute(p.Column(col).Name, v);
        }
    }
    w.writeEndElement(); // ROWDATA
    w.writeEndElement(); // DATAPACKET
    w.writeEndDocument();
    return out;
}

} // namespace data
