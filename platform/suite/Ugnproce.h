#pragma once

#include "platform/rtl/StringList.h"
#include "platform/suite/SuiteExport.h"

#include <QString>
#include <cstdint>
#include <memory>

// Session globals of the process-form package, shared by the host and the module.
namespace suite {

// Written by the module's load entries.
SUITE_API extern QString gStParSrv;      // server (here: the database file or alias)
SUITE_API extern QString gStParUsu;      // user
SUITE_API extern QString gStParPas;      // password; never logged or shown
SUITE_API extern QString gStParEmp;      // company
SUITE_API extern QString gStParHpv;      // free parameter string; after parsing, its first AND condition
SUITE_API extern QString gStAliasCnx;    // connection alias
SUITE_API extern QString gStProtocolo;
SUITE_API extern QString gStVersionCliente;
SUITE_API extern QString gStFechaCliente;
SUITE_API extern QString gStServerGUID;
SUITE_API extern QString gStServerName;
SUITE_API extern QString gStServerGUIDNet;
SUITE_API extern QString gStServerNameNet;
SUITE_API extern QString gStPublicKeyToken;
// The parameter list of the session; replaced by every parse, null before the first one.
SUITE_API extern std::unique_ptr<rtl::TStringList> gSlParams;

// Supplied by the package once the application server opened the session.
SUITE_API extern QString gStCodiUsua;
SUITE_API extern QString gStCodiEmpr;
SUITE_API extern QString gStPassUsua;    // never logged or shown
SUITE_API extern QString gStTipoUsuario;
SUITE_API extern int32_t gInSessionID;
// Program code, written by the module.
SUITE_API extern QString gStNombProg;

} // namespace suite
