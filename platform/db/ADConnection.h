#pragma once

#include "platform/db/DbExport.h"
#include "platform/rtl/Variant.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// A database connection (the stand-in for the AnyDAC connection component).
//
// The definition is a list of NAME=value lines: DriverID (required), DATABASE (for SQLite the
// file name), SERVER, PORT, USER_NAME, PASSWORD; names ignore letter case. Cursor=Qt makes SQLite
// statements run through QSqlQuery as other drivers do (a diagnostic setting). The driver id picks
// the Qt SQL driver: "SQLite" (embedded, the default of the suite) and "PG" (PostgreSQL). Any
// other id ("MSSQL", "ORA"...) is accepted as a setting, so that callers can test the dialect
// through DriverName(), but cannot be opened here.
//
// The connection opens on demand: the first statement run on a closed connection opens it
// (AutoConnect, on by default). After each opening the AfterConnect event runs; an error it
// raises fails the opening and leaves the connection closed.
//
// PostgreSQL connections (SERVER: host name, address or socket folder; PORT, default 5432) give
// up after 5 s when the server does not answer, with a Spanish message naming the server and
// port. Without PASSWORD, libpq's own password file (PGPASSFILE or ~/.pgpass) or the server's
// peer or trust rules apply.
//
// SQLite connections run with journal_mode=WAL and synchronous=NORMAL (each committed
// transaction is durable against a crash of the process without a disk flush per row), a busy
// timeout of 5 s, and the SQL function CHR(n) (the character of code n). Loading extensions and
// the two-argument fts3_tokenizer (which trades in raw pointers) are off.
//
// Failures raise rtl::EDatabaseError: an unknown driver id, a database that cannot be opened,
// a statement on a closed connection with AutoConnect off, a statement the database refuses
// (the message is the database's own). The password never appears in a message.
//
// Each object has its own Qt connection name; the Qt connection is removed when the object
// goes. Statements (TADStatement) must not outlive their connection object.
class DB_API TADConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultPgPort = 5432;
    static constexpr int kConnectTimeoutSeconds = 5;

    explicit TADConnection(QObject *owner = nullptr);
    ~TADConnection() override;

    // Component name (the QObject's objectName).
    QString Name() const { return objectName(); }
    void SetName(const QString &name) { setObjectName(name); }

    // The definition lines. Changing them while connected takes effect at the next opening.
    const QStringList &Params() const { return m_params; }
    void SetParams(const QStringList &lines) { m_params = lines; }
    void AddParam(const QString &line) { m_params.append(line); }
    // Value of NAME=value (empty when absent); SetParam replaces or adds the line.
    QString Param(const QString &name) const;
    void SetParam(const QString &name, const QString &value);

    // The DriverID text exactly as set ("SQLite", "PG", "MSSQL"...).
    QString DriverName() const { return Param(QStringLiteral("DriverID")); }
    // True for the embedded SQLite driver (case ignored).
    bool IsSQLite() const;
    bool IsPostgreSQL() const;
    // The Qt SQL driver for a driver id, "" for an id that cannot be opened here.
    static QString QtDriverFor(const QString &driverId);

    bool LoginPrompt() const { return m_loginPrompt; }   // kept; no prompt is ever shown
    void SetLoginPrompt(bool v) { m_loginPrompt = v; }
    bool AutoConnect() const { return m_autoConnect; }
    void SetAutoConnect(bool v) { m_autoConnect = v; }

    void Open();
    void Close();
    bool Connected() const;
    void SetConnected(bool value) { value ? Open() : Close(); }
    // Opens when closed and AutoConnect is on; raises when it stays closed.
    void CheckActive();

    // Runs after every successful opening; the argument is this connection.
    std::function<void(QObject *sender)> AfterConnect;

    // Runs one statement that returns no rows; values bind to the text's :NAME markers by
    // position of first appearance. Returns the number of rows changed (-1 when unknown).
    int ExecSQL(const QString &sql);
    int ExecSQL(const QString &sql, const std::vector<rtl::Variant> &values);

    // Transactions. Without one, every statement commits on its own. InTransaction is the
    // engine's own state on SQLite (a BEGIN run as a statement counts); elsewhere it follows
    // StartTransaction, Commit and Rollback.
    void StartTransaction();
    void Commit();
    void Rollback();
    // The engine's own state on SQLite and PostgreSQL (also a transaction begun by a statement).
    bool InTransaction() const;

    // The Qt connection (valid while the object lives); for statements and benchmarks.
    QSqlDatabase Database() const;
    QString ConnectionName() const { return m_connectionName; }

signals:
    // Before the Qt connection closes (Close and destruction): statements let go of it.
    void aboutToClose();

private:
    void registerSqliteFunctions();
    void *nativeSqlite() const;   // sqlite3*, null when not an open SQLite connection
    [[noreturn]] void raiseOpenError(const QString &detail) const;
    void finalizeTransactionStatements();
    // Steps a transaction statement, preparing it on first use; false with the error.
    bool stepNative(sqlite3_stmt *&statement, const char *sql, QString &error);

    QStringList m_params;
    QString m_connectionName;
    bool m_loginPrompt = false;
    bool m_autoConnect = true;
    bool m_inTransaction = false;
    sqlite3 *m_native = nullptr;      // the SQLite handle while open
    sqlite3_stmt *m_begin = nullptr;
    sqlite3_stmt *m_commit = nullptr;
    sqlite3_stmt *m_rollback = nullptr;
};

} // namespace db
