// The module's twelve exported entries. The library exports nothing else (CNmTavex.map).
//
// Calling forms on this platform:
//  - "standard" entries take NUL-terminated UTF-16 text pointers (const char16_t *) and
//    counted strings (rtl::CountedString);
//  - "native" entries take wide strings (rtl::WideString) by value and hand a string result
//    back through a trailing pointer to the caller's wide-string variable: the string it held
//    is freed and a new copy stored, which the caller then owns;
//  - the W identity queries store the address of a static UTF-16 text in the caller's
//    variable and return it; it stays valid while the library is loaded.
// A null pointer is the empty string. Window handles are 32-bit values.
//
// No entry catches errors: an rtl::Exception raised inside reaches the caller as thrown. The
// host is built with the same toolchain and shares the platform libraries, so it catches it
// around every call.

#include "platform/rtl/BoundaryStrings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/suite/FormaProcesos.h"
#include "scenario_copy/CNmTavex.h"

#include <cstdint>

#define NV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Description, file version and product version, kept in a section of their own so that
// `readelf -p .norvia_version libCNmTavex.so` shows them.
[[gnu::used, gnu::section(".norvia_version")]] const char kVersionInfo[] =
    "FileDescription=Copia escenarios de presupuesto\0"
    "FileVersion=20.0.1.1\0"
    "ProductVersion=20.0.0.0\0"
    "InternalName=CNmTavex\0";

// Holds a reference on a counted string for the length of a call.
class CountedRef
{
public:
    explicit CountedRef(rtl::CountedString s) : m_s(s)
    {
        if (m_s)
            rtl::CountedStringAddRef(m_s);
    }
    ~CountedRef()
    {
        if (m_s)
            rtl::CountedStringRelease(m_s);
    }
    CountedRef(const CountedRef &) = delete;
    CountedRef &operator=(const CountedRef &) = delete;
    QString Text() const { return rtl::CountedStringToQString(m_s); }

private:
    rtl::CountedString m_s;
};

int DecimalToInt(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw rtl::EConvertError(QStringLiteral("'%1' no es un número entero válido").arg(text));
    return value;
}

void StoreWide(rtl::WideString *var, const char16_t *text)
{
    if (var)
        rtl::WideStringAssign(*var, QString::fromUtf16(text));
}

const char16_t *StoreStatic(const char16_t **var, const char16_t *text)
{
    if (var)
        *var = text;
    return text;
}

// Both load entries: the eight texts in their order, each read by the entry's own text form.
template <class Text>
uint32_t Load(QString (*read)(const char16_t *), Text protocolo, Text aliasCnx, Text parSrv, Text parUsu,
              Text parPas, Text parEmp, Text parHpv, Text versionFecha)
{
    tavex::TArgumentosCarga args;
    args.Protocolo = read(protocolo);
    args.AliasCnx = read(aliasCnx);
    args.ParSrv = read(parSrv);
    args.ParUsu = read(parUsu);
    args.ParPas = read(parPas);
    args.ParEmp = read(parEmp);
    args.ParHpv = read(parHpv);
    args.VersionFecha = read(versionFecha);
    return tavex::CargarModulo(args);
}

} // namespace

// --- Load and unload -------------------------------------------------------------------------

NV_EXPORT uint32_t VOpLoadDllW(uint32_t pInReservado, const char16_t *pStProtocolo,
                               const char16_t *pStAliasCnx, const char16_t *pStParSrv,
                               const char16_t *pStParUsu, const char16_t *pStParPas,
                               const char16_t *pStParEmp, const char16_t *pStParHpv,
                               const char16_t *pStVersionFecha)
{
    (void)pInReservado;
    return Load(rtl::TextPointerToQString, pStProtocolo, pStAliasCnx, pStParSrv, pStParUsu, pStParPas,
                pStParEmp, pStParHpv, pStVersionFecha);
}

// The caller keeps its wide strings: they are only read here.
NV_EXPORT uint32_t VOpLoadDll(uint32_t pInReservado, rtl::WideString pStProtocolo,
                              rtl::WideString pStAliasCnx, rtl::WideString pStParSrv,
                              rtl::WideString pStParUsu, rtl::WideString pStParPas,
                              rtl::WideString pStParEmp, rtl::WideString pStParHpv,
                              rtl::WideString pStVersionFecha)
{
    (void)pInReservado;
    return Load<const char16_t *>(rtl::WideStringToQString, pStProtocolo, pStAliasCnx, pStParSrv, pStParUsu,
                                  pStParPas, pStParEmp, pStParHpv, pStVersionFecha);
}

NV_EXPORT void VOpUnLoadDll() { tavex::DescargarModulo(); }

// --- Server identity ---------------------------------------------------------------------------

NV_EXPORT void getServerGuidNet(rtl::WideString *result) { StoreWide(result, tavex::kServerGUIDNet); }
NV_EXPORT void getServerNameNet(rtl::WideString *result) { StoreWide(result, tavex::kServerNameNet); }
NV_EXPORT void getServerPublicT(rtl::WideString *result) { StoreWide(result, tavex::kPublicKeyToken); }

NV_EXPORT const char16_t *getServerGuidNetW(const char16_t **var)
{
    return StoreStatic(var, tavex::kServerGUIDNet);
}
NV_EXPORT const char16_t *getServerNameNetW(const char16_t **var)
{
    return StoreStatic(var, tavex::kServerNameNet);
}
NV_EXPORT const char16_t *getServerPublicTW(const char16_t **var)
{
    return StoreStatic(var, tavex::kPublicKeyToken);
}

// --- Sizing of the embedded form (nothing happens while no form is loaded) ---------------------

NV_EXPORT void CambiarAltura(int32_t pInAltura)
{
    if (tavex::gFrmProceso)
        tavex::gFrmProceso->CambiarAltura(pInAltura);
}

// First the width, then the height.
NV_EXPORT void CambiarTamano(int32_t pInAncho, int32_t pInAlto)
{
    if (tavex::gFrmProceso)
        tavex::gFrmProceso->CambiarTamano(pInAncho, pInAlto);
}

NV_EXPORT void CambiarTamanoW(rtl::CountedString pStAncho, rtl::CountedString pStAlto)
{
    const CountedRef ancho(pStAncho);
    const CountedRef alto(pStAlto);
    const int a = DecimalToInt(ancho.Text());
    const int b = DecimalToInt(alto.Text());
    CambiarTamano(a, b);
}
