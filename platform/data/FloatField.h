#pragma once

#include "platform/data/Field.h"

namespace data {

// Double-precision column. AsInteger rounds half to even; AsString is FloatToStr (an integral
// value prints without decimals).
class DATA_API TFloatField : public TField
{
    Q_OBJECT
public:
    explicit TFloatField(QObject *owner = nullptr);

    int32_t AsInteger() const override;
    int64_t AsLargeInt() const override;
    double AsFloat() const override;
    QString AsString() const override;
    rtl::Variant AsVariant() const override;      // varDouble

    void SetAsInteger(int32_t value) override;
    void SetAsLargeInt(int64_t value) override;
    void SetAsFloat(double value) override;
    void SetAsString(const QString &value) override;
    void SetAsVariant(const rtl::Variant &value) override;
};

} // namespace data
