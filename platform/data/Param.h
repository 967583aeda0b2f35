#pragma once

#include "platform/data/DataExport.h"
#include "platform/data/FieldDef.h"
#include "platform/rtl/Variant.h"

#include <QString>

namespace data {

using db::TParamType;
using enum db::TParamType;

// A statement or provider parameter: name, declared data type, direction and value. The value
// is Null while the parameter holds none. The typed setters also set the data type, as the
// platform's parameters do; SetValue keeps a declared type and takes the value's kind only
// while the type is ftUnknown.
class DATA_API TParam
{
public:
    TParam() = default;
    explicit TParam(const QString &name, TFieldType type = ftUnknown, TParamType paramType = ptUnknown)
        : m_name(name), m_dataType(type), m_paramType(paramType) {}

    const QString &Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    TFieldType DataType() const { return m_dataType; }
    void SetDataType(TFieldType type) { m_dataType = type; }
    TParamType ParamType() const { return m_paramType; }
    void SetParamType(TParamType type) { m_paramType = type; }

    const rtl::Variant &Value() const { return m_value; }
    void SetValue(const rtl::Variant &value);
    bool IsNull() const { return m_value.IsEmptyOrNull(); }
    bool Bound() const { return !IsNull(); }
    void Clear() { m_value = rtl::Variant::Null(); }

    void SetAsSmallInt(int16_t value);
    void SetAsInteger(int32_t value);
    void SetAsLargeInt(int64_t value);
    void SetAsWord(uint16_t value);
    void SetAsFloat(double value);
    void SetAsCurrency(double value);
    void SetAsDateTime(rtl::TDateTime value);
    void SetAsDate(rtl::TDateTime value);
    void SetAsString(const QString &value);
    void SetAsBoolean(bool value);
    void SetAsMemo(const QString &value);

    // Null reads as 0, 0.0, the date-time 0, "" or false; other conversions as the variant's.
    int32_t AsInteger() const;
    int16_t AsSmallInt() const { return int16_t(AsInteger()); }
    int64_t AsLargeInt() const;
    double AsFloat() const;
    rtl::TDateTime AsDateTime() const;
    QString AsString() const;
    bool AsBoolean() const;

    void Assign(const TParam &other) { *this = other; }

private:
    QString m_name;
    TFieldType m_dataType = ftUnknown;
    TParamType m_paramType = ptUnknown;
    rtl::Variant m_value = rtl::Variant::Null();
};

} // namespace data
