/*
 * Holds the one definition of each session global; strings start empty, gInSessionID at 0 and
 * gSlParams null, so the list needs a null test before its first parse.
 */
#include "platform/suite/Ugnproce.h"

namespace suite {

QString gStParSrv;
QString gStParUsu;
QString gStParPas;
QString gStParEmp;
QString gStParHpv;
QString gStAliasCnx;
QString gStProtocolo;
QString gStVersionCliente;
QString gStFechaCliente;
QString gStServerGUID;
QString gStServerName;
QString gStServerGUIDNet;
QString gStServerNameNet;
QString gStPublicKeyToken;
std::unique_ptr<rtl::TStringList> gSlParams;

QString gStCodiUsua;
QString gStCodiEmpr;
QString gStPassUsua;
QString gStTipoUsuario;
int32_t gInSessionID = 0;
QString gStNombProg;

} // namespace suite
