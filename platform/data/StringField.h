#pragma once

#include "platform/data/Field.h"

namespace data {

// 8-bit text column (Windows-1252). Fixed (FixedChar, ftFixedChar) or variable (ftString) of
// at most Size characters: a longer value is cut to Size on assignment, without error. A
// character that the code page lacks becomes '?'. Values are kept as given, without padding.
// AsAnsiString gives the 8-bit bytes; AsString the text.
class DATA_API TStringField : public TField
{
    Q_OBJECT
public:
    explicit TStringField(QObject *owner = nullptr);
    void SetFixedChar(bool fixed) override;

    int32_t AsInteger() const override;
    int64_t AsLargeInt() const override;
    double AsFloat() const override;
    rtl::TDateTime AsDateTime() const override;
    bool AsBoolean() const override;
    QString AsString() const override;
    QByteArray AsAnsiString() const override;
    rtl::Variant AsVariant() const override;      // varString

    void SetAsInteger(int32_t value) override;
    void SetAsLargeInt(int64_t value) override;
    void SetAsFloat(double value) override;
    void SetAsDateTime(rtl::TDateTime value) override;
    void SetAsBoolean(bool value) override;
    void SetAsString(const QString &value) override;
    void SetAsAnsiString(const QByteArray &value) override;
    void SetAsVariant(const rtl::Variant &value) override;
};

} // namespace data
