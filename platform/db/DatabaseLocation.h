#pragma once

#include "platform/db/DbExport.h"

#include <QString>
#include <QStringList>

namespace db {

// Where the suite's database is, in the two forms the programs pass around: an alias of the
// alias file, and the server location a session carries. Both give the NAME=value lines of a
// TADConnection. Neither ever holds a password: on PostgreSQL it comes from libpq's own
// password file (PGPASSFILE, ~/.pgpass), the server's peer or trust rules, or the program's
// password file or prompt.

// The alias file: $NORVIA_ALIAS_FILE, else norvia/alias.ini in the user's configuration folder.
DB_API QString AliasFile();

// An alias of the alias file (names and sections ignore letter case):
//
//   [Alias]
//   NAME=PATH            a SQLite file of the suite; a relative path counts from the file's folder
//
//   [NAME]
//   DriverID=PG          a PostgreSQL database: SERVER (host name, address or socket folder;
//   SERVER=db.example    default localhost), PORT (default 5432), DATABASE (required) and
//   PORT=5432            USER_NAME (default: libpq's, the system user's name)
//   DATABASE=norvia
//   USER_NAME=norvia_admin
//
// A section [NAME] with DriverID=SQLite and DATABASE=PATH names a file too. A section [NAME]
// comes before a line NAME of [Alias]. An alias whose section holds PASSWORD is refused.
struct DB_API TAliasLookup
{
    bool Ok = false;
    QString Message;       // Spanish, when !Ok
    QStringList Params;    // DriverID, DATABASE and, on PostgreSQL, SERVER, PORT, USER_NAME
};
DB_API TAliasLookup ReadAlias(const QString &name, const QString &file = AliasFile());

// The server location of a connection's lines: for SQLite the file's path; for PostgreSQL
// libpq's URI form "postgresql://USER@SERVER:PORT/DATABASE" (parts percent-encoded, so a socket
// folder "/tmp/x" is "%2Ftmp%2Fx"; a missing user or server is left out: "postgresql://:5432/db").
// PASSWORD is never written.
DB_API QString ServerLocation(const QStringList &params);

// True for a PostgreSQL location ("postgresql://" or "postgres://", letter case ignored).
DB_API bool IsPgLocation(const QString &location);

// The connection's lines of a location: a PostgreSQL location gives DriverID=PG, SERVER, PORT,
// DATABASE, USER_NAME (those it holds); any other text names a SQLite file (DriverID=SQLite,
// DATABASE=the text). A PostgreSQL location with a password, options ("?..."), more than one
// host, or without a database is refused: false, with a Spanish message when asked.
DB_API bool ParseServerLocation(const QString &location, QStringList &params, QString *message = nullptr);

// The PostgreSQL login role of a suite user: its code, trimmed, in lower case.
DB_API QString PgLoginRole(const QString &userCode);

// True when libpq's own password file exists: PGPASSFILE, else ~/.pgpass.
DB_API bool HasPgPassFile();

// Whether a PostgreSQL server named by a connection's lines (SERVER, PORT) answers, waiting
// at most the connection timeout. False with a Spanish message naming the server and port
// when it is down or unreachable. A server that answers counts even when it would refuse
// the login or lacks the database.
DB_API bool PingServer(const QStringList &params, QString *message = nullptr);

} // namespace db
