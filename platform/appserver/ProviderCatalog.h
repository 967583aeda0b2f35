#pragma once

#include "platform/appserver/ServerProvider.h"

#include <QString>
#include <vector>

namespace appserver {

// The providers the server offers, by name:
//
//  DtsPSel<sfx>, DtsPIns<sfx>   for each budget table NM_<SFX> (Prepa, Preau, Prein, Preem,
//                               Precr, Predc, Preme, Prcco, Precc): the client's text with its
//                               parameters; without a text, the table's rows of the scenario
//                               PSMCOD_EMPR, PSMANO_PRES, PSMSEC_PRES. Applied rows go into
//                               the table.
//  DtsPNmTavex                  the client's text; without one, every GN_EMPRE row.
//  DtsPNmPrein                  the client's text; without one, the DISTINCT ANO_PRES, SEC_PRES
//                               of NM_PREIN for the three scenario parameters.
//  DtsGnEmpre                   its own query: COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO,
//                               NIT_EMPR, PAI_EMPR of the GN_EMPRE row of PSM_COD_EMPR.
//  DtsPTemporal                 any single read-only statement the client sends.
//  DtsPGnDloge                  its own query: COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC,
//                               RMT_ERRO, TXT_ERRO of GN_DLOGE for company PSM_COD_EMPR and
//                               log number PIN_RMT_LOGP, ordered by RMT_ERRO. PST_COD_PROG
//                               null or blank: the rows of every program of that log; else
//                               only that program's, compared trimmed and without regard to
//                               letter case.
//
// Only the budget providers write; every read runs on the read-only connection.
std::vector<TServerProvider::Definition> ProviderDefinitions();

// The nine budget table suffixes, in the order of the copy's groups' tables.
const std::vector<QString> &BudgetSuffixes();

} // namespace appserver
