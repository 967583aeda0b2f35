#include "platform/db/ADStatement.h"

#include "platform/db/ADConnection.h"
#include "platform/db/PgNative.h"
#include "platform/db/SqlDateTime.h"
#include "platform/rtl/Exceptions.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QLocale>
#include <QSqlDriver>
#include <QStringEncoder>
#include <QSqlResult>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <new>
#include <sqlite3.h>

namespace db {

namespace {

// Takes the database's own message first, then the driver's, then Qt's combined text, so the
// caller gets the most specific one that is not blank.
QString errorText(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

// Size in parentheses of a declared type, 0 without.
int declaredSize(const QString &decl)
{
    const qsizetype open = decl.indexOf(u'(');
    if (open < 0)
        return 0;
    const qsizetype close = decl.indexOf(u')', open);
    // Without a closing parenthesis the rest of the string is taken. "NUMERIC(10,2)" gives "10,2"
    // here and 10 after the cut at the comma; a size that is not a plain number, as in "(20
    // CHAR)", ends as 0.
    QStringView inner = QStringView(decl).mid(open + 1, close < 0 ? -1 : close - open - 1);
    const qsizetype comma = inner.indexOf(u',');
    if (comma >= 0)
        inner = inner.left(comma);
    bool ok = false;
    const int n = inner.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Maps a declared type to a column kind by its upper-cased name without the parentheses. The tests
// run from narrow to broad, so their order matters. A name that matches nothing leaves the column
// ftUnknown, and Next then settles it from the data.
void kindFromDeclared(const QString &declared, TColumnInfo &c)
{
    const QString t = declared.trimmed().toUpper();
    if (t.isEmpty())
        return;
    const QString base = t.left(t.indexOf(u'(') < 0 ? t.size() : t.indexOf(u'(')).trimmed();
    auto is = [&](const char16_t *s) { return base == QStringView(s); };
    // "VARCHAR(40)" and "CHARACTER VARYING(40)" both become ftString of 40, while "CHAR(3)"
    // becomes ftFixedChar of 3. A bare "CHAR" counts as one character, and a bare "VARCHAR" keeps
    // size 0, meaning no limit.
    if (base.contains(u"CHAR")) {
        const bool varying = base.contains(u"VAR") || base.contains(u"VARYING");
        c.Size = declaredSize(t);
        if (varying) {
            c.DataType = ftString;
        } else {
            c.DataType = ftFixedChar;
            c.FixedChar = true;
            if (c.Size == 0)
                c.Size = 1;
        }
        return;
    }
    // The exact integer names must come before the contains("INT") test below, which would
    // otherwise turn SMALLINT and BIGINT into ftInteger too.
    if (is(u"SMALLINT") || is(u"INT2") || is(u"TINYINT")) { c.DataType = ftSmallint; return; }
    if (is(u"BIGINT") || is(u"INT8")) { c.DataType = ftLargeint; return; }
    if (base.contains(u"INT")) { c.DataType = ftInteger; return; }
    if (base.contains(u"BOOL")) { c.DataType = ftBoolean; return; }
    // Matched by prefix so that variants such as "TIMESTAMP WITH TIME ZONE" are covered; DATE and
    // TIME need an exact match, or they would be confused with these.
    if (base.startsWith(u"DATETIME") || base.startsWith(u"TIMESTAMP")) { c.DataType = ftDateTime; return; }
    if (is(u"DATE")) { c.DataType = ftDate; return; }
    if (is(u"TIME")) { c.DataType = ftTime; return; }
    if (base.contains(u"DOUBLE") || base.contains(u"FLOAT") || base.contains(u"REAL") || base.contains(u"NUMERIC")
        || base.contains(u"DECIMAL") || base.contains(u"MONEY")) {
        c.DataType = ftFloat;
        return;
    }
    if (base.contains(u"BLOB") || base.contains(u"BINARY") || is(u"BYTEA") || is(u"IMAGE")) { c.DataType = ftBlob; return; }
    if (base.contains(u"TEXT") || base.contains(u"CLOB") || base.contains(u"MEMO")) { c.DataType = ftMemo; return; }
}

void kindFromQt(const QSqlField &f, TColumnInfo &c)
{
    switch (f.metaType().id()) {
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::SChar: case QMetaType::UChar:
        c.DataType = ftSmallint; break;
    case QMetaType::Int: case QMetaType::UInt: c.DataType = ftInteger; break;
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
        c.DataType = ftLargeint; break;
    case QMetaType::Double: case QMetaType::Float: c.DataType = ftFloat; break;
    case QMetaType::Bool: c.DataType = ftBoolean; break;
    case QMetaType::QDate: c.DataType = ftDate; break;
    case QMetaType::QTime: c.DataType = ftTime; break;
    case QMetaType::QDateTime: c.DataType = ftDateTime; break;
    case QMetaType::QByteArray: c.DataType = ftBlob; break;
    case QMetaType::QString:
        // A text field for which the driver reports no positive length counts as unlimited, hence
        // a memo of size 0.
        c.DataType = f.length() > 0 ? ftString : ftMemo;
        c.Size = f.length() > 0 ? f.length() : 0;
        break;
    default: break;
    }
    c.Required = f.requiredStatus() == QSqlField::Required;
}

// Gives the form in which a date-time is bound: ISO text for SQLite, a QDateTime elsewhere. Both
// go through the same ISO string, so the two forms agree to the millisecond.
QVariant isoOrStamp(bool sqlite, rtl::TDateTime v)
{
    const QString iso = DateTimeToIso(v);
    if (sqlite)
        return iso;
    return QDateTime::fromString(iso, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// The way back from a driver's timestamp, through the same ISO layout that isoOrStamp uses.
double stampToDateTime(const QDateTime &dt)
{
    rtl::TDateTime v = 0;
    TryIsoToDateTime(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), v);
    return v;
}

} // namespace

struct TADStatement::Impl
{
    // Qt path
    QSqlQuery query;
    // SQLite path
    sqlite3 *native = nullptr;
    sqlite3_stmt *stmt = nullptr;
    bool sqlite = false;   // native SQLite cursor
    // PostgreSQL path
    pg::TCursor pgCursor;
    bool pgsql = false;
    bool isoDates = false; // date-times as ISO text
    bool prepared = false;
    std::vector<QVariant> values;
    bool refined = false;
    mutable std::vector<QByteArray> utf8; // Qt path: texts of the current row as UTF-8
    QByteArray textBuffer;                // SQLite path: a bound text in UTF-8
    QStringEncoder utf8Encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    QMetaObject::Connection closeLink;

    void release(bool deallocate = true)
    {
        if (stmt)
            sqlite3_finalize(stmt);
        stmt = nullptr;
        native = nullptr;
        query = QSqlQuery();
        pgCursor.Release(deallocate);
        prepared = false;
    }
    QString nativeError() const
    {
        return native ? QString::fromUtf8(sqlite3_errmsg(native)) : QStringLiteral("sin conexión");
    }
    void bindNative(int pos, const QVariant &v)
    {
        int rc;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, pos);
        } else {
            switch (v.typeId()) {
            case QMetaType::LongLong: case QMetaType::Int: case QMetaType::Bool:
                rc = sqlite3_bind_int64(stmt, pos, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(stmt, pos, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob64(stmt, pos, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Sent as UTF-8, the database's own encoding, through a buffer kept across
                // binds: bound as UTF-16 the text would be copied and then converted again
                // when the row is written.
                const QString t = v.typeId() == QMetaType::QString ? *static_cast<const QString *>(v.constData())
                                                                   : v.toString();
                textBuffer.resize(std::max<qsizetype>(textBuffer.size(), utf8Encoder.requiredSpace(t.size())));
                const char *end = utf8Encoder.appendToBuffer(textBuffer.data(), t);
                rc = sqlite3_bind_text(stmt, pos, textBuffer.constData(), int(end - textBuffer.constData()),
                                       SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throw rtl::EDatabaseError(nativeError());
    }
};

TADStatement::TADStatement(TADConnection &connection) : d(std::make_unique<Impl>()), m_connection(&connection)
{
    d->closeLink = QObject::connect(&connection, &TADConnection::aboutToClose, [impl = d.get(), this]() {
        impl->release(false);
        m_open = false;
    });
}

TADStatement::~TADStatement()
{
    QObject::disconnect(d->closeLink);
    if (m_connection)
        d->release();
    else if (d->stmt)
        d->stmt = nullptr; // the connection finalized it when it closed
    else
        d->pgCursor.Release(false);
}

TADConnection &TADStatement::Connection() const
{
    if (!m_connection)
        throw rtl::EDatabaseError(QStringLiteral("La conexión de la sentencia ya no existe"));
    return *m_connection;
}

void TADStatement::Prepare(const QString &sql)
{
    TADConnection &conn = Connection();
    conn.CheckActive();
    CloseCursor();
    d->release();
    m_columns.clear();
    m_sql = sql;
    m_parsed = ParseSql(sql);
    d->values.assign(m_parsed.Names.size(), QVariant());
    d->pgsql = conn.IsPostgreSQL();
    d->isoDates = conn.IsSQLite() || d->pgsql;
    d->sqlite = conn.IsSQLite() && conn.Param(QStringLiteral("Cursor")).compare(u"Qt", Qt::CaseInsensitive) != 0;
    if (d->pgsql) {
        PGconn *native = pg::Handle(conn.Database());
        if (!native)
            throw rtl::EDatabaseError(QStringLiteral("Sin acceso a la base de datos PostgreSQL"));
        d->pgCursor.Prepare(native, m_parsed.Numbered, sql);
    } else if (d->sqlite) {
        const QVariant h = conn.Database().driver()->handle();
        if (qstrcmp(h.typeName(), "sqlite3*") == 0)
            d->native = *static_cast<sqlite3 *const *>(h.constData());
        if (!d->native)
            throw rtl::EDatabaseError(QStringLiteral("Sin acceso a la base de datos SQLite"));
        const QByteArray text = m_parsed.Positional.toUtf8();
        if (sqlite3_prepare_v2(d->native, text.constData(), int(text.size()), &d->stmt, nullptr) != SQLITE_OK) {
            const QString msg = d->nativeError();
            d->release();
            throw rtl::EDatabaseError(msg);
        }
        if (!d->stmt) { // only blanks or comments
            d->release();
            throw rtl::EDatabaseError(QStringLiteral("La sentencia está vacía"));
        }
    } else {
        d->query = QSqlQuery(conn.Database());
        d->query.setForwardOnly(true);
        if (!d->query.prepare(m_parsed.Positional))
            throw rtl::EDatabaseError(errorText(d->query.lastError()));
    }
    d->prepared = true;
}

// For other drivers the text is reduced to its bare words. "SELECT a INTO t FROM u" is refused
// because of INTO, and a statement starting with WITH is refused because its first word is not
// SELECT. An unprepared statement counts as not read-only.
bool TADStatement::ReadOnly() const
{
    if (!d->prepared)
        return false;
    if (d->sqlite)
        return sqlite3_stmt_readonly(d->stmt) != 0;
    // Outside literals and comments (markers are already "?"), the first word and no INTO.
    const QString text = m_parsed.Positional;
    QString words;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Quoted content is skipped, so a column named "INTO" or a literal 'into' does not count.
        // A doubled quote closes and reopens at once, which gives the same result.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            words += u' ';
        } else if (c == u'-' && i + 1 < text.size() && text[i + 1] == u'-') {
            while (i < text.size() && text[i] != u'\n')
                ++i;
            words += u' ';
        } else if (c == u'/' && i + 1 < text.size() && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            // Leaves i on the closing slash, and the loop's increment steps past it. An
            // unterminated comment swallows the rest of the text.
            i = end < 0 ? text.size() : end + 1;
            words += u' ';
        } else {
            // The underscore counts as part of a word, so PAID_INTO stays one word and is not
            // mistaken for INTO.
            words += c.isLetterOrNumber() || c == u'_' ? c.toUpper() : QChar(u' ');
        }
    }
    const QStringList list = words.split(u' ', Qt::SkipEmptyParts);
    return !list.isEmpty() && list.first() == u"SELECT" && !list.contains(QStringLiteral("INTO"));
}

QString TADStatement::ParamName(int index) const
{
    if (index < 0 || index >= ParamCount())
        throw rtl::EListError(QStringLiteral("Índice de lista fuera de los límites (%1)").arg(index));
    return m_parsed.Names[index];
}

int TADStatement::ParamIndex(const QString &name) const
{
    for (int i = 0; i < m_parsed.Names.size(); ++i)
        if (m_parsed.Names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The callers convert the index to size_t right after this check, where a negative one would wrap
// to a huge position.
static void checkIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw rtl::EListError(QStringLiteral("Índice de lista fuera de los límites (%1)").arg(index));
}

void TADStatement::BindNull(int index)
{
    checkIndex(index, ParamCount());
    d->values[size_t(index)] = QVariant();
}

// Like the other Bind methods it merely stores the value. The database sees it at the next run, so
// an open cursor is not affected.
void TADStatement::BindInt(int index, int64_t value)
{
    checkIndex(index, ParamCount());
    d->values[size_t(index)] = QVariant(qlonglong(value));
}

void TADStatement::BindFloat(int index, double value)
{
    checkIndex(index, ParamCount());
    d->values[size_t(index)] = QVariant(value);
}

void TADStatement::BindDateTime(int index, rtl::TDateTime value)
{
    checkIndex(index, ParamCount());
    // Decided by isoDates and not by sqlite, so that both SQLite routes write dates in the same
    // form.
    d->values[size_t(index)] = isoOrStamp(d->isoDates, value);
}

void TADStatement::BindText(int index, const QString &value)
{
    checkIndex(index, ParamCount());
    // A null QString is stored as an empty text, which keeps it apart from the SQL NULL of
    // BindNull.
    d->values[size_t(index)] = QVariant(value.isNull() ? QStringLiteral("") : value);
}

void TADStatement::BindBytes(int index, const QByteArray &value)
{
    checkIndex(index, ParamCount());
    d->values[size_t(index)] = QVariant(value);
}

// Chooses the stored form from the type hint, or from the variant's own kind when the hint is
// ftUnknown. Null and empty are handled before either, so a hint cannot turn them into 0 or an
// empty text.
void TADStatement::Bind(int index, const rtl::Variant &value, TFieldType type)
{
    checkIndex(index, ParamCount());
    const rtl::Variant &v = value.Deref();
    if (v.IsEmptyOrNull()) {
        BindNull(index);
        return;
    }
    if (v.IsArray())
        throw rtl::EDatabaseError(QStringLiteral("El parámetro '%1' no admite una matriz").arg(ParamName(index)));
    if (type == ftUnknown) {
        switch (v.BaseType()) {
        case rtl::varDate: BindDateTime(index, v.AsDateTime()); return;
        case rtl::varBoolean: BindInt(index, v.AsBoolean() ? 1 : 0); return;
        // varUInt64 goes as a double because its upper half does not fit the int64_t of BindInt.
        case rtl::varSingle: case rtl::varDouble: case rtl::varCurrency: case rtl::varDecimal: case rtl::varUInt64:
            BindFloat(index, v.AsDouble());
            return;
        default:
            if (v.IsOrdinal()) {
                BindInt(index, v.AsInt64());
                return;
            }
            BindText(index, v.AsString());
            return;
        }
    }
    if (type == ftBoolean)
        BindInt(index, v.AsBoolean() ? 1 : 0);
    else if (IsIntegerType(type))
        BindInt(index, v.AsInt64());
    else if (IsFloatType(type))
        BindFloat(index, v.AsDouble());
    else if (IsDateTimeType(type))
        BindDateTime(index, v.AsDateTime());
    else if (IsBinaryType(type))
        BindBytes(index, v.AsString().toLatin1());
    else
        BindText(index, v.AsString());
}

void TADStatement::Bind(const QString &name, const rtl::Variant &value, TFieldType type)
{
    const int i = ParamIndex(name);
    if (i < 0)
        throw rtl::EDatabaseError(QStringLiteral("Parámetro '%1' no encontrado").arg(name));
    Bind(i, value, type);
}

void TADStatement::ClearBindings()
{
    std::fill(d->values.begin(), d->values.end(), QVariant());
}

void TADStatement::run()
{
    if (!d->prepared) {
        // The connection closed since Prepare: prepare again, keeping the values.
        if (m_sql.isEmpty())
            throw rtl::EDatabaseError(QStringLiteral("No hay sentencia preparada"));
        const std::vector<QVariant> keep = d->values;
        Prepare(m_sql);
        d->values = keep;
    }
    if (d->sqlite) {
        sqlite3_reset(d->stmt);
        for (size_t pos = 0; pos < m_parsed.Occurrence.size(); ++pos)
            d->bindNative(int(pos) + 1, d->values[size_t(m_parsed.Occurrence[pos])]);
        return;
    }
    if (d->pgsql)
        return;
    for (size_t pos = 0; pos < m_parsed.Occurrence.size(); ++pos)
        d->query.bindValue(int(pos), d->values[size_t(m_parsed.Occurrence[pos])]);
    if (!d->query.exec()) {
        const QString msg = errorText(d->query.lastError());
        d->query.finish();
        throw rtl::EDatabaseError(msg);
    }
}

int TADStatement::Execute()
{
    CloseCursor();
    run();
    if (d->pgsql) {
        const int rows = d->pgCursor.Run(d->values);
        d->pgCursor.CloseRows();
        return rows;
    }
    if (d->sqlite) {
        int rc;
        while ((rc = sqlite3_step(d->stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            const QString msg = d->nativeError();
            sqlite3_reset(d->stmt);
            throw rtl::EDatabaseError(msg);
        }
        sqlite3_reset(d->stmt);
        return sqlite3_stmt_readonly(d->stmt) ? 0 : sqlite3_changes(d->native);
    }
    const int rows = d->query.numRowsAffected();
    d->query.finish();
    return rows;
}

void TADStatement::Open()
{
    CloseCursor();
    run();
    m_open = true;
    d->refined = false;
    m_columns.clear();
    if (d->pgsql) {
        d->pgCursor.Run(d->values);
        d->pgCursor.Describe(m_columns);
        d->utf8.assign(m_columns.size(), QByteArray());
        return;
    }
    if (d->sqlite) {
        const int n = sqlite3_column_count(d->stmt);
        m_columns.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            TColumnInfo &c = m_columns[size_t(i)];
            c.Name = QString::fromUtf8(sqlite3_column_name(d->stmt, i));
            if (const char *decl = sqlite3_column_decltype(d->stmt, i))
                kindFromDeclared(QString::fromUtf8(decl), c);
        }
        return;
    }
    const QSqlRecord rec = d->query.record();
    // QSQLITE tells only a handful of kinds: read the declared types from its statement.
    sqlite3_stmt *declared = nullptr;
    if (d->isoDates) {
        const QVariant h = d->query.result()->handle();
        if (qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
            declared = *static_cast<sqlite3_stmt *const *>(h.constData());
    }
    m_columns.resize(size_t(rec.count()));
    for (int i = 0; i < rec.count(); ++i) {
        TColumnInfo &c = m_columns[size_t(i)];
        c.Name = rec.fieldName(i);
        if (declared) {
            if (const char *decl = sqlite3_column_decltype(declared, i))
                kindFromDeclared(QString::fromUtf8(decl), c);
        } else {
            kindFromQt(rec.field(i), c);
        }
    }
    d->utf8.assign(m_columns.size(), QByteArray());
}

bool TADStatement::Next()
{
    if (!m_open)
        return false;
    bool row;
    if (d->pgsql) {
        row = d->pgCursor.Next();
    } else if (d->sqlite) {
        const int rc = sqlite3_step(d->stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            const QString msg = d->nativeError();
            CloseCursor();
            throw rtl::EDatabaseError(msg);
        }
        row = rc == SQLITE_ROW;
    } else {
        row = d->query.next();
        if (!row && d->query.lastError().isValid()) {
            const QString msg = errorText(d->query.lastError());
            CloseCursor();
            throw rtl::EDatabaseError(msg);
        }
    }
    if (!row) {
        // Columns that no row typed stay texts.
        for (TColumnInfo &c : m_columns)
            if (c.DataType == ftUnknown)
                c.DataType = ftString;
        d->refined = true;
        return false;
    }
    if (!d->refined) {
        bool all = true;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            TColumnInfo &c = m_columns[i];
            if (c.DataType != ftUnknown)
                continue;
            switch (CellType(int(i))) {
            case TCellType::Integer: {
                const int64_t n = CellInt(int(i));
                c.DataType = (n >= INT32_MIN && n <= INT32_MAX) ? ftInteger : ftLargeint;
                break;
            }
            case TCellType::Float: c.DataType = ftFloat; break;
            case TCellType::Blob: c.DataType = ftBlob; break;
            case TCellType::Text: c.DataType = ftString; break;
            case TCellType::Null: all = false; break; // a later row may tell
            }
        }
        d->refined = all;
    }
    return true;
}

void TADStatement::CloseCursor()
{
    if (m_open) {
        if (d->pgsql) {
            d->pgCursor.CloseRows();
        } else if (d->sqlite) {
            if (d->stmt)
                sqlite3_reset(d->stmt);
        } else {
            d->query.finish();
        }
    }
    m_open = false;
}

const TColumnInfo &TADStatement::Column(int index) const
{
    checkIndex(index, ColumnCount());
    return m_columns[size_t(index)];
}

// With duplicate names, as a join may give, the first column wins.
int TADStatement::ColumnIndex(const QString &name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

TADStatement::TCellType TADStatement::CellType(int column) const
{
    if (d->pgsql) {
        if (d->pgCursor.IsNull(column))
            return TCellType::Null;
        switch (d->pgCursor.Kind(column)) {
        case pg::TCellKind::Integer: case pg::TCellKind::Boolean: return TCellType::Integer;
        case pg::TCellKind::Float: return TCellType::Float;
        case pg::TCellKind::Bytes: return TCellType::Blob;
        default: return TCellType::Text;
        }
    }
    if (d->sqlite) {
        switch (sqlite3_column_type(d->stmt, column)) {
        case SQLITE_INTEGER: return TCellType::Integer;
        case SQLITE_FLOAT: return TCellType::Float;
        case SQLITE_TEXT: return TCellType::Text;
        case SQLITE_BLOB: return TCellType::Blob;
        default: return TCellType::Null;
        }
    }
    const QVariant v = d->query.value(column);
    if (v.isNull())
        return TCellType::Null;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Bool:
        return TCellType::Integer;
    case QMetaType::Double: case QMetaType::Float:
        return TCellType::Float;
    case QMetaType::QByteArray:
        return TCellType::Blob;
    default:
        return TCellType::Text;
    }
}

int64_t TADStatement::CellInt(int column) const
{
    if (d->pgsql) {
        const QByteArrayView t = d->pgCursor.Text(column);
        switch (d->pgCursor.Kind(column)) {
        case pg::TCellKind::Boolean: return t == "t" ? 1 : 0;
        case pg::TCellKind::Float: return int64_t(std::nearbyint(pg::ParseFloat(t)));
        default: return pg::ParseInt(t);
        }
    }
    if (d->sqlite)
        return sqlite3_column_int64(d->stmt, column);
    return d->query.value(column).toLongLong();
}

double TADStatement::CellFloat(int column) const
{
    if (d->pgsql)
        return d->pgCursor.Kind(column) == pg::TCellKind::Float ? pg::ParseFloat(d->pgCursor.Text(column))
                                                                : double(CellInt(column));
    if (d->sqlite)
        return sqlite3_column_double(d->stmt, column);
    return d->query.value(column).toDouble();
}

QByteArrayView TADStatement::CellUtf8(int column) const
{
    if (d->pgsql)
        return d->pgCursor.Text(column);
    if (d->sqlite) {
        const unsigned char *t = sqlite3_column_text(d->stmt, column);
        return QByteArrayView(reinterpret_cast<const char *>(t), sqlite3_column_bytes(d->stmt, column));
    }
    const QVariant v = d->query.value(column);
    QByteArray &buf = d->utf8[size_t(column)];
    if (v.typeId() == QMetaType::QDateTime)
        buf = DateTimeToIso(stampToDateTime(v.toDateTime())).toUtf8();
    else if (v.typeId() == QMetaType::QDate)
        buf = DateTimeToIso(stampToDateTime(QDateTime(v.toDate(), QTime(0, 0)))).toUtf8();
    else
        buf = v.toString().toUtf8();
    return buf;
}

QByteArrayView TADStatement::CellBytes(int column) const
{
    if (d->pgsql) {
        if (d->pgCursor.Kind(column) != pg::TCellKind::Bytes)
            return d->pgCursor.Text(column);
        QByteArray &buf = d->utf8[size_t(column)];
        buf = pg::UnescapeBytes(d->pgCursor.Text(column));
        return buf;
    }
    if (d->sqlite) {
        const void *b = sqlite3_column_blob(d->stmt, column);
        return QByteArrayView(static_cast<const char *>(b), sqlite3_column_bytes(d->stmt, column));
    }
    QByteArray &buf = d->utf8[size_t(column)];
    buf = d->query.value(column).toByteArray();
    return buf;
}

void TADStatement::RowCells(TCell *cells) const
{
    const int n = int(m_columns.size());
    if (d->sqlite) {
        // One call into the statement a cell: its value is then read through the value
        // routines, which neither lock nor check for a failed allocation again. The
        // connection's lock is held across the row, so the values are protected.
        sqlite3_stmt *st = d->stmt;
        sqlite3_mutex *lock = sqlite3_db_mutex(sqlite3_db_handle(st));
        sqlite3_mutex_enter(lock);
        for (int c = 0; c < n; ++c) {
            TCell &cell = cells[c];
            sqlite3_value *v = sqlite3_column_value(st, c);
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER:
                cell.Type = TCellType::Integer;
                cell.Int = sqlite3_value_int64(v);
                break;
            case SQLITE_FLOAT:
                cell.Type = TCellType::Float;
                cell.Float = sqlite3_value_double(v);
                break;
            case SQLITE_TEXT: {
                cell.Type = TCellType::Text;
                const unsigned char *t = sqlite3_value_text(v);
                if (!t) { // only when the text could not be allocated
                    sqlite3_mutex_leave(lock);
                    throw std::bad_alloc();
                }
                cell.Bytes = QByteArrayView(reinterpret_cast<const char *>(t), sqlite3_value_bytes(v));
                break;
            }
            case SQLITE_BLOB: {
                cell.Type = TCellType::Blob;
                const void *b = sqlite3_value_blob(v);
                cell.Bytes = QByteArrayView(static_cast<const char *>(b), sqlite3_value_bytes(v));
                break;
            }
            default: cell.Type = TCellType::Null; break;
            }
        }
        sqlite3_mutex_leave(lock);
        return;
    }
    for (int c = 0; c < n; ++c) {
        TCell &cell = cells[c];
        cell.Type = CellType(c);
        switch (cell.Type) {
        case TCellType::Integer: cell.Int = CellInt(c); break;
        case TCellType::Float: cell.Float = CellFloat(c); break;
        case TCellType::Text: cell.Bytes = CellUtf8(c); break;
        case TCellType::Blob: cell.Bytes = CellBytes(c); break;
        case TCellType::Null: break;
        }
    }
}

QVariant TADStatement::QtValue(int column) const
{
    if (!d->sqlite && !d->pgsql)
        return d->query.value(column);
    switch (CellType(column)) {
    case TCellType::Null: return QVariant();
    case TCellType::Integer: return QVariant(qlonglong(CellInt(column)));
    case TCellType::Float: return QVariant(CellFloat(column));
    case TCellType::Blob: return QVariant(CellBytes(column).toByteArray());
    case TCellType::Text: return QVariant(QString::fromUtf8(CellUtf8(column)));
    }
    return QVariant();
}

bool TADStatement::IsNull(int column) const
{
    return CellType(column) == TCellType::Null;
}

int64_t TADStatement::AsInt64(int column) const
{
    switch (CellType(column)) {
    case TCellType::Null: return 0;
    case TCellType::Integer: return CellInt(column);
    case TCellType::Float: return int64_t(std::nearbyint(CellFloat(column)));
    default: {
        const QString t = QString::fromUtf8(CellUtf8(column)).trimmed();
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
            return n;
        const double f = t.toDouble(&ok);
        if (ok)
            return int64_t(std::nearbyint(f));
        throw rtl::EConvertError(QStringLiteral("'%1' no es un valor entero válido").arg(t));
    }
    }
}

double TADStatement::AsFloat(int column) const
{
    switch (CellType(column)) {
    case TCellType::Null: return 0.0;
    case TCellType::Integer: return double(CellInt(column));
    case TCellType::Float: return CellFloat(column);
    default: {
        const QString t = QString::fromUtf8(CellUtf8(column)).trimmed();
        bool ok = false;
        const double f = t.toDouble(&ok);
        if (!ok)
            throw rtl::EConvertError(QStringLiteral("'%1' no es un valor de punto flotante válido").arg(t));
        return f;
    }
    }
}

// A numeric cell is taken as the TDateTime value itself. Text is parsed as ISO; blank text reads
// as 0, unlike in AsInt64 and AsFloat, where it is an error.
rtl::TDateTime TADStatement::AsDateTime(int column) const
{
    switch (CellType(column)) {
    case TCellType::Null: return 0.0;
    case TCellType::Integer: return double(CellInt(column));
    case TCellType::Float: return CellFloat(column);
    default: {
        const QByteArrayView t = CellUtf8(column);
        rtl::TDateTime r = 0;
        if (TryIsoToDateTime(t, r))
            return r;
        if (t.trimmed().isEmpty())
            return 0.0;
        throw rtl::EConvertError(QStringLiteral("'%1' no es una fecha y hora válida").arg(QString::fromUtf8(t)));
    }
    }
}

QString TADStatement::AsText(int column) const
{
    switch (CellType(column)) {
    case TCellType::Null: return QString();
    case TCellType::Integer: return QString::number(CellInt(column));
    // Uses the fewest digits that read back to the same double, so 0.1 gives "0.1".
    case TCellType::Float: return QString::number(CellFloat(column), 'g', QLocale::FloatingPointShortest);
    case TCellType::Blob: return QString::fromUtf8(CellBytes(column));
    default: return QString::fromUtf8(CellUtf8(column));
    }
}

// A blob comes back byte for byte; other kinds give the UTF-8 of their text, so the integer 42
// yields the two bytes of "42".
QByteArray TADStatement::AsBytes(int column) const
{
    switch (CellType(column)) {
    case TCellType::Null: return QByteArray();
    case TCellType::Blob: return CellBytes(column).toByteArray();
    default: return AsText(column).toUtf8();
    }
}

// The column's kind decides the variant's type, not the cell: the text "12" in an INTEGER column
// comes back as the int 12. NULL is tested first, as the As methods would turn it into 0 or an
// empty value.
rtl::Variant TADStatement::Value(int column) const
{
    if (IsNull(column))
        return rtl::Variant::Null();
    const TFieldType t = column < ColumnCount() ? m_columns[size_t(column)].DataType : ftUnknown;
    if (IsDateTimeType(t))
        return rtl::Variant::FromDate(AsDateTime(column));
    if (t == ftSmallint)
        return rtl::Variant(short(AsInt64(column)));
    if (t == ftInteger || t == ftAutoInc)
        return rtl::Variant(int(AsInt64(column)));
    if (IsIntegerType(t))
        return rtl::Variant((long long)AsInt64(column));
    if (IsFloatType(t))
        return rtl::Variant(AsFloat(column));
    if (IsBinaryType(t))
        return rtl::Variant::FromAnsiString(QString::fromLatin1(AsBytes(column)));
    // For the remaining kinds, such as text, memo or a column not yet settled, the cell's own kind
    // decides.
    switch (CellType(column)) {
    case TCellType::Integer: return rtl::Variant((long long)CellInt(column));
    case TCellType::Float: return rtl::Variant(CellFloat(column));
    default: return rtl::Variant(AsText(column));
    }
}

} // namespace db
