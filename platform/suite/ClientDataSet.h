#pragma once

#include "platform/data/ClientDataSet.h"
#include "platform/suite/SuiteExport.h"

#include <QPointer>
#include <QString>

namespace suite {

class TCustomRemoteServer;

// The suite's client dataset: a client dataset whose provider is the named provider
// (ProviderName) of the application server reached through RemoteServer. Open sends
// CommandText and Params to it; ApplyUpdates sends the pending inserted rows to it.
//
// Opening or applying raises rtl::EDatabaseError naming the dataset when it has no remote
// server, when that server is not connected, or when it has no provider name; an unknown
// provider raises the server's error. A provider set with SetProvider serves only while no
// remote server is set.
//
// Company and SAuditFields are kept for the suite's forms; they change nothing here (the
// module fills the audit columns itself).
class SUITE_API SClientDataSet : public data::TClientDataSet
{
    Q_OBJECT
public:
    explicit SClientDataSet(QObject *owner = nullptr);
    ~SClientDataSet() override;

    TCustomRemoteServer *RemoteServer() const { return m_remoteServer; }
    void SetRemoteServer(TCustomRemoteServer *server) { m_remoteServer = server; }

    int Company() const { return m_company; }
    void SetCompany(int company) { m_company = company; }
    bool SAuditFields() const { return m_auditFields; }
    void SetSAuditFields(bool value) { m_auditFields = value; }

protected:
    data::IProvider *ResolveProvider() override;

private:
    QPointer<TCustomRemoteServer> m_remoteServer;
    int m_company = 0;
    bool m_auditFields = false;
};

} // namespace suite
