/*
 * Implements a value that carries its own kind at run time and converts, compares and exchanges
 * itself with QVariant. The kind in m_type decides where the content lies: m_u for scalars and
 * references, m_str for text, m_arr for arrays. The conversions first follow references with
 * Deref, then refuse arrays, then switch on the kind, and throw when the kind or the range does
 * not fit. FromKind builds a value of a requested kind out of those conversions. Compare and
 * ToQVariant walk nested arrays recursively and share one depth counter per thread.
 */
#include "platform/rtl/Variant.h"

#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <limits>

namespace rtl {

namespace {

// varUInt64 is left out because its value lies in m_u.u64 and may not fit int64_t; callers that
// accept it name it separately.
bool isIntKind(uint16_t k)
{
    switch (k) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
        return true;
    default:
        return false;
    }
}

// These kinds all keep their content in m_str and differ only in the tag.
bool isTextKind(uint16_t k)
{
    return k == varOleStr || k == varString || k == varUString || k == varStrArg || k == varUStrArg;
}

// Round half to even, as variant conversions to integers do.
double roundEven(double v)
{
    return std::nearbyint(v); // default rounding mode: to nearest, ties to even
}

// Arrays may hold references back to themselves; walking them stops at this depth.
thread_local int tDepth = 0;
// Sixty-four nested levels are accepted and the sixty-fifth throws.
constexpr int kMaxDepth = 64;

// Counts one level of array recursion for as long as it lives, so the count also falls back when
// an exception unwinds the walk.
struct DepthGuard
{
    DepthGuard()
    {
        if (++tDepth > kMaxDepth) {
            // The destructor does not run for an object whose constructor throws, so the increment
            // has to be undone here; otherwise each failure would leave the thread with one level
            // less.
            --tDepth;
            throw EVariantError(QStringLiteral("Matriz de variants anidada en exceso o que se contiene a sí misma"));
        }
    }
    ~DepthGuard() { --tDepth; }
    // A copy would lower the counter a second time for a single increment.
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;
};

} // namespace

Variant::Variant() = default;

Variant::Variant(const Variant &other)
{
    copyFrom(other);
}

// The source is left Empty, so its tag no longer refers to text or an array that has moved away.
Variant::Variant(Variant &&other) noexcept
    : m_type(other.m_type), m_u(other.m_u), m_str(std::move(other.m_str)), m_arr(std::move(other.m_arr))
{
    other.m_type = varEmpty;
    other.m_u.i64 = 0;
}

Variant &Variant::operator=(const Variant &other)
{
    if (this != &other) {
        // Copying first leaves this value unchanged if the copy throws. It also allows assigning
        // an element of this variant's own array, as in v = v[0], because the element is copied
        // before the old array is released.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Variant &Variant::operator=(Variant &&other) noexcept
{
    if (this != &other) {
        m_type = other.m_type;
        m_u = other.m_u;
        m_str = std::move(other.m_str);
        m_arr = std::move(other.m_arr);
        other.m_type = varEmpty;
        other.m_u.i64 = 0;
    }
    return *this;
}

Variant::~Variant() = default;

// Acts on this object and not through a reference: clearing a by-reference variant drops the link
// and leaves the target as it was.
void Variant::clear()
{
    m_type = varEmpty;
    m_u.i64 = 0;
    m_str.clear();
    m_arr.reset();
}

// Arrays are copied in depth, each element through its own copy constructor. References are copied
// as pointers, so a reference inside a copied array still leads to the same target as before.
void Variant::copyFrom(const Variant &other)
{
    m_type = other.m_type;
    m_u = other.m_u;
    m_str = other.m_str;
    if (other.m_arr)
        m_arr = std::make_unique<std::vector<Variant>>(*other.m_arr);
    else
        m_arr.reset();
}

Variant::Variant(bool v) : m_type(varBoolean) { m_u.b = v; }
Variant::Variant(signed char v) : m_type(varShortInt) { m_u.i64 = v; }
Variant::Variant(unsigned char v) : m_type(varByte) { m_u.i64 = v; }
Variant::Variant(short v) : m_type(varSmallint) { m_u.i64 = v; }
Variant::Variant(unsigned short v) : m_type(varWord) { m_u.i64 = v; }
Variant::Variant(int v) : m_type(varInteger) { m_u.i64 = v; }
Variant::Variant(unsigned int v) : m_type(varLongWord) { m_u.i64 = v; }
// long is 32 bits wide on some platforms and 64 on others; the 64-bit kind is used for both, so
// the tag does not depend on the platform.
Variant::Variant(long v) : m_type(varInt64) { m_u.i64 = v; }
Variant::Variant(unsigned long v) : m_type(varUInt64) { m_u.u64 = v; }
Variant::Variant(long long v) : m_type(varInt64) { m_u.i64 = v; }
Variant::Variant(unsigned long long v) : m_type(varUInt64) { m_u.u64 = v; }
Variant::Variant(float v) : m_type(varSingle) { m_u.dbl = v; }
Variant::Variant(double v) : m_type(varDouble) { m_u.dbl = v; }
// Narrowed to double, so digits beyond double precision are lost here.
Variant::Variant(long double v) : m_type(varDouble) { m_u.dbl = double(v); }
Variant::Variant(const QString &v) : m_type(varUString), m_str(v) {}
// A null pointer gives an empty text, not the Null kind.
Variant::Variant(const char16_t *v) : m_type(varUString), m_str(v ? QString::fromUtf16(v) : QString()) {}

// Null differs from the default Empty: Empty converts to 0, False or an empty text, while Null
// makes the As conversions throw.
Variant Variant::Null()
{
    Variant v;
    v.m_type = varNull;
    return v;
}

Variant Variant::FromDate(TDateTime d)
{
    Variant v;
    v.m_type = varDate;
    v.m_u.dbl = d;
    return v;
}

// A currency is held as a whole number of ten-thousandths: 1.25 is stored as 12500, and readers
// divide by 10000 again.
Variant Variant::FromCurrency(double d)
{
    Variant v;
    // Extended precision keeps the whole currency range exact; halves to even, as the
    // original run time stores a currency.
    const long double scaled = std::nearbyint((long double)d * 10000.0L);
    // The check must come before the cast, since converting a NaN, an infinity or a value outside
    // int64_t is undefined. The limit is 2 to the power 63.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9223372036854775808.0L)
        throw EVariantOverflowError(QStringLiteral("El valor está fuera del rango de la moneda"));
    v.m_type = varCurrency;
    v.m_u.i64 = int64_t(scaled);
    return v;
}

// The decimal kind is a tag on a double, so it has the precision of a double and no more.
Variant Variant::FromDecimal(double d)
{
    Variant v;
    v.m_type = varDecimal;
    v.m_u.dbl = d;
    return v;
}

Variant Variant::FromOleStr(const QString &s)
{
    Variant v(s);
    v.m_type = varOleStr;
    return v;
}

Variant Variant::FromAnsiString(const QString &s)
{
    Variant v(s);
    v.m_type = varString;
    return v;
}

// Elements are full variants, so one array may mix kinds and hold further arrays. m_arr is set
// even for an empty list, which the readers of arrays depend on.
Variant Variant::Array(std::vector<Variant> items)
{
    Variant v;
    v.m_type = varArray | varVariant;
    v.m_arr = std::make_unique<std::vector<Variant>>(std::move(items));
    return v;
}

Variant Variant::ArrayOfSize(int count)
{
    // A negative count gives an empty array; the new elements start as Empty.
    return Array(std::vector<Variant>(size_t(std::max(count, 0))));
}

// Following the target first makes a reference to a reference point straight at the final variant.
// The pointer does not own anything, so the target must outlive the reference and stay at its
// address.
Variant Variant::ByRef(Variant &target)
{
    Variant v;
    Variant &t = target.Deref();
    v.m_type = varByRef;
    v.m_u.ref = &t;
    return v;
}

// A reference made by ByRef points at a plain variant, but that variant may later be given a
// reference itself (even to itself); the chain is followed a bounded number of steps, and a
// cycle ends on a reference that no conversion accepts.
const Variant &Variant::Deref() const
{
    const Variant *v = this;
    // After eight steps the result may still be a reference, so callers cannot assume that the
    // by-reference bit is gone.
    for (int i = 0; i < 8 && (v->m_type & varByRef); ++i)
        v = v->m_u.ref;
    return *v;
}

Variant &Variant::Deref()
{
    const Variant &c = *this;
    return const_cast<Variant &>(c.Deref());
}

// Writes into the variant at the end of the reference chain, whereas operator= replaces the
// reference itself. The value is followed too, so the target receives content and not a link.
void Variant::Assign(const Variant &value)
{
    Variant &target = Deref();
    if (&target == &value)
        return;
    target = value.Deref();
}

// A reference stores only the varByRef bit, so the kind is read from its target: for a referenced
// varInteger the result is varInteger with varByRef added.
uint16_t Variant::VarType() const
{
    if (m_type & varByRef)
        return uint16_t((Deref().m_type & ~varByRef) | varByRef);
    return m_type;
}

bool Variant::IsArray() const
{
    return (Deref().m_type & varArray) != 0;
}

// Booleans and dates do not count as numeric here, so Format has to admit varDate by itself.
bool Variant::IsNumeric() const
{
    if (IsArray()) return false;
    uint16_t k = BaseType();
    return isIntKind(k) || k == varUInt64 || k == varSingle || k == varDouble || k == varCurrency
        || k == varDecimal;
}

bool Variant::IsOrdinal() const
{
    if (IsArray()) return false;
    uint16_t k = BaseType();
    return isIntKind(k) || k == varUInt64 || k == varBoolean;
}

// Currency counts as floating although it is stored as a scaled integer, because its values have a
// fractional part.
bool Variant::IsFloat() const
{
    if (IsArray()) return false;
    uint16_t k = BaseType();
    return k == varSingle || k == varDouble || k == varCurrency || k == varDecimal;
}

bool Variant::IsString() const
{
    return !IsArray() && isTextKind(BaseType());
}

// Flags are masked off before the lookup and a by-reference bit is not shown. An array of variants
// reads as "(Array Variant)".
QString Variant::KindName(uint16_t kind)
{
    QString base;
    switch (kind & varTypeMask) {
    case varEmpty: base = QStringLiteral("Empty"); break;
    case varNull: base = QStringLiteral("Null"); break;
    case varSmallint: base = QStringLiteral("SmallInt"); break;
    case varInteger: base = QStringLiteral("Integer"); break;
    case varSingle: base = QStringLiteral("Single"); break;
    case varDouble: base = QStringLiteral("Double"); break;
    case varCurrency: base = QStringLiteral("Currency"); break;
    case varDate: base = QStringLiteral("Date"); break;
    case varOleStr: base = QStringLiteral("OleStr"); break;
    case varError: base = QStringLiteral("Error"); break;
    case varBoolean: base = QStringLiteral("Boolean"); break;
    case varVariant: base = QStringLiteral("Variant"); break;
    case varDecimal: base = QStringLiteral("Decimal"); break;
    case varShortInt: base = QStringLiteral("ShortInt"); break;
    case varByte: base = QStringLiteral("Byte"); break;
    case varWord: base = QStringLiteral("Word"); break;
    case varLongWord: base = QStringLiteral("LongWord"); break;
    case varInt64: base = QStringLiteral("Int64"); break;
    case varUInt64: base = QStringLiteral("UInt64"); break;
    case varStrArg: base = QStringLiteral("StrArg"); break;
    case varUStrArg: base = QStringLiteral("UStrArg"); break;
    case varString: base = QStringLiteral("String"); break;
    case varUString: base = QStringLiteral("UnicodeString"); break;
    default: base = QStringLiteral("Unknown"); break;
    }
    if (kind & varArray)
        base = QStringLiteral("Array ") + base;
    return QStringLiteral("(") + base + QStringLiteral(")");
}

// Must throw on every path, as the conversions have no return value after calling it. The message
// names the kind of the referenced value, without the reference bit.
void Variant::castError(uint16_t target) const
{
    throw EVariantTypeCastError(QStringLiteral("No se puede convertir un variant de tipo %1 al tipo %2")
                                    .arg(KindName(VarType() & ~varByRef), KindName(target)));
}

int64_t Variant::AsInt64() const
{
    const Variant &v = Deref();
    if (v.m_type & varArray)
        castError(varInt64);
    switch (v.m_type) {
    case varEmpty: return 0;
    case varBoolean: return v.m_u.b ? -1 : 0;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
        return v.m_u.i64;
    case varUInt64:
        // Beyond this limit the cast below would turn the value negative.
        if (v.m_u.u64 > uint64_t(std::numeric_limits<int64_t>::max()))
            throw EVariantOverflowError(QStringLiteral("Desbordamiento al convertir un variant de tipo (UInt64) al tipo (Int64)"));
        return int64_t(v.m_u.u64);
    case varCurrency: return int64_t(roundEven(double(v.m_u.i64) / 10000.0));
    case varSingle: case varDouble: case varDecimal: case varDate: {
        double r = roundEven(v.m_u.dbl);
        // The bounds are 2 to the power 63 on both sides. The lower one is included because
        // int64_t can hold it; the upper one is excluded because it is one more than the maximum.
        // A NaN is caught by isfinite.
        if (!std::isfinite(r) || r < -9.2233720368547758e18 || r >= 9.2233720368547758e18)
            throw EVariantOverflowError(QStringLiteral("Desbordamiento al convertir un variant de tipo %1 al tipo (Int64)").arg(KindName(v.m_type)));
        return int64_t(r);
    }
    default:
        if (isTextKind(v.m_type)) {
            int64_t i;
            // The integer reading comes first because it keeps every digit: "9007199254740993"
            // would lose its last unit in a double.
            if (TryStrToInt64(v.m_str, i))
                return i;
            double d;
            if (TryStrToFloat(v.m_str, d)) {
                double r = roundEven(d);
                if (std::isfinite(r) && r >= -9.2233720368547758e18 && r < 9.2233720368547758e18)
                    return int64_t(r);
                // The text did read as a number, so the failure is reported as an overflow and not
                // as a wrong type.
                throw EVariantOverflowError(QStringLiteral("Desbordamiento al convertir el texto '%1' a un número entero").arg(v.m_str));
            }
            if (v.m_str.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return -1;
            if (v.m_str.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return 0;
        }
        castError(varInt64);
    }
}

int32_t Variant::AsInteger() const
{
    int64_t i;
    try {
        // Only a cast error is caught and raised again with the narrower kind. castError throws,
        // so i is set whenever the range check below is reached.
        i = AsInt64();
    } catch (const EVariantTypeCastError &) {
        castError(varInteger); // name the kind asked for
    }
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
        throw EVariantOverflowError(QStringLiteral("Desbordamiento al convertir el valor %1 al tipo (Integer)").arg(i));
    return int32_t(i);
}

// Whole numbers beyond 2 to the power 53 may be rounded here; Compare therefore avoids this
// conversion for the integer kinds when both sides are numeric.
double Variant::AsDouble() const
{
    const Variant &v = Deref();
    if (v.m_type & varArray)
        castError(varDouble);
    switch (v.m_type) {
    case varEmpty: return 0.0;
    case varBoolean: return v.m_u.b ? -1.0 : 0.0;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
        return double(v.m_u.i64);
    case varUInt64: return double(v.m_u.u64);
    case varCurrency: return double(v.m_u.i64) / 10000.0;
    case varSingle: case varDouble: case varDecimal: case varDate:
        return v.m_u.dbl;
    default:
        if (isTextKind(v.m_type)) {
            double d;
            if (TryStrToFloat(v.m_str, d))
                return d;
            if (v.m_str.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return -1.0;
            if (v.m_str.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return 0.0;
        }
        castError(varDouble);
    }
}

// Text is tried as a date first and then as a plain number, which is taken as the date value
// itself. Other kinds use their numeric value, so Empty gives 0.
TDateTime Variant::AsDateTime() const
{
    const Variant &v = Deref();
    if (v.m_type & varArray)
        castError(varDate);
    if (isTextKind(v.m_type)) {
        TDateTime d;
        if (TryStrToDateTime(v.m_str, d))
            return d;
        double f;
        if (TryStrToFloat(v.m_str, f))
            return f;
        castError(varDate);
    }
    // AsDouble would throw for Null as well, but its message would name Double as the kind asked
    // for.
    if (v.m_type == varNull)
        castError(varDate);
    return v.AsDouble();
}

bool Variant::AsBoolean() const
{
    const Variant &v = Deref();
    if (v.m_type & varArray)
        castError(varBoolean);
    switch (v.m_type) {
    case varEmpty: return false;
    case varBoolean: return v.m_u.b;
    case varUInt64: return v.m_u.u64 != 0;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    // Currency can be tested on its scaled integer without dividing: 0.0001 is stored as 1 and
    // counts as true.
    case varLongWord: case varInt64: case varCurrency:
        return v.m_u.i64 != 0;
    case varSingle: case varDouble: case varDecimal: case varDate:
        return v.m_u.dbl != 0.0;
    default:
        if (isTextKind(v.m_type)) {
            // The words are compared whole, so surrounding blanks have to go first. Text that is
            // neither a word nor a number throws, and so does an empty text unless it reads as a
            // number.
            const QString t = Trim(v.m_str);
            if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
            if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return false;
            double d;
            if (TryStrToFloat(t, d))
                return d != 0.0;
        }
        castError(varBoolean);
    }
}

// Null throws here; VarToStr is the variant of this conversion that accepts it.
QString Variant::AsString() const
{
    const Variant &v = Deref();
    if (v.m_type & varArray)
        castError(varUString);
    switch (v.m_type) {
    case varEmpty: return QString();
    case varBoolean: return v.m_u.b ? QStringLiteral("True") : QStringLiteral("False");
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
        return QString::number(v.m_u.i64);
    case varUInt64: return QString::number(v.m_u.u64);
    case varCurrency: return CurrToStr(double(v.m_u.i64) / 10000.0);
    case varSingle: return FloatToStr(Extended(float(v.m_u.dbl)));
    case varDouble: case varDecimal: return FloatToStr(Extended(v.m_u.dbl));
    case varDate: return DateTimeToStr(v.m_u.dbl);
    default:
        if (isTextKind(v.m_type))
            return v.m_str;
        castError(varUString);
    }
}

// Each case reads the source through the matching As conversion, so their range and type errors
// pass on to the caller. Flags in the requested kind are ignored when choosing the case.
Variant Variant::FromKind(uint16_t kind, const Variant &value)
{
    const Variant &v = value.Deref();
    switch (kind & varTypeMask) {
    case varEmpty: return Variant();
    case varNull: return Null();
    case varSmallint: return Variant(short(v.AsInteger()));
    case varInteger: return Variant(v.AsInteger());
    case varShortInt: return Variant((signed char)(v.AsInteger()));
    case varByte: return Variant((unsigned char)(v.AsInteger()));
    case varWord: return Variant((unsigned short)(v.AsInteger()));
    case varLongWord: return Variant((unsigned int)(v.AsInt64()));
    case varInt64: return Variant((long long)v.AsInt64());
    case varUInt64: return Variant((unsigned long long)v.AsInt64());
    case varSingle: return Variant(float(v.AsDouble()));
    case varDouble: return Variant(v.AsDouble());
    case varCurrency: return FromCurrency(v.AsDouble());
    case varDecimal: return FromDecimal(v.AsDouble());
    case varDate: return FromDate(v.AsDateTime());
    case varBoolean: return Variant(v.AsBoolean());
    case varOleStr: return FromOleStr(v.AsString());
    case varString: return FromAnsiString(v.AsString());
    // The two argument kinds are not kept as tags: the result is a varUString in all three cases.
    case varUString: case varStrArg: case varUStrArg: return Variant(v.AsString());
    // Asking for a variant returns a copy with its present kind; arrays pass only through this
    // case, as the other conversions that read a value refuse them.
    case varVariant: return v;
    default:
        v.castError(kind);
    }
}

// An empty array gives -1, so a loop from 0 up to this bound does not run. A value that is not an
// array throws in ArrayCount.
int Variant::ArrayHighBound() const
{
    return ArrayCount() - 1;
}

int Variant::ArrayCount() const
{
    const Variant &v = Deref();
    if (!(v.m_type & varArray) || !v.m_arr)
        throw EVariantBadIndexError(QStringLiteral("El variant no es una matriz"));
    return int(v.m_arr->size());
}

// The element is returned as it is stored, so it may itself be a reference. The result refers into
// the array and lasts only as long as that storage.
const Variant &Variant::operator[](int index) const
{
    const Variant &v = Deref();
    if (!(v.m_type & varArray) || !v.m_arr)
        throw EVariantBadIndexError(QStringLiteral("El variant no es una matriz"));
    if (index < 0 || index >= int(v.m_arr->size()))
        throw EVariantBadIndexError(QStringLiteral("Índice %1 fuera de los límites de la matriz (0..%2)")
                                        .arg(index).arg(int(v.m_arr->size()) - 1));
    return (*v.m_arr)[size_t(index)];
}

Variant &Variant::operator[](int index)
{
    const Variant &c = *this;
    // The const overload does the checks; removing const is valid because this object is not
    // const.
    return const_cast<Variant &>(c[index]);
}

void Variant::ArrayAppend(const Variant &item)
{
    Variant &v = Deref();
    if (!(v.m_type & varArray) || !v.m_arr)
        throw EVariantBadIndexError(QStringLiteral("El variant no es una matriz"));
    // Growth may move the elements to new storage, so references taken with operator[] and ByRef
    // links to elements must not be used after an append.
    v.m_arr->push_back(item);
}

// Tests the kinds in a fixed order: arrays, Null, text, and then numbers with the least conversion
// that keeps them exact. NotEqual also stands for "no order", so callers must not read it as less
// or greater.
Variant::Order Variant::Compare(const Variant &ra, const Variant &rb)
{
    const Variant &a = ra.Deref();
    const Variant &b = rb.Deref();
    const bool aArr = a.m_type & varArray, bArr = b.m_type & varArray;
    if (aArr || bArr) {
        // An array that reaches itself through a reference would otherwise recurse without end.
        const DepthGuard guard;
        if (!(aArr && bArr) || a.m_arr->size() != b.m_arr->size())
            return Order::NotEqual;
        for (size_t i = 0; i < a.m_arr->size(); ++i)
            if (Compare((*a.m_arr)[i], (*b.m_arr)[i]) != Order::Equal)
                return Order::NotEqual;
        return Order::Equal;
    }
    const uint16_t ka = a.m_type, kb = b.m_type;
    // Null equals Null and sorts below every other scalar. This has to be settled before the
    // branches below, whose conversions throw for Null.
    if (ka == varNull || kb == varNull) {
        if (ka == kb) return Order::Equal;
        return ka == varNull ? Order::Less : Order::Greater;
    }
    auto cmpNum = [](long double x, long double y) {
        if (x < y) return Order::Less;
        if (x > y) return Order::Greater;
        if (x == y) return Order::Equal;
        // Reached when a side is NaN, for which all three comparisons are false.
        return Order::NotEqual;
    };
    const bool sa = isTextKind(ka), sb = isTextKind(kb);
    if (sa && sb) {
        int c = a.m_str.compare(b.m_str, Qt::CaseSensitive);
        return c < 0 ? Order::Less : (c > 0 ? Order::Greater : Order::Equal);
    }
    if (ka == varEmpty && kb == varEmpty)
        return Order::Equal;
    if (sa || sb) {
        // A text against a number or a date: as numbers when the text reads as one.
        const Variant &s = sa ? a : b;
        const Variant &n = sa ? b : a;
        // Empty equals an empty text and sorts below any other. The order is worked out with the
        // text on the left, then turned round if it was on the right: Empty against "a" gives
        // Less.
        if (n.m_type == varEmpty) {
            Order o = s.m_str.isEmpty() ? Order::Equal : Order::Greater;
            if (o == Order::Greater && !sa) o = Order::Less;
            return o;
        }
        double d;
        if (TryStrToFloat(s.m_str, d)) {
            double nv = n.AsDouble();
            // The operands keep their original sides, so Less still means that the first argument
            // is smaller.
            return sa ? cmpNum(d, nv) : cmpNum(nv, d);
        }
        // When the text is not a number, the other side is compared by its own text form.
        int c = a.AsString().compare(b.AsString(), Qt::CaseSensitive);
        return c < 0 ? Order::Less : (c > 0 ? Order::Greater : Order::Equal);
    }
    // Both numeric, Boolean, date or empty.
    if ((isIntKind(ka) || ka == varBoolean || ka == varEmpty) && (isIntKind(kb) || kb == varBoolean || kb == varEmpty)) {
        int64_t x = a.AsInt64(), y = b.AsInt64();
        return x < y ? Order::Less : (x > y ? Order::Greater : Order::Equal);
    }
    // Read directly, because AsInt64 throws for the upper half of this range.
    if (ka == varUInt64 && kb == varUInt64)
        return a.m_u.u64 < b.m_u.u64 ? Order::Less : (a.m_u.u64 > b.m_u.u64 ? Order::Greater : Order::Equal);
    // Both sides share the factor 10000, so the stored integers already have the right order.
    if (ka == varCurrency && kb == varCurrency)
        return a.m_u.i64 < b.m_u.i64 ? Order::Less : (a.m_u.i64 > b.m_u.i64 ? Order::Greater : Order::Equal);
    // Extended precision holds every 64-bit integer exactly, so mixed kinds compare by value.
    auto exact = [](const Variant &v) -> long double {
        // For example, the integer 9007199254740993 is greater than the double 9007199254740992,
        // though through AsDouble they would be equal. This relies on a long double with at least
        // 64 bits of mantissa.
        if (isIntKind(v.m_type) || v.m_type == varBoolean || v.m_type == varEmpty)
            return (long double)v.AsInt64();
        if (v.m_type == varUInt64)
            return (long double)v.m_u.u64;
        if (v.m_type == varCurrency)
            return (long double)v.m_u.i64 / 10000.0L;
        return v.AsDouble();
    };
    return cmpNum(exact(a), exact(b));
}

// References are followed, including those inside arrays, so the result holds values only. Dates
// and currencies leave as plain doubles and come back through FromQVariant as varDouble, without
// their original kind.
QVariant Variant::ToQVariant() const
{
    const Variant &v = Deref();
    if (v.m_type & varArray) {
        const DepthGuard guard;
        QVariantList list;
        for (const Variant &e : *v.m_arr)
            list.append(e.ToQVariant());
        return list;
    }
    switch (v.m_type) {
    case varEmpty: return QVariant();
    // A null pointer value keeps Null apart from Empty, which becomes an invalid QVariant;
    // FromQVariant restores both.
    case varNull: return QVariant::fromValue(nullptr);
    case varBoolean: return v.m_u.b;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
        return int(v.m_u.i64);
    // An unsigned 32-bit value such as 4294967295 does not fit int, so this kind takes the wider
    // type.
    case varLongWord: case varInt64: return qlonglong(v.m_u.i64);
    case varUInt64: return qulonglong(v.m_u.u64);
    case varCurrency: return double(v.m_u.i64) / 10000.0;
    case varSingle: case varDouble: case varDecimal: case varDate: return v.m_u.dbl;
    default:
        return v.m_str;
    }
}

Variant Variant::FromQVariant(const QVariant &q)
{
    // Must come before the null test, since an invalid QVariant also reports itself as null and
    // would turn from Empty into Null.
    if (!q.isValid())
        return Variant();
    if (q.isNull() && q.typeId() != QMetaType::QString)
        return Null();
    switch (q.typeId()) {
    case QMetaType::Bool: return Variant(q.toBool());
    case QMetaType::Short: return Variant(short(q.toInt()));
    case QMetaType::UShort: return Variant((unsigned short)(q.toUInt()));
    case QMetaType::Int: return Variant(q.toInt());
    case QMetaType::UInt: return Variant(q.toUInt());
    case QMetaType::Long: case QMetaType::LongLong: return Variant((long long)q.toLongLong());
    case QMetaType::ULong: case QMetaType::ULongLong: return Variant((unsigned long long)q.toULongLong());
    case QMetaType::Float: return Variant(q.toFloat());
    case QMetaType::Double: return Variant(q.toDouble());
    case QMetaType::QString: return q.isNull() ? Null() : Variant(q.toString());
    case QMetaType::QVariantList: {
        std::vector<Variant> items;
        // Elements are converted one by one, so nested lists become nested arrays.
        for (const QVariant &e : q.toList())
            items.push_back(FromQVariant(e));
        return Array(std::move(items));
    }
    case QMetaType::Nullptr: return Null();
    case QMetaType::QDateTime: return FromDate(QDateTimeToDateTime(q.toDateTime()));
    // A date without a time is placed at midnight. In UTC that moment exists for every day, as no
    // clock change can skip it.
    case QMetaType::QDate: return FromDate(QDateTimeToDateTime(QDateTime(q.toDate(), QTime(0, 0), Qt::UTC)));
    case QMetaType::QTime: {
        const QTime t = q.toTime();
        return FromDate(EncodeTime(Word(t.hour()), Word(t.minute()), Word(t.second()), Word(t.msec())));
    }
    default:
        // Types without a case of their own arrive as text, which is empty when QVariant has no
        // text conversion for them.
        return Variant(q.toString());
    }
}

// Accepts Null, which AsString refuses, and gives an empty text for it; the s type of Format
// relies on this. Arrays still throw.
QString VarToStr(const Variant &v)
{
    if (v.IsNull())
        return QString();
    return v.AsString();
}

} // namespace rtl
