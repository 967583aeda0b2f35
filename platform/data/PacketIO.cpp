/*
 * Moves data between database statements and packets. RunQuery prepares, binds, opens and then
 * hands the statement to ReadPacket, which builds the columns and appends row after row through
 * TPacketReader under the given limits. In the other direction BindCell sends one packet cell back
 * as a statement parameter.
 */
#include "platform/data/PacketIO.h"

#include "platform/data/AnsiText.h"
#include "platform/db/ADConnection.h"
#include "platform/db/SqlDateTime.h"
#include "platform/rtl/Exceptions.h"

#include <QElapsedTimer>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace data {

namespace {

enum class Kind { Int, Float, DateTime, Ansi, Text, Bytes };

// The tests run in order and the first match decides; a type that matches none is handled as text.
Kind kindOf(TFieldType t)
{
    if (db::IsIntegerType(t))
        return Kind::Int;
    if (db::IsFloatType(t))
        return Kind::Float;
    if (db::IsDateTimeType(t))
        return Kind::DateTime;
    if (t == ftString || t == ftFixedChar)
        return Kind::Ansi;
    if (db::IsBinaryType(t))
        return Kind::Bytes;
    return Kind::Text;
}

} // namespace

// Appends the statement's rows to a packet, storing the cells whose stored kind matches the
// column's storage straight into the packet; other cells go through the packet's setters.
class TPacketReader
{
public:
    using Storage = TDataPacket::Storage;
    using Cell = db::TADStatement::TCell;
    using CellType = db::TADStatement::TCellType;

    // The caller passes one cell per packet column, in column order.
    static void AppendRow(TDataPacket &p, const Cell *cells)
    {
        const int row = p.m_rowCount;
        const size_t n = size_t(p.m_columnCount);
        const size_t at = p.m_cells.size();
        const size_t nullAt = p.m_nulls.size();
        p.m_cells.extend(n);
        // Every bit starts as 1, meaning null; storing a value clears its bit, so a null cell
        // needs no further work.
        std::memset(p.m_nulls.extend(size_t(p.m_nullBytes)), 0xFF, size_t(p.m_nullBytes));
        // Counted before the loop, so the row already belongs to the packet when the setters below
        // address it.
        ++p.m_rowCount;
        uint64_t *out = p.m_cells.data() + at;
        uint8_t *nulls = p.m_nulls.data() + nullAt;
        const Storage *kinds = p.m_layout->Kinds.data();
        for (size_t c = 0; c < n; ++c) {
            const Cell &cell = cells[c];
            const Storage k = kinds[c];
            // One bit per column: column 10 uses byte 1 and bit 2, so the mask is 0xFB.
            const uint8_t present = uint8_t(~(1u << (c % 8)));
            out[c] = 0;
            switch (cell.Type) {
            case CellType::Null: continue;
            case CellType::Integer:
                if (k == Storage::Int) {
                    out[c] = uint64_t(cell.Int);
                    nulls[c / 8] &= present;
                } else {
                    p.SetInt(row, int(c), cell.Int);
                }
                continue;
            case CellType::Float:
                // Both storages keep the raw bits of a double, so no conversion is needed.
                if (k == Storage::Float || k == Storage::DateTime) {
                    out[c] = std::bit_cast<uint64_t>(cell.Float);
                    nulls[c / 8] &= present;
                } else {
                    p.SetFloat(row, int(c), cell.Float);
                }
                continue;
            case CellType::Text:
                // ASCII bytes are the same in UTF-8 and in the usual ANSI code pages, so they can
                // be copied as they are; other text goes through SetUtf8.
                if (k == Storage::Ansi && isAscii(cell.Bytes)) {
                    out[c] = appendBlob(p, cell.Bytes);
                    nulls[c / 8] &= present;
                    continue;
                }
                if (k == Storage::DateTime) {
                    double v;
                    // Text that is not an ISO date falls through to SetUtf8 below.
                    if (db::TryIsoToDateTime(cell.Bytes, v)) {
                        out[c] = std::bit_cast<uint64_t>(v);
                        nulls[c / 8] &= present;
                        continue;
                    }
                }
                p.SetUtf8(row, int(c), cell.Bytes);
                continue;
            case CellType::Blob:
                if (k == Storage::Text)
                    p.SetUtf8(row, int(c), cell.Bytes);
                else
                    p.SetBytes(row, int(c), cell.Bytes);
                continue;
            }
        }
    }

    // Gives back what the growth left unused.
    static void Trim(TDataPacket &p)
    {
        // Meant for the end of a read: shrinking between rows would undo the spare room that keeps
        // appends cheap.
        p.m_cells.shrink_to_fit();
        p.m_nulls.shrink_to_fit();
        p.m_arena.shrink_to_fit();
    }

private:
    static bool isAscii(QByteArrayView bytes)
    {
        // Eight bytes at a time: the high bits of all of them at once.
        const char *s = bytes.data();
        size_t n = size_t(bytes.size());
        uint64_t high = 0;
        for (; n >= 8; s += 8, n -= 8) {
            uint64_t w;
            // memcpy reads the word without requiring the text to be aligned.
            std::memcpy(&w, s, 8);
            high |= w;
        }
        // The last 0 to 7 bytes land in the lowest byte of the word, which the mask also covers.
        for (; n > 0; ++s, --n)
            high |= uint64_t(static_cast<unsigned char>(*s));
        // A byte of 0x80 or more leaves its top bit set in high: "ñ" in UTF-8 is C3 B1 and fails
        // the test.
        return (high & 0x8080808080808080ull) == 0;
    }
    // The arena entry of a text (as TDataPacket::storeBlob lays it out), appended without
    // clearing the bytes first.
    static uint64_t appendBlob(TDataPacket &p, QByteArrayView bytes)
    {
        // 0 stands for empty text, which is why real entries return their offset plus one.
        if (bytes.isEmpty())
            return 0;
        // Taken before the arena grows, as this is where the entry starts. In an empty arena "abc"
        // takes 4 length bytes and 3 text bytes and returns 1; the next entry starts at 7 and
        // returns 8.
        const size_t at = p.m_arena.size();
        const uint32_t len = uint32_t(bytes.size());
        char *to = p.m_arena.extend(sizeof len + size_t(len));
        std::memcpy(to, &len, sizeof len);
        std::memcpy(to + sizeof len, bytes.data(), size_t(len));
        return uint64_t(at) + 1;
    }
};

QString SizeLimitMessage(int64_t bytes)
{
    // Six significant digits without trailing zeros: 268435456 prints as 256 and 1572864 as 1.5.
    return QStringLiteral("La consulta devuelve más de %1 MB de datos, el límite del servidor de aplicaciones; "
                          "acótela con más condiciones.")
        .arg(QString::number(double(bytes) / (1024 * 1024), 'g', 6));
}

namespace {

// Rows read between two looks at the clock.
constexpr int kRowsPerLook = 128;

} // namespace

TDataPacket ReadPacket(db::TADStatement &st, const TReadLimits &limits, const std::function<void()> &between,
                       std::chrono::nanoseconds chunk)
{
    // The first row settles the kinds of undeclared columns.
    bool more = st.Next();
    std::vector<TFieldDef> cols;
    cols.reserve(size_t(st.ColumnCount()));
    for (int i = 0; i < st.ColumnCount(); ++i) {
        const db::TColumnInfo &c = st.Column(i);
        // A column whose type is still unknown after the first fetch is treated as a string.
        TFieldDef d(c.Name, c.DataType == ftUnknown ? ftString : c.DataType, c.Size, c.Required);
        d.FixedChar = c.FixedChar;
        cols.push_back(d);
    }
    TDataPacket p(cols);
    std::vector<db::TADStatement::TCell> cells(cols.size());
    QElapsedTimer clock;
    if (between)
        clock.start();
    int sinceLook = 0;
    int64_t rows = 0;
    int64_t bytes = 0;
    while (more) {
        // With MaxRows at 1000, exactly 1000 rows pass; row 1001 is fetched but raises before it
        // is appended. The cursor is closed before the throw.
        if (limits.MaxRows > 0 && ++rows > limits.MaxRows) {
            st.CloseCursor();
            throw rtl::EDatabaseError(QStringLiteral("La consulta devuelve más de %1 filas, el límite del servidor de "
                                                     "aplicaciones; acótela con más condiciones.")
                                          .arg(limits.MaxRows));
        }
        st.RowCells(cells.data());
        TPacketReader::AppendRow(p, cells.data());
        // The row is already in the packet when its size is added, so memory can pass the bound by
        // one row. An integer plus a 10-byte text counts 18, and a null counts nothing.
        if (limits.MaxBytes > 0) {
            for (const db::TADStatement::TCell &cell : cells) {
                switch (cell.Type) {
                case db::TADStatement::TCellType::Null: break;
                case db::TADStatement::TCellType::Integer:
                case db::TADStatement::TCellType::Float: bytes += 8; break;
                default: bytes += cell.Bytes.size(); break;
                }
            }
            if (bytes > limits.MaxBytes) {
                st.CloseCursor();
                throw rtl::EDatabaseError(SizeLimitMessage(limits.MaxBytes));
            }
        }
        more = st.Next();
        // Testing more first keeps between from running after the last row.
        if (between && more && ++sinceLook == kRowsPerLook) {
            sinceLook = 0;
            if (clock.nsecsElapsed() >= chunk.count()) {
                between();
                // Restarted after the callback, so the time spent in between is not charged to the
                // next chunk.
                clock.restart();
            }
        }
    }
    st.CloseCursor();
    TPacketReader::Trim(p);
    return p;
}

void BindParams(db::TADStatement &st, const TParams &params)
{
    // Driven by the statement's markers, so parameters that the query doesn't mention are ignored.
    for (int i = 0; i < st.ParamCount(); ++i) {
        const TParam *p = params.FindParam(st.ParamName(i));
        if (!p)
            throw rtl::EDatabaseError(QStringLiteral("Parámetro '%1' no encontrado").arg(st.ParamName(i)));
        st.Bind(i, p->Value(), p->DataType());
    }
}

void BindCell(db::TADStatement &st, int index, const TDataPacket &p, int row, int col)
{
    // Null is settled first, because the typed reads below would have no value to bind.
    if (p.IsNull(row, col)) {
        st.BindNull(index);
        return;
    }
    switch (kindOf(p.Column(col).DataType)) {
    case Kind::Int: st.BindInt(index, p.AsInt(row, col)); break;
    case Kind::Float: st.BindFloat(index, p.AsFloat(row, col)); break;
    case Kind::DateTime: st.BindDateTime(index, p.AsDateTime(row, col)); break;
    case Kind::Bytes: st.BindBytes(index, p.AsBytes(row, col)); break;
    // Covers Ansi as well as Text: both are bound as text.
    default: st.BindText(index, p.AsText(row, col)); break;
    }
}

TDataPacket RunQuery(db::TADConnection &connection, const QString &sql, const TParams &params,
                     const TReadLimits &limits, const std::function<void()> &between,
                     std::chrono::nanoseconds chunk)
{
    db::TADStatement st(connection);
    // The markers are known only after Prepare, and their values must be in place before Open runs
    // the query.
    st.Prepare(sql);
    BindParams(st, params);
    st.Open();
    return ReadPacket(st, limits, between, chunk);
}

} // namespace data
