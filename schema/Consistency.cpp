/*
 * Runs a fixed list of anti-join queries over the budget tables and turns each result row into one
 * Spanish line of text. An entry pairs its SQL with the wording of its title and key, and the loop
 * reads result columns by position, so the select order, the markers in the key text and the
 * column count of an entry have to agree. A failed query adds a line and the loop goes on, so one
 * missing table doesn't hide the results of the other checks.
 */
#include "schema/Consistency.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace schema {

namespace {

struct OrphanCheck {
    QString title;   // what is missing, in Spanish
    QString keyText; // how the parent key reads; %1.. are the selected key columns after the scenario
    QString sql;     // selects COD_EMPR, ANO_PRES, SEC_PRES, key columns..., COUNT(*)
    // Number of columns between SEC_PRES and COUNT(*). The row count is read right after them, so
    // a wrong number here would show a key as the count or the reverse.
    int keyColumns;
};

}  // namespace

QStringList ConsistencyReport(QSqlDatabase& db)
{
    // A NULL in a detail key column equals nothing in SQL, so such a row counts as an orphan. The
    // ORDER BY keeps the report in the same order from run to run.
    const OrphanCheck checks[] = {
        {u"NM_PREDC sin cabecera en NM_PRECR"_s, u"concepto %1"_s,
         u"SELECT d.COD_EMPR, d.ANO_PRES, d.SEC_PRES, d.COD_CONC, COUNT(*) FROM NM_PREDC d "
         "WHERE NOT EXISTS (SELECT 1 FROM NM_PRECR h WHERE h.COD_EMPR = d.COD_EMPR AND "
         "h.ANO_PRES = d.ANO_PRES AND h.SEC_PRES = d.SEC_PRES AND h.COD_CONC = d.COD_CONC) "
         "GROUP BY d.COD_EMPR, d.ANO_PRES, d.SEC_PRES, d.COD_CONC "
         "ORDER BY d.COD_EMPR, d.ANO_PRES, d.SEC_PRES, d.COD_CONC"_s,
         1},
        {u"NM_PREME sin cabecera en NM_PRECR"_s, u"concepto %1"_s,
         u"SELECT d.COD_EMPR, d.ANO_PRES, d.SEC_PRES, d.COD_CONC, COUNT(*) FROM NM_PREME d "
         "WHERE NOT EXISTS (SELECT 1 FROM NM_PRECR h WHERE h.COD_EMPR = d.COD_EMPR AND "
         "h.ANO_PRES = d.ANO_PRES AND h.SEC_PRES = d.SEC_PRES AND h.COD_CONC = d.COD_CONC) "
         "GROUP BY d.COD_EMPR, d.ANO_PRES, d.SEC_PRES, d.COD_CONC "
         "ORDER BY d.COD_EMPR, d.ANO_PRES, d.SEC_PRES, d.COD_CONC"_s,
         1},
        {u"NM_PREEM sin empleado en NM_PREIN"_s, u"empleado %1, contrato %2"_s,
         u"SELECT e.COD_EMPR, e.ANO_PRES, e.SEC_PRES, e.COD_EMPL, e.NRO_CONT, COUNT(*) FROM NM_PREEM e "
         "WHERE NOT EXISTS (SELECT 1 FROM NM_PREIN i WHERE i.COD_EMPR = e.COD_EMPR AND "
         "i.ANO_PRES = e.ANO_PRES AND i.SEC_PRES = e.SEC_PRES AND i.COD_EMPL = e.COD_EMPL AND "
         "i.NRO_CONT = e.NRO_CONT) "
         "GROUP BY e.COD_EMPR, e.ANO_PRES, e.SEC_PRES, e.COD_EMPL, e.NRO_CONT "
         "ORDER BY e.COD_EMPR, e.ANO_PRES, e.SEC_PRES, e.COD_EMPL, e.NRO_CONT"_s,
         2},
    };

    QStringList report;
    for (const OrphanCheck& check : checks) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(check.sql)) {
            report.append(u"%1: no se pudo verificar (%2)"_s.arg(check.title, query.lastError().text()));
            continue;
        }
        while (query.next()) {
            QString key = check.keyText;
            for (int k = 0; k < check.keyColumns; ++k) {
                // Columns 0 to 2 hold the scenario, so keys start at 3. For NM_PREEM, k = 0 reads
                // COD_EMPL from column 3 into %1, then k = 1 reads NRO_CONT from column 4 into %2,
                // because arg() fills the lowest marker left.
                const QVariant value = query.value(3 + k);
                // Employee codes are whole numbers held as floats: show them without decimals.
                key = key.arg(value.typeId() == QMetaType::Double
                                  ? QString::number(value.toDouble(), 'f', 0)
                                  : value.toString().trimmed());
            }
            // The count follows the keys: column 4 with one key column, column 5 with two.
            const qint64 rows = query.value(3 + check.keyColumns).toLongLong();
            // This form of arg() replaces all markers in one pass, so a percent sign inside a key
            // or title isn't taken for a marker.
            report.append(u"%1: empresa %2, año %3, secuencial %4, %5 (%6)"_s
                              .arg(check.title, query.value(0).toString(), query.value(1).toString(),
                                   query.value(2).toString(), key,
                                   rows == 1 ? u"1 fila"_s : u"%1 filas"_s.arg(rows)));
        }
    }
    return report;
}

}  // namespace schema
