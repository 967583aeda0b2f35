// Query routines of the general library, over a demo database: through the application server
// (client datasets) and on a database connection (queries).
#include "GnLibreServerFixture.h"

#include "support/UGnLibre.h"

#include "platform/data/DataSource.h"
#include "platform/rtl/Exceptions.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/NorviaDBgrid.h"
#include "platform/suite/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataModule.h"

#include <functional>

using namespace Qt::StringLiterals;
using rtl::Variant;
using support::TDtmGnLibre;

namespace {

// Returns a fixed text when nothing is thrown, so a comparison with an expected message fails
// readably. Exceptions not derived from rtl::Exception pass through to the test framework.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const rtl::Exception &e) {
        return e.Message();
    }
    return u"(no error)"_s;
}

enum class Kind { Client, Query };
// The test framework finds this by argument-dependent lookup, so it has to stay in the namespace
// of Kind. Failure messages then show a name for the parameter.
void PrintTo(Kind kind, std::ostream *os) { *os << (kind == Kind::Client ? "client dataset" : "query"); }

// One dataset of either kind, with ReConsultar called on the member of its kind.
class Subject
{
public:
    // Tests hold the subject through a pointer to this base, so deleting it must reach the derived
    // class and its dataset.
    virtual ~Subject() = default;
    virtual data::TDataSet &DataSet() = 0;
    virtual data::TParams &Params() = 0;
    // Two overloads instead of one default argument: this one leaves the forced flag out of the
    // library call, so the library's own behaviour without it is tested too.
    virtual void Re(TDtmGnLibre &dtm, const std::vector<Variant> &values) = 0;
    virtual void Re(TDtmGnLibre &dtm, const std::vector<Variant> &values, bool forced) = 0;
    // Counts the AfterOpen events. It tells a dataset that was opened again from one that was
    // merely moved back to its first row.
    int Opens = 0;
};

// Reaches the database through the application server: the command text is sent by way of the
// named provider.
class ClientSubject : public Subject
{
public:
    // The parameters are created by hand, in the order of the list. ReConsultar matches values to
    // parameters by position, so that order has to follow the SQL.
    ClientSubject(suite::TCustomRemoteServer &server, const QString &sql,
                  const std::vector<std::pair<QString, data::TFieldType>> &params)
    {
        ds.SetName(u"QryPrueba"_s);
        ds.SetRemoteServer(&server);
        ds.SetProviderName(u"DtsPTemporal"_s);
        ds.SetCommandText(sql + u"\r\n"_s);
        for (const auto &[name, type] : params)
            ds.Params().CreateParam(type, name, data::ptInput);
        // The handler keeps a pointer to this object, which therefore must not be copied or moved;
        // the tests hold it in a unique_ptr.
        ds.AfterOpen = [this](data::TDataSet *) { ++Opens; };
    }
    data::TDataSet &DataSet() override { return ds; }
    data::TParams &Params() override { return ds.Params(); }
    void Re(TDtmGnLibre &dtm, const std::vector<Variant> &values) override { dtm.ReConsultar(ds, values); }
    void Re(TDtmGnLibre &dtm, const std::vector<Variant> &values, bool forced) override
    {
        dtm.ReConsultar(ds, values, forced);
    }
    suite::SClientDataSet ds;
};

// Runs the same SQL directly on the database connection, with the same dataset name, so both kinds
// must produce identical error texts.
class QuerySubject : public Subject
{
public:
    // The SQL has to be set before the loop: the parameters come from its text, and only their
    // types are filled in by name.
    QuerySubject(suite::SDatabase &database, const QString &sql,
                 const std::vector<std::pair<QString, data::TFieldType>> &params)
    {
        q.SetName(u"QryPrueba"_s);
        q.SetDatabase(&database);
        q.SetSQLText(sql);
        for (const auto &[name, type] : params)
            q.ParamByName(name).SetDataType(type);
        q.AfterOpen = [this](data::TDataSet *) { ++Opens; };
    }
    data::TDataSet &DataSet() override { return q; }
    data::TParams &Params() override { return q.Params(); }
    void Re(TDtmGnLibre &dtm, const std::vector<Variant> &values) override { dtm.ReConsultar(q, values); }
    void Re(TDtmGnLibre &dtm, const std::vector<Variant> &values, bool forced) override
    {
        dtm.ReConsultar(q, values, forced);
    }
    suite::SQuery q;
};

// Municipalities (and the department's own row) of a department.
const QString kPlacesSql = u"SELECT cod_mpio, nom_mpio FROM gn_divip"
                           u" WHERE cod_pais = :PSM_COD_PAIS AND cod_dpto = :PSM_COD_DPTO AND cod_loca = 0"
                           u"   AND (:PIN_SALIDA IS NULL OR 1 = 1)"
                           u" ORDER BY cod_mpio"_s;

// Every test of this fixture runs once for each kind of dataset, so both ReConsultar members are
// held to the same behaviour.
class ReConsultarTest : public GnLibreServerFixture, public ::testing::WithParamInterface<Kind>
{
protected:
    std::unique_ptr<Subject> Make(const QString &sql, const std::vector<std::pair<QString, data::TFieldType>> &params)
    {
        if (GetParam() == Kind::Client)
            return std::make_unique<ClientSubject>(server, sql, params);
        return std::make_unique<QuerySubject>(database, sql, params);
    }
    // The parameters stand in the order country, department, output. Tests usually pass two
    // values, which leaves the third without one; its condition in the SQL is true in either case.
    std::unique_ptr<Subject> Places()
    {
        auto s = Make(kPlacesSql, {{u"PSM_COD_PAIS"_s, data::ftSmallint},
                                   {u"PSM_COD_DPTO"_s, data::ftSmallint},
                                   {u"PIN_SALIDA"_s, data::ftInteger}});
        // As an output parameter it is exempt from the check that inputs have a value. Left as
        // input, it would stop each opening that passes only two values.
        s->Params().ParamByName(u"PIN_SALIDA"_s).SetParamType(data::ptOutput);
        return s;
    }
    // Reads the row the dataset stands on, so after an opening it shows both which rows came and
    // that the first is current.
    static QString Current(Subject &s) { return s.DataSet().FieldByName(u"nom_mpio"_s)->AsString(); }

    TDtmGnLibre dtm;
};

TEST_P(ReConsultarTest, OpensAClosedDatasetAndOnlyRewindsOneWithTheSameValues)
{
    auto s = Places();
    // A closed dataset is opened whatever the values are. They go to the parameters by position:
    // 169 to the country, 5 to the department.
    s->Re(dtm, {169, 5});
    ASSERT_TRUE(s->DataSet().Active());
    EXPECT_EQ(s->Opens, 1);
    EXPECT_EQ(s->DataSet().RecordCount(), 5);
    EXPECT_EQ(Current(*s), u"Antioquia"_s);

    // A new row in the database stays unseen: the rows are not fetched again.
    db.Exec(u"INSERT INTO gn_divip (cod_pais, cod_dpto, cod_mpio, cod_loca, nom_mpio)"
            u" VALUES (169, 5, 400, 0, 'Sabaneta')"_s);
    // Moves away from the first row, so that record number 1 after the next call proves the
    // rewind.
    s->DataSet().Last();
    s->Re(dtm, {short(169), 5});   // 16-bit and 32-bit numbers are equal by value
    EXPECT_EQ(s->Opens, 1);
    EXPECT_EQ(s->DataSet().RecNo(), 1);
    EXPECT_EQ(s->DataSet().RecordCount(), 5);
    // Passing false behaves like leaving the flag out.
    s->Re(dtm, {169, 5}, false);
    EXPECT_EQ(s->Opens, 1);
    // A text that reads as the same number is the same value too.
    s->Re(dtm, {u"169"_s, 5.0});
    EXPECT_EQ(s->Opens, 1);

    // Forcing fetches the rows again although the values are equal, and the row inserted above
    // raises the count from 5 to 6.
    s->Re(dtm, {169, 5}, true);
    EXPECT_EQ(s->Opens, 2);
    EXPECT_EQ(s->DataSet().RecordCount(), 6);
}

TEST_P(ReConsultarTest, OtherValuesAnEmptyListAndNullsOpenAgain)
{
    auto s = Places();
    s->Re(dtm, {169, 5});
    ASSERT_EQ(s->Opens, 1);

    // One differing value is enough to open the dataset again with the new department.
    s->Re(dtm, {169, 8});
    EXPECT_EQ(s->Opens, 2);
    EXPECT_EQ(s->DataSet().RecordCount(), 3);
    EXPECT_EQ(Current(*s), u"Atlántico"_s);

    // No values: opened again with the parameters as they are.
    s->DataSet().Last();
    // An empty list cannot show that anything is unchanged, so it does not count as a match and
    // the rows are fetched again.
    s->Re(dtm, {});
    EXPECT_EQ(s->Opens, 3);
    EXPECT_EQ(s->DataSet().RecNo(), 1);
    EXPECT_EQ(s->Params()[0].Value(), Variant(169));
    EXPECT_EQ(s->Params()[1].Value(), Variant(8));

    // A Null (or empty) value: opened again, that parameter keeps its value, the later ones
    // are still stored.
    s->Re(dtm, {Variant::Null(), 8});
    // The 8 equals the stored value, so it is the Null alone that prevents the match.
    EXPECT_EQ(s->Opens, 4);
    s->Re(dtm, {Variant(), 11});
    EXPECT_EQ(s->Opens, 5);
    // The country stays 169 from the earlier calls while the department becomes 11, so the row
    // shown is that of 169 and 11.
    EXPECT_EQ(s->Params()[0].Value(), Variant(169));
    EXPECT_EQ(s->Params()[1].Value(), Variant(11));
    EXPECT_EQ(Current(*s), u"Bogotá D.C."_s);

    s->Re(dtm, {239, 9});
    EXPECT_EQ(s->Opens, 6);
    EXPECT_EQ(s->DataSet().RecordCount(), 2);
    // Opened again with equal values, because the call is forced.
    s->Re(dtm, {239, 9}, true);
    EXPECT_EQ(s->Opens, 7);
}

TEST_P(ReConsultarTest, AnInputParameterWithoutValueStopsTheOpening)
{
    auto s = Places();
    // The message counts parameters from one and names the dataset. Parameter 2 has no value
    // because the list ends after the first.
    EXPECT_EQ(errorOf([&] { s->Re(dtm, {169}); }), u"No se ha asignado el parámetro 2 de la consulta QryPrueba"_s);
    EXPECT_FALSE(s->DataSet().Active());
    // Values are stored before the check, so a refused opening still leaves the country changed.
    EXPECT_EQ(s->Params()[0].Value(), Variant(169));

    // The output parameter has no value either, and that does not matter.
    s->Re(dtm, {Variant::Null(), 13});
    // The Null keeps the 169 left by the refused call, which together with 13 makes the input
    // complete.
    EXPECT_TRUE(s->DataSet().Active());
    EXPECT_EQ(Current(*s), u"Bolívar"_s);
    EXPECT_TRUE(s->Params()[2].IsNull());

    // An open dataset is closed before the check.
    s->Params()[1].Clear();
    // 239 differs from the stored 169, so the call goes on to close the dataset and then finds
    // parameter 2 empty.
    EXPECT_EQ(errorOf([&] { s->Re(dtm, {239}); }), u"No se ha asignado el parámetro 2 de la consulta QryPrueba"_s);
    EXPECT_FALSE(s->DataSet().Active());
}

TEST_P(ReConsultarTest, MoreValuesThanParametersAreRefusedByTheList)
{
    // Declares two parameters only, without the output one of Places, so that a third value has no
    // place to go.
    auto s = Make(u"SELECT cod_mpio, nom_mpio FROM gn_divip WHERE cod_pais = :PSM_COD_PAIS AND cod_dpto = :PSM_COD_DPTO"_s,
                  {{u"PSM_COD_PAIS"_s, data::ftSmallint}, {u"PSM_COD_DPTO"_s, data::ftSmallint}});
    s->Re(dtm, {169, 5});
    // The values match as far as the list goes: the dataset stays open and unchanged.
    EXPECT_THROW(s->Re(dtm, {169, 5, 1}), rtl::EListError);
    // The comparison reads parameters in order and fails at the third, before anything is closed
    // or stored.
    EXPECT_TRUE(s->DataSet().Active());
    EXPECT_EQ(s->Opens, 1);
    // Values that differ: refused while storing, with the dataset closed and the values
    // before the refused one stored.
    EXPECT_THROW(s->Re(dtm, {239, 9, 1}), rtl::EListError);
    // The first value already differs, which ends the comparison; closing and storing have begun
    // by the time the third value is refused.
    EXPECT_FALSE(s->DataSet().Active());
    EXPECT_EQ(s->Params()[0].Value(), Variant(239));
    EXPECT_EQ(s->Params()[1].Value(), Variant(9));
}

TEST_P(ReConsultarTest, AValueThatDoesNotConvertLeavesTheDatasetClosed)
{
    auto s = Places();
    s->Re(dtm, {169, 5});
    // The country is a small integer and the text is no number. The dataset is closed before
    // values are stored, so the failed conversion does not leave the old rows open.
    EXPECT_THROW(s->Re(dtm, {u"Colombia"_s, 5}), rtl::EVariantError);
    EXPECT_FALSE(s->DataSet().Active());
}

TEST_P(ReConsultarTest, AnEmptyResultIsOpenedButNotMoved)
{
    auto s = Places();
    // No place has these codes, so the query succeeds without rows. Record number 0 means there is
    // no current row.
    s->Re(dtm, {999, 1});
    EXPECT_TRUE(s->DataSet().Active());
    EXPECT_TRUE(s->DataSet().IsEmpty());
    EXPECT_EQ(s->DataSet().RecNo(), 0);
}

// How a value is stored: by the parameter's declared type, else by the value's kind.
struct StoreCase {
    // Names the case in the trace of a failure, as all cases run inside one test.
    const char *what;
    data::TFieldType declared;
    Variant value;
    // The kind the stored value must have. It is checked apart from the value, since variants of
    // different number kinds compare as equal when their values agree.
    uint16_t kind;
    Variant stored;
};

// A small integer keeps the low 16 bits without an error: 70000 - 65536 = 4464, and 40000 - 65536
// = -25536. With an unknown type the value's kind decides, and narrower or unsigned numbers become
// 32-bit integers. Kinds without a rule of their own are kept as given, so 5000000000 stays a
// 64-bit number.
const StoreCase kStoreCases[] = {
    {"string from number", data::ftString, 5, rtl::varUString, u"5"_s},
    {"small integer cut", data::ftSmallint, 70000, rtl::varSmallint, short(4464)},
    {"small integer cut negative", data::ftSmallint, 40000, rtl::varSmallint, short(-25536)},
    {"small integer from text", data::ftSmallint, u"12"_s, rtl::varSmallint, short(12)},
    {"integer", data::ftInteger, short(7), rtl::varInteger, 7},
    {"word as integer", data::ftWord, 7, rtl::varInteger, 7},
    {"long word as integer", data::ftLongWord, 8.0, rtl::varInteger, 8},
    {"byte as integer", data::ftByte, u"9"_s, rtl::varInteger, 9},
    {"float", data::ftFloat, 3, rtl::varDouble, 3.0},
    {"currency as float", data::ftCurrency, 2.5, rtl::varDouble, 2.5},
    {"single as float", data::ftSingle, 1, rtl::varDouble, 1.0},
    {"date", data::ftDate, 45351.0, rtl::varDate, Variant::FromDate(45351.0)},
    {"date-time", data::ftDateTime, 45351.5, rtl::varDate, Variant::FromDate(45351.5)},
    {"unknown small integer", data::ftUnknown, short(-3), rtl::varSmallint, short(-3)},
    {"unknown integer", data::ftUnknown, 7, rtl::varInteger, 7},
    {"unknown byte", data::ftUnknown, (unsigned char)200, rtl::varInteger, 200},
    {"unknown 64-bit unsigned", data::ftUnknown, 9ull, rtl::varInteger, 9},
    {"unknown double", data::ftUnknown, 2.25, rtl::varDouble, 2.25},
    {"unknown currency", data::ftUnknown, Variant::FromCurrency(1.5), rtl::varDouble, 1.5},
    {"unknown date", data::ftUnknown, Variant::FromDate(45351.25), rtl::varDate, Variant::FromDate(45351.25)},
    {"unknown text", data::ftUnknown, u"abc"_s, rtl::varUString, u"abc"_s},
    {"unknown 8-bit text", data::ftUnknown, Variant::FromAnsiString(u"abc"_s), rtl::varUString, u"abc"_s},
    {"unknown Boolean as given", data::ftUnknown, true, rtl::varBoolean, true},
    {"unknown 64-bit as given", data::ftUnknown, 5000000000ll, rtl::varInt64, 5000000000ll},
    {"unknown decimal as given", data::ftUnknown, Variant::FromDecimal(1.5), rtl::varDecimal, 1.5},
    {"Boolean by kind", data::ftBoolean, 1, rtl::varInteger, 1},
    {"large integer by kind", data::ftLargeint, 5000000000ll, rtl::varInt64, 5000000000ll},
    {"time stamp by kind", data::ftTimeStamp, Variant::FromDate(45351.5), rtl::varDate, Variant::FromDate(45351.5)},
};

TEST_P(ReConsultarTest, StoresByDeclaredTypeOrByKind)
{
    // The parameter is only tested for Null, so the statement can run with a value of any kind.
    auto s = Make(u"SELECT cod_pais FROM gn_paise WHERE :PVALOR IS NOT NULL"_s, {{u"PVALOR"_s, data::ftUnknown}});
    for (const StoreCase &c : kStoreCases) {
        SCOPED_TRACE(c.what);
        // Closing makes the call store the value instead of comparing it with that of the previous
        // case.
        s->DataSet().Close();
        s->Params()[0].SetDataType(c.declared);
        // Removes what the previous case stored, so the value read below can only come from this
        // call.
        s->Params()[0].Clear();
        s->Re(dtm, {c.value});
        ASSERT_TRUE(s->DataSet().Active());
        const Variant &stored = s->Params()[0].Value();
        // The kind comes first, because the equality below would also accept the right value in
        // another number kind.
        EXPECT_EQ(stored.BaseType(), c.kind);
        EXPECT_EQ(stored, c.stored) << rtl::VarToStr(stored).toStdString();
    }
}

// Gives the two runs readable names made of letters only, as test names may not contain blanks.
INSTANTIATE_TEST_SUITE_P(Members, ReConsultarTest, ::testing::Values(Kind::Client, Kind::Query),
                         [](const auto &info) { return info.param == Kind::Client ? "ClientDataSet" : "Query"; });

// SentenciaWhere ---------------------------------------------------------------------------------

TEST(SentenciaWhereTest, GivesTheWherePartOfTheCommandText)
{
    struct Case { QString text; QString where; };
    // Longer than a signed 16-bit number can count, so positions held in such a number would fail
    // here.
    const QString longCondition(40000, u'x');
    const Case cases[] = {
        {u"SELECT * FROM T"_s, QString()},
        {QString(), QString()},
        {u"select a from t where a = 1"_s, u"where a = 1"_s},
        {u"SELECT A FROM T\r\nWHERE A = 1\r\n"_s, u"WHERE A = 1\r\n"_s},
        {u"SELECT A FROM T WHERE A = 1 ORDER BY A"_s, u"WHERE A = 1"_s},
        {u"SELECT A FROM T WHERE A > 1 GROUP BY A"_s, u"WHERE A > 1"_s},
        {u"SELECT A, COUNT(*) FROM T WHERE A > 1 GROUP BY A ORDER BY A"_s, u"WHERE A > 1 GROUP BY A"_s},
        // Only the one character in front of the keyword goes: a CR of CR LF stays.
        {u"SELECT A FROM T\r\nWHERE A = 1\r\nORDER BY A\r\n"_s, u"WHERE A = 1\r"_s},
        {u"SELECT (SELECT MAX(B) FROM U ORDER BY B) M FROM T WHERE A = 1"_s, QString()},
        {u"SELECT SOMEWHERE FROM T WHERE A = 1"_s, u"WHERE FROM T WHERE A = 1"_s},
        {u"SELECT A FROM T WHERE A = 1 ORDER  BY A"_s, u"WHERE A = 1 ORDER  BY A"_s},
        {u"SELECT A FROM T WHERE A = '"_s + longCondition + u"' ORDER BY A"_s, u"WHERE A = '"_s + longCondition + u"'"_s},
    };
    TDtmGnLibre dtm;
    // Never opened and without a server: the routine works on the command text alone.
    suite::SClientDataSet qry;
    for (const Case &c : cases) {
        qry.SetCommandText(c.text);
        EXPECT_EQ(dtm.SentenciaWhere(qry), c.where) << c.text.left(80).toStdString();
    }
}

// VerOrden ---------------------------------------------------------------------------------------

class VerOrdenTest : public GnLibreServerFixture
{
protected:
    // The query is on the database connection. The handler counts openings, which shows whether
    // VerOrden opened the query again.
    VerOrdenTest()
    {
        q.SetName(u"QryPaises"_s);
        q.SetDatabase(&database);
        q.AfterOpen = [this](data::TDataSet *) { ++opens; };
    }
    // Walks all rows in the order they came and leaves the query at its end. An assertion on the
    // current row has to come before it.
    QStringList Codes()
    {
        QStringList codes;
        for (q.First(); !q.Eof(); q.Next())
            codes.append(q.FieldByName(u"cod_pais"_s)->AsString());
        return codes;
    }

    TDtmGnLibre dtm;
    suite::SQuery q;
    int opens = 0;
};

TEST_F(VerOrdenTest, AddsAnOrderToAQueryWithout)
{
    q.SetSQLText(u"SELECT cod_pais FROM gn_paise WHERE cod_pais > :PSM_MINIMO"_s);
    // Set before VerOrden changes the SQL. The value has to survive that change, or the second
    // opening would not return just the four codes above 200.
    q.ParamByName(u"PSM_MINIMO"_s).SetAsSmallInt(200);
    q.Open();
    dtm.VerOrden(q, u"cod_pais DESC"_s);
    // The order is added as a line of its own with a leading blank, and the existing line is
    // untouched.
    EXPECT_EQ(q.SQL().Lines(),
              (QStringList{u"SELECT cod_pais FROM gn_paise WHERE cod_pais > :PSM_MINIMO"_s, u" ORDER BY cod_pais DESC"_s}));
    EXPECT_TRUE(q.Active());
    // The first opening is the test's own, the second that of VerOrden.
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(Codes(), (QStringList{u"850"_s, u"589"_s, u"249"_s, u"239"_s}));
}

TEST_F(VerOrdenTest, ReplacesTheOrderAndDropsWhatFollowedIt)
{
    q.SetSQLText(u"select cod_pais from gn_paise\r\norder by cod_pais desc limit 2"_s);
    // The query was not open before; VerOrden opens it all the same.
    dtm.VerOrden(q, u"cod_pais"_s);
    // The text is cut where the old clause begins, in either letter case, and the line break
    // before it remains. The limit goes with the clause, so all six rows come back.
    EXPECT_EQ(q.SQL().Lines(), (QStringList{u"select cod_pais from gn_paise\r\n"_s, u" ORDER BY cod_pais"_s}));
    EXPECT_EQ(Codes(), (QStringList{u"0"_s, u"169"_s, u"239"_s, u"249"_s, u"589"_s, u"850"_s}));
}

TEST_F(VerOrdenTest, ABlankOrderRemovesTheClause)
{
    q.SetSQLText(u"SELECT cod_pais FROM gn_paise ORDER BY cod_pais DESC"_s);
    // Tabs and line breaks count as blank, so nothing is added after the old clause has been cut
    // off.
    dtm.VerOrden(q, u" \t\r\n"_s);
    // Only the text from the keyword on is removed; the blank in front of it stays.
    EXPECT_EQ(q.SQL().Lines(), QStringList{u"SELECT cod_pais FROM gn_paise "_s});
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(q.RecordCount(), 6);
}

TEST_F(VerOrdenTest, WithoutEitherTheQueryIsOnlyOpenedAgain)
{
    q.SetSQLText(u"SELECT cod_pais FROM gn_paise"_s);
    q.Open();
    // There is no clause to remove and none to add, so the text must stay as it was, yet the query
    // is still opened again.
    dtm.VerOrden(q, QString());
    EXPECT_EQ(q.SQL().Lines(), QStringList{u"SELECT cod_pais FROM gn_paise"_s});
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(opens, 2);
}

TEST_F(VerOrdenTest, AnOrderSpeltOtherwiseIsKeptAndTheNewOneAddedBehind)
{
    // ORDER and BY parted by two blanks are not the keyword: the database refuses the result,
    // the SQL stays changed and the query closed.
    q.SetSQLText(u"SELECT cod_pais FROM gn_paise ORDER  BY cod_pais"_s);
    EXPECT_THROW(dtm.VerOrden(q, u"cod_pais DESC"_s), rtl::EDatabaseError);
    // The SQL is changed before the opening fails and is not put back, so the query holds both
    // clauses afterwards.
    EXPECT_EQ(q.SQL().Lines(),
              (QStringList{u"SELECT cod_pais FROM gn_paise ORDER  BY cod_pais"_s, u" ORDER BY cod_pais DESC"_s}));
    EXPECT_FALSE(q.Active());
}

// BuscarDataset ----------------------------------------------------------------------------------

TEST(BuscarDatasetTest, FindsTheDatasetAgainThroughItsOwnersName)
{
    TDtmGnLibre dtm;
    // A null pointer is answered with null, so callers may pass on the result of a failed search.
    EXPECT_EQ(dtm.BuscarDataset(nullptr), nullptr);

    // An owner without "_" in its name, and no owner at all: the dataset itself.
    ui::TDataModule plain;
    plain.SetName(u"DtmPlano"_s);
    auto *plainDs = new data::TClientDataSet(&plain);
    plainDs->SetName(u"QryDatos"_s);
    // The underscore in the owner's name is what starts the search. Without it the dataset comes
    // back as it is, even though this module is not registered with the application.
    EXPECT_EQ(dtm.BuscarDataset(plainDs), plainDs);
    data::TClientDataSet orphan;
    orphan.SetName(u"QryHuerfano"_s);
    EXPECT_EQ(dtm.BuscarDataset(&orphan), &orphan);

    // The application's module of that name, then its dataset of that name (letter case aside).
    auto *owned = ui::Application().CreateForm<ui::TDataModule>();
    // Created through the application, so it can be found by name; the modules declared as local
    // variables below cannot.
    owned->SetName(u"DtmCopia_2"_s);
    auto *ownedDs = new data::TClientDataSet(owned);
    ownedDs->SetName(u"QryDatos"_s);
    // Has the name of a component but is not a dataset; the clash case below looks it up.
    auto *notADataSet = new QObject(owned);
    notADataSet->setObjectName(u"QryNoDatos"_s);
    EXPECT_EQ(dtm.BuscarDataset(ownedDs), ownedDs);

    ui::TDataModule twin;
    twin.SetName(u"DTMCOPIA_2"_s);
    auto *twinDs = new data::TClientDataSet(&twin);
    twinDs->SetName(u"qrydatos"_s);
    // The twin's name matches the registered module except for letter case, so the search leads to
    // that module's dataset and not to the one passed in.
    EXPECT_EQ(dtm.BuscarDataset(twinDs), ownedDs);

    auto *missing = new data::TClientDataSet(&twin);
    missing->SetName(u"QryOtro"_s);
    // The module is found but has no component of this name, which gives null instead of the
    // dataset passed in.
    EXPECT_EQ(dtm.BuscarDataset(missing), nullptr);
    auto *clash = new data::TClientDataSet(&twin);
    clash->SetName(u"QryNoDatos"_s);
    // Here the name is found but belongs to an object that is no dataset, which is an error and
    // not a null result.
    EXPECT_THROW(dtm.BuscarDataset(clash), rtl::Exception);

    ui::TDataModule stranger;
    stranger.SetName(u"DtmSin_Registro"_s);
    auto *strangerDs = new data::TClientDataSet(&stranger);
    strangerDs->SetName(u"QryDatos"_s);
    // The name has an underscore, but the application has no module so named. The result is null,
    // unlike for owners without an underscore.
    EXPECT_EQ(dtm.BuscarDataset(strangerDs), nullptr);

    // The module belongs to the application list, so it is removed here to keep it from being
    // found by later tests. Its dataset and the plain object go with it.
    delete owned;
}

// NumeroColumna ----------------------------------------------------------------------------------

TEST(NumeroColumnaTest, GivesTheFirstColumnOfTheField)
{
    data::TClientDataSet ds;
    ds.SetName(u"CdsColumnas"_s);
    ds.FieldDefs().Add(u"COD_EMPR"_s, data::ftSmallint);
    ds.FieldDefs().Add(u"NOM_EMPR"_s, data::ftString, 40);
    // The same field name a second time gives the grid two equal columns, so the test can tell the
    // first match from the last.
    ds.FieldDefs().Add(u"COD_EMPR"_s, data::ftSmallint);
    ds.CreateDataSet();
    data::TDataSource source;
    source.SetDataSet(&ds);
    suite::TNorviaDBgrid grid(nullptr, u"DBGrid1"_s);
    grid.SetDataSource(&source);
    // The positions checked below rest on this order of columns, so the test stops here if the
    // grid built them differently.
    ASSERT_EQ(grid.Columns(), (QStringList{u"COD_EMPR"_s, u"NOM_EMPR"_s, u"COD_EMPR"_s}));

    TDtmGnLibre dtm;
    EXPECT_EQ(dtm.NumeroColumna(grid, u"COD_EMPR"_s), 0);
    EXPECT_EQ(dtm.NumeroColumna(grid, u"NOM_EMPR"_s), 1);
    // Names are compared with their letter case. The search runs on past the last column, and
    // reading index 3 of a list of three raises the list's own error.
    EXPECT_EQ(errorOf([&] { dtm.NumeroColumna(grid, u"nom_empr"_s); }), u"Índice de lista fuera de los límites (3)"_s);
    EXPECT_THROW(dtm.NumeroColumna(grid, u"XXX"_s), rtl::EListError);

    suite::TNorviaDBgrid empty;
    // Without a data source there are no columns, so the very first read fails, at index 0.
    EXPECT_EQ(errorOf([&] { dtm.NumeroColumna(empty, u"COD_EMPR"_s); }), u"Índice de lista fuera de los límites (0)"_s);
}

} // namespace
