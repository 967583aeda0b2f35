/*
 * Sends statements over the libpq connection that Qt holds open and turns the text results into
 * typed cells. Prepare gives a cursor its connection and statement; Run binds the values through
 * TParamValues, keeps the PGresult and notes a TCellKind for each column. Next then steps through
 * the rows and Text hands out a cell, which ParseInt, ParseFloat and UnescapeBytes can convert.
 * Failed runs surface as rtl::EDatabaseError with the text built by ErrorText. The cursor only
 * borrows the connection, so it has to be released before that connection closes.
 */
#include "platform/db/PgNative.h"

#include "platform/db/ADStatement.h"
#include "platform/db/SqlDateTime.h"
#include "platform/rtl/Exceptions.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>

namespace db::pg {

namespace {

// Type OIDs of PostgreSQL's built-in types (fixed by the server's catalogue).
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    CharOid = 18,
    NameOid = 19,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    UnknownOid = 705,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    NumericOid = 1700,
};

// The header that libpq puts before the length in a CHAR(n)/VARCHAR(n) type modifier.
constexpr int kVarHeader = 4;

// A null result and a field the server did not send both give an empty string, so callers test
// only for emptiness.
QString field(const PGresult *result, int code)
{
    const char *text = result ? PQresultErrorField(result, code) : nullptr;
    return text ? QString::fromUtf8(text).trimmed() : QString();
}

} // namespace

PGconn *Handle(const QSqlDatabase &database)
{
    if (!database.isOpen() || !database.driver())
        return nullptr;
    const QVariant h = database.driver()->handle();
    // PGconn is a typedef of struct pg_conn; Qt registers the pointer under that name.
    if (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0)
        return nullptr;
    // The variant holds the pointer itself, so constData is the address of a PGconn* and needs one
    // dereference. Qt keeps ownership: the caller must not finish this connection.
    return *static_cast<PGconn *const *>(h.constData());
}

bool Succeeded(const PGresult *result)
{
    // libpq returns a null result when it cannot even allocate one, so null counts as a fatal
    // error.
    const ExecStatusType s = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
}

// Tries the server's primary message, then the result's whole message, then the connection's, and
// last a fixed text, so the answer is never empty. A detail is added in parentheses, as in
// "duplicate key (Key (id)=(7) already exists.)". It reads from the result, so call it before
// PQclear.
QString ErrorText(PGconn *connection, const PGresult *result)
{
    QString text = field(result, PG_DIAG_MESSAGE_PRIMARY);
    if (text.isEmpty()) {
        const char *message = result ? PQresultErrorMessage(result) : nullptr;
        if ((!message || !*message) && connection)
            message = PQerrorMessage(connection);
        text = message ? QString::fromUtf8(message).trimmed() : QString();
    }
    const QString detail = field(result, PG_DIAG_MESSAGE_DETAIL);
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + u')';
    if (text.isEmpty())
        text = QStringLiteral("error desconocido de PostgreSQL");
    return text;
}

void TParamValues::Set(const std::vector<QVariant> &values)
{
    const size_t n = values.size();
    // m_text owns the bytes that m_pointers refers to. It gets its full size before any pointer is
    // taken, and must not change until libpq has finished with the call.
    m_text.assign(n, QByteArray());
    m_pointers.assign(n, nullptr);
    m_lengths.assign(n, 0);
    m_formats.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const QVariant &v = values[i];
        // The pointer stays nullptr, which libpq sends as SQL NULL; an empty string has a valid
        // pointer and length 0.
        if (v.isNull())
            continue;
        QByteArray &t = m_text[i];
        switch (v.typeId()) {
        case QMetaType::LongLong: case QMetaType::Int: case QMetaType::Bool:
            // Booleans go out as "1" or "0".
            t = QByteArray::number(v.toLongLong());
            break;
        case QMetaType::Double: {
            // The three special values use the spellings that ParseFloat recognises. Finite
            // numbers get the fewest digits that read back as the same double, so 0.1 goes out as
            // "0.1".
            const double d = v.toDouble();
            if (std::isnan(d))
                t = "NaN";
            else if (std::isinf(d))
                t = d > 0 ? "Infinity" : "-Infinity";
            else
                t = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
            break;
        }
        case QMetaType::QByteArray:
            t = v.toByteArray();
            // Format 1 marks the value as binary. The length is then what tells libpq where it
            // ends, so zero bytes inside are kept.
            m_formats[i] = 1;
            break;
        default:
            t = v.toString().toUtf8();
            break;
        }
        // An empty array's data pointer is still valid (a shared empty buffer).
        m_pointers[i] = t.constData();
        m_lengths[i] = int(t.size());
    }
}

// Sets only the members that the type determines, so the caller passes a freshly constructed
// TColumnInfo, as TCursor::Describe does.
void DescribeColumn(const PGresult *result, int column, TColumnInfo &c)
{
    const Oid type = PQftype(result, column);
    const int modifier = PQfmod(result, column);
    const bool computed = PQftable(result, column) == InvalidOid;
    // VARCHAR(20) has modifier 24, giving 20. A column without a declared length has modifier -1,
    // giving 0.
    const int length = modifier >= kVarHeader ? modifier - kVarHeader : 0;
    switch (type) {
    case Int2Oid: c.DataType = ftSmallint; break;
    case Int4Oid: case OidOid: c.DataType = ftInteger; break;
    // The sum or count of a query has no table behind it and so takes the ftUnknown branch.
    case Int8Oid: c.DataType = computed ? ftUnknown : ftLargeint; break;
    case BoolOid: c.DataType = ftBoolean; break;
    case Float4Oid: case Float8Oid: case NumericOid: c.DataType = ftFloat; break;
    case DateOid: c.DataType = ftDate; break;
    case TimeOid: c.DataType = ftTime; break;
    case TimestampOid: case TimestampTzOid: c.DataType = ftDateTime; break;
    case ByteaOid: c.DataType = ftBlob; break;
    case BpcharOid:
        c.DataType = ftFixedChar;
        c.FixedChar = true;
        // A fixed-width column whose length is not known is given width 1 rather than 0.
        c.Size = length > 0 ? length : 1;
        break;
    case CharOid:
        c.DataType = ftFixedChar;
        c.FixedChar = true;
        c.Size = 1;
        break;
    case VarcharOid:
        c.DataType = ftString;
        c.Size = length;
        break;
    case NameOid:
        c.DataType = ftString;
        c.Size = 63;
        break;
    case TextOid:
        c.DataType = computed ? ftString : ftMemo;
        break;
    default:
        c.DataType = ftString;
        break;
    }
}

// Decides how TCursor::Text treats a cell, so a new kind needs a look at the switch there too.
// DATE and TIME have no kind of their own and pass through as the server wrote them.
TCellKind CellKindOf(Oid type)
{
    switch (type) {
    case Int2Oid: case Int4Oid: case Int8Oid: case OidOid: return TCellKind::Integer;
    case BoolOid: return TCellKind::Boolean;
    case Float4Oid: case Float8Oid: case NumericOid: return TCellKind::Float;
    case ByteaOid: return TCellKind::Bytes;
    case BpcharOid: case CharOid: return TCellKind::FixedText;
    case TimestampOid: return TCellKind::DateTime;
    default: return TCellKind::Text;
    }
}

// Needs no terminator. Text that is empty, not numeric or out of range leaves the 0 in place,
// without an error. The "t" of a boolean would also give 0, hence the separate Boolean kind.
int64_t ParseInt(QByteArrayView text)
{
    int64_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

double ParseFloat(QByteArrayView text)
{
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    double v = 0;
    // from_chars ignores the locale, so the decimal point is a dot everywhere: "12.50" gives 12.5.
    // Unreadable text gives 0.
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Returns a view into the same memory, valid only as long as the argument's data. A text of blanks
// alone becomes empty.
QByteArrayView TrimFixed(QByteArrayView text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return text.first(n);
}

QByteArray UnescapeBytes(QByteArrayView text)
{
    // PQunescapeBytea needs a terminated text; libpq's values always are.
    size_t length = 0;
    unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text.data()), &length);
    if (!raw)
        return QByteArray();
    // The bytes are copied because libpq allocated the buffer and PQfreemem must release it.
    QByteArray out(reinterpret_cast<const char *>(raw), qsizetype(length));
    PQfreemem(raw);
    return out;
}

namespace {

// Shared by all cursors, since several may use one connection and a server-side name must be
// unique within its session.
std::atomic<int> g_statementCounter{0};

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The words of a statement outside literals and comments, by their lower-case form.
QHash<QString, QString> spellings(const QString &sql)
{
    QHash<QString, QString> words;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // The contents of a '...' literal are skipped, while a "..." name is stored with its case
        // intact, because the server does not fold quoted names.
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n && sql[j] != c)
                ++j;
            if (c == u'"' && j > i + 1) {
                // A quoted name is its own spelling.
                const QString name = sql.mid(i + 1, j - i - 1);
                if (!words.contains(name))
                    words.insert(name, name);
            }
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (isWordStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isWordPart(sql[j]))
                ++j;
            const QString word = sql.mid(i, j - i);
            // The server returns CodCli as codcli, so the lower-case key leads Describe back to
            // the spelling CodCli.
            const QString key = word.toLower();
            if (!words.contains(key))
                words.insert(key, word);   // the select list comes first
            i = j;
        } else {
            ++i;
        }
    }
    return words;
}

} // namespace

// Release may talk to the server here, so the connection must still exist unless the cursor was
// released earlier.
TCursor::~TCursor()
{
    Release(true);
}

// Sends nothing to the server: a syntax error appears only at Run. The old statement is released
// first, so an empty text leaves the cursor unprepared.
void TCursor::Prepare(PGconn *connection, const QString &sql, const QString &spelled)
{
    Release(true);
    if (sql.trimmed().isEmpty())
        throw rtl::EDatabaseError(QStringLiteral("La sentencia está vacía"));
    m_connection = connection;
    m_sql = sql.toUtf8();
    m_spelling = spellings(spelled);
}

void TCursor::Release(bool deallocate)
{
    CloseRows();
    // Inside a failed transaction the server rejects DEALLOCATE, so it is not sent. The name then
    // lasts until the session ends, which causes no clash because the counter gives each statement
    // a new one.
    if (deallocate && m_connection && !m_name.isEmpty() && PQstatus(m_connection) == CONNECTION_OK
        && PQtransactionStatus(m_connection) != PQTRANS_INERROR) {
        PQclear(PQexec(m_connection, QByteArray("DEALLOCATE " + m_name).constData()));
    }
    m_name.clear();
    m_runs = 0;
    m_connection = nullptr;
}

void TCursor::CloseRows()
{
    if (m_result)
        PQclear(m_result);
    m_result = nullptr;
    // Before the first row; Next moves to row 0.
    m_row = -1;
}

int TCursor::Run(const std::vector<QVariant> &values)
{
    CloseRows();
    if (!m_connection)
        throw rtl::EDatabaseError(QStringLiteral("No hay sentencia preparada"));
    m_values.Set(values);
    const int n = m_values.Count();
    // The first run makes m_runs 1 and goes through PQexecParams; the second makes it 2 and
    // prepares a name. Once m_name is set the count stops. If preparing fails the name stays
    // empty, and the next run tries again.
    if (m_name.isEmpty() && ++m_runs >= 2) {
        // The name is all lower case because Release writes it unquoted in DEALLOCATE, where the
        // server folds it, while PQprepare takes it literally.
        const QByteArray name = "nv_" + QByteArray::number(++g_statementCounter);
        PGresult *prepared = PQprepare(m_connection, name.constData(), m_sql.constData(), n, nullptr);
        const bool ok = Succeeded(prepared);
        const QString message = ok ? QString() : ErrorText(m_connection, prepared);
        PQclear(prepared);
        if (!ok)
            throw rtl::EDatabaseError(message);
        m_name = name;
    }
    // The final 0 asks for results in text form, which the cell readers expect. No parameter types
    // are given, so the server infers them.
    PGresult *r = m_name.isEmpty()
                      ? PQexecParams(m_connection, m_sql.constData(), n, nullptr, m_values.Values(),
                                     m_values.Lengths(), m_values.Formats(), 0)
                      : PQexecPrepared(m_connection, m_name.constData(), n, m_values.Values(), m_values.Lengths(),
                                       m_values.Formats(), 0);
    if (!Succeeded(r)) {
        // Message and SQLSTATE are copied before PQclear frees them. m_result is still null, so
        // Next returns false after a failed run.
        const QString message = ErrorText(m_connection, r);
        const QString state = field(r, PG_DIAG_SQLSTATE);
        PQclear(r);
        throw rtl::EDatabaseError(message, state);
    }
    m_result = r;
    const int columns = PQnfields(r);
    m_kinds.resize(size_t(columns));
    m_texts.resize(size_t(columns));
    for (int i = 0; i < columns; ++i)
        m_kinds[size_t(i)] = CellKindOf(PQftype(r, i));
    // Anything that answers with rows returns 0, an INSERT with RETURNING included.
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
        return 0;
    // The count is an empty string for commands that have none, such as CREATE TABLE.
    const char *changed = PQcmdTuples(r);
    return changed && *changed ? std::atoi(changed) : 0;
}

void TCursor::Describe(std::vector<TColumnInfo> &columns) const
{
    const int n = m_result ? PQnfields(m_result) : 0;
    columns.assign(size_t(n), TColumnInfo());
    for (int i = 0; i < n; ++i) {
        TColumnInfo &c = columns[size_t(i)];
        const QString name = QString::fromUtf8(PQfname(m_result, i));
        // A name the caller did not write, as with "select *", is given in upper case: codcli
        // becomes CODCLI.
        c.Name = m_spelling.value(name, name.toUpper());
        DescribeColumn(m_result, i, c);
    }
}

bool TCursor::Next()
{
    if (!m_result)
        return false;
    // With two rows m_row goes -1, 0, 1, 2 and stays at 2, so further calls keep returning false.
    if (m_row < PQntuples(m_result))
        ++m_row;
    return m_row < PQntuples(m_result);
}

// Valid only after Next has returned true. NULL also reads as empty text, so ask IsNull first.
// Apart from rewritten date-times, the view points into m_result and ends with CloseRows or the
// next Run.
QByteArrayView TCursor::Text(int column) const
{
    const QByteArrayView text(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
    switch (m_kinds[size_t(column)]) {
    case TCellKind::FixedText:
        return TrimFixed(text);
    case TCellKind::DateTime: {
        // The server leaves out a zero fraction and trailing zeros of the milliseconds.
        rtl::TDateTime value = 0;
        // A text of 23 characters already has three decimals and is returned as it is. "2024-01-15
        // 10:30:00.5" is rewritten to end in ".500", and a value that cannot be parsed, such as
        // "infinity", is passed on unchanged.
        if (text.size() == 23 || !TryIsoToDateTime(text, value))
            return text;
        // Each column has its own buffer, so views of two date-time columns in one row can be held
        // together.
        QByteArray &out = m_texts[size_t(column)];
        out = DateTimeToIso(value).toLatin1();
        return out;
    }
    default:
        return text;
    }
}

} // namespace db::pg
