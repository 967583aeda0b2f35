// The budget datasets against a generated suite database, through the application server.
#include "scenario_copy/DNmTavex.h"

#include "platform/data/Field.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/CustomRemoteServer.h" // ClientDataSet.h needs the complete class
#include "platform/suite/DCOMConnection.h"
#include "platform/suite/Ugnproce.h"
#include "platform/ui/Application.h"
#include "schema/DemoData.h"
#include "schema/PasswordFile.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using tavex::BudgetTables;
using tavex::kBudgetTableCount;
using tavex::TBudgetColumn;
using tavex::TDtmNmTavex;

// The source scenario has rows in the generated data, while the new one must have none; the tests
// assert both before they copy.
constexpr int16_t kSourceYear = 2025;
constexpr int16_t kSourceSequence = 1;
constexpr int16_t kNewYear = 2031;
constexpr int16_t kNewSequence = 7;

// Columns the copying code leaves unset. They are filled in on the way to the database, and the
// copy test checks the stored user, state and time.
bool isAudit(const QString &column)
{
    return column == u"ACT_USUA"_s || column == u"ACT_HORA"_s || column == u"ACT_ESTA"_s;
}

// Columns that identify company and scenario. They are left out of the row texts because a copy
// differs from its source in them.
bool isKey(const QString &column)
{
    return column == u"COD_EMPR"_s || column == u"ANO_PRES"_s || column == u"SEC_PRES"_s;
}

// The row's columns other than key and audit, each read as its kind reads it (a cell
// without value reads as the zero of its kind); date-times to the millisecond.
QString rowText(const data::TDataSet &q, std::span<const TBudgetColumn> columns)
{
    // Gives one text per row in the form NAME=value|NAME=value, in the order of the column table,
    // so that rows of two scenarios can be compared as strings.
    QStringList parts;
    for (const TBudgetColumn &c : columns) {
        const QString name = QString::fromUtf16(c.Name);
        if (isAudit(name) || isKey(name))
            continue;
        const data::TField *f = q.FieldByName(name);
        QString value;
        switch (c.Kind) {
        case data::ftSmallint:
        case data::ftInteger: value = QString::number(f->AsInteger()); break;
        // Seventeen significant digits are enough to tell any two doubles apart, so equal texts
        // mean equal numbers.
        case data::ftFloat: value = QString::number(f->AsFloat(), 'g', 17); break;
        // A date-time counts in days, so it is scaled to milliseconds and rounded: half a day
        // becomes 43200000. Differences below a millisecond disappear.
        case data::ftDateTime: value = QString::number(std::llround(f->AsDateTime() * rtl::MSecsPerDay)); break;
        default: value = f->AsString(); break;
        }
        parts << name + u'=' + value;
    }
    return parts.join(u'|');
}

// Moves the dataset's cursor to the end, so a caller that goes on reading has to call First again.
// Sorting takes the row order out of the comparison, while duplicate rows are kept and still
// count.
QStringList rowTexts(data::TDataSet &q, std::span<const TBudgetColumn> columns)
{
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next())
        rows << rowText(q, columns);
    rows.sort();
    return rows;
}

// The column copy rule: integers as 32-bit, floats as double, date-times as date-time,
// texts as 8-bit text.
void copyColumn(const data::TField &from, data::TField &to, data::TFieldType kind)
{
    // The conversion follows the kind declared in the column table, not the type of the field. A
    // source cell without value is written as the zero of its kind; rowText reads both sides the
    // same way, so the two still compare equal.
    switch (kind) {
    case data::ftSmallint:
    case data::ftInteger: to.SetAsInteger(from.AsInteger()); break;
    case data::ftFloat: to.SetAsFloat(from.AsFloat()); break;
    case data::ftDateTime: to.SetAsDateTime(from.AsDateTime()); break;
    default: to.SetAsAnsiString(from.AsAnsiString()); break;
    }
}

// Gives each test its own generated database in a temporary directory, an open connection to it
// and a data module attached to that connection. The user code and the application tag are global,
// so they are set here and put back in TearDown.
class BudgetDataSetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, but TearDown still runs; resetting an
        // empty dtm there does no harm.
        ASSERT_TRUE(dir.isValid());
        dbPath = dir.filePath(u"suite.db"_s);
        schema::DemoOptions options;
        options.passwordFile = dir.filePath(u"demo.pw"_s);
        options.employeesPerScenario = 3;
        demo = schema::GenerateDemo(dbPath, options);
        ASSERT_TRUE(demo.ok) << demo.error.toStdString();
        // Comes after GenerateDemo, which was given the same password file path, so the password
        // read here belongs to the generated user.
        schema::PasswordFileResult password = schema::ReadOrCreatePasswordFile(options.passwordFile);
        ASSERT_TRUE(password.ok);

        savedUser = suite::gStCodiUsua;
        // The Ñ lies outside ASCII, so comparing the stored user later also covers the conversion
        // of such a character.
        suite::gStCodiUsua = u"MUÑOZ"_s;
        connection.SetComputerName(dbPath);
        connection.SetUserName(demo.userCode);
        connection.SetPassword(QString::fromUtf8(password.password));
        // The connection was given its own QString, so clearing this buffer does not disturb it.
        schema::WipeSecret(password.password);
        connection.SetCompany(1);
        connection.Open();
        dtm = std::make_unique<TDtmNmTavex>();
        dtm->SetRemoteServer(&connection);
        // The tag carries the number of the current company, which the datasets use as their first
        // parameter.
        ui::Application().SetTag(1);
    }

    void TearDown() override
    {
        // Goes first, because the module's datasets work through the connection closed next.
        dtm.reset();
        connection.Close();
        suite::gStCodiUsua = savedUser;
        ui::Application().SetTag(0);
    }

    // A plain reading connection on the database file, beside the server's.
    QSqlDatabase direct()
    {
        // addDatabase replaces an existing connection of the same name, so each call makes a new
        // one.
        const QString name = QUuid::createUuid().toString();
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(dbPath);
        db.open();
        // Remembered so that the destructor can remove the connection from Qt's global list.
        connections << name;
        return db;
    }

    // Returns -1 when the query fails, a value COUNT(*) never yields, so a bad statement cannot
    // pass for an empty table.
    qint64 count(const QString &sql)
    {
        QSqlQuery q(direct());
        if (!q.exec(sql) || !q.next())
            return -1;
        return q.value(0).toLongLong();
    }

    ~BudgetDataSetsTest() override
    {
        // Done in the destructor because by then the queries of the test body are gone;
        // removeDatabase warns about connections still in use. The members are destroyed
        // afterwards, so the connections are removed before the directory is.
        for (const QString &name : connections)
            QSqlDatabase::removeDatabase(name);
    }

    // Declared first and therefore destroyed last, after everything that works on the files inside
    // it.
    QTemporaryDir dir;
    QString dbPath;
    schema::DemoResult demo;
    QString savedUser;
    suite::SDCOMConnection connection;
    // Declared after connection, so it is destroyed before it even if TearDown did not reset it.
    std::unique_ptr<TDtmNmTavex> dtm;
    QStringList connections;
};

class BudgetTableTest : public BudgetDataSetsTest, public ::testing::WithParamInterface<int> {};

TEST_P(BudgetTableTest, ARowCopiedColumnByColumnIsStoredUnderTheNewScenario)
{
    // Position in BudgetTables, which also selects the matching pair of select and insert
    // datasets.
    const int index = GetParam();
    const tavex::TBudgetTable &table = BudgetTables()[size_t(index)];
    const QString tableName = QString::fromUtf16(table.TableName);
    suite::SClientDataSet *sel = dtm->SelDataSet(index);
    suite::SClientDataSet *ins = dtm->InsDataSet(index);

    // The module's columns are the database's, in order.
    {
        QSqlQuery info(direct());
        ASSERT_TRUE(info.exec(u"PRAGMA table_info("_s + tableName + u')'));
        QStringList columns;
        // Column 1 of SQLite's table_info holds the column name.
        while (info.next())
            columns << info.value(1).toString();
        QStringList ours;
        for (const TBudgetColumn &c : table.Columns)
            ours << QString::fromUtf16(c.Name);
        // Compares the lists as a whole, so a missing, an extra or a misplaced column fails.
        EXPECT_EQ(ours, columns);
    }

    dtm->AbrirEscenario(sel, kSourceYear, kSourceSequence);
    ASSERT_FALSE(sel->IsEmpty());
    // Opened on a scenario without rows: the dataset gets its fields but starts empty, ready for
    // inserts.
    dtm->AbrirEscenario(ins, kNewYear, kNewSequence);
    EXPECT_TRUE(ins->IsEmpty());

    // The select and the insert dataset have the same fields.
    ASSERT_EQ(sel->FieldCount(), ins->FieldCount());
    for (int f = 0; f < sel->FieldCount(); ++f) {
        EXPECT_EQ(sel->Fields(f)->FieldName(), ins->Fields(f)->FieldName());
        EXPECT_EQ(sel->Fields(f)->DataType(), ins->Fields(f)->DataType());
        EXPECT_EQ(sel->Fields(f)->Size(), ins->Fields(f)->Size());
        EXPECT_EQ(sel->Fields(f)->FixedChar(), ins->Fields(f)->FixedChar());
    }

    // Taken now, because sel is reopened on the new scenario later and the source rows are then
    // out of reach.
    const QStringList source = rowTexts(*sel, table.Columns);
    const int total = sel->RecordCount();
    // Together with after, it encloses the time stamps that the inserts receive.
    const rtl::TDateTime before = rtl::Now();
    for (sel->First(); !sel->Eof(); sel->Next()) {
        ins->Insert();
        for (const TBudgetColumn &c : table.Columns) {
            const QString name = QString::fromUtf16(c.Name);
            // Year and sequence get the new values, and every other column except company and
            // audit is copied. The company is never set here, yet the stored rows must carry 1.
            if (name == u"ANO_PRES"_s)
                ins->FieldByName(name)->SetAsInteger(kNewYear);
            else if (name == u"SEC_PRES"_s)
                ins->FieldByName(name)->SetAsInteger(kNewSequence);
            else if (!isAudit(name) && name != u"COD_EMPR"_s)
                copyColumn(*sel->FieldByName(name), *ins->FieldByName(name), c.Kind);
        }
        ins->Post();
        // Applied after each Post, so one row travels at a time. The argument -1 sets no limit on
        // errors, and the returned error count must be 0.
        EXPECT_EQ(ins->ApplyUpdates(-1), 0);
    }
    const rtl::TDateTime after = rtl::Now();
    // Applied rows must leave the change log, or they would be sent again with the next one.
    EXPECT_EQ(ins->ChangeCount(), 0);

    // What the database now holds under the new scenario, read back through the server.
    dtm->AbrirEscenario(sel, kNewYear, kNewSequence);
    EXPECT_EQ(sel->RecordCount(), total);
    // Equal lists mean that each row arrived once with its values intact, apart from the key and
    // audit columns.
    EXPECT_EQ(rowTexts(*sel, table.Columns), source);
    for (sel->First(); !sel->Eof(); sel->Next()) {
        EXPECT_EQ(sel->FieldByName(u"ACT_USUA"_s)->AsString(), u"MUÑOZ"_s);
        EXPECT_EQ(sel->FieldByName(u"ACT_ESTA"_s)->AsString(), u"A"_s);
        EXPECT_EQ(sel->FieldByName(u"COD_EMPR"_s)->AsInteger(), 1);
        const rtl::TDateTime stamped = sel->FieldByName(u"ACT_HORA"_s)->AsDateTime();
        // Allows one millisecond, expressed in days, on either side for rounding when the stamp is
        // stored.
        EXPECT_GE(stamped, before - 1.0 / rtl::MSecsPerDay);
        EXPECT_LE(stamped, after + 1.0 / rtl::MSecsPerDay);
    }
    // The source scenario and the other company are untouched.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM %1 WHERE COD_EMPR = 1 AND ANO_PRES = %2 AND SEC_PRES = %3"_s
                        .arg(tableName).arg(kSourceYear).arg(kSourceSequence)),
              total);
    // Leaves out the company on purpose: the total would be exceeded if rows had also been written
    // under another one.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM %1 WHERE ANO_PRES = %2"_s.arg(tableName).arg(kNewYear)), total);
}

// Range leaves out its upper end, so the indexes run from 0 to kBudgetTableCount - 1.
INSTANTIATE_TEST_SUITE_P(Tables, BudgetTableTest, ::testing::Range(0, kBudgetTableCount),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return QString::fromUtf16(BudgetTables()[size_t(info.param)].TableName).toStdString();
                         });

TEST_F(BudgetDataSetsTest, EveryDataSetReadsTheCurrentCompanyOnly)
{
    for (int company : {1, 2}) {
        // Switches the company for every dataset opened from here on.
        ui::Application().SetTag(company);
        for (int i = 0; i < kBudgetTableCount; ++i) {
            const QString tableName = QString::fromUtf16(BudgetTables()[size_t(i)].TableName);
            const qint64 expected = count(u"SELECT COUNT(*) FROM %1 WHERE COD_EMPR = %2 AND ANO_PRES = %3 AND SEC_PRES = %4"_s
                                              .arg(tableName).arg(company).arg(kSourceYear).arg(kSourceSequence));
            // With no rows expected, the record count and the loop below would prove nothing.
            ASSERT_GT(expected, 0);
            // The insert datasets are opened on the source scenario too, to show that they filter
            // exactly like the select ones.
            for (suite::SClientDataSet *q : {dtm->SelDataSet(i), dtm->InsDataSet(i)}) {
                SCOPED_TRACE(q->Name().toStdString());
                dtm->AbrirEscenario(q, kSourceYear, kSourceSequence);
                // The types are checked besides the values: the company goes out as a 32-bit
                // integer and the year as a 16-bit one.
                EXPECT_EQ(q->Params()[0].Value().BaseType(), rtl::varInteger);
                EXPECT_EQ(q->Params()[0].AsInteger(), company);
                EXPECT_EQ(q->Params()[1].Value().BaseType(), rtl::varSmallint);
                EXPECT_EQ(q->Params()[1].AsInteger(), kSourceYear);
                EXPECT_EQ(q->Params()[2].AsInteger(), kSourceSequence);
                EXPECT_EQ(q->RecordCount(), expected);
                for (q->First(); !q->Eof(); q->Next())
                    EXPECT_EQ(q->FieldByName(u"COD_EMPR"_s)->AsInteger(), company);
                q->Close();
            }
        }

        dtm->AbrirEscenario(dtm->QryNmPrein, kSourceYear, kSourceSequence);
        EXPECT_EQ(dtm->QryNmPrein->Params()[0].AsInteger(), company);
        ASSERT_EQ(dtm->QryNmPrein->RecordCount(), 1);
        EXPECT_EQ(dtm->QryNmPrein->FieldByName(u"ANO_PRES"_s)->AsInteger(), kSourceYear);
        EXPECT_EQ(dtm->QryNmPrein->FieldByName(u"SEC_PRES"_s)->AsInteger(), kSourceSequence);
        // Reopens the same dataset with other parameters; still seeing the earlier record would
        // mean that the old rows were kept.
        dtm->AbrirEscenario(dtm->QryNmPrein, kNewYear, kNewSequence);
        EXPECT_TRUE(dtm->QryNmPrein->IsEmpty());

        // This dataset does not go through AbrirEscenario, so the test closes it, sets its company
        // parameter and opens it again itself.
        dtm->QryGnEmpre->Close();
        dtm->QryGnEmpre->Params()[0].SetAsSmallInt(int16_t(company));
        dtm->QryGnEmpre->Open();
        ASSERT_EQ(dtm->QryGnEmpre->RecordCount(), 1);
        EXPECT_EQ(dtm->QryGnEmpre->FieldByName(u"COD_EMPR"_s)->AsInteger(), company);
        EXPECT_FALSE(dtm->QryGnEmpre->FieldByName(u"NOM_EMPR"_s)->AsString().isEmpty());
    }

    dtm->QryNmTavex->Open();
    EXPECT_EQ(dtm->QryNmTavex->RecordCount(), 2);
}

TEST_F(BudgetDataSetsTest, ARowTheDatabaseRefusesRaisesAtApplyAndTheNextRowGoesThrough)
{
    // Position of NM_PREEM, the table counted at the end.
    const int preem = 3;
    suite::SClientDataSet *sel = dtm->SelDataSet(preem);
    suite::SClientDataSet *ins = dtm->InsDataSet(preem);
    const auto columns = BudgetTables()[preem].Columns;
    dtm->AbrirEscenario(sel, kSourceYear, kSourceSequence);
    dtm->AbrirEscenario(ins, kNewYear, kNewSequence);

    // Copies the row sel stands on and does not move the cursor, so a second call without Next
    // sends the same key again.
    auto copyCurrent = [&] {
        ins->Insert();
        for (const TBudgetColumn &c : columns) {
            const QString name = QString::fromUtf16(c.Name);
            if (name == u"ANO_PRES"_s)
                ins->FieldByName(name)->SetAsInteger(kNewYear);
            else if (name == u"SEC_PRES"_s)
                ins->FieldByName(name)->SetAsInteger(kNewSequence);
            else if (!isAudit(name) && name != u"COD_EMPR"_s)
                copyColumn(*sel->FieldByName(name), *ins->FieldByName(name), c.Kind);
        }
        ins->Post();
        // A refusal by the database is raised here as an exception, even with -1 as the error
        // limit.
        ins->ApplyUpdates(-1);
    };
    sel->First();
    copyCurrent();
    // The same source row a second time: its key is already stored, so the database turns it down.
    EXPECT_THROW(copyCurrent(), rtl::EDatabaseError);
    sel->Next();
    // Would raise again if the refused row were still pending and went out along with this one.
    EXPECT_NO_THROW(copyCurrent());
    // The first row and the one after the refusal; the repeated row left nothing behind.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM NM_PREEM WHERE ANO_PRES = %1"_s.arg(kNewYear)), 2);
}

} // namespace
