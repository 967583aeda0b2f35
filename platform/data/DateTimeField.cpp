/*
 * Converts a date-time cell to and from day count, text and variant. Text and variant writes end
 * in Clear or in TField's own date-time setter, and blank text means null.
 */
#include "platform/data/DateTimeField.h"

#include "platform/db/SqlDateTime.h"
#include "platform/rtl/SysUtils.h"

namespace data {

TDateTimeField::TDateTimeField(QObject *owner) : TField(ftDateTime, owner) {}

double TDateTimeField::AsFloat() const { return TField::AsDateTime(); }
rtl::TDateTime TDateTimeField::AsDateTime() const { return TField::AsDateTime(); }

QString TDateTimeField::AsString() const
{
    return IsNull() ? QString() : rtl::DateTimeToStr(AsDateTime());
}

rtl::Variant TDateTimeField::AsVariant() const
{
    // Null is kept apart from day 0, which is a real date (30 December 1899).
    return IsNull() ? rtl::Variant::Null() : rtl::Variant::FromDate(AsDateTime());
}

void TDateTimeField::SetAsFloat(double value) { TField::SetAsDateTime(value); }
void TDateTimeField::SetAsDateTime(rtl::TDateTime value) { TField::SetAsDateTime(value); }

void TDateTimeField::SetAsString(const QString &value)
{
    if (rtl::Trim(value).isEmpty()) {
        Clear();
        return;
    }
    rtl::TDateTime v;
    // The process-wide format is tried first and ISO form second, so text readable both ways
    // follows the format settings.
    if (!rtl::TryStrToDateTime(value, v) && !db::TryIsoToDateTime(value, v))
        conversionError(QStringLiteral("una fecha y hora válida"), value);
    TField::SetAsDateTime(v);
}

void TDateTimeField::SetAsVariant(const rtl::Variant &value)
{
    const rtl::Variant &v = value.Deref();
    // A string variant takes the typed-text path, so a blank one also clears the field.
    if (v.IsEmptyOrNull())
        Clear();
    else if (v.IsString())
        SetAsString(v.AsString());
    else
        TField::SetAsDateTime(v.AsDateTime());
}

} // namespace data
