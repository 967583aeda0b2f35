// The server's providers over a real demo database: columns, reads, writes, refusals.

#include "DemoDatabase.h"

#include "platform/appserver/AppServer.h"
#include "platform/data/Params.h"
#include "platform/rtl/Exceptions.h"
#include "schema/Schema.h"

#include <QMultiHash>

using namespace Qt::StringLiterals;
using db::TFieldType;

namespace {

// Each suffix names a pair of providers and, in capitals, their table: "Prepa" stands for
// DtsPSelPrepa, DtsPInsPrepa and NM_PREPA. The tests that loop over the list also need rows in
// that table for company 1, year 2025, sequence 1, and stop at the first table without them.
const QString kSuffixes[] = {u"Prepa"_s, u"Preau"_s, u"Prein"_s, u"Preem"_s, u"Precr"_s,
                             u"Predc"_s, u"Preme"_s, u"Prcco"_s, u"Precc"_s};

// The command text of the module's select and insert datasets, lines ended by CR LF.
QString budgetText(const QString &table)
{
    // The table name is joined into the text because an SQL parameter cannot stand for it. The
    // three parameter names must stay equal to those scenario() creates. There is no ORDER BY, so
    // callers may not count on a row order.
    return u"SELECT *\r\n  FROM "_s + table
        + u"\r\n WHERE COD_EMPR = :PSMCOD_EMPR AND\r\n       ANO_PRES = :PSMANO_PRES AND\r\n"
          u"       SEC_PRES = :PSMSEC_PRES\r\n"_s;
}

// Builds the three input parameters that budgetText() refers to. The values are narrowed to 16
// bits, so company, year and sequence must stay at or below 32767; the years used here, up to
// 2031, fit.
data::TParams scenario(int company, int year, int sequence)
{
    data::TParams p;
    p.CreateParam(db::ftSmallint, u"PSMCOD_EMPR"_s, data::ptInput).SetAsSmallInt(int16_t(company));
    p.CreateParam(db::ftSmallint, u"PSMANO_PRES"_s, data::ptInput).SetAsSmallInt(int16_t(year));
    p.CreateParam(db::ftSmallint, u"PSMSEC_PRES"_s, data::ptInput).SetAsSmallInt(int16_t(sequence));
    return p;
}

// Keeps the order of the packet, so comparing two of these lists checks the position of the
// columns as well as their names.
QStringList columnNames(const data::TDataPacket &p)
{
    QStringList names;
    for (const data::TFieldDef &c : p.Columns())
        names.append(c.Name);
    return names;
}

// Turns a refusal into a string that can be compared. An empty result means that f ended without
// an rtl::Exception, or that the exception had no text. Exceptions of other types are not caught
// here and fail the test through GoogleTest.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const rtl::Exception &e) {
        return e.Message();
    }
    return {};
}

// GoogleTest builds a new fixture object for each test, so a test gets its own db member and its
// own server. Expected values are mostly read through db, past the server, so that a provider is
// not checked against its own answer.
class ProvidersTest : public ::testing::Test
{
protected:
    // Runs after the members are constructed, so db can already give its path, user and password.
    void SetUp() override { server = appserver::OpenServer(db.path, u"DBNorvia"_s, db.user, db.password, 1); }

    // Asks the database catalogue for the columns of a table in declared order, over the
    // connection of db and not through a provider. PostgreSQL folds unquoted names to lower case,
    // hence LOWER on the table name and UPPER on the answers, which makes both engines give the
    // same list.
    QStringList tableColumns(const QString &table)
    {
        QStringList names;
        db::TADStatement st(*db.check);
        // The table name is put inside a quoted literal by arg(), after Pick has chosen the text
        // for the engine, so both texts need the %1 mark.
        st.Prepare(testdb::Pick(u"SELECT name FROM pragma_table_info('%1') ORDER BY cid"_s,
                                u"SELECT UPPER(column_name) FROM information_schema.columns"
                                u" WHERE table_name = LOWER('%1') ORDER BY ordinal_position"_s).arg(table));
        st.Open();
        while (st.Next())
            names.append(st.AsText(0));
        return names;
    }

    // Declared before server on purpose of order: members are destroyed in reverse, so the server
    // is gone before the database it was opened on.
    DemoDatabase db;
    std::unique_ptr<appserver::AppServer> server;
};

TEST_F(ProvidersTest, OffersEveryProviderByNameInAnyLetterCase)
{
    const QStringList names = server->ProviderNames();
    // Nine suffixes with two providers each make 18, and the five names listed below make 23. A
    // provider added to or taken from the server changes this number.
    EXPECT_EQ(names.size(), 23);
    for (const QString &sfx : kSuffixes) {
        EXPECT_TRUE(names.contains(u"DtsPSel"_s + sfx));
        EXPECT_TRUE(names.contains(u"DtsPIns"_s + sfx));
    }
    for (const char16_t *n : {u"DtsPNmTavex", u"DtsPNmPrein", u"DtsGnEmpre", u"DtsPTemporal", u"DtsPGnDloge"})
        EXPECT_TRUE(names.contains(QString::fromUtf16(n)));
    // Compares addresses, not contents: a name in another letter case must lead to the very same
    // provider object, not to a second one like it.
    EXPECT_EQ(&server->Provider(u"dtspselprein"_s), &server->Provider(u"DtsPSelPrein"_s));
}

// Runs both providers of each pair twice, with the client's text and with an empty one, and
// expects the same columns and row count. With an empty text the provider has to fall back on a
// query of its own.
TEST_F(ProvidersTest, BudgetProvidersAnswerTheTableColumnsInOrderWithOrWithoutText)
{
    for (const QString &sfx : kSuffixes) {
        const QString table = u"NM_"_s + sfx.toUpper();
        // Count takes whatever follows FROM, so a table name can carry its WHERE clause.
        const int rows = db.Count(table + u" WHERE COD_EMPR = 1 AND ANO_PRES = 2025 AND SEC_PRES = 1"_s);
        // Without rows in the demo scenario the comparisons below would pass as 0 equal to 0 and
        // prove nothing.
        ASSERT_GT(rows, 0) << table.toStdString();
        for (const QString &kind : {u"DtsPSel"_s, u"DtsPIns"_s}) {
            data::IProvider &p = server->Provider(kind + sfx);
            const data::TDataPacket withText = p.GetRecords(budgetText(table), scenario(1, 2025, 1));
            EXPECT_EQ(columnNames(withText), tableColumns(table)) << table.toStdString();
            EXPECT_EQ(withText.RowCount(), rows);
            const data::TDataPacket own = p.GetRecords(QString(), scenario(1, 2025, 1));
            EXPECT_EQ(columnNames(own), tableColumns(table));
            EXPECT_EQ(own.RowCount(), rows);
            // The same text with another company must follow the parameter value. The expected
            // count comes from the database, so the check also holds if company 2 has no rows in
            // this table.
            EXPECT_EQ(p.GetRecords(budgetText(table), scenario(2, 2025, 1)).RowCount(),
                      db.Count(table + u" WHERE COD_EMPR = 2 AND ANO_PRES = 2025 AND SEC_PRES = 1"_s));
        }
    }
    // Kinds and sizes as the tables declare them.
    const data::TDataPacket prein = server->Provider(u"DtsPSelPrein"_s).GetRecords(budgetText(u"NM_PREIN"_s), scenario(1, 2025, 1));
    // The field is looked up by name, so these checks do not depend on the position of the column
    // in the table.
    const data::TFieldDef &usua = prein.Column(prein.IndexOf(u"ACT_USUA"_s));
    EXPECT_EQ(usua.DataType, db::ftFixedChar);
    EXPECT_EQ(usua.Size, 8);
    // Three numeric columns with three different kinds: a provider that answered all numbers as
    // one kind would fail at least two of these checks.
    EXPECT_EQ(prein.Column(prein.IndexOf(u"COD_EMPR"_s)).DataType, db::ftSmallint);
    EXPECT_EQ(prein.Column(prein.IndexOf(u"COD_NIV1"_s)).DataType, db::ftInteger);
    EXPECT_EQ(prein.Column(prein.IndexOf(u"COD_EMPL"_s)).DataType, db::ftFloat);
    // Tests for the family of date and time types, not for one exact kind, unlike the checks
    // above.
    EXPECT_TRUE(db::IsDateTimeType(prein.Column(prein.IndexOf(u"FEC_CORT"_s)).DataType));
    const data::TDataPacket precc = server->Provider(u"DtsPSelPrecc"_s).GetRecords(budgetText(u"NM_PRECC"_s), scenario(1, 2025, 1));
    const data::TFieldDef &carg = precc.Column(precc.IndexOf(u"COD_CARG"_s));
    EXPECT_EQ(carg.DataType, db::ftString);
    EXPECT_EQ(carg.Size, 6);
}

TEST_F(ProvidersTest, CompanyAndScenarioProvidersAnswerTheirColumns)
{
    // A text without placeholders goes with an empty parameter list.
    const data::TDataPacket all = server->Provider(u"DtsPNmTavex"_s).GetRecords(u"SELECT * FROM GN_EMPRE\r\n"_s, {});
    EXPECT_EQ(columnNames(all), tableColumns(u"GN_EMPRE"_s));
    EXPECT_EQ(all.RowCount(), 2);

    const QString preinText = u"SELECT DISTINCT ANO_PRES, SEC_PRES\r\n  FROM NM_PREIN\r\n WHERE COD_EMPR = :PSMCOD_EMPR AND\r\n"
                              u"       ANO_PRES = :PSMANO_PRES AND\r\n       SEC_PRES = :PSMSEC_PRES\r\n"_s;
    data::IProvider &prein = server->Provider(u"DtsPNmPrein"_s);
    // The query is DISTINCT over year and sequence, and the parameters fix both, so however many
    // rows the scenario has they collapse into one: 2025 and 2.
    const data::TDataPacket picked = prein.GetRecords(preinText, scenario(1, 2025, 2));
    EXPECT_EQ(columnNames(picked), (QStringList{u"ANO_PRES"_s, u"SEC_PRES"_s}));
    ASSERT_EQ(picked.RowCount(), 1);
    EXPECT_EQ(picked.AsInt(0, 1), 2);
    // A scenario that does not exist gives an empty packet, not an error.
    EXPECT_EQ(prein.GetRecords(preinText, scenario(1, 2025, 9)).RowCount(), 0);

    data::TParams company;
    // The name is PSM_COD_EMPR, with an underscore after PSM, while scenario() creates
    // PSMCOD_EMPR. The two are different parameters, so scenario() cannot be used for this
    // provider.
    company.CreateParam(db::ftSmallint, u"PSM_COD_EMPR"_s, data::ptInput).SetAsSmallInt(2);
    const data::TDataPacket head = server->Provider(u"DtsGnEmpre"_s).GetRecords(QString(), company);
    // This provider gets no text and answers a fixed list of six columns. The checks below address
    // them by index in this order: 0 is COD_EMPR, 2 is NOM_EMPR, 3 is BMP_REPO, 4 is NIT_EMPR.
    EXPECT_EQ(columnNames(head), (QStringList{u"COD_EMPR"_s, u"INI_EMPR"_s, u"NOM_EMPR"_s, u"BMP_REPO"_s,
                                              u"NIT_EMPR"_s, u"PAI_EMPR"_s}));
    ASSERT_EQ(head.RowCount(), 1);
    EXPECT_EQ(head.AsInt(0, 0), 2);
    // Both sides are trimmed so that padding blanks in the stored name do not decide the result.
    EXPECT_EQ(head.AsText(0, 2).trimmed(), db.Scalar(u"SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 2"_s).trimmed());
    EXPECT_EQ(head.Column(1).DataType, db::ftFixedChar);
    EXPECT_EQ(head.Column(2).Size, 80);
    EXPECT_TRUE(db::IsBinaryType(head.Column(3).DataType));
    EXPECT_FALSE(head.AsBytes(0, 3).isEmpty());
    EXPECT_EQ(head.Column(4).DataType, db::ftFloat);
    // A missing parameter must raise an error that names it; an empty packet would look like a
    // company that does not exist.
    EXPECT_EQ(errorOf([&] { server->Provider(u"DtsGnEmpre"_s).GetRecords(QString(), {}); }),
              u"El proveedor \"DtsGnEmpre\" necesita el parámetro PSM_COD_EMPR."_s);
}

TEST_F(ProvidersTest, SessionLogProviderReadsTheLogOfCompanyAndNumberByProgram)
{
    // RMT_ERRO is not among the inserted columns, so the database has to number the rows itself;
    // the order check in read depends on those numbers.
    const QString insert = u"INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG,"
                           u" FEC_PROC, RMT_THRD, TXT_ERRO) VALUES ('DEMO', '2025-01-02 10:00:00.000', 'A', :E, :L,"
                           u" 'DEMO', :P, '2025-01-02 00:00:00.000', 0, :T)"_s;
    // Three rows belong to company 1 and number 500. The fourth differs only in number and text,
    // the fifth in company and text, so a filter that ignored either value would let an extra text
    // through.
    db.Exec(insert, {1, 500, u"VNmTavex"_s, u"primera"_s});
    db.Exec(insert, {1, 500, u"OTRO"_s, u"segunda"_s});
    db.Exec(insert, {1, 500, u"VNmTavex"_s, u"tercera"_s});
    db.Exec(insert, {1, 501, u"VNmTavex"_s, u"otra sesión"_s});
    db.Exec(insert, {2, 500, u"VNmTavex"_s, u"otra empresa"_s});

    data::IProvider &log = server->Provider(u"DtsPGnDloge"_s);
    // Reads the log of company 1 and number 500 with the given program filter and returns the
    // TXT_ERRO texts in the order answered. It takes a Variant so that a null can be sent as well
    // as a text.
    auto read = [&](const rtl::Variant &program) {
        data::TParams p;
        p.CreateParam(db::ftSmallint, u"PSM_COD_EMPR"_s, data::ptInput).SetAsSmallInt(1);
        p.CreateParam(db::ftInteger, u"PIN_RMT_LOGP"_s, data::ptInput).SetAsInteger(500);
        p.CreateParam(db::ftString, u"PST_COD_PROG"_s, data::ptInput).SetValue(program);
        QStringList texts;
        const data::TDataPacket rows = log.GetRecords(QString(), p);
        EXPECT_EQ(columnNames(rows), (QStringList{u"COD_EMPR"_s, u"RMT_LOGP"_s, u"COD_USUA"_s, u"COD_PROG"_s,
                                                  u"FEC_PROC"_s, u"RMT_ERRO"_s, u"TXT_ERRO"_s}));
        for (int r = 0; r < rows.RowCount(); ++r) {
            texts.append(rows.AsText(r, 6));
            // The first row has no row before it to compare with. RMT_ERRO, column 5, must grow
            // strictly from row to row, which is what allows the texts to be compared as an
            // ordered list.
            if (r > 0) {
                EXPECT_LT(rows.AsInt(r - 1, 5), rows.AsInt(r, 5));
            }
        }
        return texts;
    };
    const QStringList all{u"primera"_s, u"segunda"_s, u"tercera"_s};
    EXPECT_EQ(read(rtl::Variant::Null()), all);
    // A program made of blanks counts as no filter, just like null.
    EXPECT_EQ(read(u"   "_s), all);
    // The filter is trimmed and matched without regard to letter case: " vnmtavex " finds the two
    // rows of VNmTavex and leaves out the one of OTRO.
    EXPECT_EQ(read(u" vnmtavex "_s), (QStringList{u"primera"_s, u"tercera"_s}));
    EXPECT_EQ(read(u"NADA"_s), QStringList());

    // The list is built by a lambda called on the spot and has no PST_COD_PROG at all. Leaving the
    // parameter out must work like sending null, so the three rows come back.
    const data::TDataPacket rows = log.GetRecords(QString(), [] {
        data::TParams p;
        p.CreateParam(db::ftSmallint, u"PSM_COD_EMPR"_s).SetAsSmallInt(1);
        p.CreateParam(db::ftInteger, u"PIN_RMT_LOGP"_s).SetAsInteger(500);
        return p;
    }());
    EXPECT_EQ(rows.RowCount(), 3);
    EXPECT_EQ(rows.Column(0).DataType, db::ftSmallint);
    EXPECT_EQ(rows.Column(1).DataType, db::ftInteger);
    EXPECT_EQ(rows.Column(2).DataType, db::ftFixedChar);
    EXPECT_EQ(rows.Column(3).Size, 8);
    EXPECT_TRUE(db::IsDateTimeType(rows.Column(4).DataType));
    EXPECT_EQ(rows.Column(5).DataType, db::ftInteger);
    EXPECT_EQ(rows.Column(6).DataType, db::ftMemo);
}

// Copies the rows of scenario 2025/1 to 2031/4 through the insert provider, reads them back
// through the select provider and compares them cell by cell, for all nine tables.
TEST_F(ProvidersTest, EachBudgetTableRoundTripsItsRowsColumnByColumn)
{
    for (const QString &sfx : kSuffixes) {
        const QString table = u"NM_"_s + sfx.toUpper();
        data::IProvider &sel = server->Provider(u"DtsPSel"_s + sfx);
        data::IProvider &ins = server->Provider(u"DtsPIns"_s + sfx);
        const data::TDataPacket source = sel.GetRecords(budgetText(table), scenario(1, 2025, 1));
        ASSERT_GT(source.RowCount(), 0);
        // The target scenario must be empty beforehand, or the row count read back would include
        // rows this test did not write.
        EXPECT_EQ(ins.GetRecords(budgetText(table), scenario(1, 2031, 4)).RowCount(), 0);

        // Built from the columns of source, so one column index is valid in both packets, and in
        // back once its column names have been compared.
        data::TDataPacket copy(source.Columns());
        const int year = copy.IndexOf(u"ANO_PRES"_s);
        const int sequence = copy.IndexOf(u"SEC_PRES"_s);
        for (int r = 0; r < source.RowCount(); ++r) {
            // Year and sequence are changed in each copied row so that it does not collide with
            // its original under the unique key of the table.
            const int row = copy.AppendRowFrom(source, r);
            copy.SetInt(row, year, 2031);
            copy.SetInt(row, sequence, 4);
        }
        const data::TApplyResult result = ins.ApplyInserts(copy, -1);
        EXPECT_EQ(result.Processed, source.RowCount()) << table.toStdString();
        // The message falls back to an empty string because Errors[0] may not be touched while the
        // list is empty.
        EXPECT_EQ(result.Failed(), 0) << (result.Errors.empty() ? std::string() : result.Errors[0].Message.toStdString());

        const data::TDataPacket back = sel.GetRecords(budgetText(table), scenario(1, 2031, 4));
        ASSERT_EQ(back.RowCount(), source.RowCount()) << table.toStdString();
        ASSERT_EQ(columnNames(back), columnNames(source));
        // Rows come in no set order (no ORDER BY): each row read back is matched to its source.
        auto signature = [&](const data::TDataPacket &p, int r) {
            // Joins the cells of a row into one text, leaving out the two columns that were
            // changed on purpose. Null is written as a mark of its own so that it does not pass
            // for an empty string.
            QStringList cells;
            for (int c = 0; c < p.ColumnCount(); ++c)
                if (c != year && c != sequence)
                    cells.append(p.IsNull(r, c) ? u"<null>"_s : p.AsText(r, c));
            return cells.join(u'|');
        };
        // A multi-hash, because two source rows may differ in nothing that the signature shows and
        // would then share a key.
        QMultiHash<QString, int> sourceRows;
        for (int r = 0; r < source.RowCount(); ++r)
            sourceRows.insert(signature(source, r), r);
        for (int r = 0; r < back.RowCount(); ++r) {
            const QString key = signature(back, r);
            ASSERT_TRUE(sourceRows.contains(key)) << table.toStdString() << " row " << r << ": " << key.toStdString();
            const int from = sourceRows.value(key);
            // Takes out only the pair that was matched. With two equal source rows, the first
            // match leaves the second for another row read back, so no source row serves twice.
            sourceRows.remove(key, from);
            for (int c = 0; c < back.ColumnCount(); ++c) {
                if (c == year || c == sequence)
                    continue;
                // The signature compared texts only. Here the null flag and the value itself are
                // compared, which also shows a value that prints alike but came back different.
                EXPECT_EQ(back.IsNull(r, c), source.IsNull(from, c)) << table.toStdString() << " " << back.Column(c).Name.toStdString();
                EXPECT_TRUE(back.Value(r, c) == source.Value(from, c))
                    << table.toStdString() << " row " << r << " " << back.Column(c).Name.toStdString() << ": "
                    << back.AsText(r, c).toStdString() << " != " << source.AsText(from, c).toStdString();
            }
        }
        // The year was skipped in the loop above, so the first row confirms that the new key was
        // stored.
        EXPECT_EQ(back.AsInt(0, year), 2031);
    }
}

// Sends a batch of three rows, of which the first and last already exist. The good row in between
// must be written, and each refusal must be reported with its place in the batch.
TEST_F(ProvidersTest, DuplicateRowIsRefusedWithTheDatabaseMessageAndOthersStillWritten)
{
    data::IProvider &sel = server->Provider(u"DtsPSelPreem"_s);
    data::IProvider &ins = server->Provider(u"DtsPInsPreem"_s);
    const data::TDataPacket source = sel.GetRecords(budgetText(u"NM_PREEM"_s), scenario(1, 2025, 1));
    // The batch uses source rows 0 and 1.
    ASSERT_GE(source.RowCount(), 2);
    const int before = db.Count(u"NM_PREEM"_s);

    data::TDataPacket rows(source.Columns());
    rows.AppendRowFrom(source, 0);                      // already in the table
    const int fresh = rows.AppendRowFrom(source, 1);
    // A sequence of 7 gives this row a key that is not in the table yet.
    rows.SetInt(fresh, rows.IndexOf(u"SEC_PRES"_s), 7);
    rows.AppendRowFrom(source, 1);                      // already in the table
    // With -1 the run goes on past refused rows: row 0 fails, row 1 is written, row 2 fails, and
    // all three count as processed.
    const data::TApplyResult r = ins.ApplyInserts(rows, -1);
    EXPECT_EQ(r.Processed, 3);
    ASSERT_EQ(r.Failed(), 2);
    // Row is the index in the packet that was sent, not a position in the table or among the
    // errors.
    EXPECT_EQ(r.Errors[0].Row, 0);
    EXPECT_EQ(r.Errors[1].Row, 2);
    EXPECT_TRUE(r.Errors[0].Message.contains(testdb::Pick(u"UNIQUE constraint failed"_s, u"duplicate key"_s)))
        << r.Errors[0].Message.toStdString();
    EXPECT_EQ(db.Count(u"NM_PREEM"_s), before + 1);
    EXPECT_EQ(db.Count(u"NM_PREEM WHERE SEC_PRES = 7"_s), 1);

    // The same writer serves the next apply.
    rows.SetInt(0, rows.IndexOf(u"SEC_PRES"_s), 8);
    // Row 0 now has sequence 8 and goes in. Row 1 was stored with sequence 7 by the first apply,
    // so this time it is a duplicate, and row 2 still is one: two failures again, though not the
    // same two.
    EXPECT_EQ(ins.ApplyInserts(rows, -1).Failed(), 2);
    EXPECT_EQ(db.Count(u"NM_PREEM WHERE SEC_PRES = 8"_s), 1);
}

// An insert that sent an explicit NULL would store it and bypass the default of the column.
// MAN_MACP has the default N and TAS_CONV has none, so the pair tells a column left out from one
// filled with null.
TEST_F(ProvidersTest, NullCellsAreLeftToTheColumnDefault)
{
    data::IProvider &sel = server->Provider(u"DtsPSelPrepa"_s);
    const data::TDataPacket source = sel.GetRecords(budgetText(u"NM_PREPA"_s), scenario(1, 2025, 1));
    data::TDataPacket row(source.Columns());
    row.AppendRowFrom(source, 0);
    // The new year keeps the row from colliding with the one it was copied from.
    row.SetInt(0, row.IndexOf(u"ANO_PRES"_s), 2040);
    row.SetNull(0, row.IndexOf(u"MAN_MACP"_s));
    row.SetNull(0, row.IndexOf(u"TAS_CONV"_s));
    EXPECT_EQ(server->Provider(u"DtsPInsPrepa"_s).ApplyInserts(row, -1).Failed(), 0);
    EXPECT_EQ(db.Scalar(u"SELECT MAN_MACP FROM NM_PREPA WHERE ANO_PRES = 2040"_s), u"N"_s);
    EXPECT_EQ(db.Count(u"NM_PREPA WHERE ANO_PRES = 2040 AND TAS_CONV IS NULL"_s), 1);
}

// Runs a table of statements through the provider that takes free text, checks the exact refusal
// of each, and then looks directly in the database to see that nothing changed.
TEST_F(ProvidersTest, LookupProviderRunsOnlyReadingStatements)
{
    data::IProvider &temporal = server->Provider(u"DtsPTemporal"_s);
    const data::TDataPacket paises = temporal.GetRecords(u"select cod_pais, nom_pais from gn_paise where cod_pais > 0\r\n"_s, {});
    // The columns come back in lower case, as the query wrote them, not in the capitals of the
    // table queries above.
    EXPECT_EQ(columnNames(paises), (QStringList{u"cod_pais"_s, u"nom_pais"_s}));
    EXPECT_EQ(paises.RowCount(), db.Count(u"gn_paise WHERE cod_pais > 0"_s));
    // A statement that starts with WITH may read or write. This one is served, while the WITH that
    // ends in DELETE is refused below, so the first word cannot be what decides.
    EXPECT_EQ(temporal.GetRecords(u"WITH x AS (SELECT 1 AS n) SELECT n FROM x"_s, {}).AsInt(0, 0), 1);

    const QString refused = u"El proveedor \"DtsPTemporal\" solo ejecuta consultas de lectura: la sentencia fue "
                            u"rechazada porque modificaría la base de datos."_s;
    const QString several = u"El proveedor \"DtsPTemporal\" ejecuta una sola sentencia por consulta: el texto "
                            u"recibido contiene varias."_s;
    auto function = [](const char16_t *name) {
        return u"El proveedor \"DtsPTemporal\" no admite la función %1: la sentencia fue rechazada."_s
            .arg(QString::fromUtf16(name));
    };
    // The messages are kept in named variables because the case table holds references to them,
    // and they must live as long as it does.
    const QString fts3 = function(u"fts3_tokenizer");
    const QString loadExtension = function(u"load_extension");
    const QString randomBlob = function(u"randomblob");
    const QString version = function(u"sqlite_version");
    const QString failedLogins = u"El proveedor \"DtsPTemporal\" no da acceso a la tabla GN_INTEN del servidor de "
                                 u"aplicaciones: la sentencia fue rechazada."_s;
    // What the engine itself refuses: on SQLite its authorizer, on PostgreSQL a read-only
    // transaction as the reading role (several statements in one text are refused by the
    // server's protocol, in its own words; SQLite's functions and statements are none of it).
    const bool pg = testdb::OnPg();
    // onPg marks the rows whose exact message must also appear on PostgreSQL. In a text with two
    // statements the writing one decides: "SELECT ...; DELETE ..." gets the reading message, while
    // "SELECT 1; SELECT 2" gets the one about several statements.
    const struct { const char16_t *sql; const QString &message; bool onPg; } cases[] = {
        {u"SELECT hex(fts3_tokenizer('simple'))", fts3, false},
        {u"SELECT fts3_tokenizer('evil', x'4141414141414141')", fts3, false},
        {u"SELECT load_extension('libnada')", loadExtension, false},
        {u"SELECT randomblob(300000000)", randomBlob, false},
        {u"SELECT COD_EMPR FROM GN_EMPRE WHERE NOM_EMPR <> sqlite_version()", version, false},
        {u"SELECT COUNT(*) FROM GN_INTEN", failedLogins, false},
        {u"UPDATE GN_EMPRE SET NOM_EMPR = 'X'", refused, true},
        {u"DELETE FROM GN_EMPRE", refused, true},
        {u"SELECT * FROM GN_EMPRE; DELETE FROM GN_EMPRE", refused, false},
        {u"SELECT * FROM GN_EMPRE;\r\nDELETE FROM GN_EMPRE WHERE COD_EMPR = 1;", refused, false},
        {u"INSERT INTO gn_paise (cod_pais) VALUES (999)", refused, true},
        {u"WITH x AS (SELECT 1) DELETE FROM GN_EMPRE", refused, true},
        {u"CREATE TABLE T_NUEVA (A INTEGER)", refused, true},
        {u"DROP TABLE GN_EMPRE", refused, true},
        {u"PRAGMA query_only = 0", refused, false},
        {u"PRAGMA journal_mode = DELETE", refused, false},
        {u"ATTACH DATABASE 'otra.db' AS otra", refused, false},
        {u"BEGIN", refused, false},
        {u"VACUUM", refused, false},
        {u"SELECT 1; SELECT 2", several, false},
        {u"CREATE TEMP TABLE T_NUEVA (A INTEGER)", refused, true},
    };
    // The second round shows that a refusal leaves nothing behind that changes the answer to the
    // same text.
    for (int round = 0; round < 2; ++round)
        for (const auto &c : cases) {
            // For these rows PostgreSQL has its own wording or may even accept the text, so an
            // error is required only where a semicolon separates or ends statements. The text is
            // run in any case, so that its effects would show in the counts below.
            if (pg && !c.onPg) {
                const QString error = errorOf([&] { temporal.GetRecords(QString::fromUtf16(c.sql), {}); });
                if (QStringView(c.sql).contains(u';'))
                    EXPECT_FALSE(error.isEmpty()) << QString::fromUtf16(c.sql).toStdString();
                continue;
            }
            EXPECT_EQ(errorOf([&] { temporal.GetRecords(QString::fromUtf16(c.sql), {}); }), c.message)
                << QString::fromUtf16(c.sql).toStdString();
        }
    if (pg) {
        // Nothing a text sets outlives its transaction: neither a writing role nor writing
        // transactions, nor an ended transaction.
        for (const char16_t *escape : {u"SET ROLE norvia_usuarios", u"SELECT set_config('role', 'norvia_usuarios', false)",
                                       u"SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE", u"RESET ALL",
                                       u"COMMIT"}) {
            // The outcome of the text itself is ignored, since it may be accepted or refused. What
            // counts is that the DELETE after it is still refused with the same message.
            errorOf([&] { temporal.GetRecords(QString::fromUtf16(escape), {}); });
            EXPECT_EQ(errorOf([&] { temporal.GetRecords(u"DELETE FROM GN_EMPRE"_s, {}); }), refused)
                << QString::fromUtf16(escape).toStdString();
        }
        // The reading role reads neither the server's own tables nor its password verifiers;
        // a text runs under the server's time limit.
        for (const char16_t *secret : {u"SELECT COD_USUA FROM GN_USUAR", u"SELECT COUNT(*) FROM GN_SESIO",
                                       u"SELECT COUNT(*) FROM GN_INTEN", u"SELECT rolpassword FROM pg_authid",
                                       u"SELECT passwd FROM pg_shadow"})
            EXPECT_TRUE(errorOf([&] { temporal.GetRecords(QString::fromUtf16(secret), {}); }).contains(u"permission denied"_s))
                << QString::fromUtf16(secret).toStdString();
        // PostgreSQL reports statement_timeout in milliseconds, so 15000 is a limit of 15 seconds.
        EXPECT_EQ(temporal.GetRecords(u"SELECT setting FROM pg_settings WHERE name = 'statement_timeout'"_s, {})
                      .AsText(0, 0), u"15000"_s);
    }
    // Read through db and not through the provider: both companies are still there, and the counts
    // below show no new table and no new country row.
    EXPECT_EQ(db.Count(u"GN_EMPRE"_s), 2);
    EXPECT_EQ(db.Count(testdb::Pick(u"sqlite_master WHERE name = 'T_NUEVA'"_s,
                                    u"pg_class WHERE relname = 't_nueva'"_s)), 0);
    EXPECT_EQ(db.Count(u"gn_paise WHERE cod_pais = 999"_s), 0);

    // The client-text budget providers are held to reading too.
    EXPECT_EQ(errorOf([&] { server->Provider(u"DtsPSelPrein"_s).GetRecords(u"DELETE FROM NM_PREIN"_s, {}); }),
              u"El proveedor \"DtsPSelPrein\" solo ejecuta consultas de lectura: la sentencia fue rechazada porque "
              u"modificaría la base de datos."_s);
    EXPECT_GT(db.Count(u"NM_PREIN"_s), 0);

    if (!pg) {
        // Password hashes never reach a client query.
        const data::TDataPacket users = temporal.GetRecords(u"SELECT COD_USUA, HSH_CLAV FROM GN_USUAR"_s, {});
        // This query is answered, not refused as one on GN_INTEN is: the user row comes, with the
        // HSH_CLAV column null.
        ASSERT_EQ(users.RowCount(), 1);
        EXPECT_TRUE(users.IsNull(0, 1));
    }

    // The known functions serve as ever.
    if (!pg)
        EXPECT_EQ(temporal.GetRecords(u"SELECT UPPER(TRIM(' a ')) || CHR(66) || substr('xyz', 2) || abs(-1) ||"
                                      u" strftime('%Y', '2025-03-01') || round(2.5) || COALESCE(NULL, 'c')"_s, {})
                      .AsText(0, 0),
                  u"AByz120253.0c"_s);

    // Describing the schema is reading.
    EXPECT_EQ(temporal.GetRecords(testdb::Pick(u"PRAGMA table_info(GN_EMPRE)"_s,
                                               u"SELECT * FROM information_schema.columns WHERE table_name = 'gn_empre'"_s),
                                  {}).RowCount(), 9);

    // Still usable.
    EXPECT_EQ(temporal.GetRecords(u"SELECT COUNT(*) FROM GN_EMPRE"_s, {}).AsInt(0, 0), 2);
}

// Lowers the three limits and gives each kind of query that passes one of them, expecting the
// message of that limit and no partial result.
TEST_F(ProvidersTest, ClientQueriesStopAtTheTimeRowAndSizeLimits)
{
    // The variables are set before the server is opened again below, so that it starts with these
    // limits in place.
    const EnvScope seconds("NORVIA_QUERY_SECONDS", "0.3");
    const EnvScope rows("NORVIA_QUERY_ROWS", "1000");
    const EnvScope megabytes("NORVIA_QUERY_MEGABYTES", "1");
    // The server from SetUp was opened before the variables were set. It is dropped first, because
    // a plain assignment would open the new one while the old one was still alive.
    server.reset();
    server = appserver::OpenServer(db.path, u"DBNorvia"_s, db.user, db.password, 1);
    data::IProvider &temporal = server->Provider(u"DtsPTemporal"_s);
    const QString time = u"La consulta se detuvo al pasar 0.3 s, el tiempo máximo del servidor de aplicaciones; "
                         u"acótela con más condiciones."_s;
    const QString size = u"La consulta devuelve más de 1 MB de datos, el límite del servidor de aplicaciones; "
                         u"acótela con más condiciones."_s;
    // The limit itself is allowed: 1001 rows are too many, while the query with exactly 1000 at
    // the end of the test gets them all.
    const QString rowLimit = u"La consulta devuelve más de 1000 filas, el límite del servidor de aplicaciones; acótela "
                             u"con más condiciones."_s;
    // A null onPg means that the same text serves both engines. The endless COUNT gives no row to
    // count, so time must stop it. The doubling text passes 1 MB in a single value, after 20 steps
    // at 1,048,576 characters. The last case has 900 rows, under the row limit, but 900 times 2000
    // is 1,800,000 characters.
    const struct { const char16_t *sql; const char16_t *onPg; QString message; } cases[] = {
        {u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c",
         u"SELECT x FROM generate_series(1, 2000) x", rowLimit},
        {u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT COUNT(*) FROM c",
         u"SELECT pg_sleep(5)", time},
        {u"SELECT COUNT(*) FROM gn_divip a, gn_divip b, gn_divip c, gn_divip d, gn_divip e, gn_divip f", nullptr, time},
        {u"WITH RECURSIVE c(s) AS (SELECT 'x' UNION ALL SELECT s || s FROM c) SELECT max(s) FROM c",
         u"SELECT repeat('x', 2000000)", size},
        {u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 900)"
         u" SELECT printf('%.*c', 2000, 'x') FROM c", u"SELECT repeat('x', 2000) FROM generate_series(1, 900)", size},
    };
    // The second round shows that the provider still works, and still applies the limits, after a
    // query was cut short.
    for (int round = 0; round < 2; ++round)
        for (const auto &c : cases) {
            const QString sql = QString::fromUtf16(testdb::OnPg() && c.onPg ? c.onPg : c.sql);
            EXPECT_EQ(errorOf([&] { temporal.GetRecords(sql, {}); }), c.message) << sql.toStdString();
        }
    // Within the limits every row comes.
    EXPECT_EQ(temporal.GetRecords(testdb::Pick(u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 1000)"
                                               u" SELECT x FROM c"_s,
                                               u"SELECT x FROM generate_series(1, 1000) x"_s), {}).RowCount(), 1000);
    // A budget provider running its own text still answers all its rows under the lowered limits.
    EXPECT_EQ(server->Provider(u"DtsPSelPreem"_s).GetRecords(QString(), scenario(1, 2025, 1)).RowCount(),
              db.Count(u"NM_PREEM WHERE COD_EMPR = 1 AND ANO_PRES = 2025 AND SEC_PRES = 1"_s));
}

TEST_F(ProvidersTest, BadInputRaisesTheServerMessageAndTheServerStaysUsable)
{
    // Provider returns a reference and so has no null to answer with; an unknown name has to
    // raise.
    EXPECT_EQ(errorOf([&] { server->Provider(u"DtsPNada"_s); }),
              u"El servidor de aplicaciones no tiene el proveedor \"DtsPNada\"."_s);
    data::IProvider &temporal = server->Provider(u"DtsPTemporal"_s);
    // Only a part of the message is compared, because the wording comes from the database engine
    // and differs between the two.
    EXPECT_TRUE(errorOf([&] { temporal.GetRecords(u"SELECT * FROM NO_EXISTE"_s, {}); })
                    .contains(testdb::Pick(u"no such table"_s, u"does not exist"_s)));
    EXPECT_TRUE(errorOf([&] { temporal.GetRecords(u"SELEC mal"_s, {}); }).contains(u"syntax error"_s));
    // Unlike the budget providers, this one has no query of its own to fall back on, so an empty
    // text is an error.
    EXPECT_EQ(errorOf([&] { temporal.GetRecords(QString(), {}); }),
              u"El proveedor \"DtsPTemporal\" no recibió el texto de la consulta."_s);
    // The refusal does not depend on the rows: even an empty packet raises it.
    EXPECT_EQ(errorOf([&] { temporal.ApplyInserts(data::TDataPacket(), -1); }),
              u"El proveedor \"DtsPTemporal\" no graba registros: solo atiende consultas."_s);
    // A parameter the client did not send.
    EXPECT_FALSE(errorOf([&] { server->Provider(u"DtsPSelPrein"_s).GetRecords(budgetText(u"NM_PREIN"_s), {}); }).isEmpty());

    // The provider that has just failed for lack of parameters must answer in full once they are
    // given.
    EXPECT_EQ(server->Provider(u"DtsPSelPrein"_s).GetRecords(budgetText(u"NM_PREIN"_s), scenario(1, 2025, 1)).RowCount(),
              db.Count(u"NM_PREIN WHERE COD_EMPR = 1 AND ANO_PRES = 2025 AND SEC_PRES = 1"_s));
}

} // namespace
