#pragma once

#include "platform/db/DbExport.h"
#include "platform/db/FieldType.h"
#include "platform/db/SqlParams.h"
#include "platform/rtl/Variant.h"

#include <QByteArray>
#include <QPointer>
#include <QVariant>
#include <QString>
#include <memory>
#include <vector>

namespace db {

class TADConnection;

// What the database tells of a result column.
struct DB_API TColumnInfo
{
    QString Name;                  // as the select list names it
    TFieldType DataType = ftUnknown;
    int Size = 0;                  // characters of a text column; 0 when not limited
    bool FixedChar = false;        // CHAR(n)
    bool Required = false;
};

// One statement on a connection, with :NAME parameters, and the cursor of its result.
//
// Prepare parses the markers; Bind gives a parameter a value (every marker of that name takes
// it). A Null or empty value binds SQL NULL. Date-times (type hint ftDate/ftTime/ftDateTime/
// ftTimeStamp, or a value of the date kind) bind as ISO-8601 text on SQLite and as timestamps
// elsewhere. Open runs a query and Next steps through its rows; Execute runs anything else.
//
// Column kinds come from the declared column types (CHAR(n) -> ftFixedChar of n, VARCHAR(n) ->
// ftString of n, SMALLINT, INTEGER, BIGINT, FLOAT/DOUBLE/REAL/NUMERIC, DATE/DATETIME/TIMESTAMP,
// TEXT/CLOB -> ftMemo, BLOB -> ftBlob). A column without a declared type (an expression) takes
// its kind from the first row's value once Next has fetched it; without rows it is a text.
//
// Failures raise rtl::EDatabaseError with the database's message; the statement can be bound
// and run again after a failure.
//
// On SQLite the statement runs on the connection's native handle (prepare, bind, step), which
// reads rows several times faster than the Qt driver's own row buffer; other drivers go
// through QSqlQuery.
class DB_API TADStatement
{
public:
    explicit TADStatement(TADConnection &connection);
    ~TADStatement();
    TADStatement(const TADStatement &) = delete;
    TADStatement &operator=(const TADStatement &) = delete;

    // Opens the connection when needed (see TADConnection::CheckActive).
    void Prepare(const QString &sql);
    const QString &SQL() const { return m_sql; }

    // True when the prepared statement cannot change the database. SQLite asks the engine; for
    // other drivers only a plain SELECT without INTO counts (a conservative reading of the text).
    bool ReadOnly() const;

    int ParamCount() const { return int(m_parsed.Names.size()); }
    QString ParamName(int index) const;
    int ParamIndex(const QString &name) const;   // letter case ignored; -1 when absent

    void Bind(int index, const rtl::Variant &value, TFieldType type = ftUnknown);
    void Bind(const QString &name, const rtl::Variant &value, TFieldType type = ftUnknown);
    void BindNull(int index);
    void BindInt(int index, int64_t value);
    void BindFloat(int index, double value);
    void BindDateTime(int index, rtl::TDateTime value);
    void BindText(int index, const QString &value);
    void BindBytes(int index, const QByteArray &value);
    void ClearBindings();

    // A statement that returns no rows; the rows changed (-1 when unknown).
    int Execute();
    // A query: positions before its first row.
    void Open();
    bool Next();
    void CloseCursor();
    bool IsOpen() const { return m_open; }

    int ColumnCount() const { return int(m_columns.size()); }
    const TColumnInfo &Column(int index) const;
    int ColumnIndex(const QString &name) const;  // letter case ignored; -1 when absent

    // Values of the current row. A NULL reads as 0, 0.0, the date-time 0, "" or no bytes.
    bool IsNull(int column) const;
    int64_t AsInt64(int column) const;
    double AsFloat(int column) const;
    rtl::TDateTime AsDateTime(int column) const;
    QString AsText(int column) const;
    QByteArray AsBytes(int column) const;
    rtl::Variant Value(int column) const;        // Null for NULL
    // The driver's own value of a cell (an invalid or null QVariant for NULL).
    QVariant QtValue(int column) const;

    // Raw cells of the current row, for bulk readers: the stored kind, then the value read
    // without conversion. Text views stay valid until the next Next or CloseCursor.
    enum class TCellType { Null, Integer, Float, Text, Blob };
    TCellType CellType(int column) const;
    int64_t CellInt(int column) const;
    double CellFloat(int column) const;
    QByteArrayView CellUtf8(int column) const;
    QByteArrayView CellBytes(int column) const;
    // Every cell of the current row in one call: Int for Integer, Float for Float, Bytes for
    // Text (UTF-8) and Blob; cells must hold ColumnCount() entries.
    struct TCell
    {
        TCellType Type;
        int64_t Int;
        double Float;
        QByteArrayView Bytes;
    };
    void RowCells(TCell *cells) const;

    TADConnection &Connection() const;

private:
    void run();
    struct Impl;
    std::unique_ptr<Impl> d;
    QPointer<TADConnection> m_connection;
    QString m_sql;
    TParsedSql m_parsed;
    std::vector<TColumnInfo> m_columns;
    bool m_open = false;
};

} // namespace db
