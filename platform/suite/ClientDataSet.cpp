#include "platform/suite/ClientDataSet.h"

#include "platform/rtl/Exceptions.h"
#include "platform/suite/CustomRemoteServer.h"

namespace suite {

SClientDataSet::SClientDataSet(QObject *owner) : data::TClientDataSet(owner)
{
}

SClientDataSet::~SClientDataSet() = default;

data::IProvider *SClientDataSet::ResolveProvider()
{
    const QString who = Name().isEmpty() ? QStringLiteral("SClientDataSet") : Name();
    auto fail = [](const QString &message) { throw rtl::EDatabaseError(message); };
    if (!m_remoteServer) {
        if (data::IProvider *own = data::TClientDataSet::ResolveProvider())
            return own;
        fail(QStringLiteral("%1: no tiene servidor de aplicaciones (RemoteServer).").arg(who));
    }
    if (!m_remoteServer->Connected())
        fail(QStringLiteral("%1: la conexión \"%2\" con el servidor de aplicaciones no está abierta.")
                          .arg(who, m_remoteServer->Name()));
    if (ProviderName().trimmed().isEmpty())
        fail(QStringLiteral("%1: no tiene nombre de proveedor (ProviderName).").arg(who));
    return &m_remoteServer->AppServer().Provider(ProviderName());
}

} // namespace suite
