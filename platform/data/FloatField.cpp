/*
 * Stores numbers as doubles and reads them back as integers, text or variants. Integer reads form
 * a chain: AsInteger narrows what AsLargeInt has rounded, and AsLargeInt starts from AsFloat, so
 * each step adds its own range check.
 */
#include "platform/data/FloatField.h"

#include "platform/data/DataPacket.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <limits>

namespace data {

TFloatField::TFloatField(QObject *owner) : TField(ftFloat, owner) {}

double TFloatField::AsFloat() const { return TField::AsFloat(); }

int64_t TFloatField::AsLargeInt() const
{
    const double v = AsFloat();
    // The cast below is undefined for NaN, infinity and values past 64 bits; 9.2e18 lies just
    // under 2^63 (about 9.223e18).
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18)
        throw rtl::EConvertError(QStringLiteral("El valor del campo '%1' no cabe en un entero").arg(displayName()));
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return int64_t(std::nearbyint(v)); // halves to even
}

int32_t TFloatField::AsInteger() const
{
    const int64_t v = AsLargeInt();
    // The range is judged after rounding: 2147483647.4 passes as 2147483647, while 2147483647.5
    // becomes 2147483648 and raises.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw rtl::EConvertError(QStringLiteral("El valor del campo '%1' no cabe en un entero").arg(displayName()));
    return int32_t(v);
}

QString TFloatField::AsString() const
{
    return IsNull() ? QString() : rtl::FloatToStr(rtl::Extended(AsFloat()));
}

rtl::Variant TFloatField::AsVariant() const
{
    return IsNull() ? rtl::Variant::Null() : rtl::Variant(AsFloat());
}

void TFloatField::SetAsFloat(double value) { TField::SetAsFloat(value); }
void TFloatField::SetAsInteger(int32_t value) { TField::SetAsFloat(double(value)); }
// Beyond 2^53 a double can't hold every integer: 9007199254740993 is stored as 9007199254740992.
void TFloatField::SetAsLargeInt(int64_t value) { TField::SetAsFloat(double(value)); }

void TFloatField::SetAsString(const QString &value)
{
    if (rtl::Trim(value).isEmpty()) {
        Clear();
        return;
    }
    double v;
    if (!rtl::TryStrToFloat(value, v))
        conversionError(QStringLiteral("un valor de punto flotante válido"), value);
    TField::SetAsFloat(v);
}

void TFloatField::SetAsVariant(const rtl::Variant &value)
{
    const rtl::Variant &v = value.Deref();
    if (v.IsEmptyOrNull())
        Clear();
    else if (v.IsString())
        SetAsString(v.AsString());
    else
        TField::SetAsFloat(v.AsDouble());
}

} // namespace data
