#pragma once

#include "platform/data/IntegerField.h"

namespace data {

// 16-bit signed integer column (-32768..32767).
class DATA_API TSmallintField : public TIntegerField
{
    Q_OBJECT
public:
    explicit TSmallintField(QObject *owner = nullptr);
    rtl::Variant AsVariant() const override;      // varSmallint
};

} // namespace data
