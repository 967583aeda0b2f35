/*
 * Runs a TClientDataSet against a table in a temporary database and checks how rows are fetched,
 * logged and written. Open fetches through the provider with the parameters set beforehand. Insert
 * or Append starts a row, Post puts it in the change log, and ApplyUpdates hands the pending rows
 * to the provider. The provider's counters show whether a row stayed in memory or was sent. The
 * last two tests do without the fixture: one has a dataset with no provider, the other a
 * thousand-row table read in chunks.
 */
#include "TestDb.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/DateTimeField.h"
#include "platform/data/FloatField.h"
#include "platform/data/SmallintField.h"
#include "platform/data/StringField.h"
#include "platform/db/SqlDateTime.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace data;

namespace {

// A budget-like table whose key refuses duplicates.
class ClientDataSetTest : public ::testing::Test
{
protected:
    // Leaves six rows, five for company 1 and one for company 2, so a whole-table count of 8 in a
    // test means that two were added.
    void SetUp() override
    {
        db.exec(u"CREATE TABLE NM_PREEM (ACT_USUA CHAR(8), ACT_HORA TIMESTAMP, COD_EMPR SMALLINT NOT NULL, "
                u"ANO_PRES SMALLINT NOT NULL, COD_EMPL DOUBLE PRECISION NOT NULL, NRO_CONT CHAR(12), "
                u"VAL_CONC DOUBLE PRECISION DEFAULT 99, PRIMARY KEY (COD_EMPR, ANO_PRES, COD_EMPL))"_s);
        for (int k = 1; k <= 5; ++k)
            db.exec(u"INSERT INTO NM_PREEM VALUES ('ADMIN', '2024-01-02 03:04:05.000', 1, 2023, %1, 'C-%1', %1.5)"_s.arg(k));
        // VAL_CONC is given as NULL and not left out, so its default of 99 does not apply and the
        // row can show how a missing value reads.
        db.exec(u"INSERT INTO NM_PREEM VALUES ('ADMIN', NULL, 2, 2023, 1, NULL, NULL)"_s);
        provider = std::make_unique<TableProvider>(*db.conn, u"NM_PREEM"_s);
    }

    // Select or insert dataset of the copy: command text with three parameters, persistent fields.
    void setUpDataSet(TClientDataSet &ds, const QString &name)
    {
        ds.SetName(name);
        ds.SetProvider(provider.get());
        ds.SetCommandText(u"SELECT *\r\n  FROM NM_PREEM\r\n WHERE COD_EMPR = :PSMCOD_EMPR AND\r\n"
                          u"       ANO_PRES = :PSMANO_PRES\r\n"_s);
        // openOn sets the parameters by position, so COD_EMPR must be created first and ANO_PRES
        // second.
        ds.Params().CreateParam(ftSmallint, u"PSMCOD_EMPR"_s, ptInput);
        ds.Params().CreateParam(ftSmallint, u"PSMANO_PRES"_s, ptInput);
        // A size marks the two CHAR columns, which also become fixed-width. The field joins the
        // dataset last, when its name, column and size are already set.
        auto field = [&](TField *f, const QString &col, int size = 0) {
            f->SetName(name + col);
            f->SetFieldName(col);
            f->SetSize(size);
            if (size)
                f->SetFixedChar(true);
            f->SetDataSet(&ds);
        };
        field(new TStringField(&ds), u"ACT_USUA"_s, 8);
        field(new TDateTimeField(&ds), u"ACT_HORA"_s);
        field(new TSmallintField(&ds), u"COD_EMPR"_s);
        field(new TSmallintField(&ds), u"ANO_PRES"_s);
        field(new TFloatField(&ds), u"COD_EMPL"_s);
        field(new TStringField(&ds), u"NRO_CONT"_s, 12);
        field(new TFloatField(&ds), u"VAL_CONC"_s);
    }

    // Closes first because tests call this again on an open dataset; the query then runs anew with
    // the new values. A pair without rows, such as 9 and 2023, still opens, as an empty dataset.
    void openOn(TClientDataSet &ds, int company, int year)
    {
        ds.Close();
        ds.Params()[0].SetAsInteger(company);
        ds.Params()[1].SetAsSmallInt(int16_t(year));
        ds.Open();
    }

    // One row of the copy loop: insert, fill, post, apply; errors are caught as the engine does.
    QString copyRow(TClientDataSet &ins, double employee)
    {
        try {
            // COD_EMPR and ANO_PRES are part of the key but are not filled here: the calling test
            // sets them in OnNewRecord, which Insert runs.
            ins.Insert();
            ins.FieldByName(u"COD_EMPL"_s)->SetAsFloat(employee);
            // The byte 0xBA is º in Windows-1252, and 12.0 is written as 12, so that row stores
            // Nº12.
            ins.FieldByName(u"NRO_CONT"_s)->SetAsAnsiString(QByteArray("N\xba") + QByteArray::number(employee));
            ins.Post();
            // With no OnReconcileError handler a refused row makes this raise, and the catch turns
            // it into the returned text.
            ins.ApplyUpdates(-1);
        } catch (const rtl::Exception &e) {
            return e.Message();
        }
        return QString();
    }

    // Declared before provider, and so destroyed after it, because the provider is built on this
    // connection.
    TempDb db;
    std::unique_ptr<TableProvider> provider;
};

TEST_F(ClientDataSetTest, OpenFetchesEveryRowOfTheParameters)
{
    TClientDataSet sel;
    setUpDataSet(sel, u"QrySelPreem"_s);
    openOn(sel, 1, 2023);
    EXPECT_EQ(provider->getCalls, 1);
    const int total = sel.RecordCount();
    int walked = 0;
    double sum = 0;
    for (sel.First(); !sel.Eof(); sel.Next()) {
        ++walked;
        sum += sel.FieldByName(u"VAL_CONC"_s)->AsFloat();
    }
    EXPECT_EQ(total, 5);
    EXPECT_EQ(walked, 5);
    EXPECT_DOUBLE_EQ(sum, 1.5 + 2.5 + 3.5 + 4.5 + 5.5);
    EXPECT_EQ(sel.Fields(0)->Name(), u"QrySelPreemACT_USUA"_s);

    openOn(sel, 2, 2023);
    ASSERT_EQ(sel.RecordCount(), 1);
    // Values without value read as zero values.
    EXPECT_EQ(sel.FieldByName(u"ACT_HORA"_s)->AsDateTime(), 0.0);
    EXPECT_EQ(sel.FieldByName(u"VAL_CONC"_s)->AsFloat(), 0.0);
    EXPECT_EQ(sel.FieldByName(u"NRO_CONT"_s)->AsAnsiString(), QByteArray());

    openOn(sel, 9, 2023);
    EXPECT_TRUE(sel.IsEmpty());
}

TEST_F(ClientDataSetTest, OpenWithoutProviderAndRefusedQueryRaise)
{
    TClientDataSet none;
    none.SetName(u"CdsSinProveedor"_s);
    try {
        none.Open();
        FAIL();
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_TRUE(e.Message().startsWith(u"CdsSinProveedor: "_s)) << e.Message().toStdString();
    }
    TClientDataSet bad;
    bad.SetProvider(provider.get());
    bad.SetCommandText(u"SELECT * FROM NO_EXISTE"_s);
    try {
        bad.Open();
        FAIL();
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(
            testdb::Pick(u"no such table: NO_EXISTE"_s, u"relation \"no_existe\" does not exist"_s)))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(bad.Active());
}

TEST_F(ClientDataSetTest, TableWriterTakesOnlyPlainColumnNamesToTheirVeryEnd)
{
    TTableWriter writer(*db.conn, u"NM_PREEM"_s);
    // The newline is the subtle case: in many regex dialects $ also matches before a final
    // newline, so a check ending in $ would accept it. The other two names carry further SQL text
    // and a table prefix.
    for (const char16_t *name : {u"COD_EMPR\n", u"COD_EMPR) VALUES (1); --", u"T.COD_EMPR"}) {
        TDataPacket rows({TFieldDef(QString::fromUtf16(name), ftSmallint)});
        rows.SetInt(rows.AppendRow(), 0, 1);
        // A refused name is reported in the result and not thrown, so the call returns with one
        // failed row and the table keeps its six.
        const TApplyResult r = writer.InsertRows(rows, -1);
        ASSERT_EQ(r.Failed(), 1);
        EXPECT_TRUE(r.Errors[0].Message.startsWith(u"Nombre de columna no válido"_s)) << r.Errors[0].Message.toStdString();
    }
    EXPECT_EQ(db.count(u"NM_PREEM"_s), 6);
}

TEST_F(ClientDataSetTest, PostKeepsRowsPendingUntilApply)
{
    TClientDataSet ins;
    setUpDataSet(ins, u"QryInsPreem"_s);
    ins.OnNewRecord = [](TDataSet *d) {
        d->FieldByName(u"ACT_USUA"_s)->SetAsString(u"ADMIN"_s);
        // Day 45000 counted from 1899-12-30 is 2023-03-15, and a quarter of a day is 06:00.
        d->FieldByName(u"ACT_HORA"_s)->SetAsDateTime(45000.25);
        d->FieldByName(u"COD_EMPR"_s)->SetAsInteger(1);
        d->FieldByName(u"ANO_PRES"_s)->SetAsInteger(2025);
    };
    openOn(ins, 1, 2025);
    EXPECT_TRUE(ins.IsEmpty());
    ins.Insert();
    ins.FieldByName(u"COD_EMPL"_s)->SetAsFloat(77);
    ins.Post();
    // After Post the row exists only in the dataset and its change log: the provider has not been
    // called and the table has no row for 2025.
    EXPECT_EQ(ins.ChangeCount(), 1);
    EXPECT_EQ(provider->applyCalls, 0);
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM NM_PREEM WHERE ANO_PRES = 2025"_s), u"0"_s);
    // The result is the number of rows that failed. An applied row leaves the change log but stays
    // in the dataset, hence 0 changes and 1 record.
    EXPECT_EQ(ins.ApplyUpdates(-1), 0);
    EXPECT_EQ(ins.ChangeCount(), 0);
    EXPECT_EQ(ins.RecordCount(), 1);
    EXPECT_EQ(db.row(u"SELECT ACT_HORA, COD_EMPL, VAL_CONC FROM NM_PREEM WHERE ANO_PRES = 2025"_s),
              u"2023-03-15 06:00:00.000|77|99"_s); // VAL_CONC had no value: the default applied
    EXPECT_EQ(ins.ApplyUpdates(-1), 0); // nothing pending
    // Still 1, because with nothing pending ApplyUpdates does not call the provider.
    EXPECT_EQ(provider->applyCalls, 1);
}

TEST_F(ClientDataSetTest, CopyLoopReportsABadRowOnceAndKeepsGoing)
{
    TClientDataSet ins;
    setUpDataSet(ins, u"QryInsPreem"_s);
    ins.OnNewRecord = [](TDataSet *d) {
        d->FieldByName(u"COD_EMPR"_s)->SetAsInteger(1);
        d->FieldByName(u"ANO_PRES"_s)->SetAsInteger(2023);
    };
    // Five rows are fetched. Employees 10, 11 and 12 go in and 3 collides, so four rows are sent,
    // the table ends with 8 for company 1 and the dataset holds 9, the refused one included.
    openOn(ins, 1, 2023);
    EXPECT_EQ(copyRow(ins, 10), QString());
    const QString dup = copyRow(ins, 3); // already in the table
    EXPECT_TRUE(dup.contains(testdb::Pick(u"UNIQUE constraint failed"_s, u"duplicate key value violates unique constraint"_s)))
        << dup.toStdString();
    EXPECT_EQ(copyRow(ins, 11), QString());
    EXPECT_EQ(copyRow(ins, 12), QString());
    EXPECT_EQ(provider->rowsSent, 4);                 // the refused row went once
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM NM_PREEM WHERE COD_EMPR = 1"_s), u"8"_s);
    EXPECT_EQ(db.scalar(u"SELECT NRO_CONT FROM NM_PREEM WHERE COD_EMPL = 12"_s), u"Nº12"_s);
    EXPECT_EQ(ins.ChangeCount(), 1);                  // the refused row stays logged as failed
    EXPECT_EQ(ins.ChangeLog().Entries().front().Error, dup);
    EXPECT_EQ(ins.RecordCount(), 5 + 4);

    // A row whose post fails is never sent and does not stop the next one.
    ins.BeforePost = [](TDataSet *d) {
        if (d->FieldByName(u"COD_EMPL"_s)->AsFloat() == 13)
            throw rtl::EDatabaseError(u"fila inválida"_s);
    };
    // Post raises, so copyRow never reaches ApplyUpdates and rowsSent goes from 4 to 5 for
    // employee 14 alone.
    EXPECT_EQ(copyRow(ins, 13), u"fila inválida"_s);
    EXPECT_EQ(copyRow(ins, 14), QString());
    EXPECT_EQ(provider->rowsSent, 5);
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM NM_PREEM WHERE COD_EMPL IN (13, 14)"_s), u"1"_s);
}

TEST_F(ClientDataSetTest, ReconcileHandlerCountsInsteadOfRaising)
{
    TClientDataSet ins;
    setUpDataSet(ins, u"QryInsPreem"_s);
    openOn(ins, 1, 2023);
    std::vector<TApplyError> seen;
    ins.OnReconcileError = [&](TClientDataSet *, const TApplyError &e) { seen.push_back(e); };
    // Employees 1 and 2 are already in the table, so the rows at zero-based positions 1 and 3
    // fail. Those are the Row values the handler receives.
    for (double emp : {20.0, 1.0, 21.0, 2.0}) {
        ins.Append();
        ins.FieldByName(u"COD_EMPR"_s)->SetAsInteger(1);
        ins.FieldByName(u"ANO_PRES"_s)->SetAsInteger(2023);
        ins.FieldByName(u"COD_EMPL"_s)->SetAsFloat(emp);
        ins.Post();
    }
    EXPECT_EQ(ins.ApplyUpdates(-1), 2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Row, 1);
    EXPECT_EQ(seen[1].Row, 3);
    EXPECT_EQ(ins.ChangeCount(), 2);
    EXPECT_EQ(ins.ApplyUpdates(-1), 0); // failed rows are not sent again
    EXPECT_EQ(provider->rowsSent, 4);
    EXPECT_EQ(db.count(u"NM_PREEM"_s), 8);
}

TEST_F(ClientDataSetTest, MaxErrorsStopsAndUntriedRowsStayPending)
{
    TClientDataSet ins;
    setUpDataSet(ins, u"QryInsPreem"_s);
    ins.OnReconcileError = [](TClientDataSet *, const TApplyError &) {};
    openOn(ins, 1, 2023);
    for (double emp : {1.0, 30.0, 31.0}) {
        ins.Append();
        ins.FieldByName(u"COD_EMPR"_s)->SetAsInteger(1);
        ins.FieldByName(u"ANO_PRES"_s)->SetAsInteger(2023);
        ins.FieldByName(u"COD_EMPL"_s)->SetAsFloat(emp);
        ins.Post();
    }
    // The argument is the number of errors tolerated: 0 ends the call at the first one, while -1,
    // used in other tests, sets no limit. Employee 1 is refused first, so 30 and 31 are left
    // untried.
    EXPECT_EQ(ins.ApplyUpdates(0), 1);
    EXPECT_EQ(db.count(u"NM_PREEM"_s), 6);
    EXPECT_EQ(ins.ChangeLog().CountIn(TChangeLog::State::Pending), 2);
    // Takes just the two pending rows. Employee 1 is marked as failed and not tried again, so no
    // error comes back.
    EXPECT_EQ(ins.ApplyUpdates(0), 0);
    EXPECT_EQ(db.count(u"NM_PREEM"_s), 8);
}

TEST_F(ClientDataSetTest, ProviderFailureReachesTheCallerAndThoseRowsAreNotResent)
{
    TClientDataSet ins;
    setUpDataSet(ins, u"QryInsPreem"_s);
    openOn(ins, 1, 2023);
    provider->failWholeCall = true;
    ins.Append();
    ins.FieldByName(u"COD_EMPR"_s)->SetAsInteger(1);
    ins.FieldByName(u"ANO_PRES"_s)->SetAsInteger(2023);
    ins.FieldByName(u"COD_EMPL"_s)->SetAsFloat(40);
    ins.Post();
    try {
        ins.ApplyUpdates(-1);
        FAIL();
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_EQ(e.Message(), u"servidor no disponible"_s);
    }
    provider->failWholeCall = false;
    // The provider works again, yet the row is not resent: once handed over it no longer counts as
    // pending, even though the call ended in an exception. It stays in the log until CancelUpdates
    // removes it.
    EXPECT_EQ(ins.ApplyUpdates(-1), 0);
    EXPECT_EQ(provider->rowsSent, 1);
    EXPECT_EQ(ins.ChangeCount(), 1);
    ins.CancelUpdates();
    EXPECT_EQ(ins.ChangeCount(), 0);
    EXPECT_EQ(ins.RecordCount(), 5);
}

TEST_F(ClientDataSetTest, FetchedRowsCannotBeEditedOnAProviderDataSet)
{
    TClientDataSet sel;
    setUpDataSet(sel, u"QrySelPreem"_s);
    openOn(sel, 1, 2023);
    sel.Edit();
    sel.FieldByName(u"VAL_CONC"_s)->SetAsFloat(1);
    // Edit and the assignment are accepted; the refusal comes at Post. Cancel must then bring back
    // the fetched value, 1.5 in the first row.
    EXPECT_THROW(sel.Post(), rtl::EDatabaseError);
    sel.Cancel();
    EXPECT_DOUBLE_EQ(sel.FieldByName(u"VAL_CONC"_s)->AsFloat(), 1.5);
}

TEST(ClientDataSetMemory, InMemoryTableKeepsInsertionOrderAndCutsLongLines)
{
    TClientDataSet list;
    list.SetName(u"CdsRptErrores"_s);
    auto *txt = new TStringField(&list);
    txt->SetName(u"CdsRptErroresTXT_ERRO"_s);
    txt->SetFieldName(u"TXT_ERRO"_s);
    txt->SetSize(1024);
    txt->SetDataSet(&list);
    EXPECT_THROW(list.Append(), rtl::EDatabaseError); // never started
    list.CreateDataSet();
    const QString longLine = QString(2000, u'é');
    for (const QString &line : {u"<b>12:</b>  uno"_s, u"dos"_s, u"dos"_s, longLine}) {
        list.Append();
        txt->SetAsString(line);
        list.Post();
    }
    QStringList lines;
    for (list.First(); !list.Eof(); list.Next())
        lines << txt->AsString();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.mid(0, 3), (QStringList{u"<b>12:</b>  uno"_s, u"dos"_s, u"dos"_s}));
    // The cut is at 1024 characters, not bytes: é takes two bytes in UTF-8.
    EXPECT_EQ(lines[3], QString(1024, u'é'));
    EXPECT_EQ(list.ChangeCount(), 4);
    // Drops the rows and the change log but leaves the dataset open, so txt can be used again
    // after the next Append.
    list.EmptyDataSet();
    EXPECT_TRUE(list.Active());
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.ChangeCount(), 0);
    // XMLData of the list reads back.
    list.Append();
    txt->SetAsString(u"línea"_s);
    list.Post();
    // This dataset has no fields or definitions of its own: the column and its width of 1024
    // arrive with the XML.
    TClientDataSet copy;
    copy.SetXMLData(list.XMLData());
    ASSERT_EQ(copy.RecordCount(), 1);
    EXPECT_EQ(copy.FieldByName(u"TXT_ERRO"_s)->AsString(), u"línea"_s);
    EXPECT_EQ(copy.FieldByName(u"TXT_ERRO"_s)->Size(), 1024);
}

// A large select read in chunks: the same cells as in one read, `between` after every chunk
// but the last, every row held before the dataset opens, a failing select raised as by Open.
// The fixture's SQL (printf, blob literals, rowid) is SQLite's.
TEST(ClientDataSetChunksSqliteOnly, ReadsTheSameRowsInChunksAndReportsAFailingSelect)
{
    NV_ONLY_ON_SQLITE();
    TempDb db;
    db.exec(u"CREATE TABLE T (N INTEGER, F DOUBLE PRECISION, C CHAR(8), W VARCHAR(20), D TIMESTAMP, B BLOB)"_s);
    // Row index r holds x = r + 1. The day x % 9 + 1 stays within 1 to 9, so one 0 before it is
    // enough. The %03d fraction would have four digits at x = 1000, but 1000 is a multiple of 5
    // and takes the 1850 branch.
    db.exec(u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000) "
            u"INSERT INTO T SELECT CASE WHEN x % 7 = 0 THEN NULL ELSE x END, x * 0.5, 'C' || x, "
            u"CASE WHEN x % 3 = 0 THEN 'año ' || x ELSE NULL END, "
            u"CASE WHEN x % 5 = 0 THEN '1850-06-0' || (x % 9 + 1) || ' 10:11:12.345' "
            u"ELSE '2024-03-15 10:11:' || printf('%02d', x % 60) || '.' || printf('%03d', x) END, "
            u"CASE WHEN x % 11 = 0 THEN CAST(x'00FF' || x AS BLOB) ELSE NULL END FROM n"_s);
    const QString sql = u"SELECT * FROM T ORDER BY rowid"_s;

    int calls = 0;
    const TDataPacket whole = RunQuery(*db.conn, sql, {});
    const TDataPacket chunks = RunQuery(*db.conn, sql, {}, {}, [&] { ++calls; }, std::chrono::nanoseconds(0));
    // 1000 rows make seven chunks of 128 and one of 104, with a call between neighbours: 7.
    // Dividing 999 and not 1000 also suits exact multiples: 1024 rows are 8 chunks, and 1023 / 128
    // is 7.
    EXPECT_EQ(calls, 999 / 128);
    ASSERT_EQ(whole.RowCount(), 1000);
    ASSERT_EQ(chunks.RowCount(), 1000);
    ASSERT_EQ(chunks.ColumnCount(), 6);
    for (int r = 0; r < 1000; ++r)
        for (int c = 0; c < 6; ++c)
            ASSERT_EQ(chunks.Value(r, c), whole.Value(r, c)) << r << ", " << c;
    // Cells as the setters store them.
    EXPECT_TRUE(whole.IsNull(6, 0));
    EXPECT_EQ(whole.AsText(2, 3), u"año 3"_s);
    // 45366 is 2024-03-15, and x = 1 gives 10:11:01.001. The tolerance of 1e-9 of a day is under a
    // tenth of a millisecond.
    EXPECT_NEAR(whole.AsDateTime(0, 4), 45366 + (10 * 3600 + 11 * 60 + 1.001) / 86400, 1e-9);
    EXPECT_LT(whole.AsDateTime(4, 4), 0); // 1850
    // x = 5 gives day 5 % 9 + 1 = 6. Dates before 1899-12-30 are negative numbers, and their time
    // of day must still come back unchanged.
    EXPECT_EQ(db::DateTimeToIso(whole.AsDateTime(4, 4)), u"1850-06-06 10:11:12.345"_s);
    // The length is passed because the first byte is zero, and the literal is split so that 11 is
    // not read as part of the hex escape.
    EXPECT_EQ(whole.AsBytes(10, 5), QByteArray("\x00\xFF" "11", 4));

    TableProvider provider(*db.conn, u"T"_s);
    TClientDataSet ds;
    ds.SetName(u"QryPiezas"_s);
    ds.SetProvider(&provider);
    ds.SetCommandText(sql);
    calls = 0;
    ds.OpenInChunks([&] {
        ++calls;
        // The dataset opens once the last chunk is in, so code run between chunks finds it closed.
        EXPECT_FALSE(ds.Active());
    });
    EXPECT_EQ(calls, 999 / 128);
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 1000);
    ds.Close();
    ds.Open(); // a later Open reads in one chunk
    EXPECT_EQ(ds.RecordCount(), 1000);
    ds.Close();

    ds.SetCommandText(u"SELECT * FROM NO_EXISTE"_s);
    // If a call does not raise, its string stays empty and the checks below fail.
    QString byOpen, byChunks;
    try {
        ds.Open();
    } catch (const rtl::EDatabaseError &e) {
        byOpen = e.Message();
    }
    calls = 0;
    try {
        ds.OpenInChunks([&] { ++calls; });
    } catch (const rtl::EDatabaseError &e) {
        byChunks = e.Message();
    }
    EXPECT_TRUE(byOpen.contains(u"no such table"_s)) << byOpen.toStdString();
    EXPECT_EQ(byChunks, byOpen);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(ds.Active());
}

} // namespace
