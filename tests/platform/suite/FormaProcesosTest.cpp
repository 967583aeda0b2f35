// The base process form against a generated demo database, through the in-process server.

#include "tests/scenario_copy/DemoSession.h"

#include "platform/suite/DCOMConnection.h"
#include "platform/suite/FormaProcesos.h"
#include "platform/suite/Ugnproce.h"
#include "platform/suite/VNotas.h"
#include "platform/suite/VrDBQbe.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBox.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A process program's form: its handlers of the same names call the base ones first.
class TFrmPrueba : public suite::TFrmFormaProcesos
{
public:
    // Records the order of the handler calls, which the tests compare as a whole.
    QStringList log;

    void FormCreate(QObject *Sender) override
    {
        // Written before the base call, with a second entry after it, so whatever appears between
        // the two happened inside the base FormCreate. A missing second entry means that the base
        // call did not return normally.
        log << u"create"_s;
        suite::TFrmFormaProcesos::FormCreate(Sender);
        log << u"create:after"_s;
    }
    void cmbEmpresaChange(QObject *Sender) override
    {
        suite::TFrmFormaProcesos::cmbEmpresaChange(Sender);
        // Read after the base handler, so the entry shows the company code which that handler has
        // just stored in the application's tag.
        log << u"empresa:%1"_s.arg(ui::Application().Tag());
    }
    void FormClose(QObject *Sender, ui::TCloseAction &Action) override
    {
        suite::TFrmFormaProcesos::FormClose(Sender, Action);
        log << u"close:%1"_s.arg(int(Action));
    }
};

// Counts the session rows directly in the database file, apart from the form's connection; -1
// means that the file could not be opened or read.
qint64 Sessions(const QString &path)
{
    qint64 n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"sessions"_s);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(u"SELECT COUNT(*) FROM GN_SESIO"_s) && q.next())
                n = q.value(0).toLongLong();
        }
        db.close();
    }
    // The fixed name can be used again by the next call because the connection is removed here,
    // after the handle in the block has gone.
    QSqlDatabase::removeDatabase(u"sessions"_s);
    return n;
}

// The tests of this suite share one demo session, but each creates its own form. The suite's
// globals act as the program's start parameters and must be set before Create, since creating the
// form already logs in.
class FormaProcesos : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { demo = std::make_unique<DemoSession>(); }
    static void TearDownTestSuite() { demo.reset(); }

    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use demo
        // unchecked.
        ASSERT_TRUE(demo && demo->ok);
        suite::gStParSrv = demo->path;
        suite::gStAliasCnx = u"DBNorvia"_s;
        suite::gStParUsu = demo->user;
        suite::gStParPas = demo->password;
        // With no company given, the form starts on the first one.
        suite::gStParEmp = QString();
        // What an earlier session left must not survive a new one.
        suite::gInSessionID = 99;
        suite::gStCodiUsua = u"OTRO"_s;
        suite::gStCodiEmpr = u"9"_s;
        ui::Application().SetTag(0);
        // Collects each message and answers OK, so no dialog waits for a user.
        ui::MessageBoxService::SetResponder([this](const ui::MessageRequest &r) {
            messages.append(r);
            return ui::mrOk;
        });
    }
    void TearDown() override
    {
        // The form goes while the responder is still set. The responder captures this fixture, so
        // it must be cleared before the fixture is destroyed.
        delete form;
        ui::MessageBoxService::ClearResponder();
    }

    TFrmPrueba *Create()
    {
        form = ui::Application().CreateForm<TFrmPrueba>();
        return form;
    }

    static inline std::unique_ptr<DemoSession> demo;
    // Becomes null when the form is destroyed, so TearDown can delete it whether or not the test
    // has already done so.
    QPointer<TFrmPrueba> form;
    QList<ui::MessageRequest> messages;
};

TEST_F(FormaProcesos, OpensTheSessionAndStartsOnTheFirstCompany)
{
    Create();
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).Text.toStdString();
    // The company is chosen inside the base FormCreate: its entry lies between the two create
    // entries.
    EXPECT_EQ(form->log, QStringList({u"create"_s, u"empresa:1"_s, u"create:after"_s}));
    EXPECT_TRUE(form->DCOMCnction->Connected());
    EXPECT_EQ(form->cmbEmpresa->Items(),
              QStringList({u"1 - Compañía Andina de Cafés Especiales S.A.S."_s,
                           u"2 - Distribuidora Logística del Caribe S.A."_s}));
    EXPECT_EQ(form->CodigosEmpresa(), QList<int>({1, 2}));
    EXPECT_EQ(form->cmbEmpresa->ItemIndex(), 0);
    EXPECT_EQ(ui::Application().Tag(), 1);
    EXPECT_EQ(suite::gStCodiEmpr, u"1"_s);
    EXPECT_EQ(suite::gStCodiUsua, demo->user);
    EXPECT_EQ(suite::gStPassUsua, demo->password);
    EXPECT_EQ(suite::gStTipoUsuario, u"A"_s);
    EXPECT_EQ(suite::gInSessionID, form->DCOMCnction->Session().SessionId);
    EXPECT_GT(suite::gInSessionID, 0);
    // 99 was planted in SetUp, so a different number proves that the login stored its own session.
    EXPECT_NE(suite::gInSessionID, 99);
    EXPECT_TRUE(form->LblSesion->Caption().startsWith(u"Usuario: DEMO"_s));
    EXPECT_FALSE(form->LblSesion->Caption().contains(demo->password));
}

TEST_F(FormaProcesos, StartsOnTheSessionsCompany)
{
    suite::gStParEmp = u"2"_s;
    Create();
    // List positions start at 0, so company code 2 is at index 1.
    EXPECT_EQ(form->cmbEmpresa->ItemIndex(), 1);
    EXPECT_EQ(ui::Application().Tag(), 2);
    EXPECT_EQ(suite::gStCodiEmpr, u"2"_s);
}

TEST_F(FormaProcesos, ChangingTheCompanySetsTagAndUserGlobals)
{
    Create();
    form->show();
    form->cmbEmpresa->setFocus();
    // A key press takes the route of a user's choice, which is what has to fire the change
    // handler; the selection moves from index 0 to 1.
    QTest::keyClick(form->cmbEmpresa, Qt::Key_Down);
    EXPECT_EQ(form->cmbEmpresa->ItemIndex(), 1);
    // The derived handler ran after the base one: it already saw the new code.
    EXPECT_EQ(form->log.last(), u"empresa:2"_s);
    EXPECT_EQ(ui::Application().Tag(), 2);
    EXPECT_EQ(suite::gStCodiEmpr, u"2"_s);
    EXPECT_EQ(suite::gStCodiUsua, demo->user);
    EXPECT_EQ(suite::gStPassUsua, demo->password);
    EXPECT_EQ(suite::gStTipoUsuario, u"A"_s);
    EXPECT_GT(suite::gInSessionID, 0);
    EXPECT_TRUE(form->LblSesion->Caption().contains(u"Distribuidora"_s));
}

// One way a login can fail; the name labels the trace when a check fails.
struct Refusal
{
    const char *name;
    QString usuario;
    QString clave;
    QString servidor;   // empty: the demo database
};

TEST_F(FormaProcesos, ARefusedLoginIsShownAndNothingIsRead)
{
    const Refusal cases[] = {
        {"WrongPassword", u"DEMO"_s, u"no-es-la-clave"_s, QString()},
        {"UnknownUser", u"NADIE"_s, demo->password, QString()},
        {"MissingDatabase", u"DEMO"_s, demo->password, demo->dir.filePath(u"no-existe.db"_s)},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Stale values are planted again for each case, so the zeros checked below must come from
        // this attempt. The user and company texts are planted in SetUp alone.
        suite::gInSessionID = 99;
        ui::Application().SetTag(0);
        suite::gStParUsu = c.usuario;
        suite::gStParPas = c.clave;
        suite::gStParSrv = c.servidor.isEmpty() ? demo->path : c.servidor;
        const qint64 before = Sessions(demo->path);

        // Removes the form of the previous case; in the first case the pointer is null and nothing
        // happens.
        delete form;
        Create();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first().Kind, ui::mtError);
        EXPECT_FALSE(messages.first().Text.isEmpty());
        // The message may explain the refusal but must not repeat the password that was tried.
        EXPECT_FALSE(messages.first().Text.contains(c.clave));
        // Only the first entry is there: the base FormCreate did not return normally, and no
        // company was selected.
        EXPECT_EQ(form->log, QStringList {u"create"_s});
        EXPECT_FALSE(form->DCOMCnction->Connected());
        EXPECT_EQ(form->cmbEmpresa->count(), 0);
        EXPECT_EQ(ui::Application().Tag(), 0);
        EXPECT_EQ(suite::gInSessionID, 0);
        EXPECT_TRUE(suite::gStCodiUsua.isEmpty());
        EXPECT_TRUE(suite::gStPassUsua.isEmpty());
        EXPECT_TRUE(suite::gStCodiEmpr.isEmpty());
        EXPECT_EQ(Sessions(demo->path), before);
        // SQLite by default creates a missing file when it opens one, so a wrong path must be
        // refused before that happens.
        EXPECT_FALSE(QFile::exists(demo->dir.filePath(u"no-existe.db"_s)));
        EXPECT_EQ(form->LblSesion->Caption(), u"Sin sesión abierta"_s);
    }
}

TEST_F(FormaProcesos, SizingGivesTheWidthFirstAndFillsTheScrollBox)
{
    Create();
    form->CambiarTamano(800, 600);
    EXPECT_EQ(form->ClientWidth(), 800);
    EXPECT_EQ(form->ClientHeight(), 600);
    EXPECT_EQ(form->ScBFrm->Width(), 800);
    // The bottom edge of the status panel meets the client height, so no gap remains below it.
    EXPECT_EQ(form->PnlEstado->Top() + form->PnlEstado->Height(), 600);
    form->CambiarAltura(491);
    EXPECT_EQ(form->ClientWidth(), 800);
    EXPECT_EQ(form->ClientHeight(), 491);
    // Of the 491 pixels, 99 go to the parts outside the scroll box, which leaves 392.
    EXPECT_EQ(form->ScBFrm->Height(), 392);
    // Negative sizes end up as 0.
    form->CambiarTamano(-5, -5);
    EXPECT_EQ(form->size(), QSize(0, 0));
}

TEST_F(FormaProcesos, ComponentsAndHandlers)
{
    Create();
    for (const char16_t *name : {u"DCOMCnction", u"DtsFrm", u"VrDBQbe1", u"cmbEmpresa", u"ScBFrm", u"PnlOkCancel",
                                 u"BitBtnAcepta", u"BitBtnCancela", u"BitBtnAyuda", u"NotasNorvia"})
        EXPECT_NE(form->FindComponent(QString::fromUtf16(name)), nullptr) << QString::fromUtf16(name).toStdString();
    // The panel sits on the scroll box's inner client widget, not on the scroll box itself.
    EXPECT_EQ(form->PnlOkCancel->parentWidget(), form->ScBFrm->Client());

    // The title set on the notes component reaches both the title label and the start of the help
    // message.
    form->NotasNorvia->SetTituloForma(u"Copia escenarios de presupuesto"_s);
    EXPECT_EQ(form->LblTitulo->Caption(), u"Copia escenarios de presupuesto"_s);
    form->BitBtnAyuda->Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().Text.startsWith(u"Copia escenarios de presupuesto"_s));

    form->show();
    form->Close();
    // Closing hides the form and does not destroy it, so it can still be read afterwards and its
    // connection remains open.
    EXPECT_EQ(form->log.last(), u"close:%1"_s.arg(int(ui::caHide)));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->DCOMCnction->Connected());
}

} // namespace
