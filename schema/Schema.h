#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace schema {

// The SQLite script of the suite database (schema/sqlite.sql), as built into the library.
QString SqliteSchemaSql();

// The PostgreSQL script (schema/postgresql.sql): the same tables, then the group roles
// norvia_usuarios and norvia_lectura and their privileges.
QString PostgresSchemaSql();

// Splits a script into its statements: "--" comments are dropped, statements end at a
// semicolon outside quotes and dollar-quoted bodies ($$ ... $$), and blank statements are
// left out.
QStringList SplitSqlStatements(const QString& script);

// Creates every table of the suite database on an open connection, inside one transaction
// (or, with ownTransaction false, inside the caller's). SQLite ("QSQLITE") and PostgreSQL
// ("QPSQL") connections are served; on PostgreSQL the connection's role becomes the owner of
// every table and must be allowed to create roles (the two group roles are made when the
// cluster lacks them). On failure returns false, leaves the database as it was (the caller
// rolls its own transaction back) and, when error is given, puts a Spanish message there.
bool CreateSchema(QSqlDatabase& db, QString* error = nullptr, bool ownTransaction = true);

// The nine budget tables, in the order of the copy's table groups.
QStringList BudgetTables();

// Every table that CreateSchema makes, in the order of the script.
QStringList SchemaTables();

}  // namespace schema
