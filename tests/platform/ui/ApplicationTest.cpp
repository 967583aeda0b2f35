/*
 * Tests the application object, the guard around event handlers and the message boxes, with a
 * MessageRecorder answering in place of a user. A handler's exception passes through the guard to
 * the application, which turns it into a message request, and the recorder collects the requests
 * for checking. The application object is shared by every test in the process, so titles, tags and
 * forms set by one test remain for the next unless it puts them back. The paint test counts real
 * paint events, so it needs a window that is on screen.
 */
#include "UiTestSupport.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Label.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace ui;

namespace {

class UiTestEnvironment : public ::testing::Environment
{
public:
    // Runs once, before the first test of the run.
    void SetUp() override { InstallTestDefaults(); }
};
// The variable exists so that registration happens during static initialisation, before the tests
// are run. Googletest takes ownership of the environment, so it must not be deleted here.
const auto *const g_environment = ::testing::AddGlobalTestEnvironment(new UiTestEnvironment);

// When shown is false the test expects no box at all and does not read the text.
struct ExceptionCase
{
    const char *name;
    std::function<void()> raise;
    bool shown;
    QString text;
};
// Googletest finds this by argument lookup and uses it to print the parameter by name instead of
// dumping its raw bytes.
void PrintTo(const ExceptionCase &c, std::ostream *os) { *os << c.name; }

class HandleExceptionTest : public ::testing::TestWithParam<ExceptionCase> {};

TEST_P(HandleExceptionTest, ShowsTheMessageInAnErrorBoxExceptForTheSilentAbort)
{
    MessageRecorder recorder;
    try {
        GetParam().raise();
    } catch (const std::exception &e) {
        // The handler receives a base reference, so the real type is still there to tell a silent
        // abort from other errors.
        Application().HandleException(e);
    }
    if (!GetParam().shown) {
        EXPECT_TRUE(recorder.requests.empty());
        return;
    }
    // An ASSERT, because the lines after it index the first request and must not run on an empty
    // list.
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].Text, GetParam().text);
    EXPECT_EQ(recorder.requests[0].Kind, mtError);
    EXPECT_EQ(recorder.requests[0].Buttons, mbOK);
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// hold just letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HandleExceptionTest,
    ::testing::Values(
        ExceptionCase{"RtlException", [] { throw rtl::Exception(u"Debe seleccionar el Escenario de Origen."_s); },
                      true, u"Debe seleccionar el Escenario de Origen."_s},
        ExceptionCase{"DerivedKind", [] { throw rtl::EDatabaseError(u"Violación de llave primaria"_s); },
                      true, u"Violación de llave primaria"_s},
        ExceptionCase{"StdException", [] { throw std::runtime_error("disco lleno"); }, true, u"disco lleno"_s},
        ExceptionCase{"SilentAbort", [] { rtl::Abort(); }, false, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Guard, KeepsAnExceptionOfAClickHandlerFromEscapingAndShowsIt)
{
    MessageRecorder recorder;
    TForm form;
    auto *button = new TBitBtn(&form, u"BtnFalla"_s);
    button->SetBounds(10, 10, 75, 25);
    int clicks = 0;
    // On connects the lambda with a guard around it, so the throw becomes a message request and
    // does not travel into Qt's event code. The second click shows that the handler stays
    // connected after failing.
    On(button, &TBitBtn::OnClick, &form, [&](QObject *sender) {
        ++clicks;
        EXPECT_EQ(sender, button);
        throw rtl::Exception(u"Falló el botón"_s);
    });
    form.show();

    QTest::mouseClick(button, Qt::LeftButton); // would terminate the process if the error escaped
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(recorder.requests.size(), 2u);
    EXPECT_EQ(recorder.requests[1].Text, u"Falló el botón"_s);
}

TEST(Guard, ASilentAbortInAHandlerShowsNothing)
{
    MessageRecorder recorder;
    Guard([] { rtl::Abort(); });
    // An int is no std::exception and carries no text, so the guard falls back to its general
    // message.
    Guard([] { throw 42; });
    ASSERT_EQ(recorder.requests.size(), 1u); // only the unknown one
    EXPECT_EQ(recorder.requests[0].Text, u"Se produjo un error desconocido."_s);
}

struct MemberHandler : QObject
{
    int calls = 0;
    QObject *sender = nullptr;
    void BtnClick(QObject *Sender)
    {
        ++calls;
        sender = Sender;
    }
    void NoArgs() { ++calls; }
};

TEST(Guard, OnBindsMemberHandlersWithOrWithoutTheSignalArguments)
{
    TBitBtn button;
    MemberHandler handler;
    // Both handlers hang on the same signal, so a single Click makes two calls. NoArgs takes no
    // parameter, and On drops the sender for it.
    On(&button, &TBitBtn::OnClick, &handler, &MemberHandler::BtnClick);
    On(&button, &TBitBtn::OnClick, &handler, &MemberHandler::NoArgs);
    button.Click();
    EXPECT_EQ(handler.calls, 2);
    EXPECT_EQ(handler.sender, &button);
}

class Module : public TDataModule
{
public:
    // The object name is what FindComponent searches by, so it is set in the constructor, before
    // the application looks for it.
    Module() { setObjectName(u"DtmNm_Tavex"_s); }
    bool created = false;
    void DataModuleCreate(QObject *) override { created = true; }
};

class FailingForm : public TForm
{
public:
    FailingForm() { setObjectName(u"FrmFalla"_s); }
    int steps = 0;
    void FormCreate(QObject *) override
    {
        // Counted before the throw, so the test can tell that FormCreate ran exactly once even
        // though it failed.
        ++steps;
        throw rtl::Exception(u"No se pudo abrir la conexión"_s);
    }
};

TEST(TApplication, CreatesOwnedObjectsRunsTheirCreationAndFindsThemByNameInAnyCase)
{
    MessageRecorder recorder;
    auto *module = Application().CreateForm<Module>();
    // The child belongs to the module, so the application's own search does not find it and the
    // module's does.
    auto *dataset = new QObject(module);
    dataset->setObjectName(u"QrySelPreem"_s);
    auto *form = Application().CreateForm<FailingForm>();

    EXPECT_TRUE(module->created);
    EXPECT_EQ(module->parent(), &Application());
    // The creation error is shown and the form still exists.
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].Text, u"No se pudo abrir la conexión"_s);
    EXPECT_EQ(form->steps, 1);

    EXPECT_EQ(Application().FindComponent(u"dtmnm_TAVEX"_s), module);
    EXPECT_EQ(Application().FindComponent(u"FRMFALLA"_s), form);
    EXPECT_EQ(Application().FindComponent(u"QrySelPreem"_s), nullptr); // not owned directly
    EXPECT_EQ(module->FindComponent(u"qryselpreem"_s), dataset);
    const QList<QObject *> components = Application().Components();
    // Components are listed in creation order, with the form directly after the module.
    EXPECT_EQ(components.indexOf(module) + 1, components.indexOf(form));

    // Freed explicitly, as the unload entry does: they leave the application's list.
    delete form;
    delete module;
    EXPECT_EQ(Application().FindComponent(u"FrmFalla"_s), nullptr);
    EXPECT_EQ(Application().FindComponent(u"DtmNm_Tavex"_s), nullptr);
}

TEST(TApplication, FreesWhatIsLeftWhenTheProgramEnds)
{
    // Freed with the QApplication, before the windows go; a fault would fail this test's run.
    MessageRecorder recorder;
    // Nothing is deleted here, so both objects stay with the application for the rest of the run.
    // The test above expects these same names to be gone and so has to run before this one.
    auto *form = Application().CreateForm<FailingForm>();
    Application().CreateForm<Module>();
    form->Show();
    EXPECT_TRUE(form->isVisible());
}

TEST(TApplication, KeepsTheCompanyTagAndRunsPendingEventsOnProcessMessages)
{
    Application().SetTag(7);
    EXPECT_EQ(Application().Tag(), 7);
    bool ran = false;
    // A zero timer fires when events are next processed, so the flag can turn true only inside
    // ProcessMessages.
    QTimer::singleShot(0, [&] { ran = true; });
    Application().ProcessMessages();
    EXPECT_TRUE(ran);
}

// Records the caption a label shows at each of its paints.
class PaintLog : public QObject
{
public:
    QStringList captions;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The cast holds because the filter is installed on a TLabel. Returning false lets the
        // event go on, so the label still paints.
        if (event->type() == QEvent::Paint)
            captions << static_cast<TLabel *>(watched)->Caption();
        return false;
    }
};

TEST(TApplication, PumpingEveryChangePaintsAtScreenRefreshesAndEndsOnTheLastValues)
{
    TForm form;
    auto *label = new TLabel(&form, u"LblPorNmPreem"_s);
    form.Show();
    // A window that is not yet exposed gets no paint events, and the log would miss them.
    QTest::qWaitForWindowExposed(&form);
    PaintLog log;
    label->installEventFilter(&log);
    const int pumps = 2000;
    for (int i = 1; i <= pumps; ++i) {
        label->SetCaption(QString::number(i) + u'%');
        EXPECT_EQ(label->Caption(), QString::number(i) + u'%'); // the value is there at once
        Application().ProcessMessages();
    }
    // The held paint comes at the next refresh, with the last caption.
    QTRY_COMPARE_WITH_TIMEOUT(log.captions.isEmpty() ? QString() : log.captions.last(), u"2000%"_s, 1000);
    // 2000 changes may cause fewer than 200 paints; one paint for each pump would make a long
    // process crawl.
    EXPECT_LT(log.captions.size(), pumps / 10);
    // Outside a pump, a change paints as it always did.
    log.captions.clear();
    label->SetCaption(u"Proceso Terminado..."_s);
    // The wait runs the event loop until the caption has been painted, for up to a second. The
    // empty check guards last(), which needs at least one entry.
    QTRY_COMPARE_WITH_TIMEOUT(log.captions.isEmpty() ? QString() : log.captions.last(), u"Proceso Terminado..."_s, 1000);
}

TEST(MessageBoxes, ReachTheResponderWithTextCaptionKindAndButtons)
{
    MessageRecorder recorder;
    // The one answer comes back in each function's own terms: mrYes from MessageDlg and IDYES from
    // MessageBox.
    recorder.answer = mrYes;
    Application().SetTitle(u"Nómina"_s);
    ShowMessage(u"Proceso Terminado Exitosamente"_s);
    EXPECT_EQ(MessageDlg(u"¿Continuar?"_s, mtConfirmation, mbYesNo), mrYes);
    EXPECT_EQ(MessageBox(u"Atención"_s, u"Copia"_s, MB_YESNO | MB_ICONWARNING), IDYES);
    // The title is cleared again because the application object outlives this test.
    Application().SetTitle(QString());

    ASSERT_EQ(recorder.requests.size(), 3u);
    EXPECT_EQ(recorder.requests[0].Text, u"Proceso Terminado Exitosamente"_s);
    // The caption has three sources: ShowMessage takes the application title, MessageDlg the name
    // of its kind, and MessageBox the text passed to it. The MB_ flags are split into a kind and a
    // set of buttons.
    EXPECT_EQ(recorder.requests[0].Caption, u"Nómina"_s);
    EXPECT_EQ(recorder.requests[0].Kind, mtCustom);
    EXPECT_EQ(recorder.requests[0].Buttons, mbOK);
    EXPECT_EQ(recorder.requests[1].Caption, u"Confirmar"_s);
    EXPECT_EQ(recorder.requests[1].Buttons, mbYesNo);
    EXPECT_EQ(recorder.requests[2].Caption, u"Copia"_s);
    EXPECT_EQ(recorder.requests[2].Kind, mtWarning);
    EXPECT_EQ(recorder.requests[2].Buttons, mbYesNo);
}

} // namespace
