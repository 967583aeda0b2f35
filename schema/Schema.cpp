/*
 * Creates the tables of the suite database from an SQL script built into the program, one script
 * for SQLite and one for PostgreSQL. CreateSchema picks the script by driver name, cuts it up with
 * SplitSqlStatements and runs the pieces in order, in its own transaction or the caller's. The two
 * table lists are written by hand, so a table added to the scripts has to be added there too.
 */
#include "schema/Schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace schema {
namespace detail {
// Both texts must end in a NUL, since fromUtf8 gets no length and reads up to it.
extern const char kSqliteSchemaText[];
extern const char kPostgresSchemaText[];
}

QString SqliteSchemaSql()
{
    return QString::fromUtf8(detail::kSqliteSchemaText);
}

QString PostgresSchemaSql()
{
    return QString::fromUtf8(detail::kPostgresSchemaText);
}

// One pass over the characters, gathering the current statement: "a 'x;y'; b" gives "a 'x;y'" and
// "b". Block comments get no special treatment, so script comments that hold quotes or semicolons
// must use "--".
QStringList SplitSqlStatements(const QString& script)
{
    QStringList statements;
    QString current;
    QChar quote;  // the open quote character, null outside quotes
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        if (!quote.isNull()) {
            current.append(c);
            if (c == quote)
                quote = QChar();  // a doubled quote reopens at once on the next character
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            current.append(c);
        } else if (c == u'$' && (i == 0 || !(script.at(i - 1).isLetterOrNumber() || script.at(i - 1) == u'_'))) {
            // A dollar-quoted body ($$ ... $$ or $tag$ ... $tag$) is copied whole.
            qsizetype j = i + 1;
            // A tag may hold letters and underscores only. In "$1" the scan stops at the digit, no
            // closing dollar follows, and the sign is copied as plain text.
            while (j < n && (script.at(j).isLetter() || script.at(j) == u'_'))
                ++j;
            if (j < n && script.at(j) == u'$') {
                const QString tag = script.mid(i, j - i + 1);
                // The search starts after the opening tag, which would otherwise match itself.
                // Without a closing tag, the rest of the script belongs to this statement.
                const qsizetype close = script.indexOf(tag, j + 1);
                const qsizetype end = close < 0 ? n : close + tag.size();
                current.append(QStringView(script).mid(i, end - i));
                // One less than the end, because the loop's own ++i then lands on the first
                // character after the body.
                i = end - 1;
            } else {
                current.append(c);
            }
        } else if (c == u'-' && i + 1 < n && script.at(i + 1) == u'-') {
            while (i < n && script.at(i) != u'\n')
                ++i;
            // The newline stands in for the comment, so the words on either side stay apart:
            // "a--x" followed by a line "b" does not become "ab".
            current.append(u'\n');
        } else if (c == u';') {
            if (!current.trimmed().isEmpty())
                statements.append(current.trimmed());
            current.clear();
        } else {
            current.append(c);
        }
    }
    // The last statement counts even without a semicolon after it.
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

bool CreateSchema(QSqlDatabase& db, QString* error, bool ownTransaction)
{
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (!db.isOpen())
        return fail(u"No se puede crear el esquema: la conexión a la base de datos no está abierta."_s);
    const bool postgres = db.driverName() == u"QPSQL"_s;
    if (db.driverName() != u"QSQLITE"_s && !postgres)
        return fail(u"No se puede crear el esquema: el tipo de base de datos \"%1\" no está soportado."_s
                        .arg(db.driverName()));

    if (ownTransaction && !db.transaction())
        return fail(u"No se puede crear el esquema: no se pudo iniciar la transacción (%1)."_s
                        .arg(db.lastError().text()));
    QSqlQuery query(db);
    // Statements go one at a time because Qt's SQLite driver does not run several in one exec.
    for (const QString& statement : SplitSqlStatements(postgres ? PostgresSchemaSql() : SqliteSchemaSql())) {
        if (!query.exec(statement)) {
            // The error text is copied first, since finish and rollback may replace it. Both
            // databases can roll back CREATE TABLE, so the tables made so far disappear too.
            const QString reason = query.lastError().text();
            query.finish();
            if (ownTransaction)
                db.rollback();
            // Only the first line of the statement is quoted, enough to name the table without its
            // whole column list.
            return fail(u"No se puede crear el esquema: %1\nSentencia: %2"_s
                            .arg(reason, statement.section(u'\n', 0, 0)));
        }
    }
    if (!ownTransaction)
        return true;
    if (!db.commit()) {
        const QString reason = db.lastError().text();
        db.rollback();
        return fail(u"No se puede crear el esquema: no se pudo confirmar la transacción (%1)."_s.arg(reason));
    }
    return true;
}

QStringList BudgetTables()
{
    return {u"NM_PREPA"_s, u"NM_PREAU"_s, u"NM_PREIN"_s, u"NM_PREEM"_s, u"NM_PRECR"_s,
            u"NM_PREDC"_s, u"NM_PREME"_s, u"NM_PRCCO"_s, u"NM_PRECC"_s};
}

// One table, the nine budget tables and twelve more: 22 names.
QStringList SchemaTables()
{
    QStringList tables{u"GN_EMPRE"_s};
    tables += BudgetTables();
    tables += QStringList{u"GN_PROGR"_s, u"GN_LOGPR"_s, u"GN_DLOGE"_s, u"GN_RGPRO"_s,
                          u"GN_CORMT"_s, u"GN_DLOGF"_s, u"gn_paise"_s, u"gn_divip"_s,
                          u"GN_USUAR"_s, u"GN_SESIO"_s, u"GN_INTEN"_s, u"GN_AYUDA"_s};
    return tables;
}

}  // namespace schema
