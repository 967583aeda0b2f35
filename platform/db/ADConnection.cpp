/*
 * Manages one Qt database connection under a unique name and runs statements and transactions on
 * it, for SQLite or PostgreSQL. Settings are "NAME=value" lines in m_params, read at each opening.
 * For SQLite, Open also keeps the raw handle in m_native; while it is set, transactions step
 * prepared statements directly on it, and otherwise they go through QSqlDatabase. Close must
 * finalize those statements before the handle goes. Whether a transaction is active is asked of
 * the engine first, with m_inTransaction as the fallback.
 */
#include "platform/db/ADConnection.h"

#include "platform/db/ADStatement.h"
#include "platform/db/PgNative.h"
#include "platform/rtl/Exceptions.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <sqlite3.h>

namespace db {

namespace {

// Atomic, so connections created at the same time on different threads still get different names:
// nv_db_1, nv_db_2 and so on.
std::atomic<int> g_connectionCounter{0};

// The database's own message is preferred, then the driver's, then Qt's combined text; the result
// can still be empty.
QString errorText(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

// CHR(n): the character of code n; NULL for NULL or a code outside Unicode.
void sqliteChr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const sqlite3_int64 code = sqlite3_value_int64(argv[0]);
    // Codes 0xD800 to 0xDFFF are surrogate halves, which are not characters by themselves and have
    // no valid UTF-8 form.
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        sqlite3_result_null(ctx);
        return;
    }
    const char32_t cp = char32_t(code);
    const QByteArray utf8 = QString::fromUcs4(&cp, 1).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because utf8 is
    // destroyed on return.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

TADConnection::TADConnection(QObject *owner)
    : QObject(owner),
      m_connectionName(QStringLiteral("nv_db_%1").arg(++g_connectionCounter))
{
}

TADConnection::~TADConnection()
{
    Close();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

// The first line with a matching name wins, and its value is everything after the first '=':
// "OPTS=a=b" gives "a=b". Lines without '=' are skipped. An absent name gives an empty string, so
// callers cannot tell it from an empty value.
QString TADConnection::Param(const QString &name) const
{
    for (const QString &line : m_params) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        if (QStringView(line).left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

// Replaces the first match, which is the line Param reads; a name not yet present is appended.
void TADConnection::SetParam(const QString &name, const QString &value)
{
    for (QString &line : m_params) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            line = name + u'=' + value;
            return;
        }
    }
    m_params.append(name + u'=' + value);
}

QString TADConnection::QtDriverFor(const QString &driverId)
{
    // The one place where driver ids meet Qt drivers.
    const QString id = driverId.trimmed();
    if (id.compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("QSQLITE");
    if (id.compare(QStringLiteral("PG"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("QPSQL");
    return QString();
}

bool TADConnection::IsSQLite() const
{
    if (m_native) // asked once a row by writers: the open handle answers without the driver's name
        return true;
    return QtDriverFor(DriverName()) == QStringLiteral("QSQLITE");
}

bool TADConnection::IsPostgreSQL() const
{
    if (m_native)
        return false;
    return QtDriverFor(DriverName()) == QStringLiteral("QPSQL");
}

bool TADConnection::Connected() const
{
    if (!QSqlDatabase::contains(m_connectionName))
        return false;
    // The false argument matters: by default QSqlDatabase::database opens a closed connection, so
    // merely asking for the state would change it.
    return QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase TADConnection::Database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

// Both paths throw, and callers rely on it: registerSqliteFunctions uses the handle right after a
// test that ends here.
void TADConnection::raiseOpenError(const QString &detail) const
{
    const QString what = Param(QStringLiteral("DATABASE"));
    if (IsPostgreSQL()) {
        const QString server = Param(QStringLiteral("SERVER"));
        const QString port = Param(QStringLiteral("PORT"));
        throw rtl::EDatabaseError(
            QStringLiteral("No se pudo conectar con el servidor PostgreSQL «%1», puerto %2 (base de datos '%3'): %4")
                .arg(server.isEmpty() ? QStringLiteral("localhost") : server,
                     port.isEmpty() ? QString::number(kDefaultPgPort) : port, what, detail));
    }
    throw rtl::EDatabaseError(QStringLiteral("No se pudo abrir la base de datos '%1' (%2): %3")
                                  .arg(what, DriverName(), detail));
}

void TADConnection::Open()
{
    if (Connected())
        return;
    // The settings are checked before Qt's registry is touched, so an incomplete definition fails
    // without disturbing an existing entry.
    const QString driverId = DriverName();
    if (driverId.trimmed().isEmpty())
        throw rtl::EDatabaseError(QStringLiteral("La conexión '%1' no tiene controlador de base de datos (DriverID)")
                                      .arg(Name()));
    const QString qtDriver = QtDriverFor(driverId);
    if (qtDriver.isEmpty())
        throw rtl::EDatabaseError(QStringLiteral("Controlador de base de datos desconocido: '%1'").arg(driverId));
    if (!QSqlDatabase::isDriverAvailable(qtDriver))
        throw rtl::EDatabaseError(QStringLiteral("El controlador de base de datos '%1' no está instalado (%2)")
                                      .arg(driverId, qtDriver));
    const QString database = Param(QStringLiteral("DATABASE"));
    if (database.isEmpty())
        throw rtl::EDatabaseError(QStringLiteral("La conexión '%1' no indica la base de datos (DATABASE)").arg(Name()));

    // Close leaves the name registered, so a reopening drops the old entry and adds one with the
    // current driver and settings.
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(qtDriver, m_connectionName);
        db.setDatabaseName(database);
        if (qtDriver == QStringLiteral("QSQLITE")) {
            // A statement that meets another connection's lock waits up to 5000 ms before it fails
            // as busy.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        } else {
            db.setHostName(Param(QStringLiteral("SERVER")));
            const QString port = Param(QStringLiteral("PORT"));
            if (!port.isEmpty())
                db.setPort(port.toInt());
            db.setUserName(Param(QStringLiteral("USER_NAME")));
            // Without PASSWORD libpq takes it from its own password file (PGPASSFILE, ~/.pgpass).
            db.setPassword(Param(QStringLiteral("PASSWORD")));
            // An unreachable server fails the opening instead of hanging it.
            db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutSeconds));
        }
        if (!db.open()) {
            const QString detail = errorText(db.lastError());
            // The local copy is emptied first because removeDatabase expects no QSqlDatabase
            // object to refer to the connection any more.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            raiseOpenError(detail);
        }
        // The Qt connection keeps no copy of the password once it is open (every opening
        // takes it from the definition again).
        db.setPassword(QString());
    }
    m_inTransaction = false;
    try {
        if (IsSQLite()) {
            QSqlDatabase db = Database();
            QSqlQuery q(db);
            // WAL lets readers work while another connection writes. With synchronous=NORMAL a
            // commit does not wait for the disk: a power failure may lose the latest commits but
            // does not corrupt the database.
            if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
                raiseOpenError(errorText(q.lastError()));
            q.finish();
            registerSqliteFunctions();
        }
        if (AfterConnect)
            AfterConnect(this);
    } catch (...) {
        Close();
        throw;
    }
}

void TADConnection::registerSqliteFunctions()
{
    const QVariant handle = Database().driver()->handle();
    // The variant's data is read as a sqlite3 pointer, so its type name must be verified before
    // the cast.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        raiseOpenError(QStringLiteral("sin acceso al manejador nativo"));
    sqlite3 *native = *static_cast<sqlite3 *const *>(handle.constData());
    if (!native)
        raiseOpenError(QStringLiteral("sin acceso al manejador nativo"));
    // Set before the remaining steps; should one of them fail, the catch in Open calls Close,
    // which clears it.
    m_native = native;
    // SQLITE_DETERMINISTIC promises the same result for the same code, which lets SQLite reuse
    // results and accept CHR in index expressions.
    if (sqlite3_create_function(native, "CHR", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &sqliteChr,
                                nullptr, nullptr) != SQLITE_OK)
        raiseOpenError(QString::fromUtf8(sqlite3_errmsg(native)));
    // The two-argument fts3_tokenizer reads and hands out function pointers, and an extension
    // is foreign code: no statement of a client may reach either.
    int fts3Tokenizer = -1;
    // The 0 passed below asks for the option to be off, and SQLite writes the resulting state back
    // here. Starting from -1, only a 0 really written back counts as off; anything else stops the
    // opening.
    int loadExtension = -1;
    if (sqlite3_db_config(native, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, &fts3Tokenizer) != SQLITE_OK
        || sqlite3_db_config(native, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &loadExtension) != SQLITE_OK
        || fts3Tokenizer != 0 || loadExtension != 0)
        raiseOpenError(QStringLiteral("no se pudieron desactivar las extensiones de SQLite"));
}

// Gives null for another engine, a closed connection or an unexpected handle type, so callers must
// test it. The handle stays the driver's and ends with the connection.
void *TADConnection::nativeSqlite() const
{
    if (!IsSQLite() || !Connected())
        return nullptr;
    const QVariant handle = Database().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

bool TADConnection::InTransaction() const
{
    // The engine's own state: a transaction begun by a statement counts too.
    if (m_native)
        return sqlite3_get_autocommit(m_native) == 0;
    // SQLite leaves autocommit mode at BEGIN and returns to it at COMMIT or ROLLBACK, so 0 means
    // that a transaction is open.
    if (IsSQLite()) {
        auto *native = static_cast<sqlite3 *>(nativeSqlite());
        return native && sqlite3_get_autocommit(native) == 0;
    }
    if (IsPostgreSQL()) {
        if (PGconn *native = pg::Handle(Database())) {
            const PGTransactionStatusType status = PQtransactionStatus(native);
            // A transaction with a failed statement (INERROR) still counts, because the server
            // keeps it open until it is rolled back.
            return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
        }
    }
    return m_inTransaction;
}

void TADConnection::Close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    // Sent while the handle is still usable. As the name stays registered after closing, a second
    // Close sends it again, so receivers must tolerate repeats.
    emit aboutToClose();
    {
        QSqlDatabase db = Database();
        if (db.isOpen()) {
            // Closing undoes uncommitted work instead of committing it. The finalizing comes
            // before db.close because SQLite cannot fully release a handle that still has prepared
            // statements.
            if (InTransaction())
                db.rollback();
            finalizeTransactionStatements();
            db.close();
        }
    }
    // Serves the path where the connection was already closed; after the branch above it finds
    // only null pointers.
    finalizeTransactionStatements();
    m_native = nullptr;
    m_inTransaction = false;
}

// Resetting the pointers makes a repeated call harmless and has stepNative prepare afresh on the
// next handle.
void TADConnection::finalizeTransactionStatements()
{
    for (sqlite3_stmt **st : {&m_begin, &m_commit, &m_rollback}) {
        if (*st)
            sqlite3_finalize(*st);
        *st = nullptr;
    }
}

// Prepares the statement on first use and keeps it in the caller's pointer for later calls. The
// error text is fetched before sqlite3_reset, which runs after failures too, so that the statement
// does not stay active and can be stepped again.
bool TADConnection::stepNative(sqlite3_stmt *&statement, const char *sql, QString &error)
{
    if (!statement && sqlite3_prepare_v2(m_native, sql, -1, &statement, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(m_native));
        statement = nullptr;
        return false;
    }
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE)
        error = QString::fromUtf8(sqlite3_errmsg(m_native));
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

void TADConnection::CheckActive()
{
    if (Connected())
        return;
    if (!m_autoConnect)
        throw rtl::EDatabaseError(QStringLiteral("La conexión '%1' está cerrada").arg(Name()));
    Open();
}

int TADConnection::ExecSQL(const QString &sql)
{
    return ExecSQL(sql, {});
}

int TADConnection::ExecSQL(const QString &sql, const std::vector<rtl::Variant> &values)
{
    TADStatement st(*this);
    st.Prepare(sql);
    if (int(values.size()) > st.ParamCount())
        throw rtl::EDatabaseError(QStringLiteral("La sentencia tiene %1 parámetros y se dieron %2 valores")
                                      .arg(st.ParamCount()).arg(values.size()));
    // Values bind by position and missing ones become Null: three parameters with one value bind
    // that value, Null, Null. Too many values were refused above.
    for (int i = 0; i < st.ParamCount(); ++i)
        st.Bind(i, i < int(values.size()) ? values[size_t(i)] : rtl::Variant::Null());
    return st.Execute();
}

// On SQLite the three statements run prepared on the native handle: a copy opens and commits
// a transaction for every row, and the driver would prepare them anew each time.
void TADConnection::StartTransaction()
{
    // A set m_native already means an open connection, so the lookup by name is spared for each
    // row.
    if (!m_native)
        CheckActive();
    if (InTransaction())
        throw rtl::EDatabaseError(QStringLiteral("La conexión '%1' ya tiene una transacción activa").arg(Name()));
    if (m_native) {
        QString error;
        if (!stepNative(m_begin, "BEGIN", error))
            throw rtl::EDatabaseError(error);
    } else {
        QSqlDatabase db = Database();
        if (!db.transaction())
            throw rtl::EDatabaseError(errorText(db.lastError()));
    }
    m_inTransaction = true;
}

void TADConnection::Commit()
{
    if (!InTransaction())
        throw rtl::EDatabaseError(QStringLiteral("La conexión '%1' no tiene una transacción activa").arg(Name()));
    if (m_native) {
        QString error;
        if (!stepNative(m_commit, "COMMIT", error)) {
            // A failed COMMIT can leave the transaction open, so it is rolled back to free the
            // connection. The outcome of that is ignored because the caller needs the error of the
            // COMMIT.
            QString ignored;
            stepNative(m_rollback, "ROLLBACK", ignored);
            m_inTransaction = false;
            throw rtl::EDatabaseError(error);
        }
        m_inTransaction = false;
        return;
    }
    QSqlDatabase db = Database();
    if (!db.commit()) {
        // The message is saved before the rollback, which could replace it. The failed commit may
        // already have ended the transaction, hence the question before rolling back.
        const QString msg = errorText(db.lastError());
        if (InTransaction())
            db.rollback();
        m_inTransaction = false;
        throw rtl::EDatabaseError(msg);
    }
    m_inTransaction = false;
}

void TADConnection::Rollback()
{
    // Unlike Commit, a call without an active transaction is no error, so error handlers can call
    // it without asking first.
    if (!InTransaction()) {
        m_inTransaction = false;
        return;
    }
    m_inTransaction = false;
    if (m_native) {
        QString error;
        if (!stepNative(m_rollback, "ROLLBACK", error))
            throw rtl::EDatabaseError(error);
        return;
    }
    QSqlDatabase db = Database();
    if (!db.rollback())
        throw rtl::EDatabaseError(errorText(db.lastError()));
}

} // namespace db
