#pragma once

#include "platform/appserver/AppServerExport.h"

#include <cstdint>

namespace appserver {

// The bounds the server keeps its clients to. A server reads them from the environment when it
// opens (FromEnvironment); a variable that is unset keeps the default, one that holds no
// positive number keeps it too and a warning line says so.
//
//   NORVIA_QUERY_SECONDS       15   longest run of one client query or EjecutarSQL statement
//   NORVIA_QUERY_ROWS     1000000   most rows one query may answer
//   NORVIA_QUERY_MEGABYTES    256   most data one query may answer (texts and blobs by their
//                                   bytes, numbers as 8), and the longest text or blob any of
//                                   those statements may build
//   NORVIA_LOGIN_LOCK_SECONDS  30   lock after the fifth failed login of a user in a row;
//                                   it doubles with each further failure, up to 15 minutes
struct APPSERVER_API TServerLimits
{
    double QuerySeconds = 15;
    int64_t QueryRows = 1000000;
    int64_t QueryBytes = int64_t(256) * 1024 * 1024;
    double LoginLockSeconds = 30;

    static TServerLimits FromEnvironment();
};

} // namespace appserver
