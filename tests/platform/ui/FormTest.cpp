/*
 * Checks the life of a form: showing, closing, modal runs and the errors raised on the way.
 * ShowModal blocks until a result is set, so a test first creates a ModalDriver, whose handler
 * acts on the form from inside the run; the assertions after ShowModal then look at the result and
 * at the counters the form kept. If the handler leaves the run open, a watchdog ends it with a
 * failure. Forms are plain locals and own the controls they create.
 */
#include "UiTestSupport.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Guard.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ui;

namespace {

// A lookup-style dialog: an edit, Aceptar (default, mrOk) and Cancelar (cancel, mrCancel).
class Dialog : public TForm
{
public:
    // Builds the dialog entirely in code. The client size set here, 300 by 120, is the fixed
    // window size a later test expects, and the names are the ones FindComponent is asked for.
    Dialog()
    {
        SetName(u"Captura"_s);
        SetBorderStyle(bsDialog);
        SetBorderIcons(0);
        SetPosition(poScreenCenter);
        SetClientWidth(300);
        SetClientHeight(120);
        Edit = new TEdit(this, u"edtBusqueda"_s);
        Edit->SetBounds(10, 10, 200, 21);
        Ok = new TBitBtn(this, u"BitBtnAceptar"_s);
        Ok->SetBounds(60, 80, 75, 25);
        Ok->SetCaption(u"&Aceptar"_s);
        Ok->SetModalResult(mrOk);
        Ok->SetDefault(true);
        Cancel = new TBitBtn(this, u"BitBtnCancelar"_s);
        Cancel->SetBounds(150, 80, 75, 25);
        Cancel->SetCaption(u"&Cancelar"_s);
        Cancel->SetModalResult(mrCancel);
        Cancel->SetCancel(true);
        // Reads the result from within the click, which shows whether the button had already set
        // it.
        On(Ok, &TBitBtn::OnClick, this, [this] { resultSeenByHandler = ModalResult(); });
    }

    void FormShow(QObject *) override
    {
        // Counted before the throw, so a failing show is counted as well.
        ++shows;
        if (failOnShow)
            throw rtl::EDatabaseError(u"El servidor rechazó la consulta"_s);
    }
    void FormClose(QObject *, TCloseAction &action) override
    {
        ++closes;
        // Refuses only the first close. The timer fires in the event loop of the run that goes on,
        // and its Close is the second one, which is accepted; with this as context object it
        // cannot fire on a destroyed form.
        if (refuseFirstClose && closes == 1) {
            action = caNone;
            // The user tries again once the run goes on.
            QTimer::singleShot(0, this, [this] { Close(); });
        }
    }

    // Children of the form, which deletes them; the pointers only give the tests access.
    TEdit *Edit;
    TBitBtn *Ok;
    TBitBtn *Cancel;
    int shows = 0;
    int closes = 0;
    bool failOnShow = false;
    bool refuseFirstClose = false;
    TModalResult resultSeenByHandler = mrNone;
};

struct ModalCase
{
    const char *name;
    // Called inside the modal run, with the window active and the edit focused.
    std::function<void(Dialog &)> drive;
    TModalResult expected;
};
void PrintTo(const ModalCase &c, std::ostream *os) { *os << c.name; }

class ModalRun : public ::testing::TestWithParam<ModalCase> {};

TEST_P(ModalRun, EndsWithTheResultOfWhatTheUserDid)
{
    Dialog dialog;
    // Must exist before ShowModal, which does not return until something ends the run.
    ModalDriver driver([](TForm &form) {
        auto &d = static_cast<Dialog &>(form);
        // A failure here leaves only this lambda. The dialog then stays open until the watchdog
        // ends the run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.Edit->setFocus();
        GetParam().drive(d);
    });
    EXPECT_EQ(dialog.ShowModal(), GetParam().expected);
    EXPECT_EQ(dialog.ModalResult(), GetParam().expected);
    EXPECT_EQ(dialog.shows, 1);
    // However the run ends, by button, key or close request, the close handler runs exactly once.
    EXPECT_EQ(dialog.closes, 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.InModalRun());
}

// Covers the ways out of a run. Close and Qt's own close are separate calls that must both give
// mrCancel; Alt+A comes from the & in "&Aceptar".
INSTANTIATE_TEST_SUITE_P(
    Ways, ModalRun,
    ::testing::Values(
        ModalCase{"EnterClicksTheDefaultButton", [](Dialog &d) { QTest::keyClick(d.Edit, Qt::Key_Return); }, mrOk},
        ModalCase{"KeypadEnterToo", [](Dialog &d) { QTest::keyClick(d.Edit, Qt::Key_Enter, Qt::KeypadModifier); }, mrOk},
        ModalCase{"EscapeClicksTheCancelButton", [](Dialog &d) { QTest::keyClick(d.Edit, Qt::Key_Escape); }, mrCancel},
        ModalCase{"EnterOnAFocusedButtonClicksThatButton",
                  [](Dialog &d) {
                      // With the focus on a button, Enter belongs to that button and no longer to
                      // the default one, hence mrCancel.
                      d.Cancel->setFocus();
                      QTest::keyClick(d.Cancel, Qt::Key_Return);
                  },
                  mrCancel},
        ModalCase{"MouseClickOnAceptar", [](Dialog &d) { QTest::mouseClick(d.Ok, Qt::LeftButton); }, mrOk},
        ModalCase{"AcceleratorOfAceptar", [](Dialog &d) { QTest::keyClick(&d, Qt::Key_A, Qt::AltModifier); }, mrOk},
        ModalCase{"CloseEndsTheRunWithCancel", [](Dialog &d) { d.Close(); }, mrCancel},
        ModalCase{"TheWindowsCloseRequestToo", [](Dialog &d) { d.close(); }, mrCancel},
        ModalCase{"SetModalResult", [](Dialog &d) { d.SetModalResult(mrYes); }, mrYes}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ModalForm, TheButtonSetsTheResultBeforeItsHandlerRuns)
{
    Dialog dialog;
    ModalDriver driver([](TForm &form) { static_cast<Dialog &>(form).Ok->Click(); });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(dialog.resultSeenByHandler, mrOk);
}

TEST(ModalForm, ADisabledDefaultButtonIgnoresEnter)
{
    Dialog dialog;
    dialog.Ok->SetEnabled(false);
    ModalDriver driver([](TForm &form) {
        auto &d = static_cast<Dialog &>(form);
        QTest::keyClick(d.Edit, Qt::Key_Return);
        // Enter had no effect, so the run is still on and Escape has to end it, which gives
        // mrCancel.
        EXPECT_TRUE(d.InModalRun());
        QTest::keyClick(d.Edit, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

TEST(ModalForm, ACloseHandlerAnsweringCaNoneKeepsTheRunGoing)
{
    Dialog dialog;
    dialog.refuseFirstClose = true;
    ModalDriver driver([](TForm &form) { form.Close(); });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    // One refused close and one accepted.
    EXPECT_EQ(dialog.closes, 2);
}

TEST(ModalForm, AnErrorOfTheShowHandlerReachesTheCallerOfShowModal)
{
    Dialog dialog;
    dialog.failOnShow = true;
    // Needs no driver, as the error ends the run before there is anything to answer.
    EXPECT_THROW(dialog.ShowModal(), rtl::EDatabaseError);
    // The failed run must leave nothing behind, or the form could not be shown modally again
    // below.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.InModalRun());
    // The form serves the next run.
    dialog.failOnShow = false;
    ModalDriver driver([](TForm &form) { form.SetModalResult(mrOk); });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
}

TEST(ModalForm, IsCentredWithAFixedFrameWithoutCloseBox)
{
    Dialog dialog;
    ModalDriver driver([](TForm &form) {
        const QRect screen = form.screen()->availableGeometry();
        // One pixel of tolerance, because halving an odd width or height rounds.
        EXPECT_LE(std::abs(form.geometry().center().x() - screen.center().x()), 1);
        EXPECT_LE(std::abs(form.geometry().center().y() - screen.center().y()), 1);
        form.Close();
    });
    dialog.ShowModal();
    // Equal minimum and maximum sizes are what keeps the frame fixed.
    EXPECT_EQ(dialog.minimumSize(), QSize(300, 120));
    EXPECT_EQ(dialog.maximumSize(), QSize(300, 120));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::Dialog);
}

// A form with a single button of the close kind. It counts clicks and closes separately, so a test
// can tell which of the two handlers a click reached.
class MainForm : public TForm
{
public:
    MainForm()
    {
        Salir = new TBitBtn(this, u"BitBtnSalir"_s);
        Salir->SetBounds(127, 9, 75, 25);
        Salir->SetCaption(u"&Salir  "_s);
        // Set after the caption, which must survive it: the kind may not put a standard text in
        // its place.
        Salir->SetKind(bkClose);
        On(Salir, &TBitBtn::OnClick, this, [this] { ++clicks; });
    }
    void FormClose(QObject *sender, TCloseAction &) override
    {
        ++closes;
        closeSender = sender;
    }
    TBitBtn *Salir;
    int closes = 0;
    int clicks = 0;
    QObject *closeSender = nullptr;
};

TEST(CloseKindButton, ClosesItsFormAndRunsTheCloseHandler)
{
    MainForm form;
    form.Show();
    ASSERT_TRUE(form.isVisible());
    QTest::mouseClick(form.Salir, Qt::LeftButton);
    EXPECT_EQ(form.closes, 1);
    EXPECT_EQ(form.closeSender, &form);
    // A close kind button closes the form instead of firing OnClick.
    EXPECT_EQ(form.clicks, 0);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Salir->Caption(), u"&Salir  "_s);
}

TEST(TForm, HandleIsTheWindowIdAndStaysTheSame)
{
    MainForm form;
    const uint32_t handle = form.Handle();
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(form.Handle(), handle);
    // The window id is wider than 32 bits on 64-bit platforms, so it is narrowed the same way
    // before comparing.
    EXPECT_EQ(handle, static_cast<uint32_t>(form.winId()));
}

TEST(TForm, ShowingByOtherCodeStillRunsTheShowHandlerGuarded)
{
    MessageRecorder recorder;
    Dialog dialog;
    dialog.failOnShow = true;
    dialog.show(); // the host's way; the error goes to the error display
    // Qt's show bypasses the form's own Show and ShowModal, yet the handler must run, and only
    // once. No caller is waiting for the error, so it ends in a message box instead of being
    // thrown as from ShowModal.
    EXPECT_EQ(dialog.shows, 1);
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].Text, u"El servidor rechazó la consulta"_s);
}

TEST(TForm, FindsItsControlsByNameInAnyCase)
{
    Dialog dialog;
    EXPECT_EQ(dialog.FindComponent(u"EDTBUSQUEDA"_s), dialog.Edit);
    EXPECT_EQ(dialog.FindComponent(u"bitbtnaceptar"_s), dialog.Ok);
    EXPECT_EQ(dialog.FindComponent(u"Nada"_s), nullptr);
}

} // namespace
