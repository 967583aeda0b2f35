// Location lookups and stopwatch of the general library, over a demo database and its
// application server.
#include "GnLibreServerFixture.h"

#include "support/UGnLibre.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/DateTimeField.h"
#include "platform/data/IntegerField.h"
#include "platform/data/SmallintField.h"
#include "platform/data/StringField.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/suite/ClientDataSet.h"

#include <functional>

using namespace Qt::StringLiterals;
using rtl::Variant;
using support::TDtmGnLibre;

namespace {

// Returns the message so that tests can compare the exact text. The fixed answer for no error
// differs from the real messages, and an exception of another type passes through and fails the
// test.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const rtl::Exception &e) {
        return e.Message();
    }
    return u"(no error)"_s;
}

// Each field becomes one line of text, so a single comparison covers names, types, sizes, labels
// and order, and a mismatch prints both lists.
QStringList FieldsOf(const data::TDataSet &ds)
{
    QStringList list;
    for (data::TField *f : ds.FieldList())
        list.append(f->Name() + u'|' + f->FieldName() + u'|' + QString::number(int(f->DataType())) + u'|'
                    + QString::number(f->Size()) + u'|' + f->DisplayLabel());
    return list;
}

TEST(LookupDatasetsTest, AreDeclaredClosedWithTheirTextsFiltersAndFields)
{
    TDtmGnLibre dtm;
    struct Expected { suite::SClientDataSet *ds; QString name, text, filter; };
    // The command texts show one table, gn_divip, holding three levels: a row with cod_mpio 0 is a
    // department, one with cod_mpio above 0 and cod_loca 0 a municipality, and one with cod_loca
    // above 0 a locality. All three keep their name in nom_mpio.
    const Expected expected[] = {
        {dtm.QryPais, u"QryPais"_s, u"select * from gn_paise\r\n"_s, u"cod_pais > 0"_s},
        {dtm.QryDpto, u"QryDpto"_s, u"select  cod_pais,cod_dpto,nom_mpio from gn_divip where  cod_mpio =  0\r\n"_s,
         u"cod_dpto > 0"_s},
        {dtm.QryMpio, u"QryMpio"_s,
         u"select   cod_pais,cod_dpto,cod_mpio,nom_mpio from gn_divip where   cod_mpio  >  0 and cod_loca = 0\r\n"_s,
         u"cod_mpio > 0"_s},
        {dtm.QryLoca, u"QryLoca"_s,
         u"select cod_pais,cod_dpto,cod_mpio,cod_loca,nom_mpio from gn_divip where cod_loca > 0\r\n"_s,
         u"cod_loca > 0"_s},
    };
    for (const Expected &e : expected) {
        ASSERT_NE(e.ds, nullptr);
        EXPECT_EQ(e.ds->Name(), e.name);
        // With the module as parent, the datasets are freed along with it.
        EXPECT_EQ(e.ds->parent(), &dtm);
        EXPECT_FALSE(e.ds->Active());
        EXPECT_EQ(e.ds->CommandText(), e.text);
        EXPECT_EQ(e.ds->Filter(), e.filter);
        // The filters are already on while the datasets are closed, so rows with code 0 are hidden
        // from the first load.
        EXPECT_TRUE(e.ds->Filtered());
        EXPECT_EQ(e.ds->Company(), 0);
        EXPECT_FALSE(e.ds->SAuditFields());
    }
    // Builds the same line as FieldsOf. A null label stands for a field whose label is simply its
    // column name.
    const auto field = [](const char16_t *ds, const char16_t *column, data::TFieldType type, int size,
                          const char16_t *label) {
        return QString::fromUtf16(ds) + QString::fromUtf16(column) + u'|' + QString::fromUtf16(column) + u'|'
               + QString::number(int(type)) + u'|' + QString::number(size) + u'|'
               + QString::fromUtf16(label ? label : column);
    };
    EXPECT_EQ(FieldsOf(*dtm.QryPais), (QStringList{
        field(u"QryPais", u"cod_pais", data::ftSmallint, 0, u"Pais"),
        field(u"QryPais", u"nom_pais", data::ftString, 40, u"Nombre Pais"),
        field(u"QryPais", u"abr_pais", data::ftString, 8, nullptr),
        field(u"QryPais", u"ind_pais", data::ftInteger, 0, nullptr),
        field(u"QryPais", u"cod_mone", data::ftSmallint, 0, nullptr),
        field(u"QryPais", u"act_usua", data::ftString, 8, nullptr),
        field(u"QryPais", u"act_hora", data::ftDateTime, 0, nullptr),
        field(u"QryPais", u"act_esta", data::ftString, 1, nullptr)}));
    // Order counts in this comparison: QryDpto declares cod_pais last, while its command selects
    // it first.
    EXPECT_EQ(FieldsOf(*dtm.QryDpto), (QStringList{
        field(u"QryDpto", u"cod_dpto", data::ftSmallint, 0, nullptr),
        field(u"QryDpto", u"nom_mpio", data::ftString, 30, u"Nombre Departamento"),
        field(u"QryDpto", u"cod_pais", data::ftSmallint, 0, nullptr)}));
    EXPECT_EQ(FieldsOf(*dtm.QryMpio), (QStringList{
        field(u"QryMpio", u"cod_pais", data::ftSmallint, 0, nullptr),
        field(u"QryMpio", u"cod_dpto", data::ftSmallint, 0, nullptr),
        field(u"QryMpio", u"cod_mpio", data::ftSmallint, 0, nullptr),
        field(u"QryMpio", u"nom_mpio", data::ftString, 30, nullptr)}));
    // QryLoca declares no fields of its own, so its columns appear only in its command text.
    EXPECT_TRUE(FieldsOf(*dtm.QryLoca).isEmpty());
}

class LocalQuerysTest : public GnLibreServerFixture
{
protected:
    struct Names { QString pais, dpto, mpio, loca; };
    Names Lookup(suite::TCustomRemoteServer *connection, const Variant &pais, const Variant &dpto,
                 const Variant &mpio, const Variant &loca)
    {
        // The question marks are neither a name, nor the not-found text, nor empty, so an output
        // that LocalQuerys left unwritten would show.
        Names n{u"?"_s, u"?"_s, u"?"_s, u"?"_s};
        dtm.LocalQuerys(connection, pais, dpto, mpio, loca, n.pais, n.dpto, n.mpio, n.loca);
        return n;
    }

    TDtmGnLibre dtm;
};

// Each level is searched by its own code together with the codes above it, and its result does not
// stop the others. For 169/5/0 the country and the department are named and only the municipality
// is not found; for 169/9/1 the municipality fails as well, since its key includes department 9.
TEST_F(LocalQuerysTest, NamesEveryLevelOnItsOwn)
{
    const QString no = u"NO EXISTE"_s;
    struct Case { Variant pais, dpto, mpio, loca; Names names; };
    // A locality of Null or 0 means none was asked for and gives an empty name; an unknown one,
    // such as 7, gives NO EXISTE. The short codes of the Ecuador row show that the integer type
    // does not matter.
    const Case cases[] = {
        {169, 5, 1, Variant::Null(), {u"Colombia"_s, u"Antioquia"_s, u"Medellín"_s, QString()}},
        {169, 5, 1, 14, {u"Colombia"_s, u"Antioquia"_s, u"Medellín"_s, u"El Poblado"_s}},
        {short(239), short(9), short(1), Variant::Null(), {u"Ecuador"_s, u"Guayas"_s, u"Guayaquil"_s, QString()}},
        // Code 0 is in gn_paise but the filter hides it.
        {0, 0, 0, Variant::Null(), {no, no, no, QString()}},
        // Department 9 exists only under Ecuador.
        {169, 9, 1, Variant::Null(), {u"Colombia"_s, no, no, QString()}},
        {169, 5, 1, 0, {u"Colombia"_s, u"Antioquia"_s, u"Medellín"_s, QString()}},
        {169, 5, 1, 7, {u"Colombia"_s, u"Antioquia"_s, u"Medellín"_s, no}},
        {999, 5, 1, 1, {no, no, no, no}},
        {169, 5, 0, Variant::Null(), {u"Colombia"_s, u"Antioquia"_s, no, QString()}},
    };
    for (const Case &c : cases) {
        const Names n = Lookup(&server, c.pais, c.dpto, c.mpio, c.loca);
        // The codes joined by slashes tell which row of the table failed.
        const std::string where = (rtl::VarToStr(c.pais) + u'/' + rtl::VarToStr(c.dpto) + u'/' + rtl::VarToStr(c.mpio)
                                   + u'/' + rtl::VarToStr(c.loca)).toStdString();
        EXPECT_EQ(n.pais, c.names.pais) << where;
        EXPECT_EQ(n.dpto, c.names.dpto) << where;
        EXPECT_EQ(n.mpio, c.names.mpio) << where;
        EXPECT_EQ(n.loca, c.names.loca) << where;
    }
}

TEST_F(LocalQuerysTest, LoadsOnceAndAnswersLaterCallsFromTheRowsItHolds)
{
    EXPECT_EQ(Lookup(&server, 169, 5, 1, 10).loca, u"La Candelaria"_s);
    // One call opens all four datasets, whatever codes were asked.
    EXPECT_TRUE(dtm.QryPais->Active() && dtm.QryDpto->Active() && dtm.QryMpio->Active() && dtm.QryLoca->Active());

    // Places added later are not seen, and another connection (not even connected) is not used.
    db.Exec(u"INSERT INTO gn_divip (cod_pais, cod_dpto, cod_mpio, cod_loca, nom_mpio)"
            u" VALUES (169, 5, 1, 16, 'Laureles')"_s);
    // This connection is never opened, so a lookup that tried to use it would show below as
    // connected.
    DemoRemoteServer other(db);
    EXPECT_EQ(Lookup(&other, 169, 5, 1, 16).loca, u"NO EXISTE"_s);
    // This place was not asked for before, yet it is found without the server: the first call
    // loaded all the localities, not just the matching row.
    EXPECT_EQ(Lookup(&other, 169, 8, 1, 2).loca, u"Norte - Centro Histórico"_s);
    EXPECT_FALSE(other.Connected());
}

TEST_F(LocalQuerysTest, ALoadThatFailsRaises)
{
    DemoRemoteServer closed(db);
    EXPECT_THROW(Lookup(&closed, 169, 5, 1, 1), rtl::Exception);
    // After a failed load the dataset stays closed, so the next call loads it instead of answering
    // from an empty set.
    EXPECT_FALSE(dtm.QryPais->Active());
    // A later call with a working connection loads them.
    EXPECT_EQ(Lookup(&server, 169, 5, 1, 1).loca, u"Popular"_s);
}

class DiviPolTest : public GnLibreServerFixture
{
protected:
    // Prepares one row in memory with a dash in each field. DiviPol writes into this row, and a
    // dash that remains marks a field it did not touch.
    DiviPolTest()
    {
        place.SetName(u"CdsLugar"_s);
        for (const QString &name : kFields)
            place.FieldDefs().Add(name, data::ftString, 40);
        // The field definitions have to be complete before this call, which builds the dataset
        // from them.
        place.CreateDataSet();
        // Fields accept values only while the dataset is inserting or editing; the row is never
        // posted, so it stays open for DiviPol to write.
        place.Insert();
        for (const QString &name : kFields)
            place.FieldByName(name)->SetAsString(u"-"_s);
    }
    QStringList Values()
    {
        QStringList values;
        for (const QString &name : kFields)
            values.append(place.FieldByName(name)->AsString());
        return values;
    }

    // The order is that of the values the server returns, four names and then four codes, because
    // DiviPol matches fields to values by position.
    const QStringList kFields{u"NOM_PAIS"_s, u"NOM_DPTO"_s, u"NOM_MPIO"_s, u"NOM_LOCA"_s,
                              u"COD_PAIS"_s, u"COD_DPTO"_s, u"COD_MPIO"_s, u"COD_LOCA"_s};
    TDtmGnLibre dtm;
    data::TClientDataSet place;
};

TEST_F(DiviPolTest, SendsTheValuesWithNullsAsAByteZero)
{
    // The call is expected to fail on the text x. The message is kept for the end, and what was
    // sent is read from the recorder first.
    const QString message = errorOf([&] { dtm.DiviPol(&server, &place, {11, Variant::Null(), u"x"_s}, kFields); });
    RecordingServer *r = server.Recorder();
    ASSERT_EQ(r->LastMethod, u"DiviPol"_s);
    // Asserted before the indexing below, which would read past the end of a shorter list.
    ASSERT_EQ(r->LastArgs.size(), 3u);
    const Variant &sent = r->LastArgs[0];
    ASSERT_TRUE(sent.IsArray());
    ASSERT_EQ(sent.ArrayCount(), 3);
    EXPECT_EQ(sent[0].BaseType(), rtl::varInteger);
    EXPECT_EQ(sent[0], Variant(11));
    // The type is checked as well as the value: the Null travels as a byte, while 11 beside it
    // stays an integer.
    EXPECT_EQ(sent[1].BaseType(), rtl::varByte);
    EXPECT_EQ(sent[1], Variant(0));
    EXPECT_EQ(sent[2], Variant(u"x"_s));
    // The second argument goes out as an empty array, not as a Null, and the third as an empty
    // text.
    EXPECT_TRUE(r->LastArgs[1].IsArray());
    EXPECT_EQ(r->LastArgs[1].ArrayCount(), 0);
    EXPECT_EQ(r->LastArgs[2], Variant(QString()));

    // The server refuses the text as a code: its own message, nothing written.
    EXPECT_EQ(message, u"El valor \"x\" no es un código de municipio válido."_s);
    EXPECT_EQ(Values(), QStringList(8, u"-"_s));
}

TEST_F(DiviPolTest, AFailureRaisesTheServersTextAndWritesNothing)
{
    // The exception carries the server's message word for word, without a prefix.
    EXPECT_EQ(errorOf([&] { dtm.DiviPol(&server, &place, {999}, kFields); }), u"El país 999 no existe."_s);
    EXPECT_EQ(errorOf([&] { dtm.DiviPol(&server, &place, {169, 9}, kFields); }),
              u"El departamento 9 no existe en el país 169."_s);
    // The failure is noticed before the first field is written, so all eight dashes remain.
    EXPECT_EQ(Values(), QStringList(8, u"-"_s));
}

TEST_F(DiviPolTest, WritesTheReturnedValuesAsTextInOrder)
{
    // The number of field names decides how many values are taken: two names receive the first
    // two, and the other six fields keep their dash.
    dtm.DiviPol(&server, &place, {169, 5}, {u"NOM_PAIS"_s, u"NOM_DPTO"_s});
    EXPECT_EQ(Values(), (QStringList{u"Colombia"_s, u"Antioquia"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s}));

    dtm.DiviPol(&server, &place, {169, 5, 1, 14}, kFields);
    EXPECT_EQ(Values(), (QStringList{u"Colombia"_s, u"Antioquia"_s, u"Medellín"_s, u"El Poblado"_s, u"169"_s,
                                     u"5"_s, u"1"_s, u"14"_s}));

    // Null levels go as 0: "not given".
    dtm.DiviPol(&server, &place, {239, Variant::Null()}, kFields);
    // Levels not given come back with an empty name and a code of 0, and they overwrite the text
    // left by the call before.
    EXPECT_EQ(Values(), (QStringList{u"Ecuador"_s, QString(), QString(), QString(), u"239"_s, u"0"_s, u"0"_s, u"0"_s}));
}

TEST_F(DiviPolTest, AMissingFieldOrAShortResultRaisesAfterTheFieldsBefore)
{
    // Fields are written one by one and nothing is undone: NOM_PAIS already holds Colombia when
    // the missing NO_HAY raises.
    EXPECT_THROW(dtm.DiviPol(&server, &place, {169}, {u"NOM_PAIS"_s, u"NO_HAY"_s}), rtl::EDatabaseError);
    EXPECT_EQ(place.FieldByName(u"NOM_PAIS"_s)->AsString(), u"Colombia"_s);

    // Nine names against eight returned values: the first eight are written, then reading the
    // ninth value raises the index error.
    QStringList nine = kFields;
    nine.append(u"NOM_PAIS"_s);
    EXPECT_THROW(dtm.DiviPol(&server, &place, {589, 15, 1, 4}, nine), rtl::EVariantBadIndexError);
    EXPECT_EQ(Values(), (QStringList{u"Perú"_s, u"Lima"_s, u"Lima"_s, u"Miraflores"_s, u"589"_s, u"15"_s, u"1"_s,
                                     u"4"_s}));
}

// Stopwatch -------------------------------------------------------------------------------------

TEST(CronometroTest, StartsAndReadsFiveModuleWideStopwatches)
{
    TDtmGnLibre dtm;
    // The clock is read before and after the call, so the start time can be checked without
    // knowing its exact value.
    const rtl::TDateTime before = rtl::Now();
    const rtl::TDateTime start = dtm.Cronometro(1, u'I');
    const rtl::TDateTime after = rtl::Now();
    EXPECT_LE(before, start);
    EXPECT_LE(start, after);

    const rtl::TDateTime elapsed = dtm.Cronometro(1, u'R');
    const rtl::TDateTime later = rtl::Now();
    EXPECT_GE(elapsed, 0.0);
    // later is read after the stopwatch, so the elapsed time cannot exceed later - start.
    EXPECT_LE(elapsed, later - start);

    // The slots belong to the module, not to one instance.
    TDtmGnLibre other;
    // Started through one instance and read through another: with a slot for each instance, dtm
    // would see number 2 as never started.
    other.IniciarCronometro(2);
    const rtl::TDateTime started2 = rtl::Now();
    const rtl::TDateTime elapsed2 = dtm.GetTiempoCronometro(2);
    EXPECT_GE(elapsed2, 0.0);
    // started2 is read just after the stopwatch was started, so the elapsed time may be slightly
    // larger. The margin of 1/86400 of a day is one second.
    EXPECT_LE(elapsed2, rtl::Now() - started2 + 1.0 / 86400);

    // Never started: the time since 30/12/1899, that is the current date-time as a number.
    const rtl::TDateTime now0 = rtl::Now();
    // This holds only while nothing in the same test program has started number 3, since the slots
    // outlive the module instances.
    const rtl::TDateTime since = dtm.GetTiempoCronometro(3);
    EXPECT_GE(since, now0);
    EXPECT_LE(since, rtl::Now());
}

TEST(CronometroTest, RefusesOtherActionsAndNumbers)
{
    TDtmGnLibre dtm;
    const QString action = u"Accion inválida para la función Cronometro"_s;
    EXPECT_EQ(errorOf([&] { dtm.Cronometro(1, u'X'); }), action);
    // Action letters are case-sensitive: the small r and i are refused like any other letter.
    EXPECT_EQ(errorOf([&] { dtm.Cronometro(1, u'r'); }), action);
    EXPECT_EQ(errorOf([&] { dtm.Cronometro(1, u'i'); }), action);
    // Both arguments are wrong here and the message is about the action, so the action is checked
    // before the number.
    EXPECT_EQ(errorOf([&] { dtm.Cronometro(9, u'X'); }), action);
    const QString number = u"Número de cronómetro inválido para la función Cronometro: %1. Debe estar entre 1 y 5."_s;
    // Numbers just outside both ends, 0 and 6, are refused, and the message names the number
    // given. Calls that go straight to IniciarCronometro or GetTiempoCronometro raise the same
    // text, which still names Cronometro.
    EXPECT_EQ(errorOf([&] { dtm.Cronometro(0, u'I'); }), number.arg(0));
    EXPECT_EQ(errorOf([&] { dtm.IniciarCronometro(6); }), number.arg(6));
    EXPECT_EQ(errorOf([&] { dtm.GetTiempoCronometro(255); }), number.arg(255));
    // 5 is the highest number accepted.
    EXPECT_NO_THROW(dtm.IniciarCronometro(5));
}

} // namespace
