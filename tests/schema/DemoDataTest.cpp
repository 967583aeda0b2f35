// The demo database: a new file only, consistent budget scenarios, the demo user's password.

#include "TestDatabase.h"

#include "schema/Consistency.h"
#include "schema/DemoData.h"
#include "schema/PasswordFile.h"
#include "schema/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>

#include <cctype>

#include <sodium.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// GoogleTest builds a fresh fixture for each test, so databases and password files never carry
// over from one test to the next. Within a single test the directory is shared: a second
// Generate() call finds whatever the first one left there, the password file included.
class DemoDataTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
    // directory that could not be created.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString DbPath() const { return dir_.filePath(u"demo.db"_s); }
    QString PasswordPath() const { return dir_.filePath(u"clave.txt"_s); }

    // An empty path stands for DbPath(), because a default argument cannot call a member function.
    // The password file is the same whatever the path, so a test that generates several databases
    // creates it in the first call and reuses it in the later ones.
    schema::DemoResult Generate(int employees = 6, std::uint64_t seed = 20250101, const QString& path = {})
    {
        schema::DemoOptions options;
        options.passwordFile = PasswordPath();
        options.employeesPerScenario = employees;
        options.seed = seed;
        return schema::GenerateDemo(path.isEmpty() ? DbPath() : path, options);
    }

    // Returns an empty array when the file cannot be opened, so a missing file and an empty one
    // look the same to the caller.
    static QByteArray ReadFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Deletes the directory and its contents when the fixture is destroyed, which happens after
    // the connections local to the test body are gone.
    QTemporaryDir dir_;
};

// A digest of every budget row in insertion order.
QByteArray BudgetDigest(const TestConnection& c)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& table : schema::BudgetTables()) {
        QSqlQuery q(c.db());
        // Without an explicit order SQLite may return rows in whatever order its plan yields, and
        // equal content could then give different digests.
        q.exec(u"SELECT * FROM %1 ORDER BY rowid"_s.arg(table));
        // The '|' after each value keeps column boundaries in the digest: "1","23" hashes as
        // "1|23|" and "12","3" as "12|3|". NULL and an empty string both add just the separator,
        // so the digest does not tell them apart.
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                hash.addData(q.value(i).toString().toUtf8().append('|'));
    }
    return hash.result();
}

TEST_F(DemoDataTest, GeneratedDatabaseIsConsistent)
{
    const schema::DemoResult result = Generate();
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    TestConnection c(DbPath());
    QSqlDatabase db = c.db();
    EXPECT_EQ(schema::ConsistencyReport(db), QStringList());

    // Every NM_PREEM employee and every detail's head exist, counted another way.
    EXPECT_EQ(c.Scalar(u"SELECT COUNT(*) FROM NM_PREEM e LEFT JOIN NM_PREIN i ON i.COD_EMPR = e.COD_EMPR AND "
                       u"i.ANO_PRES = e.ANO_PRES AND i.SEC_PRES = e.SEC_PRES AND i.COD_EMPL = e.COD_EMPL AND "
                       u"i.NRO_CONT = e.NRO_CONT WHERE i.COD_EMPL IS NULL"_s).toInt(), 0);
    // An empty detail table has no orphans, so the report above would pass trivially; these counts
    // show there was something to check.
    EXPECT_GT(c.Scalar(u"SELECT COUNT(*) FROM NM_PREME"_s).toInt(), 0);
    EXPECT_GT(c.Scalar(u"SELECT COUNT(*) FROM NM_PREDC"_s).toInt(), 0);
}

// Adds one orphan at a time to a consistent database and expects the report to hold exactly one
// line with the row's key and the number of rows.
TEST_F(DemoDataTest, ConsistencyReportNamesOrphanRows)
{
    const schema::DemoResult result = Generate(3);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const struct {
        QString orphan;
        QString expected;
    } cases[] = {
        {u"INSERT INTO NM_PREDC (COD_EMPR, ANO_PRES, SEC_PRES, COD_CONC, COD_CARG) VALUES (1, 2025, 1, 999, 'GER001')"_s,
         u"NM_PREDC sin cabecera en NM_PRECR: empresa 1, año 2025, secuencial 1, concepto 999 (1 fila)"_s},
        {u"INSERT INTO NM_PREME (COD_EMPR, ANO_PRES, SEC_PRES, COD_CONC, MES_PRES, COD_CARG) VALUES (2, 2025, 1, 998, 3, 'GER001')"_s,
         u"NM_PREME sin cabecera en NM_PRECR: empresa 2, año 2025, secuencial 1, concepto 998 (1 fila)"_s},
        {u"INSERT INTO NM_PREEM (COD_EMPR, ANO_PRES, SEC_PRES, MES_PRES, COD_EMPL, NRO_CONT, COD_CONC) "
         u"VALUES (1, 2026, 1, 4, 79555444, 'CT0199999999', 1)"_s,
         u"NM_PREEM sin empleado en NM_PREIN: empresa 1, año 2026, secuencial 1, empleado 79555444, contrato CT0199999999 (1 fila)"_s},
    };
    TestConnection c(DbPath());
    QSqlDatabase db = c.db();
    // The whole report is compared, not searched, so an orphan left by one case would make the
    // next one fail. That is why each pass ends by deleting its row.
    for (const auto& tc : cases) {
        ASSERT_TRUE(c.Exec(tc.orphan)) << tc.orphan.toStdString();
        EXPECT_EQ(schema::ConsistencyReport(db), QStringList{tc.expected});
        // Words are counted from 0, so word 2 of "INSERT INTO NM_PREDC (COD_EMPR..." is the table
        // name. A new row gets a rowid above the largest one present, so MAX(ROWID) picks the row
        // just inserted and leaves the generated ones alone.
        ASSERT_TRUE(c.Exec(u"DELETE FROM %1 WHERE ROWID = (SELECT MAX(ROWID) FROM %1)"_s.arg(tc.orphan.section(u' ', 2, 2))));
    }
    EXPECT_EQ(schema::ConsistencyReport(db), QStringList());
}

// Checks that the budget tables have a unique key over their content: inserting a full copy of a
// stored row must fail with SQLite's UNIQUE error and leave the row count as it was.
TEST_F(DemoDataTest, CopyingAnExistingRowAgainIsRefused)
{
    ASSERT_TRUE(Generate(3).ok);
    TestConnection c(DbPath());
    for (const QString& table : schema::BudgetTables()) {
        SCOPED_TRACE(table.toStdString());
        const QString where = u" WHERE COD_EMPR = 1 AND ANO_PRES = 2025 AND SEC_PRES = 1"_s;
        const int before = c.Scalar(u"SELECT COUNT(*) FROM "_s + table).toInt();
        // With no matching source row the INSERT ... SELECT would succeed without inserting
        // anything, so the scenario must have rows in the table before the refusal means
        // something.
        ASSERT_GT(c.Scalar(u"SELECT COUNT(*) FROM "_s + table + where).toInt(), 0);
        QString error;
        EXPECT_FALSE(c.Exec(u"INSERT INTO %1 SELECT * FROM %1%2 LIMIT 1"_s.arg(table, where), &error));
        EXPECT_TRUE(error.contains(u"UNIQUE"_s)) << error.toStdString();
        EXPECT_EQ(c.Scalar(u"SELECT COUNT(*) FROM "_s + table).toInt(), before);
    }
}

TEST_F(DemoDataTest, ScenariosFillTheBudgetTables)
{
    const int employees = 7;
    const schema::DemoResult result = Generate(employees);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_EQ(result.companies.size(), 2);
    EXPECT_EQ(result.companies.at(0).name, u"Compañía Andina de Cafés Especiales S.A.S."_s);
    TestConnection c(DbPath());
    EXPECT_EQ(c.Scalar(u"SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 2"_s).toString(),
              u"Distribuidora Logística del Caribe S.A."_s);
    EXPECT_GT(c.Scalar(u"SELECT LENGTH(BMP_REPO) FROM GN_EMPRE WHERE COD_EMPR = 1"_s).toInt(), 54);

    ASSERT_GE(result.scenarios.size(), 4);
    for (const schema::DemoScenario& s : result.scenarios) {
        SCOPED_TRACE(QString(u"%1 %2/%3"_s.arg(s.company).arg(s.year).arg(s.sequence)).toStdString());
        const QString where = u" WHERE COD_EMPR = %1 AND ANO_PRES = %2 AND SEC_PRES = %3"_s
                                  .arg(s.company).arg(s.year).arg(s.sequence);
        EXPECT_EQ(c.Scalar(u"SELECT COUNT(*) FROM NM_PREPA"_s + where).toInt(), 1);
        EXPECT_EQ(c.Scalar(u"SELECT COUNT(*) FROM NM_PREIN"_s + where).toInt(), employees);
        // Twelve distinct months means the employee rows cover the full year, even in a partial
        // scenario.
        EXPECT_EQ(c.Scalar(u"SELECT COUNT(DISTINCT MES_PRES) FROM NM_PREEM"_s + where).toInt(), 12);
        for (const QString& table : schema::BudgetTables()) {
            const int rows = c.Scalar(u"SELECT COUNT(*) FROM "_s + table + where).toInt();
            // True for the tables a partial scenario leaves empty. Such a scenario has rows just
            // in NM_PREPA, NM_PREIN and NM_PREEM, while a complete one must fill them all.
            const bool partialTable = table != u"NM_PREPA"_s && table != u"NM_PREIN"_s && table != u"NM_PREEM"_s;
            if (s.partial && partialTable)
                EXPECT_EQ(rows, 0) << table.toStdString();
            else
                EXPECT_GT(rows, 0) << table.toStdString();
        }
    }
    // The copy's source scenario in the row counts of the result.
    qint64 preinRows = 0;
    for (const schema::DemoTableCount& t : result.tableCounts)
        if (t.table == u"NM_PREIN"_s)
            preinRows = t.rows;
    // Each scenario holds one NM_PREIN row per employee, so 7 employees in 4 scenarios give 28. If
    // the result had no entry for the table, preinRows would stay 0 and fail here.
    EXPECT_EQ(preinRows, qint64(employees) * result.scenarios.size());
}

TEST_F(DemoDataTest, DateTimesAreIsoText)
{
    ASSERT_TRUE(Generate(4).ok);
    TestConnection c(DbPath());
    // GLOB must match the whole value, so "2024-12-31 00:00:00.000" passes, while a 'T' separator
    // or missing milliseconds does not. It checks the form only, not whether the month or day
    // exists.
    const QString pattern = u"[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9].[0-9][0-9][0-9]"_s;
    int checked = 0;
    for (const QString& table : schema::SchemaTables()) {
        for (const QString& column : TableColumns(c, table)) {
            // The entries begin with the column name and end with the declared type, which is why
            // the suffix selects the column and the first word names it.
            if (!column.endsWith(u" TIMESTAMP"_s))
                continue;
            const QString name = column.section(u' ', 0, 0);
            // The typeof test is needed besides the pattern because SQLite does not enforce
            // declared types: a TIMESTAMP column could hold a number. NULL is allowed.
            EXPECT_EQ(c.Scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL AND (typeof(%2) <> 'text' OR %2 NOT GLOB '%3')"_s
                                   .arg(table, name, pattern)).toInt(), 0)
                << table.toStdString() << "." << name.toStdString();
            checked += c.Scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL"_s.arg(table, name)).toInt();
        }
    }
    // Guards against a pass with nothing checked, as when no column matched the suffix or the
    // columns held only NULL.
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(c.Scalar(u"SELECT FEC_CORT FROM NM_PREIN WHERE ANO_PRES = 2025 LIMIT 1"_s).toString(),
              u"2024-12-31 00:00:00.000"_s);
}

TEST_F(DemoDataTest, ReferenceDataForTheLibraryAndTheServer)
{
    ASSERT_TRUE(Generate(2).ok);
    TestConnection c(DbPath());
    EXPECT_EQ(c.Scalar(u"SELECT COUNT(*) FROM GN_PROGR WHERE COD_PROG IN ('VNmTavex', 'VNmPrein')"_s).toInt(), 2);
    // The inner query sorts by SEC_AYUD so that the rows reach group_concat in that order; the
    // aggregate is given no order of its own.
    EXPECT_EQ(c.Scalar(u"SELECT group_concat(LLA_AYUD, '|') FROM (SELECT LLA_AYUD FROM GN_AYUDA "
                       u"WHERE COD_PROG = 'VNmPrein' ORDER BY SEC_AYUD)"_s).toString(),
              u"Nómina|Presupuesto|Datos Iniciales de Presupuesto"_s);
    EXPECT_EQ(c.Scalar(u"SELECT nom_pais FROM gn_paise WHERE cod_pais = 169"_s).toString(), u"Colombia"_s);
    EXPECT_EQ(c.Scalar(u"SELECT PAI_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1"_s).toInt(), 169);
    // One level per row: departments, municipalities, localities.
    EXPECT_EQ(c.Scalar(u"SELECT nom_mpio FROM gn_divip WHERE cod_pais = 169 AND cod_dpto = 5 AND cod_mpio = 0"_s).toString(),
              u"Antioquia"_s);
    EXPECT_EQ(c.Scalar(u"SELECT nom_mpio FROM gn_divip WHERE cod_pais = 169 AND cod_dpto = 5 AND cod_mpio = 1 AND cod_loca = 0"_s)
                  .toString(), u"Medellín"_s);
    EXPECT_GT(c.Scalar(u"SELECT COUNT(*) FROM gn_divip WHERE cod_loca > 0"_s).toInt(), 5);
    // Joins both columns to check them with one query. A NULL in either would make the whole
    // expression NULL and fail the comparison.
    EXPECT_EQ(c.Scalar(u"SELECT TIP_USUA || IND_ACTI FROM GN_USUAR WHERE COD_USUA = 'DEMO'"_s).toString(), u"AS"_s);
    // WAL mode is recorded in the database file, so it is still in force on a connection opened
    // after generation.
    EXPECT_EQ(c.Scalar(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
}

// Seed 7 is used twice and seed 8 once, with the same number of employees, so a difference in the
// third digest comes from the seed alone. Only the budget tables enter the comparison.
TEST_F(DemoDataTest, SameSeedGivesSameContent)
{
    ASSERT_TRUE(Generate(5, 7).ok);
    ASSERT_TRUE(Generate(5, 7, dir_.filePath(u"b.db"_s)).ok);
    ASSERT_TRUE(Generate(5, 8, dir_.filePath(u"c.db"_s)).ok);
    TestConnection a(DbPath()), b(dir_.filePath(u"b.db"_s)), other(dir_.filePath(u"c.db"_s));
    EXPECT_EQ(BudgetDigest(a), BudgetDigest(b));
    EXPECT_NE(BudgetDigest(a), BudgetDigest(other));
}

// The database itself is not the only obstacle: a leftover -wal or -journal file also stops
// generation, since SQLite could apply it to the new database of the same name.
TEST_F(DemoDataTest, ExistingFileIsRefusedAndLeftUntouched)
{
    const struct {
        QString existing;  // made before the call
        QString expected;  // in the message
    } cases[] = {
        {u"demo.db"_s, u"ya existe; no se sobrescribe"_s},
        {u"demo.db-wal"_s, u"de una base de datos anterior"_s},
        {u"demo.db-journal"_s, u"de una base de datos anterior"_s},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.existing.toStdString());
        const QString existing = dir_.filePath(tc.existing);
        const QByteArray content = "no es una base de datos\n";
        {
            // The inner scope closes the file, so the content is on disk before its modification
            // time is read.
            QFile f(existing);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QDateTime modified = QFileInfo(existing).lastModified();
        const schema::DemoResult result = Generate();
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(tc.expected)) << result.error.toStdString();
        EXPECT_EQ(ReadFile(existing), content);
        // Rewriting the same bytes would pass the content check, but would normally move this
        // time.
        EXPECT_EQ(QFileInfo(existing).lastModified(), modified);
        EXPECT_FALSE(QFileInfo::exists(PasswordPath()));  // refused before anything else
        if (tc.existing != u"demo.db"_s) {
            EXPECT_FALSE(QFileInfo::exists(DbPath()));
        }
        // Otherwise demo.db from the first case would still be there and the next cases would be
        // refused with the wrong message.
        QFile::remove(existing);
    }
}

TEST_F(DemoDataTest, UnwritablePlaceIsRefused)
{
    {
        // A regular file takes the place of a parent folder, so creating "archivo/sub" fails
        // whatever the user's permissions, even for root.
        QFile f(dir_.filePath(u"archivo"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const schema::DemoResult result = Generate(3, 1, dir_.filePath(u"archivo/sub/demo.db"_s));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(u"No se puede crear la carpeta"_s)) << result.error.toStdString();
}

TEST_F(DemoDataTest, NewPasswordFileIsPrivateAndOnlyTheHashIsStored)
{
    const schema::DemoResult result = Generate(2);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.passwordCreated);

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(PasswordPath()).constData(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    QByteArray file = ReadFile(PasswordPath());
    ASSERT_TRUE(file.endsWith('\n'));
    const QByteArray password = file.chopped(1);
    EXPECT_EQ(password.size(), 16);
    for (char ch : password)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_') << ch;

    TestConnection c(DbPath());
    const QByteArray hash = c.Scalar(u"SELECT HSH_CLAV FROM GN_USUAR WHERE COD_USUA = 'DEMO'"_s).toString().toLatin1();
    EXPECT_TRUE(hash.startsWith("$argon2id$"));
    EXPECT_FALSE(hash.contains(password));
    // sodium_init() returns 1 when the library is already initialised, which also counts as
    // success; only a negative value is a failure.
    ASSERT_GE(sodium_init(), 0);
    // Returns 0 when the password matches, so the success check is EXPECT_EQ and the wrong
    // password below uses EXPECT_NE.
    EXPECT_EQ(crypto_pwhash_str_verify(hash.constData(), password.constData(), quint64(password.size())), 0);
    EXPECT_NE(crypto_pwhash_str_verify(hash.constData(), "otra", 4), 0);
    // The password is nowhere in the database file.
    EXPECT_FALSE(ReadFile(DbPath()).contains(password));
}

TEST_F(DemoDataTest, ExistingPasswordFileIsUsedAndKept)
{
    // Only the first line is the password, and its Windows line ending is not part of it: the hash
    // must verify without the '\r' and fail with it.
    const QByteArray content = "Clave Secreta-1\r\nsegunda línea\n";
    {
        QFile f(PasswordPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // A password file that others may read is refused, so the owner-only mode is needed for
        // generation to get as far as reading it.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const schema::DemoResult result = Generate(2);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_FALSE(result.passwordCreated);
    EXPECT_EQ(ReadFile(PasswordPath()), content);
    TestConnection c(DbPath());
    const QByteArray hash = c.Scalar(u"SELECT HSH_CLAV FROM GN_USUAR"_s).toString().toLatin1();
    EXPECT_TRUE(schema::VerifyPassword(hash, "Clave Secreta-1"));
    EXPECT_FALSE(schema::VerifyPassword(hash, "Clave Secreta-1\r"));
}

TEST_F(DemoDataTest, APasswordFileOthersMayReadIsRefusedWithItsFix)
{
    {
        QFile f(PasswordPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Clave Secreta-1\n");
    }
    // The modes open the file to the group (0640), to others (0604) or to both (0644, 0666). chmod
    // sets them exactly, regardless of the umask.
    for (const mode_t mode : {0644, 0640, 0604, 0666}) {
        ASSERT_EQ(::chmod(QFile::encodeName(PasswordPath()).constData(), mode), 0);
        const schema::DemoResult result = Generate(2);
        EXPECT_FALSE(result.ok);
        // The mode is printed in base 8 after a literal 0, so 0640 appears as "0640". The path
        // fills %1 in both places, which makes the suggested command ready to run.
        EXPECT_EQ(result.error, u"El archivo de contraseña \"%1\" lo pueden leer otros usuarios (permisos 0%2); "
                                u"protéjalo con: chmod 600 %1."_s.arg(PasswordPath()).arg(mode, 0, 8))
            << result.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(DbPath()));
    }
}

TEST_F(DemoDataTest, TheDatabaseAndItsJournalFilesAreTheOwnersOnly)
{
    // With a zero mask new files keep exactly the mode they were created with, so a 0600 result
    // must come from the generator. The mask belongs to the whole process and is restored before
    // any assertion can leave the test.
    const mode_t old = ::umask(0);   // the mode must not hang on the caller's mask
    const schema::DemoResult result = Generate(2);
    ::umask(old);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    TestConnection c(DbPath());
    // A write through an open connection makes SQLite create the -wal and -shm files. Closing the
    // last connection normally removes them, so c must stay open while the modes are read.
    c.Exec(u"UPDATE GN_EMPRE SET NOM_EMPR = NOM_EMPR"_s);
    for (const QString &file : {DbPath(), DbPath() + u"-wal"_s, DbPath() + u"-shm"_s, PasswordPath()}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0) << file.toStdString();
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file.toStdString();
    }
}

TEST_F(DemoDataTest, EmptyPasswordFileIsRefusedAndNoDatabaseLeft)
{
    {
        QFile f(PasswordPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is not empty in bytes, but its first line is, which gives an empty password.
        f.write("\n");
        // Keeps the permission check from refusing the file first, so the error is about the
        // missing password.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const schema::DemoResult result = Generate(2);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(u"no tiene una contraseña"_s)) << result.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(DbPath()));
}

TEST_F(DemoDataTest, SizeOutOfRangeIsRefused)
{
    // Covers zero, a negative number and the first value above the maximum. The refusal must come
    // before the database file is created.
    for (int employees : {0, -3, schema::DemoOptions::MaxEmployees + 1}) {
        const schema::DemoResult result = Generate(employees);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.startsWith(u"El número de empleados"_s)) << result.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(DbPath()));
    }
}

}  // namespace
