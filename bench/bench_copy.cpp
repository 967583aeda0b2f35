// The scenario copy through the real engine path (module loaded with a session, application
// server, one apply and one commit per row, progress rows and a message pump per row), with the
// main form shown and hidden, against two anchors on the same database in the same run:
//  - a bare per-row commit loop: sqlite3 C API, one reused prepared INSERT, BEGIN and COMMIT
//    around every row, WAL and synchronous=NORMAL (the work the copy cannot avoid);
//  - one INSERT ... SELECT per table (what a copy without per-row rules would cost).
// The loop runs before, between and after the engine runs; each engine run is measured against
// the mean of the two loop runs around it, so that the database's growth weighs on both alike.
// Small sizes repeat that sequence and print the median ratio and the lowest.
// The longest pause of the event loop during an engine run is the longest gap between two
// wake-ups of the event dispatcher.
// Usage: bench_copy [rows ...]   (default 10000 50000 250000; a scenario has about 69 rows per
//                                 employee)
//        bench_copy --pg [employees-per-scenario]   the copy on PostgreSQL (BenchCopyPg.cpp)

#include "bench/BenchCopyPg.h"
#include "bench/BenchModule.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/CustomRemoteServer.h" // ClientDataSet.h needs the complete class
#include "scenario_copy/DNmTavex.h"
#include "scenario_copy/UNmTavex.h"
#include "support/UGnLibre.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int16_t kSourceYear = 2025;
constexpr double kRowsPerEmployee = 68.9;

// The one filter used for counting and for the baseline's SELECT, so both cover the same rows.
QString Scenario(int year) { return u"COD_EMPR = 1 AND ANO_PRES = %1 AND SEC_PRES = 1"_s.arg(year); }

// A plain sqlite3 connection of the benchmark's own.
class Native
{
public:
    explicit Native(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            BenchFail(u"no se abrió la base"_s);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~Native() { sqlite3_close(m_db); }
    sqlite3 *Db() const { return m_db; }
    void Exec(const char *sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK)
            BenchFail(QString::fromUtf8(error ? error : sql));
    }
    sqlite3_stmt *Prepare(const QString &sql)
    {
        sqlite3_stmt *st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
            BenchFail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        return st;
    }
    qint64 Count(const QString &table, int year)
    {
        sqlite3_stmt *st = Prepare(u"SELECT COUNT(*) FROM "_s + table + u" WHERE "_s + Scenario(year));
        qint64 n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    }

private:
    sqlite3 *m_db = nullptr;
};

QStringList ColumnNames(const tavex::TBudgetTable &t)
{
    QStringList names;
    for (const tavex::TBudgetColumn &c : t.Columns)
        names << QString::fromUtf16(c.Name);
    return names;
}

// Every row of the source scenario read into memory first, then one transaction per row
// through one prepared INSERT.
double BareLoop(Native &db, int year)
{
    QElapsedTimer timer;
    timer.start();
    for (const tavex::TBudgetTable &t : tavex::BudgetTables()) {
        const QStringList names = ColumnNames(t);
        const QString table = QString::fromUtf16(t.TableName);
        const int n = int(names.size());
        const int yearColumn = int(names.indexOf(u"ANO_PRES"_s));
        sqlite3_stmt *sel = db.Prepare(u"SELECT %1 FROM %2 WHERE %3"_s.arg(names.join(u", "_s), table,
                                                                          Scenario(kSourceYear)));
        std::vector<sqlite3_value *> cells;
        while (sqlite3_step(sel) == SQLITE_ROW)
            for (int c = 0; c < n; ++c)
                cells.push_back(sqlite3_value_dup(sqlite3_column_value(sel, c)));
        sqlite3_finalize(sel);
        QStringList marks;
        for (int c = 0; c < n; ++c)
            marks << u"?"_s;
        sqlite3_stmt *ins = db.Prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, names.join(u", "_s),
                                                                               marks.join(u", "_s)));
        for (size_t row = 0; row * size_t(n) < cells.size(); ++row) {
            db.Exec("BEGIN");
            for (int c = 0; c < n; ++c) {
                if (c == yearColumn)
                    sqlite3_bind_int(ins, c + 1, year);
                else
                    sqlite3_bind_value(ins, c + 1, cells[row * size_t(n) + size_t(c)]);
            }
            if (sqlite3_step(ins) != SQLITE_DONE)
                BenchFail(QString::fromUtf8(sqlite3_errmsg(db.Db())));
            sqlite3_reset(ins);
            db.Exec("COMMIT");
        }
        sqlite3_finalize(ins);
        for (sqlite3_value *v : cells)
            sqlite3_value_free(v);
    }
    return timer.nsecsElapsed() / 1e9;
}

double InsertSelect(Native &db, int year)
{
    QElapsedTimer timer;
    timer.start();
    for (const tavex::TBudgetTable &t : tavex::BudgetTables()) {
        const QStringList names = ColumnNames(t);
        QStringList values = names;
        values[names.indexOf(u"ANO_PRES"_s)] = QString::number(year);
        const QString sql = u"INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4"_s.arg(
            QString::fromUtf16(t.TableName), names.join(u", "_s), values.join(u", "_s), Scenario(kSourceYear));
        db.Exec(sql.toUtf8().constData());
    }
    return timer.nsecsElapsed() / 1e9;
}

// The longest time between two turns of the event loop while it runs: each turn wakes the
// event dispatcher, which says so. (A zero-interval timer would measure the same gaps but put
// a timer event of its own into every turn of the run it measures.)
class PauseMeter
{
public:
    void Start()
    {
        m_longest = 0;
        m_turns = 0;
        m_clock.start();
        m_last = 0;
        m_link = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                  [this] { Tick(); });
    }
    void Stop()
    {
        Tick();
        QObject::disconnect(m_link);
    }
    double LongestMs() const { return m_longest / 1e6; }
    qint64 Turns() const { return m_turns; }

private:
    void Tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        ++m_turns;
    }
    QMetaObject::Connection m_link;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_turns = 0;
};

struct EngineRun
{
    double Seconds = 0;
    double PauseMs = 0;
    qint64 Turns = 0;
};

EngineRun Engine(int year, bool shown)
{
    tavex::TDtmNmTavex *dtm = tavex::DtmNmTavex;
    support::DtmGnLibre->InicLog();
    tavex::gSmAnoOrig = kSourceYear;
    tavex::gSmSecOrig = 1;
    tavex::gSmAnoNuev = int16_t(year);
    tavex::gSmSecNuev = 1;
    for (bool *flag : {&tavex::gBoNmPrepa, &tavex::gBoNmPreau, &tavex::gBoNmPrein, &tavex::gBoNmPreem,
                       &tavex::gBoNmPrecr, &tavex::gBoNmPrcco, &tavex::gBoNmPrecc})
        *flag = true;
    tavex::FrmNmTavex->setVisible(shown);
    QApplication::processEvents();
    // The insert datasets opened as the validation leaves them.
    for (int i = 0; i < tavex::kBudgetTableCount; ++i)
        dtm->AbrirEscenario(dtm->InsDataSet(i), int16_t(year), 1);
    PauseMeter meter;
    EngineRun run;
    QElapsedTimer timer;
    meter.Start();
    timer.start();
    dtm->procesar();
    run.Seconds = timer.nsecsElapsed() / 1e9;
    meter.Stop();
    run.PauseMs = meter.LongestMs();
    run.Turns = meter.Turns();
    if (support::DtmGnLibre->gBoIndErro)
        BenchFail(u"la copia registró errores"_s);
    for (int i = 0; i < tavex::kBudgetTableCount; ++i) {
        dtm->InsDataSet(i)->Close();
        dtm->SelDataSet(i)->Close();
    }
    return run;
}

// Short runs are repeated: a fraction of a second is at the mercy of the machine's moments.
int RepeatsFor(qint64 rows) { return rows <= 20000 ? 5 : rows <= 100000 ? 3 : 1; }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void RunSize(int wantedRows)
{
    const int employees = std::max(1, int(wantedRows / kRowsPerEmployee + 0.5));
    const TBenchModule module(employees);
    const QString &path = module.DatabasePath();
    Native db(path);
    qint64 rows = 0;
    for (const tavex::TBudgetTable &t : tavex::BudgetTables())
        rows += db.Count(QString::fromUtf16(t.TableName), kSourceYear);
    std::printf("scenario: %d employees, %lld rows in 9 tables\n", employees, static_cast<long long>(rows));

    // Each repeat takes five new years: loop, shown, loop, hidden, loop; then one more year
    // for INSERT ... SELECT.
    const int repeats = RepeatsFor(rows);
    std::vector<double> shownRatios, hiddenRatios;
    double longestShown = 0, longestHidden = 0, lastShown = 0;
    int year = 2031;
    for (int r = 0; r < repeats; ++r, year += 5) {
        const double loop1 = BareLoop(db, year);
        const EngineRun shown = Engine(year + 1, true);
        const double loop2 = BareLoop(db, year + 2);
        const EngineRun hidden = Engine(year + 3, false);
        const double loop3 = BareLoop(db, year + 4);
        shownRatios.push_back((loop1 + loop2) / 2 / shown.Seconds);
        hiddenRatios.push_back((loop2 + loop3) / 2 / hidden.Seconds);
        longestShown = std::max(longestShown, shown.PauseMs);
        longestHidden = std::max(longestHidden, hidden.PauseMs);
        lastShown = shown.Seconds;
        std::printf("  bare per-row commit loop: %7.3f s, %7.3f s, %7.3f s  (%.1f us a row)\n", loop1, loop2, loop3,
                    1e6 * (loop1 + loop2 + loop3) / 3 / double(rows));
        std::printf("  engine, form shown:       %7.3f s  (%.1f us a row), longest pause %.1f ms, %lld loop turns\n",
                    shown.Seconds, 1e6 * shown.Seconds / double(rows), shown.PauseMs,
                    static_cast<long long>(shown.Turns));
        std::printf("  engine, form hidden:      %7.3f s  (%.1f us a row), longest pause %.1f ms\n", hidden.Seconds,
                    1e6 * hidden.Seconds / double(rows), hidden.PauseMs);
        std::fflush(stdout);
    }
    const double bulk = InsertSelect(db, year);
    for (const tavex::TBudgetTable &t : tavex::BudgetTables()) {
        const QString table = QString::fromUtf16(t.TableName);
        const qint64 source = db.Count(table, kSourceYear);
        for (int y = 2031; y <= year; ++y)
            if (db.Count(table, y) != source)
                BenchFail(u"recuentos distintos en %1, año %2"_s.arg(table).arg(y));
    }

    std::printf("  INSERT ... SELECT:        %7.3f s\n", bulk);
    const long long n = static_cast<long long>(rows);
    std::printf("ratio engine-shown/bare-loop rows=%lld: %.3f (median of %d, min %.3f)\n", n, Median(shownRatios),
                repeats, *std::min_element(shownRatios.begin(), shownRatios.end()));
    std::printf("ratio engine-hidden/bare-loop rows=%lld: %.3f (median of %d, min %.3f)\n", n, Median(hiddenRatios),
                repeats, *std::min_element(hiddenRatios.begin(), hiddenRatios.end()));
    std::printf("ratio engine-shown/insert-select rows=%lld: %.4f\n", n, bulk / lastShown);
    std::printf("ratio longest-pause/50ms rows=%lld: %.3f (%.1f ms shown, %.1f ms hidden)\n", n,
                std::max(longestShown, longestHidden) / 50, longestShown, longestHidden);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--pg") == 0) {
        const int employees = argc > 2 ? std::atoi(argv[2]) : 1000;
        if (employees < 1) {
            std::fprintf(stderr, "uso: bench_copy --pg [empleados-por-escenario]\n");
            return 1;
        }
        return RunCopyOnPostgres(app, employees);
    }
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10000, 50000, 250000};
    for (int rows : sizes)
        RunSize(rows);
    return 0;
}
