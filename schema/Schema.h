#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace schema {

// The SQLite script of the suite database (schema/sqlite.sql), as built into the library.
QString SqliteSchemaSql();

// Splits a script into its statements: "--" comments are dropped, statements end at a
// semicolon outside quotes, and blank statements are left out.
QStringList SplitSqlStatements(const QString& script);

// Creates every table of the suite database on an open connection, inside one transaction.
// Only SQLite connections ("QSQLITE") are served. On failure returns false, leaves the
// database as it was and, when error is given, puts a Spanish message there.
bool CreateSchema(QSqlDatabase& db, QString* error = nullptr);

// The nine budget tables, in the order of the copy's table groups.
QStringList BudgetTables();

// Every table that CreateSchema makes, in the order of the script.
QStringList SchemaTables();

}  // namespace schema
