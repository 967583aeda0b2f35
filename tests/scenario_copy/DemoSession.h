#pragma once

#include "TestEngine.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>
#include <memory>

// A fresh copy of the demo database on the engine of the run (tests/common/TestEngine.h),
// with the demo user's password file, and a folder of the test's own.
class DemoSession
{
public:
    explicit DemoSession(int employeesPerScenario = 2)
        : m_demo(testdb::Demo(employeesPerScenario)), m_database(m_demo)
    {
        ok = m_database.Ok();
        if (!ok) {
            ADD_FAILURE() << m_database.Error().toStdString();
            return;
        }
        path = m_database.Location();
        passwordFile = m_demo.PasswordFile;
        user = m_demo.User;
        password = m_demo.Password;
    }

    // The database on a connection of the test's own (the administrator's on PostgreSQL),
    // beside the application server's.
    QSqlDatabase Direct()
    {
        if (!m_connection) {
            m_connection = std::make_unique<testdb::TQtConnection>(m_database.Params());
            EXPECT_TRUE(m_connection->Opened()) << m_connection->Error().toStdString();
        }
        return m_connection->Db();
    }
    // Statements in SQLite's spelling (testdb::Dialect).
    void Exec(const QString &sql)
    {
        QSqlQuery q(Direct());
        ASSERT_TRUE(q.exec(testdb::Dialect(sql))) << q.lastError().text().toStdString() << " / " << sql.toStdString();
    }
    void Exec(const QStringList &statements)
    {
        for (const QString &sql : statements)
            Exec(sql);
    }
    // The first column of the first row.
    QVariant Scalar(const QString &sql)
    {
        QSqlQuery q(Direct());
        if (!q.exec(testdb::Dialect(sql)) || !q.next()) {
            ADD_FAILURE() << q.lastError().text().toStdString() << " / " << sql.toStdString();
            return {};
        }
        return q.value(0);
    }
    // The connection's NAME=value lines (the administrator's on PostgreSQL).
    QStringList Params() const { return m_database.Params(); }

private:
    const testdb::TDemo &m_demo;
    testdb::TDatabase m_database;
    std::unique_ptr<testdb::TQtConnection> m_connection;

public:
    QTemporaryDir dir;
    QString path;           // the server location: the SQLite file, or postgresql://...
    QString passwordFile;
    QString user;
    QString password;
    bool ok = false;
};
