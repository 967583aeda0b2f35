/*
 * Owns at most one server object, whose presence is the connected state: Open fills it through
 * DoConnect and Close empties it.
 */
#include "platform/suite/CustomRemoteServer.h"

#include "platform/rtl/Exceptions.h"

namespace suite {

TCustomRemoteServer::TCustomRemoteServer(QObject *owner) : QObject(owner)
{
}

TCustomRemoteServer::~TCustomRemoteServer()
{
    m_server.reset();
}

void TCustomRemoteServer::Open()
{
    if (m_server)
        return;
    m_server = DoConnect();
    if (!m_server)
        throw rtl::Exception(QStringLiteral("No se pudo conectar con el servidor de aplicaciones."));
    try {
        if (AfterConnect)
            AfterConnect(this);
    } catch (...) {
        // Dropping the server before rethrowing makes Connected() false again, and listeners never
        // hear of this attempt.
        m_server.reset();
        throw;
    }
    emit connectedChanged(true);
}

void TCustomRemoteServer::Close()
{
    if (!m_server)
        return;
    // The handler runs while the server still exists, so it can make last calls; if it throws, the
    // connection stays open.
    if (BeforeDisconnect)
        BeforeDisconnect(this);
    m_server.reset();
    emit connectedChanged(false);
}

appserver::AppServer &TCustomRemoteServer::AppServer() const
{
    if (!m_server)
        throw rtl::Exception(QStringLiteral("La conexión \"%1\" con el servidor de aplicaciones no está abierta.")
                                 .arg(Name()));
    return *m_server;
}

} // namespace suite
