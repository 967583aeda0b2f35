// The copy on PostgreSQL for bench_copy --pg: the engine over the loopback against libpq
// itself, a prepared INSERT per table and one transaction per row, on the same rows.
// NV_PG_STATE may name the state file of a cluster that runs; else a private one is started
// (scripts/pgcluster.sh).
#include "bench/BenchCopyPg.h"

#include "platform/suite/ClientDataSet.h"
#include "platform/suite/CustomRemoteServer.h" // ClientDataSet.h needs the complete class
#include "platform/ui/Application.h"
#include "platform/ui/MessageBoxService.h"
#include "scenario_copy/CNmTavex.h"
#include "scenario_copy/DNmTavex.h"
#include "scenario_copy/UNmTavex.h"
#include "schema/DemoData.h"
#include "schema/PasswordFile.h"
#include "support/UGnLibre.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Sets up a throwaway database in a PostgreSQL cluster, fills it with demo rows and copies one
// scenario twice, first through the loaded module and then through plain libpq calls.
// RunOnPostgres drives it all: Cluster supplies the connection settings, an admin connection
// creates and drops the database, and LoadModule must succeed before RunEngine can use the
// module's globals. The two copies write to different years of the same tables, so counts per year
// can prove them equal before the ratio is printed. Errors go to Fail, which ends the process.
constexpr int16_t kSourceYear = 2025;
constexpr int16_t kEngineYear = 2027;
constexpr int16_t kBaselineYear = 2029;

// Company 1 and sequence 1 are fixed here and must agree with ParEmp in LoadModule and with the
// sequences set in RunEngine; otherwise the counts would look at other rows than the copy.
QString Scenario(int year) { return u"COD_EMPR = 1 AND ANO_PRES = %1 AND SEC_PRES = 1"_s.arg(year); }

[[noreturn]] void Fail(const QString &what)
{
    std::fprintf(stderr, "bench_copy: %s\n", qPrintable(what));
    std::exit(1);
}

// The private PostgreSQL cluster of the run: started here unless NV_PG_STATE names one.
struct Cluster
{
    // Members are destroyed after the destructor body, so cluster.env still exists in this folder
    // while the stop script runs.
    QTemporaryDir dir;
    QString state;
    // True only if this object started the cluster; one named by NV_PG_STATE is left running.
    bool own = false;
    std::map<QString, QString> values;

    Cluster()
    {
        state = qEnvironmentVariable("NV_PG_STATE");
        if (state.isEmpty()) {
            state = dir.filePath(u"cluster.env"_s);
            own = true;
            Script(u"start"_s);
        }
        QFile f(state);
        if (!f.open(QIODevice::ReadOnly))
            Fail(u"no se puede leer "_s + state);
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            // Splits at the first equals sign only, so a value may contain more of them: A=b=c
            // gives key A and value b=c.
            values[line.section(u'=', 0, 0)] = line.section(u'=', 1);
        }
        // The state file can carry this key instead of usable settings; its value is then the
        // message to print.
        if (values.count(u"NV_PG_UNAVAILABLE"_s))
            Fail(values[u"NV_PG_UNAVAILABLE"_s]);
    }
    ~Cluster()
    {
        if (own)
            Script(u"stop"_s);
    }
    void Script(const QString &action)
    {
        // Blocks until the script ends. A script that cannot start or that crashes gives a
        // negative status, so the test against zero covers those cases too.
        const int status = QProcess::execute(QStringLiteral(NV_SOURCE_DIR "/scripts/pgcluster.sh"), {action, state});
        if (status != 0)
            Fail(u"scripts/pgcluster.sh "_s + action + u" terminó con "_s + QString::number(status));
    }
    // The lookup uses operator[], so an absent key yields an empty string and is added to the map;
    // that is why the method is not const.
    QString Value(const char16_t *key) { return values[QString::fromUtf16(key)]; }
};

PGconn *Connect(const QString &host, const QString &port, const QString &user, const QString &password,
                const QString &database)
{
    // Named byte arrays keep the UTF-8 text alive, since the arrays below hold bare pointers into
    // them until the connect call returns.
    const QByteArray h = host.toUtf8(), p = port.toUtf8(), u = user.toUtf8(), w = password.toUtf8(),
                     d = database.toUtf8();
    const char *keys[] = {"host", "port", "user", "password", "dbname", nullptr};
    // An empty password becomes a null entry, which libpq treats as not given. The last null ends
    // the list and must stay level with the one in keys.
    const char *values[] = {h.constData(), p.constData(), u.constData(), w.isEmpty() ? nullptr : w.constData(),
                            d.constData(), nullptr};
    PGconn *c = PQconnectdbParams(keys, values, 0);
    if (PQstatus(c) != CONNECTION_OK)
        Fail(QString::fromUtf8(PQerrorMessage(c)));
    // The caller owns the connection and closes it with PQfinish.
    return c;
}

void Exec(PGconn *c, const QString &sql)
{
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
        Fail(QString::fromUtf8(PQresultErrorMessage(r)));
    PQclear(r);
}

// A failed query gives -1, which no real count can be.
qint64 PgCount(PGconn *c, const QString &table, int year)
{
    PGresult *r = PQexec(c, (u"SELECT COUNT(*) FROM "_s + table + u" WHERE "_s + Scenario(year)).toUtf8().constData());
    const qint64 n = PQresultStatus(r) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(r, 0, 0)).toLongLong() : -1;
    PQclear(r);
    return n;
}

// The module loaded on `server` as the demo user, the main form shown.
void LoadModule(QApplication &app, const QString &server, const QString &user, QByteArray password,
                QStringList &errors)
{
    // Answers each message with OK, so no dialog waits for a user, and keeps its text as a sign of
    // failure. The list is captured by reference and must outlive the responder, which
    // RunOnPostgres clears at its end.
    ui::MessageBoxService::SetResponder([&](const ui::MessageRequest &r) {
        errors << r.Text;
        return ui::mrOk;
    });
    tavex::TArgumentosCarga args;
    args.Protocolo = u"local"_s;
    args.AliasCnx = u"DBNorvia"_s;
    args.ParSrv = server;
    args.ParUsu = user;
    args.ParPas = QString::fromUtf8(password);
    schema::WipeSecret(password);
    args.ParEmp = u"1"_s;
    tavex::CargarModulo(args);
    // The load has returned, so the copy held in args is overwritten as well.
    args.ParPas.fill(u'\0');
    if (!tavex::FrmNmTavex || !errors.isEmpty())
        Fail(u"el módulo no cargó: "_s + errors.join(u"; "_s));
    tavex::FrmNmTavex->show();
    // Lets the pending show and paint events run now instead of inside the timed copy.
    app.processEvents();
}

// The engine: every group ticked, the insert datasets opened as the validation leaves them.
double RunEngine()
{
    tavex::TDtmNmTavex *dtm = tavex::DtmNmTavex;
    support::DtmGnLibre->InicLog();
    tavex::gSmAnoOrig = kSourceYear;
    tavex::gSmSecOrig = 1;
    tavex::gSmAnoNuev = kEngineYear;
    tavex::gSmSecNuev = 1;
    for (bool *flag : {&tavex::gBoNmPrepa, &tavex::gBoNmPreau, &tavex::gBoNmPrein, &tavex::gBoNmPreem,
                       &tavex::gBoNmPrecr, &tavex::gBoNmPrcco, &tavex::gBoNmPrecc})
        *flag = true;
    // Done before the timer starts, so opening the target datasets is not charged to the engine.
    for (int i = 0; i < tavex::kBudgetTableCount; ++i)
        dtm->AbrirEscenario(dtm->InsDataSet(i), kEngineYear, 1);
    QElapsedTimer timer;
    timer.start();
    dtm->procesar();
    const double seconds = timer.nsecsElapsed() / 1e9;
    // The outcome is read from this flag, as nothing is taken from procesar itself; a copy with
    // errors must not produce a figure.
    if (support::DtmGnLibre->gBoIndErro)
        Fail(u"la copia registró errores"_s);
    return seconds;
}

// With the same rows on both sides, the ratio of speeds is baseline time over engine time: 8 s for
// the engine and 6 s for the baseline print 0.7500 and 1.3x.
void PrintRatio(const char *baseline, qint64 rows, double engineSeconds, double baselineSeconds)
{
    std::printf("engine   (row by row, one apply per row): %8.3f s  %10.0f rows/s\n", engineSeconds, rows / engineSeconds);
    std::printf("baseline (%s): %8.3f s  %10.0f rows/s\n", baseline, baselineSeconds, rows / baselineSeconds);
    std::printf("ratio engine/baseline: %.4f (baseline is %.1fx faster)\n", baselineSeconds / engineSeconds,
                engineSeconds / baselineSeconds);
}

int RunOnPostgres(QApplication &app, int employees)
{
    Cluster cluster;
    const QString socket = cluster.Value(u"NV_PG_SOCKET");
    const QString port = cluster.Value(u"NV_PG_PORT");
    const QString admin = cluster.Value(u"NV_PG_ADMIN");
    // The process id keeps runs that share one cluster apart: process 4321 uses nv_bench_4321.
    const QString database = u"nv_bench_%1"_s.arg(QCoreApplication::applicationPid());
    // Connects to the postgres database because the new one does not exist yet, and because a
    // session cannot drop the database it is connected to.
    PGconn *adminConnection = Connect(socket, port, admin, QString(), u"postgres"_s);
    Exec(adminConnection, u"CREATE DATABASE "_s + database);

    schema::DemoOptions options;
    options.passwordFile = cluster.Value(u"NV_PG_DEMO_PASSWORD_FILE");
    options.employeesPerScenario = employees;
    const schema::DemoResult demo = schema::GenerateDemoOnServer(
        {u"DriverID=PG"_s, u"SERVER="_s + socket, u"PORT="_s + port, u"DATABASE="_s + database, u"USER_NAME="_s + admin},
        options);
    if (!demo.ok)
        Fail(demo.error);
    schema::PasswordFileResult password = schema::ReadOrCreatePasswordFile(options.passwordFile);
    if (!password.ok)
        Fail(password.error);

    // Both sides log in as the demo user over the loopback.
    const QString loopback = u"127.0.0.1"_s;
    // PostgreSQL folds unquoted names to lower case, whereas libpq sends the user name exactly as
    // given, hence toLower.
    PGconn *bare = Connect(loopback, port, demo.userCode.toLower(), QString::fromUtf8(password.password), database);
    QStringList errors;
    LoadModule(app, u"postgresql://%1:%2/%3"_s.arg(loopback, port, database), demo.userCode, password.password, errors);

    qint64 rows = 0;
    for (const tavex::TBudgetTable &t : tavex::BudgetTables())
        rows += PgCount(bare, QString::fromUtf16(t.TableName), kSourceYear);
    const double engineSeconds = RunEngine();

    // The bare loop: the same rows read, then one prepared INSERT per row, each its own
    // transaction.
    QElapsedTimer timer;
    // Reading the source and preparing the statements count towards the baseline, not just the
    // inserts.
    timer.start();
    int statement = 0;
    for (const tavex::TBudgetTable &t : tavex::BudgetTables()) {
        const QString table = QString::fromUtf16(t.TableName);
        QStringList columns, marks;
        int yearColumn = -1;
        for (const tavex::TBudgetColumn &c : t.Columns) {
            // The index is taken before the name is appended and the mark after it, so a year in
            // third place gives yearColumn 2 and mark $3.
            if (QStringView(c.Name) == u"ANO_PRES")
                yearColumn = int(columns.size());
            columns << QString::fromUtf16(c.Name);
            marks << u"$"_s + QString::number(columns.size());
        }
        PGresult *source = PQexec(bare, (u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + table + u" WHERE "_s
                                         + Scenario(kSourceYear)).toUtf8().constData());
        if (PQresultStatus(source) != PGRES_TUPLES_OK)
            Fail(QString::fromUtf8(PQresultErrorMessage(source)));
        // A prepared statement lasts as long as its session, so each table needs a name of its own
        // on this connection.
        const QByteArray name = "nv_bench_" + QByteArray::number(++statement);
        const QByteArray insert = (u"INSERT INTO "_s + table + u" ("_s + columns.join(u", "_s) + u") VALUES ("_s
                                   + marks.join(u", "_s) + u')').toUtf8();
        // Without parameter types the server infers them from the target columns, which lets the
        // loop send text values back as they were read.
        PGresult *prepared = PQprepare(bare, name.constData(), insert.constData(), int(columns.size()), nullptr);
        if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
            Fail(QString::fromUtf8(PQresultErrorMessage(prepared)));
        PQclear(prepared);
        const QByteArray year = QByteArray::number(kBaselineYear);
        std::vector<const char *> values(size_t(columns.size()));
        for (int r = 0; r < PQntuples(source); ++r) {
            // The pointers lead into source, so no cell is copied and source must not be cleared
            // before the row loop ends. PQgetvalue returns an empty string for a NULL, so
            // PQgetisnull has to be asked first.
            for (int c = 0; c < int(columns.size()); ++c)
                values[size_t(c)] = c == yearColumn ? year.constData()
                                    : PQgetisnull(source, r, c) ? nullptr
                                                                : PQgetvalue(source, r, c);
            // No BEGIN is open, so the server commits each execution by itself; wrapping the loop
            // in a transaction would change what is measured.
            PGresult *done = PQexecPrepared(bare, name.constData(), int(values.size()), values.data(), nullptr,
                                            nullptr, 0);
            if (PQresultStatus(done) != PGRES_COMMAND_OK)
                Fail(QString::fromUtf8(PQresultErrorMessage(done)));
            PQclear(done);
        }
        PQclear(source);
    }
    const double baselineSeconds = timer.nsecsElapsed() / 1e9;

    std::printf("PostgreSQL over the loopback: %d employees, %lld rows in 9 tables\n", employees,
                static_cast<long long>(rows));
    for (const tavex::TBudgetTable &t : tavex::BudgetTables()) {
        const QString table = QString::fromUtf16(t.TableName);
        const qint64 n = PgCount(bare, table, kSourceYear);
        // Both copies must match the source table by table, or no ratio is printed.
        if (PgCount(bare, table, kEngineYear) != n || PgCount(bare, table, kBaselineYear) != n)
            Fail(u"recuentos distintos en "_s + table);
    }
    PrintRatio("libpq, prepared INSERT, a transaction per row", rows, engineSeconds, baselineSeconds);
    std::printf("goal: ratio >= 0.6\n");

    // The module is unloaded before its database is dropped.
    tavex::DescargarModulo();
    ui::MessageBoxService::ClearResponder();
    schema::WipeSecret(password.password);
    PQfinish(bare);
    // FORCE ends sessions still connected to the database, which would otherwise make the drop
    // fail.
    Exec(adminConnection, u"DROP DATABASE "_s + database + u" WITH (FORCE)"_s);
    PQfinish(adminConnection);
    return 0;
}

} // namespace

int RunCopyOnPostgres(QApplication &app, int employees)
{
    return RunOnPostgres(app, employees);
}
