// The server's late-bound methods: EjecutarSQL, DiviPol, BuscarPathProgramaArreglo.

#include "DemoDatabase.h"

#include "platform/appserver/AppServer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;
using rtl::Variant;

namespace {

// Runs the call and returns the message of the rtl::Exception it raised; an empty string means it
// raised none.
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
    // Each test gets its own server, opened in company 1, which is also the company of the rows
    // addLogLine writes.
    void SetUp() override { server = appserver::OpenServer(db.path, u"DBNorvia"_s, db.user, db.password, 1); }

    void addLogLine(const QString &user, const QString &program)
    {
        // Company 1 and RMT_LOGP 300 are fixed, and the tests pass the same two values to
        // kDeleteLog, so only the user and the program decide which rows match. Both are bound,
        // which lets a code such as O'BRIEN through unchanged.
        db.Exec(u"INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC,"
                u" RMT_THRD, TXT_ERRO) VALUES ('DEMO', '2025-01-02 10:00:00.000', 'A', 1, 300, :U, :P,"
                u" '2025-01-02 00:00:00.000', 0, 'línea')"_s,
                {user, program});
    }

    // EjecutarSQL as the process log's clean-up calls it: three arguments by reference.
    int ejecutar(const std::vector<Variant> &statement, Variant &result, Variant &error)
    {
        // Element 0 is the SQL text and the rest are its values in marker order. `data` must
        // outlive the call because it is passed by reference; `result` and `error` belong to the
        // caller, who sees what the server writes into them. The answer is 0 on success and 1 on a
        // refusal or a database error.
        Variant data = Variant::Array(statement);
        return server->Call(u"EjecutarSQL"_s, Variant::ByRef(data), Variant::ByRef(result), Variant::ByRef(error))
            .AsInteger();
    }

    // Declared before `server`, so it is destroyed after it: the database copy is still there when
    // the server closes its session row.
    DemoDatabase db;
    std::unique_ptr<appserver::AppServer> server;
};

// Four markers, filled in the order company, log number, user, program. The user and the program
// are compared without trailing spaces or letter case.
const QString kDeleteLog = u" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)"
                           u"    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))"
                           u"    AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "_s;

TEST_F(MethodsTest, EjecutarSqlBindsValuesSoAQuoteDeletesOnlyWhatItShould)
{
    // The three rows differ in user or program, so a condition that matched too much would show in
    // the counts below.
    addLogLine(u"O'BRIEN"_s, u"VNMTAVEX"_s);
    addLogLine(u"DEMO"_s, u"VNMTAVEX"_s);
    addLogLine(u"DEMO"_s, u"OTRO"_s);

    Variant result, error;
    // A value crafted to widen the condition matches nothing: it is a value, not SQL.
    EXPECT_EQ(ejecutar({kDeleteLog, int16_t(1), 300, u"X' OR '1'='1"_s, u"VNMTAVEX"_s}, result, error), 0);
    // Matching no row is a success: the code is 0, the message is empty and the result is 0 rows.
    EXPECT_EQ(error.AsString(), QString());
    EXPECT_EQ(result.AsInteger(), 0);
    EXPECT_EQ(db.Count(u"GN_DLOGE"_s), 3);

    EXPECT_EQ(ejecutar({kDeleteLog, int16_t(1), 300, u"O'BRIEN"_s, u"VNMTAVEX"_s}, result, error), 0);
    EXPECT_EQ(result.AsInteger(), 1);
    EXPECT_EQ(db.Count(u"GN_DLOGE"_s), 2);
    // This statement is written out as a literal, so the quote is doubled here; the bound value
    // above needed no such change.
    EXPECT_EQ(db.Count(u"GN_DLOGE WHERE COD_USUA = 'O''BRIEN'"_s), 0);

    // A marker used twice takes one value.
    EXPECT_EQ(ejecutar({u"DELETE FROM GN_DLOGE WHERE COD_PROG = :P OR COD_USUA = :P"_s, u"OTRO"_s}, result, error), 0);
    // OTRO is compared with both columns. It matches the program of one of the two DEMO rows and
    // no user, which takes the count from 2 to 1.
    EXPECT_EQ(db.Count(u"GN_DLOGE"_s), 1);
}

TEST_F(MethodsTest, EjecutarSqlAnswersOneWithTheDatabaseMessage)
{
    // A recognisable starting value, so that the check below can tell an untouched result from one
    // that was emptied.
    Variant result = u"sin tocar"_s, error;
    EXPECT_EQ(ejecutar({u"DELETE FROM NO_EXISTE WHERE A = :A"_s, 1}, result, error), 1);
    // The message is the engine's own, so the expected fragment is picked for SQLite or for
    // PostgreSQL.
    EXPECT_TRUE(error.AsString().contains(testdb::Pick(u"no such table"_s, u"does not exist"_s)))
        << error.AsString().toStdString();
    EXPECT_EQ(result.AsString(), u"sin tocar"_s);

    // The array has three elements, but the first is the statement: that makes 2 values for 4
    // markers, and the message reports both numbers.
    EXPECT_EQ(ejecutar({kDeleteLog, int16_t(1), 300}, result, error), 1);
    EXPECT_EQ(error.AsString(), u"La sentencia tiene 4 parámetros y se recibieron 2 valores."_s);
    // Text of blanks only is answered with code 1 as well, not with an exception.
    EXPECT_EQ(ejecutar({u"  "_s}, result, error), 1);

    // On the server the user's role changes only what the module's work changes.
    if (testdb::OnPg()) {
        // Both updates are valid SQL on existing tables; it is the role's missing privilege that
        // stops them, so PostgreSQL's own message comes back.
        EXPECT_EQ(ejecutar({u"UPDATE GN_EMPRE SET PAI_EMPR = :P"_s, 239}, result, error), 1);
        EXPECT_TRUE(error.AsString().contains(u"permission denied"_s)) << error.AsString().toStdString();
        EXPECT_EQ(ejecutar({u"UPDATE GN_USUAR SET TIP_USUA = :P"_s, u"A"_s}, result, error), 1);
        EXPECT_TRUE(error.AsString().contains(u"permission denied"_s)) << error.AsString().toStdString();
    }

    // The server goes on after a refusal.
    addLogLine(u"DEMO"_s, u"VNMTAVEX"_s);
    // Success must also empty `error`, which still holds the text of the failure before it. The
    // bound value is appended to the stored text, which the next count reads back from outside.
    EXPECT_EQ(ejecutar({u"UPDATE GN_DLOGE SET TXT_ERRO = TXT_ERRO || :T"_s, u" y más"_s}, result, error), 0);
    EXPECT_EQ(error.AsString(), QString());
    EXPECT_EQ(db.Count(u"GN_DLOGE WHERE TXT_ERRO = 'línea y más'"_s), 1);
}

// Everything a refused statement could have touched.
QString snapshot(DemoDatabase &db)
{
    // Joins the schema, the companies, the users' hashes, four row counts and the user_version
    // into one text, so that two moments can be compared with ==. COALESCE is needed because
    // automatic indexes have a null `sql`, which would turn the whole entry null and drop it from
    // group_concat. Reading through the outside connection shows only what was committed.
    return db.Scalar(u"SELECT group_concat(type || name || COALESCE(sql, ''), '|') FROM sqlite_master"_s)
        + db.Scalar(u"SELECT group_concat(COD_EMPR || NOM_EMPR, '|') FROM GN_EMPRE"_s)
        + db.Scalar(u"SELECT group_concat(COD_USUA || HSH_CLAV, '|') FROM GN_USUAR"_s)
        + db.Scalar(u"SELECT (SELECT COUNT(*) FROM GN_AYUDA) || '/' || (SELECT COUNT(*) FROM GN_DLOGE) || '/' ||"
                    u" (SELECT COUNT(*) FROM GN_SESIO) || '/' || (SELECT COUNT(*) FROM GN_INTEN)"_s)
        + db.Scalar(u"PRAGMA user_version"_s);
}

// The SQLite server's own rules; on PostgreSQL the user's role and the server hold them
// (MethodsPgOnlyTest).
class MethodsSqliteOnlyTest : public MethodsTest
{
protected:
    void SetUp() override
    {
        // Comes before the server is opened, and spares the tests of this fixture from repeating
        // the check.
        NV_ONLY_ON_SQLITE();
        MethodsTest::SetUp();
    }
};

TEST_F(MethodsSqliteOnlyTest, EjecutarSqlRunsOneDataChangeOnTheSuitesTablesAndRefusesEverythingElse)
{
    // This row has to survive all the refused statements, among them two that begin with a plain
    // DELETE on its table, and is then removed by the clean-up near the end.
    addLogLine(u"DEMO"_s, u"VNMTAVEX"_s);
    const QString kind = u"EjecutarSQL solo ejecuta una sentencia INSERT, UPDATE o DELETE sobre las tablas de la "
                         u"suite: la sentencia fue rechazada."_s;
    const QString several = u"EjecutarSQL ejecuta una sola sentencia: el texto recibido contiene varias y no se "
                            u"ejecutó ninguna."_s;
    // Builds the refusal for a table the server keeps to itself; reading it in a subquery is
    // answered the same way as writing to it.
    auto serverTable = [](const char16_t *table) {
        return u"EjecutarSQL no da acceso a la tabla %1 del servidor de aplicaciones: la sentencia fue rechazada."_s
            .arg(QString::fromUtf16(table));
    };
    auto function = [](const char16_t *name) {
        return u"EjecutarSQL no admite la función %1: la sentencia fue rechazada."_s.arg(QString::fromUtf16(name));
    };
    // ATTACH could create this file, so its absence is checked after the rounds.
    const QString attached = db.dir.filePath(u"x.db"_s);
    // The first group is refused for its kind, including a DELETE that opens with WITH, where the
    // word DELETE in the comment does not help. Then come tables out of reach, even when only read
    // inside an allowed UPDATE, and functions that are not admitted. The last two hold a second
    // statement, once behind a comment and a line break.
    const struct { QString sql; QString message; } cases[] = {
        {u"DROP TABLE GN_AYUDA"_s, kind},
        {u"ATTACH '%1' AS z"_s.arg(attached), kind},
        {u"DETACH z"_s, kind},
        {u"CREATE VIRTUAL TABLE t USING fts3(a, tokenize=evil)"_s, kind},
        {u"SELECT fts3_tokenizer('evil', x'4141414141414141')"_s, kind},
        {u"BEGIN"_s, kind},
        {u"COMMIT"_s, kind},
        {u"SAVEPOINT a"_s, kind},
        {u"PRAGMA writable_schema = 1"_s, kind},
        {u"VACUUM"_s, kind},
        {u"REINDEX"_s, kind},
        {u"ANALYZE"_s, kind},
        {u"/* DELETE */ WITH x AS (SELECT 1) DELETE FROM GN_DLOGE"_s, kind},
        {u"UPDATE GN_EMPRE SET NOM_EMPR=(SELECT HSH_CLAV FROM GN_USUAR WHERE COD_USUA='DEMO') WHERE COD_EMPR=2"_s,
         serverTable(u"GN_USUAR")},
        {u"INSERT INTO GN_USUAR (COD_USUA, HSH_CLAV, TIP_USUA) VALUES ('X', 'x', 'A')"_s, serverTable(u"GN_USUAR")},
        {u"DELETE FROM GN_SESIO"_s, serverTable(u"GN_SESIO")},
        {u"DELETE FROM GN_INTEN"_s, serverTable(u"GN_INTEN")},
        {u"UPDATE GN_EMPRE SET NOM_EMPR = (SELECT sql FROM sqlite_master LIMIT 1)"_s,
         u"EjecutarSQL solo da acceso a las tablas de la suite, no a sqlite_master: la sentencia fue rechazada."_s},
        {u"UPDATE GN_EMPRE SET NOM_EMPR = hex(fts3_tokenizer('simple'))"_s, function(u"fts3_tokenizer")},
        {u"UPDATE GN_EMPRE SET NOM_EMPR = load_extension('libnada')"_s, function(u"load_extension")},
        {u"UPDATE GN_EMPRE SET BMP_REPO = randomblob(300000000)"_s, function(u"randomblob")},
        {u"DELETE FROM GN_DLOGE; DROP TABLE GN_AYUDA"_s, several},
        {u"DELETE FROM GN_DLOGE -- todo\n;\n SELECT 1"_s, several},
    };
    const QString before = snapshot(db);
    // In the second round each statement meets a server that has already refused them all, so a
    // transaction, savepoint or setting left open by the first round would change the answers.
    for (int round = 0; round < 2; ++round)
        for (const auto &c : cases) {
            Variant result = u"sin tocar"_s, error;
            EXPECT_EQ(ejecutar({c.sql}, result, error), 1) << c.sql.toStdString();
            EXPECT_EQ(error.AsString(), c.message) << c.sql.toStdString();
            EXPECT_EQ(result.AsString(), u"sin tocar"_s);
        }
    EXPECT_EQ(snapshot(db), before);
    EXPECT_FALSE(QFileInfo::exists(attached));

    // What the process log's clean-up sends still runs, with or without a closing semicolon;
    // and no refused transaction is left behind to fail the next applies.
    Variant result, error;
    EXPECT_EQ(ejecutar({kDeleteLog + u";"_s, int16_t(1), 300, u"DEMO"_s, u"VNMTAVEX"_s}, result, error), 0)
        << error.AsString().toStdString();
    // The closing semicolon did not count as a second statement, and the one row added at the
    // start was deleted.
    EXPECT_EQ(result.AsInteger(), 1);
    // Only the success code is checked here, not how many rows it finds. The text has the
    // irregular spacing and the mixed-case program name that such callers send.
    EXPECT_EQ(ejecutar({u" DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        (RMT_IPRO = :PIN_RMT_IPRO) AND"
                        u"        (UPPER (COD_USUA) = UPPER (:PST_COD_USUA)) AND        (UPPER (COD_PROG) = UPPER "
                        u"(:PST_COD_PROG)) "_s, int16_t(1), 5, u"DEMO"_s, u"VNmTavex"_s}, result, error), 0)
        << error.AsString().toStdString();
    data::IProvider &ayuda = server->Provider(u"DtsPTemporal"_s);
    // The same count is taken through the server and from outside: the table that several cases
    // tried to drop is still there and both sides agree on it.
    EXPECT_EQ(ayuda.GetRecords(u"SELECT COUNT(*) FROM GN_AYUDA"_s, {}).AsInt(0, 0), db.Count(u"GN_AYUDA"_s));
    const data::TDataPacket source =
        ayuda.GetRecords(u"SELECT * FROM NM_PREEM WHERE COD_EMPR = 1 AND ANO_PRES = 2025 AND SEC_PRES = 1"_s, {});
    // With fewer than two rows the apply below would not be tried on a real batch.
    ASSERT_GE(source.RowCount(), 2);
    data::TDataPacket rows(source.Columns());
    // AppendRowFrom gives the index of the new row, which SetInt uses at once. Changing SEC_PRES
    // from 1 to 9 makes copies that can be inserted beside their sources and counted separately.
    for (int i = 0; i < source.RowCount(); ++i)
        rows.SetInt(rows.AppendRowFrom(source, i), rows.IndexOf(u"SEC_PRES"_s), 9);
    const data::TApplyResult applied = server->Provider(u"DtsPInsPreem"_s).ApplyInserts(rows, -1);
    // The first error is read only when there is one, since an apply without failures has no entry
    // 0.
    EXPECT_EQ(applied.Failed(), 0) << (applied.Failed() ? applied.Errors[0].Message.toStdString() : std::string());
    EXPECT_EQ(db.Count(u"NM_PREEM WHERE SEC_PRES = 9"_s), source.RowCount());
}

TEST_F(MethodsSqliteOnlyTest, EjecutarSqlStopsARunawayStatementAtTheLimitsAndChangesNothing)
{
    const EnvScope seconds("NORVIA_QUERY_SECONDS", "0.3");
    const EnvScope megabytes("NORVIA_QUERY_MEGABYTES", "1");
    // Limits are read when a server opens, so the one from SetUp has to be replaced after the
    // variables are set. Resetting first closes the old session before the new one starts; a plain
    // assignment would have both open for a moment.
    server.reset();
    server = appserver::OpenServer(db.path, u"DBNorvia"_s, db.user, db.password, 1);
    // The first recursion has no end and forms only small numbers, so it runs into the time limit.
    // The second doubles a text at each step, 1, 2, 4 and so on, and passes 1 MB after about
    // twenty steps, before time matters.
    const struct { const char16_t *sql; QString message; } cases[] = {
        {u"UPDATE GN_EMPRE SET NOM_EMPR = (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)"
         u" SELECT max(x) FROM c)",
         u"EjecutarSQL se detuvo al pasar 0.3 s, el tiempo máximo del servidor de aplicaciones; la sentencia no "
         u"cambió nada."_s},
        {u"UPDATE GN_EMPRE SET NOM_EMPR = (WITH RECURSIVE c(s) AS (SELECT 'x' UNION ALL SELECT s || s FROM c)"
         u" SELECT max(s) FROM c)",
         u"EjecutarSQL se detuvo: la sentencia formaba un valor de más de 1 MB, el límite del servidor de "
         u"aplicaciones, y no cambió nada."_s},
    };
    const QString before = snapshot(db);
    // The second round shows that a stopped statement leaves the server able to run, and stop, the
    // next one.
    for (int round = 0; round < 2; ++round)
        for (const auto &c : cases) {
            Variant result, error;
            EXPECT_EQ(ejecutar({QString::fromUtf16(c.sql)}, result, error), 1);
            EXPECT_EQ(error.AsString(), c.message) << error.AsString().toStdString();
        }
    EXPECT_EQ(snapshot(db), before);
    Variant result, error;
    // With the same limits still in force, an ordinary statement goes through: printf repeats the
    // x 1000 times, far below 1 MB.
    EXPECT_EQ(ejecutar({u"UPDATE GN_EMPRE SET NOM_EMPR = printf('%.*c', 1000, 'x') WHERE COD_EMPR = 2"_s}, result, error), 0);
    EXPECT_EQ(db.Count(u"GN_EMPRE WHERE length(NOM_EMPR) = 1000"_s), 1);
}

// Has no SetUp of its own, so a test on this fixture has to check the engine itself, and by then
// the server is already open.
class MethodsPgOnlyTest : public MethodsTest {};

// On PostgreSQL: one data change, by its first word; the server's own tables and catalogues are
// out of the role's reach; one statement per text; the time limit is the statement's timeout.
TEST_F(MethodsPgOnlyTest, EjecutarSqlHoldsToOneDataChangeTheRoleMayMakeWithinTheTimeLimit)
{
    NV_ONLY_ON_PG();
    addLogLine(u"DEMO"_s, u"VNMTAVEX"_s);
    const QString kind = u"EjecutarSQL solo ejecuta una sentencia INSERT, UPDATE o DELETE sobre las tablas de la "
                         u"suite: la sentencia fue rechazada."_s;
    // The first six never get past the check of the opening word. The next six open with an
    // allowed word and are refused by PostgreSQL for lack of privilege, whether they read or
    // write. The last is refused because a prepared statement takes a single command.
    const struct { const char16_t *sql; QString message; } cases[] = {
        {u"DROP TABLE GN_AYUDA", kind},
        {u"BEGIN", kind},
        {u"COMMIT", kind},
        {u"SET ROLE norvia_usuarios", kind},
        {u"SELECT pg_terminate_backend(pg_backend_pid())", kind},
        {u"/* DELETE */ WITH x AS (SELECT 1) DELETE FROM GN_DLOGE", kind},
        {u"UPDATE GN_DLOGE SET TXT_ERRO = (SELECT rolpassword FROM pg_authid LIMIT 1)", u"permission denied"_s},
        {u"INSERT INTO GN_USUAR (COD_USUA, TIP_USUA) VALUES ('X', 'A')", u"permission denied"_s},
        {u"DELETE FROM GN_SESIO", u"permission denied"_s},
        {u"DELETE FROM GN_INTEN", u"permission denied"_s},
        {u"UPDATE GN_EMPRE SET NOM_EMPR = 'X'", u"permission denied"_s},
        {u"DELETE FROM NM_PREIN", u"permission denied"_s},
        {u"DELETE FROM GN_DLOGE; DROP TABLE GN_AYUDA", u"multiple commands"_s},
    };
    for (const auto &c : cases) {
        Variant result = u"sin tocar"_s, error;
        EXPECT_EQ(ejecutar({QString::fromUtf16(c.sql)}, result, error), 1) << QString::fromUtf16(c.sql).toStdString();
        // Looks for a fragment because the engine adds its own words around it; for `kind` the
        // fragment is the whole refusal.
        EXPECT_TRUE(error.AsString().contains(c.message)) << error.AsString().toStdString();
        EXPECT_EQ(result.AsString(), u"sin tocar"_s);
    }
    EXPECT_EQ(db.Count(u"GN_DLOGE"_s), 1);
    // The table has rows, so the refused DELETE on it had something to remove.
    EXPECT_GT(db.Count(u"NM_PREIN"_s), 0);
    EXPECT_EQ(db.Count(u"GN_AYUDA WHERE COD_PROG IS NOT NULL"_s) > 0, true);

    // As the limit is read on opening, the server is opened again once the variable is set.
    const EnvScope seconds("NORVIA_QUERY_SECONDS", "0.3");
    server.reset();
    server = appserver::OpenServer(db.path, u"DBNorvia"_s, db.user, db.password, 1);
    Variant result, error;
    // The sleep of 5 seconds is far longer than the 0.3 allowed, and the log row added above gives
    // the condition a row to be evaluated on.
    EXPECT_EQ(ejecutar({u"UPDATE GN_DLOGE SET TXT_ERRO = 'x' WHERE pg_sleep(5) IS NOT NULL"_s}, result, error), 1);
    EXPECT_EQ(error.AsString(), u"EjecutarSQL se detuvo al pasar 0.3 s, el tiempo máximo del servidor de aplicaciones; "
                                u"la sentencia no cambió nada."_s);
    EXPECT_EQ(db.Count(u"GN_DLOGE WHERE TXT_ERRO = 'x'"_s), 0);
    // What the process log's clean-up sends still runs.
    EXPECT_EQ(ejecutar({kDeleteLog, int16_t(1), 300, u"DEMO"_s, u"VNMTAVEX"_s}, result, error), 0)
        << error.AsString().toStdString();
    // The added row is still there for the clean-up to delete, so neither the refusals nor the
    // timeout had removed it.
    EXPECT_EQ(result.AsInteger(), 1);
}

TEST_F(MethodsTest, ArgumentsOfTheWrongShapeAndUnknownMethodsRaise)
{
    Variant a, b, c, d, e;
    // Too few arguments, a bare value where an array is expected, a statement that is a number,
    // and place arrays with no element or with five. Such calls raise an exception, unlike a bad
    // statement or an unknown place, which are answered with a code and a message.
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
    // Takes a copy because the table is const and Call is given a vector it may write to. Inside
    // the loop `c` is the case, not the Variant declared above.
    for (auto c : cases) {
        const QString method = QString::fromUtf16(c.method);
        const QString message = errorOf([&] { server->Call(method, c.args); });
        EXPECT_TRUE(message.startsWith(u"Argumentos inválidos para el método %1"_s.arg(method))) << message.toStdString();
    }
    // One case passed a DELETE on this table as bare text instead of in an array; both companies
    // are still there, so it did not run.
    EXPECT_EQ(db.Count(u"GN_EMPRE"_s), 2);

    std::vector<Variant> none;
    EXPECT_EQ(errorOf([&] { server->Call(u"BorrarTodo"_s, none); }),
              u"El servidor de aplicaciones no tiene el método \"BorrarTodo\"."_s);
    // Names ignore letter case; the server answers after every refusal.
    Variant result, error;
    Variant data = Variant::Array({u"UPDATE GN_DLOGE SET TXT_ERRO = 'x' WHERE RMT_LOGP = 0"_s});
    // The 0 is the method's success code, not a number of rows.
    EXPECT_EQ(server->Call(u"ejecutarsql"_s, Variant::ByRef(data), Variant::ByRef(result), Variant::ByRef(error)).AsInteger(), 0);
}

TEST_F(MethodsTest, DiviPolChecksThePlaceAndAnswersNamesAndCodes)
{
    // The values run country, department, municipality, locality, and later ones may be left out.
    // Code 0 means found, 1 that a code does not exist, 2 that a value is malformed or a level
    // above it is missing. Null and 0 both count as not given, so {0, 5} is a department without a
    // country. In {11, 0, "x"} the malformed value is reported rather than the missing department.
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
            // A good answer has eight elements: the four names at 0 to 3, then the four codes at 4
            // to 7.
            ASSERT_EQ(result.ArrayCount(), 8);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(result[i].AsString(), c.names[i]);
            // Compares only the levels that were asked. For {" 169", "11"} element 4 must be 169
            // and element 5 must be 11, text having become numbers; a null is expected back as 0.
            for (int i = 0; i < int(c.values.size()); ++i)
                EXPECT_EQ(result[4 + i].AsInteger(), rtl::VarIsNull(c.values[size_t(i)]) ? 0 : c.values[size_t(i)].AsInteger());
            EXPECT_EQ(error.AsString(), QString());
        } else {
            EXPECT_EQ(error.AsString(), c.error);
            // On failure the result is still the empty array it started as, so a caller finds no
            // partial names.
            EXPECT_EQ(result.ArrayCount(), 0);
        }
    }
}

TEST_F(MethodsTest, BuscarPathProgramaArregloAnswersTheHelpPathOfEachProgramAsked)
{
    // The names travel as one comma text in a single element, not as one element each. They
    // include a repeated name, one with a leading space and other letter case, and one that does
    // not exist.
    Variant programs = Variant::Array({u"\"VNmPrein\",\"VNmPrein\",\" vnmtavex\",\"NoHay\""_s});
    // The type and the user start with wrong values to prove that the server overwrites them with
    // those of the user named in the call.
    Variant type = u"Z"_s, user = u"alguien"_s, result;
    const Variant answer = server->Call(u"BuscarPathProgramaArreglo"_s, Variant::ByRef(programs),
                                        Variant(db.user + u" "_s + db.password + u" 1A"_s), Variant::ByRef(type),
                                        Variant::ByRef(user), Variant::ByRef(result));
    // The method itself returns nothing; its answers arrive through the arguments passed by
    // reference.
    EXPECT_TRUE(answer.IsEmpty());
    EXPECT_EQ(type.AsString(), u"A"_s);
    EXPECT_EQ(user.AsString(), u"DEMO"_s);
    ASSERT_TRUE(result.IsArray());
    ASSERT_EQ(result.ArrayCount(), 1);
    rtl::TStringList items;
    items.SetCommaText(result[0].AsString());
    // One path for each name asked, in the same order: the repeated name is answered twice, and
    // the unknown one gives an empty string so that positions still match the request.
    EXPECT_EQ(items.Lines(), (QStringList{u"Nómina/Presupuesto/Datos Iniciales de Presupuesto"_s,
                                          u"Nómina/Presupuesto/Datos Iniciales de Presupuesto"_s,
                                          u"Nómina/Presupuesto/Copia escenarios de presupuesto"_s, QString()}));
}

} // namespace
