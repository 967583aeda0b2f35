#include "platform/appserver/LocalAppServer.h"

#include "platform/appserver/DataChangeGuard.h"
#include "platform/appserver/ProviderCatalog.h"
#include "platform/appserver/ReadOnlyGuard.h"
#include "platform/appserver/ServerMethods.h"
#include "platform/appserver/ServerProvider.h"
#include "platform/appserver/SessionLogin.h"
#include "platform/db/ADConnection.h"
#include "platform/db/ADStatement.h"
#include "platform/db/DatabaseLocation.h"
#include "platform/rtl/Exceptions.h"

#include <QFileInfo>

namespace appserver {

AppServer::~AppServer() = default;

namespace {

// Only configures the connection. The caller opens it, which leaves room to attach the guard
// before the first opening.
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
    // COUNT(*) yields a row even on an empty table, so a suite without users still passes; only a
    // statement that fails is reported.
    try {
        db::TADStatement st(connection);
        st.Prepare(QStringLiteral("SELECT COUNT(*) FROM GN_USUAR"));
        st.Open();
    } catch (const rtl::Exception &e) {
        throw rtl::EDatabaseError(QStringLiteral("El archivo \"%1\" no es una base de datos de la suite: %2")
                                      .arg(path, e.Message()));
    }
}

// The lines of a connection that logs the user in as its own role. Without a password libpq
// takes the role's from its own password file.
QStringList loginParams(const QStringList &location, const QString &user, const QString &password)
{
    QStringList params;
    for (const QString &line : location)
        if (!line.section(u'=', 0, 0).trimmed().startsWith(QStringLiteral("USER_NAME"), Qt::CaseInsensitive))
            params.append(line);
    params.append(QStringLiteral("USER_NAME=") + db::PgLoginRole(user));
    if (!password.isEmpty())
        params.append(QStringLiteral("PASSWORD=") + password);
    return params;
}

// Opens a connection as the user's role. The server's refusal of the role or its password is
// the login's refusal; a server that does not answer or a missing database are told as such.
void openAsUser(db::TADConnection &connection, const QStringList &location)
{
    try {
        connection.Open();
    } catch (const rtl::EDatabaseError &e) {
        QString down;
        if (!db::PingServer(location, &down))
            throw rtl::EDatabaseError(down);
        const QString database = connection.Param(QStringLiteral("DATABASE"));
        const QString text = e.Message();
        // The server tells a missing database only to a role whose password it accepted.
        if (text.contains(u'"' + database + u'"')
            && (text.contains(QStringLiteral("does not exist")) || text.contains(QStringLiteral("no existe"))))
            throw rtl::EDatabaseError(
                QStringLiteral("No existe la base de datos de la suite \"%1\" en el servidor PostgreSQL «%2», puerto %3.")
                    .arg(database, connection.Param(QStringLiteral("SERVER")),
                         connection.Param(QStringLiteral("PORT"))));
        throw rtl::Exception(LoginRefusedMessage());
    }
}

// Every login role reaches the schema's session function; a database without it is none of
// the suite's (the check needs no privilege on the tables).
void checkServerDatabase(db::TADConnection &connection, const QString &location)
{
    db::TADStatement st(connection);
    st.Prepare(QStringLiteral("SELECT CASE WHEN to_regclass('gn_usuar') IS NOT NULL AND to_regclass('gn_sesio') IS NOT NULL"
                              "   AND to_regprocedure('norvia_abrir_sesion(smallint, timestamp)') IS NOT NULL"
                              " THEN 1 ELSE 0 END"));
    st.Open();
    if (!st.Next() || st.AsInt64(0) != 1)
        throw rtl::EDatabaseError(QStringLiteral("La base de datos \"%1\" no es una base de datos de la suite: "
                                                 "no tiene sus tablas.").arg(location));
}

} // namespace

void TLocalAppServer::OpenOnServer(const QString &location, const QString &user, const QString &password,
                                   int company)
{
    QStringList params;
    QString message;
    if (!db::ParseServerLocation(location, params, &message))
        throw rtl::EDatabaseError(message);
    if (user.trimmed().isEmpty())
        throw rtl::Exception(LoginRefusedMessage());
    const TServerLimits limits = TServerLimits::FromEnvironment();
    // Both connections log in as the user's role; the password is dropped once they are open.
    const QStringList login = loginParams(params, user, password);
    m_writer = std::make_unique<db::TADConnection>();
    m_writer->SetName(QStringLiteral("AppServerWriter"));
    m_writer->SetParams(login);
    openAsUser(*m_writer, params);
    checkServerDatabase(*m_writer, location);

    m_session = OpenSession(*m_writer, user, QString(), company);

    m_reader = std::make_unique<db::TADConnection>();
    m_reader->SetName(QStringLiteral("AppServerReader"));
    m_reader->SetParams(login);
    m_guard = std::make_unique<TReadOnlyGuard>(*m_reader, limits);
    openAsUser(*m_reader, params);
    m_writer->SetParam(QStringLiteral("PASSWORD"), QString());
    m_reader->SetParam(QStringLiteral("PASSWORD"), QString());
    m_changes = std::make_unique<TDataChangeGuard>(*m_writer, limits);
}

TLocalAppServer::TLocalAppServer(const QString &server, const QString &alias, const QString &user,
                                 const QString &password, int company)
{
    const QString location = server.trimmed();
    if (location.isEmpty())
        throw rtl::EDatabaseError(QStringLiteral("No se indicó la base de datos de la suite (servidor)."));
    if (db::IsPgLocation(location)) {
        OpenOnServer(location, user, password, company);
        m_session.Alias = alias;
        m_session.Server = location;
        makeServices();
        return;
    }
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
    makeServices();
}

void TLocalAppServer::makeServices()
{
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
