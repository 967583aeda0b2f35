// The suite database's tables: columns, keys, defaults and the statements run against them.

#include "TestDatabase.h"

#include "schema/Schema.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Builds the schema in a fresh SQLite file for each SchemaTest and compares what the database
// reports with expected columns, keys, defaults and statements. kBudgetTables holds the
// expectation for the budget tables as one string per list; Split() turns it into the list form
// that TableColumns() and PrimaryKey() return. Because CreateSchema() has already run in SetUp(),
// a further call within a test is a second creation. The SchemaScript tests work without the
// fixture: they cover the statement splitter, the embedded script and a closed connection.
struct BudgetTable {
    QString table;
    // Written out apart from the column list, so a column lost from the long literal fails on the
    // count instead of passing unseen along with a table definition that lacks it too.
    int columnCount;
    QString columns;     // "NAME TYPE, ..." in order
    QString primaryKey;  // "COL, ..." in key order
};

// The budget tables as the copy module's datasets declare them.
const BudgetTable kBudgetTables[] = {
    {u"NM_PREPA"_s, 15,
      u"ACT_USUA CHAR(8), ACT_HORA TIMESTAMP, ACT_ESTA CHAR(1), COD_EMPR SMALLINT, "
      u"ANO_PRES SMALLINT, FIL_TROS CHAR(1), POR_AMIN DOUBLE, COD_SUEL SMALLINT, COD_FIJ1 SMALLINT, "
      u"COD_FIJ2 SMALLINT, COD_FIJ3 SMALLINT, COD_INTE SMALLINT, SEC_PRES SMALLINT, "
      u"MAN_MACP CHAR(1), TAS_CONV DOUBLE"
      ""_s,
     u"COD_EMPR, ANO_PRES, SEC_PRES"_s},
    {u"NM_PREAU"_s, 14,
      u"ACT_USUA CHAR(8), ACT_HORA TIMESTAMP, ACT_ESTA CHAR(1), COD_EMPR SMALLINT, "
      u"ANO_PRES SMALLINT, COD_TNOM SMALLINT, COD_GPRO SMALLINT, COD_CARG CHAR(6), "
      u"MES_AUME SMALLINT, POR_AUME DOUBLE, OTR_AUME CHAR(1), MES_OAUM SMALLINT, POR_OAUM DOUBLE, "
      u"SEC_PRES SMALLINT"
      ""_s,
     u"COD_EMPR, ANO_PRES, SEC_PRES, COD_TNOM, COD_GPRO, COD_CARG, MES_AUME"_s},
    {u"NM_PREIN"_s, 80,
      u"ACT_USUA CHAR(8), ACT_HORA TIMESTAMP, ACT_ESTA CHAR(1), COD_EMPR SMALLINT, "
      u"ANO_PRES SMALLINT, FEC_CORT TIMESTAMP, TIP_EMPL CHAR(1), COD_EMPL DOUBLE, "
      u"NRO_CONT CHAR(12), SUE_BASI DOUBLE, CON_FIJ1 DOUBLE, CON_FIJ2 DOUBLE, CON_FIJ3 DOUBLE, "
      u"COD_TNOM SMALLINT, COD_GPRO SMALLINT, COD_CARG CHAR(6), COD_CCOS SMALLINT, "
      u"COD_ARBO SMALLINT, IDE_ARBO CHAR(2), COD_NIV1 INTEGER, COD_NIV2 INTEGER, COD_NIV3 INTEGER, "
      u"COD_NIV4 INTEGER, COD_NIV5 INTEGER, COD_NIV6 INTEGER, COD_NIV7 INTEGER, RMT_NIVE INTEGER, "
      u"MES_AUME SMALLINT, POR_AUME DOUBLE, MES_OAUM SMALLINT, POR_OAUM DOUBLE, FEC_SUEL TIMESTAMP, "
      u"TIP_SALA CHAR(1), FEC_INGR TIMESTAMP, SEC_PRES SMALLINT, FEC_VENC TIMESTAMP, "
      u"IND_SIND CHAR(1), COD_CENP SMALLINT, PRE_ESTA CHAR(1), CAR_PROY CHAR(6), RMT_PLAN INTEGER, "
      u"COD_ESCA CHAR(5), TIP_MANO CHAR(1), TIP_CARG CHAR(3), TIP_CONT CHAR(1), TIP_REMU CHAR(1), "
      u"POR_REMU DOUBLE, FEC_CONT TIMESTAMP, TIP_RETE CHAR(1), FOR_PAGO CHAR(1), IND_ACTI CHAR(1), "
      u"FEC_NOMB TIMESTAMP, RES_NOMB CHAR(10), FEC_POSE TIMESTAMP, RES_POSE CHAR(10), "
      u"COD_MDEJ CHAR(5), RES_DEJA CHAR(10), FEC_DEJA TIMESTAMP, REG_CESA CHAR(1), "
      u"FEC_CESA TIMESTAMP, FEC_VACA TIMESTAMP, FEC_ANTI TIMESTAMP, FEC_RESO TIMESTAMP, "
      u"VAL_FIJ4 DOUBLE, CAN_FIJ4 DOUBLE, FEC_FIJ4 TIMESTAMP, VAL_FIJ5 DOUBLE, CAN_FIJ5 DOUBLE, "
      u"FEC_FIJ5 TIMESTAMP, VAL_FIJ6 DOUBLE, CAN_FIJ6 DOUBLE, FEC_FIJ6 TIMESTAMP, VAL_FIJ7 DOUBLE, "
      u"CAN_FIJ7 DOUBLE, FEC_FIJ7 TIMESTAMP, VAL_FIJ8 DOUBLE, CAN_FIJ8 DOUBLE, FEC_FIJ8 TIMESTAMP, "
      u"TIP_REGI CHAR(1), TIP_PENS CHAR(1)"
      ""_s,
     u"COD_EMPR, ANO_PRES, SEC_PRES, COD_EMPL, NRO_CONT"_s},
    {u"NM_PREEM"_s, 12,
      u"ACT_USUA CHAR(8), ACT_HORA TIMESTAMP, ACT_ESTA CHAR(1), COD_EMPR SMALLINT, "
      u"ANO_PRES SMALLINT, MES_PRES SMALLINT, COD_EMPL DOUBLE, NRO_CONT CHAR(12), "
      u"COD_CONC SMALLINT, CAN_CONC DOUBLE, VAL_CONC DOUBLE, SEC_PRES SMALLINT"
      ""_s,
     u"COD_EMPR, ANO_PRES, SEC_PRES, MES_PRES, COD_EMPL, NRO_CONT, COD_CONC"_s},
    {u"NM_PRECR"_s, 10,
      u"ACT_USUA CHAR(8), ACT_HORA TIMESTAMP, ACT_ESTA CHAR(1), COD_EMPR SMALLINT, "
      u"ANO_PRES SMALLINT, COD_CONC SMALLINT, VAL_PREA DOUBLE, SEC_PRES SMALLINT, PRE_MESE CHAR(1), "
      u"TIP_CLAS CHAR(1)"
      ""_s,
     u"COD_EMPR, ANO_PRES, SEC_PRES, COD_CONC"_s},
    {u"NM_PREDC"_s, 8,
      u"ACT_USUA CHAR(8), ACT_HORA TIMESTAMP, ACT_ESTA CHAR(1), COD_EMPR SMALLINT, "
      u"ANO_PRES SMALLINT, COD_CONC SMALLINT, COD_CARG CHAR(6), SEC_PRES SMALLINT"
      ""_s,
     u"COD_EMPR, ANO_PRES, SEC_PRES, COD_CONC, COD_CARG"_s},
    {u"NM_PREME"_s, 11,
      u"ACT_USUA CHAR(8), ACT_HORA TIMESTAMP, ACT_ESTA CHAR(1), COD_EMPR SMALLINT, "
      u"ANO_PRES SMALLINT, COD_CONC SMALLINT, SEC_PRES SMALLINT, MES_PRES SMALLINT, "
      u"COD_CARG CHAR(6), VAL_CLAS CHAR(6), VAL_PRES DOUBLE"
      ""_s,
     u"COD_EMPR, ANO_PRES, SEC_PRES, COD_CONC, MES_PRES, COD_CARG"_s},
    {u"NM_PRCCO"_s, 10,
      u"ACT_USUA CHAR(8), ACT_HORA TIMESTAMP, ACT_ESTA CHAR(1), COD_EMPR SMALLINT, "
      u"ANO_PRES SMALLINT, SEC_PRES SMALLINT, COD_CCOS SMALLINT, COD_CONC SMALLINT, "
      u"CAN_CONC DOUBLE, VAL_CONC DOUBLE"
      ""_s,
     u"COD_EMPR, ANO_PRES, SEC_PRES, COD_CCOS, COD_CONC"_s},
    {u"NM_PRECC"_s, 11,
      u"ACT_USUA CHAR(8), ACT_HORA TIMESTAMP, ACT_ESTA CHAR(1), COD_EMPR SMALLINT, "
      u"ANO_PRES SMALLINT, SEC_PRES SMALLINT, COD_CCOS SMALLINT, COD_CONC SMALLINT, "
      u"CAN_CONC DOUBLE, VAL_CONC DOUBLE, COD_CARG VARCHAR(6)"
      ""_s,
     u"COD_EMPR, ANO_PRES, SEC_PRES, COD_CCOS, COD_CONC, COD_CARG"_s},
};

// The separator is comma and space, which also ends the joined literals inside a list, so columns
// run on across source lines: "A CHAR(8), B DOUBLE" gives "A CHAR(8)" and "B DOUBLE". A comma and
// space inside a type would break that entry in two.
QStringList Split(const QString& list)
{
    QStringList items = list.split(u", "_s);
    for (QString& item : items)
        item = item.trimmed();
    return items;
}

class SchemaTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so c() is not used without an open
    // connection and a complete schema.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        connection_ = std::make_unique<TestConnection>(dir_.filePath(u"suite.db"_s));
        ASSERT_TRUE(connection_->opened());
        QSqlDatabase db = connection_->db();
        QString error;
        ASSERT_TRUE(schema::CreateSchema(db, &error)) << error.toStdString();
    }

    TestConnection& c() { return *connection_; }

    // Declared before connection_ because members are destroyed in reverse order: the connection
    // goes first, and only then is the directory with suite.db removed.
    QTemporaryDir dir_;
    std::unique_ptr<TestConnection> connection_;
};

TEST_F(SchemaTest, BudgetTablesHaveExactlyTheirColumnsInOrderAndTheirKeys)
{
    // The size is asserted first because at(i++) below would run past the end of a shorter list.
    // The tables must also come in the same order in both lists.
    ASSERT_EQ(std::size(kBudgetTables), size_t(schema::BudgetTables().size()));
    int i = 0;
    for (const BudgetTable& t : kBudgetTables) {
        SCOPED_TRACE(t.table.toStdString());
        EXPECT_EQ(schema::BudgetTables().at(i++), t.table);
        const QStringList expected = Split(t.columns);
        // Stops before the comparison if the expectation itself is miscounted, which is then an
        // error in kBudgetTables and not in the schema.
        ASSERT_EQ(expected.size(), t.columnCount);
        EXPECT_EQ(TableColumns(c(), t.table), expected);
        // Key order matters: the columns must appear in the key in the sequence listed, not merely
        // belong to it.
        EXPECT_EQ(PrimaryKey(c(), t.table), Split(t.primaryKey));
    }
}

TEST_F(SchemaTest, InitialDataTableHasTheKindsOfItsColumns)
{
    // Besides the scenario key and the audit columns.
    QMap<QString, int> kinds;
    // NM_PREIN has 80 columns; three key columns and three ACT_ columns are skipped, which leaves
    // 74. The five counts below add up to that: 7 + 9 + 18 + 17 + 23. A column changed to another
    // type would leave one count short.
    for (const QString& column : TableColumns(c(), u"NM_PREIN"_s)) {
        const QString name = column.section(u' ', 0, 0);
        if (name == u"COD_EMPR"_s || name == u"ANO_PRES"_s || name == u"SEC_PRES"_s || name.startsWith(u"ACT_"_s))
            continue;
        const QString type = column.section(u' ', 1);
        // Lengths are dropped for text, so CHAR(1) and CHAR(12) count as one kind. The other types
        // go in under their full name.
        ++kinds[type.startsWith(u"CHAR"_s) ? u"CHAR"_s : type];
    }
    EXPECT_EQ(kinds.value(u"SMALLINT"_s), 7);
    EXPECT_EQ(kinds.value(u"INTEGER"_s), 9);
    EXPECT_EQ(kinds.value(u"DOUBLE"_s), 18);
    EXPECT_EQ(kinds.value(u"TIMESTAMP"_s), 17);
    EXPECT_EQ(kinds.value(u"CHAR"_s), 23);
}

TEST_F(SchemaTest, DuplicateBudgetRowIsRefused)
{
    for (const BudgetTable& t : kBudgetTables) {
        SCOPED_TRACE(t.table.toStdString());
        // A row holding only its key; key values 1, and text '000001' for text keys.
        QStringList keyValues;
        for (const QString& key : Split(t.primaryKey))
            keyValues.append(key == u"COD_CARG"_s || key == u"NRO_CONT"_s ? u"'000001'"_s : u"1"_s);
        // The primaryKey string doubles as the column list. For NM_PREDC this gives INSERT INTO
        // NM_PREDC (COD_EMPR, ANO_PRES, SEC_PRES, COD_CONC, COD_CARG) VALUES (1, 1, 1, 1,
        // '000001'). Its success also shows that no column outside the key is mandatory without a
        // default.
        const QString insert = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(t.table, t.primaryKey, keyValues.join(u", "_s));
        ASSERT_TRUE(c().Exec(insert));
        QString error;
        EXPECT_FALSE(c().Exec(insert, &error));
        EXPECT_TRUE(error.contains(u"UNIQUE"_s)) << error.toStdString();
        EXPECT_EQ(c().Scalar(u"SELECT COUNT(*) FROM %1"_s.arg(t.table)).toInt(), 1);
        // The same row in another scenario is welcome.
        QString other = insert;
        // Every key in kBudgetTables starts with COD_EMPR, so this changes the company from 1 to 2
        // and leaves the rest of the key equal.
        other.replace(u"VALUES (1,"_s, u"VALUES (2,"_s);
        EXPECT_TRUE(c().Exec(other));
    }
}

TEST_F(SchemaTest, ColumnsTheCopyLeavesOutGetTheirDefault)
{
    ASSERT_TRUE(c().Exec(u"INSERT INTO NM_PREPA (COD_EMPR, ANO_PRES, SEC_PRES) VALUES (1, 2025, 1)"_s));
    ASSERT_TRUE(c().Exec(u"INSERT INTO NM_PREIN (COD_EMPR, ANO_PRES, SEC_PRES, COD_EMPL, NRO_CONT) "
                         u"VALUES (1, 2025, 1, 79123456, 'CT0100000001')"_s));
    EXPECT_EQ(c().Scalar(u"SELECT MAN_MACP FROM NM_PREPA"_s).toString(), u"N"_s);
    const QVariant projected = c().Scalar(u"SELECT CAR_PROY FROM NM_PREIN"_s);
    // Tested apart from the text, because toString() of a NULL is empty as well; the default has
    // to be an empty string and not NULL.
    EXPECT_FALSE(projected.isNull());
    EXPECT_EQ(projected.toString(), QString());
}

TEST_F(SchemaTest, OtherTablesHaveTheirColumns)
{
    // Order counts as well as name and type, since whole lists are compared. It matters most for
    // GN_CORMT, where an INSERT without a column list fills the columns by position.
    const struct {
        QString table;
        QString columns;
    } cases[] = {
        // Written without a column list: exactly these three.
        {u"GN_CORMT"_s, u"COD_EMPR SMALLINT, NOM_TABL VARCHAR(30), RMT_MAXI INTEGER"_s},
        {u"GN_EMPRE"_s, u"COD_EMPR SMALLINT, INI_EMPR CHAR(10), NOM_EMPR CHAR(80), BMP_REPO BLOB, NIT_EMPR DOUBLE, "
                        u"PAI_EMPR SMALLINT, ACT_USUA CHAR(8), ACT_HORA TIMESTAMP, ACT_ESTA CHAR(1)"_s},
        {u"GN_DLOGE"_s, u"ACT_USUA VARCHAR(8), ACT_HORA TIMESTAMP, ACT_ESTA CHAR(1), COD_EMPR SMALLINT, "
                        u"RMT_LOGP INTEGER, COD_USUA CHAR(8), COD_PROG CHAR(8), FEC_PROC TIMESTAMP, "
                        u"RMT_ERRO INTEGER, RMT_THRD INTEGER, TXT_ERRO TEXT"_s},
        {u"GN_DLOGF"_s, u"ACT_USUA CHAR(8), ACT_HORA TIMESTAMP, ACT_ESTA CHAR(1), COD_EMPR SMALLINT, "
                        u"RMT_LOGP INTEGER, COD_USUA CHAR(8), COD_PROG CHAR(8), FEC_PROC TIMESTAMP, "
                        u"RMT_FLAG INTEGER, TXT_FLAG VARCHAR(1024)"_s},
        {u"gn_paise"_s, u"cod_pais SMALLINT, nom_pais VARCHAR(40), abr_pais VARCHAR(8), ind_pais INTEGER, "
                        u"cod_mone SMALLINT, act_usua VARCHAR(8), act_hora TIMESTAMP, act_esta VARCHAR(1)"_s},
        {u"gn_divip"_s, u"cod_pais SMALLINT, cod_dpto SMALLINT, cod_mpio SMALLINT, cod_loca SMALLINT, "
                        u"nom_mpio VARCHAR(30), act_usua VARCHAR(8), act_hora TIMESTAMP, act_esta VARCHAR(1)"_s},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.table.toStdString());
        EXPECT_EQ(TableColumns(c(), expected.table), Split(expected.columns));
    }
}

TEST_F(SchemaTest, EveryTableIsCreated)
{
    QStringList tables;
    QSqlQuery q(c().db());
    // SQLite makes sqlite_sequence by itself once a table uses AUTOINCREMENT, so it is filtered
    // out. Ordering by rowid gives the order of creation, so SchemaTables() has to list the tables
    // in the order in which they are created.
    ASSERT_TRUE(q.exec(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' ORDER BY rowid"_s));
    while (q.next())
        tables.append(q.value(0).toString());
    EXPECT_EQ(tables, schema::SchemaTables());
}

TEST_F(SchemaTest, LogLinesAreNumberedByTheDatabase)
{
    // Two lines of one log key, as the cached log writes them: RMT_ERRO left out.
    const QString insert =
        u"INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, "
        u"FEC_PROC, RMT_THRD, TXT_ERRO) VALUES ('DEMO', '2025-03-01 10:00:00.000', 'A', 1, 77, 'DEMO', "
        u"'VNmTavex', '2025-03-01 00:00:00.000', 0, 'línea')"_s;
    ASSERT_TRUE(c().Exec(insert));
    ASSERT_TRUE(c().Exec(insert));
    // RMT_ERRO gets 1 and 2. After 2 is deleted the next insert must give 3: AUTOINCREMENT
    // remembers the highest number used so far, where a plain integer key would take the largest
    // remaining value plus one and hand out 2 again.
    EXPECT_EQ(c().Scalar(u"SELECT COUNT(DISTINCT RMT_ERRO) FROM GN_DLOGE"_s).toInt(), 2);
    EXPECT_EQ(c().Scalar(u"SELECT MIN(RMT_ERRO) FROM GN_DLOGE"_s).toInt(), 1);
    // A deleted newest number is not handed out again.
    ASSERT_TRUE(c().Exec(u"DELETE FROM GN_DLOGE WHERE RMT_ERRO = 2"_s));
    ASSERT_TRUE(c().Exec(insert));
    EXPECT_EQ(c().Scalar(u"SELECT MAX(RMT_ERRO) FROM GN_DLOGE"_s).toInt(), 3);
}

TEST_F(SchemaTest, ProgramCodesDifferingOnlyInCaseAreRefused)
{
    // Programs are looked up with UPPER (COD_PROG) = UPPER (...), as in the statement list below,
    // so two codes differing only in case would both answer to one lookup.
    ASSERT_TRUE(c().Exec(u"INSERT INTO GN_PROGR (COD_PROG, NOM_PROG) VALUES ('VNmTavex', 'Copia')"_s));
    EXPECT_FALSE(c().Exec(u"INSERT INTO GN_PROGR (COD_PROG, NOM_PROG) VALUES ('VNMTAVEX', 'Otra')"_s));
}

// SQLite resolves table and column names while it prepares a statement, so a missing or renamed
// column shows up here without running anything. No values are bound and no row is touched, which
// lets the DELETE and UPDATE texts stand beside the queries.
TEST_F(SchemaTest, StatementsOfTheSuiteCompileAgainstTheTables)
{
    // %1 takes each budget table in turn, so nine statements come from this text, all relying on
    // the same three scenario columns.
    const QString budget = u"SELECT *\r\n  FROM %1\r\n WHERE COD_EMPR = :PSMCOD_EMPR AND\r\n"
                           u"       ANO_PRES = :PSMANO_PRES AND\r\n       SEC_PRES = :PSMSEC_PRES\r\n"_s;
    QStringList statements;
    for (const QString& table : schema::BudgetTables())
        statements.append(budget.arg(table));
    // The INSERT INTO GN_CORMT in this list compiles only while the table has as many columns as
    // there are values, here three.
    statements += QStringList{
        u"SELECT * FROM GN_EMPRE\r\n"_s,
        u"SELECT DISTINCT ANO_PRES, SEC_PRES\r\n  FROM NM_PREIN\r\n WHERE COD_EMPR = :PSMCOD_EMPR AND\r\n"
        u"       ANO_PRES = :PSMANO_PRES AND\r\n       SEC_PRES = :PSMSEC_PRES\r\n"_s,
        u"SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR FROM GN_EMPRE WHERE COD_EMPR = :PSM_COD_EMPR"_s,
        u"SELECT COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_ERRO, TXT_ERRO FROM GN_DLOGE "
        u"WHERE COD_EMPR = :PSM_COD_EMPR AND RMT_LOGP = :PIN_RMT_LOGP"_s,
        u"SELECT COD_PROG\nFROM GN_PROGR\nWHERE UPPER (COD_PROG) = UPPER (:PSTCODPROG)"_s,
        u"SELECT COUNT(COD_EMPR) AS CONTEO\nFROM GN_DLOGE\nWHERE COD_EMPR = :PSM_COD_EMPR\n"
        u"  AND RMT_LOGP = :PIN_RMT_LOGP\n  AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA)\n"
        u"  AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG)\n  AND RMT_THRD = :PIN_RMT_THRD"_s,
        u"SELECT ACT_USUA, ACT_HORA, ACT_ESTA,\nCOD_EMPR, RMT_LOGP, COD_USUA,\nCOD_PROG, FEC_PROC, RMT_ERRO,\n"
        u"RMT_THRD, TXT_ERRO\nFROM GN_DLOGE\nWHERE 1 = 0"_s,
        u" INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, \n                       COD_EMPR, RMT_LOGP, COD_USUA, \n"
        u"                       COD_PROG, FEC_PROC, \n                       RMT_THRD, TXT_ERRO  \n) \n"
        u" VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA, \n         :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA, \n"
        u"         :PST_COD_PROG, :PDT_FEC_PROC, \n         :PIN_RMT_THRD, :PST_TXT_ERRO  \n) "_s,
        u" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    "
        u"AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "_s,
        u" DELETE FROM GN_LOGPR  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    "
        u"AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "_s,
        u" DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        (RMT_IPRO = :PIN_RMT_IPRO) AND        "
        u"(UPPER (COD_USUA) = UPPER (:PST_COD_USUA)) AND        (UPPER (COD_PROG) = UPPER (:PST_COD_PROG)) "_s,
        u" SELECT RMT_MAXI  FROM GN_CORMT  WHERE (COD_EMPR = :P_COD_EMPR) AND  (UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) "_s,
        u" SELECT MAX (RMT_FLAG) AS SECUENCIAL  FROM GN_DLOGF WHERE (COD_EMPR = :P_COD_EMPR) "_s,
        u" INSERT INTO GN_CORMT  VALUES (:P_COD_EMPR, UPPER (:P_NOM_TABL), :P_RMT_MAXI) "_s,
        u" UPDATE GN_CORMT SET RMT_MAXI = :P_RMT_MAXI  WHERE (COD_EMPR = :P_COD_EMPR) AND  (UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) "_s,
        u"INSERT INTO GN_DLOGF(ACT_USUA, ACT_HORA, ACT_ESTA,                      COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG,"
        u"                      FEC_PROC, RMT_FLAG, TXT_FLAG )               VALUES(:PSTACT_USUA, :PDTACT_HORA,"
        u"                      :PSTACT_ESTA, :PSMCOD_EMPR,                      :PINRMT_LOGP,"
        u"                                    :PSTCOD_USUA, :PSTCOD_PROG,                      :PDTFEC_PROC, :PINRMT_FLAG,"
        u"                      :PSTTXT_FLAG ) "_s,
        u"select * from gn_paise\r\n"_s,
        u"select  cod_pais,cod_dpto,nom_mpio from gn_divip where  cod_mpio =  0\r\n"_s,
        u"select   cod_pais,cod_dpto,cod_mpio,nom_mpio from gn_divip where   cod_mpio  >  0 and cod_loca = 0\r\n"_s,
        u"select cod_pais,cod_dpto,cod_mpio,cod_loca,nom_mpio from gn_divip where cod_loca > 0\r\n"_s,
    };
    for (const QString& sql : statements) {
        QSqlQuery q(c().db());
        EXPECT_TRUE(q.prepare(sql)) << sql.toStdString() << "\n" << q.lastError().text().toStdString();
    }
}

TEST_F(SchemaTest, CounterRowsWrittenWithoutColumnList)
{
    QSqlQuery q(c().db());
    // UPPER runs inside the INSERT, so the bound nm_prueb is stored as NM_PRUEB. The bound values
    // stay with the prepared query, so the second exec() at the end repeats the same row and meets
    // the unique key.
    ASSERT_TRUE(q.prepare(u" INSERT INTO GN_CORMT  VALUES (:P_COD_EMPR, UPPER (:P_NOM_TABL), :P_RMT_MAXI) "_s));
    q.bindValue(u":P_COD_EMPR"_s, 1);
    q.bindValue(u":P_NOM_TABL"_s, u"nm_prueb"_s);
    q.bindValue(u":P_RMT_MAXI"_s, 1);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    EXPECT_EQ(c().Scalar(u"SELECT COD_EMPR || '|' || NOM_TABL || '|' || RMT_MAXI FROM GN_CORMT"_s).toString(),
              u"1|NM_PRUEB|1"_s);
    // One counter per company and table.
    EXPECT_FALSE(q.exec());
}

TEST_F(SchemaTest, CreatingTheSchemaTwiceFailsAndChangesNothing)
{
    QSqlDatabase db = c().db();
    QString error;
    EXPECT_FALSE(schema::CreateSchema(db, &error));
    EXPECT_TRUE(error.startsWith(u"No se puede crear el esquema"_s)) << error.toStdString();
    // Unlike EveryTableIsCreated, this count includes sqlite_sequence, hence the one extra. A
    // table added or dropped by the failed call would change it.
    EXPECT_EQ(c().Scalar(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"_s).toInt(),
              schema::SchemaTables().size() + 1);  // sqlite_sequence
}

TEST(SchemaScript, SplitsStatementsOutsideCommentsAndQuotes)
{
    // Expected statements come without their closing semicolon, comments and surrounding blanks.
    // Quoted semicolons as in 'a;b' and "c;d" do not split, and the doubled quote in 'it''s; here'
    // does not end the text. Within quotes -- is ordinary text, and a script of bare semicolons
    // gives an empty list.
    const struct {
        QString script;
        QStringList statements;
    } cases[] = {
        {u"CREATE TABLE a (x INT);\nCREATE TABLE b (y INT);"_s,
         {u"CREATE TABLE a (x INT)"_s, u"CREATE TABLE b (y INT)"_s}},
        {u"-- a comment; with a semicolon\nSELECT 1; -- trailing; comment\n"_s, {u"SELECT 1"_s}},
        {u"SELECT 'a;b', \"c;d\", 'it''s; here';"_s, {u"SELECT 'a;b', \"c;d\", 'it''s; here'"_s}},
        {u"SELECT '--not a comment'"_s, {u"SELECT '--not a comment'"_s}},
        {u" ;\n;  "_s, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(schema::SplitSqlStatements(c.script), c.statements) << c.script.toStdString();
}

TEST(SchemaScript, EmbeddedScriptIsTheSqliteFile)
{
    // NV_SOURCE_DIR is a string literal joined at compile time with the path after it. The file is
    // opened without the Text flag, so line endings must match as well, and an edit to sqlite.sql
    // that does not reach the embedded copy fails here.
    QFile file(QStringLiteral(NV_SOURCE_DIR "/schema/sqlite.sql"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(schema::SqliteSchemaSql(), QString::fromUtf8(file.readAll()));
}

TEST(SchemaScript, ClosedConnectionIsRefused)
{
    // A default-constructed QSqlDatabase has no driver and no connection, so it cannot be open.
    // CreateSchema() has to report that through both its result and a message.
    QSqlDatabase db;
    QString error;
    EXPECT_FALSE(schema::CreateSchema(db, &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
