#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>

namespace suite {
class TFrmFormaProcesos;
}

namespace tavex {

// Version texts of the module's library.
inline constexpr char16_t kDescripcionModulo[] = u"Copia escenarios de presupuesto";
inline constexpr char16_t kVersionArchivo[] = u"20.0.1.1";
inline constexpr char16_t kVersionProducto[] = u"20.0.0.0";

// Identity of the application server class and of the module's .NET-side server. The load
// entries store them in the session; the identity queries report the last three.
inline constexpr char16_t kServerGUID[] = u"{8824021E-299A-4021-BF89-41571595D82D}";
inline constexpr char16_t kServerName[] = u"VNmTavex.VNmTavexDmr";
inline constexpr char16_t kServerGUIDNet[] = u"{D71612DF-E600-48B9-B507-6341AE5D62F5}";
inline constexpr char16_t kServerNameNet[] = u"VNmTavexBD.VNmTavex";
inline constexpr char16_t kPublicKeyToken[] = u"7d3f91c2a4e6b058";

// Splits the session's parameter string into a new suite::gSlParams: items separated by blanks,
// a double-quoted group is one item. Items that begin with AND (any letter case) are conditions:
// they leave the list and S ends holding the first of them, or the empty text.
void SepararParametros(QString &S);

// The main form, held as a base process form; set by CrearModulo, cleared when the unload
// frees the form (or when anything else does).
extern QPointer<suite::TFrmFormaProcesos> gFrmProceso;

// The eight text arguments of a load entry, in their order (the first, reserved one is not read).
struct TArgumentosCarga
{
    QString Protocolo;
    QString AliasCnx;
    QString ParSrv;
    QString ParUsu;
    QString ParPas;
    QString ParEmp;
    QString ParHpv;
    QString VersionFecha;   // client version and client date separated by ';'
};

// The steps of both load entries: stores the session globals, parses a parameter string that
// is not blank, runs CrearModulo and returns the main form's window handle. What an object's
// creation raises (other than inside a creation handler, which the error display shows)
// reaches the caller; the objects made before it stay until DescargarModulo.
uint32_t CargarModulo(const TArgumentosCarga &args);

// Creates, through the application object and in this order, DtmGnLibre, DtmNmTavex,
// FrmNmTavex and Captura, then points gFrmProceso at the main form.
void CrearModulo();

// Frees Captura, closes and frees FrmNmTavex, frees DtmNmTavex and DtmGnLibre: each only when
// its reference is set, clearing it. With nothing loaded it does nothing.
void DescargarModulo();

// True while the main form exists.
bool ModuloCargado();

} // namespace tavex
