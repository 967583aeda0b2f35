#pragma once

// A fresh demo database per test, reached both through the in-process application server
// (logged in as the demo user, company 1) and through a plain database connection.

#include "tests/platform/appserver/DemoDatabase.h"

#include "platform/appserver/AppServer.h"
#include "platform/suite/CustomRemoteServer.h"
#include "platform/suite/Database.h"

#include <QStringList>
#include <memory>
#include <vector>

// The real server, which also keeps a copy of the arguments of the last method call as they
// arrived (before the method wrote its answers into them).
class RecordingServer : public appserver::AppServer
{
public:
    explicit RecordingServer(std::unique_ptr<appserver::AppServer> real) : m_real(std::move(real)) {}

    data::IProvider &Provider(const QString &name) override { return m_real->Provider(name); }
    QStringList ProviderNames() const override { return m_real->ProviderNames(); }
    rtl::Variant Call(const QString &method, std::vector<rtl::Variant> &args) override
    {
        LastMethod = method;
        LastArgs.clear();
        for (const rtl::Variant &a : args)
            LastArgs.push_back(a.Deref());
        return m_real->Call(method, args);
    }
    QStringList MethodNames() const override { return m_real->MethodNames(); }
    const appserver::SessionInfo &Session() const override { return m_real->Session(); }

    QString LastMethod;
    std::vector<rtl::Variant> LastArgs;

private:
    std::unique_ptr<appserver::AppServer> m_real;
};

class DemoRemoteServer : public suite::TCustomRemoteServer
{
public:
    DemoRemoteServer(const DemoDatabase &db) : m_db(db) { SetName(QStringLiteral("DCOMCnction")); }

    RecordingServer *Recorder() const { return m_recorder; }

protected:
    std::unique_ptr<appserver::AppServer> DoConnect() override
    {
        auto server = std::make_unique<RecordingServer>(
            appserver::OpenServer(m_db.path, QStringLiteral("DBNorvia"), m_db.user, m_db.password, 1));
        m_recorder = server.get();
        return server;
    }

private:
    const DemoDatabase &m_db;
    RecordingServer *m_recorder = nullptr;
};

class GnLibreServerFixture : public ::testing::Test
{
protected:
    GnLibreServerFixture() : server(db)
    {
        server.Open();
        database.SetName(QStringLiteral("DBNorvia"));
        database.SetParams(db.params);
    }

    DemoDatabase db;
    DemoRemoteServer server;
    suite::SDatabase database;
};
