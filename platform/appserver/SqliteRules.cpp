/*
 * Supplies the name checks and run bounds that guard statements on a SQLite connection. Native
 * extracts the raw handle from Qt's driver, and TStatementBounds works by changing settings on
 * such a handle for as long as the object lives. The name checks are lookups in fixed lists and
 * need no connection.
 */
#include "platform/appserver/SqliteRules.h"

#include "platform/db/ADConnection.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <sqlite3.h>

namespace appserver::sqliterules {

sqlite3 *Native(db::TADConnection &connection)
{
    if (!connection.IsSQLite() || !connection.Connected())
        return nullptr;
    const QVariant handle = connection.Database().driver()->handle();
    // The cast below is only valid if the variant really holds this pointer type, so the type name
    // is compared first.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

bool KnownFunction(const char *name)
{
    // This lists what is allowed, so a function added by SQLite or registered on the connection
    // stays unknown until its name is entered here.
    static const char *const known[] = {
        // scalar
        "abs", "char", "coalesce", "format", "glob", "hex", "ifnull", "iif", "instr", "length", "like",
        "likelihood", "likely", "lower", "ltrim", "max", "min", "nullif", "printf", "quote", "random",
        "replace", "round", "rtrim", "sign", "soundex", "substr", "substring", "trim", "typeof", "unicode",
        "unlikely", "upper",
        // aggregate
        "avg", "count", "group_concat", "sum", "total",
        // window
        "cume_dist", "dense_rank", "first_value", "lag", "last_value", "lead", "nth_value", "ntile",
        "percent_rank", "rank", "row_number",
        // date and time
        "current_date", "current_time", "current_timestamp", "date", "datetime", "julianday", "strftime",
        "time", "unixepoch",
        // math
        "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "ceil", "ceiling", "cos", "cosh", "degrees",
        "exp", "floor", "ln", "log", "log10", "log2", "mod", "pi", "pow", "power", "radians", "sin", "sinh",
        "sqrt", "tan", "tanh", "trunc",
        // the connection's own
        "chr",
    };
    if (!name)
        return false;
    return std::any_of(std::begin(known), std::end(known),
                       [name](const char *k) { return sqlite3_stricmp(name, k) == 0; });
}

bool ServerTable(const char *name)
{
    static const char *const tables[] = {"GN_USUAR", "GN_SESIO", "GN_INTEN"};
    // A null name answers false here and in KnownFunction, with opposite effect: no server table,
    // but also no known function.
    if (!name)
        return false;
    return std::any_of(std::begin(tables), std::end(tables),
                       [name](const char *t) { return sqlite3_stricmp(name, t) == 0; });
}

QString FunctionRefusedMessage(const QString &who, const QString &function)
{
    return QStringLiteral("%1 no admite la función %2: la sentencia fue rechazada.").arg(who, function);
}

TStatementBounds::TStatementBounds(sqlite3 *native, double seconds, int64_t maxBytes)
    : m_native(native),
      m_deadline(std::chrono::steady_clock::now()
                 + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)))
{
    // Without a handle the object is inert: nothing is installed and Expired stays false.
    if (!m_native)
        return;
    // Checked every thousand virtual machine steps: a few microseconds apart.
    sqlite3_progress_handler(m_native, 1000, &TStatementBounds::progress, this);
    // A bound of zero or less leaves the length limit alone. sqlite3_limit takes an int, so
    // 5000000000 is passed as 2147483647, and it returns the earlier limit, which the destructor
    // puts back.
    if (maxBytes > 0)
        m_previousLength = sqlite3_limit(m_native, SQLITE_LIMIT_LENGTH, int(std::min<int64_t>(maxBytes, INT32_MAX)));
}

TStatementBounds::~TStatementBounds()
{
    if (!m_native)
        return;
    // SQLite holds a pointer to this object, so the handler must be removed before the object is
    // gone.
    sqlite3_progress_handler(m_native, 0, nullptr, nullptr);
    // -1 means the limit was never changed.
    if (m_previousLength >= 0)
        sqlite3_limit(m_native, SQLITE_LIMIT_LENGTH, m_previousLength);
}

int TStatementBounds::progress(void *self)
{
    // The deadline runs from construction, so statements run under one object share the same time.
    // The steady clock keeps changes of the system time from moving it.
    auto *bounds = static_cast<TStatementBounds *>(self);
    if (std::chrono::steady_clock::now() < bounds->m_deadline)
        return 0;
    bounds->m_expired = true;
    return 1;   // the running statement ends with SQLITE_INTERRUPT
}

bool TStatementBounds::IsTooBig(const QString &databaseMessage)
{
    // Looks for SQLite's text inside the message instead of comparing the whole, because a driver
    // may add words around it.
    return databaseMessage.contains(QString::fromUtf8(sqlite3_errstr(SQLITE_TOOBIG)));
}

} // namespace appserver::sqliterules
