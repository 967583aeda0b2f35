// Client datasets and late-bound calls through the suite's connection to the application server.

#include "tests/platform/appserver/DemoDatabase.h"

#include "platform/data/Field.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/DCOMConnection.h"

using namespace Qt::StringLiterals;
using rtl::Variant;

namespace {

// Builds a query with three markers, COD_EMPR, ANO_PRES and SEC_PRES, in the order in which
// setUpBudget creates the parameters and openOn fills them. The table name is joined in as plain
// text, since a parameter cannot stand for a table.
QString budgetText(const QString &table)
{
    return u"SELECT *\r\n  FROM "_s + table
        + u"\r\n WHERE COD_EMPR = :PSMCOD_EMPR AND\r\n       ANO_PRES = :PSMANO_PRES AND\r\n"
          u"       SEC_PRES = :PSMSEC_PRES\r\n"_s;
}

// Runs f and hands back the message of an rtl::Exception, or an empty string when nothing is
// raised, so comparing the result with an expected text also fails when the error does not come.
// Exceptions of other types pass through to the test runner.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const rtl::Exception &e) {
        return e.Message();
    }
    return {};
}

// Sets up the connection but leaves it closed, so each test decides when to log in. GoogleTest
// builds a new fixture for each test, so sessions and copied rows are not carried over through
// these members.
class RemoteDataSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        connection.SetName(u"DCOMCnction"_s);
        connection.SetServerGUID(u"{6F1C2A0E-0000-4000-8000-000000000001}"_s);
        connection.SetServerName(u"Norvia.AppServer"_s);
        // The computer name carries the path of the demo database, and the user and password come
        // from the same object, so the login runs against the data that the tests count directly
        // through db.
        connection.SetComputerName(db.path);
        connection.SetAlias(u"DBNorvia"_s);
        connection.SetUserName(db.user);
        connection.SetPassword(db.password);
        connection.SetCompany(1);
    }

    // A budget dataset as the copy data module defines it.
    void setUpBudget(suite::SClientDataSet &ds, const QString &name, const QString &provider, const QString &table)
    {
        ds.SetName(name);
        ds.SetRemoteServer(&connection);
        ds.SetProviderName(provider);
        ds.SetCommandText(budgetText(table));
        ds.SetCompany(0);
        ds.SetSAuditFields(false);
        // openOn addresses these parameters by index, so their order here must stay company, year,
        // sequence. The names match the markers in budgetText without the colon.
        for (const char16_t *p : {u"PSMCOD_EMPR", u"PSMANO_PRES", u"PSMSEC_PRES"})
            ds.Params().CreateParam(db::ftSmallint, QString::fromUtf16(p), data::ptInput);
    }

    // Closes first, so a dataset that is already open runs its query again with the new values
    // instead of keeping its old rows. The casts narrow to 16 bits, so arguments must fit that
    // range; the year 2036 does. setUpBudget must have run before, or there are no parameters to
    // index.
    void openOn(suite::SClientDataSet &ds, int company, int year, int sequence)
    {
        ds.Close();
        ds.Params()[0].SetAsSmallInt(int16_t(company));
        ds.Params()[1].SetAsSmallInt(int16_t(year));
        ds.Params()[2].SetAsSmallInt(int16_t(sequence));
        ds.Open();
    }

    // Declared before the connection, so it is destroyed after it and the database is still there
    // while the connection goes away.
    DemoDatabase db;
    suite::SDCOMConnection connection;
};

TEST_F(RemoteDataSetTest, ConnectsAndLogsInThroughTheApplicationServer)
{
    int connects = 0;
    connection.AfterConnect = [&](suite::TCustomRemoteServer *sender) {
        ++connects;
        EXPECT_EQ(sender, &connection);
    };
    EXPECT_FALSE(connection.Connected());
    connection.SetConnected(true);
    EXPECT_TRUE(connection.Connected());
    // Opening a connection that is already open must not log in again: the counter stays at 1.
    connection.Open();
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(connection.Session().UserCode, u"DEMO"_s);
    EXPECT_EQ(connection.Session().UserType, u"A"_s);
    EXPECT_GT(connection.Session().SessionId, 0);
    // A session without a closing time in HOR_CIER is an open one. Login leaves one such row, and
    // Close must fill the time in, which brings the count back to 0.
    EXPECT_EQ(db.Count(u"GN_SESIO WHERE HOR_CIER IS NULL"_s), 1);
    connection.Close();
    EXPECT_FALSE(connection.Connected());
    EXPECT_EQ(db.Count(u"GN_SESIO WHERE HOR_CIER IS NULL"_s), 0);

    // The password is changed while the connection is closed, so the next Open uses it. A refused
    // login must leave the connection closed, and asking for AppServer then raises instead of
    // connecting on demand.
    connection.SetPassword(db.password + u"!"_s);
    EXPECT_EQ(errorOf([&] { connection.Open(); }), u"Usuario o contraseña incorrectos."_s);
    EXPECT_FALSE(connection.Connected());
    EXPECT_EQ(errorOf([&] { connection.AppServer(); }),
              u"La conexión \"DCOMCnction\" con el servidor de aplicaciones no está abierta."_s);
}

TEST_F(RemoteDataSetTest, OpensReadsAndAppliesRowsOfABudgetTable)
{
    connection.Open();
    suite::SClientDataSet sel, ins;
    setUpBudget(sel, u"QrySelPreem"_s, u"DtsPSelPreem"_s, u"NM_PREEM"_s);
    setUpBudget(ins, u"QryInsPreem"_s, u"DtsPInsPreem"_s, u"NM_PREEM"_s);
    int newRecords = 0;
    // Insert triggers this handler, which fills the three audit columns that the copy loop leaves
    // out. The counter shows that it ran once for each copied row.
    ins.OnNewRecord = [&](data::TDataSet *ds) {
        ++newRecords;
        ds->FieldByName(u"ACT_USUA"_s)->SetAsString(connection.Session().UserCode);
        ds->FieldByName(u"ACT_HORA"_s)->SetAsDateTime(rtl::Now());
        ds->FieldByName(u"ACT_ESTA"_s)->SetAsString(u"A"_s);
    };

    openOn(sel, 1, 2025, 1);
    // The expected count is read straight from the database, not through a dataset. Requiring it
    // to be above zero keeps the copy loop from passing without copying anything.
    const int expected = db.Count(u"NM_PREEM WHERE COD_EMPR = 1 AND ANO_PRES = 2025 AND SEC_PRES = 1"_s);
    ASSERT_GT(expected, 0);
    EXPECT_EQ(sel.RecordCount(), expected);
    EXPECT_EQ(sel.FieldCount(), 12);
    EXPECT_EQ(sel.Fields(0)->FieldName(), u"ACT_USUA"_s);

    // The target key must be empty beforehand, otherwise the counts after the copy would include
    // rows that were there already.
    openOn(ins, 1, 2036, 2);
    EXPECT_TRUE(ins.IsEmpty());

    // The copy: one row at a time, each applied at once.
    int walked = 0;
    for (sel.First(); !sel.Eof(); sel.Next()) {
        ++walked;
        ins.Insert();
        for (data::TField *f : sel.FieldList()) {
            const QString name = f->FieldName();
            // Copying the ACT_ columns would overwrite what OnNewRecord has just set with the
            // audit data of the source row.
            if (name.startsWith(u"ACT_"_s))
                continue;
            // The year and the sequence are replaced to give each copy a new key; the other
            // columns, company included, travel as variants. A row keyed 1, 2025, 1 is written as
            // 1, 2036, 2.
            if (name == u"ANO_PRES"_s)
                ins.FieldByName(name)->SetAsInteger(2036);
            else if (name == u"SEC_PRES"_s)
                ins.FieldByName(name)->SetAsInteger(2);
            else
                ins.FieldByName(name)->SetValue(f->Value());
        }
        ins.Post();
        EXPECT_EQ(ins.ApplyUpdates(-1), 0);
    }
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(newRecords, expected);
    EXPECT_EQ(db.Count(u"NM_PREEM WHERE COD_EMPR = 1 AND ANO_PRES = 2036 AND SEC_PRES = 2 AND ACT_USUA = 'DEMO'"
                       u" AND ACT_ESTA = 'A'"_s),
              expected);
    // Matching row counts would not reveal a changed or missing amount, so the totals of VAL_CONC
    // are compared as well.
    EXPECT_EQ(db.Scalar(u"SELECT SUM(VAL_CONC) FROM NM_PREEM WHERE ANO_PRES = 2036"_s),
              db.Scalar(u"SELECT SUM(VAL_CONC) FROM NM_PREEM WHERE COD_EMPR = 1 AND ANO_PRES = 2025 AND SEC_PRES = 1"_s));

    // A row that is already there: the database refuses it and the apply raises its message.
    sel.First();
    // This time the year and sequence are copied unchanged, so the row repeats the key 1, 2025, 1
    // of the row it came from. Post only stores it in the dataset; the refusal appears when it is
    // applied.
    ins.Insert();
    for (data::TField *f : sel.FieldList())
        if (!f->FieldName().startsWith(u"ACT_"_s))
            ins.FieldByName(f->FieldName())->SetValue(f->Value());
    ins.Post();
    EXPECT_TRUE(errorOf([&] { ins.ApplyUpdates(-1); }).contains(u"UNIQUE constraint failed"_s));
    EXPECT_EQ(db.Count(u"NM_PREEM WHERE COD_EMPR = 1 AND ANO_PRES = 2025 AND SEC_PRES = 1"_s), expected);

    // Reopening fetches the rows from the server again, so the refused row still pending in the
    // dataset does not count and the number equals that of the copied rows.
    openOn(ins, 1, 2036, 2);
    EXPECT_EQ(ins.RecordCount(), expected);
}

// Each step supplies one more thing that the dataset lacks, so the messages show the order of the
// checks: a server, an open connection, a provider name, then a provider the server knows.
TEST_F(RemoteDataSetTest, OpeningWithoutAConnectedServerOrKnownProviderRaises)
{
    suite::SClientDataSet ds;
    ds.SetName(u"CdsTmp"_s);
    ds.SetProviderName(u"DtsPTemporal"_s);
    ds.SetCommandText(u"SELECT * FROM gn_paise\r\n"_s);
    EXPECT_EQ(errorOf([&] { ds.Open(); }), u"CdsTmp: no tiene servidor de aplicaciones (RemoteServer)."_s);
    ds.SetRemoteServer(&connection);
    EXPECT_EQ(errorOf([&] { ds.Open(); }),
              u"CdsTmp: la conexión \"DCOMCnction\" con el servidor de aplicaciones no está abierta."_s);
    connection.Open();
    ds.SetProviderName(QString());
    EXPECT_EQ(errorOf([&] { ds.Open(); }), u"CdsTmp: no tiene nombre de proveedor (ProviderName)."_s);
    ds.SetProviderName(u"DtsPNoExiste"_s);
    EXPECT_EQ(errorOf([&] { ds.Open(); }), u"El servidor de aplicaciones no tiene el proveedor \"DtsPNoExiste\"."_s);
    EXPECT_FALSE(ds.Active());
    // The provider is a known one here, so the refusal comes from the statement itself: opening a
    // dataset must not change data.
    ds.SetCommandText(u"UPDATE gn_paise SET nom_pais = 'X'"_s);
    ds.SetProviderName(u"DtsPTemporal"_s);
    EXPECT_TRUE(errorOf([&] { ds.Open(); }).contains(u"solo ejecuta consultas de lectura"_s));

    ds.SetCommandText(u"SELECT * FROM gn_paise\r\n"_s);
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), db.Count(u"gn_paise"_s));
    EXPECT_TRUE(ds.Locate(u"cod_pais"_s, 169));
    EXPECT_EQ(ds.FieldByName(u"nom_pais"_s)->AsString(), u"Colombia"_s);

    // Closing the connection takes its providers away; the dataset keeps its rows.
    connection.Close();
    EXPECT_EQ(ds.RecordCount(), db.Count(u"gn_paise"_s));
    ds.Close();
    // The rows could be read without the server, but a new Open needs it, so the connection error
    // returns.
    EXPECT_TRUE(errorOf([&] { ds.Open(); }).contains(u"no está abierta"_s));
}

TEST_F(RemoteDataSetTest, CompanyHeaderAndSessionLogDatasets)
{
    connection.Open();
    suite::SClientDataSet empre;
    empre.SetName(u"QryGnEmpre"_s);
    empre.SetRemoteServer(&connection);
    empre.SetProviderName(u"DtsGnEmpre"_s);
    empre.Params().CreateParam(db::ftSmallint, u"PSM_COD_EMPR"_s, data::ptInput).SetAsSmallInt(1);
    empre.Open();
    ASSERT_EQ(empre.RecordCount(), 1);
    EXPECT_EQ(empre.FieldCount(), 6);
    EXPECT_GT(empre.FieldByName(u"NIT_EMPR"_s)->AsFloat(), 0.0);

    suite::SClientDataSet log;
    log.SetName(u"QryGnDloge"_s);
    log.SetRemoteServer(&connection);
    log.SetProviderName(u"DtsPGnDloge"_s);
    log.Params().CreateParam(db::ftSmallint, u"PSM_COD_EMPR"_s, data::ptInput).SetAsSmallInt(1);
    // The session id exists only after login, so the connection must be open before this parameter
    // is filled.
    log.Params().CreateParam(db::ftInteger, u"PIN_RMT_LOGP"_s, data::ptInput).SetAsInteger(connection.Session().SessionId);
    // Created without a value. The open must still succeed, returning no rows but the full set of
    // seven columns.
    log.Params().CreateParam(db::ftString, u"PST_COD_PROG"_s, data::ptInput);
    log.Open();
    EXPECT_TRUE(log.IsEmpty());
    EXPECT_EQ(log.FieldCount(), 7);
    EXPECT_EQ(log.Fields(6)->FieldName(), u"TXT_ERRO"_s);
}

TEST_F(RemoteDataSetTest, CallsTheThreeMethodsThroughTheConnection)
{
    connection.Open();
    const QString user = connection.Session().UserCode;

    // EjecutarSQL, as the log clean-up calls it.
    db.Exec(u"INSERT INTO GN_LOGPR (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG) VALUES (1, 41, 'DEMO', 'VNMTAVEX')"_s);
    // The first element is the statement and the rest are its values, in the order of the markers:
    // company 1, process 41, then user and program. They match the row inserted just above.
    Variant data = Variant::Array({u" DELETE FROM GN_LOGPR  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)"
                                   u"    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))"
                                   u"    AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "_s,
                                   int16_t(1), 41, u"DEMO"_s, u"VNMTAVEX"_s});
    Variant result, error;
    EXPECT_EQ(connection.AppServer().Call(u"EjecutarSQL"_s, Variant::ByRef(data), Variant::ByRef(result),
                                          Variant::ByRef(error)).AsInteger(), 0);
    EXPECT_EQ(db.Count(u"GN_LOGPR"_s), 0);

    // DiviPol, as the location check calls it.
    Variant place = Variant::Array({169, 11, 1, Variant(uint8_t(0))});
    Variant names = Variant::Array({});
    Variant reason = QString();
    // The arguments refer to the three variants instead of holding copies, so the variants must
    // outlive both calls that use this vector. The server's answers are read from names, not from
    // args.
    std::vector<Variant> args{Variant::ByRef(place), Variant::ByRef(names), Variant::ByRef(reason)};
    EXPECT_EQ(connection.Call(u"DiviPol"_s, args).AsInteger(), 0);
    EXPECT_EQ(names[0].AsString(), u"Colombia"_s);
    EXPECT_EQ(names[2].AsString(), u"Bogotá D.C."_s);

    // BuscarPathProgramaArreglo, as the main form calls it on a company change.
    Variant programs = Variant::Array({u"\"VNmPrein\",\"VNmPrein\""_s});
    Variant type = u"A"_s, code = user, keys;
    connection.Call(u"BuscarPathProgramaArreglo"_s, Variant::ByRef(programs),
                    user + u" "_s + db.password + u" 1A"_s, Variant::ByRef(type), Variant::ByRef(code),
                    Variant::ByRef(keys));
    rtl::TStringList items;
    items.SetCommaText(keys[0].AsString());
    EXPECT_EQ(items.Count(), 2);
    EXPECT_EQ(items[0], u"Nómina/Presupuesto/Datos Iniciales de Presupuesto"_s);

    std::vector<Variant> none;
    EXPECT_EQ(errorOf([&] { connection.Call(u"NoExiste"_s, none); }),
              u"El servidor de aplicaciones no tiene el método \"NoExiste\"."_s);
    // Repeats an earlier call to show that the unknown method left the connection usable.
    EXPECT_EQ(connection.Call(u"DiviPol"_s, args).AsInteger(), 0);
}

} // namespace
