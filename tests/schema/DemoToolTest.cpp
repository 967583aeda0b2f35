// norvia-demo, run as a program.

#include "TestDatabase.h"

#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

// Starts the norvia-demo program as a child process and checks its exit code, its two output
// streams and the files it leaves. RunTool() packs one run into a ToolRun, which each test
// compares with what it expects. An exitCode of -1 stands for a run that timed out, never started
// or crashed, so it matches none of the expected codes.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun RunTool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(NV_DEMO_TOOL), args);
    ToolRun run;
    // Also false when the program could not be started. ADD_FAILURE is used because the ASSERT
    // macros need a void function; the caller then gets exitCode -1 and empty texts.
    if (!p.waitForFinished(120000)) {
        ADD_FAILURE() << "norvia-demo did not finish";
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

TEST(DemoTool, CreatesOnceAndThenRefuses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The var folder does not exist yet, so the first run has to create it.
    const QString db = dir.filePath(u"var/demo.db"_s);
    const QString pw = dir.filePath(u"var/demo.password"_s);
    const QStringList args{u"--database"_s, db, u"--password-file"_s, pw, u"--employees"_s, u"3"_s};

    const ToolRun first = RunTool(args);
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(u"Base de datos de demostración creada"_s)) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(u"Compañía Andina de Cafés Especiales S.A.S."_s));
    EXPECT_TRUE(first.out.contains(u"Usuario: DEMO"_s));
    EXPECT_TRUE(QFileInfo::exists(pw));
    {
        QFile f(pw);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString password = QString::fromUtf8(f.readLine()).trimmed();
        // An empty password would fail here too, since every string contains the empty one.
        EXPECT_FALSE(first.out.contains(password));  // never printed
    }

    const qint64 size = QFileInfo(db).size();
    const ToolRun second = RunTool(args);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains(u"ya existe; no se sobrescribe"_s)) << second.err.toStdString();
    EXPECT_EQ(QFileInfo(db).size(), size);
}

TEST(DemoTool, WrongArgumentsAndUnwritablePlaces)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QFile f(dir.filePath(u"archivo"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString db = dir.filePath(u"demo.db"_s);
    const QString pw = dir.filePath(u"demo.password"_s);
    // Exit code 2 goes with unusable arguments, 1 with a run that was attempted and failed. No
    // case may leave a file at db.
    const struct {
        QStringList args;
        int exitCode;
        QString message;
    } cases[] = {
        {{u"--password-file"_s, pw}, 2, u"falta --database"_s},
        {{u"--database"_s, db}, 2, u"falta --password-file"_s},
        {{u"--database"_s, db, u"--password-file"_s, pw, u"--employees"_s, u"cero"_s}, 2, u"--employees debe ser"_s},
        {{u"--database"_s, db, u"--password-file"_s, pw, u"--bogus"_s}, 2, u"opción desconocida"_s},
        {{u"--database"_s, dir.filePath(u"archivo/demo.db"_s), u"--password-file"_s, pw}, 1, u"No se puede crear la carpeta"_s},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.args.join(u' ').toStdString());
        const ToolRun run = RunTool(tc.args);
        EXPECT_EQ(run.exitCode, tc.exitCode);
        EXPECT_TRUE(run.err.contains(tc.message)) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(db));
    }
}

}  // namespace
