#pragma once

#include "platform/appserver/SessionInfo.h"

#include <QString>
#include <cstdint>

namespace db { class TADConnection; }

namespace appserver {

// Login against the users table GN_USUAR and the session rows of GN_SESIO.
//
// OpenSession checks the user (trimmed, letter case ignored) and the password against the
// stored libsodium Argon2id hash string, then inserts the session row for `company` (0: the
// lowest company code) and answers the session. An unknown user and a wrong password raise
// the same message (LoginRefusedMessage) and write nothing. The password is never kept: its
// bytes are wiped after the check. Other refusals: an inactive user (told only after the
// password matched), a company that does not exist.
//
// On PostgreSQL the connection is already logged in as the user's own role (its password
// checked by the server); the session row is made by the schema's function
// norvia_abrir_sesion for that role, and `password` is not used. A role that is no user of
// the database gets the login's refusal.
SessionInfo OpenSession(db::TADConnection &connection, const QString &user, const QString &password, int company);

// Stamps the session row's closing time. Raises on a database failure.
void CloseSession(db::TADConnection &connection, int32_t sessionId);

QString LoginRefusedMessage();

} // namespace appserver
