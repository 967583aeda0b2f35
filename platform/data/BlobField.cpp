/*
 * Gives the bytes held by TField a text view and a variant view. Text is converted on the way in
 * and out, so the euro sign is stored as the single byte 0x80 and reads back as U+20AC.
 */
#include "platform/data/BlobField.h"

#include "platform/data/AnsiText.h"

namespace data {

TBlobField::TBlobField(QObject *owner) : TField(ftBlob, owner) {}
TBlobField::TBlobField(TFieldType type, QObject *owner) : TField(type, owner) {}

QByteArray TBlobField::AsBytes() const { return TField::AsBytes(); }
QString TBlobField::AsString() const { return FromAnsi(AsBytes()); }
QByteArray TBlobField::AsAnsiString() const { return AsBytes(); }

rtl::Variant TBlobField::AsVariant() const
{
    // The null test keeps a null field apart from an empty blob, which gives an empty string.
    return IsNull() ? rtl::Variant::Null() : rtl::Variant::FromAnsiString(FromAnsi(AsBytes()));
}

void TBlobField::SetAsBytes(const QByteArray &value) { TField::SetAsBytes(value); }
void TBlobField::SetAsString(const QString &value) { TField::SetAsBytes(ToAnsi(value)); }
void TBlobField::SetAsAnsiString(const QByteArray &value) { TField::SetAsBytes(value); }

void TBlobField::SetAsVariant(const rtl::Variant &value)
{
    // Deref reads a by-reference variant through to its target.
    const rtl::Variant &v = value.Deref();
    if (v.IsEmptyOrNull())
        Clear();
    else
        SetAsString(v.AsString());
}

} // namespace data
