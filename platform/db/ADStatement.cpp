#include "platform/db/ADStatement.h"

#include "platform/db/ADConnection.h"
#include "platform/db/SqlDateTime.h"
#include "platform/rtl/Exceptions.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>
#include <cmath>
#include <sqlite3.h>

namespace db {

namespace {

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
    QStringView inner = QStringView(decl).mid(open + 1, close < 0 ? -1 : close - open - 1);
    const qsizetype comma = inner.indexOf(u',');
    if (comma >= 0)
        inner = inner.left(comma);
    bool ok = false;
    const int n = inner.trimmed().toInt(&ok);
    return ok ? n : 0;
}

void kindFromDeclared(const QString &declared, TColumnInfo &c)
{
    const QString t = declared.trimmed().toUpper();
    if (t.isEmpty())
        return;
    const QString base = t.left(t.indexOf(u'(') < 0 ? t.size() : t.indexOf(u'(')).trimmed();
    auto is = [&](const char16_t *s) { return base == QStringView(s); };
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
    if (is(u"SMALLINT") || is(u"INT2") || is(u"TINYINT")) { c.DataType = ftSmallint; return; }
    if (is(u"BIGINT") || is(u"INT8")) { c.DataType = ftLargeint; return; }
    if (base.contains(u"INT")) { c.DataType = ftInteger; return; }
    if (base.contains(u"BOOL")) { c.DataType = ftBoolean; return; }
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
        c.DataType = f.length() > 0 ? ftString : ftMemo;
        c.Size = f.length() > 0 ? f.length() : 0;
        break;
    default: break;
    }
    c.Required = f.requiredStatus() == QSqlField::Required;
}

QVariant isoOrStamp(bool sqlite, rtl::TDateTime v)
{
    const QString iso = DateTimeToIso(v);
    if (sqlite)
        return iso;
    return QDateTime::fromString(iso, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

double stampToDateTime(const QDateTime &dt)
{
    rtl::TDateTime v = 0;
    TryIsoToDateTime(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), v);
    return v;
}

} // namespace

struct TADStatement::Impl
{
    QSqlQuery query;
    bool prepared = false;
    bool sqlite = false;
    std::vector<QVariant> values;
    bool refined = false;
    QMetaObject::Connection closeLink;
};

TADStatement::TADStatement(TADConnection &connection) : d(std::make_unique<Impl>()), m_connection(&connection)
{
    d->closeLink = QObject::connect(&connection, &TADConnection::aboutToClose, [impl = d.get(), this]() {
        impl->query = QSqlQuery();
        impl->prepared = false;
        m_open = false;
    });
}

TADStatement::~TADStatement()
{
    QObject::disconnect(d->closeLink);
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
    m_open = false;
    m_columns.clear();
    m_sql = sql;
    m_parsed = ParseSql(sql);
    d->values.assign(m_parsed.Names.size(), QVariant());
    d->sqlite = conn.IsSQLite();
    d->query = QSqlQuery(conn.Database());
    d->query.setForwardOnly(true);
    d->prepared = false;
    if (!d->query.prepare(m_parsed.Positional))
        throw rtl::EDatabaseError(errorText(d->query.lastError()));
    d->prepared = true;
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
    d->values[size_t(index)] = isoOrStamp(d->sqlite, value);
}

void TADStatement::BindText(int index, const QString &value)
{
    checkIndex(index, ParamCount());
    d->values[size_t(index)] = QVariant(value.isNull() ? QString(QStringLiteral("")) : value);
}

void TADStatement::BindBytes(int index, const QByteArray &value)
{
    checkIndex(index, ParamCount());
    d->values[size_t(index)] = QVariant(value);
}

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
        case rtl::varSingle: case rtl::varDouble: case rtl::varCurrency: case rtl::varDecimal:
            BindFloat(index, v.AsDouble()); return;
        case rtl::varUInt64: BindFloat(index, v.AsDouble()); return;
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

int TADStatement::Execute()
{
    CloseCursor();
    run();
    const int rows = d->query.numRowsAffected();
    d->query.finish();
    return rows;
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
    for (size_t pos = 0; pos < m_parsed.Occurrence.size(); ++pos)
        d->query.bindValue(int(pos), d->values[size_t(m_parsed.Occurrence[pos])]);
    if (!d->query.exec()) {
        const QString msg = errorText(d->query.lastError());
        d->query.finish();
        throw rtl::EDatabaseError(msg);
    }
}

void TADStatement::Open()
{
    CloseCursor();
    run();
    m_open = true;
    d->refined = false;
    m_columns.clear();
    const QSqlRecord rec = d->query.record();
    sqlite3_stmt *stmt = nullptr;
    if (d->sqlite) {
        const QVariant h = d->query.result()->handle();
        if (qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
            stmt = *static_cast<sqlite3_stmt *const *>(h.constData());
    }
    m_columns.resize(size_t(rec.count()));
    for (int i = 0; i < rec.count(); ++i) {
        TColumnInfo &c = m_columns[size_t(i)];
        c.Name = rec.fieldName(i);
        if (stmt) {
            const char *decl = sqlite3_column_decltype(stmt, i);
            if (decl)
                kindFromDeclared(QString::fromUtf8(decl), c);
        } else {
            kindFromQt(rec.field(i), c);
        }
    }
}

bool TADStatement::Next()
{
    if (!m_open)
        return false;
    if (!d->query.next()) {
        if (d->query.lastError().isValid()) {
            const QString msg = errorText(d->query.lastError());
            CloseCursor();
            throw rtl::EDatabaseError(msg);
        }
        // Columns that no row typed stay texts.
        for (TColumnInfo &c : m_columns)
            if (c.DataType == ftUnknown)
                c.DataType = ftString;
        d->refined = true;
        return false;
    }
    if (!d->refined) {
        for (size_t i = 0; i < m_columns.size(); ++i) {
            TColumnInfo &c = m_columns[i];
            if (c.DataType != ftUnknown)
                continue;
            const QVariant v = d->query.value(int(i));
            switch (v.typeId()) {
            case QMetaType::LongLong: case QMetaType::Int: {
                const qlonglong n = v.toLongLong();
                c.DataType = (n >= INT32_MIN && n <= INT32_MAX) ? ftInteger : ftLargeint;
                break;
            }
            case QMetaType::Double: c.DataType = ftFloat; break;
            case QMetaType::QByteArray: c.DataType = ftBlob; break;
            default:
                if (v.isNull())
                    continue; // a later row may tell
                c.DataType = ftString;
                break;
            }
        }
        bool all = true;
        for (const TColumnInfo &c : m_columns)
            all = all && c.DataType != ftUnknown;
        d->refined = all;
    }
    return true;
}

void TADStatement::CloseCursor()
{
    if (m_open)
        d->query.finish();
    m_open = false;
}

const TColumnInfo &TADStatement::Column(int index) const
{
    checkIndex(index, ColumnCount());
    return m_columns[size_t(index)];
}

int TADStatement::ColumnIndex(const QString &name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant TADStatement::QtValue(int column) const
{
    return d->query.value(column);
}

bool TADStatement::IsNull(int column) const
{
    return d->query.isNull(column);
}

int64_t TADStatement::AsInt64(int column) const
{
    const QVariant v = d->query.value(column);
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double: return int64_t(std::nearbyint(v.toDouble()));
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    default: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (ok)
            return n;
        const double f = v.toDouble(&ok);
        if (ok)
            return int64_t(std::nearbyint(f));
        throw rtl::EConvertError(QStringLiteral("'%1' no es un valor entero válido").arg(v.toString()));
    }
    }
}

double TADStatement::AsFloat(int column) const
{
    const QVariant v = d->query.value(column);
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double f = v.toDouble(&ok);
    if (!ok)
        throw rtl::EConvertError(QStringLiteral("'%1' no es un valor de punto flotante válido").arg(v.toString()));
    return f;
}

rtl::TDateTime TADStatement::AsDateTime(int column) const
{
    const QVariant v = d->query.value(column);
    if (v.isNull())
        return 0.0;
    switch (v.typeId()) {
    case QMetaType::QDateTime: return stampToDateTime(v.toDateTime());
    case QMetaType::QDate: return stampToDateTime(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::Double: case QMetaType::LongLong: case QMetaType::Int: return v.toDouble();
    default: {
        rtl::TDateTime r = 0;
        const QString s = v.toString();
        if (TryIsoToDateTime(s, r))
            return r;
        if (s.isEmpty())
            return 0.0;
        throw rtl::EConvertError(QStringLiteral("'%1' no es una fecha y hora válida").arg(s));
    }
    }
}

QString TADStatement::AsText(int column) const
{
    const QVariant v = d->query.value(column);
    if (v.isNull())
        return QString();
    if (column < ColumnCount() && IsDateTimeType(m_columns[size_t(column)].DataType)
        && v.typeId() == QMetaType::QDateTime)
        return DateTimeToIso(AsDateTime(column));
    return v.toString();
}

QByteArray TADStatement::AsBytes(int column) const
{
    const QVariant v = d->query.value(column);
    if (v.isNull())
        return QByteArray();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return v.toString().toUtf8();
}

rtl::Variant TADStatement::Value(int column) const
{
    const QVariant v = d->query.value(column);
    if (v.isNull())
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
    return rtl::Variant::FromQVariant(v);
}

} // namespace db
