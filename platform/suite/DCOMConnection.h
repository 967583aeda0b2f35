#pragma once

#include "platform/suite/CustomRemoteServer.h"
#include "platform/suite/SuiteExport.h"

#include <QString>

namespace suite {

// The suite's connection to its application server. ServerGUID and ServerName identify the
// server class, as the host's session gives them; the in-process server does not need them.
// ComputerName is where the server's database lies (the session's server: a SQLite file of
// the suite); Alias, UserName, Password and Company are the session's login. Changes made
// while connected take effect at the next Open. The password is never shown or logged.
class SUITE_API SDCOMConnection : public TCustomRemoteServer
{
    Q_OBJECT
public:
    explicit SDCOMConnection(QObject *owner = nullptr);
    ~SDCOMConnection() override;

    const QString &ServerGUID() const { return m_serverGuid; }
    void SetServerGUID(const QString &v) { m_serverGuid = v; }
    const QString &ServerName() const { return m_serverName; }
    void SetServerName(const QString &v) { m_serverName = v; }
    const QString &ComputerName() const { return m_computerName; }
    void SetComputerName(const QString &v) { m_computerName = v; }

    const QString &Alias() const { return m_alias; }
    void SetAlias(const QString &v) { m_alias = v; }
    const QString &UserName() const { return m_userName; }
    void SetUserName(const QString &v) { m_userName = v; }
    void SetPassword(const QString &v) { m_password = v; }
    // 0: the server picks the lowest company of the database.
    int Company() const { return m_company; }
    void SetCompany(int v) { m_company = v; }

protected:
    std::unique_ptr<appserver::AppServer> DoConnect() override;

private:
    QString m_serverGuid;
    QString m_serverName;
    QString m_computerName;
    QString m_alias;
    QString m_userName;
    QString m_password;
    int m_company = 0;
};

} // namespace suite
