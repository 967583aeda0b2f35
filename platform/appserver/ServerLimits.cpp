#include "platform/appserver/ServerLimits.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace appserver {

namespace {

// The positive number a variable holds, or `fallback` (with a warning when it holds another text).
double positive(const char *name, double fallback)
{
    if (!qEnvironmentVariableIsSet(name))
        return fallback;
    const QString text = qEnvironmentVariable(name).trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok && std::isfinite(value) && value > 0)
        return value;
    qWarning("%s", qUtf8Printable(QStringLiteral("%1=\"%2\" no es un número positivo; se usa %3.")
                                      .arg(QString::fromLatin1(name), text).arg(fallback)));
    return fallback;
}

} // namespace

TServerLimits TServerLimits::FromEnvironment()
{
    TServerLimits limits;
    limits.QuerySeconds = positive("NORVIA_QUERY_SECONDS", limits.QuerySeconds);
    limits.QueryRows = int64_t(std::ceil(positive("NORVIA_QUERY_ROWS", double(limits.QueryRows))));
    const double megabytes = positive("NORVIA_QUERY_MEGABYTES", double(limits.QueryBytes) / (1024 * 1024));
    // SQLite measures a text or blob in a 32-bit count.
    limits.QueryBytes = int64_t(std::min(std::ceil(megabytes * 1024 * 1024), 2147483647.0));
    limits.LoginLockSeconds = positive("NORVIA_LOGIN_LOCK_SECONDS", limits.LoginLockSeconds);
    return limits;
}

} // namespace appserver
