#pragma once

#include <QStringList>

class QSqlDatabase;

namespace schema {

// Checks the budget scenarios' head and detail rows: every NM_PREDC and NM_PREME row has
// the NM_PRECR row of its scenario and COD_CONC, and every NM_PREEM row has the NM_PREIN
// row of its scenario, COD_EMPL and NRO_CONT. Returns one Spanish line per missing parent
// key (with the number of rows that lack it), empty when all is consistent. A query that
// cannot run gives a line too.
QStringList ConsistencyReport(QSqlDatabase& db);

}  // namespace schema
