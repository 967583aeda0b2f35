/*
 * Creates a demo database and loads the module on it with the demo user's password, so that a
 * benchmark can work on the module's globals while the object lives. Those globals and the message
 * responder are shared by the whole process, so only one object should exist at a time.
 */
#include "bench/BenchModule.h"

#include "platform/ui/MessageBoxService.h"
#include "scenario_copy/CNmTavex.h"
#include "scenario_copy/UNmTavex.h"
#include "schema/DemoData.h"
#include "schema/PasswordFile.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

void BenchFail(const QString &what)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(what));
    std::exit(1);
}

TBenchModule::TBenchModule(int employeesPerScenario) : m_path(m_dir.filePath(u"suite.db"_s))
{
    schema::DemoOptions options;
    options.passwordFile = m_dir.filePath(u"demo.pw"_s);
    options.employeesPerScenario = employeesPerScenario;
    const schema::DemoResult demo = schema::GenerateDemo(m_path, options);
    if (!demo.ok)
        BenchFail(demo.error);
    schema::PasswordFileResult password = schema::ReadOrCreatePasswordFile(options.passwordFile);
    if (!password.ok)
        BenchFail(password.error);

    // Shared ownership, because the responder stays installed after this constructor returns and
    // still writes to the list.
    auto errors = std::make_shared<QStringList>();
    ui::MessageBoxService::SetResponder([errors](const ui::MessageRequest &r) {
        *errors << r.Text;
        return ui::mrOk;
    });
    tavex::TArgumentosCarga args;
    args.Protocolo = u"local"_s;
    args.AliasCnx = u"DBNorvia"_s;
    args.ParSrv = m_path;
    args.ParUsu = demo.userCode;
    args.ParPas = QString::fromUtf8(password.password);
    schema::WipeSecret(password.password);
    args.ParEmp = u"1"_s;
    tavex::CargarModulo(args);
    args.ParPas.fill(u'\0');
    if (!tavex::FrmNmTavex || !errors->isEmpty())
        BenchFail(u"el módulo no cargó: "_s + errors->join(u"; "_s));
    tavex::FrmNmTavex->show();
    QApplication::processEvents();
}

TBenchModule::~TBenchModule()
{
    // Runs before m_dir is destroyed, so the module lets go of the database before its folder is
    // deleted.
    tavex::DescargarModulo();
    ui::MessageBoxService::ClearResponder();
}
