/*
 * Runs one data-changing statement on the writer's connection and turns refusals and stops into
 * Spanish errors. Execute checks the first word on every driver, then picks a path by the kind of
 * connection. With a SQLite handle the text is compiled twice under the same authorizer: once here
 * to inspect it, then again by ExecSQL to run it. Rules is the state both passes share: the
 * authorizer callback records the first refusal there, and Execute reads it after a failure to
 * choose the message. PostgreSQL gets a transaction with a timeout instead, and other drivers go
 * straight to ExecSQL.
 */
#include "platform/appserver/DataChangeGuard.h"

#include "platform/appserver/SqliteRules.h"
#include "platform/db/ADConnection.h"
#include "platform/db/SqlParams.h"
#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QStringView>
#include <cmath>
#include <sqlite3.h>

namespace appserver {

using namespace sqliterules;

namespace {

const QString kWho = QStringLiteral("EjecutarSQL");

// The position of the first character after blanks and comments.
qsizetype skipBlank(QStringView text, qsizetype i)
{
    const qsizetype n = text.size();
    for (;;) {
        while (i < n && text[i].isSpace())
            ++i;
        // A line comment is skipped up to its newline, which the next round takes as a blank. With
        // no newline the comment reaches the end of the text, so the result is n.
        if (i + 1 < n && text[i] == u'-' && text[i + 1] == u'-') {
            i = text.indexOf(u'\n', i);
            if (i < 0)
                return n;
        } else if (i + 1 < n && text[i] == u'/' && text[i + 1] == u'*') {
            i = text.indexOf(QStringView(u"*/"), i + 2);
            if (i < 0)
                return n;
            i += 2;
        } else {
            return i;
        }
    }
}

QString firstWord(QStringView text)
{
    const qsizetype start = skipBlank(text, 0);
    qsizetype end = start;
    while (end < text.size() && text[end].isLetter())
        ++end;
    return text.mid(start, end - start).toString().toUpper();
}

// Nothing but blanks, comments and semicolons.
bool blankTail(QStringView text)
{
    qsizetype i = 0;
    for (;;) {
        // For "; -- end" the semicolon is passed, the comment runs to the end and the answer is
        // true; for "; DELETE" it stops at the D and answers false.
        i = skipBlank(text, i);
        if (i < text.size() && text[i] == u';')
            ++i;
        else
            return i >= text.size();
    }
}

// What the authorizer lets one statement do, and the first thing it refused.
struct Rules
{
    enum class Reason { None, Action, Function, Table };
    // Holds every table name of the main database, including SQLite's own and the server's, so
    // suiteTable has to exclude those before it searches the list.
    std::vector<QByteArray> suiteTables;
    Reason denied = Reason::None;
    QString name;

    bool suiteTable(const char *table, const char *database) const
    {
        // A name from another schema, such as temp, is refused even if the main database has a
        // table with the same name.
        if (!table || (database && sqlite3_stricmp(database, "main") != 0))
            return false;
        if (sqlite3_strnicmp(table, "sqlite_", 7) == 0 || ServerTable(table))
            return false;
        for (const QByteArray &t : suiteTables)
            if (sqlite3_stricmp(table, t.constData()) == 0)
                return true;
        return false;
    }
    int deny(Reason reason, const char *what)
    {
        // Only the first refusal is kept, so the message names what stopped the statement first.
        // SQLITE_DENY makes the compilation fail with an error.
        if (denied == Reason::None) {
            denied = reason;
            name = QString::fromUtf8(what ? what : "");
        }
        return SQLITE_DENY;
    }

    // SQLite calls this while it compiles a statement, not for each row. For a function the name
    // comes in a2; for table access a1 is the table and a3 the database.
    static int authorize(void *self, int action, const char *a1, const char *a2, const char *a3, const char *)
    {
        auto *rules = static_cast<Rules *>(self);
        switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;   // subqueries and their common table expressions
        case SQLITE_FUNCTION:
            return KnownFunction(a2) ? SQLITE_OK : rules->deny(Reason::Function, a2);
        case SQLITE_READ:
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
            return rules->suiteTable(a1, a3) ? SQLITE_OK : rules->deny(Reason::Table, a1);
        // Whatever is not listed above is refused, so a new kind of action stays closed until a
        // case is added for it.
        default:
            return rules->deny(Reason::Action, nullptr);
        }
    }

    QString message() const
    {
        switch (denied) {
        case Reason::Function:
            return FunctionRefusedMessage(kWho, name);
        case Reason::Table:
            if (ServerTable(name.toUtf8().constData()))
                return QStringLiteral("%1 no da acceso a la tabla %2 del servidor de aplicaciones: la sentencia fue "
                                      "rechazada.").arg(kWho, name);
            return QStringLiteral("%1 solo da acceso a las tablas de la suite, no a %2: la sentencia fue rechazada.")
                .arg(kWho, name);
        default:
            return TDataChangeGuard::KindRefusedMessage();
        }
    }
};

std::vector<QByteArray> mainTables(sqlite3 *native)
{
    std::vector<QByteArray> names;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(native, "SELECT name FROM main.sqlite_master WHERE type = 'table'", -1, &stmt, nullptr)
        != SQLITE_OK)
        throw rtl::EDatabaseError(QString::fromUtf8(sqlite3_errmsg(native)));
    // The text SQLite returns is valid only until the next step, so each name is copied into its
    // own QByteArray.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return names;
}

// The rules hold for the connection while the object lives.
class AuthorizerScope
{
public:
    AuthorizerScope(sqlite3 *native, Rules *rules) : m_native(native)
    {
        sqlite3_set_authorizer(m_native, &Rules::authorize, rules);
    }
    // SQLite keeps one authorizer per connection and this clears it without restoring an earlier
    // one, so two scopes on the same connection must not overlap.
    ~AuthorizerScope() { sqlite3_set_authorizer(m_native, nullptr, nullptr); }
    AuthorizerScope(const AuthorizerScope &) = delete;
    AuthorizerScope &operator=(const AuthorizerScope &) = delete;

private:
    sqlite3 *m_native;
};

} // namespace

// The connection is held by reference and must outlive this object; the limits are a copy.
TDataChangeGuard::TDataChangeGuard(db::TADConnection &connection, const TServerLimits &limits)
    : m_connection(connection), m_limits(limits)
{
}

QString TDataChangeGuard::KindRefusedMessage()
{
    return QStringLiteral("%1 solo ejecuta una sentencia INSERT, UPDATE o DELETE sobre las tablas de la suite: la "
                          "sentencia fue rechazada.").arg(kWho);
}

// On PostgreSQL the server holds the text to one statement (a prepared statement takes no
// more), the role's privileges to the suite's tables, and the statement to the time limit.
int TDataChangeGuard::executeOnServer(const QString &sql, const std::vector<rtl::Variant> &values)
{
    m_connection.StartTransaction();
    try {
        // SET LOCAL lasts until the transaction ends, so it must follow StartTransaction. Rounding
        // up keeps a tiny limit from becoming 0, which PostgreSQL takes as no timeout: 0.0004 s
        // gives 1 ms, 2.5 s gives 2500.
        m_connection.ExecSQL(QStringLiteral("SET LOCAL statement_timeout = %1")
                                 .arg(qint64(std::ceil(m_limits.QuerySeconds * 1000))));
        const int changed = m_connection.ExecSQL(sql, values);
        // Commit stays inside the try, so a failure at this point is also rolled back and
        // reported.
        m_connection.Commit();
        return changed;
    } catch (const rtl::EDatabaseError &e) {
        if (m_connection.Connected())
            m_connection.Rollback();
        // 57014 is PostgreSQL's state for a cancelled query, which is what the timeout raises;
        // other errors pass on unchanged.
        if (e.SqlState() == QStringLiteral("57014"))
            throw rtl::EDatabaseError(QStringLiteral("%1 se detuvo al pasar %2 s, el tiempo máximo del servidor de "
                                                     "aplicaciones; la sentencia no cambió nada.")
                                          .arg(kWho, QString::number(m_limits.QuerySeconds, 'g', 6)));
        throw;
    } catch (...) {
        if (m_connection.Connected())
            m_connection.Rollback();
        throw;
    }
}

int TDataChangeGuard::Execute(const QString &sql, const std::vector<rtl::Variant> &values)
{
    const QString kind = firstWord(sql);
    if (kind != u"INSERT" && kind != u"UPDATE" && kind != u"DELETE")
        throw rtl::EDatabaseError(KindRefusedMessage());
    m_connection.CheckActive();
    sqlite3 *native = Native(m_connection);
    if (!native && m_connection.IsPostgreSQL())
        return executeOnServer(sql, values);
    if (!native)
        return m_connection.ExecSQL(sql, values);

    // Declared before the scope so that it is destroyed after it: the authorizer holds a pointer
    // to it.
    Rules rules;
    // Read before the authorizer is set, which would refuse this query on sqlite_master.
    rules.suiteTables = mainTables(native);
    const AuthorizerScope scope(native, &rules);

    // Prepared here first to see what follows the statement and whether it writes.
    const QByteArray text = db::ParseSql(sql).Positional.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(native, text.constData(), int(text.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        // The recorded refusal goes first, because SQLite's own text for it would not carry the
        // Spanish explanation.
        if (rules.denied != Rules::Reason::None)
            throw rtl::EDatabaseError(rules.message());
        throw rtl::EDatabaseError(QString::fromUtf8(sqlite3_errmsg(native)));
    }
    // Must be asked before the statement is finalized. The tail points into text, not into the
    // statement.
    const bool readOnly = sqlite3_stmt_readonly(stmt) != 0;
    const QString rest = tail ? QString::fromUtf8(tail, text.constData() + text.size() - tail) : QString();
    sqlite3_finalize(stmt);
    if (!blankTail(rest))
        throw rtl::EDatabaseError(QStringLiteral("%1 ejecuta una sola sentencia: el texto recibido contiene varias y no "
                                                 "se ejecutó ninguna.").arg(kWho));
    if (readOnly)
        throw rtl::EDatabaseError(KindRefusedMessage());

    // Lives outside the try so that the handler can still ask whether the time ran out.
    const TStatementBounds bounds(native, m_limits.QuerySeconds, m_limits.QueryBytes);
    try {
        return m_connection.ExecSQL(sql, values);
    } catch (const rtl::EDatabaseError &e) {
        if (rules.denied != Rules::Reason::None)
            throw rtl::EDatabaseError(rules.message());
        if (bounds.Expired())
            throw rtl::EDatabaseError(QStringLiteral("%1 se detuvo al pasar %2 s, el tiempo máximo del servidor de "
                                                     "aplicaciones; la sentencia no cambió nada.")
                                          .arg(kWho, QString::number(m_limits.QuerySeconds, 'g', 6)));
        if (TStatementBounds::IsTooBig(e.Message()))
            throw rtl::EDatabaseError(QStringLiteral("%1 se detuvo: la sentencia formaba un valor de más de %2 MB, el "
                                                     "límite del servidor de aplicaciones, y no cambió nada.")
                                          .arg(kWho, QString::number(double(m_limits.QueryBytes) / (1024 * 1024), 'g', 6)));
        throw;
    }
}

} // namespace appserver
