/*
 * Exercises TADConnection against a real database on the engine of the run: opening on demand,
 * transactions, bound values, engine messages and the naming of failures. Each test gets its own
 * database from the fixture and takes from make() one or more connections that are still closed;
 * statements then run through ExecSQL, or through scalar() when a value is wanted back. Where the
 * engines word an error differently, the test picks the text by testdb::OnPg(). Two derived
 * fixtures hold the tests that make sense on one engine only.
 */
#include "TestEngine.h"

#include "platform/db/ADConnection.h"
#include "platform/db/ADStatement.h"
#include "platform/rtl/Exceptions.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;
using db::TADConnection;

namespace {

class ConnectionTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // database.
    void SetUp() override { ASSERT_TRUE(database.Ok()) << database.Error().toStdString(); }
    // Gives a new, unopened connection to the fixture's database. Several may exist at once and
    // see the same tables. The name set here is the one the error for a closed connection must
    // mention.
    std::unique_ptr<TADConnection> make()
    {
        auto c = std::make_unique<TADConnection>();
        c->SetName(u"DBPrueba"_s);
        c->SetParams(database.Params());
        return c;
    }
    // Reads the first cell of the first row as text. It uses EXPECT because gtest's ASSERT macros
    // return without a value and cannot be used in a function that returns a string.
    QString scalar(TADConnection &c, const QString &sql)
    {
        db::TADStatement st(c);
        st.Prepare(sql);
        st.Open();
        EXPECT_TRUE(st.Next());
        return st.AsText(0);
    }
    testdb::TDatabase database;
};

TEST_F(ConnectionTest, OpensOnFirstStatement)
{
    auto c = make();
    EXPECT_FALSE(c->Connected());
    c->ExecSQL(u"CREATE TABLE T (A INTEGER)"_s);
    EXPECT_TRUE(c->Connected());
    EXPECT_EQ(c->IsSQLite(), !testdb::OnPg());
    EXPECT_EQ(c->IsPostgreSQL(), testdb::OnPg());
}

// SQLite's own settings: WAL and synchronous=NORMAL.
class ConnectionSqliteOnlyTest : public ConnectionTest
{
protected:
    // This override replaces the base SetUp, so it has to call it for the database check. The
    // database member exists before either runs, as fixture members are built before SetUp.
    void SetUp() override
    {
        NV_ONLY_ON_SQLITE();
        ConnectionTest::SetUp();
    }
};

TEST_F(ConnectionSqliteOnlyTest, OpensWithWalAndNormalSync)
{
    auto c = make();
    c->ExecSQL(u"CREATE TABLE T (A INTEGER)"_s);
    // Both settings are read on the connection under test: the journal mode is kept in the
    // database file, but synchronous belongs to each connection and another one could answer
    // differently.
    EXPECT_EQ(scalar(*c, u"PRAGMA journal_mode"_s), u"wal"_s);
    EXPECT_EQ(scalar(*c, u"PRAGMA synchronous"_s), u"1"_s); // NORMAL
    EXPECT_EQ(c->DriverName(), u"SQLite"_s);
    EXPECT_TRUE(c->IsSQLite());
}

TEST_F(ConnectionTest, ChrFunctionGivesTheCharacterOfACode)
{
    auto c = make();
    // Codes 13 and 10 are the line break, and 241 is ñ, which shows that codes beyond ASCII give a
    // character and not a raw byte. SQLite has no CHR of its own, so there the connection has to
    // provide it.
    EXPECT_EQ(scalar(*c, u"SELECT 'a' || CHR(13) || CHR(10) || 'b' || CHR(241)"_s), u"a\r\nbñ"_s);
    db::TADStatement st(*c);
    st.Prepare(u"SELECT CHR(NULL)"_s);
    st.Open();
    ASSERT_TRUE(st.Next());
    EXPECT_TRUE(st.IsNull(0));
}

TEST_F(ConnectionTest, AfterConnectRunsOncePerOpeningAndItsErrorFailsTheOpening)
{
    auto c = make();
    int calls = 0;
    // The counter is captured by reference, so it keeps growing over both openings. The second
    // statement finds the connection open and must not add to it; only the one after Close does,
    // which gives 1 and then 2.
    c->AfterConnect = [&](QObject *sender) {
        EXPECT_EQ(sender, c.get());
        ++calls;
    };
    c->ExecSQL(u"CREATE TABLE T (A INTEGER)"_s);
    c->ExecSQL(u"INSERT INTO T VALUES (1)"_s);
    EXPECT_EQ(calls, 1);
    c->Close();
    c->ExecSQL(u"INSERT INTO T VALUES (2)"_s);
    EXPECT_EQ(calls, 2);

    // The connection is closed before the handler is changed, since a handler runs only on an
    // opening. Its exception reaches the caller of Open, and the connection must not be left half
    // open.
    c->Close();
    c->AfterConnect = [](QObject *) { throw rtl::EDatabaseError(u"fallo al conectar"_s); };
    EXPECT_THROW(c->Open(), rtl::EDatabaseError);
    EXPECT_FALSE(c->Connected());
}

// SetParams accepts an unknown driver and DriverName gives the id back as written; the error comes
// only when a statement makes the connection open.
TEST_F(ConnectionTest, DriverIdsThatCannotOpenRaiseNamingTheId)
{
    for (const QString &id : {u"MSSQL"_s, u"ORA"_s, u"Paradox"_s}) {
        TADConnection c;
        c.SetParams({u"DriverID="_s + id, u"DATABASE=NORVIA"_s});
        EXPECT_EQ(c.DriverName(), id);
        try {
            c.ExecSQL(u"SELECT 1"_s);
            // Records the failure without leaving the loop, so the remaining ids are still tried.
            ADD_FAILURE() << "no error for " << id.toStdString();
        } catch (const rtl::EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(id)) << e.Message().toStdString();
        }
        EXPECT_FALSE(c.Connected());
    }
    // The id is matched without regard to case: the lower-case spelling finds the SQLite driver as
    // well.
    EXPECT_EQ(TADConnection::QtDriverFor(u"sqlite"_s), u"QSQLITE"_s);
    EXPECT_EQ(TADConnection::QtDriverFor(u"PG"_s), u"QPSQL"_s);
}

TEST_F(ConnectionTest, StatementOnClosedConnectionWithoutAutoConnectRaises)
{
    auto c = make();
    // With this off, a statement no longer opens the connection as it does in the other tests, and
    // the caller must call Open first.
    c->SetAutoConnect(false);
    try {
        c->ExecSQL(u"SELECT 1"_s);
        FAIL();
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(u"DBPrueba"_s)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"cerrada"_s));
    }
}

TEST_F(ConnectionTest, RefusedStatementCarriesTheDatabaseMessageAndLeavesNoPartialRow)
{
    auto c = make();
    c->ExecSQL(u"CREATE TABLE T (A INTEGER PRIMARY KEY)"_s);
    const bool pg = testdb::OnPg();
    try {
        c->ExecSQL(u"SELECT * FROM NO_EXISTE"_s);
        FAIL();
    } catch (const rtl::EDatabaseError &e) {
        // PostgreSQL folds unquoted names to lower case, so its message shows no_existe, while
        // SQLite repeats the name as it was typed.
        EXPECT_TRUE(e.Message().contains(pg ? u"relation \"no_existe\" does not exist"_s : u"no such table: NO_EXISTE"_s))
            << e.Message().toStdString();
    }
    c->ExecSQL(u"INSERT INTO T VALUES (1)"_s);
    try {
        // Rows 2 and 3 are acceptable and only the last one collides with the existing 1. The
        // statement fails as a whole, so the count stays at 1 and not 3.
        c->ExecSQL(u"INSERT INTO T VALUES (2), (3), (1)"_s);
        FAIL();
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(pg ? u"duplicate key value violates unique constraint"_s
                                            : u"UNIQUE constraint failed"_s))
            << e.Message().toStdString();
    }
    EXPECT_EQ(scalar(*c, u"SELECT COUNT(*) FROM T"_s), u"1"_s);
}

TEST_F(ConnectionTest, ExecSqlBindsValuesByPositionAndCountsRows)
{
    auto c = make();
    c->ExecSQL(u"CREATE TABLE T (A INTEGER, B VARCHAR(10))"_s);
    EXPECT_EQ(c->ExecSQL(u"INSERT INTO T VALUES (:A, :B)"_s, {rtl::Variant(7), rtl::Variant(u"x'y"_s)}), 1);
    EXPECT_EQ(c->ExecSQL(u"INSERT INTO T VALUES (:A, :B)"_s, {rtl::Variant(8), rtl::Variant::Null()}), 1);
    // Both rows match, so the result is 2, and A goes from 7 and 8 to 8 and 9. The row now at 8 is
    // therefore the first one, whose text contains a quote that had to survive binding.
    EXPECT_EQ(c->ExecSQL(u"UPDATE T SET A = A + 1 WHERE A >= :MIN"_s, {rtl::Variant(7)}), 2);
    EXPECT_EQ(scalar(*c, u"SELECT B FROM T WHERE A = 8"_s), u"x'y"_s);
}

TEST_F(ConnectionTest, RollbackLeavesNoRow)
{
    auto c = make();
    c->ExecSQL(u"CREATE TABLE T (A INTEGER)"_s);
    c->StartTransaction();
    c->ExecSQL(u"INSERT INTO T VALUES (1)"_s);
    c->Rollback();
    EXPECT_EQ(scalar(*c, u"SELECT COUNT(*) FROM T"_s), u"0"_s);
    // The same connection must be able to start again after a rollback, and this time the row
    // stays.
    c->StartTransaction();
    c->ExecSQL(u"INSERT INTO T VALUES (1)"_s);
    c->Commit();
    EXPECT_EQ(scalar(*c, u"SELECT COUNT(*) FROM T"_s), u"1"_s);
}

TEST_F(ConnectionSqliteOnlyTest, RefusedCommitRaisesTheDatabaseMessageAndRollsBack)
{
    auto c = make();
    c->ExecSQL(u"PRAGMA foreign_keys = ON"_s);
    c->ExecSQL(u"CREATE TABLE P (ID INTEGER PRIMARY KEY)"_s);
    // The deferred check lets the insert of 5 pass although P is empty, so it is the commit that
    // fails.
    c->ExecSQL(u"CREATE TABLE C (P INTEGER REFERENCES P (ID) DEFERRABLE INITIALLY DEFERRED)"_s);
    c->StartTransaction();
    c->ExecSQL(u"INSERT INTO C VALUES (5)"_s);
    try {
        c->Commit();
        FAIL();
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(u"FOREIGN KEY constraint failed"_s)) << e.Message().toStdString();
    }
    // SQLite keeps a transaction open when its COMMIT is refused, so Commit itself has to roll
    // back before it raises; otherwise the row would still be pending and the next
    // StartTransaction would fail.
    EXPECT_FALSE(c->InTransaction());
    EXPECT_EQ(scalar(*c, u"SELECT COUNT(*) FROM C"_s), u"0"_s);
    // Still usable, also after closing and opening again.
    c->Close();
    c->StartTransaction();
    c->ExecSQL(u"INSERT INTO P VALUES (5)"_s);
    c->Commit();
    EXPECT_EQ(scalar(*c, u"SELECT COUNT(*) FROM P"_s), u"1"_s);
}

// Transactions are begun and ended here both by methods and by plain statements, in mixed pairs. A
// flag kept only by StartTransaction, Commit and Rollback would be wrong after the first BEGIN, so
// the state has to come from the engine.
TEST_F(ConnectionTest, InTransactionIsTheEnginesStateAlsoAfterABeginRunAsAStatement)
{
    auto c = make();
    c->ExecSQL(u"CREATE TABLE T (A INTEGER)"_s);
    EXPECT_FALSE(c->InTransaction());
    c->ExecSQL(u"BEGIN"_s);
    EXPECT_TRUE(c->InTransaction());
    EXPECT_THROW(c->StartTransaction(), rtl::EDatabaseError);
    c->ExecSQL(u"INSERT INTO T VALUES (1)"_s);
    c->Rollback();
    EXPECT_FALSE(c->InTransaction());
    EXPECT_EQ(scalar(*c, u"SELECT COUNT(*) FROM T"_s), u"0"_s);
    c->StartTransaction();
    c->ExecSQL(u"COMMIT"_s);
    EXPECT_FALSE(c->InTransaction());
    EXPECT_THROW(c->Commit(), rtl::EDatabaseError);
    // A transaction left open is rolled back when the connection closes.
    c->ExecSQL(u"BEGIN"_s);
    c->ExecSQL(u"INSERT INTO T VALUES (2)"_s);
    c->Close();
    EXPECT_FALSE(c->InTransaction());
    // This query opens the connection again, so it sees only what was committed before the close.
    EXPECT_EQ(scalar(*c, u"SELECT COUNT(*) FROM T"_s), u"0"_s);
}

TEST_F(ConnectionSqliteOnlyTest, ExtensionsAndTheTwoArgumentFts3TokenizerAreOff)
{
    auto c = make();
    // The refusal text is matched, not just the failure, so that a function switched off is told
    // apart from one that does not exist.
    const struct { const char16_t *sql; const char16_t *refusal; } cases[] = {
        {u"SELECT fts3_tokenizer('evil', x'4141414141414141')", u"fts3tokenize disabled"},
        {u"SELECT load_extension('libnada')", u"not authorized"},
    };
    for (const auto &k : cases) {
        try {
            scalar(*c, QString::fromUtf16(k.sql));
            ADD_FAILURE() << QString::fromUtf16(k.sql).toStdString();
        } catch (const rtl::EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf16(k.refusal))) << e.Message().toStdString();
        }
    }
    // A tokenizer table of the built-in kind still works.
    c->ExecSQL(u"CREATE VIRTUAL TABLE F USING fts3(a, tokenize=simple)"_s);
    c->ExecSQL(u"INSERT INTO F VALUES ('uno dos')"_s);
    // Finding the second word proves that the text was split into words, not merely stored.
    EXPECT_EQ(scalar(*c, u"SELECT COUNT(*) FROM F WHERE F MATCH 'dos'"_s), u"1"_s);
}

TEST_F(ConnectionTest, EachObjectHasItsOwnQtConnectionRemovedOnDestruction)
{
    QString first, second;
    {
        auto a = make();
        auto b = make();
        a->ExecSQL(u"CREATE TABLE T (A INTEGER)"_s);
        // The insert through b works on the table made through a: the two share the database
        // though not the Qt connection.
        b->ExecSQL(u"INSERT INTO T VALUES (1)"_s);
        first = a->ConnectionName();
        second = b->ConnectionName();
        EXPECT_NE(first, second);
        EXPECT_TRUE(QSqlDatabase::contains(first));
    }
    // Both objects are gone here. Qt keeps connections in a registry by name, so an entry left
    // behind would outlive its owner.
    EXPECT_FALSE(QSqlDatabase::contains(first));
    EXPECT_FALSE(QSqlDatabase::contains(second));
}

TEST_F(ConnectionTest, AServerThatIsDownIsNamedWithItsPortAndThePasswordNever)
{
    TADConnection c;
    // The test counts on nothing listening on port 1 of the local machine, so that the connection
    // attempt fails.
    c.SetParams({u"DriverID=PG"_s, u"SERVER=127.0.0.1"_s, u"PORT=1"_s, u"DATABASE=NORVIA"_s,
                 u"USER_NAME=NORVIA"_s, u"PASSWORD=Secreto-42"_s});
    QElapsedTimer clock;
    clock.start();
    try {
        c.Open();
        FAIL();
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_FALSE(e.Message().contains(u"Secreto-42"_s)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().startsWith(u"No se pudo conectar con el servidor PostgreSQL «127.0.0.1», puerto 1 "
                                           u"(base de datos 'NORVIA')"_s))
            << e.Message().toStdString();
    }
    // The wait must be bounded by the connection's own timeout; one second is added for the work
    // around it.
    EXPECT_LT(clock.elapsed(), (TADConnection::kConnectTimeoutSeconds + 1) * 1000);
    EXPECT_FALSE(c.Connected());
}

TEST_F(ConnectionTest, ChrAppendsLineBreaksAsTheLogsUpdateDoes)
{
    auto c = make();
    c->ExecSQL(u"CREATE TABLE L (K INTEGER, TXT_ERRO TEXT)"_s);
    c->ExecSQL(u"INSERT INTO L VALUES (1, 'uno')"_s);
    // Values are bound in the order the parameters appear in the text: the first goes to
    // :PST_TXT_ERRO and the second to :K. The column itself is also an operand, so the old text is
    // kept in front.
    c->ExecSQL(u"UPDATE L SET TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO WHERE K = :K"_s,
               {rtl::Variant(u"dos"_s), rtl::Variant(1)});
    EXPECT_EQ(scalar(*c, u"SELECT TXT_ERRO FROM L"_s), u"uno\r\ndos"_s);
}

// What only PostgreSQL needs: statements the server cannot prepare, its own transaction state,
// and the password from libpq's password file.
class ConnectionPgOnlyTest : public ConnectionTest
{
protected:
    void SetUp() override
    {
        NV_ONLY_ON_PG();
        ConnectionTest::SetUp();
    }
};

TEST_F(ConnectionPgOnlyTest, LocksSettingsAndTransactionStatementsRun)
{
    auto c = make();
    c->ExecSQL(u"CREATE TABLE GN_CORMT (COD_EMPR SMALLINT)"_s);
    EXPECT_FALSE(c->InTransaction());
    c->ExecSQL(u"BEGIN"_s);
    EXPECT_TRUE(c->InTransaction());
    // PostgreSQL accepts LOCK TABLE only inside a transaction block, and SET LOCAL lasts until
    // that block ends, so both depend on the BEGIN above having reached the same session.
    c->ExecSQL(u"LOCK TABLE GN_CORMT IN EXCLUSIVE MODE"_s);
    c->ExecSQL(u"SET LOCAL statement_timeout = 5000"_s);
    c->ExecSQL(u"INSERT INTO GN_CORMT VALUES (1)"_s);
    c->ExecSQL(u"COMMIT"_s);
    EXPECT_FALSE(c->InTransaction());
    c->StartTransaction();
    EXPECT_TRUE(c->InTransaction());
    // A failed statement aborts the server's transaction; it still counts until it ends.
    EXPECT_THROW(c->ExecSQL(u"SELECT * FROM NO_EXISTE"_s), rtl::EDatabaseError);
    EXPECT_TRUE(c->InTransaction());
    // On an aborted transaction the PostgreSQL server answers COMMIT by rolling back and reports
    // no error. Commit must raise all the same, or the caller would believe its work was stored.
    // Either way the transaction is over afterwards.
    EXPECT_THROW(c->Commit(), rtl::EDatabaseError);
    EXPECT_FALSE(c->InTransaction());
    EXPECT_EQ(scalar(*c, u"SELECT COUNT(*) FROM GN_CORMT"_s), u"1"_s);
}

TEST_F(ConnectionPgOnlyTest, ThePasswordComesFromLibpqsPasswordFile)
{
    // Roles belong to the whole server and not to one database, so the process id keeps runs at
    // the same time apart. The DROP before the CREATE clears a role left by an earlier run with
    // the same id.
    const QString role = u"nv_clave_%1"_s.arg(::getpid());
    ASSERT_TRUE(testdb::AdminExec(u"DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN PASSWORD 'Clave-Libpq-7'"_s.arg(role)));
    const QString pgpass = database.Folder() + u"/pgpass"_s;
    QFile file(pgpass);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The fields are host, port, database, user and password; the asterisk matches every database.
    // Host, port and user must agree with the connection parameters below, or libpq passes over
    // the line.
    file.write(u"127.0.0.1:%1:*:%2:Clave-Libpq-7\n"_s.arg(testdb::Cluster().Port).arg(role).toUtf8());
    file.close();
    // On Unix, libpq ignores a password file that the group or others can access.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qputenv("PGPASSFILE", QFile::encodeName(pgpass));
    TADConnection c;
    // No PASSWORD is given, as one in the parameters would take precedence over the file.
    c.SetParams({u"DriverID=PG"_s, u"SERVER=127.0.0.1"_s, u"PORT="_s + QString::number(testdb::Cluster().Port),
                 u"DATABASE="_s + database.Name(), u"USER_NAME="_s + role});
    EXPECT_EQ(scalar(c, u"SELECT current_user"_s), role);
    // The session is closed so that the Open below has to log in again and read the rewritten
    // file.
    c.Close();
    // A wrong one in the file is refused by the server.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(u"127.0.0.1:*:*:%1:otra\n"_s.arg(role).toUtf8());
    file.close();
    EXPECT_THROW(c.Open(), rtl::EDatabaseError);
    // The variable holds for the whole process, and later connections to PostgreSQL would look in
    // this file too.
    qunsetenv("PGPASSFILE");
    testdb::AdminExec(u"DROP ROLE IF EXISTS %1"_s.arg(role));
}

} // namespace
