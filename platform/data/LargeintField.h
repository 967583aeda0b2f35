#pragma once

#include "platform/data/IntegerField.h"

namespace data {

// 64-bit signed integer column. AsInteger raises rtl::EDatabaseError for a value beyond 32 bits.
class DATA_API TLargeintField : public TIntegerField
{
    Q_OBJECT
public:
    explicit TLargeintField(QObject *owner = nullptr);
    int32_t AsInteger() const override;
    rtl::Variant AsVariant() const override;      // varInt64
};

} // namespace data
