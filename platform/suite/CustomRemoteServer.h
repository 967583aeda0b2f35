#pragma once

#include "platform/appserver/AppServer.h"
#include "platform/rtl/Variant.h"
#include "platform/suite/SuiteExport.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace suite {

// A connection to the application server, as client datasets and late-bound calls use it.
//
// Open (or SetConnected(true)) makes the server through DoConnect, which logs in; AfterConnect
// runs then, and an error it raises closes the connection again. Close drops the server (its
// session ends). AppServer() is the server's interface while connected; without a connection
// it raises rtl::Exception instead of connecting on its own, so that a missing login is never
// hidden. The providers a dataset got from AppServer() belong to that server: they go with it
// at Close.
class SUITE_API TCustomRemoteServer : public QObject
{
    Q_OBJECT
public:
    explicit TCustomRemoteServer(QObject *owner = nullptr);
    ~TCustomRemoteServer() override;

    QString Name() const { return objectName(); }
    void SetName(const QString &name) { setObjectName(name); }

    bool Connected() const { return bool(m_server); }
    void SetConnected(bool value) { value ? Open() : Close(); }
    void Open();
    void Close();

    appserver::AppServer &AppServer() const;
    const appserver::SessionInfo &Session() const { return AppServer().Session(); }

    // Late-bound call on the server; see appserver::AppServer::Call.
    rtl::Variant Call(const QString &method, std::vector<rtl::Variant> &args) { return AppServer().Call(method, args); }
    template <typename... Args>
        requires(!(sizeof...(Args) == 1
                   && (std::is_same_v<std::remove_cvref_t<Args>, std::vector<rtl::Variant>> && ...)))
    rtl::Variant Call(const QString &method, Args &&...args)
    {
        return AppServer().Call(method, std::forward<Args>(args)...);
    }

    std::function<void(TCustomRemoteServer *sender)> AfterConnect;
    std::function<void(TCustomRemoteServer *sender)> BeforeDisconnect;

signals:
    void connectedChanged(bool connected);

protected:
    // Makes and logs in the server; raises with the server's message when it cannot.
    virtual std::unique_ptr<appserver::AppServer> DoConnect() = 0;

private:
    std::unique_ptr<appserver::AppServer> m_server;
};

} // namespace suite
