// The SQLite and the PostgreSQL scripts make the same tables: column by column the same
// names in the same order, kinds, sizes, fixed widths, nullability, defaults and keys.

#include "TestEngine.h"

#include "platform/db/ADConnection.h"
#include "platform/db/ADStatement.h"
#include "schema/Schema.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What both engines tell of a table, in one text per column.
QStringList describe(db::TADConnection &connection, const QString &table, bool pg)
{
    // Each entry is built in two passes: the text made from the statement's own column info here,
    // and the catalogue part appended further down.
    QStringList columns;
    db::TADStatement st(connection);
    // The query is opened for its column descriptions alone; no row is fetched, so empty tables
    // are enough.
    st.Prepare(u"SELECT * FROM "_s + table);
    st.Open();
    for (int i = 0; i < st.ColumnCount(); ++i) {
        const db::TColumnInfo &c = st.Column(i);
        // PostgreSQL folds unquoted names to lower case and SQLite keeps them as written, so both
        // are upper-cased before they are compared.
        columns << u"%1 kind=%2 size=%3 fixed=%4"_s.arg(c.Name.toUpper()).arg(int(c.DataType)).arg(c.Size).arg(c.FixedChar);
    }
    st.CloseCursor();

    // Nullability, defaults and the primary key from each engine's catalogue.
    db::TADStatement cat(connection);
    // Both queries give the same four fields in the same order: name, required, default, and
    // position in the key, with 0 for a column outside it. SQLite can report a key column as
    // nullable, so pk > 0 is added there; PostgreSQL makes key columns NOT NULL by itself.
    cat.Prepare(pg ? u"SELECT UPPER(c.column_name), c.is_nullable = 'NO', COALESCE(c.column_default, ''),"
                     u" COALESCE(k.ordinal_position, 0)"
                     u"  FROM information_schema.columns c"
                     u"  LEFT JOIN information_schema.table_constraints t"
                     u"    ON t.table_name = c.table_name AND t.constraint_type = 'PRIMARY KEY'"
                     u"  LEFT JOIN information_schema.key_column_usage k"
                     u"    ON k.constraint_name = t.constraint_name AND k.column_name = c.column_name"
                     u" WHERE c.table_name = LOWER('%1') ORDER BY c.ordinal_position"_s.arg(table)
                   : u"SELECT UPPER(name), \"notnull\" OR pk > 0, COALESCE(dflt_value, ''), pk"
                     u"  FROM pragma_table_info('%1') ORDER BY cid"_s.arg(table));
    cat.Open();
    // PostgreSQL prints a text default with its cast: 'A'::character varying is cut to 'A', which
    // is how SQLite gives it.
    static const QRegularExpression cast(u"::[a-z ]+(\\(\\d+\\))?$"_s);
    for (int i = 0; cat.Next(); ++i) {
        QString dflt = cat.AsText(2);
        dflt.remove(cast);
        // Catalogue rows are matched to columns by position. A surplus row is passed over instead
        // of being written past the end of the list.
        if (i < columns.size())
            columns[i] += u" required=%1 default=%2 key=%3"_s.arg(cat.AsInt64(1) != 0).arg(dflt).arg(cat.AsInt64(3));
    }
    return columns;
}

TEST(SchemaPgOnlyTest, BothScriptsMakeTheSameTablesColumnByColumn)
{
    NV_ONLY_ON_PG();
    QTemporaryDir dir;
    const QString file = dir.filePath(u"suite.db"_s);
    {
        testdb::TQtConnection sqlite({u"DriverID=SQLite"_s, u"DATABASE="_s + file});
        QSqlDatabase db = sqlite.Db();
        QString error;
        ASSERT_TRUE(schema::CreateSchema(db, &error)) << error.toStdString();
    }
    // Declared before the connection that uses it, so it is destroyed after it.
    testdb::TDatabase pgDatabase;
    ASSERT_TRUE(pgDatabase.Ok()) << pgDatabase.Error().toStdString();
    {
        testdb::TQtConnection pg(pgDatabase.Params());
        ASSERT_TRUE(pg.Opened()) << pg.Error().toStdString();
        QSqlDatabase db = pg.Db();
        QString error;
        ASSERT_TRUE(schema::CreateSchema(db, &error)) << error.toStdString();
    }
    db::TADConnection sqlite;
    sqlite.SetParams({u"DriverID=SQLite"_s, u"DATABASE="_s + file});
    db::TADConnection pg;
    pg.SetParams(pgDatabase.Params());
    for (const QString &table : schema::SchemaTables()) {
        SCOPED_TRACE(table.toStdString());
        QStringList onSqlite = describe(sqlite, table, false);
        // Two empty descriptions would compare equal, so a table without columns has to fail here.
        EXPECT_FALSE(onSqlite.isEmpty());
        // On the server no password hash is stored: the server keeps the roles' verifiers.
        if (table == u"GN_USUAR"_s)
            onSqlite.replaceInStrings(u"HSH_CLAV kind=1 size=128 fixed=0 required=1"_s,
                                      u"HSH_CLAV kind=1 size=128 fixed=0 required=0"_s);
        EXPECT_EQ(describe(pg, table, true).join(u'\n'), onSqlite.join(u'\n'));
    }
}

} // namespace
