/*
 * Translates a database's whereabouts between alias file entries, NAME=value parameter lines and a
 * one-line location text, and checks whether a PostgreSQL server answers. ReadAlias and
 * ParseServerLocation produce parameter lines; ServerLocation and PingServer consume them through
 * the same small lookup helper. ServerLocation and ParseServerLocation are counterparts: one
 * percent-encodes each part before joining, the other splits first and decodes afterwards, so a
 * change to one must be matched in the other. Nothing is kept between calls; expected failures
 * come back as a false result with a Spanish message.
 */
#include "platform/db/DatabaseLocation.h"

#include "platform/db/ADConnection.h"
#include "platform/rtl/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <vector>
#include <libpq-fe.h>

namespace db {

namespace {

// Both spellings are accepted when reading a location, but ServerLocation writes only this longer
// one.
const QString kPgScheme = QStringLiteral("postgresql://");
const QString kPgShortScheme = QStringLiteral("postgres://");

// The first line with a matching name wins. The split is at the first '=', so "DATABASE=a=b"
// yields "a=b"; a line without '=' or with nothing before it is skipped. An absent name and an
// empty value look the same to callers that test isEmpty().
QString value(const QStringList &params, const QString &name)
{
    for (const QString &line : params) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && QStringView(line).left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

// The encoded form is pure ASCII, so Latin-1 loses nothing. Delimiters inside a part are escaped
// too ('/' to %2F, '@' to %40), which lets ParseServerLocation split on the raw characters.
QString encode(const QString &part)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

// Escapes stand for UTF-8 bytes, not characters: "%C3%B1" is two bytes and becomes the single
// letter ñ. Apply it only to a part already cut out, or an escaped delimiter would be taken for a
// real one.
QString decode(QStringView part)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part.toUtf8()));
}

// Always returns false, so a caller can store the message and fail in one return statement; a null
// message pointer is allowed.
bool refuse(QString *message, const QString &text)
{
    if (message)
        *message = text;
    return false;
}

} // namespace

QString AliasFile()
{
    const QString file = qEnvironmentVariable("NORVIA_ALIAS_FILE");
    if (!file.isEmpty())
        return file;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/norvia/alias.ini");
}

TAliasLookup ReadAlias(const QString &name, const QString &file)
{
    TAliasLookup r;
    const rtl::TIniFile ini(file);
    const QString folder = QFileInfo(file).absolutePath();
    // An absolute path is kept as it is, while a relative one is joined to the alias file's
    // folder: "data/a.db" beside /etc/norvia/alias.ini gives /etc/norvia/data/a.db. The file's
    // existence is not checked.
    auto sqliteFile = [&](const QString &path) {
        r.Ok = true;
        r.Params = {QStringLiteral("DriverID=SQLite"),
                    QStringLiteral("DATABASE=") + QFileInfo(QDir(folder), path).filePath()};
        return r;
    };
    // Once a section with this name exists the answer comes from it alone: an error inside it is
    // reported and does not fall back to the [Alias] line.
    if (!name.trimmed().isEmpty() && ini.SectionExists(name)) {
        // Tested before the driver is looked at, so SQLite sections are refused as well. A
        // PASSWORD key with an empty value counts as none.
        if (!ini.ReadString(name, QStringLiteral("PASSWORD"), QString()).isEmpty()) {
            r.Message = QStringLiteral("el alias «%1» de «%2» lleva una contraseña (PASSWORD); quítela: en PostgreSQL "
                                       "la contraseña va en el archivo de contraseñas de libpq (~/.pgpass o "
                                       "PGPASSFILE).")
                            .arg(name, file);
            return r;
        }
        const QString driver = ini.ReadString(name, QStringLiteral("DriverID"), QString());
        const QString database = ini.ReadString(name, QStringLiteral("DATABASE"), QString());
        if (database.isEmpty()) {
            r.Message = QStringLiteral("el alias «%1» de «%2» no indica la base de datos (DATABASE).").arg(name, file);
            return r;
        }
        const QString qt = TADConnection::QtDriverFor(driver);
        if (qt == QStringLiteral("QSQLITE"))
            return sqliteFile(database);
        if (qt != QStringLiteral("QPSQL")) {
            r.Message = QStringLiteral("el alias «%1» de «%2» tiene un controlador desconocido (DriverID=%3); use PG o "
                                       "SQLite.")
                            .arg(name, file, driver);
            return r;
        }
        r.Ok = true;
        r.Params = {QStringLiteral("DriverID=PG")};
        // Only these keys are copied; anything else in the section is dropped. Empty ones are left
        // out so that the connection's defaults apply.
        for (const QString &key : {QStringLiteral("SERVER"), QStringLiteral("PORT"), QStringLiteral("DATABASE"),
                                   QStringLiteral("USER_NAME")}) {
            const QString v = ini.ReadString(name, key, QString());
            if (!v.isEmpty())
                r.Params.append(key + u'=' + v);
        }
        return r;
    }
    // A blank name skips the lookup and ends in the "not defined" message below.
    const QString path = name.trimmed().isEmpty() ? QString() : ini.ReadString(QStringLiteral("Alias"), name, QString());
    if (path.isEmpty()) {
        r.Message = QStringLiteral("el alias «%1» no está definido en «%2» (sección [Alias], %1=RUTA, o una sección "
                                   "[%1] con DriverID=PG, SERVER, PORT, DATABASE y USER_NAME).")
                        .arg(name, file);
        return r;
    }
    return sqliteFile(path);
}

QString ServerLocation(const QStringList &params)
{
    const QString database = value(params, QStringLiteral("DATABASE"));
    if (TADConnection::QtDriverFor(value(params, QStringLiteral("DriverID"))) != QStringLiteral("QPSQL"))
        return database;
    QString text = kPgScheme;
    const QString user = value(params, QStringLiteral("USER_NAME"));
    if (!user.isEmpty())
        text += encode(user) + u'@';
    const QString server = value(params, QStringLiteral("SERVER"));
    // An IPv6 address such as ::1 is written as [::1], so its colons cannot be confused with the
    // one before the port. A socket folder starts with '/' and is percent-encoded even if it
    // contains a colon.
    text += server.contains(u':') && !server.startsWith(u'/') ? u'[' + server + u']' : encode(server);
    const QString port = value(params, QStringLiteral("PORT"));
    if (!port.isEmpty())
        text += u':' + port;
    return text + u'/' + encode(database);
}

bool IsPgLocation(const QString &location)
{
    return location.startsWith(kPgScheme, Qt::CaseInsensitive) || location.startsWith(kPgShortScheme, Qt::CaseInsensitive);
}

// params is assigned only once every check has passed, so a refusal leaves the caller's list
// untouched.
bool ParseServerLocation(const QString &location, QStringList &params, QString *message)
{
    if (!IsPgLocation(location)) {
        if (location.trimmed().isEmpty())
            return refuse(message, QStringLiteral("no se indicó la base de datos."));
        params = {QStringLiteral("DriverID=SQLite"), QStringLiteral("DATABASE=") + location};
        return true;
    }
    const qsizetype start = location.indexOf(QStringLiteral("://")) + 3;
    const QStringView rest = QStringView(location).mid(start);
    // The first raw slash ends the server part, which is why a socket folder must arrive encoded.
    // Later slashes belong to the database name.
    const qsizetype slash = rest.indexOf(u'/');
    const QStringView authority = slash < 0 ? rest : rest.left(slash);
    const QStringView path = slash < 0 ? QStringView() : rest.mid(slash + 1);
    if (path.contains(u'?'))
        return refuse(message, QStringLiteral("la ubicación «%1» lleva opciones; solo se admite "
                                              "postgresql://USUARIO@SERVIDOR:PUERTO/BASE.").arg(location));
    const qsizetype at = authority.lastIndexOf(u'@');
    const QStringView user = at < 0 ? QStringView() : authority.left(at);
    QStringView hostPort = at < 0 ? authority : authority.mid(at + 1);
    // This message leaves out the location, so it does not repeat the password.
    if (user.contains(u':'))
        return refuse(message, QStringLiteral("la ubicación de la base de datos no puede llevar contraseña."));
    if (hostPort.contains(u','))
        return refuse(message, QStringLiteral("la ubicación «%1» nombra más de un servidor.").arg(location));
    QStringView host = hostPort;
    QStringView port;
    // For "[::1]:5432" the closing bracket is at 4, giving host "::1" and then ":5432", hence port
    // "5432". Only a port may follow the bracket.
    if (hostPort.startsWith(u'[')) {
        const qsizetype close = hostPort.indexOf(u']');
        if (close < 0)
            return refuse(message, QStringLiteral("la ubicación «%1» no es válida.").arg(location));
        host = hostPort.mid(1, close - 1);
        const QStringView after = hostPort.mid(close + 1);
        if (after.startsWith(u':'))
            port = after.mid(1);
        else if (!after.isEmpty())
            return refuse(message, QStringLiteral("la ubicación «%1» no es válida.").arg(location));
    } else if (const qsizetype colon = hostPort.lastIndexOf(u':'); colon >= 0) {
        host = hostPort.left(colon);
        port = hostPort.mid(colon + 1);
    }
    bool portOk = true;
    // An empty port, as in "host:", is treated as not given; otherwise it must be a number from 1
    // to 65535.
    if (!port.isEmpty()) {
        const int n = port.toInt(&portOk);
        portOk = portOk && n > 0 && n < 65536;
    }
    if (!portOk)
        return refuse(message, QStringLiteral("el puerto de la ubicación «%1» no es válido.").arg(location));
    const QString database = decode(path);
    if (database.isEmpty())
        return refuse(message, QStringLiteral("la ubicación «%1» no indica la base de datos.").arg(location));
    params = {QStringLiteral("DriverID=PG")};
    if (!host.isEmpty())
        params.append(QStringLiteral("SERVER=") + decode(host));
    if (!port.isEmpty())
        params.append(QStringLiteral("PORT=") + port.toString());
    params.append(QStringLiteral("DATABASE=") + database);
    if (!user.isEmpty())
        params.append(QStringLiteral("USER_NAME=") + decode(user));
    return true;
}

// PostgreSQL folds unquoted role names to lower case, so " ANA " matches a role created as ANA
// without quotes. A blank code gives an empty role.
QString PgLoginRole(const QString &userCode)
{
    return userCode.trimmed().toLower();
}

bool HasPgPassFile()
{
    // When the variable is set it decides alone: if it names a missing file the answer is false,
    // even with a ~/.pgpass present.
    const QString file = qEnvironmentVariable("PGPASSFILE");
    if (!file.isEmpty())
        return QFileInfo(file).isFile();
    return QFileInfo(QDir::homePath() + QStringLiteral("/.pgpass")).isFile();
}

bool PingServer(const QStringList &params, QString *message)
{
    const QString server = value(params, QStringLiteral("SERVER"));
    const QString port = value(params, QStringLiteral("PORT"));
    // The arrays below hold bare pointers into these byte arrays, so they must stay alive and
    // unchanged until PQpingParams returns.
    const QByteArray host = server.toUtf8();
    const QByteArray portText = port.toUtf8();
    const QByteArray database = value(params, QStringLiteral("DATABASE")).toUtf8();
    const QByteArray timeout = QByteArray::number(TADConnection::kConnectTimeoutSeconds);
    // Parallel arrays: each key pairs with the value at the same index, and both must end with a
    // null pointer. Push to both or neither.
    std::vector<const char *> keys{"connect_timeout", "dbname"};
    std::vector<const char *> values{timeout.constData(), database.isEmpty() ? "postgres" : database.constData()};
    if (!host.isEmpty()) {
        keys.push_back("host");
        values.push_back(host.constData());
    }
    if (!portText.isEmpty()) {
        keys.push_back("port");
        values.push_back(portText.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The final 0 turns off dbname expansion, so a database name containing '=' is taken literally
    // and not parsed as a connection string.
    const PGPing answer = PQpingParams(keys.data(), values.data(), 0);
    // PQPING_REJECT means a server is running but not accepting connections, for instance while
    // starting up; it still counts as reachable.
    if (answer == PQPING_OK || answer == PQPING_REJECT)
        return true;
    return refuse(message,
                  QStringLiteral("No se pudo conectar con el servidor PostgreSQL «%1», puerto %2: %3")
                      .arg(server.isEmpty() ? QStringLiteral("localhost") : server,
                           port.isEmpty() ? QString::number(TADConnection::kDefaultPgPort) : port,
                           answer == PQPING_NO_ATTEMPT ? QStringLiteral("los datos de la conexión no son válidos.")
                                                       : QStringLiteral("el servidor no responde (está detenido o no "
                                                                        "se alcanza).")));
}

} // namespace db
