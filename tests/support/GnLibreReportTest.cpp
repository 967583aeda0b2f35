/*
 * Runs the error report of TDtmGnLibre on a demo server and checks the prepared pages, the preview
 * and the written PDF. start() fills the log table, creates the data modules and opens the company
 * query and the error list; run() calls GenerarRptError, whose modal preview is closed by a hook;
 * pages() then gives the result. The report prints the lines of the error list first and the
 * session's rows of GN_DLOGE after them. Places and sizes are in millimetres from the corner of
 * the sheet, unless inArea() has taken off the margin.
 */
#include "support/UGnLibre.h"

#include "tests/platform/suite/DemoServer.h"

#include "PdfText.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/report/frxDBDataset.h"
#include "platform/report/frxPDFExport.h"
#include "platform/report/frxPreviewForm.h"
#include "platform/report/frxRenderer.h"
#include "platform/report/frxReport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/CustomRemoteServer.h" // ClientDataSet.h needs the complete class
#include "platform/ui/ModalHook.h"
#include "scenario_copy/DNmTavex.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using report::TfrxPreparedObject;
using report::TfrxPreparedPage;
using support::TDtmGnLibre;

// The log number that the inserted rows carry and that run() asks for; the row of the other
// session uses 4712.
constexpr int kSession = 4711;
constexpr double kMargin = 10;
// The three channels are equal, so their byte order in a TColor does not matter. 0xE9 is 233, the
// value the image test looks for.
constexpr ui::TColor kGrey = 0xE9E9E9;

// Log rows of the session (company 1, log kSession) and one of another session.
QStringList logRows(int count)
{
    // A count of 0 still returns one statement, the row of the other session, so even an empty
    // report proves that foreign rows are left out.
    QStringList sql;
    for (int i = 1; i <= count; ++i)
        sql << u"INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG,"
               " FEC_PROC, RMT_THRD, TXT_ERRO) VALUES ('DEMO', '2025-03-01 08:00:00.000', 'A', 1, %1, 'DEMO',"
               " 'NMTAVEX', '2025-03-01 08:00:00.000', 0, 'Registro del proceso %2')"_s.arg(kSession).arg(i);
    sql << u"INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG,"
           " FEC_PROC, RMT_THRD, TXT_ERRO) VALUES ('DEMO', '2025-03-01 08:00:00.000', 'A', 1, %1, 'DEMO',"
           " 'NMTAVEX', '2025-03-01 08:00:00.000', 0, 'Otra sesión')"_s.arg(kSession + 1);
    return sql;
}

// The layout's places are given inside the printable area.
QRectF inArea(const QRectF &rect)
{
    // Takes the margin off: a box at (50, 13) on the sheet becomes (40, 3), as the layout gives
    // it.
    return rect.translated(-kMargin, -kMargin);
}

// Arial's (and its metric twin's) ascent and descent, in ems.
constexpr double kAscent = 0.905;
constexpr double kDescent = 0.212;
// A point is 1/72 inch, so an 8 point em is about 2.82 mm.
constexpr double kMmPerPoint = 25.4 / 72;

// The run of a written page that shows exactly `text`; null when none does.
const PdfText::Run *runShowing(const PdfText::Page &page, const QString &text)
{
    // The result points into `page`, so the PdfText that owns the page must outlive it. A text
    // that was written in several runs is not found.
    for (const PdfText::Run &run : page.Runs)
        if (run.Text == text)
            return &run;
    return nullptr;
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened gives an empty array, which then fails the caller's checks on
    // the content.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The report's prepared pages as the PDF export writes them.
QByteArray exportedPdf(const report::TfrxReport &rpt, const report::TfrxPDFExport &filter)
{
    // The folder and the PDF in it vanish when `dir` goes out of scope, so the bytes are read
    // before returning.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"reporte.pdf"_s);
    filter.Export(rpt, file);
    return readAll(file);
}

void expectRect(const QRectF &actual, double left, double top, double width, double height)
{
    EXPECT_NEAR(actual.left(), left, 1e-6);
    EXPECT_NEAR(actual.top(), top, 1e-6);
    EXPECT_NEAR(actual.width(), width, 1e-6);
    EXPECT_NEAR(actual.height(), height, 1e-6);
}

class GnLibreReportTest : public ::testing::Test
{
protected:
    // `setup` holds further SQL that is handed to the server along with the log rows, before any
    // dataset opens. A change to the company row belongs there, because QryGnEmpre is opened
    // further down.
    void start(int logCount, const QStringList &setup = {})
    {
        demo = std::make_unique<DemoServer>(logRows(logCount) + setup);
        dtm = std::make_unique<TDtmGnLibre>();
        tavex = std::make_unique<tavex::TDtmNmTavex>();
        tavex->SetRemoteServer(&demo->Connection());
        // The company query needs its parameter before it is opened.
        tavex->QryGnEmpre->Params()[0].SetAsSmallInt(1);
        tavex->QryGnEmpre->Open();
        dtm->gSmCodigoEmpresa = 1;
        // These four values are printed by the report: user and program in the footer, title and
        // definition in the header. A test may change them between start() and run().
        dtm->gStCodUsua = u"DEMO"_s;
        dtm->gStCodProg = u"NMTAVEX"_s;
        dtm->gStTituloRpt = u"Reporte de Errores"_s;
        dtm->gStRptDefinicion = u"Errores de proceso"_s;
        dtm->InicLog();
        // Every preview is looked at and closed as the user would.
        ui::ModalHook::Set([this](ui::TForm &form) {
            // The counter goes up for each preview of a test, so it tells how many runs got as far
            // as showing one.
            ++previews;
            auto *preview = qobject_cast<report::TfrxPreviewForm *>(&form);
            ASSERT_NE(preview, nullptr);
            shownPages = preview->PageCount();
            shownZoom = preview->Zoom();
            if (OnPreview)
                OnPreview(*preview);
            // OnPreview may already have closed the form, for instance with Escape; the button is
            // clicked just when no result has been set.
            if (preview->ModalResult() == ui::mrNone)
                preview->CloseB->click();
        });
    }

    void TearDown() override
    {
        // The hook and AskFileName are static and would outlive the test, while their lambdas hold
        // the fixture or local variables of a test body.
        ui::ModalHook::Clear();
        report::TfrxPreviewForm::AskFileName = nullptr;
        // Both data modules have datasets that use the server's connection, so the server is
        // destroyed after them.
        tavex.reset();
        dtm.reset();
        demo.reset();
    }

    void run(bool cliente = false) { dtm->GenerarRptError(kSession, tavex->QryGnEmpre, cliente); }

    // Refers to the pages inside the report, which the next run replaces. Take pages and object
    // pointers again after each run.
    const report::TfrxPreparedPages &pages() const { return dtm->RptErrores->PreparedPages(); }

    // The objects of one layout object over all pages.
    QList<const TfrxPreparedObject *> all(const QString &name) const
    {
        // Objects come in page order, so an index into the result counts on across page breaks.
        QList<const TfrxPreparedObject *> list;
        for (const TfrxPreparedPage &page : pages().Pages())
            list += page.ObjectsNamed(name);
        return list;
    }

    QString companyName() const { return tavex->QryGnEmpre->FieldByName(u"NOM_EMPR"_s)->AsString(); }

    std::unique_ptr<DemoServer> demo;
    std::unique_ptr<TDtmGnLibre> dtm;
    std::unique_ptr<tavex::TDtmNmTavex> tavex;
    std::function<void(report::TfrxPreviewForm &)> OnPreview;
    int previews = 0;
    // Stays at -1 as long as no preview has been shown.
    int shownPages = -1;
    double shownZoom = 0;
};

TEST_F(GnLibreReportTest, ComponentsAndLinksLiveWithTheDataModule)
{
    start(0);
    EXPECT_EQ(dtm->FindComponent(u"RptErrores"_s), dtm->RptErrores);
    // `name` finds the component in the data module, whereas `userName` is the name under which
    // the report looks the dataset up. The company link starts without a dataset, because
    // GenerarRptError attaches the one it is given.
    struct Link
    {
        report::TfrxDBDataset *link;
        const char16_t *name;
        const char16_t *userName;
        data::TDataSet *dataSet;
        QStringList fields;
    };
    const Link links[] = {
        {dtm->frxDtsErrorres, u"frxDtsErrorres", u"CdsRptErrores", dtm->CdsRptErrores, {u"TXT_ERRO"_s}},
        {dtm->frxDtsGnDloge, u"frxDtsGnDloge", u"QryGnDloge", dtm->QryGnDloge,
         {u"COD_EMPR"_s, u"RMT_LOGP"_s, u"COD_USUA"_s, u"COD_PROG"_s, u"FEC_PROC"_s, u"RMT_ERRO"_s, u"TXT_ERRO"_s}},
        {dtm->frxDtsGnEmpre, u"frxDtsGnEmpre", u"QryGnEmpre", nullptr,
         {u"NOM_EMPR"_s, u"NIT_EMPR"_s, u"PAI_EMPR"_s, u"BMP_REPO"_s}},
    };
    for (const Link &l : links) {
        SCOPED_TRACE(QString::fromUtf16(l.name).toStdString());
        EXPECT_EQ(dtm->FindComponent(QString::fromUtf16(l.name)), l.link);
        EXPECT_EQ(l.link->UserName(), QString::fromUtf16(l.userName));
        EXPECT_EQ(l.link->DataSet(), l.dataSet);
        // Compares the order of the fields as well as their names.
        EXPECT_EQ(l.link->Fields(), l.fields);
        EXPECT_FALSE(l.link->CloseDataSource());
        EXPECT_EQ(dtm->RptErrores->FindDataSet(QString::fromUtf16(l.userName)), l.link);
    }
    const report::TfrxPreviewOptions &options = dtm->RptErrores->PreviewOptions();
    EXPECT_EQ(options.Zoom, 1.0);
    EXPECT_FALSE(options.AllowEdit);
    EXPECT_TRUE(options.Modal);
}

TEST_F(GnLibreReportTest, ValueHandlerServesItsFourNamesExactly)
{
    start(0);
    struct Case
    {
        const char16_t *name;
        QString title;
        rtl::Variant expected;   // empty: left as the report gave it
    };
    const rtl::Variant untouched;
    // Names match by exact case. The program code is served as gStNomProg, so gStCodProg is left
    // alone although the module has a field of that name. A title of exactly one blank turns into
    // "Reporte Errores"; an empty one or one of two blanks is passed on as it is.
    const Case cases[] = {
        {u"gStCodUsua", u"Reporte de Errores"_s, u"DEMO"_s},
        {u"gStNomProg", u"Reporte de Errores"_s, u"NMTAVEX"_s},
        {u"gStRptDefinicion", u"Reporte de Errores"_s, u"Errores de proceso"_s},
        {u"gStTituloReporte", u"Reporte de Errores"_s, u"Reporte de Errores"_s},
        {u"gStTituloReporte", u" "_s, u"Reporte Errores"_s},
        {u"gStTituloReporte", QString(), QString()},
        {u"gStTituloReporte", u"  "_s, u"  "_s},
        {u"GSTCODUSUA", u" "_s, untouched},
        {u"gstcodusua", u" "_s, untouched},
        {u"gStTituloreporte", u" "_s, untouched},
        {u"gStCodProg", u" "_s, untouched},
        {u"PAGE#", u" "_s, untouched},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString() + " / '" + c.title.toStdString() + "'");
        dtm->gStTituloRpt = c.title;
        // Starting from both Null and a text shows that a served name replaces either, and that an
        // unknown name changes neither.
        for (const rtl::Variant &given : {rtl::Variant::Null(), rtl::Variant(u"dado por el reporte"_s)}) {
            rtl::Variant value = given;
            dtm->RptErroresGetValue(QString::fromUtf16(c.name), value);
            if (c.expected.IsEmpty()) {
                // The type is compared too, since Null and an empty text look the same once
                // converted to a string.
                EXPECT_EQ(value.VarType(), given.VarType());
                EXPECT_EQ(rtl::VarToStr(value), rtl::VarToStr(given));
            } else {
                EXPECT_TRUE(value.IsString());
                EXPECT_EQ(value.AsString(), c.expected.AsString());
            }
        }
    }
}

TEST_F(GnLibreReportTest, EmptyRunGivesOnePageWithHeaderAndFooterAtTheirPlaces)
{
    // The list is empty and the log table holds just the other session's row, so neither data band
    // may print.
    start(0);
    run();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(shownPages, 1);
    EXPECT_EQ(shownZoom, 1.0);
    ASSERT_EQ(pages().Count(), 1);
    const TfrxPreparedPage &page = pages().Page(0);
    EXPECT_NEAR(page.PaperSize.width(), 215.9, 1e-9);
    // The sheet is US Letter, 215.9 by 279.4 mm. Without the two margins of 10 mm it leaves the
    // 195.9 mm that the bands are wide.
    EXPECT_NEAR(page.PaperSize.height(), 279.4, 1e-9);
    EXPECT_EQ(page.Orientation, report::poPortrait);
    EXPECT_EQ(page.Margins, QMarginsF(10, 10, 10, 10));

    // Bands: header at the top of the printable area, footer at its bottom, no data.
    ASSERT_EQ(page.Bands.size(), 2);
    EXPECT_EQ(page.Bands[0].Name, u"PageHeader1"_s);
    expectRect(page.Bands[0].Rect, 10, 10, 195.9, 25);
    EXPECT_EQ(page.Bands[1].Name, u"PageFooter1"_s);
    // The footer is 4 mm high and ends at the bottom margin, so it starts at 279.4 - 10 - 4 =
    // 265.4 mm.
    expectRect(page.Bands[1].Rect, 10, 279.4 - 10 - 4, 195.9, 4);

    struct Expected
    {
        const char16_t *name;
        double left, top, width, height;
        QString text;
        int points;
        bool bold;
    };
    const QString nit = tavex->QryGnEmpre->FieldByName(u"NIT_EMPR"_s)->AsString();
    const Expected header[] = {
        {u"MemNomEmpr", 40, 3, 120, 5, companyName(), 10, true},
        {u"MemNitEmpr", 110, 8, 50, 4, u"NIT: "_s + nit, 8, true},
        {u"MemTitulo", 40, 12, 120, 4, u"Reporte de Errores"_s, 8, true},
        {u"MemDefinicion", 40, 16, 120, 4, u"Errores de proceso"_s, 8, true},
        {u"MemPagina", 170, 8, 26, 4, u"Página: 1"_s, 6, true},
        {u"MemFecha", 170, 12, 26, 4, u"Fecha: "_s + rtl::DateToStr(rtl::Date()), 6, true},
    };
    // The written PDF shows each text at its place (the first glyph's baseline), in its size
    // and weight.
    const PdfText pdf(exportedPdf(*dtm->RptErrores, *tavex->frxPDFExport1));
    // The PDF comes from the same prepared pages that are checked below, so each object can be
    // compared with what was written for it.
    ASSERT_EQ(pdf.Pages().size(), 1);
    for (const Expected &e : header) {
        SCOPED_TRACE(QString::fromUtf16(e.name).toStdString());
        const TfrxPreparedObject *o = page.Object(QString::fromUtf16(e.name));
        ASSERT_NE(o, nullptr);
        expectRect(inArea(o->Rect), e.left, e.top, e.width, e.height);
        EXPECT_EQ(o->PlainText(), e.text);
        EXPECT_EQ(o->Font.family(), u"Arial"_s);
        EXPECT_EQ(o->Font.pointSize(), e.points);
        EXPECT_EQ(o->Font.bold(), e.bold);
        EXPECT_EQ(o->Fill, report::clNone);

        const PdfText::Run *run = runShowing(pdf.Pages()[0], e.text);
        ASSERT_NE(run, nullptr) << pdf.Pages()[0].Text().toStdString();
        // The report asks for Arial and the file carries Liberation Sans, which has the same
        // metrics; that is why the ascent and descent above fit both.
        EXPECT_TRUE(run->Font.startsWith(u"LiberationSans"_s)) << run->Font.toStdString();
        EXPECT_EQ(run->Font.endsWith(u"-Bold"_s), e.bold) << run->Font.toStdString();
        EXPECT_NEAR(run->Points, e.points, 0.05);
        const double em = e.points * kMmPerPoint;
        // A centred line puts the middle of its ascent and descent at the middle of the box. For
        // MemPagina, 6 points make an em of 2.117 mm, so the baseline lies at 8 + 2 + 0.3465 *
        // 2.117 = 10.73 mm in the area, or 20.73 mm on the sheet. Otherwise the ascent is counted
        // from the top of the box plus its gap.
        const double baseline = o->VAlign == report::vaCenter
                                    ? e.top + e.height / 2 + (kAscent - kDescent) / 2 * em
                                    : e.top + o->GapY + kAscent * em;
        EXPECT_NEAR(run->Origin.x(), kMargin + e.left + o->GapX, 0.1);
        EXPECT_NEAR(run->Origin.y(), kMargin + baseline, 0.1);
    }
    // With an empty number the header check would be satisfied by the bare label "NIT: ".
    EXPECT_FALSE(nit.isEmpty());
    const TfrxPreparedObject *time = page.Object(u"MemHora"_s);
    ASSERT_NE(time, nullptr);
    expectRect(inArea(time->Rect), 170, 16, 26, 4);
    // The clock moves on between printing and checking, so just the form of the time is compared.
    EXPECT_TRUE(QRegularExpression(u"^Hora: \\d{1,2}:\\d{2}:\\d{2}$"_s).match(time->PlainText()).hasMatch())
        << time->PlainText().toStdString();
    for (const char16_t *name : {u"MemPagina", u"MemFecha", u"MemHora"})
        EXPECT_EQ(page.Object(QString::fromUtf16(name))->VAlign, report::vaCenter);

    const TfrxPreparedObject *logo = page.Object(u"PicLogo"_s);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->Kind, TfrxPreparedObject::pkPicture);
    expectRect(inArea(logo->Rect), 0, 0, 40, 25);
    EXPECT_FALSE(logo->Picture.isNull());
    EXPECT_TRUE(logo->Center);
    EXPECT_FALSE(logo->Transparent);

    const TfrxPreparedObject *program = page.Object(u"MemPrograma"_s);
    const TfrxPreparedObject *user = page.Object(u"MemUsuario"_s);
    ASSERT_TRUE(program && user);
    // Moves the box by the footer's own corner, which gives its place within the band.
    expectRect(program->Rect.translated(-10, -(279.4 - 10 - 4)), 0, 0, 40, 4);
    expectRect(user->Rect.translated(-10, -(279.4 - 10 - 4)), 60, 0, 50, 4);
    EXPECT_EQ(program->PlainText(), u"Norvia: NMTAVEX"_s);
    EXPECT_EQ(program->HAlign, report::haRight);
    EXPECT_EQ(user->PlainText(), u"Usuario: DEMO"_s);
    EXPECT_EQ(user->HAlign, report::haLeft);
    for (const TfrxPreparedObject *o : {program, user}) {
        EXPECT_EQ(o->Font.pointSize(), 8);
        EXPECT_FALSE(o->Font.bold());
        const PdfText::Run *run = runShowing(pdf.Pages()[0], o->PlainText());
        ASSERT_NE(run, nullptr);
        // The regular weight has no suffix, so the whole font name can be compared.
        EXPECT_EQ(run->Font, u"LiberationSans"_s);
        EXPECT_NEAR(run->Points, 8, 0.05);
        EXPECT_NEAR(run->Origin.y(), o->Rect.top() + o->GapY + kAscent * 8 * kMmPerPoint, 0.1);
    }
    // The user's text starts at its box; the program's, right-aligned, ends at its box.
    EXPECT_NEAR(runShowing(pdf.Pages()[0], user->PlainText())->Origin.x(), user->Rect.left() + user->GapX, 0.1);
    const double programAt = runShowing(pdf.Pages()[0], program->PlainText())->Origin.x();
    // The text's right end is not measured. A start between 10 and 20 mm into the 40 mm box means
    // that a text reaching the right edge is some 20 to 30 mm wide, which a left-aligned one would
    // contradict.
    EXPECT_GT(programAt, program->Rect.left() + 10);
    EXPECT_LT(programAt, program->Rect.center().x());
    EXPECT_TRUE(page.ObjectsNamed(u"MemTxtErrores"_s).isEmpty());
    EXPECT_TRUE(page.ObjectsNamed(u"MemTxtDloge"_s).isEmpty());
}

TEST_F(GnLibreReportTest, TitleLineFollowsTheTitleField)
{
    start(0);
    const std::pair<QString, QString> cases[] = {
        {u" "_s, u"Reporte Errores"_s},
        {QString(), QString()},
        {u"  "_s, u"  "_s},
        {u"Reporte de Errores"_s, u"Reporte de Errores"_s},
    };
    for (const auto &[title, printed] : cases) {
        SCOPED_TRACE("'" + title.toStdString() + "'");
        // The same module is run once per title, which also shows that no title lingers from the
        // run before.
        dtm->gStTituloRpt = title;
        run();
        const TfrxPreparedObject *o = pages().Page(0).Object(u"MemTitulo"_s);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->Text, printed);
    }
}

TEST_F(GnLibreReportTest, HeaderTextsThatGrowPushTheOnesBelowAndTheHeader)
{
    const QString name = u"Compañía Colombiana de Servicios Integrales de Nómina y Gestión Humana S.A.S."_s;
    // The name must be in the table before start() opens the company query.
    start(0, {u"UPDATE GN_EMPRE SET NOM_EMPR = '%1' WHERE COD_EMPR = 1"_s.arg(name)});
    dtm->gStRptDefinicion = u"Errores de proceso de la copia del escenario de presupuesto 2025-1 al escenario "
                            "2026-1, grupos de personal, cargos y conceptos de nómina"_s;
    // One line in the list makes MasterData1 print, and the last check needs that band.
    dtm->GrabarLogQ2Cli(u"Una línea"_s);
    run();
    const TfrxPreparedPage &page = pages().Page(0);
    auto rect = [&](const char16_t *object) { return inArea(page.Object(QString::fromUtf16(object))->Rect); };
    const QRectF company = rect(u"MemNomEmpr");
    EXPECT_EQ(page.Object(u"MemNomEmpr"_s)->PlainText(), name);
    // If the name fitted on one line, nothing would be pushed and the checks below would prove
    // nothing.
    ASSERT_GT(company.height(), 5.0);   // two lines
    // Each text starts where the grown one above it ends. A company box of 9 mm, say, would end at
    // 12 and move the NIT from 8 to 12 and the title from 12 to 16.
    EXPECT_NEAR(rect(u"MemNitEmpr").top(), company.bottom(), 1e-6);
    EXPECT_NEAR(rect(u"MemTitulo").top(), rect(u"MemNitEmpr").bottom(), 1e-6);
    // The title fits on one line, so it moves down but keeps its height.
    EXPECT_NEAR(rect(u"MemTitulo").height(), 4, 1e-6);
    EXPECT_NEAR(rect(u"MemDefinicion").top(), rect(u"MemTitulo").bottom(), 1e-6);
    ASSERT_GT(rect(u"MemDefinicion").height(), 4.0);
    // Beside them nothing moves.
    expectRect(rect(u"MemPagina"), 170, 8, 26, 4);
    expectRect(rect(u"MemHora"), 170, 16, 26, 4);
    expectRect(rect(u"PicLogo"), 0, 0, 40, 25);
    // The header holds them all and the lines start below it.
    const report::TfrxPreparedBand *header = page.BandsNamed(u"PageHeader1"_s).first();
    // The header ends with its lowest text instead of keeping its 25 mm, and the first data band
    // follows without a gap.
    EXPECT_NEAR(header->Rect.bottom(), page.Object(u"MemDefinicion"_s)->Rect.bottom(), 1e-6);
    EXPECT_GT(header->Rect.height(), 25.0);
    EXPECT_NEAR(page.BandsNamed(u"MasterData1"_s).first()->Rect.top(), header->Rect.bottom(), 1e-6);
}

TEST_F(GnLibreReportTest, ErrorLinesThenLogRowsInOneFlowUnderOneHeader)
{
    start(2);
    dtm->GrabarLogCli(101, u"No se pudo copiar el registro"_s);
    dtm->GrabarLogQ2Cli(u"El escenario destino ya existe"_s);
    dtm->GrabarLogCli(u"E7"_s, u"Fallo de conexión"_s);
    run();
    ASSERT_EQ(pages().Count(), 1);
    const TfrxPreparedPage &page = pages().Page(0);
    ASSERT_EQ(page.BandsNamed(u"PageHeader1"_s).size(), 1);
    QStringList flow;
    // The first line is due right below the header: 10 mm of margin plus 25 mm of header.
    double y = 10 + 25;
    for (const report::TfrxPreparedBand &band : page.Bands) {
        if (band.Type != report::btMasterData)
            continue;
        flow << band.Name + u':' + QString::number(band.Line);
        // Each data band has to begin where the previous one ended, across the change from the
        // first band to the second as well.
        EXPECT_NEAR(band.Rect.top(), y, 1e-6) << band.Name.toStdString();
        y = band.Rect.bottom();
    }
    // The line number starts again at 1 with the second band.
    EXPECT_EQ(flow, QStringList({u"MasterData1:1"_s, u"MasterData1:2"_s, u"MasterData1:3"_s, u"MasterData2:1"_s,
                                 u"MasterData2:2"_s}));
    QStringList texts;
    for (const TfrxPreparedObject &o : page.Objects)
        if (o.Name == u"MemTxtErrores" || o.Name == u"MemTxtDloge")
            texts << o.PlainText();
    EXPECT_EQ(texts, QStringList({u"101:  No se pudo copiar el registro"_s, u"El escenario destino ya existe"_s,
                                  u"E7:  Fallo de conexión"_s, u"Registro del proceso 1"_s,
                                  u"Registro del proceso 2"_s}));
    for (const TfrxPreparedObject *o : page.ObjectsNamed(u"MemTxtErrores"_s)) {
        // Shifting the box by its own top cancels its position, so this compares the left edge,
        // the width and the height of lines that sit at different places.
        expectRect(inArea(o->Rect).translated(0, -(o->Rect.top() - 10)), 0, 0, 195.9, 5);
        EXPECT_EQ(o->Font, dtm->RptErrores->DefaultFont());
    }
    // The code between the bold tags prints bold, the message does not.
    const TfrxPreparedObject *first = page.ObjectsNamed(u"MemTxtErrores"_s).first();
    EXPECT_EQ(first->Text, u"<b>101:</b>  No se pudo copiar el registro"_s);
    EXPECT_TRUE(first->IsBold(u"101:"_s));
    EXPECT_FALSE(first->IsBold(u"No se pudo"_s));
    EXPECT_FALSE(page.ObjectsNamed(u"MemTxtErrores"_s)[1]->IsBold(u"El escenario"_s));
    // QryGnDloge read the session's rows through the company dataset's server, and stays
    // open on them.
    EXPECT_EQ(dtm->QryGnDloge->RemoteServer(), &demo->Connection());
    const data::TParams &params = dtm->QryGnDloge->Params();
    // The type is checked beside the value, because the parameters are declared as Smallint and
    // Integer and must not be sent as something else.
    EXPECT_EQ(params.ParamByName(u"PSM_COD_EMPR"_s).Value().BaseType(), rtl::varSmallint);
    EXPECT_EQ(params.ParamByName(u"PSM_COD_EMPR"_s).AsInteger(), 1);
    EXPECT_EQ(params.ParamByName(u"PIN_RMT_LOGP"_s).Value().BaseType(), rtl::varInteger);
    EXPECT_EQ(params.ParamByName(u"PIN_RMT_LOGP"_s).AsInteger(), kSession);
    // The program code is not passed on to the query, although gStCodProg is set.
    EXPECT_TRUE(params.ParamByName(u"PST_COD_PROG"_s).IsNull());
    EXPECT_TRUE(dtm->QryGnDloge->Active());
    // Two of the three rows in the table belong to this session.
    EXPECT_EQ(dtm->QryGnDloge->RecordCount(), 2);
    EXPECT_EQ(dtm->frxDtsGnEmpre->DataSet(), tavex->QryGnEmpre);
}

TEST_F(GnLibreReportTest, OddRowsOfEachBandAreGrey)
{
    // Five is an odd count on purpose of the check: if the rows were numbered through, the first
    // log row would be the sixth and come out white instead of grey.
    start(5);
    for (int i = 1; i <= 5; ++i)
        dtm->GrabarLogCli(i, u"Error %1"_s.arg(i));
    run();
    ASSERT_EQ(pages().Count(), 1);
    for (const char16_t *name : {u"MemTxtErrores", u"MemTxtDloge"}) {
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        const QList<const TfrxPreparedObject *> rows = pages().Page(0).ObjectsNamed(QString::fromUtf16(name));
        ASSERT_EQ(rows.size(), 5);
        for (int i = 0; i < 5; ++i) {
            // Index 0 is row 1, so even indexes are the odd rows.
            EXPECT_EQ(rows[i]->Fill, i % 2 == 0 ? kGrey : report::clNone) << "row " << i + 1;
            EXPECT_EQ(rows[i]->Font, dtm->RptErrores->DefaultFont());
        }
    }
}

TEST_F(GnLibreReportTest, TheClientFlagChangesNothing)
{
    start(2);
    dtm->GrabarLogCli(7, u"Sin datos"_s);
    // Collects text, place and fill of the objects on all pages. Time and date are left out
    // because they follow the clock and not the flag.
    auto snapshot = [this] {
        QStringList lines;
        for (const TfrxPreparedPage &page : pages().Pages())
            for (const TfrxPreparedObject &o : page.Objects)
                if (o.Name != u"MemHora" && o.Name != u"MemFecha")
                    lines << u"%1 %2 %3 %4 %5 %6 %7"_s.arg(o.Name, o.Text)
                                 .arg(o.Rect.left())
                                 .arg(o.Rect.top())
                                 .arg(o.Rect.width())
                                 .arg(o.Rect.height())
                                 .arg(o.Fill);
        return lines;
    };
    run(true);
    const QStringList withClient = snapshot();
    run(false);
    EXPECT_EQ(snapshot(), withClient);
    // A preview was shown for both values of the flag.
    EXPECT_EQ(previews, 2);
}

TEST_F(GnLibreReportTest, EveryCallReadsTheListAndTheLogAgain)
{
    start(1);
    dtm->GrabarLogQ2Cli(u"Primera línea"_s);
    run();
    EXPECT_EQ(all(u"MemTxtErrores"_s).size(), 1);
    EXPECT_EQ(all(u"MemTxtDloge"_s).size(), 1);
    dtm->GrabarLogQ2Cli(u"Segunda línea"_s);
    // Adds a row behind the back of QryGnDloge, which is still open from the first run. first()
    // leaves out the statement for the other session.
    demo->Exec(logRows(1).first());
    run();
    // Two lines and not three: the second run replaces the pages of the first instead of adding to
    // them.
    EXPECT_EQ(all(u"MemTxtErrores"_s).size(), 2);
    EXPECT_EQ(all(u"MemTxtDloge"_s).size(), 2);
    EXPECT_EQ(pages().Count(), 1);
}

TEST_F(GnLibreReportTest, AnOpenErrorOfTheLogReachesTheCallerWithoutPreview)
{
    start(2);
    dtm->GrabarLogQ2Cli(u"Una línea"_s);
    // A good run comes first, so QryGnDloge is open beforehand and the checks below can show that
    // a failed run leaves it closed.
    run();
    ASSERT_EQ(previews, 1);
    struct Case
    {
        const char *what;
        std::function<void()> breakIt;
    };
    const Case cases[] = {
        {"connection closed", [this] { demo->Connection().Close(); }},
        {"no remote server", [this] { tavex->QryGnEmpre->SetRemoteServer(nullptr); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        EXPECT_THROW(run(), rtl::Exception);
        // The count stays at 1 because the error is raised before a preview comes up.
        EXPECT_EQ(previews, 1);
        EXPECT_FALSE(dtm->QryGnDloge->Active());
    }
    // Without a company dataset there is no server to read the log from, and this too has to end
    // in an exception.
    EXPECT_THROW(dtm->GenerarRptError(kSession, nullptr, false), rtl::Exception);
    EXPECT_EQ(previews, 1);
}

TEST_F(GnLibreReportTest, LongListRunsOverPagesWithHeaderAndFooterOnEach)
{
    start(3);
    for (int i = 1; i <= 70; ++i)
        dtm->GrabarLogCli(i, u"Línea de error número %1"_s.arg(i));
    int visited = 0;
    // Runs while the preview is open, so the buttons and keys act on the live form.
    OnPreview = [&](report::TfrxPreviewForm &preview) {
        EXPECT_EQ(preview.PageNo(), 1);
        EXPECT_EQ(preview.findChild<QLabel *>(u"PageCountL"_s)->text().trimmed(), u"de %1"_s.arg(preview.PageCount()));
        QTest::mouseClick(preview.NextB, Qt::LeftButton);
        EXPECT_EQ(preview.PageNo(), 2);
        visited = preview.PageNo();
        // Escape sets the form's result, and the hook then leaves the close button alone.
        QTest::keyClick(&preview, Qt::Key_Escape);
    };
    run();
    // Expectations inside the callback count for nothing if it never ran; this shows that it did
    // and reached page 2.
    EXPECT_EQ(visited, 2);
    ASSERT_GE(pages().Count(), 2);
    int lines = 0;
    for (int p = 0; p < pages().Count(); ++p) {
        const TfrxPreparedPage &page = pages().Page(p);
        SCOPED_TRACE(p + 1);
        // One header and one footer per page are also what makes the calls of first() below valid.
        ASSERT_EQ(page.BandsNamed(u"PageHeader1"_s).size(), 1);
        ASSERT_EQ(page.BandsNamed(u"PageFooter1"_s).size(), 1);
        EXPECT_EQ(page.Object(u"MemPagina"_s)->PlainText(), u"Página: %1"_s.arg(p + 1));
        const double footerTop = page.BandsNamed(u"PageFooter1"_s).first()->Rect.top();
        for (const report::TfrxPreparedBand &band : page.Bands)
            if (band.Type == report::btMasterData) {
                // Lines must stay between the header, which ends at 35 mm, and the top of the
                // footer.
                EXPECT_LE(band.Rect.bottom(), footerTop + 1e-6);
                EXPECT_GE(band.Rect.top(), 35 - 1e-6);
            }
        lines += page.ObjectsNamed(u"MemTxtErrores"_s).size();
    }
    // The sum over the pages shows that no line is lost or printed twice at a page break.
    EXPECT_EQ(lines, 70);
    EXPECT_EQ(all(u"MemTxtDloge"_s).size(), 3);
    // The second band starts counting again at one, wherever it starts.
    const QList<const TfrxPreparedObject *> log = all(u"MemTxtDloge"_s);
    EXPECT_EQ(log[0]->Fill, kGrey);
    EXPECT_EQ(log[1]->Fill, report::clNone);
    EXPECT_EQ(log[2]->Fill, kGrey);
}

TEST_F(GnLibreReportTest, ScreenshotAndPdfOfARealisticReport)
{
    start(2);
    dtm->GrabarLogCli(2627, u"[FireDAC][Phys][ODBC][Microsoft][SQL Server Native Client 11.0][SQL Server]"
                            "Violation of PRIMARY KEY constraint 'PK_NM_PREIN'. Cannot insert duplicate key in "
                            "object 'dbo.NM_PREIN'. The duplicate key value is (1, 2026, 1, 1045)."_s);
    dtm->GrabarLogQ2Cli(u"El grupo de tablas de personal no se copió completo: 3 registros rechazados."_s);
    dtm->GrabarLogCli(547, u"Conflicto con la restricción FOREIGN KEY en la tabla NM_PREEM, columna COD_CARG; "
                           "el cargo 'ANALISTA III' no existe en la planta de cargos del escenario destino, "
                           "por lo que el registro del empleado 1045 no pudo insertarse."_s);
    const QString dir = QStringLiteral(NV_BINARY_DIR) + u"/screenshots"_s;
    QDir().mkpath(dir);
    const QString pdf = dir + u"/error_report.pdf"_s;
    // Removes the file of an earlier run, which could otherwise pass for a new export.
    QFile::remove(pdf);
    // The preview's export takes the copy data module's filter and its settings.
    report::TfrxPreviewForm::AskFileName = [&](const QString &suggested) {
        EXPECT_TRUE(suggested.endsWith(u".pdf"_s));
        return pdf;
    };
    OnPreview = [&](report::TfrxPreviewForm &preview) {
        preview.grab().save(dir + u"/error_report_preview.png"_s);
        // The click exports while the preview is still up; the hook closes it afterwards.
        QTest::mouseClick(preview.ExportB, Qt::LeftButton);
    };
    run();
    ASSERT_EQ(pages().Count(), 1);
    // A long message grows its line; the grey follows the grown object.
    const QList<const TfrxPreparedObject *> rows = pages().Page(0).ObjectsNamed(u"MemTxtErrores"_s);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_GT(rows[0]->Rect.height(), 5.0);
    EXPECT_EQ(rows[0]->Fill, kGrey);
    EXPECT_NEAR(rows[1]->Rect.top(), rows[0]->Rect.bottom(), 1e-6);

    const QImage image = report::TfrxRenderer::PageImage(pages().Page(0), 150);
    ASSERT_TRUE(image.save(dir + u"/error_report.png"_s));
    // The grey of the first row, at its right end where no text is.
    const double px = 150 / 25.4;
    // `px` is the number of pixels per millimetre, 150 / 25.4 or about 5.9. The point lies 1 mm
    // from the right edge and 0.5 mm above the bottom, so it also proves that the grey covers the
    // grown height.
    const QPoint grey(qRound((rows[0]->Rect.right() - 1) * px), qRound((rows[0]->Rect.bottom() - 0.5) * px));
    EXPECT_EQ(image.pixelColor(grey), QColor(233, 233, 233));
    // The second row is an even one and has no fill, so the paper shows through.
    const QPoint white(qRound((rows[1]->Rect.right() - 1) * px), qRound((rows[1]->Rect.center().y()) * px));
    EXPECT_EQ(image.pixelColor(white), QColor(Qt::white));

    const QByteArray bytes = readAll(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    const PdfText written(bytes);
    EXPECT_EQ(written.Info("/Author").toStdString(), "FastReport");
    EXPECT_EQ(written.Info("/Subject").toStdString(), "FastReport PDF export");
    // A line's code prints in bold, its message in the regular weight of the same size.
    ASSERT_EQ(written.Pages().size(), 1);
    const QList<PdfText::Run> &runs = written.Pages()[0].Runs;
    const qsizetype at = std::find_if(runs.begin(), runs.end(), [](const PdfText::Run &r) { return r.Text == u"547:"; })
                         - runs.begin();
    // When no run reads "547:", `at` equals the number of runs and the test stops here, before the
    // list is indexed past its end.
    ASSERT_LT(at + 1, runs.size()) << written.Pages()[0].Text().toStdString();
    const PdfText::Run *code = &runs[at];
    // The message is the run written right after its code, and it keeps the two blanks that
    // separate them.
    const PdfText::Run *message = &runs[at + 1];
    EXPECT_TRUE(code->Font.endsWith(u"-Bold"_s)) << code->Font.toStdString();
    EXPECT_TRUE(message->Text.startsWith(u"  Conflicto con la restricción"_s)) << message->Text.toStdString();
    EXPECT_FALSE(message->Font.endsWith(u"-Bold"_s));
    EXPECT_NEAR(message->Points, code->Points, 1e-6);
    EXPECT_NEAR(message->Origin.y(), code->Origin.y(), 1e-6);
    EXPECT_NEAR(code->Origin.x(), rows[2]->Rect.left() + rows[2]->GapX, 0.1);
    // The message starts more than 3 mm to the right of the code, so it follows the code instead
    // of being printed over it.
    EXPECT_GT(message->Origin.x(), code->Origin.x() + 3);
}

} // namespace
