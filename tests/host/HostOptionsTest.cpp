/*
 * Checks how the host's command line and password file are read, without starting the program. The
 * first test runs a table of argument lists through ParseCommandLine and then looks at the parsed
 * fields of the accepted one. The second takes a single password file through its states in order:
 * missing, readable by others, private, and empty.
 */
#include "host/HostOptions.h"

#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One command line and its wanted outcome; the message is compared only when exitCode is not 0.
struct OptionCase
{
    const char *name;
    QStringList args;
    int exitCode;       // 0: accepted
    QString message;    // part of the refusal
};

TEST(HostOptions, ReadsTheSessionAndRefusesWhatIsWrong)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(u"suite.db"_s);
    // The database file is left empty: it only has to exist, since a missing path is refused with
    // ExitNoDatabase.
    QFile f(db);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // The accepted case must stay first, because cases[0] is parsed again below to check its
    // fields.
    const OptionCase cases[] = {
        {"Full", {u"--database"_s, db, u"--user=DEMO"_s, u"--company"_s, u"2"_s, u"--params"_s, u"a \"AND B\""_s}, 0, {}},
        {"NoDatabase", {u"--user"_s, u"DEMO"_s}, host::ExitUsage, u"falta --database"_s},
        {"NoUser", {u"--database"_s, db}, host::ExitUsage, u"falta --user"_s},
        {"MissingDatabase", {u"--database"_s, dir.filePath(u"x.db"_s), u"--user"_s, u"DEMO"_s}, host::ExitNoDatabase,
         u"no existe la base de datos"_s},
        {"Password", {u"--database"_s, db, u"--user"_s, u"DEMO"_s, u"--password=secreta"_s}, host::ExitUsage,
         u"no se acepta en la línea de órdenes"_s},
        {"Unknown", {u"--database"_s, db, u"--user"_s, u"DEMO"_s, u"--color"_s}, host::ExitUsage, u"opción desconocida"_s},
        {"NoValue", {u"--database"_s, db, u"--user"_s}, host::ExitUsage, u"falta el valor"_s},
        {"BadCompany", {u"--database"_s, db, u"--user"_s, u"DEMO"_s, u"--company"_s, u"uno"_s}, host::ExitUsage,
         u"--company"_s},
        {"BadQuitAfter", {u"--database"_s, db, u"--user"_s, u"DEMO"_s, u"--quit-after"_s, u"-1"_s}, host::ExitUsage,
         u"--quit-after"_s},
    };
    for (const OptionCase &c : cases) {
        SCOPED_TRACE(c.name);
        const host::ParseResult r = host::ParseCommandLine(c.args);
        EXPECT_EQ(r.Ok, c.exitCode == 0) << r.Message.toStdString();
        if (c.exitCode) {
            EXPECT_EQ(r.ExitCode, c.exitCode);
            EXPECT_TRUE(r.Message.contains(c.message)) << r.Message.toStdString();
            // Checked for every refusal, though only the Password case passes this word: the
            // message must not echo a password typed by mistake.
            EXPECT_FALSE(r.Message.contains(u"secreta"_s));
        }
    }
    const host::ParseResult full = host::ParseCommandLine(cases[0].args);
    EXPECT_EQ(full.Options.Database, QFileInfo(db).absoluteFilePath());
    EXPECT_EQ(full.Options.User, u"DEMO"_s);
    EXPECT_EQ(full.Options.Company, u"2"_s);
    EXPECT_EQ(full.Options.Params, u"a \"AND B\""_s);
    // Help is reported even though the database and the user are missing.
    EXPECT_TRUE(host::ParseCommandLine({u"--help"_s}).Help);
}

TEST(HostOptions, PasswordFileFirstLine)
{
    QTemporaryDir dir;
    host::HostOptions o;
    o.PasswordFile = dir.filePath(u"clave"_s);
    QString password, message;
    EXPECT_FALSE(host::ReadPassword(o, password, message));
    EXPECT_TRUE(message.contains(u"no se puede leer"_s));

    QFile f(o.PasswordFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The blank before the line end belongs to the password; only the line end is cut, and the
    // second line is ignored.
    f.write("clave con blancos \r\nsegunda\n");
    f.close();
    // Readable by the group or by others: refused, with the fix.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_FALSE(host::ReadPassword(o, password, message));
    // The message shows the mode in octal: owner read and write make 6, group read makes 4, others
    // 0.
    EXPECT_EQ(message, u"el archivo de contraseña «%1» lo pueden leer otros usuarios (permisos 0640); protéjalo "
                       u"con: chmod 600 %1."_s.arg(o.PasswordFile));
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_FALSE(host::ReadPassword(o, password, message));
    EXPECT_TRUE(message.contains(u"(permisos 0604)"_s));
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(host::ReadPassword(o, password, message));
    EXPECT_EQ(password, u"clave con blancos "_s);

    // Truncating keeps the mode 0600 set above, so this refusal comes from the empty first line
    // and not from the permissions.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("\n");
    f.close();
    EXPECT_FALSE(host::ReadPassword(o, password, message));
    EXPECT_TRUE(message.contains(u"vacío"_s));
}

} // namespace
