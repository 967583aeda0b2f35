// nv_copy_runner SERVER USER PASSWORD_FILE SOURCE_YEAR NEW_YEAR READY_FILE GO_FILE: loads the
// module as the host does, on the suite database SERVER, and copies every table group of
// company 1's scenario SOURCE_YEAR/1 into NEW_YEAR/1. Once loaded it creates READY_FILE and
// waits for GO_FILE to exist, so that a test can start several copies at the same moment.
// Prints each line of the run's error list on standard output.

#include "platform/data/ClientDataSet.h"
#include "platform/data/StringField.h"
#include "platform/ui/MessageBoxService.h"
#include "scenario_copy/CNmTavex.h"
#include "scenario_copy/DNmTavex.h"
#include "scenario_copy/UNmTavex.h"
#include "support/UGnLibre.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList a = app.arguments();
    if (a.size() != 8) {
        err << "uso: nv_copy_runner SERVIDOR USUARIO ARCHIVO_CLAVE AÑO_ORIGEN AÑO_NUEVO LISTO ADELANTE\n";
        return 2;
    }
    ui::MessageBoxService::SetResponder([&err](const ui::MessageRequest &r) {
        err << r.Text << '\n';
        return ui::mrOk;
    });
    QFile passwordFile(a[3]);
    if (!passwordFile.open(QIODevice::ReadOnly))
        return 2;
    tavex::TArgumentosCarga args;
    args.Protocolo = u"local"_s;
    args.AliasCnx = u"DBNorvia"_s;
    args.ParSrv = a[1];
    args.ParUsu = a[2];
    args.ParPas = QString::fromUtf8(passwordFile.readLine()).trimmed();
    args.ParEmp = u"1"_s;
    args.VersionFecha = u"20.0.0.0;2026-12-27"_s;
    tavex::CargarModulo(args);
    if (!tavex::DtmNmTavex || !support::DtmGnLibre)
        return 1;
    support::DtmGnLibre->InicLog();

    QFile ready(a[6]);
    ready.open(QIODevice::WriteOnly);
    ready.close();
    while (!QFileInfo::exists(a[7]))
        QThread::msleep(2);

    tavex::gSmAnoOrig = int16_t(a[4].toInt());
    tavex::gSmSecOrig = 1;
    tavex::gSmAnoNuev = int16_t(a[5].toInt());
    tavex::gSmSecNuev = 1;
    for (bool *flag : {&tavex::gBoNmPrepa, &tavex::gBoNmPreau, &tavex::gBoNmPrein, &tavex::gBoNmPreem,
                       &tavex::gBoNmPrecr, &tavex::gBoNmPrcco, &tavex::gBoNmPrecc})
        *flag = true;
    for (int t = 0; t < 9; ++t)
        tavex::DtmNmTavex->AbrirEscenario(tavex::DtmNmTavex->InsDataSet(t), tavex::gSmAnoNuev, 1);
    tavex::DtmNmTavex->procesar();

    data::TClientDataSet *errors = support::DtmGnLibre->CdsRptErrores;
    for (errors->First(); !errors->Eof(); errors->Next())
        out << support::DtmGnLibre->CdsRptErroresTXT_ERRO->AsString() << '\n';
    out.flush();
    tavex::DescargarModulo();
    return 0;
}
