/*
 * Widens the integer field to the full int64 range, which makes the inherited range check in store
 * pass every value, and replaces the two reads that depend on 32 bits.
 */
#include "platform/data/LargeintField.h"

#include "platform/rtl/Exceptions.h"

#include <limits>

namespace data {

TLargeintField::TLargeintField(QObject *owner)
    : TIntegerField(ftLargeint, owner, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max())
{
}

int32_t TLargeintField::AsInteger() const
{
    const int64_t v = AsLargeInt();
    // For example, 3000000000 raises here instead of wrapping to a negative number.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw rtl::EDatabaseError(QStringLiteral("El valor %1 del campo '%2' no cabe en un entero de 32 bits")
                                      .arg(v).arg(displayName()));
    return int32_t(v);
}

rtl::Variant TLargeintField::AsVariant() const
{
    return IsNull() ? rtl::Variant::Null() : rtl::Variant((long long)AsLargeInt());
}

} // namespace data
