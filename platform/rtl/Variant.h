#pragma once

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/RtlExport.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

namespace rtl {

// Kind codes of a variant, as OLE Automation numbers them (plus the platform's own text kinds).
enum VarTypeCode : uint16_t {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,
    varInteger = 0x0003,
    varSingle = 0x0004,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varOleStr = 0x0008,
    varError = 0x000A,
    varBoolean = 0x000B,
    varVariant = 0x000C,
    varDecimal = 0x000E,
    varShortInt = 0x0010,
    varByte = 0x0011,
    varWord = 0x0012,
    varLongWord = 0x0013,
    varInt64 = 0x0014,
    varUInt64 = 0x0015,
    varStrArg = 0x0048,
    varUStrArg = 0x004A,
    varString = 0x0100,   // 8-bit text
    varUString = 0x0102,  // UTF-16 text
    varTypeMask = 0x0FFF,
    varArray = 0x2000,
    varByRef = 0x4000,
};

// A tagged value: empty, null, a number of one of the OLE kinds, a date-time, a Boolean, a text,
// or an array of variants (bounds from 0). Copies are deep: arrays behave as values.
// A by-reference variant points at another variant (which must outlive it); reads go through
// it, Assign() writes through. A chain of references that loops back raises the conversion
// error on reads instead of recursing.
class RTL_API Variant
{
public:
    Variant();
    Variant(const Variant &other);
    Variant(Variant &&other) noexcept;
    Variant &operator=(const Variant &other);
    Variant &operator=(Variant &&other) noexcept;
    ~Variant();

    Variant(bool v);
    Variant(signed char v);      // varShortInt
    Variant(unsigned char v);    // varByte
    Variant(short v);            // varSmallint
    Variant(unsigned short v);   // varWord
    Variant(int v);              // varInteger
    Variant(unsigned int v);     // varLongWord
    Variant(long v);             // varInt64
    Variant(unsigned long v);    // varUInt64
    Variant(long long v);        // varInt64
    Variant(unsigned long long v); // varUInt64
    Variant(float v);            // varSingle
    Variant(double v);           // varDouble
    Variant(long double v);      // varDouble
    Variant(const QString &v);   // varUString
    Variant(const char16_t *v);  // varUString
    Variant(const char *) = delete; // write u"..."_s

    static Variant Null();
    static Variant FromDate(TDateTime v);
    static Variant FromCurrency(double v);          // kept as a count of ten-thousandths (halves to even)
    static Variant FromDecimal(double v);
    static Variant FromOleStr(const QString &v);    // varOleStr
    static Variant FromAnsiString(const QString &v); // varString: the text is kept as given
    static Variant FromKind(uint16_t kind, const Variant &value); // VarAsType
    static Variant Array(std::vector<Variant> items);
    static Variant ArrayOfSize(int count);          // elements empty
    static Variant ByRef(Variant &target);

    // Kind with flags, and without them.
    uint16_t VarType() const;
    uint16_t BaseType() const { return VarType() & varTypeMask; }
    bool IsEmpty() const { return BaseType() == varEmpty && !IsArray(); }
    bool IsNull() const { return BaseType() == varNull && !IsArray(); }
    bool IsEmptyOrNull() const { return IsEmpty() || IsNull(); }
    bool IsArray() const;
    bool IsByRef() const { return (m_type & varByRef) != 0; }
    bool IsNumeric() const;   // integers, floats, currency, decimal
    bool IsOrdinal() const;   // integer kinds and Boolean
    bool IsFloat() const;     // single, double, currency, decimal
    bool IsString() const;    // any text kind

    // Conversions; a failure raises EVariantTypeCastError (out of range: EVariantOverflowError) (Null into anything but text raises too).
    int32_t AsInteger() const;  // floats round half to even, as the original run time does
    int64_t AsInt64() const;
    double AsDouble() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    QString AsString() const;   // Null raises; see VarToStr

    // Arrays.
    int ArrayLowBound() const { return 0; }
    int ArrayHighBound() const;   // -1 for an empty array
    int ArrayCount() const;
    const Variant &operator[](int index) const;
    Variant &operator[](int index);
    void ArrayAppend(const Variant &item);

    // The variant a by-reference value points at (itself otherwise).
    const Variant &Deref() const;
    Variant &Deref();
    // Stores a value: through the reference when this is by reference.
    void Assign(const Variant &value);

    enum class Order { Less, Equal, Greater, NotEqual };
    // Numbers by value whatever their kinds, texts case-sensitively; Null equals only Null and
    // orders before everything; empty counts as 0 against numbers and "" against texts.
    // Arrays nested more than 64 deep (or holding a reference to themselves) raise EVariantError,
    // here and in ToQVariant.
    static Order Compare(const Variant &a, const Variant &b);
    bool operator==(const Variant &other) const { return Compare(*this, other) == Order::Equal; }
    bool operator!=(const Variant &other) const { return !(*this == other); }
    bool operator<(const Variant &other) const { return Compare(*this, other) == Order::Less; }

    QVariant ToQVariant() const;
    static Variant FromQVariant(const QVariant &v);

    // "(Null)", "(Integer)"... as conversion messages name the kinds.
    static QString KindName(uint16_t kind);

private:
    void clear();
    void copyFrom(const Variant &other);
    [[noreturn]] void castError(uint16_t target) const;

    uint16_t m_type = varEmpty;
    union {
        int64_t i64;
        uint64_t u64;
        double dbl;
        bool b;
        Variant *ref;
    } m_u{};
    QString m_str;
    std::unique_ptr<std::vector<Variant>> m_arr;
};

using OleVariant = Variant;

// Text of a variant, the empty text for Null.
RTL_API QString VarToStr(const Variant &v);
inline bool VarIsNull(const Variant &v) { return v.IsNull(); }
inline bool VarIsEmpty(const Variant &v) { return v.IsEmpty(); }
inline bool VarIsArray(const Variant &v) { return v.IsArray(); }

} // namespace rtl
