/*
 * Holds a table as three flat buffers: a 64-bit word per cell, a null bit per cell, and an arena
 * for texts and bytes. Integers sit in the word itself, doubles and date-times as their bit
 * pattern, and texts as a reference into the arena. Setters convert to the column's storage kind
 * and end in a cell write or in storeBlob, then clear the null bit; getters test the null bit
 * first and convert back. The column layout is shared between packets and never changed in place,
 * so adding a column swaps in a new layout and then repacks the rows.
 */
#include "platform/data/DataPacket.h"

#include "platform/data/AnsiText.h"
#include "platform/db/SqlDateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace data {

namespace {

// memcpy is the defined way to view a double as an integer; a pointer cast would break the
// aliasing rules. doubleOf reverses it bit for bit, so a stored double comes back unchanged, NaN
// included.
uint64_t bitsOf(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

double doubleOf(uint64_t b)
{
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// nearbyint follows the current rounding mode, by default to nearest with ties to even: 2.5 gives
// 2 and 3.5 gives 4. The cast is defined only for results that fit in 64 bits.
int64_t roundEven(double v)
{
    return int64_t(std::nearbyint(v));
}

// Tries a whole number first, so large integers keep all their digits, then accepts a fraction and
// rounds it: "12.5" gives 12.
bool textToInt(QStringView s, int64_t &out)
{
    const QString t = s.trimmed().toString();
    if (rtl::TryStrToInt64(t, out))
        return true;
    double d;
    if (rtl::TryStrToFloat(t, d) && std::isfinite(d)) {
        out = roundEven(d);
        return true;
    }
    bool ok = false;
    d = t.toDouble(&ok);
    if (ok && std::isfinite(d)) {
        out = roundEven(d);
        return true;
    }
    return false;
}

bool textToFloat(QStringView s, double &out)
{
    const QString t = s.trimmed().toString();
    if (rtl::TryStrToFloat(t, out))
        return true;
    bool ok = false;
    out = t.toDouble(&ok);
    return ok;
}

// ISO text is tried first; other forms are left to the rtl parser. A false result makes the
// callers raise through badText.
bool textToDateTime(QStringView s, double &out)
{
    if (db::TryIsoToDateTime(s, out))
        return true;
    return rtl::TryStrToDateTime(s.trimmed().toString(), out);
}

[[noreturn]] void badText(QStringView text, const char16_t *kind)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the user's text is
    // not replaced by the kind.
    throw rtl::EConvertError(QStringLiteral("'%1' no es %2").arg(text.toString(), QString::fromUtf16(kind)));
}

} // namespace

TDataPacket::TDataPacket() = default;

TDataPacket::TDataPacket(std::vector<TFieldDef> columns)
{
    // Without columns the layout stays null, a state that Columns() and AddColumn handle.
    if (columns.empty())
        return;
    auto layout = std::make_shared<Layout>();
    layout->Kinds.reserve(columns.size());
    for (const TFieldDef &c : columns)
        layout->Kinds.push_back(storageFor(c.DataType));
    // Moved only after the loop above has read the types; moving earlier would leave Kinds empty.
    layout->Columns = std::move(columns);
    m_columnCount = int(layout->Columns.size());
    // One bit per column rounded up to whole bytes: 8 columns take 1 byte per row, 9 take 2.
    m_nullBytes = (m_columnCount + 7) / 8;
    m_layout = std::move(layout);
}

TDataPacket::TDataPacket(const TDataPacket &) = default;
TDataPacket::TDataPacket(TDataPacket &&) noexcept = default;
TDataPacket &TDataPacket::operator=(const TDataPacket &) = default;
TDataPacket &TDataPacket::operator=(TDataPacket &&) noexcept = default;
TDataPacket::~TDataPacket() = default;

// Runs once per column when a layout is built; cell access then looks the result up through
// kind(). Types that match no test, ftUnknown among them, fall through to UTF-16 text.
TDataPacket::Storage TDataPacket::storageFor(TFieldType t)
{
    if (db::IsIntegerType(t))
        return Storage::Int;
    if (db::IsFloatType(t))
        return Storage::Float;
    if (db::IsDateTimeType(t))
        return Storage::DateTime;
    if (t == ftString || t == ftFixedChar)
        return Storage::Ansi;
    if (db::IsBinaryType(t))
        return Storage::Bytes;
    return Storage::Text;
}

// The reference belongs to the current layout. AddColumn replaces that layout, so a reference
// taken earlier must not be used after it.
const std::vector<TFieldDef> &TDataPacket::Columns() const
{
    static const std::vector<TFieldDef> none;
    return m_layout ? m_layout->Columns : none;
}

// A linear search: the first match wins when names repeat, and -1 means not found.
int TDataPacket::IndexOf(const QString &name) const
{
    const std::vector<TFieldDef> &columns = Columns();
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void TDataPacket::AddColumn(const TFieldDef &def)
{
    const int oldColumns = ColumnCount();
    // The layout may be shared with other packets, so a copy is extended and they keep their own
    // columns.
    auto layout = m_layout ? std::make_shared<Layout>(*m_layout) : std::make_shared<Layout>();
    layout->Columns.push_back(def);
    layout->Kinds.push_back(storageFor(def.DataType));
    m_layout = std::move(layout);
    // Must be set before rebuildLayout, which takes ColumnCount() as the new width. m_nullBytes
    // keeps its old value until then, because the old null bits are read with it.
    m_columnCount = oldColumns + 1;
    rebuildLayout(oldColumns);
}

// Shares the layout pointer instead of copying the definitions, which is what makes
// SharesColumnsWith true for the result.
TDataPacket TDataPacket::WithoutRows() const
{
    TDataPacket p;
    p.m_layout = m_layout;
    p.m_columnCount = m_columnCount;
    p.m_nullBytes = m_nullBytes;
    return p;
}

// Rows lie end to end, so a wider row shifts every later one. Going from 8 to 9 columns, row 1
// column 0 moves from cell 8 to cell 9 and the null bytes per row go from 1 to 2. Arena references
// are copied as they are, since the arena itself does not move.
void TDataPacket::rebuildLayout(int oldColumns)
{
    const int newColumns = ColumnCount();
    const int newNullBytes = (newColumns + 7) / 8;
    if (m_rowCount == 0) {
        m_nullBytes = newNullBytes;
        return;
    }
    TPodBuffer<uint64_t> cells(size_t(m_rowCount) * size_t(newColumns), 0);
    TPodBuffer<uint8_t> nulls(size_t(m_rowCount) * size_t(newNullBytes), 0);
    for (int r = 0; r < m_rowCount; ++r) {
        for (int c = 0; c < newColumns; ++c) {
            // Columns from oldColumns on keep these defaults, so existing rows get a null there.
            bool isNull = true;
            uint64_t v = 0;
            if (c < oldColumns) {
                v = m_cells[size_t(r) * size_t(oldColumns) + size_t(c)];
                isNull = (m_nulls[size_t(r) * size_t(m_nullBytes) + size_t(c / 8)] >> (c % 8)) & 1;
            }
            cells[size_t(r) * size_t(newColumns) + size_t(c)] = v;
            if (isNull)
                nulls[size_t(r) * size_t(newNullBytes) + size_t(c / 8)] |= uint8_t(1u << (c % 8));
        }
    }
    // Both new buffers are complete before the swap, so an allocation failure above leaves the
    // rows as they were.
    m_cells.swap(cells);
    m_nulls.swap(nulls);
    m_nullBytes = newNullBytes;
}

int TDataPacket::AppendRow()
{
    const size_t n = size_t(m_columnCount);
    m_cells.resize(m_cells.size() + n, 0);
    // 0xFF marks eight cells null at once. The spare bits past the last column are set too, but
    // reads stop at the column count.
    m_nulls.resize(m_nulls.size() + size_t(m_nullBytes), 0xFF);
    return m_rowCount++;
}

// Covers cells and null bits only; the arena still grows as texts are stored, their lengths being
// unknown here.
void TDataPacket::Reserve(int rows)
{
    m_cells.reserve(size_t(rows) * size_t(m_columnCount));
    m_nulls.reserve(size_t(rows) * size_t(m_nullBytes));
}

void TDataPacket::ClearRows()
{
    m_cells.clear();
    m_nulls.clear();
    // Arena references live only in the cells, so both must be emptied together.
    m_arena.clear();
    m_rowCount = 0;
}

int TDataPacket::AppendRowFrom(const TDataPacket &source, int sourceRow)
{
    const int row = AppendRow();
    CopyRowFrom(row, source, sourceRow);
    return row;
}

// Copies cell by cell, raw where both columns have the same storage kind and through a Variant
// where they differ. Each target cell is overwritten, nulls included. The source may be this same
// packet.
void TDataPacket::CopyRowFrom(int row, const TDataPacket &source, int sourceRow)
{
    assert(source.ColumnCount() == ColumnCount());
    for (int c = 0; c < ColumnCount(); ++c) {
        if (source.IsNull(sourceRow, c)) {
            SetNull(row, c);
            continue;
        }
        const Storage k = kind(c);
        switch (k) {
        case Storage::Int:
        case Storage::Float:
        case Storage::DateTime:
            if (source.kind(c) == k) {
                // The word holds the whole value for these kinds, so no conversion or rounding
                // takes place.
                m_cells[cellIndex(row, c)] = source.m_cells[source.cellIndex(sourceRow, c)];
                setNullBit(row, c, false);
            } else {
                SetValue(row, c, source.Value(sourceRow, c));
            }
            break;
        default:
            if (source.kind(c) == k) {
                // The source's word is an offset into its own arena and means nothing here, so the
                // bytes are copied and get a new reference.
                const QByteArrayView b = source.blob(sourceRow, c);
                storeBlob(row, c, b.data(), size_t(b.size()));
            } else {
                SetValue(row, c, source.Value(sourceRow, c));
            }
            break;
        }
    }
}

bool TDataPacket::IsNull(int row, int column) const
{
    assert(row >= 0 && row < m_rowCount && column >= 0 && column < ColumnCount());
    // Column 10, for example, is bit 2 of the row's byte 1.
    return (m_nulls[size_t(row) * size_t(m_nullBytes) + size_t(column / 8)] >> (column % 8)) & 1;
}

void TDataPacket::setNullBit(int row, int column, bool isNull)
{
    uint8_t &b = m_nulls[size_t(row) * size_t(m_nullBytes) + size_t(column / 8)];
    // Eight columns share the byte, so only this column's bit may change.
    const uint8_t mask = uint8_t(1u << (column % 8));
    b = isNull ? uint8_t(b | mask) : uint8_t(b & ~mask);
}

void TDataPacket::SetNull(int row, int column)
{
    // Clearing the word drops any arena reference; the old bytes stay in the arena until
    // ClearRows.
    m_cells[cellIndex(row, column)] = 0;
    setNullBit(row, column, true);
}

// Appends a 4-byte length and the bytes, and stores the offset plus one. With 10 bytes in the
// arena, "abc" puts its length at 10 and its text at 14, and the cell gets 11. Zero is thus free
// to mean an empty value that is not null. Overwriting a cell appends again; the previous bytes
// are not reused.
void TDataPacket::storeBlob(int row, int column, const char *data, size_t size)
{
    uint64_t ref = 0;
    // The bytes may come from this very arena, as when a row is copied within one packet. The copy
    // lies outside it, so the call recurses only once.
    if (size > 0 && data >= m_arena.data() && data < m_arena.data() + m_arena.size()) {
        const QByteArray copy(data, qsizetype(size));   // the arena may move while it grows
        storeBlob(row, column, copy.constData(), size);
        return;
    }
    if (size > 0) {
        const size_t at = m_arena.size();
        const uint32_t len = uint32_t(size);
        m_arena.append(reinterpret_cast<const char *>(&len), sizeof len);
        m_arena.append(data, size);
        ref = uint64_t(at) + 1;
    }
    m_cells[cellIndex(row, column)] = ref;
    setNullBit(row, column, false);
}

// The view points into the arena, so it holds only until the next text is stored or the rows are
// cleared; callers that keep the bytes copy them.
QByteArrayView TDataPacket::blob(int row, int column) const
{
    const uint64_t ref = m_cells[cellIndex(row, column)];
    if (ref == 0)
        return QByteArrayView();
    const size_t at = size_t(ref - 1);
    uint32_t len;
    // Entries follow each other without padding, so the length may sit at an unaligned address;
    // memcpy reads it correctly.
    std::memcpy(&len, m_arena.data() + at, sizeof len);
    return QByteArrayView(m_arena.data() + at + sizeof len, qsizetype(len));
}

void TDataPacket::SetInt(int row, int column, int64_t value)
{
    switch (kind(column)) {
    case Storage::Int:
        m_cells[cellIndex(row, column)] = uint64_t(value);
        setNullBit(row, column, false);
        break;
    case Storage::Float:
    case Storage::DateTime:
        // Stored as a double, so integers beyond 2^53 may lose their lowest digits.
        m_cells[cellIndex(row, column)] = bitsOf(double(value));
        setNullBit(row, column, false);
        break;
    case Storage::Bytes:
        throw rtl::EConvertError(QStringLiteral("No se puede guardar un número en la columna binaria '%1'").arg(Column(column).Name));
    default:
        SetText(row, column, QString::number(value));
        break;
    }
}

void TDataPacket::SetFloat(int row, int column, double value)
{
    switch (kind(column)) {
    case Storage::Int:
        // Tested before the cast, because converting NaN, an infinity or a value too large for
        // int64_t is undefined. The cell keeps its former content when this raises.
        if (!std::isfinite(value) || std::fabs(value) >= 9.2233720368547758e18)
            throw rtl::EConvertError(QStringLiteral("El valor está fuera del rango de la columna '%1'").arg(Column(column).Name));
        m_cells[cellIndex(row, column)] = uint64_t(roundEven(value));
        setNullBit(row, column, false);
        break;
    case Storage::Float:
    case Storage::DateTime:
        m_cells[cellIndex(row, column)] = bitsOf(value);
        setNullBit(row, column, false);
        break;
    case Storage::Bytes:
        throw rtl::EConvertError(QStringLiteral("No se puede guardar un número en la columna binaria '%1'").arg(Column(column).Name));
    default:
        SetText(row, column, rtl::FloatToStr(rtl::Extended(value)));
        break;
    }
}

// Text columns get ISO text, which AsDateTime can parse again. Elsewhere the day number goes
// through SetFloat, so an integer column rounds it and loses the time of day, and a binary column
// raises.
void TDataPacket::SetDateTime(int row, int column, rtl::TDateTime value)
{
    switch (kind(column)) {
    case Storage::Ansi:
    case Storage::Text:
        SetText(row, column, db::DateTimeToIso(value));
        break;
    default:
        SetFloat(row, column, value);
        break;
    }
}

// Writes the same words that AsBool accepts from text columns; numeric columns get 1 or 0.
void TDataPacket::SetBool(int row, int column, bool value)
{
    switch (kind(column)) {
    case Storage::Ansi:
    case Storage::Text:
        SetText(row, column, value ? QStringLiteral("True") : QStringLiteral("False"));
        break;
    default:
        SetInt(row, column, value ? 1 : 0);
        break;
    }
}

// Number and date columns parse first and write only on success, so a refused text leaves the cell
// as it was. In text and binary columns an empty text is stored as a value, not as null.
void TDataPacket::SetText(int row, int column, QStringView value)
{
    switch (kind(column)) {
    case Storage::Ansi: {
        const QByteArray b = ToAnsi(value);
        storeBlob(row, column, b.constData(), size_t(b.size()));
        break;
    }
    case Storage::Text:
        // The arena counts bytes and a UTF-16 unit takes two, hence the doubling; AsText halves
        // the size again.
        storeBlob(row, column, reinterpret_cast<const char *>(value.utf16()), size_t(value.size()) * 2);
        break;
    case Storage::Bytes: {
        const QByteArray b = ToAnsi(value);
        storeBlob(row, column, b.constData(), size_t(b.size()));
        break;
    }
    case Storage::Int: {
        int64_t v;
        if (!textToInt(value, v))
            badText(value, u"un valor entero válido");
        SetInt(row, column, v);
        break;
    }
    case Storage::Float: {
        double v;
        if (!textToFloat(value, v))
            badText(value, u"un valor de punto flotante válido");
        SetFloat(row, column, v);
        break;
    }
    case Storage::DateTime: {
        double v;
        if (!textToDateTime(value, v))
            badText(value, u"una fecha y hora válida");
        SetFloat(row, column, v);
        break;
    }
    }
}

// 8-bit and binary columns take the bytes untouched; the others decode them first and follow
// SetText's rules, including its errors.
void TDataPacket::SetAnsi(int row, int column, QByteArrayView bytes)
{
    const Storage s = kind(column);
    if (s == Storage::Ansi || s == Storage::Bytes)
        storeBlob(row, column, bytes.data(), size_t(bytes.size()));
    else
        SetText(row, column, FromAnsi(bytes));
}

void TDataPacket::SetBytes(int row, int column, QByteArrayView bytes)
{
    SetAnsi(row, column, bytes);
}

void TDataPacket::SetUtf8(int row, int column, QByteArrayView utf8)
{
    switch (kind(column)) {
    case Storage::Ansi: {
        // ASCII bytes are the same in UTF-8 and Windows-1252, so such text is stored without a
        // detour through QString. Anything else must be converted: "é" is two bytes in UTF-8 and
        // one in the code page.
        bool ascii = true;
        for (char c : utf8) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
        }
        if (ascii) {
            storeBlob(row, column, utf8.data(), size_t(utf8.size()));
        } else {
            const QByteArray b = ToAnsi(QString::fromUtf8(utf8));
            storeBlob(row, column, b.constData(), size_t(b.size()));
        }
        break;
    }
    case Storage::Bytes:
        // Keeps the UTF-8 bytes as received, whereas SetText converts to the 8-bit code page for a
        // binary column.
        storeBlob(row, column, utf8.data(), size_t(utf8.size()));
        break;
    case Storage::DateTime: {
        double v;
        // The bytes are parsed directly, and only text that is not ISO is decoded for SetText's
        // wider parse. Blank text writes nothing: the cell keeps its content, which is null in a
        // new row.
        if (db::TryIsoToDateTime(utf8, v))
            SetFloat(row, column, v);
        else if (!utf8.trimmed().isEmpty())
            SetText(row, column, QString::fromUtf8(utf8));
        break;
    }
    default:
        SetText(row, column, QString::fromUtf8(utf8));
        break;
    }
}

void TDataPacket::SetValue(int row, int column, const rtl::Variant &value)
{
    // Follows a by-reference variant to its target, so the tests below see the actual value.
    const rtl::Variant &v = value.Deref();
    if (v.IsEmptyOrNull()) {
        SetNull(row, column);
        return;
    }
    if (v.IsArray())
        throw rtl::EConvertError(QStringLiteral("La columna '%1' no admite una matriz").arg(Column(column).Name));
    // Dates and booleans have their own cases so that a text column receives ISO text or
    // True/False instead of a bare number. Types not listed go as integers when ordinal, else as
    // text.
    switch (v.BaseType()) {
    case rtl::varDate: SetDateTime(row, column, v.AsDateTime()); return;
    case rtl::varBoolean: SetBool(row, column, v.AsBoolean()); return;
    case rtl::varSingle: case rtl::varDouble: case rtl::varCurrency: case rtl::varDecimal: case rtl::varUInt64:
        SetFloat(row, column, v.AsDouble());
        return;
    default:
        if (v.IsOrdinal()) {
            SetInt(row, column, v.AsInt64());
            return;
        }
        SetText(row, column, v.AsString());
        return;
    }
}

// Null and a stored 0 both read as 0; IsNull tells them apart. Fractions round as in SetFloat, and
// text is parsed, so "12.5" reads as 12.
int64_t TDataPacket::AsInt(int row, int column) const
{
    if (IsNull(row, column))
        return 0;
    const uint64_t cell = m_cells[cellIndex(row, column)];
    switch (kind(column)) {
    case Storage::Int: return int64_t(cell);
    case Storage::Float:
    case Storage::DateTime: {
        const double d = doubleOf(cell);
        if (!std::isfinite(d) || std::fabs(d) >= 9.2233720368547758e18)
            throw rtl::EConvertError(QStringLiteral("El valor de la columna '%1' está fuera del rango entero").arg(Column(column).Name));
        return roundEven(d);
    }
    case Storage::Bytes:
        throw rtl::EConvertError(QStringLiteral("La columna binaria '%1' no es un número").arg(Column(column).Name));
    default: {
        const QString t = AsText(row, column);
        int64_t v;
        if (!textToInt(t, v))
            badText(t, u"un valor entero válido");
        return v;
    }
    }
}

// A date-time column gives its day number. Text that is not a number raises, while null gives 0.0.
double TDataPacket::AsFloat(int row, int column) const
{
    if (IsNull(row, column))
        return 0.0;
    const uint64_t cell = m_cells[cellIndex(row, column)];
    switch (kind(column)) {
    case Storage::Int: return double(int64_t(cell));
    case Storage::Float:
    case Storage::DateTime: return doubleOf(cell);
    case Storage::Bytes:
        throw rtl::EConvertError(QStringLiteral("La columna binaria '%1' no es un número").arg(Column(column).Name));
    default: {
        const QString t = AsText(row, column);
        double v;
        if (!textToFloat(t, v))
            badText(t, u"un valor de punto flotante válido");
        return v;
    }
    }
}

rtl::TDateTime TDataPacket::AsDateTime(int row, int column) const
{
    if (IsNull(row, column))
        return 0.0;
    switch (kind(column)) {
    case Storage::Ansi:
    case Storage::Text: {
        const QString t = AsText(row, column);
        // Blank text counts as no date and reads like null instead of raising.
        if (t.trimmed().isEmpty())
            return 0.0;
        double v;
        if (!textToDateTime(t, v))
            badText(t, u"una fecha y hora válida");
        return v;
    }
    default:
        return AsFloat(row, column);
    }
}

// For numbers anything but zero is true. Text is stricter: true, T, 1, false, F, 0 in either
// letter case or blank are understood, and another text such as "2" raises.
bool TDataPacket::AsBool(int row, int column) const
{
    if (IsNull(row, column))
        return false;
    switch (kind(column)) {
    case Storage::Int: return m_cells[cellIndex(row, column)] != 0;
    case Storage::Float:
    case Storage::DateTime: return AsFloat(row, column) != 0.0;
    default: {
        const QString t = AsText(row, column).trimmed();
        if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1" || t.compare(u"T", Qt::CaseInsensitive) == 0)
            return true;
        if (t.isEmpty() || t.compare(u"false", Qt::CaseInsensitive) == 0 || t == u"0" || t.compare(u"F", Qt::CaseInsensitive) == 0)
            return false;
        badText(t, u"un valor lógico válido");
    }
    }
}

QString TDataPacket::AsText(int row, int column) const
{
    if (IsNull(row, column))
        return QString();
    const uint64_t cell = m_cells[cellIndex(row, column)];
    switch (kind(column)) {
    case Storage::Int:
        // Booleans share integer storage, so only the column's declared type tells that 1 should
        // read as True.
        if (Column(column).DataType == ftBoolean)
            return cell ? QStringLiteral("True") : QStringLiteral("False");
        return QString::number(int64_t(cell));
    case Storage::Float: return rtl::FloatToStr(rtl::Extended(doubleOf(cell)));
    case Storage::DateTime: return db::DateTimeToIso(doubleOf(cell));
    case Storage::Text: {
        const QByteArrayView b = blob(row, column);
        QString s(b.size() / 2, Qt::Uninitialized);
        // The stored units may be unaligned in the arena, so they are copied as bytes, not read as
        // char16_t in place.
        if (!b.isEmpty())
            std::memcpy(s.data(), b.data(), size_t(b.size()));
        return s;
    }
    default:
        return FromAnsi(blob(row, column));
    }
}

QByteArray TDataPacket::AsAnsi(int row, int column) const
{
    if (IsNull(row, column))
        return QByteArray();
    const Storage s = kind(column);
    // Returns an owned copy of the stored bytes, so later writes to the packet do not affect it.
    // Other kinds are formatted as text first.
    if (s == Storage::Ansi || s == Storage::Bytes)
        return blob(row, column).toByteArray();
    return ToAnsi(AsText(row, column));
}

QByteArray TDataPacket::AsBytes(int row, int column) const
{
    return AsAnsi(row, column);
}

// The declared type picks the variant's type, since one 64-bit storage serves integers of several
// widths: ftSmallint gives a short, the kinds listed with ftInteger an int, and the rest a long
// long.
rtl::Variant TDataPacket::Value(int row, int column) const
{
    if (IsNull(row, column))
        return rtl::Variant::Null();
    const TFieldType t = Column(column).DataType;
    switch (kind(column)) {
    case Storage::Int: {
        const int64_t v = int64_t(m_cells[cellIndex(row, column)]);
        switch (t) {
        case ftBoolean: return rtl::Variant(v != 0);
        case ftSmallint: return rtl::Variant(short(v));
        case ftInteger: case ftAutoInc: case ftWord: case ftShortint: case ftByte:
            return rtl::Variant(int(v));
        default: return rtl::Variant((long long)v);
        }
    }
    case Storage::Float: return rtl::Variant(AsFloat(row, column));
    case Storage::DateTime: return rtl::Variant::FromDate(AsFloat(row, column));
    case Storage::Ansi: return rtl::Variant::FromAnsiString(AsText(row, column));
    case Storage::Text: return rtl::Variant(AsText(row, column));
    // Binary data is handed over as an 8-bit string variant, decoded through the code page like
    // 8-bit text.
    case Storage::Bytes: return rtl::Variant::FromAnsiString(FromAnsi(blob(row, column)));
    }
    return rtl::Variant::Null();
}

size_t TDataPacket::MemoryUsed() const
{
    // Counts capacity, not use, so reserved space and arena bytes of overwritten texts are
    // included. The column layout is left out, as packets may share it.
    return m_cells.capacity() * sizeof(uint64_t) + m_nulls.capacity() + m_arena.capacity();
}

} // namespace data
