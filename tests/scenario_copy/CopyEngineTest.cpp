// The copy engine against a generated suite database, through the application server, with
// the module loaded as the host loads it (session, data modules, main form).
#include "tests/scenario_copy/DemoSession.h"

#include "platform/data/Field.h"
#include "platform/data/StringField.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/CustomRemoteServer.h" // ClientDataSet.h needs the complete class
#include "platform/suite/FormaProcesos.h"
#include "platform/suite/Ugnproce.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SpinEdit.h"
#include "scenario_copy/CNmTavex.h"
#include "scenario_copy/DNmTavex.h"
#include "scenario_copy/UNmTavex.h"
#include "support/UGnLibre.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using tavex::BudgetTables;
using tavex::FrmNmTavex;
using tavex::TBudgetColumn;
using tavex::TFrmNmTavex;

// Bar colours in TColor byte order, blue above green above red. The expected bands are green up to
// 25 percent, yellow up to 50, orange up to 75 and red above; black is the font of a running or
// finished row.
constexpr ui::TColor kVerde = 0x0000CC00;
constexpr ui::TColor kAmarillo = 0x0033FFFF;
constexpr ui::TColor kNaranja = 0x0000CCFF;
constexpr ui::TColor kRojo = 0x000000FF;
constexpr ui::TColor kNegro = 0x00000000;

// The values index BudgetTables() and select the module's datasets, so their order has to match
// the order of that table list.
enum Table { tPrepa, tPreau, tPrein, tPreem, tPrecr, tPredc, tPreme, tPrcco, tPrecc };

// A group of the form: its flag, its progress row and its tables.
struct Group
{
    const char *Suffix;
    // Points at the module's own global, so setting it through the group ticks the group for the
    // copy.
    bool *Flag;
    // Member pointers rather than widget pointers: the form is loaded anew for each test, and
    // these are resolved against whichever form is current.
    ui::TLabel *TFrmNmTavex::*Pro;
    ui::TLabel *TFrmNmTavex::*Por;
    ui::TShape *TFrmNmTavex::*Shp;
    std::vector<Table> Tables;
};

// Builds one entry from a name: NV_GROUP(Precr, tPrecr, tPredc, tPreme) yields the suffix "Precr",
// the flag gBoNmPrecr, the widgets LblProNmPrecr, LblPorNmPrecr and ShpProNmPrecr, and three
// tables.
#define NV_GROUP(Sfx, ...)                                                                                   \
    Group { #Sfx, &tavex::gBoNm##Sfx, &TFrmNmTavex::LblProNm##Sfx, &TFrmNmTavex::LblPorNm##Sfx,             \
            &TFrmNmTavex::ShpProNm##Sfx, {__VA_ARGS__} }

const std::vector<Group> &Groups()
{
    // Built on first use and kept until the program ends, so references to its entries, such as
    // the one PumpProbe holds, stay valid.
    static const std::vector<Group> groups = {
        NV_GROUP(Prepa, tPrepa), NV_GROUP(Preau, tPreau), NV_GROUP(Prein, tPrein),
        NV_GROUP(Preem, tPreem), NV_GROUP(Precr, tPrecr, tPredc, tPreme), NV_GROUP(Prcco, tPrcco),
        NV_GROUP(Precc, tPrecc),
    };
    return groups;
}
#undef NV_GROUP

const Group &GroupOf(const char *suffix)
{
    for (const Group &g : Groups())
        if (qstrcmp(g.Suffix, suffix) == 0)
            return g;
    // A misspelt suffix fails the test here instead of letting it check the wrong group.
    throw std::out_of_range(suffix);
}

// The parameters and the raises end without dots.
QString EndCaption(const Group &g)
{
    const bool plain = qstrcmp(g.Suffix, "Prepa") == 0 || qstrcmp(g.Suffix, "Preau") == 0;
    return plain ? u"Proceso Terminado"_s : u"Proceso Terminado..."_s;
}

QString TableName(Table t) { return QString::fromUtf16(BudgetTables()[size_t(t)].TableName); }

// What a progress row shows.
struct Progress
{
    QString State;
    ui::TColor StateFont = 0;
    QString Percent;
    int Width = 0;
    ui::TColor Bar = 0;

    // Compares every member, so a field added later takes part in all the checks at once.
    bool operator==(const Progress &) const = default;
};

void PrintTo(const Progress &p, std::ostream *os)
{
    *os << '{' << p.State.toStdString() << " font=" << std::hex << p.StateFont << ' ' << p.Percent.toStdString()
        << std::dec << " w=" << p.Width << std::hex << " bar=" << p.Bar << std::dec << '}';
}

// Reads the live widgets, so the result is a snapshot that later changes to the form don't touch.
Progress ProgressOf(const Group &g)
{
    TFrmNmTavex *f = FrmNmTavex.data();
    return {(f->*g.Pro)->Caption(), (f->*g.Pro)->FontColor(), (f->*g.Por)->Caption(), (f->*g.Shp)->Width(),
            (f->*g.Shp)->BrushColor()};
}

// Puts a row in a known state before a run, so a test can tell a row that was left alone from one
// that was written again with the same look.
void SetProgress(const Group &g, const Progress &p)
{
    TFrmNmTavex *f = FrmNmTavex.data();
    (f->*g.Pro)->SetCaption(p.State);
    (f->*g.Pro)->SetFontColor(p.StateFont);
    (f->*g.Por)->SetCaption(p.Percent);
    (f->*g.Shp)->SetWidth(p.Width);
    (f->*g.Shp)->SetBrushColor(p.Bar);
}

// Records a group's progress row each time the event loop runs: one event waits in the queue
// and, once delivered, posts the next, so every pump takes exactly one sample.
class PumpProbe : public QObject
{
public:
    // The first event is queued on construction; a probe has to exist before the run or it misses
    // the first pump.
    explicit PumpProbe(const Group &group) : m_group(group) { post(); }
    std::vector<Progress> Samples;

protected:
    bool event(QEvent *e) override
    {
        // Other events go to QObject, since taking them here would record samples that no pump
        // asked for.
        if (e->type() != kType)
            return QObject::event(e);
        Samples.push_back(ProgressOf(m_group));
        // Qt does not deliver, in one pass over the queue, an event posted during that pass. The
        // new event therefore waits for the next pump, which gives one sample per pump and no
        // endless loop.
        post();
        return true;
    }

private:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 17);
    // The queue owns the event. Qt also discards what is still pending for an object that is
    // destroyed, so the probe may go out of scope with one event waiting.
    void post() { QCoreApplication::postEvent(this, new QEvent(kType)); }
    // Only a reference: the group must outlive the probe, which the entries of Groups() do.
    const Group &m_group;
};

// Columns the run fills in itself, so source and copy are expected to differ in them.
bool IsAudit(const QString &c) { return c == u"ACT_USUA"_s || c == u"ACT_HORA"_s || c == u"ACT_ESTA"_s; }
// Columns that identify the scenario; the year always differs between the two sides of a
// comparison.
bool IsKey(const QString &c) { return c == u"COD_EMPR"_s || c == u"ANO_PRES"_s || c == u"SEC_PRES"_s; }
// The two columns the copy leaves to the database's default, one in each table named here.
bool NotCopied(Table t, const QString &c)
{
    return (t == tPrepa && c == u"MAN_MACP"_s) || (t == tPrein && c == u"CAR_PROY"_s);
}

// The current row's copied columns as the fields read them (no value reads as the zero of
// its kind), date-times to the millisecond.
QString RowText(const data::TDataSet &q, Table t)
{
    QStringList parts;
    for (const TBudgetColumn &c : BudgetTables()[size_t(t)].Columns) {
        const QString name = QString::fromUtf16(c.Name);
        if (IsAudit(name) || IsKey(name) || NotCopied(t, name))
            continue;
        const data::TField *f = q.FieldByName(name);
        QString v;
        // The text is chosen so that equal values give equal strings: 17 significant digits are
        // enough to tell any two doubles apart, and a date-time counts days, so 1.5 becomes
        // 129600000 milliseconds, rounded to drop floating-point noise.
        switch (c.Kind) {
        case data::ftSmallint:
        case data::ftInteger: v = QString::number(f->AsInteger()); break;
        case data::ftFloat: v = QString::number(f->AsFloat(), 'g', 17); break;
        case data::ftDateTime: v = QString::number(std::llround(f->AsDateTime() * rtl::MSecsPerDay)); break;
        default: v = f->AsString(); break;
        }
        // An empty value and a zero look the same here; Differences is the check that tells them
        // apart.
        parts << name + u'=' + v;
    }
    return parts.join(u'|');
}

// Loads the module into a demo session for each test and unloads it afterwards. Tests fill a
// source scenario with Seed or use the demo's own, start the copy with Run, and then compare
// progress rows, error lines and table contents. The module keeps its state in globals, which is
// why both ends of a test reset them.
class CopyEngineTest : public ::testing::Test
{
protected:
    static constexpr int16_t kDemoYear = 2025;  // the demo's full scenario 2025/1
    static constexpr int16_t kSeedYear = 2040;  // scenarios the tests fill themselves
    static constexpr int16_t kNewYear = 2041;

    void SetUp() override
    {
        // A failed assertion in SetUp skips the test body, but gtest still calls TearDown.
        ASSERT_TRUE(demo.ok);
        // Installed before the module loads, so a message box raised while loading is answered and
        // recorded instead of waiting for a user.
        ui::MessageBoxService::SetResponder([this](const ui::MessageRequest &r) {
            messages << r.Text;
            return ui::mrOk;
        });
        tavex::TArgumentosCarga args;
        args.Protocolo = u"local"_s;
        args.AliasCnx = u"DBNorvia"_s;
        args.ParSrv = demo.path;
        args.ParUsu = demo.user;
        args.ParPas = demo.password;
        args.ParEmp = u"1"_s;
        args.VersionFecha = u"20.0.0.0;2026-12-27"_s;
        tavex::CargarModulo(args);
        ASSERT_TRUE(FrmNmTavex);
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        ASSERT_EQ(ui::Application().Tag(), 1);
        ExpectProgressRows();
        // Starts the error list empty, so the lines read later come from this test's run alone.
        support::DtmGnLibre->InicLog();
        ClearRunGlobals();
    }

    void TearDown() override
    {
        // Unloads while the responder is still in place, so a box raised here is answered too.
        // Some tests have already unloaded the module themselves, so a second call must do no
        // harm.
        tavex::DescargarModulo();
        ClearRunGlobals();
        ui::MessageBoxService::ClearResponder();
    }

    // The main form lays out a progress row per group.
    static void ExpectProgressRows()
    {
        TFrmNmTavex *f = FrmNmTavex.data();
        for (const Group &g : Groups()) {
            SCOPED_TRACE(g.Suffix);
            ASSERT_NE(f->*g.Pro, nullptr);
            ASSERT_NE(f->*g.Por, nullptr);
            ASSERT_NE(f->*g.Shp, nullptr);
        }
    }

    // These globals outlive the form, so a year or a tick left behind would reach the next test.
    static void ClearRunGlobals()
    {
        tavex::gSmAnoOrig = tavex::gSmSecOrig = tavex::gSmAnoNuev = tavex::gSmSecNuev = 0;
        for (const Group &g : Groups())
            *g.Flag = false;
    }

    // Sets the run globals and opens the ticked groups' insert datasets on the new scenario,
    // as the validation leaves them, then runs the copy.
    void Run(std::initializer_list<const char *> ticked, int16_t anoOrig, int16_t anoNuev, int16_t sec = 1)
    {
        // The same sequence number is used for source and target; the scenarios differ by year
        // only.
        tavex::gSmAnoOrig = anoOrig;
        tavex::gSmSecOrig = sec;
        tavex::gSmAnoNuev = anoNuev;
        tavex::gSmSecNuev = sec;
        for (const char *s : ticked) {
            const Group &g = GroupOf(s);
            *g.Flag = true;
            // The insert datasets must be open on the new scenario before procesar starts; the
            // source selects are not opened here.
            for (Table t : g.Tables)
                Dtm()->AbrirEscenario(Dtm()->InsDataSet(t), anoNuev, sec);
        }
        // Takes no arguments: it works from the globals and flags set above. The flags are still
        // set when it returns, and a test may read them to see which groups ran.
        Dtm()->procesar();
    }

    static tavex::TDtmNmTavex *Dtm() { return tavex::DtmNmTavex; }

    static QStringList ErrorLines()
    {
        // Walks the error dataset from its first row, so the lines come back in dataset order and
        // the dataset is left at its end.
        QStringList lines;
        data::TClientDataSet *q = support::DtmGnLibre->CdsRptErrores;
        for (q->First(); !q->Eof(); q->Next())
            lines << support::DtmGnLibre->CdsRptErroresTXT_ERRO->AsString();
        return lines;
    }

    QSqlDatabase Direct() { return demo.Direct(); }
    void Exec(const QString &sql) { demo.Exec(sql); }
    QVariant Scalar(const QString &sql) { return demo.Scalar(sql); }

    static QString Scenario(int16_t ano, int16_t sec = 1)
    {
        // Always company 1, the company that the session's run writes to.
        return u"COD_EMPR = 1 AND ANO_PRES = %1 AND SEC_PRES = %2"_s.arg(ano).arg(sec);
    }

    qint64 Count(Table t, int16_t ano, int16_t sec = 1)
    {
        return Scalar(u"SELECT COUNT(*) FROM "_s + TableName(t) + u" WHERE "_s + Scenario(ano, sec)).toLongLong();
    }

    // Copies the first rows of the demo scenario 2025/1 into company 1, kSeedYear/1, some
    // columns given as SQL expressions instead.
    void Seed(Table t, int rows, const std::map<QString, QString> &overrides = {})
    {
        QStringList columns, values;
        for (const TBudgetColumn &c : BudgetTables()[size_t(t)].Columns) {
            const QString name = QString::fromUtf16(c.Name);
            columns << name;
            const auto o = overrides.find(name);
            // An override wins, then the year is replaced, and any other column selects itself.
            // With SUE_BASI given as NULL, the select list reads "..., 2040, ..., NULL, ..." in
            // the same order as the column list, so each expression lands in its own column.
            values << (o != overrides.end() ? o->second : name == u"ANO_PRES"_s ? QString::number(kSeedYear) : name);
        }
        // In the order the rows were written.
        Exec(u"INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 ORDER BY %6 LIMIT %5"_s.arg(
            TableName(t), columns.join(u", "_s), values.join(u", "_s), Scenario(kDemoYear)).arg(rows)
                 .arg(testdb::Pick(u"rowid"_s, u"ctid"_s)));
    }

    // The rows of a scenario as the select dataset reads them, sorted.
    QStringList RowTexts(Table t, int16_t ano)
    {
        // This is the dataset the engine reads its source from. Opening it here ends whatever the
        // last run left in it, so anything that needs the engine's read order has to be taken
        // first.
        suite::SClientDataSet *q = Dtm()->SelDataSet(t);
        Dtm()->AbrirEscenario(q, ano, 1);
        QStringList rows;
        for (q->First(); !q->Eof(); q->Next())
            rows << RowText(*q, t);
        q->Close();
        // Sorted so that two scenarios compare equal whatever order their rows are read in.
        rows.sort();
        return rows;
    }

    // Rows of either scenario without an equal row in the other, over every copied column.
    // EXCEPT compares as IS does: an empty value equals only an empty value.
    qint64 Differences(Table t, int16_t ano, int16_t otherAno)
    {
        QStringList columns;
        for (const TBudgetColumn &c : BudgetTables()[size_t(t)].Columns) {
            const QString name = QString::fromUtf16(c.Name);
            // Only copied columns take part; the keys and the audit values differ by design and
            // would make every row a difference.
            if (!IsAudit(name) && !IsKey(name) && !NotCopied(t, name))
                columns << name;
        }
        const QString from = u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + TableName(t) + u" WHERE "_s;
        // EXCEPT works on sets, so repeated equal rows count once. A zero here says nothing about
        // how many rows there are, which is why tests check Count as well.
        const auto oneWay = [&](int16_t a, int16_t b) {
            return Scalar(u"SELECT COUNT(*) FROM ("_s + from + Scenario(a) + u" EXCEPT "_s + from + Scenario(b) +
                          u") d"_s)
                .toLongLong();
        };
        // Both directions are needed: a row missing from the copy shows up in one and an extra row
        // in the other. One altered row gives 2.
        return oneWay(ano, otherAno) + oneWay(otherAno, ano);
    }

    // The employee codes of the source, whole numbers held in a float, as integer text, in the
    // order the engine reads the source (its select stays open after the run).
    static QStringList EmployeesInReadOrder(Table t)
    {
        // Relies on the select that the run left open, so it has to be called before RowTexts,
        // which reopens and closes the same dataset.
        suite::SClientDataSet *q = Dtm()->SelDataSet(t);
        QStringList values;
        for (q->First(); !q->Eof(); q->Next()) {
            const double code = q->FieldByName(u"COD_EMPL"_s)->AsFloat();
            // A fraction would be lost in the conversion to an integer below and make the text
            // differ from the caption for no visible reason.
            EXPECT_EQ(code, std::trunc(code));
            values << QString::number(qint64(code));
        }
        return values;
    }

    // As a member it is destroyed after TearDown, so the database is still there while the module
    // unloads.
    DemoSession demo{3};
    // The text of each message box answered during the test, in the order shown.
    QStringList messages;
};

// --- Progress of a group, row by row --------------------------------------------------------

struct ProgressCase
{
    int Rows;
    // The share of rows reached, cut down to a whole number: of three rows the second gives 200 /
    // 3 = 66.
    std::vector<int> Percents;
    // Four pixels per whole percent, taken from the cut-down figure: 12 percent gives 48, although
    // an eighth of 400 would be 50.
    std::vector<int> Widths;
    std::vector<ui::TColor> Colours;
};

void PrintTo(const ProgressCase &c, std::ostream *os) { *os << c.Rows << " rows"; }

// The fixture already derives from Test, so the parameter comes in through WithParamInterface
// rather than TestWithParam.
class ProgressTest : public CopyEngineTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, EveryRowShowsItsPercentageWidthAndColourBeforeItIsCopied)
{
    const ProgressCase &c = GetParam();
    Seed(tPreem, c.Rows);
    const Group &g = GroupOf("Preem");
    // Stale values in every part of the row, so the first sample can only match if the run wrote
    // all of them.
    SetProgress(g, {u"antes"_s, kRojo, u"7%"_s, 28, kVerde});

    PumpProbe probe(g);
    Run({"Preem"}, kSeedYear, kNewYear);

    // Must come before RowTexts below, which closes the dataset this reads.
    const QStringList empleados = EmployeesInReadOrder(tPreem);
    ASSERT_EQ(empleados.size(), c.Rows);
    std::vector<Progress> expected;
    for (int i = 0; i < c.Rows; ++i)
        expected.push_back({u"Procesando... Empleado["_s + empleados[i] + u']', kNegro,
                            QString::number(c.Percents[i]) + u'%', c.Widths[i], c.Colours[i]});
    // Comparing the whole list also fixes the number of pumps: exactly one per row, taken when the
    // row's caption, percentage and bar are already up to date.
    EXPECT_EQ(probe.Samples, expected);
    EXPECT_EQ(ProgressOf(g), (Progress{u"Proceso Terminado..."_s, kNegro, u"100%"_s, 400, kRojo}));
    EXPECT_EQ(Count(tPreem, kNewYear), c.Rows);
    EXPECT_EQ(RowTexts(tPreem, kNewYear), RowTexts(tPreem, kSeedYear));
    EXPECT_TRUE(ErrorLines().isEmpty()) << ErrorLines().join(u'\n').toStdString();
    EXPECT_FALSE(support::DtmGnLibre->gBoIndErro);
}

// With eight rows the third one gives 300 / 8 = 37.5, cut to 37, a width of 148, and yellow
// because it is above 25.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProgressTest,
    ::testing::Values(ProgressCase{1, {100}, {400}, {kRojo}},
                      ProgressCase{3, {33, 66, 100}, {132, 264, 400}, {kAmarillo, kNaranja, kRojo}},
                      // Exactly 25, 50 and 75 take the lower colour.
                      ProgressCase{8,
                                   {12, 25, 37, 50, 62, 75, 87, 100},
                                   {48, 100, 148, 200, 248, 300, 348, 400},
                                   {kVerde, kVerde, kAmarillo, kAmarillo, kNaranja, kNaranja, kRojo, kRojo}}),
    [](const ::testing::TestParamInfo<ProgressCase> &info) { return std::to_string(info.param.Rows) + "Rows"; });

TEST_F(CopyEngineTest, TheParametersRowShowsAFixedCaptionAndEndsWithoutDots)
{
    const Group &g = GroupOf("Prepa");
    PumpProbe probe(g);
    Run({"Prepa"}, kDemoYear, kNewYear);
    // The source holds one row, so there is one pump, already at 100 percent, and the caption
    // names no employee.
    EXPECT_EQ(probe.Samples, (std::vector<Progress>{{u"Procesando..."_s, kNegro, u"100%"_s, 400, kRojo}}));
    EXPECT_EQ(ProgressOf(g).State, u"Proceso Terminado"_s);
    EXPECT_EQ(Count(tPrepa, kNewYear), 1);
    // MAN_MACP is left to the database (its default), whatever the source holds.
    EXPECT_EQ(Scalar(u"SELECT MAN_MACP FROM NM_PREPA WHERE "_s + Scenario(kDemoYear)).toString(), u"S"_s);
    EXPECT_EQ(Scalar(u"SELECT MAN_MACP FROM NM_PREPA WHERE "_s + Scenario(kNewYear)).toString(), u"N"_s);
    // Holds although MAN_MACP differs, because RowText leaves that column out.
    EXPECT_EQ(RowTexts(tPrepa, kNewYear), RowTexts(tPrepa, kDemoYear));
}

// --- Columns and audit -----------------------------------------------------------------------

TEST_F(CopyEngineTest, OnlyTheTickedGroupIsCopiedWithEmptyValuesKeptAndItsOwnAudit)
{
    // The source gets values the copy must keep (the empty ones) and values it must not carry over
    // (CAR_PROY and the audit columns), each different from what the target should end up with.
    Seed(tPrein, 2,
         {{u"FEC_DEJA"_s, u"NULL"_s}, {u"SUE_BASI"_s, u"NULL"_s}, {u"CAR_PROY"_s, u"'XYZ123'"_s},
          {u"ACT_USUA"_s, u"'OTRO'"_s}, {u"ACT_ESTA"_s, u"'I'"_s}, {u"ACT_HORA"_s, u"'2001-02-03 04:05:06.000'"_s}});
    // A look that no finished run produces, so any write to a row whose group was not ticked would
    // show.
    const Progress untouched{u"sin cambio"_s, kRojo, u"42%"_s, 168, kVerde};
    for (const Group &g : Groups())
        SetProgress(g, untouched);

    // The two times enclose the run, so each row's stamp can be checked without knowing the exact
    // moment.
    const rtl::TDateTime before = rtl::Now();
    Run({"Prein"}, kSeedYear, kNewYear);
    const rtl::TDateTime after = rtl::Now();

    for (const Group &g : Groups()) {
        SCOPED_TRACE(g.Suffix);
        // The flags still hold the ticks given to Run, so they tell which group was meant to
        // change.
        if (*g.Flag) {
            EXPECT_EQ(ProgressOf(g), (Progress{u"Proceso Terminado..."_s, kNegro, u"100%"_s, 400, kRojo}));
            continue;
        }
        EXPECT_EQ(ProgressOf(g), untouched);
        for (Table t : g.Tables)
            EXPECT_EQ(Count(t, kNewYear), 0);
    }
    EXPECT_TRUE(ErrorLines().isEmpty()) << ErrorLines().join(u'\n').toStdString();

    const QString target = u" FROM NM_PREIN WHERE "_s + Scenario(kNewYear);
    EXPECT_EQ(Count(tPrein, kNewYear), 2);
    // Empty source values stay empty.
    EXPECT_EQ(Scalar(u"SELECT COUNT(*)"_s + target + u" AND FEC_DEJA IS NULL AND SUE_BASI IS NULL"_s).toInt(), 2);
    EXPECT_EQ(Differences(tPrein, kNewYear, kSeedYear), 0);
    // CAR_PROY is left to the database's default.
    EXPECT_EQ(Scalar(u"SELECT COUNT(*)"_s + target + u" AND CAR_PROY = ''"_s).toInt(), 2);
    EXPECT_EQ(RowTexts(tPrein, kNewYear), RowTexts(tPrein, kSeedYear));

    // The audit columns and the company are the run's, not the source's.
    EXPECT_EQ(tavex::CodiUsuaSesion(), FrmNmTavex->CodiUsua());
    EXPECT_EQ(FrmNmTavex->CodiUsua(), demo.user);
    // The select dataset is opened on the new scenario this time, to read the copied rows back
    // with their audit columns.
    suite::SClientDataSet *q = Dtm()->SelDataSet(tPrein);
    Dtm()->AbrirEscenario(q, kNewYear, 1);
    for (q->First(); !q->Eof(); q->Next()) {
        EXPECT_EQ(q->FieldByName(u"ACT_USUA"_s)->AsString(), demo.user);
        EXPECT_EQ(q->FieldByName(u"ACT_ESTA"_s)->AsString(), u"A"_s);
        EXPECT_EQ(q->FieldByName(u"COD_EMPR"_s)->AsInteger(), 1);
        const rtl::TDateTime stamped = q->FieldByName(u"ACT_HORA"_s)->AsDateTime();
        // One millisecond of slack on each side, since a stored stamp rounded to the millisecond
        // can fall just outside the exact times taken around the run.
        EXPECT_GE(stamped, before - 1.0 / rtl::MSecsPerDay);
        EXPECT_LE(stamped, after + 1.0 / rtl::MSecsPerDay);
    }
}

// A column of each kind, empty in one source row and holding a value that reads like empty
// (zero, blanks, the date-time 0) in the other: each row keeps what it had.
struct EmptyValueCase
{
    const char *Kind;
    const char16_t *Column;
    // Goes unchanged into both the update and the later comparison, so it carries its own quotes
    // where its type needs them.
    const char16_t *Present;   // SQL literal
};

void PrintTo(const EmptyValueCase &c, std::ostream *os) { *os << c.Kind; }

class EmptyValueTest : public CopyEngineTest, public ::testing::WithParamInterface<EmptyValueCase> {};

TEST_P(EmptyValueTest, AnEmptyColumnStaysEmptyAndAPresentValueIsCopiedAsItIs)
{
    const EmptyValueCase &c = GetParam();
    const QString column = QString::fromUtf16(c.Column);
    const QString present = QString::fromUtf16(c.Present);
    // Both rows start out empty in the column; the update below then gives the one with the lowest
    // employee code the present value.
    Seed(tPrein, 2, {{column, u"NULL"_s}});
    Exec(u"UPDATE NM_PREIN SET %1 = %2 WHERE %3 AND COD_EMPL = (SELECT MIN(COD_EMPL) FROM NM_PREIN WHERE %3)"_s.arg(
        column, present, Scenario(kSeedYear)));

    Run({"Prein"}, kSeedYear, kNewYear);

    EXPECT_TRUE(ErrorLines().isEmpty()) << ErrorLines().join(u'\n').toStdString();
    const QString target = u"SELECT COUNT(*) FROM NM_PREIN WHERE "_s + Scenario(kNewYear) + u" AND "_s + column;
    // In SQL an empty value never equals anything, so this count and the next cannot both include
    // the same row: one row empty and one holding the value accounts for both.
    EXPECT_EQ(Scalar(target + u" IS NULL"_s).toInt(), 1);
    EXPECT_EQ(Scalar(target + u" = "_s + present).toInt(), 1);
    // Catches what the two counts cannot: the value and the empty one swapped between the rows.
    EXPECT_EQ(Differences(tPrein, kNewYear, kSeedYear), 0);
}

// Each value is one that a careless conversion would turn into empty or the reverse; 1899-12-30 is
// day zero of the date-time count.
INSTANTIATE_TEST_SUITE_P(Kinds, EmptyValueTest,
                         ::testing::Values(EmptyValueCase{"SmallInteger", u"COD_TNOM", u"0"},
                                           EmptyValueCase{"Integer", u"COD_NIV1", u"0"},
                                           EmptyValueCase{"Float", u"SUE_BASI", u"0"},
                                           EmptyValueCase{"DateTime", u"FEC_DEJA", u"'1899-12-30 00:00:00.000'"},
                                           EmptyValueCase{"FixedText", u"RES_DEJA", u"'          '"}),
                         [](const ::testing::TestParamInfo<EmptyValueCase> &info) { return info.param.Kind; });

TEST_F(CopyEngineTest, ATargetThatRefusesAnEmptyValueGivesTheRowsLineAndTheLoopGoesOn)
{
    // Every row gets a date first, so that after the next update exactly one of the three is
    // refused.
    Seed(tPrein, 3, {{u"FEC_DEJA"_s, u"'2024-06-30 00:00:00.000'"_s}});
    const QString firstEmployee = u"(SELECT MIN(COD_EMPL) FROM NM_PREIN WHERE "_s + Scenario(kSeedYear) + u')';
    Exec(u"UPDATE NM_PREIN SET FEC_DEJA = NULL WHERE "_s + Scenario(kSeedYear) + u" AND COD_EMPL = "_s + firstEmployee);
    // A customised database that does not accept a row without a leaving date.
    demo.Exec(testdb::Refusal(u"NM_PREIN_FEC_DEJA"_s, u"BEFORE INSERT"_s, u"NM_PREIN"_s,
                              u"NOT NULL constraint failed: NM_PREIN.FEC_DEJA"_s, u"NEW.FEC_DEJA IS NULL"_s));

    Run({"Prein"}, kSeedYear, kNewYear);

    // Formatted without decimals, as the engine writes the code in its line.
    const QString code = rtl::FormatFloat(u"0"_s, Scalar(u"SELECT "_s + firstEmployee).toDouble());
    // The database's own message reaches the list unchanged behind the row's code.
    EXPECT_EQ(ErrorLines(), QStringList{u"<b>"_s + code + u":</b>  NOT NULL constraint failed: NM_PREIN.FEC_DEJA"_s});
    EXPECT_EQ(Count(tPrein, kNewYear), 2);
    // A refused row still counts toward the progress, so the group ends at 100 percent with only
    // two of three rows written.
    EXPECT_EQ(ProgressOf(GroupOf("Prein")), (Progress{u"Proceso Terminado..."_s, kNegro, u"100%"_s, 400, kRojo}));
}

// --- Empty sources ---------------------------------------------------------------------------

TEST_F(CopyEngineTest, EveryEmptyTableGivesItsLineAndLeavesPercentageAndBar)
{
    // Empties the 2026 scenario in every table, so each of the nine parts opens a source without
    // rows.
    for (int t = 0; t < tavex::kBudgetTableCount; ++t)
        Exec(u"DELETE FROM "_s + TableName(Table(t)) + u" WHERE "_s + Scenario(2026));
    const Progress before{u"antes"_s, kRojo, u"42%"_s, 168, kVerde};
    for (const Group &g : Groups())
        SetProgress(g, before);

    // Watches the second group, so the list also shows its row while the first group is at work.
    PumpProbe probe(GroupOf("Preau"));
    Run({"Prepa", "Preau", "Prein", "Preem", "Precr", "Prcco", "Precc"}, 2026, kNewYear);

    const QString tail = u" para el Escenario con Año[2026] y Secuencial[1]"_s;
    // One title per table in the order the copy takes them. Some tables share a title, so the same
    // line is expected more than once.
    const QStringList titles = {u"Parámetros de Presupuesto"_s,
                                u"Presupuesto de Aumentos"_s,
                                u"Datos Iniciales de Presupuesto"_s,
                                u"Presupuesto Anual por Empleado"_s,
                                u"Presupuesto Anual por Empleado"_s,
                                u"Presupuesto Anual por Empleado[Cargos]"_s,
                                u"Presupuesto Anual por Empleado[Cargos]"_s,
                                u"Presupuesto por Centro de Costo"_s,
                                u"Presupuesto Anual por Centro de Costo / Cargo"_s};
    QStringList expected;
    for (const QString &title : titles)
        expected << u"No se encuentran datos en "_s + title + tail;
    EXPECT_EQ(ErrorLines(), expected);
    EXPECT_TRUE(support::DtmGnLibre->gBoIndErro);

    // One pump per empty part, after its caption; nine in all.
    ASSERT_EQ(probe.Samples.size(), 9u);
    // Sample 0 belongs to the parameters, when this row still shows its old caption. At sample 1
    // only the caption has changed; colour, percentage and bar keep what they had.
    EXPECT_EQ(probe.Samples[1], (Progress{u"No se encuentran datos..."_s, kRojo, u"42%"_s, 168, kVerde}));
    for (const Group &g : Groups()) {
        SCOPED_TRACE(g.Suffix);
        Progress after = before;
        after.State = u"No se encuentran datos..."_s;
        // The positions group empties its bar between its parts.
        if (g.Tables.size() > 1)
            after.Width = 0;
        EXPECT_EQ(ProgressOf(g), after);
    }
}

// --- Failed rows -----------------------------------------------------------------------------

struct FailureCase
{
    const char *Group;
    // Must be one of the named group's tables, since the run ticks only that group.
    Table Failing;
    // The column whose value identifies the row at the start of its error line.
    const char16_t *CodeColumn;
    // Text before the error's message, as it reaches the line (trimmed with it).
    const char16_t *Prefix;
    // Optional: SQL run on the demo scenario first, and the code of the row that fails
    // (else the first row read).
    const char16_t *Prepare = nullptr;
    // Zero means that no code was chosen, and the first row read is used.
    int FailingCode = 0;
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << TableName(c.Failing).toStdString(); }

class FailureTest : public CopyEngineTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, ARowTheServerRefusesGivesOneLineAndTheOtherRowsAreCopied)
{
    const FailureCase &c = GetParam();
    const Group &g = GroupOf(c.Group);
    if (c.Prepare)
        Exec(QString::fromUtf16(c.Prepare));

    // The failing row is already in the new scenario: its apply breaks the primary key.
    tavex::gSmAnoNuev = kNewYear;
    // The same two datasets the engine uses for this table, one on the source and one on the new
    // scenario. Run opens the insert side again afterwards.
    suite::SClientDataSet *sel = Dtm()->SelDataSet(c.Failing);
    suite::SClientDataSet *ins = Dtm()->InsDataSet(c.Failing);
    Dtm()->AbrirEscenario(sel, kDemoYear, 1);
    Dtm()->AbrirEscenario(ins, kNewYear, 1);
    const QString codeColumn = QString::fromUtf16(c.CodeColumn);
    if (c.FailingCode)
        ASSERT_TRUE(sel->Locate(codeColumn, rtl::Variant(int32_t(c.FailingCode))));
    else
        sel->First();
    // Taken from the row that is about to be planted, so it is known which code the error line
    // must carry.
    const QString code = rtl::FormatFloat(u"0"_s, sel->FieldByName(codeColumn)->AsFloat());
    ins->Insert();
    // Fields are paired by position, so both datasets must list their columns in the same order.
    // The year takes the new scenario's value; audit columns and company are not copied over.
    for (int f = 0; f < sel->FieldCount(); ++f) {
        data::TField *from = sel->Fields(f);
        data::TField *to = ins->Fields(f);
        if (from->FieldName() == u"ANO_PRES"_s)
            to->SetAsInteger(kNewYear);
        else if (!IsAudit(from->FieldName()) && from->FieldName() != u"COD_EMPR"_s)
            to->SetAsVariant(from->AsVariant());
    }
    ins->Post();
    // -1 sets no limit on errors and the result is their number; zero means the planted row really
    // is in the table before the run starts.
    ASSERT_EQ(ins->ApplyUpdates(-1), 0);

    Run({c.Group}, kDemoYear, kNewYear);

    const QStringList lines = ErrorLines();
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    const QString head = u"<b>"_s + code + u":</b>  "_s + QString::fromUtf16(c.Prefix);
    EXPECT_TRUE(lines[0].startsWith(head)) << lines[0].toStdString() << " / " << head.toStdString();
    // The wording depends on the database in use, but in both cases it names the table, which
    // proves that the right part failed.
    EXPECT_TRUE(lines[0].contains(testdb::Pick(u"UNIQUE constraint failed: "_s + TableName(c.Failing),
                                               u"duplicate key value violates unique constraint \"pk_"_s
                                                   + TableName(c.Failing).toLower())))
        << lines[0].toStdString();
    EXPECT_TRUE(support::DtmGnLibre->gBoIndErro);
    // The failed row counted toward the progress; every other row of the group was copied.
    EXPECT_EQ(ProgressOf(g), (Progress{EndCaption(g), kNegro, u"100%"_s, 400, kRojo}));
    for (Table t : g.Tables) {
        SCOPED_TRACE(TableName(t).toStdString());
        // Equal counts mean the planted row plus all the others: with n source rows the run wrote
        // n - 1.
        EXPECT_EQ(Count(t, kNewYear), Count(t, kDemoYear));
        EXPECT_EQ(RowTexts(t, kNewYear), RowTexts(t, kDemoYear));
    }
}

// For NM_PREDC the rows with code 30 are first changed to 7, and the row located by that code is
// planted. Its line must then begin "<b>7:</b>  Detalle Cargos ", which differs from the prefixes
// of the other two parts.
INSTANTIATE_TEST_SUITE_P(
    Members, FailureTest,
    ::testing::Values(
        FailureCase{"Prepa", tPrepa, u"ANO_PRES", u"- 1. "}, FailureCase{"Preau", tPreau, u"MES_AUME", u""},
        FailureCase{"Prein", tPrein, u"COD_EMPL", u""}, FailureCase{"Preem", tPreem, u"COD_EMPL", u""},
        FailureCase{"Prcco", tPrcco, u"COD_CCOS", u""}, FailureCase{"Precc", tPrecc, u"COD_CCOS", u""},
        // Each part of the positions group fails on its own; the parts after it still run.
        FailureCase{"Precr", tPrecr, u"COD_CONC", u"Cabeza "},
        FailureCase{"Precr", tPredc, u"COD_CONC", u"Detalle Cargos ",
                    u"UPDATE NM_PREDC SET COD_CONC = 7 WHERE COD_EMPR = 1 AND ANO_PRES = 2025 AND SEC_PRES = 1"
                    u" AND COD_CONC = 30",
                    7},
        FailureCase{"Precr", tPreme, u"COD_CONC", u"Detalle Cargos por Mes "}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return TableName(info.param.Failing).toStdString(); });

TEST_F(CopyEngineTest, ARowThatFailsBeforeItsApplyIsNotWrittenWithTheNextRow)
{
    Seed(tPreem, 3);
    suite::SClientDataSet *ins = Dtm()->InsDataSet(tPreem);
    // The second row fails once started (none of its columns set yet), or at its post.
    const std::pair<const char *, data::TDataSetNotifyEvent data::TDataSet::*> hooks[] = {
        {"AfterInsert", &data::TDataSet::AfterInsert}, {"BeforePost", &data::TDataSet::BeforePost}};
    // The first pass leaves its rows in 2041, so the second pass needs a scenario of its own.
    int16_t target = kNewYear;
    for (const auto &[name, hook] : hooks) {
        SCOPED_TRACE(name);
        // Clears the line left by the previous pass; each pass must give exactly one.
        support::DtmGnLibre->InicLog();
        int calls = 0;
        // Throws for the second row only, so there is a good row both before and after the
        // failure.
        ins->*hook = [&](data::TDataSet *) {
            if (++calls == 2)
                throw rtl::EDatabaseError(u"fallo a medio registro"_s);
        };
        Run({"Preem"}, kSeedYear, target);
        // The handler refers to variables of this pass and must be gone before they are.
        ins->*hook = nullptr;

        const QStringList empleados = EmployeesInReadOrder(tPreem);
        // The second employee in read order is named, with the text of the exception thrown above.
        EXPECT_EQ(ErrorLines(), QStringList{u"<b>"_s + empleados[1] + u":</b>  fallo a medio registro"_s});
        // Only the two whole rows reach the new scenario; nothing half-filled anywhere.
        EXPECT_EQ(Count(tPreem, target), 2);
        // A row that was started but never filled would have no year or sequence number, so it
        // would escape the count by scenario.
        EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM NM_PREEM WHERE ANO_PRES IS NULL OR SEC_PRES IS NULL"_s).toInt(), 0);
        // A change still pending in the dataset would be sent with the next apply; none may be
        // left.
        EXPECT_EQ(ins->ChangeCount(), 0);
        ++target;
    }
}

// --- The positions group ---------------------------------------------------------------------

TEST_F(CopyEngineTest, PositionsWithTwoHeadRowsAndNoDetails)
{
    // Only the head table has rows, so both detail parts find nothing.
    Seed(tPrecr, 2);
    const Group &g = GroupOf("Precr");
    PumpProbe probe(g);
    Run({"Precr"}, kSeedYear, kNewYear);

    // Two samples for the head rows and one for each empty part. The bar drops to 0 between parts,
    // while the percentage and colour of the last head row stay.
    const std::vector<Progress> expected = {
        {u"Procesando Cabeza... "_s, kNegro, u"50%"_s, 200, kAmarillo},
        {u"Procesando Cabeza... "_s, kNegro, u"100%"_s, 400, kRojo},
        {u"No se encuentran datos..."_s, kNegro, u"100%"_s, 0, kRojo},
        {u"No se encuentran datos..."_s, kNegro, u"100%"_s, 0, kRojo},
    };
    EXPECT_EQ(probe.Samples, expected);
    EXPECT_EQ(ProgressOf(g), expected.back());
    const QString line = u"No se encuentran datos en Presupuesto Anual por Empleado[Cargos] para el Escenario con "
                         u"Año[2040] y Secuencial[1]"_s;
    // Both detail tables share one title, so the same line appears twice.
    EXPECT_EQ(ErrorLines(), (QStringList{line, line}));
    EXPECT_EQ(Count(tPrecr, kNewYear), 2);
}

TEST_F(CopyEngineTest, PositionsWithOneRowInEachPart)
{
    Seed(tPrecr, 1, {{u"VAL_PREA"_s, u"NULL"_s}});
    Seed(tPredc, 1);
    Seed(tPreme, 1, {{u"VAL_PRES"_s, u"NULL"_s}, {u"VAL_CLAS"_s, u"NULL"_s}});
    const Group &g = GroupOf("Precr");
    SetProgress(g, {u"antes"_s, kRojo, u"7%"_s, 28, kVerde});
    // What the row shows while each detail part reads its source.
    std::vector<Progress> atSelect;
    // A sample at the moment each detail source opens, which happens between pumps and so would
    // never reach the probe.
    for (Table t : {tPredc, tPreme})
        Dtm()->SelDataSet(t)->AfterOpen = [&](data::TDataSet *) { atSelect.push_back(ProgressOf(g)); };

    PumpProbe probe(g);
    Run({"Precr"}, kSeedYear, kNewYear);
    // Removed before the list goes out of scope, and before RowTexts opens the same datasets again
    // and adds samples that don't belong to the run.
    for (Table t : {tPredc, tPreme})
        Dtm()->SelDataSet(t)->AfterOpen = nullptr;

    const Progress full{QString(), kNegro, u"100%"_s, 400, kRojo};
    // All expected rows share font, percentage and colour; only caption and width vary.
    auto with = [&](const QString &state, int width = 400) {
        Progress p = full;
        p.State = state;
        p.Width = width;
        return p;
    };
    EXPECT_EQ(probe.Samples, (std::vector<Progress>{with(u"Procesando Cabeza... "_s), with(u"Procesando Cargos... "_s),
                                                    with(u"Procesando Cargos por Mes... "_s)}));
    // While the next source is being read the row still shows the previous part's end caption, but
    // its bar has already been emptied.
    EXPECT_EQ(atSelect, (std::vector<Progress>{with(u"Proceso Terminado..."_s, 0), with(u"Proceso Terminado..."_s, 0)}));
    EXPECT_EQ(ProgressOf(g), with(u"Proceso Terminado..."_s));
    EXPECT_TRUE(ErrorLines().isEmpty()) << ErrorLines().join(u'\n').toStdString();
    for (Table t : {tPrecr, tPredc, tPreme}) {
        EXPECT_EQ(Count(t, kNewYear), 1);
        EXPECT_EQ(RowTexts(t, kNewYear), RowTexts(t, kSeedYear));
        EXPECT_EQ(Differences(t, kNewYear, kSeedYear), 0);
    }
    // RowTexts cannot tell an empty value from a zero, so the empty columns are checked in SQL.
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM NM_PRECR WHERE "_s + Scenario(kNewYear) + u" AND VAL_PREA IS NULL"_s).toInt(), 1);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM NM_PREME WHERE "_s + Scenario(kNewYear) +
                     u" AND VAL_PRES IS NULL AND VAL_CLAS IS NULL"_s)
                  .toInt(),
              1);
}

// --- A whole scenario ------------------------------------------------------------------------

TEST_F(CopyEngineTest, AWholeScenarioCopiedThroughAceptarHasTheSourceRowsInEveryTable)
{
    // Goes through the form and its button rather than Run, so the validation that sets the
    // globals and opens the datasets is part of the test.
    TFrmNmTavex *f = FrmNmTavex.data();
    f->show();
    f->EdtAnoOrig->SetText(u"2025"_s);
    f->EdtSecOrig->SetText(u"1"_s);
    f->SpinEdtAnoNuev->SetValue(2027);
    f->EdtSecNuev->SetText(u"1"_s);
    for (ui::TCheckBox *c : {f->ChkNmPrepa, f->ChkNmPreau, f->ChkNmPrein, f->ChkNmPreem, f->ChkNmPrecr,
                             f->ChkNmPrcco, f->ChkNmPrecc})
        c->SetChecked(true);
    QTest::mouseClick(f->BitBtnAcepta, Qt::LeftButton);

    // Exactly one box: a warning from the validation would add another.
    EXPECT_EQ(messages, QStringList{u"Proceso Terminado Exitosamente"_s});
    EXPECT_TRUE(ErrorLines().isEmpty()) << ErrorLines().join(u'\n').toStdString();
    for (int i = 0; i < tavex::kBudgetTableCount; ++i) {
        const Table t = Table(i);
        SCOPED_TRACE(TableName(t).toStdString());
        // Without this an empty demo table would pass every comparison below without having tested
        // anything.
        EXPECT_GT(Count(t, kDemoYear), 0);
        EXPECT_EQ(Count(t, 2027), Count(t, kDemoYear));
        EXPECT_EQ(RowTexts(t, 2027), RowTexts(t, kDemoYear));
        EXPECT_EQ(Differences(t, 2027, kDemoYear), 0);
        // Counts copied rows with another user or state; none may have kept the source's audit
        // values.
        EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM "_s + TableName(t) + u" WHERE "_s + Scenario(2027) +
                         u" AND (ACT_USUA <> '"_s + demo.user + u"' OR ACT_ESTA <> 'A')"_s)
                      .toInt(),
                  0);
    }
    for (const Group &g : Groups()) {
        SCOPED_TRACE(g.Suffix);
        EXPECT_EQ(ProgressOf(g), (Progress{EndCaption(g), kNegro, u"100%"_s, 400, kRojo}));
    }
    // The other company's scenarios are untouched.
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM NM_PREEM WHERE COD_EMPR = 2 AND ANO_PRES = 2027"_s).toInt(), 0);
}

// Two processes copy the whole scenario into one new scenario at the same moment: every row
// is written exactly once, and each row a run could not write, because the other had, is a
// line of that run's error list.
TEST_F(CopyEngineTest, TwoProcessesCopyingIntoOneNewScenarioWriteEveryRowOnce)
{
    // Holds the files the processes signal through: each run creates its own ready file, and this
    // test then creates the shared go file.
    QTemporaryDir dir;
    const QString go = dir.filePath(u"adelante"_s);
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 2; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        // Each run gets the same database and scenarios but a ready file of its own, so it is
        // known when both have finished loading.
        runs.back()->start(QStringLiteral(NV_COPY_RUNNER),
                           {demo.path, demo.user, demo.passwordFile, QString::number(kDemoYear),
                            QString::number(kNewYear), dir.filePath(u"listo%1"_s.arg(i)), go});
    }
    QElapsedTimer waited;
    waited.start();
    auto ready = [&] {
        return QFileInfo::exists(dir.filePath(u"listo0"_s)) && QFileInfo::exists(dir.filePath(u"listo1"_s));
    };
    // Waits in steps of 5 ms, which also lets Qt notice a process that has ended. It gives up
    // after 60 seconds or as soon as either process stops, and the assertion then prints what they
    // reported.
    while (!ready() && waited.elapsed() < 60000 && runs[0]->state() != QProcess::NotRunning
           && runs[1]->state() != QProcess::NotRunning)
        runs[0]->waitForFinished(5);
    ASSERT_TRUE(ready()) << runs[0]->readAllStandardError().toStdString() << runs[1]->readAllStandardError().toStdString();
    // The file's existence is the signal, so nothing is written to it.
    QFile(go).open(QIODevice::WriteOnly);

    const QString duplicate = testdb::Pick(u"UNIQUE constraint failed"_s, u"duplicate key value"_s);
    int refused = 0;
    for (auto &run : runs) {
        ASSERT_TRUE(run->waitForFinished(240000));
        EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
        const QStringList lines = QString::fromUtf8(run->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            // Every reported line must be a duplicate key; a lock or a timeout would mean a row
            // was lost for another reason.
            EXPECT_TRUE(line.contains(duplicate)) << line.toStdString();
            ++refused;
        }
    }
    qint64 rows = 0;
    for (int t = 0; t < int(BudgetTables().size()); ++t) {
        SCOPED_TRACE(TableName(Table(t)).toStdString());
        EXPECT_EQ(Count(Table(t), kNewYear), Count(Table(t), kDemoYear));
        EXPECT_EQ(Differences(Table(t), kNewYear, kDemoYear), 0);
        rows += Count(Table(t), kDemoYear);
    }
    // Each row is tried twice, once per process, and only one attempt can succeed. Over all tables
    // the refused attempts therefore add up to the number of source rows, however the two runs
    // interleave.
    EXPECT_EQ(refused, rows);
}

// The server drops the writing connection in the middle of a group (as when it goes down):
// the row being written is not written, it and every later row are lines of the error list,
// the run ends and the module goes without a hang or a crash.
class CopyEnginePgOnlyTest : public CopyEngineTest {};

TEST_F(CopyEnginePgOnlyTest, AConnectionLostDuringTheCopyGivesEveryLaterRowItsLine)
{
    // The trigger below is written in PL/pgSQL and ends a server process, so the test only makes
    // sense on PostgreSQL.
    NV_ONLY_ON_PG();
    Seed(tPrein, 3);
    Seed(tPreem, 3);
    ASSERT_EQ(Count(tPrein, kSeedYear), 3);
    // Runs before each insert and counts the rows already in the new scenario. The third insert
    // finds two and ends its own connection, so that row is never stored.
    demo.Exec(u"CREATE FUNCTION nv_drop() RETURNS trigger LANGUAGE plpgsql AS $nv$ BEGIN"
              u" IF (SELECT COUNT(*) FROM NM_PREIN WHERE ANO_PRES = %1) = 2 THEN"
              u" PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $nv$"_s.arg(kNewYear));
    demo.Exec(u"CREATE TRIGGER nv_drop BEFORE INSERT ON NM_PREIN FOR EACH ROW EXECUTE FUNCTION nv_drop()"_s);

    Run({"Prein", "Preem"}, kSeedYear, kNewYear);

    // The first two rows survive the lost connection, which shows that each row is committed on
    // its own and not with the whole group.
    EXPECT_EQ(Count(tPrein, kNewYear), 2);
    EXPECT_EQ(Count(tPreem, kNewYear), 0);
    const QStringList lines = ErrorLines();
    // One line for the third NM_PREIN row and one for each of the three NM_PREEM rows: four in
    // all.
    EXPECT_EQ(lines.size(), 1 + Count(tPreem, kSeedYear)) << lines.join(u'\n').toStdString();
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith(u"<b>"_s)) << line.toStdString();
    EXPECT_TRUE(support::DtmGnLibre->gBoIndErro);
    // Unloaded inside the test so that a hang or crash on the dead connection is reported here;
    // TearDown then calls it once more.
    tavex::DescargarModulo();
}

TEST_F(CopyEngineTest, WithoutTheFormNewRowsTakeTheSessionUser)
{
    // With the form gone, the user code can only come from the session's global.
    tavex::DescargarModulo();
    suite::gStCodiUsua = u"SESION"_s;
    EXPECT_EQ(tavex::CodiUsuaSesion(), u"SESION"_s);
    // A global shared by all tests, emptied so that the made-up user does not reach the next one.
    suite::gStCodiUsua.clear();
}

} // namespace
