#pragma once

#include "platform/appserver/ServerLimits.h"
#include "platform/appserver/SessionInfo.h"

#include <QString>
#include <cstdint>

namespace db { class TADConnection; }

namespace appserver {

// Login against the users table GN_USUAR, the session rows of GN_SESIO and the failed logins
// of GN_INTEN.
//
// OpenSession checks the user (trimmed, letter case ignored) and the password against the
// stored libsodium Argon2id hash string, then inserts the session row for `company` (0: the
// lowest company code) and answers the session. An unknown user and a wrong password take the
// same work (an unknown user's password is checked against a fixed hash of the same cost),
// raise the same message (LoginRefusedMessage), open no session and record the attempt in
// GN_INTEN: the user code as typed (trimmed, upper case) and the moment. From the fifth
// failure of one user code since its last session, that code is locked for
// LoginLockSeconds(failures, limits.LoginLockSeconds) after its latest failure: every attempt
// in that time, the right password included, is refused with LockedMessage, checks nothing
// and is not recorded. A good login ends the count. The password is never kept: its bytes are
// wiped after the check. Other refusals: an inactive user (told only after the password
// matched), a company that does not exist.
//
// On PostgreSQL the connection is already logged in as the user's own role (its password
// checked by the server, which a client cannot reach before it logs in: failed logins are
// neither recorded nor locked here, that is the server's own configuration); the session row
// is made by the schema's function norvia_abrir_sesion for that role, and `password` is not
// used. A role that is no user of the database gets the login's refusal.
SessionInfo OpenSession(db::TADConnection &connection, const QString &user, const QString &password, int company,
                        const TServerLimits &limits = {});

// Stamps the session row's closing time. Raises on a database failure.
void CloseSession(db::TADConnection &connection, int32_t sessionId);

QString LoginRefusedMessage();
QString LockedMessage(const QString &user, int seconds);

// How long a user code stays locked after its latest failure, with `failures` failures since
// its last session: none below five; from the fifth, `baseSeconds`, doubled with each further
// failure, never more than 15 minutes.
double LoginLockSeconds(int failures, double baseSeconds);

// The fixed Argon2id hash an unknown user's password is checked against (of a random text
// nobody holds), with the cost of the suite's stored hashes.
APPSERVER_API const char *DummyPasswordHash();

} // namespace appserver
