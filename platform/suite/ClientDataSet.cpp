/*
 * Chooses the provider a dataset talks to, checking the remote server, its connection and the
 * provider name in that order before asking the server for it.
 */
#include "platform/suite/ClientDataSet.h"

#include "platform/suite/CustomRemoteServer.h"

namespace suite {

SClientDataSet::SClientDataSet(QObject *owner) : data::TClientDataSet(owner)
{
}

SClientDataSet::~SClientDataSet() = default;

data::IProvider *SClientDataSet::ResolveProvider()
{
    // The QPointer turns null once the server object is destroyed, so a deleted server also falls
    // back to the inherited provider here.
    if (!m_remoteServer) {
        if (data::IProvider *own = data::TClientDataSet::ResolveProvider())
            return own;
        DatabaseError(QStringLiteral("no tiene servidor de aplicaciones (RemoteServer)."));
    }
    if (!m_remoteServer->Connected())
        DatabaseError(QStringLiteral("la conexión \"%1\" con el servidor de aplicaciones no está abierta.")
                          .arg(m_remoteServer->Name()));
    if (ProviderName().trimmed().isEmpty())
        DatabaseError(QStringLiteral("no tiene nombre de proveedor (ProviderName)."));
    return &m_remoteServer->AppServer().Provider(ProviderName());
}

} // namespace suite
