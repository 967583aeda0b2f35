/*
 * Generates a demo database in a temporary folder, reads the login for it and gives tests a direct
 * SQL connection beside the application's own. Construction does the generating, and a failure is
 * both reported and left in ok, which users must test before relying on user or password. The
 * direct connection is opened on first use and then shared by Exec and Scalar.
 */
#pragma once

#include "schema/DemoData.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>

#include <gtest/gtest.h>

// A fresh demo database in a temporary folder, with the demo user's password file.
class DemoSession
{
public:
    explicit DemoSession(int employeesPerScenario = 2)
    {
        path = dir.filePath(QStringLiteral("demo.db"));
        passwordFile = dir.filePath(QStringLiteral("demo.password"));
        schema::DemoOptions options;
        options.passwordFile = passwordFile;
        options.employeesPerScenario = employeesPerScenario;
        const schema::DemoResult result = schema::GenerateDemo(path, options);
        ok = result.ok;
        if (!ok) {
            ADD_FAILURE() << result.error.toStdString();
            return;
        }
        user = result.userCode;
        QFile file(passwordFile);
        // The password is the first line of the file; trimming removes its line end.
        if (file.open(QIODevice::ReadOnly))
            password = QString::fromUtf8(file.readLine()).trimmed();
    }

    ~DemoSession()
    {
        // Runs before the members are destroyed, so the connection goes while the temporary folder
        // still exists.
        if (!m_connection.isEmpty())
            QSqlDatabase::removeDatabase(m_connection);
    }

    // The database on a connection of the test's own, beside the application server's.
    QSqlDatabase Direct()
    {
        // The random name keeps this connection from replacing another in Qt's process-wide list.
        if (m_connection.isEmpty()) {
            m_connection = QUuid::createUuid().toString();
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
        }
        return QSqlDatabase::database(m_connection);
    }
    void Exec(const QString &sql)
    {
        QSqlQuery q(Direct());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " / " << sql.toStdString();
    }
    // The first column of the first row.
    QVariant Scalar(const QString &sql)
    {
        QSqlQuery q(Direct());
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << q.lastError().text().toStdString() << " / " << sql.toStdString();
            return {};
        }
        return q.value(0);
    }

    QTemporaryDir dir;
    QString path;
    QString passwordFile;
    QString user;
    QString password;
    bool ok = false;

private:
    QString m_connection;
};
