/*
 * Gives the test programs databases on the engine that NV_TEST_ENGINE selects, SQLite files or a
 * PostgreSQL server, behind one set of calls. The engine, the server's description and the demo
 * databases are worked out on first use and kept for the life of the process. Work on the server
 * goes through one administrative libpq connection, which is opened on demand and replaced once it
 * is found broken. TDatabase provides an empty database or a copy of a demo, and TQtConnection
 * opens a Qt connection from a list of parameters. The SQL helpers return the form that the engine
 * in use accepts.
 */
#include "TestEngine.h"

#include "platform/db/DatabaseLocation.h"
#include "schema/DemoData.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QTextStream>

#include <libpq-fe.h>
#include <map>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace testdb {

namespace {

// A file that cannot be opened gives an empty string, just as an empty file does.
QString firstLine(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readLine()).trimmed();
}

// Reports failure through the result: Available becomes true only at the very end, and on the
// other paths Why holds the reason.
TCluster readCluster()
{
    TCluster c;
    // NV_TEST_ENGINE=pg:<state file>, or NV_PG_STATE for a run by hand.
    const QString engine = qEnvironmentVariable("NV_TEST_ENGINE");
    const qsizetype colon = engine.indexOf(u':');
    // Only the first colon separates the engine from the path, so the path may contain more of
    // them. Without a colon the second variable is used.
    const QString state = colon > 0 ? engine.mid(colon + 1) : qEnvironmentVariable("NV_PG_STATE");
    if (state.isEmpty()) {
        c.Why = u"ni NV_TEST_ENGINE=pg:ARCHIVO ni NV_PG_STATE indican el archivo de estado del servidor de pruebas"_s;
        return c;
    }
    QFile f(state);
    if (!f.open(QIODevice::ReadOnly)) {
        c.Why = u"no hay servidor PostgreSQL de pruebas (falta %1)"_s.arg(state);
        return c;
    }
    QString unavailable;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without a key. Only the first '=' splits, so a value may contain others.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == u"NV_PG_SOCKET"_s)
            c.Socket = value;
        else if (key == u"NV_PG_PORT"_s)
            c.Port = value.toInt();
        else if (key == u"NV_PG_ADMIN"_s)
            c.Admin = value;
        else if (key == u"NV_PG_DEMO_PASSWORD_FILE"_s)
            c.DemoPasswordFile = value;
        else if (key == u"NV_PG_UNAVAILABLE"_s)
            unavailable = value;
    }
    // A reason given in the file goes before the check for missing values. A port that is not a
    // number reads as 0 and counts as missing.
    if (!unavailable.isEmpty())
        c.Why = unavailable;
    else if (c.Socket.isEmpty() || c.Port <= 0 || c.Admin.isEmpty())
        c.Why = u"el archivo de estado %1 está incompleto"_s.arg(state);
    else
        c.Available = true;
    return c;
}

// The administrator's connection to the database "postgres", kept for the whole program.
PGconn *admin(QString *error)
{
    static PGconn *connection = nullptr;
    // PQstatus tells the state as of the last use and does not ask the server, so a connection
    // that has just dropped is noticed only after a command on it has failed.
    if (connection && PQstatus(connection) == CONNECTION_OK)
        return connection;
    if (connection)
        PQfinish(connection);
    const TCluster &c = Cluster();
    if (!c.Available) {
        if (error)
            *error = c.Why;
        // The assignment matters: a broken connection may have been freed just above, and the
        // static pointer must not keep its address.
        return connection = nullptr;
    }
    // These arrays own the text that the pointers in values refer to, so they have to live until
    // the call has returned.
    const QByteArray host = c.Socket.toUtf8();
    const QByteArray port = QByteArray::number(c.Port);
    const QByteArray user = c.Admin.toUtf8();
    const char *keys[] = {"host", "port", "user", "dbname", "connect_timeout", nullptr};
    const char *values[] = {host.constData(), port.constData(), user.constData(), "postgres", "10", nullptr};
    connection = PQconnectdbParams(keys, values, 0);
    // The server's notices ("does not exist, skipping") are no news for a test.
    PQsetNoticeProcessor(connection, [](void *, const char *) {}, nullptr);
    if (PQstatus(connection) != CONNECTION_OK) {
        // The message belongs to the connection and must be copied before PQfinish frees it.
        if (error)
            *error = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
        PQfinish(connection);
        connection = nullptr;
    }
    return connection;
}

// The process number separates programs running at the same time, and the counter separates names
// within one: nv_t_4242_0, then nv_t_4242_1. The names are put into SQL without quotes, so a
// prefix should be a plain lower-case identifier.
QString uniqueName(const QString &prefix)
{
    static QAtomicInt counter;
    return u"%1_%2_%3"_s.arg(prefix).arg(::getpid()).arg(counter.fetchAndAddRelaxed(1));
}

QStringList pgParams(const QString &database)
{
    const TCluster &c = Cluster();
    return {u"DriverID=PG"_s, u"SERVER="_s + c.Socket, u"PORT="_s + QString::number(c.Port),
            u"DATABASE="_s + database, u"USER_NAME="_s + c.Admin};
}

TDemo makeSqliteDemo(int employees)
{
    // Static, so the demo files outlive this call and are removed when the program ends. The size
    // in the file names keeps the demos apart.
    static QTemporaryDir dir;
    TDemo d;
    d.PasswordFile = dir.filePath(u"demo%1.password"_s.arg(employees));
    schema::DemoOptions options;
    options.passwordFile = d.PasswordFile;
    options.employeesPerScenario = employees;
    const schema::DemoResult r = schema::GenerateDemo(dir.filePath(u"demo%1.db"_s.arg(employees)), options);
    if (!r.ok) {
        d.Error = r.error;
        return d;
    }
    d.Path = r.databasePath;
    d.User = r.userCode;
    d.Password = firstLine(d.PasswordFile);
    return d;
}

// One template per size for the whole run: the first program to need it makes it, under an
// advisory lock that the others wait on.
TDemo makePgDemo(int employees)
{
    TDemo d;
    const TCluster &c = Cluster();
    d.PasswordFile = c.DemoPasswordFile;
    d.Password = firstLine(d.PasswordFile);
    d.Template = u"nv_demo_%1"_s.arg(employees);
    PGconn *conn = admin(&d.Error);
    if (!conn)
        return d;
    // One lock for every size: each build sets the password of the demo role, which the
    // server cannot update from two transactions at once.
    PQclear(PQexec(conn, "SELECT pg_advisory_lock(4711, 0)"));
    // Asked under the lock, so a program that had to wait finds the template that another has just
    // finished.
    const QByteArray exists = "SELECT 1 FROM pg_database WHERE datname = '" + d.Template.toUtf8() + "'";
    PGresult *r = PQexec(conn, exists.constData());
    const bool found = PQntuples(r) > 0;
    PQclear(r);
    if (!found) {
        // The demo is built under a name of its own and renamed as the last step. The template's
        // name therefore appears only on a complete database, even if a program dies halfway.
        const QString building = uniqueName(u"nv_demo_build"_s);
        QString error;
        if (AdminExec(u"CREATE DATABASE %1"_s.arg(building), &error)) {
            schema::DemoOptions options;
            options.passwordFile = d.PasswordFile;
            options.employeesPerScenario = employees;
            const schema::DemoResult g = schema::GenerateDemoOnServer(pgParams(building), options);
            if (!g.ok)
                error = g.error;
            else
                AdminExec(u"ALTER DATABASE %1 RENAME TO %2"_s.arg(building, d.Template), &error);
            // Removes a failed build without passing on the error of the drop, so that the first
            // error is the one reported.
            if (!error.isEmpty())
                AdminExec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(building));
        }
        d.Error = error;
    }
    // The lock belongs to the session, and this connection stays open for the whole program, so it
    // has to be released here after a failed build too.
    PQclear(PQexec(conn, "SELECT pg_advisory_unlock(4711, 0)"));
    d.User = u"DEMO"_s;
    return d;
}

} // namespace

TEngine Engine()
{
    // "pg", in any case and with or without a path behind it, selects PostgreSQL; anything else,
    // including no value, means SQLite.
    static const TEngine engine =
        qEnvironmentVariable("NV_TEST_ENGINE").section(u':', 0, 0).compare(u"pg"_s, Qt::CaseInsensitive) == 0
            ? TEngine::PostgreSQL
            : TEngine::SQLite;
    return engine;
}

QString EngineName()
{
    return OnPg() ? u"PostgreSQL"_s : u"SQLite"_s;
}

const TCluster &Cluster()
{
    static const TCluster cluster = readCluster();
    return cluster;
}

// True means go on, and status is then left alone. False means stop with status as the exit code:
// 1 where CI is "true", so that a missing server fails the run, and 0 elsewhere, so that it counts
// as skipped.
bool CheckEngine(int &status)
{
    if (!OnPg())
        return true;
    QString why = Cluster().Why;
    if (Cluster().Available && !admin(&why))
        why = u"no se puede conectar con el servidor PostgreSQL de pruebas: "_s + why;
    else if (Cluster().Available)
        return true;
    QTextStream err(stderr);
    if (qEnvironmentVariable("CI") == u"true"_s) {
        err << u"[  FAILED  ] PostgreSQL: "_s << why << u'\n';
        status = 1;
    } else {
        err << u"[  SKIPPED ] PostgreSQL: "_s << why << u'\n';
        status = 0;
    }
    return false;
}

const TDemo &Demo(int employees)
{
    // A failed demo is kept too and is not tried again. A map leaves references to its elements
    // valid when others are added, which the returned reference relies on.
    static std::map<int, TDemo> made;
    auto it = made.find(employees);
    if (it == made.end())
        it = made.emplace(employees, OnPg() ? makePgDemo(employees) : makeSqliteDemo(employees)).first;
    return it->second;
}

TDatabase::TDatabase()
{
    if (!OnPg()) {
        // Only the path is set here; SQLite creates the file when a connection first opens it.
        m_name = m_dir.filePath(u"suite.db"_s);
        return;
    }
    m_name = uniqueName(u"nv_t"_s);
    if (!AdminExec(u"CREATE DATABASE %1"_s.arg(m_name), &m_error))
        m_name.clear();
}

TDatabase::TDatabase(const TDemo &copyOf)
{
    // A demo that could not be made passes its reason on, and the name stays empty.
    if (!copyOf.Error.isEmpty()) {
        m_error = u"demo: "_s + copyOf.Error;
        return;
    }
    if (!OnPg()) {
        m_name = m_dir.filePath(u"suite.db"_s);
        if (!QFile::copy(copyOf.Path, m_name))
            m_error = u"no se pudo copiar %1"_s.arg(copyOf.Path);
        return;
    }
    m_name = uniqueName(u"nv_t"_s);
    // PostgreSQL refuses to copy a template while another session is connected to it, so tests
    // must work on copies and not open the demo itself.
    if (!AdminExec(u"CREATE DATABASE %1 TEMPLATE %2"_s.arg(m_name, copyOf.Template), &m_error))
        m_name.clear();
}

TDatabase::~TDatabase()
{
    // FORCE ends the sessions still connected, which would otherwise make the drop fail.
    if (OnPg() && !m_name.isEmpty())
        AdminExec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(m_name));
}

QStringList TDatabase::Params() const
{
    if (OnPg())
        return pgParams(m_name);
    return {u"DriverID=SQLite"_s, u"DATABASE="_s + m_name};
}

QString TDatabase::Location() const
{
    return db::ServerLocation(Params());
}

TQtConnection::TQtConnection(const QStringList &params)
{
    static QAtomicInt counter;
    // Qt keeps its connections by name in one register for the whole process, and a repeated name
    // would replace the earlier connection.
    m_name = u"nv_test_qt_%1"_s.arg(counter.fetchAndAddRelaxed(1));
    auto value = [&](const QString &key) {
        for (const QString &line : params)
            if (line.section(u'=', 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0)
                return line.section(u'=', 1).trimmed();
        return QString();
    };
    const bool pg = value(u"DriverID"_s).compare(u"PG"_s, Qt::CaseInsensitive) == 0;
    QSqlDatabase db = QSqlDatabase::addDatabase(pg ? u"QPSQL"_s : u"QSQLITE"_s, m_name);
    db.setDatabaseName(value(u"DATABASE"_s));
    if (pg) {
        db.setHostName(value(u"SERVER"_s));
        db.setPort(value(u"PORT"_s).toInt());
        db.setUserName(value(u"USER_NAME"_s));
    }
    // A failure to open does not throw; it is kept in m_opened and m_error.
    m_opened = db.open();
    if (!m_opened)
        m_error = db.lastError().text();
}

TQtConnection::~TQtConnection()
{
    {
        // The inner block ends the life of this handle before removeDatabase, which warns of a
        // connection in use while a handle exists. Handles taken from Db() have to be gone by then
        // as well.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase TQtConnection::Db() const
{
    return QSqlDatabase::database(m_name, false);
}

QString Dialect(const QString &sql)
{
    if (!OnPg())
        return sql;
    // The rules run one after the other on the same text. The lookaheads leave finished forms such
    // as DOUBLE PRECISION and TIMESTAMP(3) alone. The last rule allows one level of parentheses in
    // the argument: group_concat(upper(n)) becomes string_agg(CAST(upper(n) AS TEXT), ',').
    static const QList<std::pair<QRegularExpression, QString>> rules = {
        {QRegularExpression(u"\\bINTEGER\\s+PRIMARY\\s+KEY\\s+AUTOINCREMENT\\b"_s,
                            QRegularExpression::CaseInsensitiveOption),
         u"INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"_s},
        {QRegularExpression(u"\\bDOUBLE\\b(?!\\s+PRECISION)"_s, QRegularExpression::CaseInsensitiveOption),
         u"DOUBLE PRECISION"_s},
        {QRegularExpression(u"\\bBLOB\\b"_s, QRegularExpression::CaseInsensitiveOption), u"BYTEA"_s},
        {QRegularExpression(u"\\b(DATETIME|TIMESTAMP)\\b(?!\\s*\\()"_s, QRegularExpression::CaseInsensitiveOption),
         u"TIMESTAMP(3)"_s},
        {QRegularExpression(u"\\bgroup_concat\\s*\\(((?:[^()]|\\([^()]*\\))*)\\)"_s,
                            QRegularExpression::CaseInsensitiveOption),
         u"string_agg(CAST(\\1 AS TEXT), ',')"_s},
    };
    QString out = sql;
    for (const auto &[re, to] : rules)
        out.replace(re, to);
    return out;
}

QStringList Refusal(const QString &name, const QString &event, const QString &table, const QString &message,
                    const QString &when)
{
    // Makes the given event on the table fail with the message, for all rows when the condition is
    // empty. The message goes between single quotes as it stands, so it must not contain one.
    if (!OnPg())
        return {u"CREATE TRIGGER %1 %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, '%5'); END"_s.arg(
            name, event, table, when.isEmpty() ? QString() : u"WHEN "_s + when, message)};
    // PostgreSQL needs two statements, to be run in this order, because the trigger names the
    // function.
    return {u"CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $nv$ BEGIN IF %2 THEN RAISE EXCEPTION '%3'; "
            u"END IF; RETURN NEW; END $nv$"_s.arg(name, when.isEmpty() ? u"TRUE"_s : when, message),
            u"CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()"_s.arg(name, event, table)};
}

QStringList DropRefusal(const QString &name, const QString &table)
{
    if (!OnPg())
        return {u"DROP TRIGGER %1"_s.arg(name)};
    // The trigger goes first, since PostgreSQL will not drop a function that a trigger still uses.
    return {u"DROP TRIGGER %1 ON %2"_s.arg(name, table), u"DROP FUNCTION %1()"_s.arg(name)};
}

bool AdminExec(const QString &sql, QString *error)
{
    PGconn *conn = admin(error);
    if (!conn)
        return false;
    PGresult *r = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType s = PQresultStatus(r);
    const bool ok = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    // The text is written only on failure, so a caller can start with an empty string and test it
    // afterwards. It is copied before PQclear frees the result that holds it.
    if (!ok && error)
        *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    return ok;
}

} // namespace testdb
