/*
 * Declares a field whose integer, text and variant accessors all work on one stored truth value
 * that may also be null.
 */
#pragma once

#include "platform/data/Field.h"

namespace data {

// Boolean column; AsString gives "True" or "False".
class DATA_API TBooleanField : public TField
{
    Q_OBJECT
public:
    explicit TBooleanField(QObject *owner = nullptr);
    bool AsBoolean() const override;
    int32_t AsInteger() const override;
    QString AsString() const override;
    // Gives a null variant for a null field, which AsInteger cannot express.
    rtl::Variant AsVariant() const override;
    void SetAsBoolean(bool value) override;
    void SetAsInteger(int32_t value) override;
    void SetAsString(const QString &value) override;
    void SetAsVariant(const rtl::Variant &value) override;
};

} // namespace data
