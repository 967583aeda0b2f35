// The scenario copy through the real engine path (module loaded with a session, main form
// shown, application server, one apply per row, progress rows and a message pump per row)
// against a bare INSERT ... SELECT per table on the same database, same run.
// Usage: bench_copy [employees-per-scenario]   (default 1000)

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
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Three distinct years keep the source, the engine's copy and the baseline's copy apart in the
// same tables, so each can be counted alone.
constexpr int16_t kSourceYear = 2025;
constexpr int16_t kEngineYear = 2027;
constexpr int16_t kBaselineYear = 2029;

// The one filter used for counting and for the baseline's SELECT, so both cover the same rows.
QString Scenario(int year) { return u"COD_EMPR = 1 AND ANO_PRES = %1 AND SEC_PRES = 1"_s.arg(year); }

// Gives -1 when the query cannot be run, which differs from 0 for a scenario without rows.
qint64 Count(QSqlDatabase &db, const QString &table, int year)
{
    QSqlQuery q(db);
    if (!q.exec(u"SELECT COUNT(*) FROM "_s + table + u" WHERE "_s + Scenario(year)) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// Marked noreturn, so code after a failed test can use the result without another branch.
[[noreturn]] void Fail(const QString &what)
{
    std::fprintf(stderr, "bench_copy: %s\n", qPrintable(what));
    std::exit(1);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication is constructed, since that is when Qt chooses its platform.
    // A value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int employees = argc > 1 ? std::atoi(argv[1]) : 1000;

    QTemporaryDir dir;
    schema::DemoOptions options;
    options.passwordFile = dir.filePath(u"demo.pw"_s);
    options.employeesPerScenario = employees;
    const QString path = dir.filePath(u"suite.db"_s);
    const schema::DemoResult demo = schema::GenerateDemo(path, options);
    if (!demo.ok)
        Fail(demo.error);
    schema::PasswordFileResult password = schema::ReadOrCreatePasswordFile(options.passwordFile);
    if (!password.ok)
        Fail(password.error);

    QStringList errors;
    // Answers OK at once, so no modal box waits for a click, and keeps the text to explain a
    // failed load. It refers to the local list, so it must be cleared before main returns.
    ui::MessageBoxService::SetResponder([&](const ui::MessageRequest &r) {
        errors << r.Text;
        return ui::mrOk;
    });
    tavex::TArgumentosCarga args;
    args.Protocolo = u"local"_s;
    args.AliasCnx = u"DBNorvia"_s;
    args.ParSrv = path;
    args.ParUsu = demo.userCode;
    args.ParPas = QString::fromUtf8(password.password);
    // ParPas already holds the decoded text, so the byte form can go; ParPas itself is needed
    // until CargarModulo has returned.
    schema::WipeSecret(password.password);
    args.ParEmp = u"1"_s;
    tavex::CargarModulo(args);
    args.ParPas.fill(u'\0');
    // A load counts as good only when the form exists and no message was raised meanwhile.
    if (!tavex::FrmNmTavex || !errors.isEmpty())
        Fail(u"el módulo no cargó: "_s + errors.join(u"; "_s));
    tavex::FrmNmTavex->show();
    app.processEvents();

    // A named connection of the benchmark's own, used for counting and for the baseline. The name
    // keeps it from becoming Qt's default connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bench"_s);
    db.setDatabaseName(path);
    if (!db.open())
        Fail(db.lastError().text());

    // Counted before either copy runs; both rates divide this same total.
    qint64 rows = 0;
    for (const tavex::TBudgetTable &t : tavex::BudgetTables())
        rows += Count(db, QString::fromUtf16(t.TableName), kSourceYear);

    // The engine: every group ticked, the insert datasets opened as the validation leaves them.
    tavex::TDtmNmTavex *dtm = tavex::DtmNmTavex;
    support::DtmGnLibre->InicLog();
    tavex::gSmAnoOrig = kSourceYear;
    tavex::gSmSecOrig = 1;
    tavex::gSmAnoNuev = kEngineYear;
    tavex::gSmSecNuev = 1;
    for (bool *flag : {&tavex::gBoNmPrepa, &tavex::gBoNmPreau, &tavex::gBoNmPrein, &tavex::gBoNmPreem,
                       &tavex::gBoNmPrecr, &tavex::gBoNmPrcco, &tavex::gBoNmPrecc})
        *flag = true;
    // Opened for the target year before the timer starts, so the opening is not charged to the
    // copy.
    for (int i = 0; i < tavex::kBudgetTableCount; ++i)
        dtm->AbrirEscenario(dtm->InsDataSet(i), kEngineYear, 1);
    QElapsedTimer timer;
    timer.start();
    dtm->procesar();
    const double engineSeconds = timer.nsecsElapsed() / 1e9;
    if (support::DtmGnLibre->gBoIndErro)
        Fail(u"la copia registró errores"_s);

    // The baseline: one INSERT ... SELECT per table.
    timer.restart();
    for (const tavex::TBudgetTable &t : tavex::BudgetTables()) {
        QStringList columns, values;
        for (const tavex::TBudgetColumn &c : t.Columns) {
            const QString name = QString::fromUtf16(c.Name);
            columns << name;
            // Each column selects itself except the year, which becomes a literal: columns
            // COD_EMPR, ANO_PRES are filled from SELECT COD_EMPR, 2029. That moves the rows to the
            // baseline scenario without clashing with the source keys.
            values << (name == u"ANO_PRES"_s ? QString::number(kBaselineYear) : name);
        }
        QSqlQuery q(db);
        const QString table = QString::fromUtf16(t.TableName);
        // The arguments are given in one arg() call, so a percent sign in an inserted text is not
        // expanded again.
        if (!q.exec(u"INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4"_s.arg(table, columns.join(u", "_s),
                                                                           values.join(u", "_s), Scenario(kSourceYear))))
            Fail(q.lastError().text());
    }
    const double baselineSeconds = timer.nsecsElapsed() / 1e9;

    std::printf("scenario: %d employees, %lld rows in 9 tables\n", employees, static_cast<long long>(rows));
    // Both copies must match the source table by table before any rate is printed, since a partial
    // copy would look fast.
    for (const tavex::TBudgetTable &t : tavex::BudgetTables()) {
        const QString table = QString::fromUtf16(t.TableName);
        const qint64 source = Count(db, table, kSourceYear);
        if (Count(db, table, kEngineYear) != source || Count(db, table, kBaselineYear) != source)
            Fail(u"recuentos distintos en "_s + table);
    }
    std::printf("engine   (row by row, one apply per row): %8.3f s  %10.0f rows/s\n", engineSeconds, rows / engineSeconds);
    std::printf("baseline (INSERT ... SELECT per table):   %8.3f s  %10.0f rows/s\n", baselineSeconds,
                rows / baselineSeconds);
    // With equal row counts the ratio of times is the inverse ratio of rates: 10 s against 0.5 s
    // prints 0.0500 and 20.0x.
    std::printf("ratio engine/baseline: %.4f (baseline is %.1fx faster)\n", baselineSeconds / engineSeconds,
                engineSeconds / baselineSeconds);

    db.close();
    // The handle must be let go first, as Qt complains when a connection is removed while still
    // referenced. The responder is cleared last, so a message raised during unloading still opens
    // no box.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"bench"_s);
    tavex::DescargarModulo();
    ui::MessageBoxService::ClearResponder();
    return 0;
}
