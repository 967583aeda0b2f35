#pragma once

#include "platform/data/Field.h"

namespace data {

// Date-time column (days since 30 December 1899, the fraction the time of day). AsString is
// DateTimeToStr under the process-wide format settings; AsFloat the day count.
class DATA_API TDateTimeField : public TField
{
    Q_OBJECT
public:
    explicit TDateTimeField(QObject *owner = nullptr);

    double AsFloat() const override;
    rtl::TDateTime AsDateTime() const override;
    QString AsString() const override;
    rtl::Variant AsVariant() const override;      // varDate

    void SetAsFloat(double value) override;
    void SetAsDateTime(rtl::TDateTime value) override;
    void SetAsString(const QString &value) override;   // StrToDateTime; "" clears
    void SetAsVariant(const rtl::Variant &value) override;
};

} // namespace data
