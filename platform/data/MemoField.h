#pragma once

#include "platform/data/BlobField.h"

namespace data {

// Text of any length (a memo). AsString is the text; AsAnsiString its 8-bit form.
class DATA_API TMemoField : public TBlobField
{
    Q_OBJECT
public:
    explicit TMemoField(QObject *owner = nullptr);

    QString AsString() const override;
    QByteArray AsAnsiString() const override;
    QByteArray AsBytes() const override;
    rtl::Variant AsVariant() const override;      // varUString
    void SetAsString(const QString &value) override;
    void SetAsAnsiString(const QByteArray &value) override;
    void SetAsBytes(const QByteArray &value) override;
    void SetAsVariant(const rtl::Variant &value) override;
};

} // namespace data
