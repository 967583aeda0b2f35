/*
 * Pairs a parameter's value with its data type. The typed setters fix both at once, replacing any
 * earlier type, while SetValue keeps a known type and derives one from the variant only when none
 * is set. The typed getters answer zero, empty text or false for a null parameter.
 */
#include "platform/data/Param.h"

namespace data {

void TParam::SetValue(const rtl::Variant &value)
{
    const rtl::Variant &v = value.Deref();
    m_value = v;
    // The value is stored in any case; only the type is left alone. Null, empty and array values
    // say nothing about a scalar type, so an undeclared parameter stays ftUnknown until a later
    // value settles it. After that it sticks: an integer followed by 2.5 leaves ftInteger with a
    // double value.
    if (m_dataType != ftUnknown || v.IsEmptyOrNull() || v.IsArray())
        return;
    switch (v.BaseType()) {
    case rtl::varSmallint: case rtl::varShortInt: case rtl::varByte: m_dataType = ftSmallint; break;
    case rtl::varInteger: m_dataType = ftInteger; break;
    case rtl::varWord: m_dataType = ftWord; break;
    case rtl::varLongWord: m_dataType = ftLongWord; break;
    case rtl::varInt64: case rtl::varUInt64: m_dataType = ftLargeint; break;
    case rtl::varSingle: case rtl::varDouble: case rtl::varDecimal: m_dataType = ftFloat; break;
    case rtl::varCurrency: m_dataType = ftCurrency; break;
    case rtl::varDate: m_dataType = ftDateTime; break;
    case rtl::varBoolean: m_dataType = ftBoolean; break;
    case rtl::varString: m_dataType = ftString; break;
    default:
        // Remaining string kinds become ftWideString; anything else leaves the type unknown.
        if (v.IsString())
            m_dataType = ftWideString;
        break;
    }
}

void TParam::SetAsSmallInt(int16_t value) { m_dataType = ftSmallint; m_value = rtl::Variant(short(value)); }
void TParam::SetAsInteger(int32_t value) { m_dataType = ftInteger; m_value = rtl::Variant(int(value)); }
void TParam::SetAsLargeInt(int64_t value) { m_dataType = ftLargeint; m_value = rtl::Variant((long long)value); }
void TParam::SetAsWord(uint16_t value) { m_dataType = ftWord; m_value = rtl::Variant((unsigned short)value); }
void TParam::SetAsFloat(double value) { m_dataType = ftFloat; m_value = rtl::Variant(value); }
void TParam::SetAsCurrency(double value) { m_dataType = ftCurrency; m_value = rtl::Variant::FromCurrency(value); }
void TParam::SetAsDateTime(rtl::TDateTime value) { m_dataType = ftDateTime; m_value = rtl::Variant::FromDate(value); }
// Builds the same date variant as SetAsDateTime; only the declared type tells the two apart.
void TParam::SetAsDate(rtl::TDateTime value) { m_dataType = ftDate; m_value = rtl::Variant::FromDate(value); }
void TParam::SetAsString(const QString &value) { m_dataType = ftString; m_value = rtl::Variant(value); }
void TParam::SetAsBoolean(bool value) { m_dataType = ftBoolean; m_value = rtl::Variant(value); }
// Differs from SetAsString only in the declared type.
void TParam::SetAsMemo(const QString &value) { m_dataType = ftMemo; m_value = rtl::Variant(value); }

// A caller that must tell null from a real 0 has to ask IsNull first.
int32_t TParam::AsInteger() const { return IsNull() ? 0 : m_value.AsInteger(); }
int64_t TParam::AsLargeInt() const { return IsNull() ? 0 : m_value.AsInt64(); }
double TParam::AsFloat() const { return IsNull() ? 0.0 : m_value.AsDouble(); }
rtl::TDateTime TParam::AsDateTime() const { return IsNull() ? 0.0 : m_value.AsDateTime(); }
QString TParam::AsString() const { return IsNull() ? QString() : m_value.AsString(); }
bool TParam::AsBoolean() const { return IsNull() ? false : m_value.AsBoolean(); }

} // namespace data
