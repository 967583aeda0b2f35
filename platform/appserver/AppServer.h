#pragma once

#include "platform/appserver/AppServerExport.h"
#include "platform/appserver/SessionInfo.h"
#include "platform/data/Provider.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <type_traits>
#include <vector>

namespace appserver {

// The suite's application server as its clients see it: named providers for client datasets,
// late-bound methods called by name, and the session opened at login. The in-process server
// (OpenServer) implements it; a remote transport could implement it too.
//
// Every failure raises an rtl exception with the server's message (rtl::EDatabaseError for
// what the database refused, rtl::Exception for the rest); the server stays usable after it.
class APPSERVER_API AppServer
{
public:
    virtual ~AppServer();

    // The provider of that name (letter case ignored). The reference stays valid as long as the
    // server. An unknown name raises an error that names it.
    virtual data::IProvider &Provider(const QString &name) = 0;
    virtual QStringList ProviderNames() const = 0;

    // Calls a method by name (letter case ignored) with its arguments in order. An argument
    // passed by reference is rtl::Variant::ByRef(target): the method writes it through Assign.
    // Returns the method's result (empty for a method without one). An unknown method, or
    // arguments of the wrong number or shape, raise an error naming the method.
    virtual rtl::Variant Call(const QString &method, std::vector<rtl::Variant> &args) = 0;
    virtual QStringList MethodNames() const = 0;

    // Convenience: Call(method, rtl::Variant::ByRef(a), rtl::Variant(7), ...).
    template <typename... Args>
        requires(!(sizeof...(Args) == 1
                   && (std::is_same_v<std::remove_cvref_t<Args>, std::vector<rtl::Variant>> && ...)))
    rtl::Variant Call(const QString &method, Args &&...args)
    {
        std::vector<rtl::Variant> list{rtl::Variant(std::forward<Args>(args))...};
        return Call(method, list);
    }

    virtual const SessionInfo &Session() const = 0;
};

// Opens the in-process application server on the suite database named by `server` and logs
// the user in.
//
// `server` is the database's location: the path of a SQLite file of the suite (it must exist:
// a missing file is refused, never created). `alias` is kept in the session. The user code is
// matched trimmed and without regard to letter case; the password is checked against the
// stored Argon2id hash and never kept, logged or shown. `company` is the session's company;
// 0 takes the lowest company code of the database.
//
// On success a session row is inserted (GN_SESIO) and its number becomes the session id; the
// row gets its closing time when the server goes. A wrong user or password raises one and the
// same message for both, opens no session and is recorded in GN_INTEN; repeated failures lock
// the user code for a while (see OpenSession). The server's limits on its clients come from
// the environment (TServerLimits).
//
// `server` may also be a PostgreSQL location "postgresql://SERVER:PORT/DATABASE" (see
// db::ParseServerLocation; a user in it is ignored). Both of the server's connections then
// log in as the user's own role (db::PgLoginRole), whose password PostgreSQL checks; an empty
// password leaves it to libpq's password file. The server's refusal of the role or password is
// the same single message; a server that does not answer, a missing database and a database
// without the suite's tables are each told in Spanish. The password is dropped from the
// connections' settings once both are open.
APPSERVER_API std::unique_ptr<AppServer> OpenServer(const QString &server, const QString &alias,
                                                    const QString &user, const QString &password,
                                                    int company = 0);

} // namespace appserver
