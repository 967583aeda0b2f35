/*
 * Gives a test its own SQLite copy of a generated demo database and an open suite connection to
 * it. The constructor takes the shared master, copies it into a temporary folder, runs the setup
 * statements and only then opens the connection. Row counts and extra statements bypass that
 * connection and use short-lived Qt connections to the same file. Problems are recorded as test
 * failures and do not throw, so a test carries on after them.
 */
#pragma once

#include "platform/suite/DCOMConnection.h"
#include "schema/DemoData.h"
#include "schema/Schema.h"

#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>
#include <memory>

// A fresh copy of a generated demo database per test, and the suite's connection to the
// in-process application server on it (logged in as the demo user, company 1). The demo is
// generated once per process.
class DemoServer
{
public:
    // setup: statements run on the copy before the server opens it (test data).
    explicit DemoServer(const QStringList &setup = {})
    {
        const Master &m = TheMaster();
        // On either early return the connection stays closed, and the recorded failure names the
        // cause.
        if (!m.ok) {
            ADD_FAILURE() << "demo database: " << m.error.toStdString();
            return;
        }
        path_ = dir_.filePath(QStringLiteral("suite.sqlite"));
        if (!QFile::copy(m.path, path_)) {
            ADD_FAILURE() << "cannot copy the demo database";
            return;
        }
        for (const QString &sql : setup)
            Exec(sql);
        connection_.SetName(QStringLiteral("DCOMCnction"));
        // The computer name carries the path of the database copy, which is how the in-process
        // server finds it.
        connection_.SetComputerName(path_);
        connection_.SetAlias(QStringLiteral("DBNorvia"));
        connection_.SetUserName(QStringLiteral("DEMO"));
        connection_.SetPassword(m.password);
        connection_.SetCompany(1);
        connection_.Open();
    }

    suite::SDCOMConnection &Connection() { return connection_; }
    const QString &Path() const { return path_; }

    // Rows of every table of the schema, read on a connection of its own.
    QMap<QString, qint64> Counts() const
    {
        QMap<QString, qint64> counts;
        WithDb([&](QSqlDatabase &db) {
            for (const QString &table : schema::SchemaTables()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && q.next())
                    counts.insert(table, q.value(0).toLongLong());
                else
                    counts.insert(table, -1);
            }
        });
        return counts;
    }

    void Exec(const QString &sql) const
    {
        WithDb([&](QSqlDatabase &db) {
            QSqlQuery q(db);
            if (!q.exec(sql))
                ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        });
    }

private:
    struct Master
    {
        // Deletes its folder when destroyed, so it has to live as long as the path below is used
        // for copying.
        QTemporaryDir dir;
        QString path;
        QString password;
        QString error;
        bool ok = false;
    };

    static const Master &TheMaster()
    {
        // The lambda runs on the first call only; later calls reuse its result, including a failed
        // one.
        static Master m = [] {
            Master r;
            schema::DemoOptions options;
            options.passwordFile = r.dir.filePath(QStringLiteral("demo.pw"));
            options.employeesPerScenario = 6;
            r.path = r.dir.filePath(QStringLiteral("demo.sqlite"));
            const schema::DemoResult result = schema::GenerateDemo(r.path, options);
            r.ok = result.ok;
            r.error = result.error;
            QFile pw(options.passwordFile);
            // The password comes from the file named in the options; it stays empty if generation
            // failed or the file cannot be read.
            if (r.ok && pw.open(QIODevice::ReadOnly))
                r.password = QTextStream(&pw).readLine().trimmed();
            return r;
        }();
        return m;
    }

    template <class F>
    void WithDb(F &&f) const
    {
        // Each use gets a new name, because addDatabase replaces an existing connection of the
        // same name.
        const QString name = QStringLiteral("demo_direct_%1").arg(++s_counter);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path_);
            if (db.open())
                f(db);
            else
                ADD_FAILURE() << "cannot open " << path_.toStdString();
            db.close();
        }
        // Must come after the inner block: Qt warns that a connection is still in use if a
        // QSqlDatabase handle to it exists when it is removed.
        QSqlDatabase::removeDatabase(name);
    }

    static inline int s_counter = 0;
    // Declared before the connection so that it is destroyed after it: the folder is deleted once
    // the connection has gone.
    QTemporaryDir dir_;
    QString path_;
    suite::SDCOMConnection connection_;
};
