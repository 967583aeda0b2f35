// The server's late-bound methods: EjecutarSQL, DiviPol, BuscarPathProgramaArreglo.

#include "DemoDatabase.h"

#include "platform/appserver/AppServer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

using namespace Qt::StringLiterals;
using rtl::Variant;

namespace {

QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const rtl::Exception &e) {
        return e.Message();
    }
    return {};
}

class MethodsTest : public ::testing::Test
{
protected:
    void SetUp() override { server = appserver::OpenServer(db.path, u"DBNorvia"_s, db.user, db.password, 1); }

    void addLogLine(const QString &user, const QString &program)
    {
        db.Exec(u"INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC,"
                u" RMT_THRD, TXT_ERRO) VALUES ('DEMO', '2025-01-02 10:00:00.000', 'A', 1, 300, :U, :P,"
                u" '2025-01-02 00:00:00.000', 0, 'línea')"_s,
                {user, program});
    }

    // EjecutarSQL as the process log's clean-up calls it: three arguments by reference.
    int ejecutar(const std::vector<Variant> &statement, Variant &result, Variant &error)
    {
        Variant data = Variant::Array(statement);
        return server->Call(u"EjecutarSQL"_s, Variant::ByRef(data), Variant::ByRef(result), Variant::ByRef(error))
            .AsInteger();
    }

    DemoDatabase db;
    std::unique_ptr<appserver::AppServer> server;
};

const QString kDeleteLog = u" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)"
                           u"    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))"
                           u"    AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "_s;

TEST_F(MethodsTest, EjecutarSqlBindsValuesSoAQuoteDeletesOnlyWhatItShould)
{
    addLogLine(u"O'BRIEN"_s, u"VNMTAVEX"_s);
    addLogLine(u"DEMO"_s, u"VNMTAVEX"_s);
    addLogLine(u"DEMO"_s, u"OTRO"_s);

    Variant result, error;
    // A value crafted to widen the condition matches nothing: it is a value, not SQL.
    EXPECT_EQ(ejecutar({kDeleteLog, int16_t(1), 300, u"X' OR '1'='1"_s, u"VNMTAVEX"_s}, result, error), 0);
    EXPECT_EQ(error.AsString(), QString());
    EXPECT_EQ(result.AsInteger(), 0);
    EXPECT_EQ(db.Count(u"GN_DLOGE"_s), 3);

    EXPECT_EQ(ejecutar({kDeleteLog, int16_t(1), 300, u"O'BRIEN"_s, u"VNMTAVEX"_s}, result, error), 0);
    EXPECT_EQ(result.AsInteger(), 1);
    EXPECT_EQ(db.Count(u"GN_DLOGE"_s), 2);
    EXPECT_EQ(db.Count(u"GN_DLOGE WHERE COD_USUA = 'O''BRIEN'"_s), 0);

    // A marker used twice takes one value.
    EXPECT_EQ(ejecutar({u"DELETE FROM GN_DLOGE WHERE COD_PROG = :P OR COD_USUA = :P"_s, u"OTRO"_s}, result, error), 0);
    EXPECT_EQ(db.Count(u"GN_DLOGE"_s), 1);
}

TEST_F(MethodsTest, EjecutarSqlAnswersOneWithTheDatabaseMessage)
{
    Variant result = u"sin tocar"_s, error;
    EXPECT_EQ(ejecutar({u"DELETE FROM NO_EXISTE WHERE A = :A"_s, 1}, result, error), 1);
    EXPECT_TRUE(error.AsString().contains(testdb::Pick(u"no such table"_s, u"does not exist"_s)))
        << error.AsString().toStdString();
    EXPECT_EQ(result.AsString(), u"sin tocar"_s);

    EXPECT_EQ(ejecutar({kDeleteLog, int16_t(1), 300}, result, error), 1);
    EXPECT_EQ(error.AsString(), u"La sentencia tiene 4 parámetros y se recibieron 2 valores."_s);
    EXPECT_EQ(ejecutar({u"  "_s}, result, error), 1);

    // On the server the user's role changes only what the module's work changes.
    if (testdb::OnPg()) {
        EXPECT_EQ(ejecutar({u"UPDATE GN_EMPRE SET PAI_EMPR = :P"_s, 239}, result, error), 1);
        EXPECT_TRUE(error.AsString().contains(u"permission denied"_s)) << error.AsString().toStdString();
        EXPECT_EQ(ejecutar({u"UPDATE GN_USUAR SET TIP_USUA = :P"_s, u"A"_s}, result, error), 1);
        EXPECT_TRUE(error.AsString().contains(u"permission denied"_s)) << error.AsString().toStdString();
    }

    // The server goes on after a refusal.
    addLogLine(u"DEMO"_s, u"VNMTAVEX"_s);
    EXPECT_EQ(ejecutar({u"UPDATE GN_DLOGE SET TXT_ERRO = TXT_ERRO || :T"_s, u" y más"_s}, result, error), 0);
    EXPECT_EQ(error.AsString(), QString());
    EXPECT_EQ(db.Count(u"GN_DLOGE WHERE TXT_ERRO = 'línea y más'"_s), 1);
}

TEST_F(MethodsTest, ArgumentsOfTheWrongShapeAndUnknownMethodsRaise)
{
    Variant a, b, c, d, e;
    const struct { const char16_t *method; std::vector<Variant> args; } cases[] = {
        {u"EjecutarSQL", {Variant::ByRef(a), Variant::ByRef(b)}},
        {u"EjecutarSQL", {u"DELETE FROM GN_EMPRE"_s, Variant::ByRef(b), Variant::ByRef(c)}},
        {u"EjecutarSQL", {Variant::Array({7}), Variant::ByRef(b), Variant::ByRef(c)}},
        {u"DiviPol", {Variant::Array({}), Variant::ByRef(b), Variant::ByRef(c)}},
        {u"DiviPol", {Variant::Array({169, 5, 1, 1, 9}), Variant::ByRef(b), Variant::ByRef(c)}},
        {u"DiviPol", {169, Variant::ByRef(b), Variant::ByRef(c)}},
        {u"BuscarPathProgramaArreglo", {Variant::ByRef(a)}},
        {u"BuscarPathProgramaArreglo", {Variant::Array({}), u""_s, Variant::ByRef(c), Variant::ByRef(d), Variant::ByRef(e)}},
    };
    for (auto c : cases) {
        const QString method = QString::fromUtf16(c.method);
        const QString message = errorOf([&] { server->Call(method, c.args); });
        EXPECT_TRUE(message.startsWith(u"Argumentos inválidos para el método %1"_s.arg(method))) << message.toStdString();
    }
    EXPECT_EQ(db.Count(u"GN_EMPRE"_s), 2);

    std::vector<Variant> none;
    EXPECT_EQ(errorOf([&] { server->Call(u"BorrarTodo"_s, none); }),
              u"El servidor de aplicaciones no tiene el método \"BorrarTodo\"."_s);
    // Names ignore letter case; the server answers after every refusal.
    Variant result, error;
    Variant data = Variant::Array({u"UPDATE GN_DLOGE SET TXT_ERRO = 'x' WHERE RMT_LOGP = 0"_s});
    EXPECT_EQ(server->Call(u"ejecutarsql"_s, Variant::ByRef(data), Variant::ByRef(result), Variant::ByRef(error)).AsInteger(), 0);
}

TEST_F(MethodsTest, DiviPolChecksThePlaceAndAnswersNamesAndCodes)
{
    const struct {
        std::vector<Variant> values;
        int code;
        QStringList names;   // on success
        QString error;       // on failure
    } cases[] = {
        {{169, 5, 1, Variant::Null()}, 0, {u"Colombia"_s, u"Antioquia"_s, u"Medellín"_s, QString()}, {}},
        {{169, 5, 1, 14}, 0, {u"Colombia"_s, u"Antioquia"_s, u"Medellín"_s, u"El Poblado"_s}, {}},
        {{u" 169"_s, u"11"_s}, 0, {u"Colombia"_s, u"Bogotá D.C."_s, QString(), QString()}, {}},
        {{239}, 0, {u"Ecuador"_s, QString(), QString(), QString()}, {}},
        {{169, 5, 1, 0}, 0, {u"Colombia"_s, u"Antioquia"_s, u"Medellín"_s, QString()}, {}},
        {{0, 5}, 2, {}, u"Se indicó el departamento 5 sin indicar el país."_s},
        {{0}, 1, {}, u"El país 0 no existe."_s},
        {{777}, 1, {}, u"El país 777 no existe."_s},
        {{239, 5}, 1, {}, u"El departamento 5 no existe en el país 239."_s},
        {{169, 5, 2}, 1, {}, u"El municipio 2 no existe en el departamento 5 del país 169."_s},
        {{169, 5, 1, 7}, 1, {}, u"La localidad 7 no existe en el municipio 1 del departamento 5 del país 169."_s},
        {{169, Variant::Null(), 1}, 2, {}, u"Se indicó el municipio 1 sin indicar el departamento."_s},
        {{11, 0, u"x"_s}, 2, {}, u"El valor \"x\" no es un código de municipio válido."_s},
        {{169, 5.5}, 2, {}, u"El valor \"5.5\" no es un código de departamento válido."_s},
    };
    for (const auto &c : cases) {
        Variant data = Variant::Array(c.values);
        Variant result = Variant::Array({});
        Variant error = QString();
        const int code = server->Call(u"DiviPol"_s, Variant::ByRef(data), Variant::ByRef(result), Variant::ByRef(error)).AsInteger();
        EXPECT_EQ(code, c.code) << error.AsString().toStdString();
        if (c.code == 0) {
            ASSERT_EQ(result.ArrayCount(), 8);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(result[i].AsString(), c.names[i]);
            for (int i = 0; i < int(c.values.size()); ++i)
                EXPECT_EQ(result[4 + i].AsInteger(), rtl::VarIsNull(c.values[size_t(i)]) ? 0 : c.values[size_t(i)].AsInteger());
            EXPECT_EQ(error.AsString(), QString());
        } else {
            EXPECT_EQ(error.AsString(), c.error);
            EXPECT_EQ(result.ArrayCount(), 0);
        }
    }
}

TEST_F(MethodsTest, BuscarPathProgramaArregloAnswersTheHelpPathOfEachProgramAsked)
{
    Variant programs = Variant::Array({u"\"VNmPrein\",\"VNmPrein\",\" vnmtavex\",\"NoHay\""_s});
    Variant type = u"Z"_s, user = u"alguien"_s, result;
    const Variant answer = server->Call(u"BuscarPathProgramaArreglo"_s, Variant::ByRef(programs),
                                        Variant(db.user + u" "_s + db.password + u" 1A"_s), Variant::ByRef(type),
                                        Variant::ByRef(user), Variant::ByRef(result));
    EXPECT_TRUE(answer.IsEmpty());
    EXPECT_EQ(type.AsString(), u"A"_s);
    EXPECT_EQ(user.AsString(), u"DEMO"_s);
    ASSERT_TRUE(result.IsArray());
    ASSERT_EQ(result.ArrayCount(), 1);
    rtl::TStringList items;
    items.SetCommaText(result[0].AsString());
    EXPECT_EQ(items.Lines(), (QStringList{u"Nómina/Presupuesto/Datos Iniciales de Presupuesto"_s,
                                          u"Nómina/Presupuesto/Datos Iniciales de Presupuesto"_s,
                                          u"Nómina/Presupuesto/Copia escenarios de presupuesto"_s, QString()}));
}

} // namespace
