#pragma once

#include "platform/data/Field.h"

namespace data {

// Binary large object. AsBytes/SetAsBytes carry the bytes; AsString and AsAnsiString read them
// as 8-bit text (Windows-1252), SetAsString stores the text's 8-bit bytes.
class DATA_API TBlobField : public TField
{
    Q_OBJECT
public:
    explicit TBlobField(QObject *owner = nullptr);

    QString AsString() const override;
    QByteArray AsAnsiString() const override;
    QByteArray AsBytes() const override;
    rtl::Variant AsVariant() const override;      // varString of the bytes
    void SetAsString(const QString &value) override;
    void SetAsAnsiString(const QByteArray &value) override;
    void SetAsBytes(const QByteArray &value) override;
    void SetAsVariant(const rtl::Variant &value) override;

protected:
    TBlobField(TFieldType type, QObject *owner);
};

} // namespace data
