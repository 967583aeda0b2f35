// The main form and its run control, loaded as the host loads the module, on a generated
// suite database through the application server: real widgets, clicks and keys, message
// boxes and modal dialogs answered by the tests.
#include "tests/scenario_copy/DemoSession.h"

#include "platform/data/Field.h"
#include "platform/data/StringField.h"
#include "platform/report/frxPreviewForm.h"
#include "platform/rtl/DateUtils.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/CustomRemoteServer.h" // ClientDataSet.h needs the complete class
#include "platform/suite/DBEdit.h"
#include "platform/suite/DCOMConnection.h"
#include "platform/suite/NorviaDBgrid.h"
#include "platform/suite/Ugnproce.h"
#include "platform/suite/VInfoAyuda.h"
#include "platform/suite/VPField.h"
#include "platform/suite/VrDBQbe.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SpinEdit.h"
#include "scenario_copy/CNmTavex.h"
#include "scenario_copy/DNmTavex.h"
#include "scenario_copy/UNmTavex.h"
#include "support/DLLUFORM.h"
#include "support/UGnLibre.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using tavex::FrmNmTavex;
using tavex::TFrmNmTavex;

// The form's connection with a server in between that records every late-bound call as the
// server receives it (each argument's kind and value) and then answers it as the real one does.
// AnswerUserType, when set, is what it gives back as the user type of the help-path call.
class RecordingConnection : public suite::SDCOMConnection
{
public:
    // Holds one argument as it stood on arrival. The by-reference flag is kept apart from the
    // value because Deref gives the value behind the reference, and that alone would no longer
    // tell how the argument was passed.
    struct Argument
    {
        bool byRef;
        rtl::Variant value;
    };
    struct CallMade
    {
        QString method;
        std::vector<Argument> args;
    };
    std::vector<CallMade> calls;
    // While this is empty, the real server's answer reaches the caller unchanged.
    QString AnswerUserType;

protected:
    // The base class makes the real server and the recorder takes ownership of it. The recorder
    // also keeps a reference to this connection, to write into calls and read AnswerUserType, so
    // it must not be used after the connection is gone.
    std::unique_ptr<appserver::AppServer> DoConnect() override
    {
        return std::make_unique<Recorder>(suite::SDCOMConnection::DoConnect(), *this);
    }

private:
    class Recorder : public appserver::AppServer
    {
    public:
        Recorder(std::unique_ptr<appserver::AppServer> inner, RecordingConnection &owner)
            : m_inner(std::move(inner)), m_owner(owner)
        {
        }
        // Everything except Call passes straight through, so providers, method names and session
        // are those of the real server and a form using this connection works on real data.
        data::IProvider &Provider(const QString &name) override { return m_inner->Provider(name); }
        QStringList ProviderNames() const override { return m_inner->ProviderNames(); }
        QStringList MethodNames() const override { return m_inner->MethodNames(); }
        const appserver::SessionInfo &Session() const override { return m_inner->Session(); }
        rtl::Variant Call(const QString &method, std::vector<rtl::Variant> &args) override
        {
            // The arguments are copied before the real call runs. The server may write into the
            // by-reference ones, and a copy taken afterwards would show its answers instead of
            // what the caller sent.
            CallMade call{method, {}};
            for (const rtl::Variant &a : args)
                call.args.push_back({a.IsByRef(), a.Deref()});
            m_owner.calls.push_back(std::move(call));
            rtl::Variant result = m_inner->Call(method, args);
            // The replacement comes after the real call, so it wins over the server's own answer.
            // Index 2 exists only when there are at least three arguments; shorter calls are left
            // alone.
            if (!m_owner.AnswerUserType.isEmpty() && args.size() > 2)
                args[2].Assign(m_owner.AnswerUserType);
            return result;
        }

    private:
        std::unique_ptr<appserver::AppServer> m_inner;
        RecordingConnection &m_owner;
    };
};

class MainFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a database nothing below can work. ASSERT leaves SetUp here, and gtest then
        // skips the test body but still runs TearDown.
        ASSERT_TRUE(demo.ok);
        // Both hooks are installed before the module is loaded, because loading logs in and can
        // already raise a box. Error boxes go to errors and all other kinds to messages; each is
        // answered with OK, so no box waits for a user.
        ui::MessageBoxService::SetResponder([this](const ui::MessageRequest &r) {
            (r.Kind == ui::mtError ? errors : messages) << r.Text;
            return ui::mrOk;
        });
        // Each modal form is counted. A lookup dialog goes to onLookup if that is set; any other
        // form, and a lookup with no onLookup, goes to onModal if that is set. A handler that
        // returns early, for instance through a failed ASSERT, leaves no modal result, and the
        // form is then cancelled.
        ui::ModalHook::Set([this](ui::TForm &form) {
            ++modals;
            if (auto *c = dynamic_cast<support::TCaptura *>(&form); c && onLookup)
                onLookup(*c);
            else if (onModal)
                onModal(form);
            // Nothing may stay open and hang the test.
            if (form.InModalRun() && form.ModalResult() == ui::mrNone)
                form.SetModalResult(ui::mrCancel);
        });
        // These are the values a host hands over when it loads the module: server location, alias,
        // login, company and version text. Company 1 is the one the tests start on.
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
        // A plain pointer for short access. It is valid until the module is unloaded, so a test
        // that reloads the module has to fetch it again.
        f = FrmNmTavex.data();
        ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        f->Show();
    }

    void TearDown() override
    {
        // The module is unloaded while the hooks are still in place, so a box or dialog raised on
        // the way out is still answered. The hooks capture this fixture and are therefore cleared
        // before it is destroyed.
        tavex::DescargarModulo();
        ui::ModalHook::Clear();
        ui::MessageBoxService::ClearResponder();
    }

    // Both accessors dereference the module's globals without a check, so they may be called only
    // while the module is loaded.
    static tavex::TDtmNmTavex &Dtm() { return *tavex::DtmNmTavex; }
    static support::TDtmGnLibre &Libre() { return *support::DtmGnLibre; }

    // --- The database, on a connection of the test's own
    QSqlDatabase Direct() { return demo.Direct(); }
    // A failing statement marks the test as failed but returns only from the helper; the
    // statements after it still run.
    void Exec(const QString &sql) { demo.Exec(sql); }
    // Reads through the test's own connection, so the number reflects the database and not the
    // form's datasets. A failed query gives -1, which no real count can equal.
    int Count(const QString &table, int company, int year, int sequence)
    {
        QSqlQuery q(Direct());
        const QString sql = u"SELECT COUNT(*) FROM %1 WHERE COD_EMPR = %2 AND ANO_PRES = %3 AND SEC_PRES = %4"_s
                                .arg(table)
                                .arg(company)
                                .arg(year)
                                .arg(sequence);
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << q.lastError().text().toStdString();
            return -1;
        }
        return q.value(0).toInt();
    }
    // Copies the rows of a table's scenario 1/2025/1 into another scenario, straight in SQL.
    void Seed(const QString &table, int year, int sequence)
    {
        // A temporary table allows whole rows to be copied without naming their columns: the key
        // is changed there and the rows go back under the new scenario. The four statements must
        // share one connection, since a temporary table belongs to it, and the final DROP allows
        // another Seed on that connection. The company stays 1.
        Exec(u"CREATE TEMP TABLE seed AS SELECT * FROM %1 WHERE COD_EMPR = 1 AND ANO_PRES = 2025 AND SEC_PRES = 1"_s
                 .arg(table));
        Exec(u"UPDATE seed SET ANO_PRES = %1, SEC_PRES = %2"_s.arg(year).arg(sequence));
        Exec(u"INSERT INTO %1 SELECT * FROM seed"_s.arg(table));
        Exec(u"DROP TABLE seed"_s);
    }

    // --- Driving the form
    static void Click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }

    // Picks the source scenario with the lookup button: the grid row whose values are given.
    void PickSource(int year, int sequence)
    {
        // The handler runs inside the click below, while the dialog is open. The loop leaves the
        // dataset on the wanted row, and accepting the dialog takes the current row. If the
        // scenario is not listed, the ASSERT returns before the accept click and the modal hook
        // cancels the dialog.
        onLookup = [year, sequence](support::TCaptura &c) {
            data::TDataSet *ds = c.CdsTmp;
            for (ds->First(); !ds->Eof(); ds->Next())
                if (ds->FieldByName(u"ANO_PRES"_s)->AsInteger() == year
                    && ds->FieldByName(u"SEC_PRES"_s)->AsInteger() == sequence)
                    break;
            ASSERT_FALSE(ds->Eof()) << year << "/" << sequence;
            Click(c.BitBtnAceptar);
        };
        Click(f->VPFEscOrig);
        // Cleared so that a later lookup in the same test is not answered with this scenario.
        onLookup = nullptr;
    }
    // The new scenario and the groups to copy, as the user enters them.
    void SetTarget(int year, const QString &sequence, std::initializer_list<ui::TCheckBox *> ticked)
    {
        // The sequence is passed as text so that tests can enter values that are no valid number,
        // such as 5a.
        f->SpinEdtAnoNuev->SetValue(year);
        f->EdtSecNuev->SetText(sequence);
        // Every group is unticked first, so the list given is the complete selection even after an
        // earlier run. An empty list leaves nothing ticked.
        for (int i = 0; i < tavex::kGrupos; ++i)
            f->Grupo(i).Chk->SetChecked(false);
        for (ui::TCheckBox *c : ticked)
            c->SetChecked(true);
    }
    // Presses Aceptar; the error display's and the message boxes' texts are collected.
    void Aceptar()
    {
        // Emptied before the click, so afterwards the lists hold just the boxes of this run. The
        // run takes place inside the click and is over when Click returns.
        errors.clear();
        messages.clear();
        Click(f->BitBtnAcepta);
    }

    // Reads the error list by walking the dataset, which leaves its cursor behind the last row. A
    // dataset that is not open counts as an empty list.
    static QStringList ErrorLines()
    {
        QStringList lines;
        data::TClientDataSet *q = Libre().CdsRptErrores;
        if (!q->Active())
            return lines;
        for (q->First(); !q->Eof(); q->Next())
            lines << Libre().CdsRptErroresTXT_ERRO->AsString();
        return lines;
    }

    // Declared first and so destroyed last: the database outlives the other members, and it exists
    // from before SetUp until after TearDown has unloaded the module.
    DemoSession demo;
    TFrmNmTavex *f = nullptr;
    QStringList errors;   // the application's error display
    QStringList messages; // every other message box
    // Counts every modal form, lookups included, so a test interested in one dialog compares with
    // the value before it.
    int modals = 0;
    std::function<void(support::TCaptura &)> onLookup;
    std::function<void(ui::TForm &)> onModal;
};

// --- Layout and creation ---------------------------------------------------------------------

TEST_F(MainFormTest, ANewFormShowsTheProposedScenarioAndEmptyRows)
{
    EXPECT_EQ(f->Caption(), u"LUMT - Nómina - Copia de Escenarios Presupuesto"_s);
    EXPECT_EQ(f->ClientHeight(), 491);
    EXPECT_EQ(suite::gStNombProg, u"VNmTavex"_s);
    EXPECT_EQ(f->DtsFrm->DataSet(), Dtm().QryNmTavex);
    EXPECT_EQ(f->VrDBQbe1->Dataset(), Dtm().QryNmTavex);
    EXPECT_FALSE(f->VrDBQbe1->Enabled());
    EXPECT_FALSE(f->VrDBQbe1->Visible());

    const int year = support::DtmGnLibre->Year(rtl::Date());
    // The proposed year is today's, held within the spin edit's limits: 2026 is shown as it is,
    // while 2051 would show as 2050.
    EXPECT_EQ(f->SpinEdtAnoNuev->Value(), std::clamp(year, 1950, 2050));
    EXPECT_EQ(f->EdtSecNuev->Text(), u"0"_s);
    EXPECT_TRUE(f->EdtAnoOrig->Text().isEmpty());
    EXPECT_TRUE(f->EdtSecOrig->Text().isEmpty());
    EXPECT_TRUE(f->EdtAnoOrig->ReadOnly());
    EXPECT_TRUE(f->EdtSecOrig->ReadOnly());
    EXPECT_FALSE(f->BtnErrores->Enabled());
    EXPECT_TRUE(f->BitBtnAcepta->Enabled());
    for (int i = 0; i < tavex::kGrupos; ++i) {
        const TFrmNmTavex::TGrupo g = f->Grupo(i);
        SCOPED_TRACE(QString::fromUtf16(tavex::kSufijos[i]).toStdString());
        EXPECT_FALSE(g.Chk->Checked());
        // The empty bars are the work of the form's last creation steps. When these are not
        // reached, the bar checked in the refused login test is still 400 wide.
        EXPECT_EQ(g.Shp->Width(), 0);
        EXPECT_TRUE(g.LblPro->Caption().isEmpty());
        EXPECT_TRUE(g.LblPor->Caption().isEmpty());
    }
    // The lookup button reaches the server through the form's connection.
    EXPECT_EQ(f->VPFEscOrig->RemoteServer(), f->DCOMCnction);
    // Before a pick, Valores names the fields to fetch; after a pick it holds their values, as the
    // lookup test shows.
    EXPECT_EQ(f->VPFEscOrig->Valores().Lines(), (QStringList{u"ANO_PRES"_s, u"SEC_PRES"_s}));
}

TEST_F(MainFormTest, ARefusedLoginIsShownAndTheFormStillExistsWithoutItsLaterSteps)
{
    // SetUp has already loaded a module with a good login, so that one is unloaded first. The
    // hooks stay installed and catch the refusal raised by the second load.
    tavex::DescargarModulo();
    tavex::TArgumentosCarga args;
    args.AliasCnx = u"DBNorvia"_s;
    args.ParSrv = demo.path;
    args.ParUsu = demo.user;
    // The wrong password is the right one plus one letter. It therefore contains the right one,
    // and the check on the error text below catches a message that shows either of them.
    args.ParPas = demo.password + u"x"_s;
    args.ParEmp = u"1"_s;
    tavex::CargarModulo(args);
    ASSERT_TRUE(FrmNmTavex);
    f = FrmNmTavex.data();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors.value(0).contains(demo.password));
    // The base form's session failed: the proposal and the empty rows were not reached.
    EXPECT_TRUE(f->EdtSecNuev->Text().isEmpty());
    EXPECT_EQ(f->ShpProNmPrepa->Width(), 400);
    EXPECT_FALSE(Dtm().QryGnEmpre->Active());
}

TEST_F(MainFormTest, TheControlsSitWhereTheFormDefinitionPutsThem)
{
    // The rectangles are relative to each control's own parent, as QWidget::geometry gives them,
    // so positions under different parents cannot be compared with each other.
    struct Place
    {
        QWidget *w;
        int left, top, width, height;
    };
    const Place places[] = {
        {f->PnlCabeza, 4, 3, 623, 80},       {f->EdtAnoOrig, 48, 48, 57, 22},
        {f->EdtSecOrig, 105, 48, 96, 22},     {f->VPFEscOrig, 200, 48, 24, 24},
        {f->DBEdtAnoPres, 56, 48, 17, 22},    {f->DBEdtSecPres, 112, 48, 17, 22},
        {f->SpinEdtAnoNuev, 411, 48, 57, 23}, {f->EdtSecNuev, 468, 48, 96, 22},
        {f->PnlOkCancel, 150, 327, 330, 41},  {f->BitBtnAcepta, 34, 9, 75, 25},
        {f->BitBtnSalir, 127, 9, 75, 25},     {f->BtnErrores, 220, 9, 75, 25},
    };
    for (const Place &p : places) {
        SCOPED_TRACE(p.w->objectName().toStdString());
        EXPECT_EQ(p.w->geometry(), QRect(p.left, p.top, p.width, p.height));
    }
    // The four caption panels: two in the header, two over the rows, plain raised panels.
    struct Caption
    {
        const char16_t *text;
        QWidget *parent;
        QRect place;
    };
    QWidget *rows = f->PnlCabeza->parentWidget();
    const Caption captionPanels[] = {
        {u"Escenario Origen", f->PnlCabeza, {4, 6, 269, 22}},
        {u"Escenario Nuevo", f->PnlCabeza, {351, 6, 269, 22}},
        {u"Tablas", rows, {4, 85, 189, 22}},
        {u"Proceso", rows, {196, 85, 431, 22}},
    };
    // The caption panels are found by their text among all panels below the form. The ASSERT on
    // the iterator must come before it is dereferenced.
    const QList<ui::TPanel *> panels = f->findChildren<ui::TPanel *>();
    for (const Caption &c : captionPanels) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        auto it = std::find_if(panels.begin(), panels.end(), [&](ui::TPanel *p) { return p->Caption() == text; });
        ASSERT_NE(it, panels.end());
        ui::TPanel *p = *it;
        EXPECT_EQ(p->parentWidget(), c.parent);
        EXPECT_EQ(p->geometry(), c.place);
        EXPECT_EQ(p->font().family(), u"Arial"_s);
        EXPECT_TRUE(p->font().bold());
        EXPECT_EQ(p->font().pointSize(), 8);
        EXPECT_EQ(p->FontColor(), ui::clBlack);
        EXPECT_EQ(p->BevelOuter(), ui::bvRaised);
        EXPECT_EQ(p->BevelInner(), ui::bvNone);
        EXPECT_EQ(p->BevelWidth(), 1);
    }
    EXPECT_EQ(f->PnlCabeza->BevelInner(), ui::bvLowered);
    EXPECT_EQ(f->LblAnoPres->pos(), QPoint(48, 32));
    EXPECT_EQ(f->LblSecPres->pos(), QPoint(104, 32));
    EXPECT_EQ(f->LblAnoPres->buddy(), f->DBEdtAnoPres);
    EXPECT_EQ(f->LblSecPres->buddy(), f->DBEdtSecPres);
    EXPECT_EQ(f->Label1->pos(), QPoint(411, 32));
    EXPECT_EQ(f->Label2->pos(), QPoint(467, 32));
    EXPECT_FALSE(f->DBEdtAnoPres->Visible());
    EXPECT_EQ(f->DBEdtAnoPres->DataSource(), f->DtsNmPrein);
    EXPECT_EQ(f->DBEdtSecPres->DataField(), u"SEC_PRES"_s);
    EXPECT_EQ(f->DtsNmPrein->DataSet(), Dtm().QryNmPrein);
    EXPECT_EQ(f->SpinEdtAnoNuev->MinValue(), 1950);
    EXPECT_EQ(f->SpinEdtAnoNuev->MaxValue(), 2050);
    EXPECT_EQ(f->SpinEdtAnoNuev->MaxLength(), 4);
    EXPECT_EQ(f->EdtSecNuev->MaxLength(), 5);
    EXPECT_EQ(f->VPFEscOrig->Hint(), u"Lupa Ayuda Escenario Origen"_s);
    EXPECT_EQ(f->VPFEscOrig->Titulo(), u" Lista de Escenarios"_s);
    EXPECT_EQ(f->VPFEscOrig->Titulos().Lines(), (QStringList{u"Año"_s, u"Secuencial"_s}));
    EXPECT_EQ(f->VPFEscOrig->DataBaseName(), u"DBNorvia"_s);
    EXPECT_EQ(f->VPFEscOrig->Tag(), 0);
    EXPECT_EQ(f->BitBtnSalir->Caption(), u"&Salir  "_s);
    EXPECT_EQ(f->BtnErrores->Caption(), u"&Errores"_s);
    EXPECT_EQ(f->BtnErrores->Hint(), u"Listar Errores de Liquidación"_s);
    EXPECT_FALSE(f->BitBtnCancela->Enabled());
    EXPECT_FALSE(f->BitBtnAyuda->Enabled());

    // The seventh caption is empty on purpose of the layout: its text takes two lines and stands
    // in Label6 and Label5 beside a check box only 15 pixels wide.
    const char16_t *captions[] = {u"Parámetros de Presupuesto",      u"Presupuesto de Aumentos",
                                  u"Datos Iniciales de Presupuesto", u"Presupuesto Anual por Empleado",
                                  u"Presupuesto Anual por Cargos",   u"Presupuesto por Centro de Costo", u""};
    // The rows are 31 pixels apart, starting at 108: row 3 is at 108 + 3 * 31 = 201. Each panel is
    // 30 high, which leaves one pixel between rows.
    const int tops[] = {108, 139, 170, 201, 232, 263, 294};
    for (int i = 0; i < tavex::kGrupos; ++i) {
        const TFrmNmTavex::TGrupo g = f->Grupo(i);
        const QString sufijo = QString::fromUtf16(tavex::kSufijos[i]);
        SCOPED_TRACE(sufijo.toStdString());
        EXPECT_EQ(g.Chk->objectName(), u"ChkNm"_s + sufijo);
        EXPECT_EQ(g.Chk->Caption(), QString::fromUtf16(captions[i]));
        auto *pnl = qobject_cast<ui::TPanel *>(g.Chk->parentWidget());
        ASSERT_TRUE(pnl);
        EXPECT_EQ(pnl->objectName(), u"PnlNm"_s + sufijo);
        EXPECT_EQ(pnl->geometry(), QRect(4, tops[i], 189, 30));
        // The bar and its labels in a 400-pixel frame of a 431-pixel row.
        QWidget *frame = g.Shp->parentWidget();
        // With a frame 400 pixels wide, one percent of progress is 4 pixels of bar. The percentage
        // label starts at 314 and is 83 wide, so it ends at 397, just inside the frame.
        EXPECT_EQ(frame->geometry(), QRect(15, 6, 400, 20));
        EXPECT_EQ(frame->parentWidget()->geometry(), QRect(196, tops[i], 431, 30));
        EXPECT_EQ(qobject_cast<ui::TPanel *>(frame)->BevelInner(), ui::bvLowered);
        EXPECT_EQ(g.Shp->geometry(), QRect(0, 0, 0, 20));
        EXPECT_EQ(g.LblPro->parentWidget(), frame);
        EXPECT_EQ(g.LblPro->pos(), QPoint(8, 3));
        EXPECT_EQ(g.LblPor->geometry().topLeft(), QPoint(314, 3));
        EXPECT_EQ(g.LblPor->Width(), 83);
        EXPECT_EQ(g.LblPor->Alignment(), ui::taRightJustify);
        for (ui::TLabel *l : {g.LblPro, g.LblPor}) {
            EXPECT_EQ(l->font().family(), u"Arial"_s);
            EXPECT_TRUE(l->font().bold());
            EXPECT_EQ(l->font().pointSize(), 8);
            EXPECT_TRUE(l->Transparent());
            EXPECT_EQ(l->FontColor(), ui::clBlack);
        }
    }
    EXPECT_EQ(f->Label6->Caption(), u"Presupuesto Anual por Centro de"_s);
    EXPECT_EQ(f->Label5->Caption(), u"Costo / Cargo"_s);
    EXPECT_EQ(f->Label6->pos(), QPoint(24, 1));
    EXPECT_EQ(f->Label5->pos(), QPoint(24, 15));
    EXPECT_EQ(f->ChkNmPrecc->Width(), 15);
}

TEST_F(MainFormTest, TabMovesThroughTheHeaderTheGroupsAndTheButtons)
{
    // The hidden data-bound edits take no focus; Tab goes on past them. After the buttons
    // (Errores is disabled) comes the company combo, then the header again: the scroll box
    // that holds the module's controls is no stop of its own.
    QApplication::setActiveWindow(f);
    f->EdtAnoOrig->setFocus();
    // The list begins with the stop after the starting edit and ends with that edit itself, which
    // proves that the order closes into a circle.
    const QWidget *expected[] = {f->EdtSecOrig, f->SpinEdtAnoNuev, f->EdtSecNuev,   f->ChkNmPrepa,
                                 f->ChkNmPreau, f->ChkNmPrein,     f->ChkNmPreem,   f->ChkNmPrecr,
                                 f->ChkNmPrcco, f->ChkNmPrecc,     f->BitBtnAcepta, f->BitBtnSalir,
                                 f->cmbEmpresa, f->EdtAnoOrig};
    for (const QWidget *w : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        ASSERT_TRUE(now);
        // A control made of several widgets may give the focus to an inner one, so a focused
        // descendant of the expected control counts as well.
        EXPECT_TRUE(now == w || w->isAncestorOf(now))
            << w->objectName().toStdString() << " got " << now->objectName().toStdString();
    }
}

// --- Company change and key help ---------------------------------------------------------------

TEST_F(MainFormTest, ACompanyChangeReopensTheCompanyHeaderAndAsksTheKeyHelp)
{
    // The session opened on company 1: its header and the key help of both source labels.
    ASSERT_TRUE(Dtm().QryGnEmpre->Active());
    EXPECT_EQ(Dtm().QryGnEmpre->FieldByName(u"COD_EMPR"_s)->AsInteger(), 1);
    const QString help = u"Ayuda: Nómina > Presupuesto > Datos Iniciales de Presupuesto\nLlaves: ANO_PRES, SEC_PRES"_s;
    // The text has two parts: a help path that comes from the server and a line with the key
    // fields.
    EXPECT_EQ(f->VInfoAyuda1->TextoAyuda(f->LblAnoPres), help);
    EXPECT_EQ(f->VInfoAyuda1->TextoAyuda(f->LblSecPres), help);
    QTest::mousePress(f->LblSecPres, Qt::LeftButton);
    QTest::mouseRelease(f->LblSecPres, Qt::LeftButton);
    EXPECT_EQ(f->VInfoAyuda1->UltimaAyuda(), help);

    // The server's help changes; the user picks the second company.
    Exec(u"UPDATE GN_AYUDA SET LLA_AYUD = 'Datos Iniciales' WHERE COD_PROG = 'VNmPrein' AND SEC_AYUD = 3"_s);
    ASSERT_EQ(f->cmbEmpresa->count(), 2);
    f->cmbEmpresa->setFocus();
    // One step down in the combo selects the second company and runs the form's change handling at
    // once. The application's Tag then carries the company number.
    QTest::keyClick(f->cmbEmpresa, Qt::Key_Down);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(ui::Application().Tag(), 2);
    ASSERT_TRUE(Dtm().QryGnEmpre->Active());
    EXPECT_EQ(Dtm().QryGnEmpre->RecordCount(), 1);
    EXPECT_EQ(Dtm().QryGnEmpre->Params().ParamByName(u"PSM_COD_EMPR"_s).Value().AsInteger(), 2);
    EXPECT_EQ(Dtm().QryGnEmpre->FieldByName(u"COD_EMPR"_s)->AsInteger(), 2);
    EXPECT_EQ(f->VInfoAyuda1->TextoAyuda(f->LblAnoPres),
              u"Ayuda: Nómina > Presupuesto > Datos Iniciales\nLlaves: ANO_PRES, SEC_PRES"_s);

    // Without help keys the labels get empty help paths; the keys stay.
    Exec(u"DELETE FROM GN_AYUDA WHERE COD_PROG = 'VNmPrein'"_s);
    QTest::keyClick(f->cmbEmpresa, Qt::Key_Up);
    EXPECT_EQ(ui::Application().Tag(), 1);
    EXPECT_EQ(f->VInfoAyuda1->TextoAyuda(f->LblSecPres), u"Llaves: ANO_PRES, SEC_PRES"_s);
}

TEST_F(MainFormTest, TheKeyHelpCallSendsTheLoginAndTheUserByReference)
{
    // The same session's connection, recording what reaches the server, in the form's place.
    RecordingConnection spy;
    // The spy logs in on its own with the same data as the form. It is opened before it takes the
    // form's place, so the one call counted below belongs to the company change.
    spy.SetComputerName(demo.path);
    spy.SetAlias(u"DBNorvia"_s);
    spy.SetUserName(demo.user);
    spy.SetPassword(demo.password);
    spy.SetCompany(1);
    spy.Open();
    spy.AnswerUserType = u"Z"_s;
    // The form's pointer is swapped only around the key press and put back straight away. The spy
    // lives on this test's stack, and a form still pointing to it would be left with a dangling
    // pointer.
    suite::SDCOMConnection *own = std::exchange(f->DCOMCnction, &spy);
    f->cmbEmpresa->setFocus();
    QTest::keyClick(f->cmbEmpresa, Qt::Key_Down);
    f->DCOMCnction = own;
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    ASSERT_EQ(spy.calls.size(), 1u);
    const RecordingConnection::CallMade &call = spy.calls[0];
    EXPECT_EQ(call.method, u"BuscarPathProgramaArreglo"_s);
    ASSERT_EQ(call.args.size(), 5u);
    // The expected values come from the spy's own session. The type must not be empty, or the
    // comparison of the combined text could not show that it was appended. With a type A, the text
    // for company 2 ends in a space followed by 2A.
    const QString user = spy.Session().UserCode, type = spy.Session().UserType;
    ASSERT_FALSE(type.isEmpty());
    EXPECT_TRUE(call.args[0].byRef);
    EXPECT_FALSE(call.args[1].byRef);
    // Compared without printing: the text holds the password.
    EXPECT_TRUE(call.args[1].value.AsString() == user + u" "_s + demo.password + u" 2"_s + type);
    EXPECT_TRUE(call.args[2].byRef);
    // This is the session's real type and not the Z answered later, because the recorder copied
    // the argument before the call.
    EXPECT_EQ(call.args[2].value.AsString(), type);
    EXPECT_TRUE(call.args[3].byRef);
    EXPECT_EQ(call.args[3].value.AsString(), user);
    EXPECT_TRUE(call.args[4].byRef);
    // What the server answers by reference becomes the session's user type.
    EXPECT_EQ(suite::gStTipoUsuario, u"Z"_s);
    EXPECT_EQ(suite::gStCodiUsua, user);
}

// --- Source lookup --------------------------------------------------------------------------------

TEST_F(MainFormTest, TheLookupFillsTheSourceAndACancelEmptiesIt)
{
    QStringList shown;
    QString sql;
    onLookup = [&](support::TCaptura &c) {
        // The statement is read while the dialog is open, so it is the one this lookup runs with,
        // current company included.
        sql = f->VPFEscOrig->SQL().Text();
        for (c.CdsTmp->First(); !c.CdsTmp->Eof(); c.CdsTmp->Next())
            shown << c.CdsTmp->FieldByName(u"ANO_PRES"_s)->AsString() + u"/"_s
                         + c.CdsTmp->FieldByName(u"SEC_PRES"_s)->AsString();
        // Sequence 2 occurs in just one of the three scenarios, 2025/2, so this one field is
        // enough to find the row.
        ASSERT_TRUE(c.CdsTmp->Locate(u"SEC_PRES"_s, rtl::Variant(2)));
        Click(c.BitBtnAceptar);
    };
    Click(f->VPFEscOrig);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(sql, u"SELECT DISTINCT ANO_PRES, SEC_PRES\r\n  FROM NM_PREIN\r\n WHERE COD_EMPR = 1\r\n"_s);
    // The statement has no ORDER BY, so the order of its rows is not fixed and is settled here
    // before comparing.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{u"2025/1"_s, u"2025/2"_s, u"2026/1"_s}));
    EXPECT_EQ(f->EdtAnoOrig->Text(), u"2025"_s);
    EXPECT_EQ(f->EdtSecOrig->Text(), u"2"_s);
    EXPECT_EQ(f->VPFEscOrig->Valores().Lines(), (QStringList{u"2025"_s, u"2"_s}));
    // The picked scenario's dataset is open on it, on its first row; the hidden edits show it.
    suite::SClientDataSet *prein = Dtm().QryNmPrein;
    ASSERT_TRUE(prein->Active());
    EXPECT_EQ(prein->RecordCount(), 1);
    // The parameters go by position: company, year, sequence.
    EXPECT_EQ(prein->Params()[0].Value().AsInteger(), 1);
    EXPECT_EQ(prein->Params()[1].Value().AsInteger(), 2025);
    EXPECT_EQ(prein->Params()[2].Value().AsInteger(), 2);
    EXPECT_EQ(f->DBEdtSecPres->Text(), u"2"_s);
    EXPECT_TRUE(f->VInfoAyuda1->TextoAyuda(f->LblAnoPres).endsWith(u"ANO_PRES = 2025, SEC_PRES = 2"_s));

    // Cancelled: both edits are emptied, the dataset stays as it was.
    onLookup = [](support::TCaptura &c) { Click(c.BitBtn2); };
    Click(f->VPFEscOrig);
    EXPECT_TRUE(f->EdtAnoOrig->Text().isEmpty());
    EXPECT_TRUE(f->EdtSecOrig->Text().isEmpty());
    EXPECT_TRUE(prein->Active());
    EXPECT_EQ(prein->Params()[2].Value().AsInteger(), 2);
    // One dialog for each of the two clicks; neither the pick nor the cancel opened another.
    EXPECT_EQ(modals, 2);
}

// --- Captions, spin edit, closing --------------------------------------------------------------------

TEST_F(MainFormTest, EitherCaptionLineOfTheLastRowTogglesItsBox)
{
    for (ui::TLabel *label : {f->Label5, f->Label6}) {
        SCOPED_TRACE(label->objectName().toStdString());
        ASSERT_FALSE(f->ChkNmPrecc->Checked());
        Click(label);
        EXPECT_TRUE(f->ChkNmPrecc->Checked());
        Click(label);
        EXPECT_FALSE(f->ChkNmPrecc->Checked());
    }
    // One click on each label makes two toggles of the same box, so it ends unticked. Labels
    // working on separate states would not give this.
    Click(f->Label6);
    Click(f->Label5);
    EXPECT_FALSE(f->ChkNmPrecc->Checked());
}

TEST_F(MainFormTest, TheNewYearReadsAsANumberWithinItsRange)
{
    struct Case
    {
        const char16_t *typed;
        int whileTyping; // Value before the box is left
        int afterLeaving;
    };
    // The range is applied on leaving the box, not while typing: 1900 reads as 1900 and becomes
    // 1950 afterwards, 3000 becomes 2050. Text without a number reads as the minimum at once. The
    // fifth character of 20123 is not taken, which leaves 2012.
    const Case cases[] = {
        {u"abcd", 1950, 1950}, {u"1900", 1900, 1950}, {u"3000", 3000, 2050},
        {u"2031", 2031, 2031}, {u"", 1950, 1950},     {u"20123", 2012, 2012}, // at most four characters
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        // The box is emptied first; text left from the previous case would use up the four
        // characters allowed.
        f->SpinEdtAnoNuev->SetText(QString());
        f->SpinEdtAnoNuev->setFocus();
        QTest::keyClicks(f->SpinEdtAnoNuev, QString::fromUtf16(c.typed));
        EXPECT_EQ(f->SpinEdtAnoNuev->Value(), c.whileTyping);
        // The event is sent directly, so the leave handling runs without moving the focus to
        // another control.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(f->SpinEdtAnoNuev, &out);
        EXPECT_EQ(f->SpinEdtAnoNuev->Value(), c.afterLeaving);
    }
}

TEST_F(MainFormTest, SalirClosesTheFormAndFillsEveryBar)
{
    // Puts one row into the state of a run at 37 percent, 37 * 4 = 148 pixels, so that the reset
    // on closing has something to change.
    f->LblProNmPreem->SetCaption(u"Proceso Terminado..."_s);
    f->LblPorNmPreem->SetCaption(u"37%"_s);
    f->ShpProNmPreem->SetWidth(148);
    Click(f->BitBtnSalir);
    EXPECT_FALSE(f->isVisible());
    for (int i = 0; i < tavex::kGrupos; ++i) {
        const TFrmNmTavex::TGrupo g = f->Grupo(i);
        SCOPED_TRACE(QString::fromUtf16(tavex::kSufijos[i]).toStdString());
        EXPECT_EQ(g.Shp->Width(), 400);
        EXPECT_TRUE(g.LblPro->Caption().isEmpty());
        EXPECT_TRUE(g.LblPor->Caption().isEmpty());
    }
    // The close action stays the base form's: the form is hidden, not freed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FrmNmTavex);
}

// --- Validation ----------------------------------------------------------------------------------------

struct ValidationCase
{
    const char *name;
    const char16_t *anoOrig;
    const char16_t *secOrig;
    const char16_t *secNuev;
    bool tick;
    const char16_t *message;
};

// gtest finds this function through the argument's type and uses it when it prints a parameter.
// Otherwise it would show the bytes of the struct.
void PrintTo(const ValidationCase &c, std::ostream *os) { *os << c.name; }

class ValidationTest : public MainFormTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(ValidationTest, TheFirstFailedCheckStopsTheRunWithItsMessage)
{
    const ValidationCase &c = GetParam();
    // An earlier run's line: every validation starts a new error list.
    Libre().InicLog();
    Libre().GrabarLogQ2Cli(u"línea anterior"_s);
    tavex::gSmAnoNuev = tavex::gSmSecNuev = 0;

    // The source edits are read-only for the user but still take text from code. That allows
    // incomplete sources the lookup would not give, such as a year without a sequence.
    f->EdtAnoOrig->SetText(QString::fromUtf16(c.anoOrig));
    f->EdtSecOrig->SetText(QString::fromUtf16(c.secOrig));
    SetTarget(2031, QString::fromUtf16(c.secNuev), {});
    f->ChkNmPrein->SetChecked(c.tick);
    Aceptar();

    // Comparing the whole list checks two things: the text, and that later failing checks added no
    // message of their own.
    EXPECT_EQ(errors, QStringList{QString::fromUtf16(c.message)});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(ErrorLines().isEmpty());
    // A refusal by validation does not set the error flag, and no target dataset was opened for
    // the ticked group.
    EXPECT_FALSE(Libre().gBoIndErro);
    EXPECT_FALSE(Dtm().QryInsPrein->Active());
    EXPECT_EQ(Count(u"NM_PREIN"_s, 1, 2031, 5), 0);
}

// The cases with several faults fix the order of the checks: source, missing sequence, invalid
// sequence, ticked groups. An empty sequence and 0 count as missing; other text that is not a
// whole number, or is too large, counts as invalid. 40000 is refused for its size, since 32767 is
// accepted in the next test.
const ValidationCase kValidationCases[] = {
    {"EverythingMissing", u"", u"", u"0", false, u"Debe seleccionar el Escenario de Origen."},
    {"ZeroSequenceAndNothingTicked", u"2025", u"1", u"0", false,
     u"Debe digitar el Secuencial para el Escenario Nuevo."},
    {"NoSource", u"", u"", u"5", true, u"Debe seleccionar el Escenario de Origen."},
    {"SourceYearOnly", u"2025", u"", u"5", true, u"Debe seleccionar el Escenario de Origen."},
    {"SequenceLeftAtZero", u"2025", u"1", u"0", true, u"Debe digitar el Secuencial para el Escenario Nuevo."},
    {"SequenceEmptied", u"2025", u"1", u"", true, u"Debe digitar el Secuencial para el Escenario Nuevo."},
    {"SequenceWithLetters", u"2025", u"1", u"5a", true,
     u"El Secuencial para el Escenario Nuevo que ha seleccionado no es válido."},
    {"SequenceTooLarge", u"2025", u"1", u"40000", true,
     u"El Secuencial para el Escenario Nuevo que ha seleccionado no es válido."},
    {"SequenceOfFiveDigitsTooLarge", u"2025", u"1", u"99999", true,
     u"El Secuencial para el Escenario Nuevo que ha seleccionado no es válido."},
    {"SequenceWithDecimals", u"2025", u"1", u"5.5", true,
     u"El Secuencial para el Escenario Nuevo que ha seleccionado no es válido."},
    {"NothingTicked", u"2025", u"1", u"5", false,
     u"No ha seleccionado Tablas para el Proceso de Copia de Escenarios."},
};

INSTANTIATE_TEST_SUITE_P(Checks, ValidationTest, ::testing::ValuesIn(kValidationCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainFormTest, ValidationStoresTheRunGlobalsAndOpensTheTickedTargets)
{
    // ValidarVariables is called directly, so no copy follows and the globals and the opened
    // targets can be examined as validation left them. 32767 is the largest signed 16-bit number
    // and must still pass.
    PickSource(2025, 1);
    SetTarget(2031, u"32767"_s, {f->ChkNmPreau, f->ChkNmPrecr});
    f->ValidarVariables();
    EXPECT_EQ(tavex::gSmAnoOrig, 2025);
    EXPECT_EQ(tavex::gSmSecOrig, 1);
    EXPECT_EQ(tavex::gSmAnoNuev, 2031);
    EXPECT_EQ(tavex::gSmSecNuev, 32767);
    const bool flags[] = {tavex::gBoNmPrepa, tavex::gBoNmPreau, tavex::gBoNmPrein, tavex::gBoNmPreem,
                          tavex::gBoNmPrecr, tavex::gBoNmPrcco, tavex::gBoNmPrecc};
    EXPECT_EQ(std::vector<bool>(std::begin(flags), std::end(flags)),
              (std::vector<bool>{false, true, false, false, true, false, false}));
    // The two ticked boxes open four datasets, because the positions group behind ChkNmPrecr
    // covers three tables: Precr, Predc and Preme. All are open on the new scenario and empty,
    // which is what allows it to be created.
    for (suite::SClientDataSet *ds : {Dtm().QryInsPreau, Dtm().QryInsPrecr, Dtm().QryInsPredc, Dtm().QryInsPreme}) {
        SCOPED_TRACE(ds->Name().toStdString());
        ASSERT_TRUE(ds->Active());
        EXPECT_TRUE(ds->IsEmpty());
        EXPECT_EQ(ds->Params()[0].Value().AsInteger(), 1);
        EXPECT_EQ(ds->Params()[1].Value().AsInteger(), 2031);
        EXPECT_EQ(ds->Params()[2].Value().AsInteger(), 32767);
    }
    for (suite::SClientDataSet *ds : {Dtm().QryInsPrepa, Dtm().QryInsPrein, Dtm().QryInsPrcco})
        EXPECT_FALSE(ds->Active()) << ds->Name().toStdString();
}

TEST_F(MainFormTest, ThePositionsGroupIsRefusedOnItsLastTable)
{
    // Rows are placed in the group's last table alone, so the refusal can come only from there and
    // proves that all three tables are examined.
    Seed(u"NM_PREME"_s, 2030, 7);
    PickSource(2025, 1);
    SetTarget(2030, u"7"_s, {f->ChkNmPreem, f->ChkNmPrecr, f->ChkNmPrecc});
    Aceptar();
    EXPECT_EQ(errors, QStringList{u"Ya existe un Escenario con Año[2030] y Secuencial[7]"_s});
    EXPECT_TRUE(messages.isEmpty());
    // The groups before it and the positions' first two tables were opened and found empty;
    // the group after it was not reached. Nothing was copied.
    for (suite::SClientDataSet *ds : {Dtm().QryInsPreem, Dtm().QryInsPrecr, Dtm().QryInsPredc}) {
        ASSERT_TRUE(ds->Active()) << ds->Name().toStdString();
        EXPECT_TRUE(ds->IsEmpty()) << ds->Name().toStdString();
    }
    EXPECT_FALSE(Dtm().QryInsPreme->IsEmpty());
    EXPECT_FALSE(Dtm().QryInsPrecc->Active());
    // The employee group passed its own check, yet nothing was written: copying begins only after
    // every ticked group has been validated.
    EXPECT_EQ(Count(u"NM_PREEM"_s, 1, 2030, 7), 0);
    EXPECT_FALSE(f->BtnErrores->Enabled());
}

// --- Runs ---------------------------------------------------------------------------------------------------

TEST_F(MainFormTest, ACleanRunEndsWithSuccessAndClosesTheFourDataSets)
{
    PickSource(2025, 1);
    SetTarget(2021, u"3"_s, {f->ChkNmPrepa, f->ChkNmPrein, f->ChkNmPreem});
    Aceptar();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(messages, QStringList{u"Proceso Terminado Exitosamente"_s});
    EXPECT_FALSE(f->BtnErrores->Enabled());
    EXPECT_FALSE(f->EnProceso());
    for (const QString &t : {u"NM_PREPA"_s, u"NM_PREIN"_s, u"NM_PREEM"_s}) {
        // Guards the next comparison, which would also hold if the source had no rows and both
        // counts were 0.
        EXPECT_GT(Count(t, 1, 2025, 1), 0) << t.toStdString();
        EXPECT_EQ(Count(t, 1, 2021, 3), Count(t, 1, 2025, 1)) << t.toStdString();
    }
    EXPECT_EQ(Count(u"NM_PREAU"_s, 1, 2021, 3), 0);
    for (suite::SClientDataSet *ds : {Dtm().QrySelPrein, Dtm().QrySelPrepa, Dtm().QryInsPrein, Dtm().QryInsPrepa})
        EXPECT_FALSE(ds->Active()) << ds->Name().toStdString();
    // The other groups' datasets stay open until the next run.
    EXPECT_TRUE(Dtm().QryInsPreem->Active());
    EXPECT_EQ(f->LblPorNmPrein->Caption(), u"100%"_s);
    EXPECT_EQ(f->ShpProNmPrein->Width(), 400);

    // The same new scenario again: refused on its first ticked group.
    Aceptar();
    EXPECT_EQ(errors, QStringList{u"Ya existe un Escenario con Año[2021] y Secuencial[3]"_s});
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainFormTest, ARunWithAFailedRowEnablesErroresAndACleanRunDisablesIt)
{
    // The server refuses one employee's initial data in the new scenario.
    demo.Exec(testdb::Refusal(u"refuse"_s, u"BEFORE INSERT"_s, u"NM_PREIN"_s, u"fila rechazada"_s,
                              u"NEW.ANO_PRES = 2032 AND NEW.COD_EMPL = (SELECT MIN(COD_EMPL) FROM NM_PREIN"
                              u" WHERE COD_EMPR = 1 AND ANO_PRES = 2025 AND SEC_PRES = 1)"_s));
    PickSource(2025, 1);
    SetTarget(2032, u"1"_s, {f->ChkNmPrein});
    Aceptar();
    // A refused row goes to the error list and not to the error display; the run carries on and
    // reports at its end.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(messages, QStringList{u"Proceso Terminado con Errores. Por Favor Verifique"_s});
    EXPECT_TRUE(f->BtnErrores->Enabled());
    const QStringList lines = ErrorLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(u"fila rechazada"_s)) << lines[0].toStdString();
    EXPECT_EQ(Count(u"NM_PREIN"_s, 1, 2032, 1), Count(u"NM_PREIN"_s, 1, 2025, 1) - 1);

    // The refusal is tied to year 2032, so a run into 2033 goes through and shows that the button
    // and the list of the earlier run are reset.
    SetTarget(2033, u"1"_s, {f->ChkNmPrein});
    Aceptar();
    EXPECT_EQ(messages, QStringList{u"Proceso Terminado Exitosamente"_s});
    EXPECT_FALSE(f->BtnErrores->Enabled());
    EXPECT_TRUE(ErrorLines().isEmpty());
}

TEST_F(MainFormTest, AnErrorOutsideARowsBlockEndsTheRunAtTheErrorDisplay)
{
    // The second group's select fails as it opens, after the first group was copied.
    QString broken = Dtm().QrySelPreau->CommandText();
    // Naming a table that does not exist makes the select fail when it is opened. Validation has
    // passed by then, so the error strikes in the middle of the copy, between the first ticked
    // group and the third.
    Dtm().QrySelPreau->SetCommandText(broken.replace(u"NM_PREAU"_s, u"NM_NOEXISTE"_s));
    PickSource(2025, 1);
    SetTarget(2038, u"1"_s, {f->ChkNmPrepa, f->ChkNmPreau, f->ChkNmPrein});
    Aceptar();
    ASSERT_EQ(errors.size(), 1);
    // Compared without regard to case, because PostgreSQL folds unquoted names to lower case while
    // SQLite reports them as written.
    EXPECT_TRUE(errors[0].contains(u"NM_NOEXISTE"_s, Qt::CaseInsensitive)) << errors[0].toStdString();
    // No end message and no Finalizar: the first group's datasets are still open.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(Dtm().QrySelPrepa->Active());
    EXPECT_TRUE(Dtm().QryInsPrepa->Active());
    EXPECT_FALSE(f->BtnErrores->Enabled());
    EXPECT_FALSE(f->EnProceso());
    // The rows applied stay; the later groups are not copied.
    EXPECT_EQ(Count(u"NM_PREPA"_s, 1, 2038, 1), Count(u"NM_PREPA"_s, 1, 2025, 1));
    EXPECT_EQ(Count(u"NM_PREIN"_s, 1, 2038, 1), 0);
    EXPECT_TRUE(ErrorLines().isEmpty());
}

TEST_F(MainFormTest, ErroresShowsTheRunsErrorReport)
{
    // The condition holds for every row of the new year, so each source row is refused and leaves
    // one line in the error list.
    demo.Exec(testdb::Refusal(u"refuse"_s, u"BEFORE INSERT"_s, u"NM_PREEM"_s, u"fila de presupuesto rechazada"_s,
                              u"NEW.ANO_PRES = 2037"_s));
    PickSource(2025, 1);
    SetTarget(2037, u"1"_s, {f->ChkNmPreem});
    Aceptar();
    ASSERT_TRUE(f->BtnErrores->Enabled());
    const int rows = Count(u"NM_PREEM"_s, 1, 2025, 1);
    ASSERT_EQ(ErrorLines().size(), rows);

    int pages = 0;
    bool found = false;
    // Runs while the preview is open. It reads the results into locals and closes the preview with
    // its own button; if the form is not a preview, the ASSERT returns and the modal hook cancels
    // it.
    onModal = [&](ui::TForm &form) {
        auto *preview = qobject_cast<report::TfrxPreviewForm *>(&form);
        ASSERT_NE(preview, nullptr);
        pages = preview->PageCount();
        found = preview->Find(u"fila de presupuesto rechazada"_s, true);
        preview->CloseB->click();
    };
    // The source lookup has already been counted, so the check is for exactly one more dialog.
    const int before = modals;
    Click(f->BtnErrores);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(modals, before + 1);
    EXPECT_GE(pages, 1);
    EXPECT_TRUE(found);
    // The report takes its user, program, company and titles from these members, which the Errores
    // button has to fill before showing it.
    EXPECT_EQ(Libre().gStCodUsua, u"DEMO"_s);
    EXPECT_EQ(Libre().gStCodProg, u"VNmTavex"_s);
    EXPECT_EQ(Libre().gSmCodigoEmpresa, 1);
    EXPECT_EQ(Libre().gStTituloRpt, u"Reporte de Errores"_s);
    EXPECT_EQ(Libre().gStRptDefinicion, u"Errores de proceso"_s);
    // The list stays for another look.
    EXPECT_EQ(ErrorLines().size(), rows);
}

TEST_F(MainFormTest, AnEmptySourceGroupEndsTheRunWithErrors)
{
    // The demo's second company has a partial scenario without cost-centre rows.
    f->cmbEmpresa->setFocus();
    QTest::keyClick(f->cmbEmpresa, Qt::Key_Down);
    ASSERT_EQ(ui::Application().Tag(), 2);
    // The lookup lists the scenarios of the company now selected, so this is 2026/1 of company 2
    // and the later counts use that company.
    PickSource(2026, 1);
    SetTarget(2034, u"1"_s, {f->ChkNmPrepa, f->ChkNmPrcco});
    Aceptar();
    // A ticked group without source rows counts as an error of the run, though the server refused
    // nothing. The group before it is still copied in full, as the last count shows.
    EXPECT_EQ(messages, QStringList{u"Proceso Terminado con Errores. Por Favor Verifique"_s});
    EXPECT_TRUE(f->BtnErrores->Enabled());
    EXPECT_EQ(f->LblProNmPrcco->Caption(), u"No se encuentran datos..."_s);
    EXPECT_EQ(Count(u"NM_PREPA"_s, 2, 2034, 1), Count(u"NM_PREPA"_s, 2, 2026, 1));
}

TEST_F(MainFormTest, ASecondAceptarDuringARunIsIgnored)
{
    PickSource(2025, 1);
    SetTarget(2035, u"1"_s, {f->ChkNmPrein, f->ChkNmPreem});
    // The copy pumps messages per row: a press of Aceptar arrives in the middle of the run.
    int presses = 0;
    bool sawRun = false;
    auto *timer = new QTimer(f);
    timer->setInterval(0);
    // With interval 0 the timer fires whenever the run processes events. The counter is raised
    // before the click, so a timeout arriving during that click does not press again. Click is
    // used instead of Aceptar, which would empty the collected texts in the middle of the run.
    QObject::connect(timer, &QTimer::timeout, f, [&] {
        if (f->EnProceso() && presses == 0) {
            sawRun = true;
            ++presses;
            Click(f->BitBtnAcepta);
        }
    });
    timer->start();
    Aceptar();
    // Stopped before the function ends, because the handler refers to local variables.
    timer->stop();
    // Without this check the test would pass even if no press had fallen into the run.
    EXPECT_TRUE(sawRun);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // A single message shows that the second press neither started another run nor was validated;
    // a validation could have reported the new scenario as already existing.
    EXPECT_EQ(messages, QStringList{u"Proceso Terminado Exitosamente"_s});
    EXPECT_EQ(Count(u"NM_PREIN"_s, 1, 2035, 1), Count(u"NM_PREIN"_s, 1, 2025, 1));
    EXPECT_EQ(Count(u"NM_PREEM"_s, 1, 2035, 1), Count(u"NM_PREEM"_s, 1, 2025, 1));
    EXPECT_FALSE(f->EnProceso());
}

// --- Screenshot -----------------------------------------------------------------------------------------------

TEST_F(MainFormTest, Screenshot)
{
    PickSource(2025, 1);
    SetTarget(2036, u"1"_s, {f->ChkNmPrepa, f->ChkNmPreau, f->ChkNmPrein, f->ChkNmPreem});
    Aceptar();
    ASSERT_EQ(messages, QStringList{u"Proceso Terminado Exitosamente"_s});
    // The width is set so that the picture does not depend on the size the form was shown with.
    // The height is left alone and must be the form's own 491.
    f->SetClientWidth(640);
    const QString dir = QString::fromUtf8(NV_BINARY_DIR) + u"/screenshots"_s;
    // Creates missing parent folders too, and also succeeds when the folder is already there from
    // an earlier run.
    ASSERT_TRUE(QDir().mkpath(dir));
    const QImage image = f->grab().toImage();
    EXPECT_EQ(image.height(), 491);
    EXPECT_TRUE(image.save(dir + u"/main_form.png"_s));
}

} // namespace
