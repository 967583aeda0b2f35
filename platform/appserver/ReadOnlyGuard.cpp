/*
 * Refuses writes and oversized or overlong reads on one connection, by means that depend on the
 * driver. On SQLite the authorizer installed at each opening judges a statement while it is
 * compiled and leaves the reason for a refusal in the shared State; CheckStatement clears that
 * state, compiles the text without running it and turns the reason into a message. On PostgreSQL
 * the server does the refusing, and RunClientText wraps the run in a restricted transaction and
 * translates the SQLSTATE that comes back. Query does the reading itself and replaces engine
 * errors caused by a limit with a message naming that limit.
 */
#include "platform/appserver/ReadOnlyGuard.h"

#include "platform/appserver/SqliteRules.h"
#include "platform/data/PacketIO.h"
#include "platform/db/ADConnection.h"
#include "platform/rtl/Exceptions.h"

#include <chrono>
#include <sqlite3.h>

namespace appserver {

using namespace sqliterules;

namespace {

// PRAGMAs that only describe the schema.
bool isIntrospectionPragma(const char *name)
{
    static const char *const allowed[] = {
        "table_info", "table_xinfo", "index_list", "index_info", "index_xinfo",
        "foreign_key_list", "database_list", "collation_list", "table_list",
    };
    if (!name)
        return false;
    for (const char *a : allowed)
        if (sqlite3_stricmp(name, a) == 0)
            return true;
    return false;
}

} // namespace

// Lives on the heap behind `d`, so its address stays fixed while the authorizer and the
// AfterConnect handler hold it as a raw pointer.
struct TReadOnlyGuard::State
{
    enum class Reason { None, Writes, Function, ServerTable };
    Reason denied = Reason::None;   // what the authorizer refused since the last reset
    QString name;                   // the function or table refused

    void deny(Reason reason, const char *what)
    {
        // The first refusal since the reset wins, so the reason and the name belong to the same
        // refusal.
        if (denied == Reason::None) {
            denied = reason;
            name = QString::fromUtf8(what ? what : "");
        }
    }

    static int authorize(void *self, int action, const char *a1, const char *a2, const char *, const char *)
    {
        auto *state = static_cast<State *>(self);
        switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        // For this action SQLite passes the function's name in the second argument, not the first.
        case SQLITE_FUNCTION:
            if (KnownFunction(a2))
                return SQLITE_OK;
            state->deny(Reason::Function, a2);
            return SQLITE_DENY;
        // Here a1 is the table and a2 the column. SQLITE_IGNORE makes the column read as NULL and
        // lets the statement go on, so SELECT * FROM GN_USUAR still runs, while SQLITE_DENY fails
        // the whole preparation.
        case SQLITE_READ:
            // The stored password hashes are no business of a client's query.
            if (a1 && a2 && sqlite3_stricmp(a1, "GN_USUAR") == 0 && sqlite3_stricmp(a2, "HSH_CLAV") == 0)
                return SQLITE_IGNORE;
            // Nor who failed to log in, and when.
            if (a1 && sqlite3_stricmp(a1, "GN_INTEN") == 0) {
                state->deny(Reason::ServerTable, a1);
                return SQLITE_DENY;
            }
            return SQLITE_OK;
        case SQLITE_PRAGMA:
            // Their argument names what to describe; they never change a setting.
            if (isIntrospectionPragma(a1))
                return SQLITE_OK;
            break;
        default:
            break;
        }
        // Refusal is the default: an action without a case above, such as an insert, an ATTACH or
        // a transaction, counts as a write.
        state->deny(Reason::Writes, nullptr);
        return SQLITE_DENY;
    }
};

// Only registers the handler, so a connection that is already open gets its authorizer or
// read-only default at its next opening.
TReadOnlyGuard::TReadOnlyGuard(db::TADConnection &connection, const TServerLimits &limits)
    : d(std::make_unique<State>()), m_connection(connection), m_limits(limits)
{
    State *state = d.get();
    auto previous = connection.AfterConnect;
    connection.AfterConnect = [state, previous](QObject *sender) {
        auto *conn = static_cast<db::TADConnection *>(sender);
        if (conn->IsSQLite()) {
            // Without a native handle there is nothing to install the authorizer on, so the
            // opening fails rather than going on unguarded.
            sqlite3 *native = Native(*conn);
            if (!native)
                throw rtl::EDatabaseError(QStringLiteral("No se pudo proteger la conexión de lectura"));
            sqlite3_set_authorizer(native, &State::authorize, state);
        } else if (conn->IsPostgreSQL()) {
            conn->ExecSQL(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        }
        // The earlier handler runs last, so whatever it executes on this connection is already
        // under the guard.
        if (previous)
            previous(sender);
    };
}

TReadOnlyGuard::~TReadOnlyGuard()
{
    // The connection may outlive the guard: take the authorizer away with its state.
    if (sqlite3 *native = Native(m_connection))
        sqlite3_set_authorizer(native, nullptr, nullptr);
    // The handler captured the raw State pointer, so it has to be gone before `d` is freed.
    m_connection.AfterConnect = nullptr;
}

void TReadOnlyGuard::RunClientText(const QString &who, const std::function<void()> &run)
{
    m_connection.CheckActive();
    if (!m_connection.IsPostgreSQL()) {
        run();
        return;
    }
    // The transaction has to be open first: SET TRANSACTION and SET LOCAL act on the current
    // transaction alone, and their effect ends with it.
    m_connection.StartTransaction();
    try {
        m_connection.ExecSQL(QStringLiteral("SET TRANSACTION READ ONLY"));
        // The schema's reading role: SELECT on the suite's tables and nothing else.
        m_connection.ExecSQL(QStringLiteral("SET LOCAL ROLE norvia_lectura"));
        // Whole milliseconds, rounded up: 0.0002 s becomes 1. Rounding down would give 0, which
        // PostgreSQL takes as no timeout at all.
        m_connection.ExecSQL(QStringLiteral("SET LOCAL statement_timeout = %1")
                                 .arg(qint64(std::ceil(m_limits.QuerySeconds * 1000))));
        run();
    } catch (const rtl::EDatabaseError &e) {
        // Rolling back before the error is translated leaves the connection ready for the next
        // text; a lost connection has no transaction left to end.
        if (m_connection.Connected())
            m_connection.Rollback();
        // What the server refuses in a read-only transaction, and a text stopped by its timeout.
        if (e.SqlState() == QStringLiteral("25006"))
            throw rtl::EDatabaseError(RefusedMessage(who), e.SqlState());
        if (e.SqlState() == QStringLiteral("57014"))
            throw rtl::EDatabaseError(TimeLimitMessage(m_limits.QuerySeconds), e.SqlState());
        throw;
    } catch (...) {
        if (m_connection.Connected())
            m_connection.Rollback();
        throw;
    }
    m_connection.Rollback();
}

QString TReadOnlyGuard::RefusedMessage(const QString &who)
{
    return QStringLiteral("%1 solo ejecuta consultas de lectura: la sentencia fue rechazada porque "
                          "modificaría la base de datos.").arg(who);
}

QString TReadOnlyGuard::TimeLimitMessage(double seconds)
{
    // Format 'g' drops trailing zeros: 15.0 shows as "15" and 0.5 as "0.5".
    return QStringLiteral("La consulta se detuvo al pasar %1 s, el tiempo máximo del servidor de aplicaciones; "
                          "acótela con más condiciones.")
        .arg(QString::number(seconds, 'g', 6));
}

void TReadOnlyGuard::CheckStatement(const QString &sql, const QString &who)
{
    m_connection.CheckActive();
    sqlite3 *native = Native(m_connection);
    if (!native)
        return;

    const QByteArray text = sql.toUtf8();
    const char *start = text.constData();
    const char *end = start + text.size();
    int statements = 0;
    // Each pass compiles one statement and moves on to what follows it. "SELECT 1; SELECT 2"
    // reaches a count of 2 on the second pass and is refused; in "SELECT 1; -- end" the second
    // pass yields a null stmt, which is not counted.
    while (start < end) {
        // Other statements prepared on this connection go through the same authorizer, so a reason
        // left by one of them must not be read as this one's.
        d->denied = State::Reason::None;
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        const int rc = sqlite3_prepare_v2(native, start, int(end - start), &stmt, &tail);
        // Asked before the finalize, which destroys the statement.
        const bool writes = stmt && !sqlite3_stmt_readonly(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK) {
            const State::Reason reason = d->denied;
            d->denied = State::Reason::None;
            if (reason == State::Reason::Function)
                throw rtl::EDatabaseError(FunctionRefusedMessage(who, d->name));
            if (reason == State::Reason::ServerTable)
                throw rtl::EDatabaseError(QStringLiteral("%1 no da acceso a la tabla %2 del servidor de aplicaciones: "
                                                         "la sentencia fue rechazada.").arg(who, d->name));
            if (reason != State::Reason::None || rc == SQLITE_AUTH)
                throw rtl::EDatabaseError(RefusedMessage(who));
            return;   // the run reports the database's own message
        }
        if (writes)
            throw rtl::EDatabaseError(RefusedMessage(who));
        if (stmt && ++statements > 1)
            throw rtl::EDatabaseError(
                QStringLiteral("%1 ejecuta una sola sentencia por consulta: el texto recibido contiene varias.")
                    .arg(who));
        // Stops the loop when the compiler made no progress, which would otherwise repeat the same
        // text forever.
        if (!tail || tail <= start)
            break;
        start = tail;
    }
    d->denied = State::Reason::None;
}

data::TDataPacket TReadOnlyGuard::Query(const QString &sql, const data::TParams &params,
                                        const std::function<void()> &between)
{
    m_connection.CheckActive();
    const data::TReadLimits limits{m_limits.QueryRows, m_limits.QueryBytes};
    TStatementBounds bounds(Native(m_connection), m_limits.QuerySeconds, m_limits.QueryBytes);
    std::function<void()> pump;
    // Without `between` the pump stays empty. It refers to `bounds` and `between` by reference, so
    // it is valid only during this call.
    if (between)
        pump = [&] {
            const auto start = std::chrono::steady_clock::now();
            between();
            bounds.Postpone(std::chrono::steady_clock::now() - start);
        };
    try {
        return data::RunQuery(m_connection, sql, params, limits, pump);
    } catch (const rtl::EDatabaseError &e) {
        // The engine reports a stop as an ordinary database error, so the cause is looked up here.
        // Other errors are rethrown as they are, keeping the SQLSTATE that RunClientText reads.
        if (bounds.Expired())
            throw rtl::EDatabaseError(TimeLimitMessage(m_limits.QuerySeconds));
        if (TStatementBounds::IsTooBig(e.Message()))
            throw rtl::EDatabaseError(data::SizeLimitMessage(m_limits.QueryBytes));
        throw;
    }
}

} // namespace appserver
