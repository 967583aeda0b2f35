// Opening the server: the database it names, the user's password, the session row.

#include "DemoDatabase.h"

#include "platform/appserver/AppServer.h"
#include "platform/appserver/SessionLogin.h"
#include "platform/rtl/Exceptions.h"

#include "platform/db/DatabaseLocation.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Tries one login and returns the text of its refusal, or an empty string when OpenServer
// succeeds. The opened server is not kept, so it is gone before this returns and its session row
// is already closed. Only rtl::Exception becomes text; an exception of another kind leaves this
// function and fails the test.
QString openError(const QString &server, const QString &user, const QString &password, int company = 0)
{
    try {
        appserver::OpenServer(server, u"DBNorvia"_s, user, password, company);
    } catch (const rtl::Exception &e) {
        return e.Message();
    }
    return {};
}

TEST(LoginTest, OpensSessionWithUserCodeTypeAndNewSessionId)
{
    DemoDatabase db;
    // Declared outside the block so the row can still be looked up by its number after the server
    // is destroyed.
    int32_t first = 0;
    {
        // The code is typed in lower case with spaces around it, yet the session must report DEMO.
        // No company is given either, and the session is expected to be in company 1.
        auto server = appserver::OpenServer(db.path, u"DBNorvia"_s, u" demo "_s, db.password);
        const appserver::SessionInfo &s = server->Session();
        first = s.SessionId;
        EXPECT_GT(first, 0);
        EXPECT_EQ(s.UserCode, u"DEMO"_s);
        EXPECT_EQ(s.UserType, u"A"_s);
        EXPECT_EQ(s.Company, 1);
        EXPECT_EQ(s.Alias, u"DBNorvia"_s);
        EXPECT_EQ(db.Count(u"GN_SESIO WHERE RMT_SESI = :ID AND HOR_CIER IS NULL"_s, {first}), 1);
    }
    // The session row gets its closing time when the server goes.
    EXPECT_EQ(db.Count(u"GN_SESIO WHERE RMT_SESI = :ID AND HOR_CIER IS NOT NULL"_s, {first}), 1);

    // An empty alias is accepted and a company can be chosen. The number must be higher than the
    // first one even though that session is already closed, so numbers are not taken again.
    auto second = appserver::OpenServer(db.path, QString(), db.user, db.password, 2);
    EXPECT_GT(second->Session().SessionId, first);
    EXPECT_EQ(second->Session().Company, 2);
}

TEST(LoginTest, WrongUserOrPasswordGivesOneMessageAndNoSessionRow)
{
    DemoDatabase db;
    // A wrong password, an empty one, an unknown code, an empty code, and a code holding quotes
    // and SQL, which has to be treated as a plain value. One shared message keeps the answer from
    // telling whether the code or the password was wrong.
    const struct { const char16_t *user; QString password; } cases[] = {
        {u"DEMO", db.password + u"x"_s},
        {u"DEMO", QString()},
        {u"NADIE", db.password},
        {u"", db.password},
        {u"DEMO' OR '1'='1", db.password},
    };
    const QString expected = u"Usuario o contraseña incorrectos."_s;
    for (const auto &c : cases) {
        const QString message = openError(db.path, QString::fromUtf16(c.user), c.password);
        EXPECT_EQ(message, expected) << QString::fromUtf16(c.user).toStdString();
        // Four of the five attempts carry the password, so a message that echoed its input would
        // be caught here.
        EXPECT_FALSE(message.contains(db.password));
    }
    EXPECT_EQ(db.Count(u"GN_SESIO"_s), 0);
    // On PostgreSQL the server refuses the login before the client reaches any table.
    if (testdb::OnPg()) {
        EXPECT_EQ(db.Count(u"GN_INTEN"_s), 0);
        return;
    }
    // Every refusal is recorded with its moment, under the code as it was typed.
    EXPECT_EQ(db.Scalar(u"SELECT group_concat(COD_USUA, '|') FROM (SELECT COD_USUA FROM GN_INTEN ORDER BY RMT_INTE)"_s),
              u"DEMO|DEMO|NADIE||DEMO' OR '1'='1"_s);
    // The limit is written from the year down to the milliseconds at fixed width, so its order as
    // text is also its order in time. All five rows must fall within the last minute.
    EXPECT_EQ(db.Count(u"GN_INTEN WHERE HOR_INTE >= :D"_s,
                       {QDateTime::currentDateTime().addSecs(-60).toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s)}),
              5);
}

// The stored hashes, the record of failed logins and the lock are the SQLite server's; on
// PostgreSQL the server checks the password of the user's role itself.

// An unknown user's password is checked against a hash of the stored hashes' cost.
TEST(LoginSqliteOnlyTest, TheDummyHashHasTheCostOfTheStoredOnes)
{
    NV_ONLY_ON_SQLITE();
    DemoDatabase db;
    const QString dummy = QString::fromLatin1(appserver::DummyPasswordHash());
    const QString stored = db.Scalar(u"SELECT HSH_CLAV FROM GN_USUAR"_s);
    EXPECT_TRUE(dummy.startsWith(u"$argon2id$"_s));
    // Split at '$', field 0 is empty because the text begins with one; field 1 is the algorithm, 2
    // its version and 3 its memory, time and parallelism settings. Salt and hash come after and
    // differ by nature, so they are left out. With unequal settings, an unknown code would take a
    // different time to refuse than a known one.
    EXPECT_EQ(dummy.section(u'$', 1, 3), stored.section(u'$', 1, 3));
}

// Failures of a user code since its last session, the latest `secondsAgo` seconds ago.
void pastFailures(DemoDatabase &db, const QString &user, int count, int secondsAgo)
{
    // Both tables are emptied: the attempts so that exactly `count` rows remain, and the sessions
    // because a session later than the failures would end the count.
    db.Exec(u"DELETE FROM GN_INTEN"_s);
    db.Exec(u"DELETE FROM GN_SESIO"_s);
    // One moment is worked out and shared by all the rows, so the age of the latest failure is
    // known and the rest of the lock can be predicted.
    const QString when = QDateTime::currentDateTime().addSecs(-secondsAgo).toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    for (int i = 0; i < count; ++i)
        db.Exec(u"INSERT INTO GN_INTEN (COD_USUA, HOR_INTE) VALUES (:U, :T)"_s, {user, when});
}

// Reads the remaining wait from a refusal. The result is 0 when the text names no wait, which
// includes the empty text of a successful login, so the callers' lower bounds fail if there was no
// lock.
int lockSecondsIn(const QString &message)
{
    static const QRegularExpression re(u"espere (\\d+) segundos"_s);
    const QRegularExpressionMatch m = re.match(message);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

TEST(LoginSqliteOnlyTest, FromTheFifthFailureTheUserCodeIsLockedForAGrowingWhile)
{
    NV_ONLY_ON_SQLITE();
    DemoDatabase db;
    const QString refused = u"Usuario o contraseña incorrectos."_s;
    // Four failures stay one short of the lock, which is why the good login that follows still
    // goes in.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(openError(db.path, db.user, u"mala"_s), refused);
    // A good login ends the count.
    EXPECT_EQ(openError(db.path, db.user, db.password), QString());
    // Typed with a leading space and in lower case, these failures must count for the same code
    // DEMO. The fifth is still answered with the ordinary refusal; the lock shows from the next
    // attempt on.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(openError(db.path, u" demo"_s, u"mala"_s), refused);
    // Now even the right password waits, and the wait is no new failure.
    const QString locked = openError(db.path, db.user, db.password);
    EXPECT_TRUE(locked.startsWith(u"Demasiados intentos fallidos para el usuario DEMO: espere "_s)) << locked.toStdString();
    // A first lock lasts 30 seconds. Accepting 26 to 30 leaves room for the time spent between the
    // fifth failure and this attempt.
    EXPECT_GT(lockSecondsIn(locked), 25);
    EXPECT_LE(lockSecondsIn(locked), 30);
    // 4 + 5 = 9: the attempt made during the lock added no row, and the good login in between
    // removed none. That login is also the single session.
    EXPECT_EQ(db.Count(u"GN_INTEN"_s), 9);
    EXPECT_EQ(db.Count(u"GN_SESIO"_s), 1);
    // An unknown code is held back the same way.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(openError(db.path, u"NADIE"_s, u"x"_s), refused);
    // The failures were typed NADIE and this attempt nadie: the lock applies all the same, and the
    // message shows the code as it was typed this time.
    EXPECT_TRUE(openError(db.path, u"nadie"_s, u"x"_s).startsWith(u"Demasiados intentos fallidos para el usuario nadie"_s));

    // Each further failure doubles the lock, up to a quarter of an hour; past it a login goes in.
    const struct { int failures; int secondsAgo; int lock; } cases[] = {
        {5, 10, 30}, {6, 10, 60}, {7, 10, 120}, {9, 10, 480}, {12, 10, 900}, {40, 10, 900},
    };
    for (const auto &c : cases) {
        pastFailures(db, u"DEMO"_s, c.failures, c.secondsAgo);
        const int left = lockSecondsIn(openError(db.path, db.user, db.password));
        // What is left is the lock less the age of the last failure: 6 failures 10 seconds ago
        // leave 60 - 10 = 50. One second either way allows for rounding and for the clock moving
        // on.
        EXPECT_GE(left, c.lock - c.secondsAgo - 1) << c.failures;
        EXPECT_LE(left, c.lock - c.secondsAgo + 1) << c.failures;
    }
    // Six failures lock for 60 seconds, so at 61 seconds the lock has just run out.
    pastFailures(db, u"DEMO"_s, 6, 61);
    EXPECT_EQ(openError(db.path, db.user, db.password), QString());
    // The login above started a new count. This failure is the first of it, not the seventh, so
    // the right password goes in straight afterwards.
    EXPECT_EQ(openError(db.path, db.user, u"mala"_s), refused);
    EXPECT_EQ(openError(db.path, db.user, db.password), QString());
}

TEST(LoginSqliteOnlyTest, TheLockIsASetting)
{
    NV_ONLY_ON_SQLITE();
    DemoDatabase db;
    // Has to be set before openError opens a server, since the limit is read at that point. With
    // 600 seconds and a failure 10 seconds old, about 590 remain; the usual 30 would leave only
    // 20.
    const EnvScope lock("NORVIA_LOGIN_LOCK_SECONDS", "600");
    pastFailures(db, u"DEMO"_s, 5, 10);
    const int left = lockSecondsIn(openError(db.path, db.user, db.password));
    EXPECT_GE(left, 589);
    EXPECT_LE(left, 591);
}

TEST(LoginTest, InactiveUserAndUnknownCompanyAreRefused)
{
    DemoDatabase db;
    EXPECT_EQ(openError(db.path, db.user, db.password, 77), u"La empresa 77 no existe en la base de datos."_s);
    db.Exec(u"UPDATE GN_USUAR SET IND_ACTI = 'N'"_s);
    // The inactive state is told only to someone who gives the right password; with a wrong one
    // the next line expects the general refusal.
    EXPECT_EQ(openError(db.path, db.user, db.password), u"El usuario DEMO no está activo."_s);
    EXPECT_EQ(openError(db.path, db.user, u"otra"_s), u"Usuario o contraseña incorrectos."_s);
    EXPECT_EQ(db.Count(u"GN_SESIO"_s), 0);
}

TEST(LoginTest, MissingOrForeignDatabaseIsRefusedAndNeverCreated)
{
    DemoDatabase db;
    const QString missing = db.dir.filePath(u"no_existe.db"_s);
    EXPECT_EQ(openError(missing, db.user, db.password),
              u"No existe la base de datos de la suite \"%1\"."_s.arg(missing));
    // Opening a missing file with SQLite normally creates it, so the refusal must come without
    // leaving an empty database behind.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(openError(QString(), db.user, db.password), u"No se indicó la base de datos de la suite (servidor)."_s);
    // A directory exists but is no database file, and it gets the same answer as a missing one.
    EXPECT_EQ(openError(db.dir.path(), db.user, db.password),
              u"No existe la base de datos de la suite \"%1\"."_s.arg(db.dir.path()));

    // A SQLite database without the suite's tables, and a file that is no database.
    const QString empty = db.dir.filePath(u"vacia.db"_s);
    {
        // The inner block closes this connection before the login opens the same file.
        db::TADConnection c;
        c.SetParams({u"DriverID=SQLite"_s, u"DATABASE="_s + empty});
        c.ExecSQL(u"CREATE TABLE T (A INTEGER)"_s);
    }
    EXPECT_TRUE(openError(empty, db.user, db.password).startsWith(u"El archivo \"%1\" no es una base de datos de la suite"_s.arg(empty)));
    const QString text = db.dir.filePath(u"notas.txt"_s);
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 4096 bytes of text without SQLite's file header. Only some refusal is required, not its
        // wording.
        f.write(QByteArray(4096, 'x'));
    }
    EXPECT_FALSE(openError(text, db.user, db.password).isEmpty());
}

} // namespace

namespace {

// The location of another database of the test cluster, or of a server that is not there.
QString locationOf(const QString &database, int port = 0)
{
    // A temporary test database supplies valid connection lines, of which only DATABASE and, for a
    // port other than 0, PORT are replaced. The result names a place and creates nothing there.
    QStringList params = testdb::TDatabase().Params();
    for (QString &line : params) {
        if (line.startsWith(u"DATABASE="_s))
            line = u"DATABASE="_s + database;
        else if (port && line.startsWith(u"PORT="_s))
            line = u"PORT="_s + QString::number(port);
    }
    return db::ServerLocation(params);
}

TEST(LoginPgOnlyTest, TheServerChecksTheUsersOwnRoleAndKeepsNoHashInTheTables)
{
    NV_ONLY_ON_PG();
    DemoDatabase db;
    {
        auto server = appserver::OpenServer(db.path, QString(), u"Demo"_s, db.password);
        EXPECT_EQ(server->Session().UserCode, u"DEMO"_s);
        // Both of the server's connections are the user's role.
        EXPECT_EQ(db.Count(u"pg_stat_activity WHERE usename = 'demo' AND datname = current_database()"_s), 2);
    }
    EXPECT_EQ(db.Count(u"GN_USUAR WHERE HSH_CLAV IS NOT NULL"_s), 0);
    // The first 14 characters are exactly the prefix of a SCRAM verifier, so the role's password
    // is kept hashed by PostgreSQL. Reading pg_authid takes the administrator's connection.
    EXPECT_EQ(db.Scalar(u"SELECT LEFT(rolpassword, 14) FROM pg_authid WHERE rolname = 'demo'"_s), u"SCRAM-SHA-256$"_s);

    // What the roles may do: the group roles nothing on users and sessions, the readers
    // reading only.
    const struct { const char16_t *role, *table, *privilege; bool granted; } cases[] = {
        {u"norvia_usuarios", u"GN_USUAR", u"SELECT", false},
        {u"norvia_usuarios", u"GN_SESIO", u"SELECT", false},
        {u"norvia_usuarios", u"GN_SESIO", u"INSERT", false},
        {u"norvia_lectura", u"GN_USUAR", u"SELECT", false},
        {u"norvia_usuarios", u"NM_PREIN", u"INSERT", true},
        {u"norvia_usuarios", u"NM_PREIN", u"UPDATE", false},
        {u"norvia_usuarios", u"NM_PREIN", u"DELETE", false},
        {u"norvia_usuarios", u"GN_EMPRE", u"UPDATE", false},
        {u"norvia_usuarios", u"GN_DLOGE", u"DELETE", true},
        {u"norvia_usuarios", u"GN_CORMT", u"UPDATE", true},
        {u"norvia_lectura", u"NM_PREIN", u"SELECT", true},
        {u"norvia_lectura", u"NM_PREIN", u"INSERT", false},
        {u"norvia_lectura", u"GN_DLOGE", u"UPDATE", false},
        {u"PUBLIC", u"GN_USUAR", u"SELECT", false},
    };
    for (const auto &c : cases) {
        const QString role = QString::fromUtf16(c.role);
        const QString sql = role == u"PUBLIC"_s
            ? u"SELECT COUNT(*) FROM information_schema.table_privileges WHERE grantee = 'PUBLIC'"
              u" AND table_name = LOWER('%2') AND privilege_type = '%3'"_s.arg(QString(), QString::fromUtf16(c.table),
                                                                              QString::fromUtf16(c.privilege))
            : u"SELECT CASE WHEN has_table_privilege('%1', '%2', '%3') THEN 1 ELSE 0 END"_s.arg(
                  role, QString::fromUtf16(c.table), QString::fromUtf16(c.privilege));
        // The CASE gives 1 or 0 because a boolean read as text would not convert to a number. The
        // role, privilege and table are printed to show which row failed.
        EXPECT_EQ(db.Scalar(sql).toInt(), c.granted ? 1 : 0)
            << role.toStdString() << " " << QString::fromUtf16(c.privilege).toStdString() << " "
            << QString::fromUtf16(c.table).toStdString();
    }
}

TEST(LoginPgOnlyTest, ARoleThatIsNoUserOfTheDatabaseGetsTheLoginsRefusal)
{
    NV_ONLY_ON_PG();
    DemoDatabase db;
    // Roles belong to the whole cluster and outlive this test's database, so one that already
    // exists is accepted. Membership of norvia_usuarios and a correct password leave the missing
    // user row as the reason for the refusal.
    ASSERT_TRUE(testdb::AdminExec(u"DO $$ BEGIN CREATE ROLE ajeno LOGIN PASSWORD 'Clave-ajena-1' IN ROLE norvia_usuarios;"
                                  u" EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$"_s));
    EXPECT_EQ(openError(db.path, u"AJENO"_s, u"Clave-ajena-1"_s), u"Usuario o contraseña incorrectos."_s);
    EXPECT_EQ(db.Count(u"GN_SESIO"_s), 0);
}

TEST(LoginPgOnlyTest, ServerDownMissingDatabaseAndForeignDatabaseAreToldApart)
{
    NV_ONLY_ON_PG();
    DemoDatabase db;
    // A port where no server listens: refused at once, naming the server and the port.
    int port = 0;
    {
        // Binding to port 0 lets the system pick a free port, which getsockname then reads back.
        // The socket never listens and is closed, so a connection to that port is refused.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), size), 0);
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
        port = ntohs(address.sin_port);
        ::close(fd);
    }
    // The copied lines are turned to the loopback address and the port just found; the rest, the
    // database name included, stays as it was.
    QStringList tcp = db.params;
    for (QString &line : tcp) {
        if (line.startsWith(u"SERVER="_s))
            line = u"SERVER=127.0.0.1"_s;
        else if (line.startsWith(u"PORT="_s))
            line = u"PORT="_s + QString::number(port);
    }
    const QString down = openError(db::ServerLocation(tcp), db.user, db.password);
    EXPECT_TRUE(down.startsWith(u"No se pudo conectar con el servidor PostgreSQL «127.0.0.1», puerto %1"_s.arg(port)))
        << down.toStdString();
    EXPECT_FALSE(down.contains(db.password));

    EXPECT_EQ(openError(locationOf(u"no_existe"_s), db.user, db.password),
              u"No existe la base de datos de la suite \"no_existe\" en el servidor PostgreSQL «%1», puerto %2."_s.arg(
                  testdb::Cluster().Socket).arg(testdb::Cluster().Port));

    testdb::TDatabase empty;
    ASSERT_TRUE(empty.Ok());
    // Lets the demo user's role connect to this new database, so that the login gets as far as
    // finding no suite tables.
    ASSERT_TRUE(testdb::AdminExec(u"GRANT CONNECT ON DATABASE %1 TO PUBLIC"_s.arg(empty.Name())));
    EXPECT_EQ(openError(empty.Location(), db.user, db.password),
              u"La base de datos \"%1\" no es una base de datos de la suite: no tiene sus tablas."_s.arg(empty.Location()));
}

} // namespace
