/*
 * Gives a suite user a PostgreSQL login role with a password and membership in the two group
 * roles. CreateLoginRole checks its input, has libpq compute the password verifier, quotes both
 * values and sends a single DO block. It works on the native connection beneath the QSqlDatabase,
 * so other drivers are refused. Nothing is created on the server until the checks and the quoting
 * have succeeded.
 */
#include "schema/PgRoles.h"

#include "platform/db/DatabaseLocation.h"
#include "platform/db/PgNative.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <libpq-fe.h>

using namespace Qt::StringLiterals;

namespace schema {

namespace {

// libpq's quoting, which knows the connection's encoding.
QString quoted(PGconn* conn, const QByteArray& text, bool identifier)
{
    // Both calls add the surrounding quotes and double the inner ones: the literal a'b becomes
    // 'a''b'. Even an empty text yields two quote characters, so an empty result here can only
    // mean failure.
    char* q = identifier ? PQescapeIdentifier(conn, text.constData(), size_t(text.size()))
                         : PQescapeLiteral(conn, text.constData(), size_t(text.size()));
    if (!q)
        return QString();
    const QString out = QString::fromUtf8(q);
    // The buffer belongs to libpq and must go back through PQfreemem, after its text has been
    // copied.
    PQfreemem(q);
    return out;
}

}  // namespace

QString LoginRoleName(const QString& userCode)
{
    return db::PgLoginRole(userCode);
}

bool CreateLoginRole(QSqlDatabase& db, const QString& userCode, const QByteArray& password, QString* error)
{
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    PGconn* conn = db::pg::Handle(db);
    if (!conn)
        return fail(u"No se puede crear el usuario de la base de datos: la conexión no es de PostgreSQL."_s);
    const QByteArray role = LoginRoleName(userCode).toUtf8();
    if (role.isEmpty())
        return fail(u"No se puede crear el usuario de la base de datos: falta su código."_s);
    if (password.isEmpty())
        return fail(u"No se puede crear el usuario de la base de datos: falta su contraseña."_s);
    // The method is named outright; with a null name libpq would ask the server for its
    // password_encryption setting and use that.
    char* verifier = PQencryptPasswordConn(conn, password.constData(), role.constData(), "scram-sha-256");
    if (!verifier)
        return fail(u"No se pudo cifrar la contraseña del usuario \"%1\": %2"_s.arg(
            QString::fromUtf8(role), QString::fromUtf8(PQerrorMessage(conn)).trimmed()));
    const QString literal = quoted(conn, QByteArray(verifier), false);
    PQfreemem(verifier);
    const QString name = quoted(conn, role, true);
    if (literal.isEmpty() || name.isEmpty())
        return fail(u"No se puede crear el usuario de la base de datos \"%1\"."_s.arg(QString::fromUtf8(role)));
    // Another suite database of the cluster may have made the role already, even now.
    const QString sql = u"DO $nvrole$\n"
                        u"BEGIN\n"
                        u"  BEGIN\n"
                        u"    CREATE ROLE %1 LOGIN PASSWORD %2;\n"
                        u"  EXCEPTION WHEN duplicate_object OR unique_violation THEN\n"
                        u"    ALTER ROLE %1 LOGIN PASSWORD %2;\n"
                        u"  END;\n"
                        u"  BEGIN\n"
                        // A member already: no notice of it.
                        u"    PERFORM set_config('client_min_messages', 'warning', true);\n"
                        u"    GRANT %3, %4 TO %1;\n"
                        u"  EXCEPTION WHEN unique_violation THEN\n"
                        u"    NULL;\n"
                        u"  END;\n"
                        u"END\n"
                        u"$nvrole$"_s.arg(name, literal, QString::fromUtf16(kUsersRole), QString::fromUtf16(kReadersRole));
    // Each inner BEGIN block with an EXCEPTION part works as a savepoint, so a caught error undoes
    // only that block and an open transaction of the caller can go on. A duplicate role falls
    // through to ALTER ROLE, which sets the new password; a clash in GRANT means that another
    // session has just added the membership.
    QSqlQuery query(db);
    if (!query.exec(sql))
        return fail(u"No se pudo crear el usuario de la base de datos \"%1\": %2"_s.arg(
            QString::fromUtf8(role), query.lastError().databaseText().trimmed()));
    return true;
}

}  // namespace schema
