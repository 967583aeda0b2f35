#include "platform/appserver/LocalAppServer.h"

#include "platform/appserver/DataChangeGuard.h"
#include "platform/appserver/ProviderCatalog.h"
#include "platform/appserver/ReadOnlyGuard.h"
#include "platform/appserver/ServerMethods.h"
#include "platform/appserver/ServerProvider.h"
#include "platform/appserver/SessionLogin.h"
#include "platform/db/ADConnection.h"
#include "platform/db/ADStatement.h"
#include "platform/rtl/Exceptions.h"

#include <QFileInfo>

namespace appserver {

AppServer::~AppServer() = default;

namespace {

std::unique_ptr<db::TADConnection> sqliteConnection(const QString &path, const QString &name)
{
    auto connection = std::make_unique<db::TADConnection>();
    connection->SetName(name);
    connection->SetParams({QStringLiteral("DriverID=SQLite"), QStringLiteral("DATABASE=") + path});
    return connection;
}

// A database that lacks the users table is no suite database (or a file that is none).
void checkSuiteDatabase(db::TADConnection &connection, const QString &path)
{
    try {
        db::TADStatement st(connection);
        st.Prepare(QStringLiteral("SELECT COUNT(*) FROM GN_USUAR"));
        st.Open();
    } catch (const rtl::Exception &e) {
        throw rtl::EDatabaseError(QStringLiteral("El archivo \"%1\" no es una base de datos de la suite: %2")
                                      .arg(path, e.Message()));
    }
}

} // namespace

TLocalAppServer::TLocalAppServer(const QString &server, const QString &alias, const QString &user,
                                 const QString &password, int company)
{
    const QString location = server.trimmed();
    if (location.isEmpty())
        throw rtl::EDatabaseError(QStringLiteral("No se indicó la base de datos de la suite (servidor)."));
    // Opening a missing SQLite file would create an empty database: refuse it first.
    const QFileInfo file(location);
    if (!file.exists() || !file.isFile())
        throw rtl::EDatabaseError(QStringLiteral("No existe la base de datos de la suite \"%1\".").arg(location));
    const QString path = file.absoluteFilePath();
    const TServerLimits limits = TServerLimits::FromEnvironment();

    m_writer = sqliteConnection(path, QStringLiteral("AppServerWriter"));
    m_writer->Open();
    checkSuiteDatabase(*m_writer, location);

    m_session = OpenSession(*m_writer, user, password, company, limits);
    m_session.Alias = alias;
    m_session.Server = location;

    m_reader = sqliteConnection(path, QStringLiteral("AppServerReader"));
    m_guard = std::make_unique<TReadOnlyGuard>(*m_reader, limits);
    m_reader->Open();
    m_changes = std::make_unique<TDataChangeGuard>(*m_writer, limits);

    for (TServerProvider::Definition &def : ProviderDefinitions())
        m_providers.push_back(std::make_unique<TServerProvider>(std::move(def), *m_guard, *m_writer));
    m_methods = std::make_unique<TServerMethods>(*m_reader, *m_changes, m_session);
}

TLocalAppServer::~TLocalAppServer()
{
    m_methods.reset();
    m_lastProvider = nullptr;
    m_providers.clear();
    try {
        CloseSession(*m_writer, m_session.SessionId);
    } catch (const std::exception &) {
        // The session row keeps no closing time; nothing else depends on it.
    }
}

data::IProvider &TLocalAppServer::Provider(const QString &name)
{
    // A client asks for the same provider for every row it applies.
    if (m_lastProvider && m_lastProvider->Name().compare(name, Qt::CaseInsensitive) == 0)
        return *m_lastProvider;
    const QString wanted = name.trimmed();
    for (const auto &p : m_providers) {
        if (p->Name().compare(wanted, Qt::CaseInsensitive) == 0) {
            m_lastProvider = p.get();
            return *p;
        }
    }
    throw rtl::Exception(QStringLiteral("El servidor de aplicaciones no tiene el proveedor \"%1\".").arg(name));
}

QStringList TLocalAppServer::ProviderNames() const
{
    QStringList names;
    for (const auto &p : m_providers)
        names.append(p->Name());
    return names;
}

rtl::Variant TLocalAppServer::Call(const QString &method, std::vector<rtl::Variant> &args)
{
    return m_methods->Call(method, args);
}

QStringList TLocalAppServer::MethodNames() const
{
    return TServerMethods::Names();
}

std::unique_ptr<AppServer> OpenServer(const QString &server, const QString &alias, const QString &user,
                                      const QString &password, int company)
{
    return std::make_unique<TLocalAppServer>(server, alias, user, password, company);
}

} // namespace appserver
