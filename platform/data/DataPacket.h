#pragma once

#include "platform/data/DataExport.h"
#include "platform/data/FieldDef.h"
#include "platform/data/PodBuffer.h"
#include "platform/rtl/Variant.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace data {

// A table of rows as it travels between a dataset and a provider: the column definitions and
// the rows, kept compactly (one 8-byte cell per value, texts and bytes in one shared arena, a
// null bit per cell; no per-cell heap object).
//
// Columns. Each column is a TFieldDef (name, kind, size, fixed, required, read-only,
// auto-generated). Names are found without regard to letter case. Columns are defined before
// the first row is added. Packets made from one another (copies, WithoutRows) share one
// column layout until one of them adds a column, so that a row buffer or a packet of rows to
// send costs no layout of its own.
//
// Storage by kind of column:
//   integer kinds (ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint, ftLongWord, ftShortint,
//     ftByte, ftBoolean)                           -> 64-bit integer
//   float kinds (ftFloat, ftCurrency, ftBCD, ftFMTBcd, ftExtended, ftSingle) -> double
//   date-time kinds (ftDate, ftTime, ftDateTime, ftTimeStamp) -> TDateTime (days since 1899-12-30)
//   ftString, ftFixedChar                           -> 8-bit text (Windows-1252; characters the
//                                                     code page lacks become '?')
//   other texts (wide strings, memos, ftUnknown)    -> UTF-16 text
//   binary kinds (ftBlob, ftGraphic, ftBytes, ftVarBytes) -> bytes
// Texts are stored as given: no cut to Size, no padding (fields cut on assignment).
//
// Cells. A new row has every cell null. Setters convert the value to the column's storage
// (a text into a number column must read as a number, else rtl::EConvertError). Getters convert
// from it; a null cell reads as 0, 0.0, the date-time 0, the empty text or no bytes, and Value
// gives Null. Row and column positions are not checked beyond a debug assertion.
//
// Meaning of a null cell in a packet of rows to insert (IProvider::ApplyInserts): the column
// got no value; the writer leaves it out of the INSERT so that the database default applies.
class DATA_API TDataPacket
{
public:
    TDataPacket();
    explicit TDataPacket(std::vector<TFieldDef> columns);
    TDataPacket(const TDataPacket &);
    TDataPacket(TDataPacket &&) noexcept;
    TDataPacket &operator=(const TDataPacket &);
    TDataPacket &operator=(TDataPacket &&) noexcept;
    ~TDataPacket();

    // --- Columns
    int ColumnCount() const { return m_columnCount; }
    const TFieldDef &Column(int index) const { return m_layout->Columns[size_t(index)]; }
    const std::vector<TFieldDef> &Columns() const;
    int IndexOf(const QString &name) const;
    // Adds a column; every existing row gets a null cell for it.
    void AddColumn(const TFieldDef &def);
    // A packet with these columns and no rows.
    TDataPacket WithoutRows() const;
    // True when both packets have the one column layout (one made from the other).
    bool SharesColumnsWith(const TDataPacket &other) const { return m_layout == other.m_layout; }

    // --- Rows
    int RowCount() const { return m_rowCount; }
    bool IsEmpty() const { return m_rowCount == 0; }
    int AppendRow();                    // index of the new row, all cells null
    // Appends a copy of a row of a packet with the same column layout.
    int AppendRowFrom(const TDataPacket &source, int sourceRow);
    // Overwrites row `row` with a row of a packet with the same column layout.
    void CopyRowFrom(int row, const TDataPacket &source, int sourceRow);
    void Reserve(int rows);
    void ClearRows();                   // keeps the columns

    // --- Cells
    bool IsNull(int row, int column) const;
    void SetNull(int row, int column);
    void SetInt(int row, int column, int64_t value);
    void SetFloat(int row, int column, double value);
    void SetDateTime(int row, int column, rtl::TDateTime value);
    void SetBool(int row, int column, bool value);
    void SetText(int row, int column, QStringView value);
    void SetAnsi(int row, int column, QByteArrayView bytes);   // 8-bit text, Windows-1252
    void SetBytes(int row, int column, QByteArrayView bytes);
    // Text as a database hands it over (UTF-8), converted to the column's storage.
    void SetUtf8(int row, int column, QByteArrayView utf8);
    void SetValue(int row, int column, const rtl::Variant &value);  // Null/empty: null

    int64_t AsInt(int row, int column) const;
    double AsFloat(int row, int column) const;
    rtl::TDateTime AsDateTime(int row, int column) const;
    bool AsBool(int row, int column) const;
    QString AsText(int row, int column) const;
    QByteArray AsAnsi(int row, int column) const;
    QByteArray AsBytes(int row, int column) const;
    rtl::Variant Value(int row, int column) const;

    // Bytes held by the packet (cells, null bits, arena), for benchmarks.
    size_t MemoryUsed() const;

private:
    friend class TPacketReader;
    enum class Storage : uint8_t { Int, Float, DateTime, Ansi, Text, Bytes };
    struct Layout
    {
        std::vector<TFieldDef> Columns;
        std::vector<Storage> Kinds;
    };
    static Storage storageFor(TFieldType type);
    Storage kind(int column) const { return m_layout->Kinds[size_t(column)]; }
    size_t cellIndex(int row, int column) const { return size_t(row) * size_t(m_columnCount) + size_t(column); }
    void setNullBit(int row, int column, bool isNull);
    void storeBlob(int row, int column, const char *data, size_t size);
    QByteArrayView blob(int row, int column) const;
    void rebuildLayout(int oldColumns);

    std::shared_ptr<const Layout> m_layout;   // null without columns
    int m_columnCount = 0;
    TPodBuffer<uint64_t> m_cells;       // row-major
    TPodBuffer<uint8_t> m_nulls;        // row-major, m_nullBytes per row; bit set = null
    TPodBuffer<char> m_arena;           // [uint32 length][bytes]...
    int m_nullBytes = 0;
    int m_rowCount = 0;
};

} // namespace data
