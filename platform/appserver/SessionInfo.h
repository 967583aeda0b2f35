#pragma once

#include "platform/appserver/AppServerExport.h"

#include <QString>
#include <cstdint>

namespace appserver {

// The session a server opened at login. SessionId is the number the process log stores as its
// log number (RMT_LOGP); it is never reused. UserCode and UserType are the user's as the users
// table holds them (trimmed).
struct APPSERVER_API SessionInfo
{
    int32_t SessionId = 0;
    QString UserCode;
    QString UserType;
    int16_t Company = 0;      // company the session was opened for
    QString Alias;            // the connection alias the client gave (informative)
    QString Server;           // where the suite database lies
};

} // namespace appserver
