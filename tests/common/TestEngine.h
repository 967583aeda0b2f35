#pragma once

// The database engine a test runs on, and fresh databases on it.
//
// NV_TEST_ENGINE=pg:<state file> selects PostgreSQL (ctest's ".pg" copies of the database
// tests); anything else, or nothing, SQLite. On PostgreSQL the run's private cluster is the one
// the state file names (written by scripts/pgcluster.sh; by hand, NV_TEST_ENGINE=pg and
// NV_PG_STATE=<state file> do the same). Every test gets a database of its
// own: a new SQLite file in a temporary folder, or a new PostgreSQL database (made from a
// template when it is a copy of the demo) that is dropped when the object goes.
//
// A test program on PostgreSQL without a cluster does not run its tests: it reports them
// skipped with the reason, or fails when CI=true (see CheckEngine).

#include "QStringPrinter.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <vector>

namespace testdb {

enum class TEngine { SQLite, PostgreSQL };

TEngine Engine();
inline bool OnPg() { return Engine() == TEngine::PostgreSQL; }
QString EngineName();

struct TCluster
{
    bool Available = false;
    QString Why;               // when not available
    QString Socket;            // folder of the server's socket
    int Port = 0;
    QString Admin;             // the superuser, trusted on the socket
    QString DemoPasswordFile;  // the demo user's password for every demo database of the run
};
const TCluster &Cluster();

// For main(): false when the selected engine cannot run here; `status` is then the program's
// exit status (0 after reporting the tests skipped, 1 under CI=true).
bool CheckEngine(int &status);

// The demo database of the suite with `employees` employees per scenario: generated once per
// test program on SQLite, once per run (into a template database) on PostgreSQL.
struct TDemo
{
    QString Error;         // the generator's message when it failed
    QString User;          // the demo user's code
    QString Password;
    QString PasswordFile;
    QString Path;          // SQLite: the generated file
    QString Template;      // PostgreSQL: the template database
};
const TDemo &Demo(int employees);

// A fresh database of the selected engine: empty, or a copy of the demo.
class TDatabase
{
public:
    TDatabase();
    explicit TDatabase(const TDemo &copyOf);
    ~TDatabase();
    TDatabase(const TDatabase &) = delete;
    TDatabase &operator=(const TDatabase &) = delete;

    bool Ok() const { return m_error.isEmpty(); }
    const QString &Error() const { return m_error; }

    // The NAME=value lines of a db::TADConnection to it (on PostgreSQL as the administrator).
    QStringList Params() const;
    // The server location of the database: the SQLite file, or a postgresql:// location.
    QString Location() const;
    // SQLite: the file; PostgreSQL: the database name.
    QString Name() const { return m_name; }
    // A folder of the test's own, removed with the object.
    QString Folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_name;
    QString m_error;
};

// A Qt connection (QSQLITE or QPSQL) on a connection's NAME=value lines, removed with the
// object.
class TQtConnection
{
public:
    explicit TQtConnection(const QStringList &params);
    ~TQtConnection();
    TQtConnection(const TQtConnection &) = delete;
    TQtConnection &operator=(const TQtConnection &) = delete;

    bool Opened() const { return m_opened; }
    QString Error() const { return m_error; }
    QSqlDatabase Db() const;

private:
    QString m_name;
    bool m_opened = false;
    QString m_error;
};

// What an engine says in its own words: onSqlite or onPg, by the engine of the run.
inline QString Pick(const QString &onSqlite, const QString &onPg) { return OnPg() ? onPg : onSqlite; }

// A test's SQL in SQLite's spelling, in PostgreSQL's when the engine is PostgreSQL: DOUBLE,
// BLOB, DATETIME/TIMESTAMP (to the millisecond), INTEGER PRIMARY KEY AUTOINCREMENT and
// group_concat.
QString Dialect(const QString &sql);

// The statements that make the database refuse rows of a table with `message`: a trigger
// named `name` on `event` ("BEFORE INSERT", "BEFORE UPDATE"), for the rows where `when` holds
// (a condition on NEW.<column>; empty: every row). DropRefusal undoes it.
QStringList Refusal(const QString &name, const QString &event, const QString &table, const QString &message,
                    const QString &when = QString());
QStringList DropRefusal(const QString &name, const QString &table);

// Runs statements as the cluster's administrator on the database "postgres" (roles, databases);
// false with the server's message.
bool AdminExec(const QString &sql, QString *error = nullptr);

} // namespace testdb

// Marks a test that belongs to one engine when the binary is run by hand (ctest registers
// SqliteOnly and PgOnly suites for their engine alone).
#define NV_ONLY_ON_PG()                                                      \
    do {                                                                     \
        if (!::testdb::OnPg())                                               \
            GTEST_SKIP() << "PostgreSQL only (NV_TEST_ENGINE=pg)";           \
    } while (0)
#define NV_ONLY_ON_SQLITE()                                                  \
    do {                                                                     \
        if (::testdb::OnPg())                                                \
            GTEST_SKIP() << "SQLite only";                                   \
    } while (0)
