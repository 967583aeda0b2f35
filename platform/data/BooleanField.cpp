/*
 * Translates the truth value kept by TField to and from integers, text and variants. Writes end in
 * TField::SetAsBoolean or Clear, except for unrecognised text, which goes to conversionError.
 */
#include "platform/data/BooleanField.h"

#include "platform/rtl/SysUtils.h"

namespace data {

TBooleanField::TBooleanField(QObject *owner) : TField(ftBoolean, owner) {}

bool TBooleanField::AsBoolean() const { return TField::AsBoolean(); }
int32_t TBooleanField::AsInteger() const { return AsBoolean() ? 1 : 0; }

QString TBooleanField::AsString() const
{
    // Null reads as empty text and SetAsString clears on empty text, so null survives a round
    // trip.
    return IsNull() ? QString() : (AsBoolean() ? QStringLiteral("True") : QStringLiteral("False"));
}

rtl::Variant TBooleanField::AsVariant() const
{
    return IsNull() ? rtl::Variant::Null() : rtl::Variant(AsBoolean());
}

void TBooleanField::SetAsBoolean(bool value) { TField::SetAsBoolean(value); }
// Every nonzero number is true: -1 is stored as true and reads back as 1.
void TBooleanField::SetAsInteger(int32_t value) { TField::SetAsBoolean(value != 0); }

// Outer blanks and letter case do not matter, so " t " gives true. "2" is refused even though
// SetAsInteger takes 2, and the error receives the untrimmed text.
void TBooleanField::SetAsString(const QString &value)
{
    const QString t = rtl::Trim(value);
    if (t.isEmpty())
        Clear();
    else if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t.compare(u"T", Qt::CaseInsensitive) == 0 || t == u"1")
        TField::SetAsBoolean(true);
    else if (t.compare(u"false", Qt::CaseInsensitive) == 0 || t.compare(u"F", Qt::CaseInsensitive) == 0 || t == u"0")
        TField::SetAsBoolean(false);
    else
        conversionError(QStringLiteral("un valor lógico válido"), value);
}

void TBooleanField::SetAsVariant(const rtl::Variant &value)
{
    const rtl::Variant &v = value.Deref();
    // Strings take the SetAsString path, so they obey the same word list as typed text instead of
    // the variant's own conversion.
    if (v.IsEmptyOrNull())
        Clear();
    else if (v.IsString())
        SetAsString(v.AsString());
    else
        TField::SetAsBoolean(v.AsBoolean());
}

} // namespace data
