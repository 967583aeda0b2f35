/*
 * Reads and writes whole numbers under a range set at construction. The setters convert their
 * input to int64 and meet in store, the single place that checks the range and writes the cell;
 * blank text and empty or null variants go to Clear instead.
 */
#include "platform/data/IntegerField.h"

#include "platform/data/DataPacket.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <limits>

namespace data {

TIntegerField::TIntegerField(QObject *owner)
    : TIntegerField(ftInteger, owner, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())
{
}

// Lets a derived field reuse the conversions with its own type and inclusive limits.
TIntegerField::TIntegerField(TFieldType type, QObject *owner, int64_t minValue, int64_t maxValue)
    : TField(type, owner), m_min(minValue), m_max(maxValue)
{
}

void TIntegerField::store(int64_t value)
{
    // Checked before writeCell, so a rejected value leaves the cell as it was.
    if (value < m_min || value > m_max)
        throw rtl::EDatabaseError(QStringLiteral("El valor %1 está fuera del rango del campo '%2' (%3 a %4)")
                                      .arg(value).arg(displayName()).arg(m_min).arg(m_max));
    int row, col;
    // writeCell fills in row and col, which the next line needs; afterWrite follows once the new
    // value is in place.
    TDataPacket &p = writeCell(row, col);
    p.SetInt(row, col, value);
    afterWrite();
}

int32_t TIntegerField::AsInteger() const { return TField::AsInteger(); }
int64_t TIntegerField::AsLargeInt() const { return TField::AsLargeInt(); }
double TIntegerField::AsFloat() const { return double(AsLargeInt()); }
bool TIntegerField::AsBoolean() const { return AsLargeInt() != 0; }

QString TIntegerField::AsString() const
{
    return IsNull() ? QString() : QString::number(AsLargeInt());
}

rtl::Variant TIntegerField::AsVariant() const
{
    // The narrowing to int fits the 32-bit limits of the public constructor; a field with wider
    // limits has to override this.
    return IsNull() ? rtl::Variant::Null() : rtl::Variant(int(AsLargeInt()));
}

void TIntegerField::SetAsInteger(int32_t value) { store(value); }
void TIntegerField::SetAsLargeInt(int64_t value) { store(value); }
void TIntegerField::SetAsBoolean(bool value) { store(value ? 1 : 0); }

void TIntegerField::SetAsFloat(double value)
{
    // Guards the cast to int64, which is undefined for NaN, infinity or oversized values; the
    // field's own limits are checked later, in store.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        throw rtl::EDatabaseError(QStringLiteral("El valor está fuera del rango del campo '%1'").arg(displayName()));
    store(int64_t(std::nearbyint(value))); // halves to even
}

void TIntegerField::SetAsString(const QString &value)
{
    const QString t = rtl::Trim(value);
    if (t.isEmpty()) {
        Clear();
        return;
    }
    int64_t v;
    // Parsing in 64 bits lets 3000000000 reach store and raise the range error instead of being
    // reported as text that is no integer.
    if (rtl::TryStrToInt64(t, v)) {
        store(v);
        return;
    }
    conversionError(QStringLiteral("un valor entero válido"), value);
}

void TIntegerField::SetAsVariant(const rtl::Variant &value)
{
    const rtl::Variant &v = value.Deref();
    if (v.IsEmptyOrNull())
        Clear();
    else if (v.IsFloat() || v.BaseType() == rtl::varDate)
        SetAsFloat(v.AsDouble());
    else if (v.IsString())
        SetAsString(v.AsString());
    else
        store(v.AsInt64());
}

} // namespace data
