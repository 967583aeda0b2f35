#pragma once

#include "platform/appserver/AppServer.h"

#include <memory>
#include <vector>

namespace db { class TADConnection; }

namespace appserver {

class TDataChangeGuard;
class TReadOnlyGuard;
class TServerProvider;
class TServerMethods;

// The application server in the client's process, over two connections to the suite
// database: one that writes (login, session rows, applied rows, and EjecutarSQL held to one
// data-changing statement by TDataChangeGuard) and one kept to reading by TReadOnlyGuard, on
// which every provider query and the lookups of the methods run. The limits come from the
// environment (TServerLimits). On PostgreSQL both log in as the user's own database role,
// whose password the server checks; the reader runs each client text in a read-only
// transaction as the reading role. Made by OpenServer (see AppServer.h for what opening checks).
class TLocalAppServer final : public AppServer
{
public:
    TLocalAppServer(const QString &server, const QString &alias, const QString &user, const QString &password,
                    int company);
    ~TLocalAppServer() override;

    using AppServer::Call;
    data::IProvider &Provider(const QString &name) override;
    QStringList ProviderNames() const override;
    rtl::Variant Call(const QString &method, std::vector<rtl::Variant> &args) override;
    QStringList MethodNames() const override;
    const SessionInfo &Session() const override { return m_session; }

private:
    // PostgreSQL: both connections log in as the user's own role.
    void OpenOnServer(const QString &location, const QString &user, const QString &password, int company);
    void makeServices();

    std::unique_ptr<db::TADConnection> m_writer;
    std::unique_ptr<db::TADConnection> m_reader;
    std::unique_ptr<TReadOnlyGuard> m_guard;   // after m_reader: goes before it
    std::unique_ptr<TDataChangeGuard> m_changes;
    SessionInfo m_session;
    std::vector<std::unique_ptr<TServerProvider>> m_providers;
    TServerProvider *m_lastProvider = nullptr;
    std::unique_ptr<TServerMethods> m_methods;
};

} // namespace appserver
