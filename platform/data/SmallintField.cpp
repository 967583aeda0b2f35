/*
 * Narrows the wide integer field to 16 bits through its range and variant type.
 */
#include "platform/data/SmallintField.h"

namespace data {

TSmallintField::TSmallintField(QObject *owner) : TIntegerField(ftSmallint, owner, -32768, 32767) {}

rtl::Variant TSmallintField::AsVariant() const
{
    return IsNull() ? rtl::Variant::Null() : rtl::Variant(short(AsLargeInt()));
}

} // namespace data
