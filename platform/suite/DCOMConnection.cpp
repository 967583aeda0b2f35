#include "platform/suite/DCOMConnection.h"

namespace suite {

SDCOMConnection::SDCOMConnection(QObject *owner) : TCustomRemoteServer(owner)
{
}

SDCOMConnection::~SDCOMConnection()
{
    // The server must go while this object's members still exist.
    Close();
}

std::unique_ptr<appserver::AppServer> SDCOMConnection::DoConnect()
{
    return appserver::OpenServer(m_computerName, m_alias, m_userName, m_password, m_company);
}

} // namespace suite
