// The real norvia-host program, started headless on a generated database.

#include "tests/scenario_copy/DemoSession.h"

#include "TestEngine.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What a finished program left behind. The negative exit codes are set by RunHost: -1 when the
// program did not end in time, -2 when it crashed.
struct HostRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

QString BinDir() { return QString::fromUtf8(NV_BINARY_DIR) + u"/bin"_s; }

// Starts norvia-host, waits for it and collects both output streams. A run that does not finish
// adds a test failure here and returns exitCode -1, so the caller's own check of the status fails
// too.
HostRun RunHost(const QStringList &args, const QStringList &extraEnv = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // Splits each NAME=value at its first equals sign only, so a value may contain more of them:
    // "A=b=c" sets A to "b=c". An entry here replaces an inherited variable, even the platform set
    // above.
    for (const QString &pair : extraEnv)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    p.setProcessEnvironment(env);
    // With no terminal on standard input the program cannot stop to ask for a password; the
    // NoPasswordWithoutTerminal case depends on this.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(BinDir() + u"/norvia-host"_s, args);
    HostRun r;
    if (!p.waitForFinished(120000)) {
        // The second wait lets the killed process end before the QProcess object is destroyed.
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "norvia-host did not end";
        return r;
    }
    // A crash gets its own value, so that it cannot pass for one of the exit codes the program
    // chooses itself.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Shares one generated demo among the tests of the suite, since making it for each would be slow.
// The tests also share its folder, so each file they write there needs a name of its own.
class Host : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { demo = std::make_unique<DemoSession>(); }
    static void TearDownTestSuite() { demo.reset(); }
    // Runs before each test, so a demo that could not be made fails the test before its body uses
    // the pointer.
    void SetUp() override { ASSERT_TRUE(demo && demo->ok); }

    // The arguments of a valid login. The list is built anew on each call, so a test can append
    // its own options without changing what the others get.
    static QStringList Session()
    {
        return {u"--database"_s, demo->path, u"--user"_s, demo->user, u"--password-file"_s, demo->passwordFile};
    }

    static inline std::unique_ptr<DemoSession> demo;
};

TEST_F(Host, ShowsTheFormAndSavesAScreenshot)
{
    const QString shot = QString::fromUtf8(NV_BINARY_DIR) + u"/screenshots/host.png"_s;
    // Removes the picture of an earlier run, which would otherwise satisfy the checks below even
    // if nothing were saved now.
    QFile::remove(shot);
    // No --quit-after is given: the program is expected to end by itself once the picture is
    // saved.
    const HostRun r = RunHost(Session() << u"--company"_s << u"2"_s << u"--screenshot"_s << shot);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(demo->password));
    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << shot.toStdString();
    EXPECT_GE(image.height(), 491);
    EXPECT_GE(image.width(), 600);
    // Something was drawn: the picture is not of one colour.
    const QRgb corner = image.pixel(0, 0);
    bool varied = false;
    // Samples every seventh pixel in both directions and stops at the first that differs from the
    // corner. For 600 by 491 pixels that is at most 86 x 71 = 6106 reads.
    for (int y = 0; y < image.height() && !varied; y += 7)
        for (int x = 0; x < image.width() && !varied; x += 7)
            varied = image.pixel(x, y) != corner;
    EXPECT_TRUE(varied);
}

TEST_F(Host, EndsCleanlyAfterTheGivenTime)
{
    // The value of --params is one argument with quotes inside. QProcess passes list entries
    // without a shell, so the quotes reach the program unchanged.
    const HostRun r = RunHost(Session() << u"--quit-after"_s << u"50"_s << u"--params"_s << u"uno \"AND A = 1\""_s);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

TEST_F(Host, AnAliasNamesTheDatabase)
{
    const QString file = demo->dir.filePath(u"alias.ini"_s);
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Here the alias leads straight to a file path. The PostgreSQL test uses the other form, a
    // section per alias with the driver and the server.
    ini.write("[Alias]\nDBNorvia=" + demo->path.toUtf8() + "\n");
    ini.close();
    const QStringList env = {u"NORVIA_ALIAS_FILE="_s + file};
    const QStringList login = {u"--user"_s, demo->user, u"--password-file"_s, demo->passwordFile};

    HostRun r = RunHost(QStringList {u"--alias"_s, u"DBNorvia"_s, u"--quit-after"_s, u"0"_s} + login, env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The undefined alias needs no --quit-after, since the program must end before it shows a
    // form.
    r = RunHost(QStringList {u"--alias"_s, u"OTRA"_s} + login, env);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(u"el alias «OTRA» no está definido"_s)) << r.err.toStdString();
}

// One failing start of the program. The list in args is handed whole to RunHost, so each case must
// carry its login options too, except where their absence is the point.
struct FailureCase
{
    const char *name;
    QStringList args;     // replaces the named option's value
    int exitCode;
    QString message;      // part of the message on standard error
};

TEST_F(Host, RefusesWithAClearMessage)
{
    QFile wrong(demo->dir.filePath(u"wrong.password"_s));
    ASSERT_TRUE(wrong.open(QIODevice::WriteOnly));
    wrong.write("no-es-la-clave\n");
    wrong.close();
    // The file must be private, or the run would stop at the permission check with 1 and never try
    // the wrong password.
    wrong.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile open(demo->dir.filePath(u"abierta.password"_s));
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    // This file holds the right password, so its mode 0644 is the only reason left for the
    // refusal.
    open.write(demo->password.toUtf8() + '\n');
    open.close();
    open.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QString missingDb = demo->dir.filePath(u"no-existe.db"_s);
    // A file that exists but is no library takes the program past the search for the module to the
    // loading. Both failures give 3, and only the message tells them apart.
    QFile broken(demo->dir.filePath(u"roto.so"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("esto no es una biblioteca\n");
    broken.close();

    // The exit codes group the causes: 1 for the options and the password file, 2 for the
    // database, 3 for the module and 4 for the login.
    const FailureCase cases[] = {
        {"MissingModule", Session() << u"--module"_s << demo->dir.filePath(u"libCNmTavex.so"_s), 3,
         u"no se encuentra el módulo"_s},
        {"BrokenModule", Session() << u"--module"_s << broken.fileName(), 3, u"no se pudo cargar el módulo"_s},
        {"WrongPassword",
         {u"--database"_s, demo->path, u"--user"_s, demo->user, u"--password-file"_s, wrong.fileName()}, 4,
         u"no se pudo iniciar la sesión"_s},
        {"MissingDatabase",
         {u"--database"_s, missingDb, u"--user"_s, demo->user, u"--password-file"_s, demo->passwordFile}, 2,
         u"no existe la base de datos"_s},
        {"PasswordOnCommandLine", Session() << u"--password"_s << u"x"_s, 1, u"no se acepta en la línea de órdenes"_s},
        {"PasswordFileOthersMayRead",
         {u"--database"_s, demo->path, u"--user"_s, demo->user, u"--password-file"_s, open.fileName()}, 1,
         u"lo pueden leer otros usuarios (permisos 0644); protéjalo con: chmod 600 "_s + open.fileName()},
        {"NoPasswordWithoutTerminal", {u"--database"_s, demo->path, u"--user"_s, demo->user}, 1,
         u"falta la contraseña"_s},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        const HostRun r = RunHost(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // Neither password may appear on standard error, whatever the cause of the failure.
        EXPECT_FALSE(r.err.contains(u"no-es-la-clave"_s));
        EXPECT_FALSE(r.err.contains(demo->password));
    }
}

// What the README shows: an alias of a PostgreSQL database, the demo made on it by
// norvia-demo, the module opened on it by norvia-host; and a server that is not there.
TEST(HostPgOnlyTest, AnAliasNamesAPostgresDatabaseForTheDemoToolAndTheHost)
{
    // The macro skips by returning from the function it stands in, so it has to be in the test
    // body itself, ahead of any use of the cluster.
    NV_ONLY_ON_PG();
    const testdb::TCluster &cluster = testdb::Cluster();
    testdb::TDatabase database;
    ASSERT_TRUE(database.Ok()) << database.Error().toStdString();
    QTemporaryDir dir;
    const QString file = dir.filePath(u"alias.ini"_s);
    {
        QFile ini(file);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Each arg call fills the lowest markers left: the socket takes %1, the port %2, and the
        // last pair %3 and %4, the latter in both sections. The second alias counts on nothing
        // listening on port 1.
        ini.write(u"[DBNorvia]\nDriverID=PG\nSERVER=%1\nPORT=%2\nDATABASE=%3\nUSER_NAME=%4\n\n"
                  u"[Apagado]\nDriverID=PG\nSERVER=127.0.0.1\nPORT=1\nDATABASE=norvia\nUSER_NAME=%4\n"_s
                      .arg(cluster.Socket).arg(cluster.Port).arg(database.Name(), cluster.Admin)
                      .toUtf8());
    }
    const QStringList env = {u"NORVIA_ALIAS_FILE="_s + file};
    // Every demo database of the run shares the demo role, and so its password.
    const QString password = cluster.DemoPasswordFile;

    // Runs norvia-demo on an alias with two employees; it takes the same alias file as the host,
    // through the environment.
    auto demoTool = [&](const QString &alias) {
        // The tool sets the demo role's password, as the run's demo templates do (TestEngine).
        testdb::AdminExec(u"SELECT pg_advisory_lock(4711, 0)"_s);
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(u"NORVIA_ALIAS_FILE"_s, file);
        p.setProcessEnvironment(e);
        p.start(BinDir() + u"/norvia-demo"_s,
                {u"--alias"_s, alias, u"--password-file"_s, password, u"--employees"_s, u"2"_s});
        EXPECT_TRUE(p.waitForFinished(120000));
        testdb::AdminExec(u"SELECT pg_advisory_unlock(4711, 0)"_s);
        return HostRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                       QString::fromUtf8(p.readAllStandardError())};
    };
    HostRun r = demoTool(u"DBNorvia"_s);
    // Fatal on failure, because the steps below log in to the demo made here.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"Usuario: DEMO"_s)) << r.out.toStdString();
    // The same call again must be refused: the tables now exist, and the tool must leave them as
    // they are.
    r = demoTool(u"DBNorvia"_s);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u"ya tiene las tablas de la suite; no se sobrescribe"_s)) << r.err.toStdString();

    const QString shot = dir.filePath(u"host.png"_s);
    const QStringList login = {u"--alias"_s, u"DBNorvia"_s, u"--user"_s, u"DEMO"_s, u"--password-file"_s, password};
    r = RunHost(login + QStringList{u"--screenshot"_s, shot}, env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(QImage(shot).isNull());

    QFile wrong(dir.filePath(u"wrong.password"_s));
    ASSERT_TRUE(wrong.open(QIODevice::WriteOnly));
    wrong.write("no-es-la-clave\n");
    wrong.close();
    wrong.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    r = RunHost({u"--alias"_s, u"DBNorvia"_s, u"--user"_s, u"DEMO"_s, u"--password-file"_s, wrong.fileName(),
                 u"--quit-after"_s, u"0"_s}, env);
    EXPECT_EQ(r.exitCode, 4) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"Usuario o contraseña incorrectos."_s)) << r.err.toStdString();

    // A server that does not answer: told at once, naming it and its port.
    const QString down = u"No se pudo conectar con el servidor PostgreSQL «127.0.0.1», puerto 1"_s;
    // For the same dead server the two programs share the message but not the status: the host
    // ends with 2, the demo tool with 1.
    r = RunHost({u"--alias"_s, u"Apagado"_s, u"--user"_s, u"DEMO"_s, u"--password-file"_s, password}, env);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(down)) << r.err.toStdString();
    r = demoTool(u"Apagado"_s);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(down)) << r.err.toStdString();
}

TEST_F(Host, AConfigurationFileWithAPasswordOthersMayReadGivesAWarning)
{
    QFile ini(demo->dir.filePath(u"textos.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[DBGnLibre]\nDriverID=SQLite\nDATABASE=" + demo->path.toUtf8() + "\nPASSWORD=secreta\n");
    ini.close();
    const QStringList env = {u"NORVIA_TEXTOS_INI="_s + ini.fileName()};
    // The single arg call fills both %1 markers with the file name, once in the text and once in
    // the command.
    const QString warning = u"Aviso: el archivo de configuración \"%1\" guarda la contraseña de la conexión DBGnLibre "
                            u"y lo pueden leer otros usuarios (permisos 0644); protéjalo con: chmod 600 %1."_s
                                .arg(ini.fileName());

    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    HostRun r = RunHost(Session() << u"--quit-after"_s << u"0"_s, env);
    // The exposed password brings only a warning, so the run still ends with 0. An exposed
    // --password-file, by contrast, is refused.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(warning)) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(u"secreta"_s));

    // Only the mode changes between the two runs, so the missing warning can be put down to the
    // permissions alone.
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    r = RunHost(Session() << u"--quit-after"_s << u"0"_s, env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(u"Aviso"_s)) << r.err.toStdString();
}

// Starts the program without RunHost, which would force the offscreen platform and hide the case
// under test. Being outside the Host fixture, it makes a demo of its own.
TEST(HostWithoutDisplay, SaysHowToRunIt)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All three variables have to go, as any of them could still lead Qt to a usable platform.
    // Only the child's copy of the environment changes.
    env.remove(u"QT_QPA_PLATFORM"_s);
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    p.setProcessEnvironment(env);
    DemoSession demo;
    ASSERT_TRUE(demo.ok);
    p.start(BinDir() + u"/norvia-host"_s,
            {u"--database"_s, demo.path, u"--user"_s, demo.user, u"--password-file"_s, demo.passwordFile});
    ASSERT_TRUE(p.waitForFinished(60000));
    // A missing display has an exit code of its own, and the message must name the command that
    // supplies a virtual one.
    EXPECT_EQ(p.exitCode(), 6);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(u"xvfb-run -a"_s));
}

} // namespace
