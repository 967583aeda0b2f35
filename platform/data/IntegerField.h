#pragma once

#include "platform/data/Field.h"

namespace data {

// 32-bit signed integer column. Floats assigned to it round half to even; a value outside the
// field's range raises rtl::EDatabaseError naming the field and the range.
class DATA_API TIntegerField : public TField
{
    Q_OBJECT
public:
    explicit TIntegerField(QObject *owner = nullptr);

    int32_t AsInteger() const override;
    int64_t AsLargeInt() const override;
    double AsFloat() const override;
    bool AsBoolean() const override;
    QString AsString() const override;
    rtl::Variant AsVariant() const override;      // varInteger

    void SetAsInteger(int32_t value) override;
    void SetAsLargeInt(int64_t value) override;
    void SetAsFloat(double value) override;
    void SetAsBoolean(bool value) override;
    void SetAsString(const QString &value) override;
    void SetAsVariant(const rtl::Variant &value) override;

protected:
    TIntegerField(TFieldType type, QObject *owner, int64_t minValue, int64_t maxValue);
    void store(int64_t value);
    int64_t m_min;
    int64_t m_max;
};

} // namespace data
