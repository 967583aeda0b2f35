#pragma once

// The PostgreSQL side of the db layer: statements run through libpq on the native handle of
// the Qt connection (QPSQL opens and closes it; everything else is ours). Internal to nv_db,
// but for Handle, which the schema tools use too.

#include "platform/db/DbExport.h"
#include "platform/db/FieldType.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QHash>
#include <QVariant>
#include <libpq-fe.h>
#include <vector>

class QSqlDatabase;

namespace db {

struct TColumnInfo;

namespace pg {

// The libpq connection under an open QPSQL connection; nullptr when there is none.
DB_API PGconn *Handle(const QSqlDatabase &database);

// The error of a failed result (or of the connection when there is no result), in one line
// with the server's detail after it.
QString ErrorText(PGconn *connection, const PGresult *result);

// True when the result is a success (rows or a command).
bool Succeeded(const PGresult *result);

// A statement's values in libpq's text form (bytes as binary), kept alive for one call.
class TParamValues
{
public:
    void Set(const std::vector<QVariant> &values);
    int Count() const { return int(m_pointers.size()); }
    const char *const *Values() const { return m_pointers.data(); }
    const int *Lengths() const { return m_lengths.data(); }
    const int *Formats() const { return m_formats.data(); }

private:
    std::vector<QByteArray> m_text;
    std::vector<const char *> m_pointers;
    std::vector<int> m_lengths;
    std::vector<int> m_formats;
};

// Kind, size and fixed width of a result column from its type and modifier. Columns computed
// by the statement (no table behind them) that hold BIGINT or TEXT are told as SQLite tells its
// computed columns: text without a size, and integers whose kind the first value settles
// (ftUnknown here).
void DescribeColumn(const PGresult *result, int column, TColumnInfo &info);

// How a cell of a column of this type reads: integer, float, bytes or text.
enum class TCellKind { Integer, Float, Bytes, Text, FixedText, Boolean, DateTime };
TCellKind CellKindOf(Oid type);

// Cell readers over the text form.
int64_t ParseInt(QByteArrayView text);
double ParseFloat(QByteArrayView text);
// Text without the trailing blanks PostgreSQL pads CHAR(n) with.
QByteArrayView TrimFixed(QByteArrayView text);
QByteArray UnescapeBytes(QByteArrayView text);

// One statement on a libpq connection and the rows of its last run. A statement runs once
// without a server-side name (one round trip); from its second run on it is prepared under a
// name of its own and reused.
class TCursor
{
public:
    TCursor() = default;
    TCursor(const TCursor &) = delete;
    TCursor &operator=(const TCursor &) = delete;
    ~TCursor();

    // `sql` uses $n markers; `spelled` is the text the caller wrote, whose spelling of a name
    // the result columns take (PostgreSQL folds unquoted names to lower case).
    void Prepare(PGconn *connection, const QString &sql, const QString &spelled);
    // Forgets the statement; deallocate: drop its server-side name too (false when the
    // connection is closing anyway).
    void Release(bool deallocate);
    bool Prepared() const { return m_connection != nullptr; }
    PGconn *Connection() const { return m_connection; }

    // Runs the statement; raises rtl::EDatabaseError with the server's message. The rows stay
    // readable until CloseRows or the next run. Returns the rows changed (0 for a query).
    int Run(const std::vector<QVariant> &values);
    void CloseRows();

    void Describe(std::vector<TColumnInfo> &columns) const;
    bool Next();
    bool IsNull(int column) const { return PQgetisnull(m_result, m_row, column) != 0; }
    TCellKind Kind(int column) const { return m_kinds[size_t(column)]; }
    // The cell's text; fixed-width texts without their padding, date-times as the ISO text
    // "YYYY-MM-DD HH:MM:SS.zzz" that SQLite stores (valid until the next call for the column).
    QByteArrayView Text(int column) const;

private:
    PGconn *m_connection = nullptr;
    QByteArray m_sql;
    QByteArray m_name;
    QHash<QString, QString> m_spelling;   // lower-case name -> as the caller wrote it
    int m_runs = 0;
    PGresult *m_result = nullptr;
    int m_row = -1;
    std::vector<TCellKind> m_kinds;
    mutable std::vector<QByteArray> m_texts;   // date-times rewritten
    TParamValues m_values;
};

} // namespace pg
} // namespace db
