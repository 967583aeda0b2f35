/*
 * Builds and tears down the module's forms and data modules, with the session globals as their
 * input. CargarModulo fills the globals, lets CrearModulo create the objects and returns the main
 * form's handle. DescargarModulo frees them in the reverse of their creation order. ModuloCargado
 * looks only at gFrmProceso.
 */
#include "scenario_copy/CNmTavex.h"

#include "platform/rtl/SysUtils.h"
#include "platform/suite/FormaProcesos.h"
#include "platform/suite/Ugnproce.h"
#include "platform/ui/Application.h"
#include "scenario_copy/DNmTavex.h"
#include "scenario_copy/UNmTavex.h"
#include "support/DLLUFORM.h"
#include "support/UGnLibre.h"

namespace tavex {

// A QPointer turns null when the form is destroyed, whoever deletes it.
QPointer<suite::TFrmFormaProcesos> gFrmProceso;

namespace {

QString Texto(const char16_t *s) { return QString::fromUtf16(s); }

} // namespace

void CrearModulo()
{
    ui::TApplication &app = ui::Application();
    support::DtmGnLibre = app.CreateForm<support::TDtmGnLibre>();
    DtmNmTavex = app.CreateForm<TDtmNmTavex>();
    FrmNmTavex = app.CreateForm<TFrmNmTavex>();
    support::Captura = app.CreateForm<support::TCaptura>();
    // Reached only after all four creations succeed. If one throws, DescargarModulo can still free
    // the earlier objects, because it tests each reference and not this one.
    gFrmProceso = FrmNmTavex.data();
}

uint32_t CargarModulo(const TArgumentosCarga &args)
{
    // Every session global is in place before the first object exists: the main form's
    // creation opens the session with them.
    suite::gStParSrv = args.ParSrv;
    suite::gStParUsu = args.ParUsu;
    suite::gStParPas = args.ParPas;
    suite::gStParEmp = args.ParEmp;
    suite::gStParHpv = args.ParHpv;
    suite::gStAliasCnx = args.AliasCnx;
    // The call rewrites gStParHpv in place, so the global no longer holds the full argument
    // afterwards; a blank one is left as it came.
    if (!rtl::Trim(suite::gStParHpv).isEmpty())
        SepararParametros(suite::gStParHpv);
    suite::gStProtocolo = args.Protocolo;

    suite::gStServerGUID = Texto(kServerGUID);
    suite::gStServerName = Texto(kServerName);
    suite::gStServerGUIDNet = Texto(kServerGUIDNet);
    suite::gStServerNameNet = Texto(kServerNameNet);
    suite::gStPublicKeyToken = Texto(kPublicKeyToken);

    // Without a ';' the whole text is the version and the date stays empty.
    const qsizetype sep = args.VersionFecha.indexOf(u';');
    // Only the first ';' separates: "A;B;C" gives version "A" and date "B;C".
    suite::gStVersionCliente = sep < 0 ? args.VersionFecha : args.VersionFecha.left(sep);
    suite::gStFechaCliente = sep < 0 ? QString() : args.VersionFecha.mid(sep + 1);

    CrearModulo();
    return gFrmProceso->Handle();
}

void DescargarModulo()
{
    if (support::Captura) {
        delete support::Captura;
        support::Captura = nullptr;
    }
    if (FrmNmTavex) {
        TFrmNmTavex *form = FrmNmTavex;
        // Closing comes before the data modules are freed, so they still exist while the form
        // closes.
        form->Close();
        delete form;
        FrmNmTavex = nullptr;
        gFrmProceso = nullptr;
    }
    if (DtmNmTavex) {
        delete DtmNmTavex;
        DtmNmTavex = nullptr;
    }
    if (support::DtmGnLibre) {
        delete support::DtmGnLibre;
        support::DtmGnLibre = nullptr;
    }
}

bool ModuloCargado() { return !gFrmProceso.isNull(); }

} // namespace tavex
