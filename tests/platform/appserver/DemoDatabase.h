#pragma once

// A demo suite database per test: generated once per test program by the schema's demo
// generator, then copied into a fresh temporary file for every test.

#include "platform/db/ADConnection.h"
#include "platform/db/ADStatement.h"
#include "schema/DemoData.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

struct DemoTemplate
{
    QTemporaryDir dir;
    QString path;
    QString user;
    QString password;
    QString error;

    static const DemoTemplate &Get()
    {
        static DemoTemplate t = [] {
            DemoTemplate d;
            schema::DemoOptions options;
            options.passwordFile = d.dir.filePath(QStringLiteral("clave.txt"));
            options.employeesPerScenario = 6;
            const schema::DemoResult r = schema::GenerateDemo(d.dir.filePath(QStringLiteral("demo.db")), options);
            if (!r.ok) {
                d.error = r.error;
                return d;
            }
            d.path = r.databasePath;
            d.user = r.userCode;
            QFile f(r.passwordFile);
            if (f.open(QIODevice::ReadOnly))
                d.password = QString::fromUtf8(f.readLine()).trimmed();
            return d;
        }();
        return t;
    }
};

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
struct DemoDatabase
{
    DemoDatabase()
    {
        const DemoTemplate &t = DemoTemplate::Get();
        EXPECT_TRUE(t.error.isEmpty()) << t.error.toStdString();
        path = dir.filePath(QStringLiteral("suite.db"));
        EXPECT_TRUE(QFile::copy(t.path, path));
        user = t.user;
        password = t.password;
        check = std::make_unique<db::TADConnection>();
        check->SetParams({QStringLiteral("DriverID=SQLite"), QStringLiteral("DATABASE=") + path});
    }

    QString Scalar(const QString &sql, const std::vector<rtl::Variant> &values = {})
    {
        db::TADStatement st(*check);
        st.Prepare(sql);
        for (size_t i = 0; i < values.size(); ++i)
            st.Bind(int(i), values[i]);
        st.Open();
        return st.Next() ? st.AsText(0) : QString();
    }
    int Count(const QString &from, const std::vector<rtl::Variant> &values = {})
    {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + from, values).toInt();
    }
    void Exec(const QString &sql, const std::vector<rtl::Variant> &values = {}) { check->ExecSQL(sql, values); }

    QTemporaryDir dir;
    QString path;
    QString user;
    QString password;
    std::unique_ptr<db::TADConnection> check;
};
