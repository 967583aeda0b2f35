#pragma once

#include "platform/appserver/ServerLimits.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <vector>

namespace db { class TADConnection; }

namespace appserver {

// Keeps the EjecutarSQL method to what it is for: exactly one INSERT, UPDATE or DELETE on the
// suite's own tables, within the server's time and size limits.
//
// The text must hold one statement (after it only blanks, comments and semicolons) that
// begins with INSERT, UPDATE or DELETE. On SQLite the engine then holds it to that: the
// statement is prepared and run under an authorizer that lets it read and write only the
// tables of the main database that are neither SQLite's nor the server's own (users,
// sessions, failed logins), call only the known functions (sqliterules::KnownFunction), and do
// nothing else: no DDL, ATTACH or DETACH, PRAGMA, VACUUM, transaction or savepoint. It stops
// past the time limit, and no text or blob it builds may pass the size limit. On PostgreSQL a
// prepared statement holds one statement by itself, the user's role may change only the suite
// tables the module's work changes (norvia_usuarios), and the statement runs in a transaction
// of its own with the time limit as its timeout. On other drivers the privileges of the
// connection's role must keep it to the suite's tables.
//
// A refusal or a stop is a Spanish rtl::EDatabaseError and changes nothing; what the database
// itself refuses carries its own message.
class TDataChangeGuard
{
public:
    explicit TDataChangeGuard(db::TADConnection &connection, const TServerLimits &limits = {});

    // Runs `sql` with `values` bound in order to its distinct :NAME markers, as its own
    // committed statement; returns the rows changed.
    int Execute(const QString &sql, const std::vector<rtl::Variant> &values);

    static QString KindRefusedMessage();

private:
    int executeOnServer(const QString &sql, const std::vector<rtl::Variant> &values);

    db::TADConnection &m_connection;
    TServerLimits m_limits;
};

} // namespace appserver
