#include "platform/db/ADConnection.h"
#include "platform/db/ADStatement.h"
#include "platform/rtl/Exceptions.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using db::TADConnection;

namespace {

class ConnectionTest : public ::testing::Test
{
protected:
    std::unique_ptr<TADConnection> make()
    {
        auto c = std::make_unique<TADConnection>();
        c->SetName(u"DBPrueba"_s);
        c->SetParams({u"DriverID=SQLite"_s, u"DATABASE="_s + dir.filePath(u"prueba.db"_s)});
        return c;
    }
    QString scalar(TADConnection &c, const QString &sql)
    {
        db::TADStatement st(c);
        st.Prepare(sql);
        st.Open();
        EXPECT_TRUE(st.Next());
        return st.AsText(0);
    }
    QTemporaryDir dir;
};

TEST_F(ConnectionTest, OpensOnFirstStatementWithWalAndNormalSync)
{
    auto c = make();
    EXPECT_FALSE(c->Connected());
    c->ExecSQL(u"CREATE TABLE T (A INTEGER)"_s);
    EXPECT_TRUE(c->Connected());
    EXPECT_EQ(scalar(*c, u"PRAGMA journal_mode"_s), u"wal"_s);
    EXPECT_EQ(scalar(*c, u"PRAGMA synchronous"_s), u"1"_s); // NORMAL
    EXPECT_EQ(c->DriverName(), u"SQLite"_s);
    EXPECT_TRUE(c->IsSQLite());
}

TEST_F(ConnectionTest, ChrFunctionGivesTheCharacterOfACode)
{
    auto c = make();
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

    c->Close();
    c->AfterConnect = [](QObject *) { throw rtl::EDatabaseError(u"fallo al conectar"_s); };
    EXPECT_THROW(c->Open(), rtl::EDatabaseError);
    EXPECT_FALSE(c->Connected());
}

TEST_F(ConnectionTest, DriverIdsThatCannotOpenRaiseNamingTheId)
{
    for (const QString &id : {u"MSSQL"_s, u"ORA"_s, u"Paradox"_s}) {
        TADConnection c;
        c.SetParams({u"DriverID="_s + id, u"DATABASE=NORVIA"_s});
        EXPECT_EQ(c.DriverName(), id);
        try {
            c.ExecSQL(u"SELECT 1"_s);
            ADD_FAILURE() << "no error for " << id.toStdString();
        } catch (const rtl::EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(id)) << e.Message().toStdString();
        }
        EXPECT_FALSE(c.Connected());
    }
    EXPECT_EQ(TADConnection::QtDriverFor(u"sqlite"_s), u"QSQLITE"_s);
    EXPECT_EQ(TADConnection::QtDriverFor(u"PG"_s), u"QPSQL"_s);
}

TEST_F(ConnectionTest, StatementOnClosedConnectionWithoutAutoConnectRaises)
{
    auto c = make();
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
    try {
        c->ExecSQL(u"SELECT * FROM NO_EXISTE"_s);
        FAIL();
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(u"no such table: NO_EXISTE"_s)) << e.Message().toStdString();
    }
    c->ExecSQL(u"INSERT INTO T VALUES (1)"_s);
    try {
        c->ExecSQL(u"INSERT INTO T VALUES (2), (3), (1)"_s);
        FAIL();
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(u"UNIQUE constraint failed"_s)) << e.Message().toStdString();
    }
    EXPECT_EQ(scalar(*c, u"SELECT COUNT(*) FROM T"_s), u"1"_s);
}

TEST_F(ConnectionTest, ExecSqlBindsValuesByPositionAndCountsRows)
{
    auto c = make();
    c->ExecSQL(u"CREATE TABLE T (A INTEGER, B VARCHAR(10))"_s);
    EXPECT_EQ(c->ExecSQL(u"INSERT INTO T VALUES (:A, :B)"_s, {rtl::Variant(7), rtl::Variant(u"x'y"_s)}), 1);
    EXPECT_EQ(c->ExecSQL(u"INSERT INTO T VALUES (:A, :B)"_s, {rtl::Variant(8), rtl::Variant::Null()}), 1);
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
    c->StartTransaction();
    c->ExecSQL(u"INSERT INTO T VALUES (1)"_s);
    c->Commit();
    EXPECT_EQ(scalar(*c, u"SELECT COUNT(*) FROM T"_s), u"1"_s);
}

TEST_F(ConnectionTest, RefusedCommitRaisesTheDatabaseMessageAndRollsBack)
{
    auto c = make();
    c->ExecSQL(u"PRAGMA foreign_keys = ON"_s);
    c->ExecSQL(u"CREATE TABLE P (ID INTEGER PRIMARY KEY)"_s);
    c->ExecSQL(u"CREATE TABLE C (P INTEGER REFERENCES P (ID) DEFERRABLE INITIALLY DEFERRED)"_s);
    c->StartTransaction();
    c->ExecSQL(u"INSERT INTO C VALUES (5)"_s);
    try {
        c->Commit();
        FAIL();
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(u"FOREIGN KEY constraint failed"_s)) << e.Message().toStdString();
    }
    EXPECT_FALSE(c->InTransaction());
    EXPECT_EQ(scalar(*c, u"SELECT COUNT(*) FROM C"_s), u"0"_s);
    // Still usable, also after closing and opening again.
    c->Close();
    c->StartTransaction();
    c->ExecSQL(u"INSERT INTO P VALUES (5)"_s);
    c->Commit();
    EXPECT_EQ(scalar(*c, u"SELECT COUNT(*) FROM P"_s), u"1"_s);
}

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
    EXPECT_EQ(scalar(*c, u"SELECT COUNT(*) FROM T"_s), u"0"_s);
}

TEST_F(ConnectionTest, ExtensionsAndTheTwoArgumentFts3TokenizerAreOff)
{
    auto c = make();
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
    EXPECT_EQ(scalar(*c, u"SELECT COUNT(*) FROM F WHERE F MATCH 'dos'"_s), u"1"_s);
}

TEST_F(ConnectionTest, EachObjectHasItsOwnQtConnectionRemovedOnDestruction)
{
    QString first, second;
    {
        auto a = make();
        auto b = make();
        a->ExecSQL(u"CREATE TABLE T (A INTEGER)"_s);
        b->ExecSQL(u"INSERT INTO T VALUES (1)"_s);
        first = a->ConnectionName();
        second = b->ConnectionName();
        EXPECT_NE(first, second);
        EXPECT_TRUE(QSqlDatabase::contains(first));
    }
    EXPECT_FALSE(QSqlDatabase::contains(first));
    EXPECT_FALSE(QSqlDatabase::contains(second));
}

TEST_F(ConnectionTest, OpeningErrorNeverShowsThePassword)
{
    if (!QSqlDatabase::isDriverAvailable(u"QPSQL"_s))
        GTEST_SKIP() << "QPSQL not installed";
    TADConnection c;
    c.SetParams({u"DriverID=PG"_s, u"SERVER=127.0.0.1"_s, u"PORT=1"_s, u"DATABASE=NORVIA"_s,
                 u"USER_NAME=NORVIA"_s, u"PASSWORD=Secreto-42"_s});
    try {
        c.Open();
        FAIL();
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_FALSE(e.Message().contains(u"Secreto-42"_s)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"NORVIA"_s));
    }
}

} // namespace
