#pragma once

#include <QByteArray>
#include <QString>

class QSqlDatabase;

namespace schema {

// The suite's roles on PostgreSQL. Every suite user logs in as a database role of its own,
// checked by the server with SCRAM-SHA-256, and takes its privileges from the two group
// roles that the schema script makes (shared by all suite databases of a cluster):
// norvia_usuarios (what the module's work needs) and norvia_lectura (reading only).

// The group roles.
inline constexpr char16_t kUsersRole[] = u"norvia_usuarios";
inline constexpr char16_t kReadersRole[] = u"norvia_lectura";

// The login role of a suite user: its code, trimmed, in lower case.
QString LoginRoleName(const QString& userCode);

// Creates the login role of a user, or sets the password of an existing one, and makes it a
// member of both group roles, on an open QPSQL connection whose role may create roles (inside
// the caller's transaction when one is open). The password travels only as the SCRAM-SHA-256
// verifier computed here by libpq, never in clear. False with a Spanish message on failure.
bool CreateLoginRole(QSqlDatabase& db, const QString& userCode, const QByteArray& password,
                     QString* error = nullptr);

}  // namespace schema
