/*
 * Treats the memo as text in every direction: byte and 8-bit reads encode that text with ToAnsi,
 * and the matching writes decode with FromAnsi before storing. AsBytes therefore returns the same
 * bytes as AsAnsiString.
 */
#include "platform/data/MemoField.h"

#include "platform/data/AnsiText.h"
#include "platform/data/DataPacket.h"

namespace data {

TMemoField::TMemoField(QObject *owner) : TBlobField(ftMemo, owner) {}

QString TMemoField::AsString() const { return TField::AsString(); }
QByteArray TMemoField::AsAnsiString() const { return ToAnsi(AsString()); }
QByteArray TMemoField::AsBytes() const { return ToAnsi(AsString()); }

rtl::Variant TMemoField::AsVariant() const
{
    // A memo holding empty text but not null answers an empty string, not Null.
    return IsNull() ? rtl::Variant::Null() : rtl::Variant(AsString());
}

void TMemoField::SetAsString(const QString &value) { TField::SetAsString(value); }
void TMemoField::SetAsAnsiString(const QByteArray &value) { TField::SetAsString(FromAnsi(value)); }
void TMemoField::SetAsBytes(const QByteArray &value) { TField::SetAsString(FromAnsi(value)); }

void TMemoField::SetAsVariant(const rtl::Variant &value)
{
    const rtl::Variant &v = value.Deref();
    // Null clears the memo; an empty string is stored as text.
    if (v.IsEmptyOrNull())
        Clear();
    else
        TField::SetAsString(v.AsString());
}

} // namespace data
