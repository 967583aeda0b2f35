/*
 * Keeps a text column as 8-bit bytes in the packet and converts on demand. The numeric, date and
 * boolean setters format their value and go through SetAsString, so the cut to Size applies to
 * them too. The matching getters parse the text, give zero or false for a null cell and report a
 * conversion error for text that does not parse.
 */
#include "platform/data/StringField.h"

#include "platform/data/AnsiText.h"
#include "platform/data/DataPacket.h"
#include "platform/db/SqlDateTime.h"
#include "platform/rtl/SysUtils.h"

namespace data {

TStringField::TStringField(QObject *owner) : TField(ftString, owner) {}

void TStringField::SetFixedChar(bool fixed)
{
    TField::SetFixedChar(fixed);
    // The data type has to follow the flag, or the field would still report its former kind.
    setDataType(fixed ? ftFixedChar : ftString);
}

QString TStringField::AsString() const
{
    return TField::AsString();
}

QByteArray TStringField::AsAnsiString() const
{
    const TDataPacket *p;
    int row, col;
    // Without a readable cell the result is empty, just as for stored empty text.
    return readCell(p, row, col) ? p->AsAnsi(row, col) : QByteArray();
}

rtl::Variant TStringField::AsVariant() const
{
    if (IsNull())
        return rtl::Variant::Null();
    return rtl::Variant::FromAnsiString(AsString());
}

int64_t TStringField::AsLargeInt() const
{
    if (IsNull())
        return 0;
    const QString t = AsString();
    int64_t v;
    // Surrounding blanks are ignored for parsing, so " 42 " gives 42, while the error shows the
    // untrimmed text.
    if (!rtl::TryStrToInt64(rtl::Trim(t), v))
        conversionError(QStringLiteral("un valor entero válido"), t);
    return v;
}

int32_t TStringField::AsInteger() const
{
    if (IsNull())
        return 0;
    const QString t = AsString();
    int v;
    if (!rtl::TryStrToInt(rtl::Trim(t), v))
        conversionError(QStringLiteral("un valor entero válido"), t);
    return v;
}

double TStringField::AsFloat() const
{
    if (IsNull())
        return 0.0;
    const QString t = AsString();
    double v;
    if (!rtl::TryStrToFloat(t, v))
        conversionError(QStringLiteral("un valor de punto flotante válido"), t);
    return v;
}

rtl::TDateTime TStringField::AsDateTime() const
{
    if (IsNull())
        return 0.0;
    const QString t = AsString();
    double v;
    // The second parser runs only when the text is not ISO.
    if (!db::TryIsoToDateTime(t, v) && !rtl::TryStrToDateTime(t, v))
        conversionError(QStringLiteral("una fecha y hora válida"), t);
    return v;
}

bool TStringField::AsBoolean() const
{
    if (IsNull())
        return false;
    const QString t = rtl::Trim(AsString());
    if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t.compare(u"T", Qt::CaseInsensitive) == 0)
        return true;
    // Blank text counts as false, but "1" or "yes" ends in the conversion error.
    if (t.compare(u"false", Qt::CaseInsensitive) == 0 || t.compare(u"F", Qt::CaseInsensitive) == 0 || t.isEmpty())
        return false;
    conversionError(QStringLiteral("un valor lógico válido"), t);
}

void TStringField::SetAsString(const QString &value)
{
    int row, col;
    TDataPacket &p = writeCell(row, col);
    // The cut comes after encoding, so Size counts bytes: with Size 5, "Martínez" is stored as
    // "Martí".
    QByteArray bytes = ToAnsi(value);
    if (Size() > 0 && bytes.size() > Size())
        bytes.truncate(Size());
    p.SetAnsi(row, col, bytes);
    afterWrite();
}

void TStringField::SetAsAnsiString(const QByteArray &value)
{
    int row, col;
    TDataPacket &p = writeCell(row, col);
    p.SetAnsi(row, col, Size() > 0 && value.size() > Size() ? QByteArrayView(value).first(Size()) : QByteArrayView(value));
    afterWrite();
}

void TStringField::SetAsInteger(int32_t value) { SetAsString(QString::number(value)); }
void TStringField::SetAsLargeInt(int64_t value) { SetAsString(QString::number(value)); }
void TStringField::SetAsFloat(double value) { SetAsString(rtl::FloatToStr(rtl::Extended(value))); }
void TStringField::SetAsDateTime(rtl::TDateTime value) { SetAsString(rtl::DateTimeToStr(value)); }
void TStringField::SetAsBoolean(bool value) { SetAsString(value ? QStringLiteral("True") : QStringLiteral("False")); }

void TStringField::SetAsVariant(const rtl::Variant &value)
{
    // An empty or null variant makes the cell null instead of storing empty text.
    if (value.Deref().IsEmptyOrNull())
        Clear();
    else
        SetAsString(value.Deref().AsString());
}

} // namespace data
