// Opening the server: the database it names, the user's password, the session row.

#include "DemoDatabase.h"

#include "platform/appserver/AppServer.h"
#include "platform/rtl/Exceptions.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Returns the refusal text, or a null string when the server opens. The opened server is not kept,
// so it closes again at once.
QString openError(const QString &server, const QString &user, const QString &password, int company = 0)
{
    try {
        appserver::OpenServer(server, u"DBNorvia"_s, user, password, company);
    } catch (const rtl::Exception &e) {
        return e.Message();
    }
    return {};
}

// Follows one session from opening to closing, then checks that a second one gets a higher number.
TEST(LoginTest, OpensSessionWithUserCodeTypeAndNewSessionId)
{
    DemoDatabase db;
    int32_t first = 0;
    {
        // The user is given in lower case with blanks around it and comes back as DEMO. With no
        // company given, the session gets company 1. The inner block ends the server, so its
        // closing time can be checked after it.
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

    // An empty alias is accepted when the server is given as a path.
    auto second = appserver::OpenServer(db.path, QString(), db.user, db.password, 2);
    EXPECT_GT(second->Session().SessionId, first);
    EXPECT_EQ(second->Session().Company, 2);
}

// A wrong password, a missing password and an unknown user get the same answer, so the message
// does not reveal which part was wrong.
TEST(LoginTest, WrongUserOrPasswordGivesOneMessageAndNoSessionRow)
{
    DemoDatabase db;
    // The last row holds SQL in the user name; it has to be looked up as a plain name and not
    // found.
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
        EXPECT_FALSE(message.contains(db.password));
    }
    // A refused login must leave no trace in the session table.
    EXPECT_EQ(db.Count(u"GN_SESIO"_s), 0);
}

TEST(LoginTest, InactiveUserAndUnknownCompanyAreRefused)
{
    DemoDatabase db;
    EXPECT_EQ(openError(db.path, db.user, db.password, 77), u"La empresa 77 no existe en la base de datos."_s);
    // Switches off all users through the test's own connection.
    db.Exec(u"UPDATE GN_USUAR SET IND_ACTI = 'N'"_s);
    EXPECT_EQ(openError(db.path, db.user, db.password), u"El usuario DEMO no está activo."_s);
    // The user is still inactive, yet the wrong password is what gets reported. The inactive state
    // is told only to someone who gave the right password.
    EXPECT_EQ(openError(db.path, db.user, u"otra"_s), u"Usuario o contraseña incorrectos."_s);
    EXPECT_EQ(db.Count(u"GN_SESIO"_s), 0);
}

// Goes through the ways a server name can fail: no such file, no name, a folder, a database with
// other tables and a file of plain text.
TEST(LoginTest, MissingOrForeignDatabaseIsRefusedAndNeverCreated)
{
    DemoDatabase db;
    const QString missing = db.dir.filePath(u"no_existe.db"_s);
    EXPECT_EQ(openError(missing, db.user, db.password),
              u"No existe la base de datos de la suite \"%1\"."_s.arg(missing));
    // SQLite creates a missing file on opening by default, so the refusal has to come before that.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(openError(QString(), db.user, db.password), u"No se indicó la base de datos de la suite (servidor)."_s);
    EXPECT_EQ(openError(db.dir.path(), db.user, db.password),
              u"No existe la base de datos de la suite \"%1\"."_s.arg(db.dir.path()));

    // A SQLite database without the suite's tables, and a file that is no database.
    const QString empty = db.dir.filePath(u"vacia.db"_s);
    {
        // Here the connection does create the file. The block closes it before the server tries to
        // open it.
        db::TADConnection c;
        c.SetParams({u"DriverID=SQLite"_s, u"DATABASE="_s + empty});
        c.ExecSQL(u"CREATE TABLE T (A INTEGER)"_s);
    }
    EXPECT_TRUE(openError(empty, db.user, db.password).startsWith(u"El archivo \"%1\" no es una base de datos de la suite"_s.arg(empty)));
    const QString text = db.dir.filePath(u"notas.txt"_s);
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    // Only the presence of a message is checked, not its wording. The block above has closed the
    // file, so its 4096 bytes are on disk by now.
    EXPECT_FALSE(openError(text, db.user, db.password).isEmpty());
}

} // namespace
