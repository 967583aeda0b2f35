/*
 * Opens and closes user sessions by one of two routes, chosen by the kind of database. On
 * PostgreSQL the work is left to schema functions; otherwise OpenSession counts recent failures,
 * applies the lock, verifies the password, checks the user and the company, and inserts the
 * session row last. The two tables work together: failures are only counted when later than the
 * newest session, so inserting a GN_SESIO row restarts the count without deleting anything from
 * GN_INTEN.
 */
#include "platform/appserver/SessionLogin.h"

#include "platform/db/ADConnection.h"
#include "platform/db/ADStatement.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <sodium.h>

namespace appserver {

namespace {

constexpr int kFreeFailures = 5;
constexpr double kLongestLockSeconds = 15 * 60;
constexpr int kUserCodeWidth = 80;   // GN_INTEN.COD_USUA

struct UserRow
{
    bool found = false;
    QString code;
    QString type;
    bool active = false;
    QByteArray hash;
};

// The text is compared without trimming the parameter, so the caller must pass a trimmed code. If
// several stored codes differ only in case or outer blanks, the ORDER BY makes the choice among
// them repeatable, and the first one is used.
UserRow findUser(db::TADConnection &connection, const QString &user)
{
    UserRow row;
    db::TADStatement st(connection);
    st.Prepare(QStringLiteral("SELECT COD_USUA, HSH_CLAV, TIP_USUA, IND_ACTI FROM GN_USUAR"
                              " WHERE UPPER(TRIM(COD_USUA)) = UPPER(:PST_COD_USUA)"
                              " ORDER BY COD_USUA"));
    st.BindText(0, user);
    st.Open();
    if (st.Next()) {
        row.found = true;
        row.code = st.AsText(0).trimmed();
        row.hash = st.AsText(1).trimmed().toLatin1();
        row.type = st.AsText(2).trimmed();
        // Only N, in either letter case, makes a user inactive; a blank value counts as active.
        row.active = st.AsText(3).trimmed().compare(QStringLiteral("N"), Qt::CaseInsensitive) != 0;
    }
    return row;
}

// Always one Argon2id check: against the user's hash, or the dummy one when there is none.
bool passwordMatches(const UserRow &row, const QString &password)
{
    // crypto_pwhash_STRBYTES includes the closing null, so a usable hash must be shorter. An empty
    // or overlong stored hash is treated like an unknown user and goes to the dummy.
    const bool real = row.found && !row.hash.isEmpty() && row.hash.size() < crypto_pwhash_STRBYTES;
    const QByteArray hash = real ? row.hash : QByteArray(DummyPasswordHash());
    QByteArray secret = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(hash.constData(), secret.constData(),
                                             static_cast<unsigned long long>(secret.size())) == 0;
    sodium_memzero(secret.data(), size_t(secret.size()));
    // Evaluated after the hash work, so an empty password costs as much time as a wrong one.
    // Requiring `real` means that a match against the dummy hash can never log anybody in.
    return ok && real && !password.isEmpty();
}

struct Failures
{
    int count = 0;
    rtl::TDateTime latest = 0;
};

// The failures of a user code since its last session.
Failures failuresSinceLastSession(db::TADConnection &connection, const QString &code)
{
    db::TADStatement st(connection);
    // GN_INTEN is compared as stored because recordFailure receives the code already in upper
    // case, while GN_SESIO holds it as the users table spells it and needs UPPER and TRIM. A user
    // with no session yet has a null MAX, and COALESCE then falls back to date zero so that the
    // earlier failures still count.
    st.Prepare(QStringLiteral("SELECT COUNT(*), MAX(HOR_INTE) FROM GN_INTEN"
                              " WHERE COD_USUA = :PST_COD_USUA"
                              "   AND HOR_INTE > COALESCE((SELECT MAX(HOR_APER) FROM GN_SESIO"
                              "                             WHERE UPPER(TRIM(COD_USUA)) = :PST_COD_USUA),"
                              "                           :PDT_DESDE)"));
    st.Bind(QStringLiteral("PST_COD_USUA"), code);
    st.Bind(QStringLiteral("PDT_DESDE"), rtl::Variant::FromDate(0.0));
    st.Open();
    Failures f;
    // An aggregate without GROUP BY answers one row even when nothing matches. The latest moment
    // then means nothing, but a count of zero gives no lock and it goes unused.
    if (st.Next()) {
        f.count = int(st.AsInt64(0));
        f.latest = st.AsDateTime(1);
    }
    return f;
}

void recordFailure(db::TADConnection &connection, const QString &code)
{
    connection.ExecSQL(QStringLiteral("INSERT INTO GN_INTEN (COD_USUA, HOR_INTE) VALUES (:PST_COD_USUA, :PDT_HOR_INTE)"),
                       {code, rtl::Variant::FromDate(rtl::Now())});
}

// A positive company must exist; zero or a negative number selects the lowest code.
int16_t sessionCompany(db::TADConnection &connection, int company)
{
    db::TADStatement st(connection);
    if (company > 0) {
        st.Prepare(QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE WHERE COD_EMPR = :PSM_COD_EMPR"));
        st.BindInt(0, company);
        st.Open();
        // The upper bound keeps the cast below exact: 40000, for example, would wrap to -25536 in
        // 16 bits.
        if (company > 32767 || !st.Next())
            throw rtl::EDatabaseError(QStringLiteral("La empresa %1 no existe en la base de datos.").arg(company));
        return int16_t(company);
    }
    st.Prepare(QStringLiteral("SELECT MIN(COD_EMPR) FROM GN_EMPRE"));
    st.Open();
    // MIN over an empty table still returns a row, holding null, so the null test is the one that
    // detects a database without companies.
    if (!st.Next() || st.IsNull(0))
        throw rtl::EDatabaseError(QStringLiteral("La base de datos no tiene empresas."));
    return int16_t(st.AsInt64(0));
}

// On PostgreSQL the server checked the password when the connection's role logged in; the
// users and sessions tables are reached through the schema's session functions only.
SessionInfo openServerSession(db::TADConnection &connection, int company)
{
    SessionInfo info;
    // Resolved before the schema function is called, so an unknown company raises before any
    // session is requested.
    info.Company = sessionCompany(connection, company);
    db::TADStatement st(connection);
    st.Prepare(QStringLiteral("SELECT o_sesion, o_usuario, o_tipo, o_activo"
                              "  FROM norvia_abrir_sesion(:PSM_COD_EMPR, :PDT_HOR_APER)"));
    st.Bind(QStringLiteral("PSM_COD_EMPR"), rtl::Variant(info.Company));
    st.Bind(QStringLiteral("PDT_HOR_APER"), rtl::Variant::FromDate(rtl::Now()));
    st.Open();
    if (!st.Next())
        throw rtl::Exception(LoginRefusedMessage());
    info.UserCode = st.AsText(1).trimmed();
    info.UserType = st.AsText(2).trimmed();
    // A row with a null session number means the user was found but is inactive. The code is read
    // before this test because the message needs it.
    if (st.IsNull(0))
        throw rtl::Exception(QStringLiteral("El usuario %1 no está activo.").arg(info.UserCode));
    info.SessionId = int32_t(st.AsInt64(0));
    return info;
}

} // namespace

const char *DummyPasswordHash()
{
    return "$argon2id$v=19$m=65536,t=2,p=1$0FaE5CbgUbhMBclAlz0Rpw$D2xTrYVD6EPnftzf+Fh7DIKNTYY3SFVC5tQ5tieE0bg";
}

QString LoginRefusedMessage()
{
    return QStringLiteral("Usuario o contraseña incorrectos.");
}

QString LockedMessage(const QString &user, int seconds)
{
    return QStringLiteral("Demasiados intentos fallidos para el usuario %1: espere %2 segundos antes de volver a "
                          "intentarlo.").arg(user).arg(seconds);
}

double LoginLockSeconds(int failures, double baseSeconds)
{
    if (failures < kFreeFailures)
        return 0;
    // Limiting the exponent keeps the power of two finite and moderate however many failures pile
    // up; the outer minimum then applies the ceiling. With a base of 30 seconds, five failures
    // give 30, six give 60, and ten give 30 * 32 = 960, cut to 900.
    const int doublings = std::min(failures - kFreeFailures, 30);
    return std::min(baseSeconds * std::ldexp(1.0, doublings), kLongestLockSeconds);
}

SessionInfo OpenSession(db::TADConnection &connection, const QString &user, const QString &password, int company,
                        const TServerLimits &limits)
{
    // This branch returns before `user`, `password` or `limits` is looked at.
    if (connection.IsPostgreSQL())
        return openServerSession(connection, company);
    // sodium_init answers 1 when the library is already initialised, so repeated logins pass; only
    // a negative result is a failure.
    if (sodium_init() < 0)
        throw rtl::Exception(QStringLiteral("No se pudo iniciar la biblioteca de cifrado para validar el usuario."));

    const QString code = user.trimmed();
    // Counting and recording must use this same shortened, upper-case form, or the failures of a
    // long or differently typed code would not be found again.
    const QString attempt = code.toUpper().left(kUserCodeWidth);
    const Failures failures = failuresSinceLastSession(connection, attempt);
    const double lock = LoginLockSeconds(failures.count, limits.LoginLockSeconds);
    if (lock > 0) {
        // Date values count days, hence the factor to seconds. With a lock of 60 seconds and a
        // latest failure 20 seconds ago, -20 + 60 leaves 40. Rounding up below keeps the message
        // from announcing zero seconds.
        const double left = (failures.latest - rtl::Now()) * 86400.0 + lock;
        if (left > 0)
            throw rtl::Exception(LockedMessage(code, int(std::ceil(left))));
    }

    const UserRow row = findUser(connection, code);
    if (!passwordMatches(row, password)) {
        // Recorded under the typed code, since an unknown user has no row to take one from.
        recordFailure(connection, attempt);
        throw rtl::Exception(LoginRefusedMessage());
    }
    // This refusal adds no failure, and as no session row is written it does not restart the count
    // either.
    if (!row.active)
        throw rtl::Exception(QStringLiteral("El usuario %1 no está activo.").arg(row.code));

    SessionInfo info;
    info.UserCode = row.code;
    info.UserType = row.type;
    // Done before the transaction starts, so a bad company raises with nothing to roll back.
    info.Company = sessionCompany(connection, company);

    // One reading of the clock fills both the opening time and the row's ACT_HORA.
    const rtl::Variant now = rtl::Variant::FromDate(rtl::Now());
    connection.StartTransaction();
    try {
        db::TADStatement ins(connection);
        ins.Prepare(QStringLiteral("INSERT INTO GN_SESIO (COD_USUA, COD_EMPR, HOR_APER, ACT_USUA, ACT_HORA, ACT_ESTA)"
                                   " VALUES (:PST_COD_USUA, :PSM_COD_EMPR, :PDT_HOR_APER, :PST_COD_USUA,"
                                   " :PDT_HOR_APER, 'A')"
                                   " RETURNING RMT_SESI"));
        ins.Bind(QStringLiteral("PST_COD_USUA"), info.UserCode);
        ins.Bind(QStringLiteral("PSM_COD_EMPR"), rtl::Variant(info.Company));
        ins.Bind(QStringLiteral("PDT_HOR_APER"), now);
        ins.Open();
        if (!ins.Next())
            throw rtl::EDatabaseError(QStringLiteral("No se pudo registrar la sesión."));
        info.SessionId = int32_t(ins.AsInt64(0));
        // Only one row was fetched, so the RETURNING cursor is still open; it is closed before the
        // commit.
        ins.CloseCursor();
        connection.Commit();
    } catch (...) {
        // A failure may arrive after the transaction has already ended, so the rollback is
        // conditional. The original exception then continues to the caller.
        if (connection.InTransaction())
            connection.Rollback();
        throw;
    }
    return info;
}

// The row is matched by session number alone, so on the UPDATE route an unknown number changes
// nothing, and closing twice overwrites the first closing time.
void CloseSession(db::TADConnection &connection, int32_t sessionId)
{
    if (connection.IsPostgreSQL()) {
        connection.ExecSQL(QStringLiteral("SELECT norvia_cerrar_sesion(:PIN_RMT_SESI, :PDT_HOR_CIER)"),
                           {rtl::Variant(sessionId), rtl::Variant::FromDate(rtl::Now())});
        return;
    }
    connection.ExecSQL(QStringLiteral("UPDATE GN_SESIO SET HOR_CIER = :PDT_HOR_CIER WHERE RMT_SESI = :PIN_RMT_SESI"),
                       {rtl::Variant::FromDate(rtl::Now()), rtl::Variant(sessionId)});
}

} // namespace appserver
