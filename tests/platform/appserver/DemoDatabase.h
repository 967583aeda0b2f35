#pragma once

// A demo suite database per test on the engine of the run (tests/common/TestEngine.h):
// generated once by the schema's demo generator (per test program on SQLite, per run on
// PostgreSQL), then copied for every test.

#include "TestEngine.h"

#include "platform/db/ADConnection.h"
#include "platform/db/ADStatement.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Sets an environment variable while it lives; a server reads its limits when it opens.
struct EnvScope
{
    EnvScope(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvScope()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvScope(const EnvScope &) = delete;
    EnvScope &operator=(const EnvScope &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// A fresh copy of the demo database, and a plain connection to look at it from outside.
// Statements given to Scalar, Count and Exec are in SQLite's spelling (testdb::Dialect).
struct DemoDatabase
{
    explicit DemoDatabase(int employees = 6) : demo(testdb::Demo(employees)), database(demo)
    {
        EXPECT_TRUE(database.Ok()) << database.Error().toStdString();
        path = database.Location();
        params = database.Params();
        user = demo.User;
        password = demo.Password;
        check = std::make_unique<db::TADConnection>();
        check->SetParams(params);
    }

    QString Scalar(const QString &sql, const std::vector<rtl::Variant> &values = {})
    {
        db::TADStatement st(*check);
        st.Prepare(testdb::Dialect(sql));
        for (size_t i = 0; i < values.size(); ++i)
            st.Bind(int(i), values[i]);
        st.Open();
        return st.Next() ? st.AsText(0) : QString();
    }
    int Count(const QString &from, const std::vector<rtl::Variant> &values = {})
    {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + from, values).toInt();
    }
    void Exec(const QString &sql, const std::vector<rtl::Variant> &values = {})
    {
        check->ExecSQL(testdb::Dialect(sql), values);
    }

    const testdb::TDemo &demo;
    testdb::TDatabase database;
    QTemporaryDir dir;
    QString path;           // the server location: the SQLite file, or postgresql://...
    QStringList params;     // a connection's NAME=value lines to it (the administrator on PostgreSQL)
    QString user;
    QString password;
    std::unique_ptr<db::TADConnection> check;
};
