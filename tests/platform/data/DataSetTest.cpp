/*
 * Checks the cursor, search, filter, event and posting behaviour of a dataset. The first three
 * tests open cds on a nine-row table through a provider, so their expected names, positions and
 * counts depend on the rows and the order set up in the fixture. The last two build a dataset in
 * memory from field definitions and follow a row through Append or Insert, the new-row handler,
 * assignment and Post, including the state left behind when a step raises.
 */
#include "TestDb.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/SmallintField.h"
#include "platform/data/StringField.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace data;

namespace {

class DataSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.exec(u"CREATE TABLE gn_divip (orden INTEGER, cod_pais SMALLINT, cod_dpto SMALLINT, cod_mpio SMALLINT, "
                u"cod_loca SMALLINT, nom_mpio VARCHAR(30))"_s);
        // The order matters to the tests: Antioquia is row 2, Apure row 8, and the row without a
        // name comes last.
        const char16_t *rows[] = {
            u"(170, 0, 0, 0, 'Colombia raíz')", u"(170, 5, 0, 0, 'Antioquia')", u"(170, 5, 1, 0, 'Medellín')",
            u"(170, 5, 2, 0, 'Abejorral')", u"(170, 11, 0, 0, 'Bogotá')", u"(170, 11, 1, 0, 'Bogotá D.C.')",
            u"(170, 11, 1, 3, 'Usaquén')", u"(862, 5, 0, 0, 'Apure')", u"(862, 5, 1, 0, NULL)",
        };
        int order = 0;
        // mid(1) drops the opening parenthesis so that the running number can go in front: the
        // second row becomes (2, 170, 5, 0, 0, 'Antioquia').
        for (const char16_t *r : rows)
            db.exec(u"INSERT INTO gn_divip VALUES (%1, "_s.arg(++order) + QString::fromUtf16(r).mid(1));
        provider = std::make_unique<TableProvider>(*db.conn, u"gn_divip"_s);
        cds.SetName(u"QryMpio"_s);
        cds.SetProvider(provider.get());
        // orden is not among the selected columns, but sorting by it fixes the row positions the
        // tests rely on.
        cds.SetCommandText(u"select cod_pais, cod_dpto, cod_mpio, cod_loca, nom_mpio from gn_divip order by orden\r\n"_s);
    }
    TempDb db;
    std::unique_ptr<TableProvider> provider;
    TClientDataSet cds;
};

TEST_F(DataSetTest, NavigationVisitsEveryRowOnce)
{
    cds.Open();
    EXPECT_TRUE(cds.Bof());
    EXPECT_FALSE(cds.Eof());
    EXPECT_EQ(cds.RecordCount(), 9);
    int visited = 0;
    for (cds.First(); !cds.Eof(); cds.Next())
        ++visited;
    EXPECT_EQ(visited, 9);
    // Next past the last row sets Eof without leaving that row, so its fields can still be read
    // and Prior moves to row 8.
    EXPECT_EQ(cds.FieldByName(u"nom_mpio"_s)->AsString(), QString()); // last row, null name
    cds.Prior();
    EXPECT_EQ(cds.FieldByName(u"nom_mpio"_s)->AsString(), u"Apure"_s);
    EXPECT_EQ(cds.RecNo(), 8);
    cds.Last();
    EXPECT_TRUE(cds.Eof());
    cds.First();
    // Prior on row 1 stays there and sets Bof.
    cds.Prior();
    EXPECT_TRUE(cds.Bof());
    EXPECT_EQ(cds.RecNo(), 1);
}

TEST_F(DataSetTest, LocateOptions)
{
    cds.Open();
    struct Case { QString keys; rtl::Variant values; TLocateOptions options; bool found; QString name; };
    // Values match across types: a short, a double and the text 862 find SMALLINT columns. The
    // first matching row wins, so 862 gives Apure and not the unnamed row after it. Without
    // options text must match whole and in case; loPartialKey accepts a beginning, and the two
    // options combine. Null finds the row whose name is null.
    const Case cases[] = {
        {u"cod_pais;cod_dpto;cod_mpio"_s, rtl::Variant::Array({rtl::Variant(170), rtl::Variant(5), rtl::Variant(2)}), 0, true, u"Abejorral"_s},
        {u"cod_pais;cod_dpto"_s, rtl::Variant::Array({rtl::Variant(short(862)), rtl::Variant(5.0)}), 0, true, u"Apure"_s},
        {u"cod_pais"_s, rtl::Variant(u"862"_s), 0, true, u"Apure"_s},
        {u"nom_mpio"_s, rtl::Variant(u"bogotá"_s), 0, false, QString()},
        {u"nom_mpio"_s, rtl::Variant(u"bogotá"_s), loCaseInsensitive, true, u"Bogotá"_s},
        {u"nom_mpio"_s, rtl::Variant(u"Bogotá D"_s), 0, false, QString()},
        {u"nom_mpio"_s, rtl::Variant(u"Bogotá D"_s), loPartialKey, true, u"Bogotá D.C."_s},
        {u"NOM_MPIO"_s, rtl::Variant(u"me"_s), loCaseInsensitive | loPartialKey, true, u"Medellín"_s},
        {u"cod_pais;cod_dpto;cod_mpio"_s, rtl::Variant::Array({rtl::Variant(170), rtl::Variant(99), rtl::Variant(1)}), 0, false, QString()},
        {u"nom_mpio"_s, rtl::Variant::Null(), 0, true, QString()},
    };
    for (const Case &c : cases) {
        cds.First();
        cds.Next(); // start elsewhere: a miss keeps this row
        const bool found = cds.Locate(c.keys, c.values, c.options);
        EXPECT_EQ(found, c.found) << c.keys.toStdString() << " " << rtl::VarToStr(c.values.IsArray() ? c.values[0] : c.values).toStdString();
        if (found)
            EXPECT_EQ(cds.FieldByName(u"nom_mpio"_s)->AsString(), c.name);
        else
            EXPECT_EQ(cds.RecNo(), 2);
    }
    // An unknown column is an error, not a miss.
    EXPECT_THROW(cds.Locate(u"no_existe"_s, rtl::Variant(1)), rtl::EDatabaseError);
}

TEST_F(DataSetTest, FilterKeepsMatchingRowsAndLocateSeesOnlyThem)
{
    struct Case { QString filter; int count; };
    // A null name satisfies no comparison: < 'B' gives Antioquia, Abejorral and Apure, so 3 and
    // not 4.
    const Case cases[] = {
        {u"cod_mpio > 0"_s, 5},
        {u"cod_mpio >0 and cod_loca = 0"_s, 4},
        {u"cod_dpto <> 5"_s, 4},
        {u"cod_dpto >= 11 AND cod_pais <= 170"_s, 3},
        {u"nom_mpio = 'Bogotá'"_s, 1},
        {u"nom_mpio < 'B'"_s, 3},
        {u"cod_pais = 1"_s, 0},
        {u""_s, 9},
    };
    for (const Case &c : cases) {
        cds.Close();
        cds.SetFilter(c.filter);
        cds.SetFiltered(true);
        cds.Open();
        EXPECT_EQ(cds.RecordCount(), c.count) << c.filter.toStdString();
        int walked = 0;
        for (cds.First(); !cds.Eof(); cds.Next())
            ++walked;
        EXPECT_EQ(walked, c.count) << c.filter.toStdString();
    }
    // From here the dataset stays open: a new filter, or switching filtering off, takes effect at
    // once without reopening.
    cds.SetFilter(u"cod_mpio > 0"_s);
    EXPECT_FALSE(cds.Locate(u"cod_mpio"_s, rtl::Variant(0)));
    cds.SetFiltered(false);
    EXPECT_EQ(cds.RecordCount(), 9);
    EXPECT_TRUE(cds.Locate(u"cod_mpio"_s, rtl::Variant(0)));

    cds.SetFilter(u"cod_loca > 0"_s);
    cds.SetFiltered(true);
    // These are a missing operand, an unknown operator, the unsupported word or, an unknown column
    // and an unclosed quote. The old filter survives the exception, so Usaquén remains the one
    // visible row.
    for (const QString &bad : {u"cod_mpio >"_s, u"cod_mpio ~ 3"_s, u"cod_mpio > 0 or cod_loca = 1"_s, u"nada > 0"_s, u"nom_mpio = 'x"_s}) {
        EXPECT_THROW(cds.SetFilter(bad), rtl::EDatabaseError) << bad.toStdString();
        EXPECT_EQ(cds.Filter(), u"cod_loca > 0"_s); // the previous filter stays
        EXPECT_EQ(cds.RecordCount(), 1);
    }
}

TEST_F(DataSetTest, EventsAndDataSourceNotifications)
{
    TClientDataSet mem;
    mem.SetName(u"CdsRptErrores"_s);
    mem.FieldDefs().Add(u"TXT_ERRO"_s, ftString, 1024);
    TDataSource src;
    int changes = 0, states = 0;
    src.OnDataChange = [&](QObject *, TField *) { ++changes; };
    src.OnStateChange = [&](QObject *) { ++states; };
    // Attached before CreateDataSet so that the opening itself is notified.
    src.SetDataSet(&mem);
    std::vector<QString> log;
    mem.AfterOpen = [&](TDataSet *d) { log.push_back(u"AfterOpen "_s + d->Name()); };
    mem.OnNewRecord = [&](TDataSet *d) { d->FieldByName(u"TXT_ERRO"_s)->SetAsString(u"nuevo"_s); log.push_back(u"OnNewRecord"_s); };
    mem.BeforePost = [&](TDataSet *) { log.push_back(u"BeforePost"_s); };
    mem.CreateDataSet();
    EXPECT_GT(changes, 0);
    mem.Append();
    EXPECT_EQ(mem.State(), dsInsert);
    // The handler ran within Append, so its value is there before the caller writes anything.
    EXPECT_EQ(mem.FieldByName(u"TXT_ERRO"_s)->AsString(), u"nuevo"_s);
    mem.Post();
    EXPECT_EQ((std::vector<QString>{u"AfterOpen CdsRptErrores"_s, u"OnNewRecord"_s, u"BeforePost"_s}), log);
    // At least three: open, insert, and back to browse after Post.
    EXPECT_GE(states, 3);
    const int before = changes;
    mem.FieldByName(u"TXT_ERRO"_s);
    mem.Edit();
    mem.FieldByName(u"TXT_ERRO"_s)->SetAsString(u"otro"_s);
    EXPECT_GT(changes, before);
    mem.Post();
    EXPECT_EQ(mem.FieldByName(u"TXT_ERRO"_s)->AsString(), u"otro"_s);
}

TEST_F(DataSetTest, AFailedPostKeepsTheRowAndTheNextInsertStartsCleanly)
{
    TClientDataSet mem;
    mem.SetName(u"CdsPrueba"_s);
    // The last argument makes COD required. BeforePost lets the first row through, so it is this
    // rule that refuses it.
    mem.FieldDefs().Add(u"COD"_s, ftInteger, 0, true);
    mem.FieldDefs().Add(u"NOM"_s, ftString, 10);
    mem.BeforePost = [](TDataSet *d) {
        if (d->FieldByName(u"NOM"_s)->AsString() == u"malo"_s)
            throw rtl::EDatabaseError(u"fila rechazada"_s);
    };
    mem.CreateDataSet();
    mem.Insert();
    mem.FieldByName(u"NOM"_s)->SetAsString(u"sin código"_s);
    try {
        mem.Post();
        FAIL();
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_EQ(e.Message(), u"CdsPrueba: El campo 'COD' debe tener un valor"_s);
    }
    // An explicit Post that fails leaves the row in place and in insert state, so the caller can
    // correct it and post again.
    EXPECT_EQ(mem.State(), dsInsert);
    EXPECT_TRUE(mem.PostFailed());
    mem.FieldByName(u"COD"_s)->SetAsInteger(1); // corrected, posts fine
    mem.Post();

    mem.Insert();
    mem.FieldByName(u"COD"_s)->SetAsInteger(2);
    mem.FieldByName(u"NOM"_s)->SetAsString(u"malo"_s);
    EXPECT_THROW(mem.Post(), rtl::EDatabaseError);
    mem.Insert(); // drops the refused row without raising again
    mem.FieldByName(u"COD"_s)->SetAsInteger(3);
    mem.Post();
    EXPECT_EQ(mem.RecordCount(), 2);
    mem.First();
    EXPECT_EQ(mem.FieldByName(u"COD"_s)->AsInteger(), 1);
    mem.Next();
    EXPECT_EQ(mem.FieldByName(u"COD"_s)->AsInteger(), 3);

    // A new-row handler that raises cancels the row.
    mem.OnNewRecord = [](TDataSet *) { throw rtl::EDatabaseError(u"sin datos"_s); };
    EXPECT_THROW(mem.Insert(), rtl::EDatabaseError);
    EXPECT_EQ(mem.State(), dsBrowse);
    EXPECT_EQ(mem.RecordCount(), 2);

    // An implicit post that fails drops the row and raises once.
    mem.OnNewRecord = nullptr;
    mem.Insert();
    mem.FieldByName(u"NOM"_s)->SetAsString(u"malo"_s);
    mem.FieldByName(u"COD"_s)->SetAsInteger(4);
    // Insert on an unposted row posts it first. That post is refused, the row is dropped and no
    // new one is started. In the earlier case an explicit Post had already failed and reported the
    // error, so Insert had nothing left to raise.
    EXPECT_THROW(mem.Insert(), rtl::EDatabaseError);
    EXPECT_EQ(mem.State(), dsBrowse);
    mem.Insert();
    mem.FieldByName(u"COD"_s)->SetAsInteger(5);
    mem.Post();
    // COD 1, 3 and 5; the refused 2 and 4 left no trace.
    EXPECT_EQ(mem.RecordCount(), 3);
}

} // namespace
