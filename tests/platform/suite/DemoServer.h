#pragma once

#include "platform/suite/DCOMConnection.h"
#include "schema/Schema.h"

#include "TestEngine.h"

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

// A fresh copy of the demo database per test on the engine of the run, and the suite's
// connection to the in-process application server on it (logged in as the demo user, company
// 1).
class DemoServer
{
public:
    // setup: statements run on the copy before the server opens it (test data), in SQLite's
    // spelling (testdb::Dialect).
    explicit DemoServer(const QStringList &setup = {}) : demo_(testdb::Demo(6)), database_(demo_)
    {
        if (!database_.Ok()) {
            ADD_FAILURE() << "demo database: " << database_.Error().toStdString();
            return;
        }
        path_ = database_.Location();
        for (const QString &sql : setup)
            Exec(sql);
        connection_.SetName(QStringLiteral("DCOMCnction"));
        connection_.SetComputerName(path_);
        connection_.SetAlias(QStringLiteral("DBNorvia"));
        connection_.SetUserName(QStringLiteral("DEMO"));
        connection_.SetPassword(demo_.Password);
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
            if (!q.exec(testdb::Dialect(sql)))
                ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        });
    }

private:
    template <class F>
    void WithDb(F &&f) const
    {
        testdb::TQtConnection direct(database_.Params());
        if (!direct.Opened()) {
            ADD_FAILURE() << "cannot open " << path_.toStdString() << ": " << direct.Error().toStdString();
            return;
        }
        QSqlDatabase db = direct.Db();
        f(db);
    }

    const testdb::TDemo &demo_;
    testdb::TDatabase database_;
    QString path_;
    suite::SDCOMConnection connection_;
};
