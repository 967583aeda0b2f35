/*
 * Runs a form's window frame, show and close sequences, nested modal runs and dialog keys. Show
 * and Close call FormShow and FormClose, and showEvent and closeEvent bring shows and closes
 * started elsewhere to the same handlers, inside Guard. During a modal run m_modalLoop points at
 * the event loop on ShowModal's stack; SetModalResult, Close and the destructor stop the loop
 * through it. FormClose then runs in ShowModal itself, so that a caNone answer can resume the
 * loop.
 */
#include "platform/ui/Form.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/Component.h"
#include "platform/ui/Control.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ModalHook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

namespace ui {

namespace {

bool IsFixedFrame(TFormBorderStyle style)
{
    return style == bsNone || style == bsSingle || style == bsDialog || style == bsToolWindow;
}

} // namespace

TForm::TForm(QWidget *parent) : QWidget(parent)
{
    InstallFontSubstitutions();
    setFont(MakeFontPx(QStringLiteral("MS Sans Serif"), 11));
    SetColor(clBtnFace);
    ApplyWindowFlags();
}

TForm::~TForm()
{
    // A form deleted inside its own modal run wakes ShowModal, which finds self null and returns
    // mrCancel without touching a member.
    if (m_modalLoop)
        m_modalLoop->quit();
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    move(left, top);
    SetSize(width, height);
}

void TForm::SetSize(int width, int height)
{
    // A fixed frame has equal minimum and maximum sizes, so at 300 x 200 a plain resize(400, 200)
    // would change nothing; setFixedSize moves both limits.
    if (isWindow() && IsFixedFrame(m_borderStyle))
        setFixedSize(width, height);
    else
        resize(width, height);
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    m_borderStyle = style;
    if (isWindow()) {
        if (IsFixedFrame(style)) {
            setFixedSize(size());
        } else {
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }
    ApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    m_borderIcons = icons;
    ApplyWindowFlags();
}

void TForm::ApplyWindowFlags()
{
    // An embedded form takes no window frame of its own.
    if (parentWidget())
        return;
    const bool close = m_borderIcons & biSystemMenu;
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    switch (m_borderStyle) {
    case bsNone:
        flags = Qt::Window | Qt::FramelessWindowHint;
        break;
    case bsDialog:
        flags |= Qt::Dialog;
        if (close)
            flags |= Qt::WindowCloseButtonHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        flags |= Qt::Tool;
        if (close)
            flags |= Qt::WindowCloseButtonHint;
        break;
    case bsSingle:
    case bsSizeable:
        flags |= Qt::Window;
        if (close)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (m_borderIcons & biMinimize)
            flags |= Qt::WindowMinimizeButtonHint;
        if (m_borderIcons & biMaximize)
            flags |= Qt::WindowMaximizeButtonHint;
        break;
    }
    // setWindowFlags hides a visible window, so equal flags stop here; under bsNone, a change of
    // BorderIcons alters no flag.
    if (flags == windowFlags())
        return;
    const bool visible = isVisible();
    setWindowFlags(flags);
    if (visible)
        show();
}

void TForm::SetColor(TColor color)
{
    m_color = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(color));
    setPalette(pal);
    setAutoFillBackground(true);
}

void TForm::PrepareShow()
{
    if (!isWindow() || m_position != poScreenCenter)
        return;
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    // Centres by client size: an available area of 1920 x 1040 at (0, 0) has its centre at (959,
    // 519), so a 400 x 300 form goes to (759, 369).
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void TForm::Show()
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // Runs before PrepareShow so that a size set by the handler counts when centring, and before
    // show() so that an exception leaves the form hidden.
    FormShow(this);
    PrepareShow();
    // Without this mark showEvent would run FormShow a second time.
    m_showHandled = true;
    auto reset = qScopeGuard([this] { m_showHandled = false; });
    show();
    activateWindow();
}

TModalResult TForm::ShowModal()
{
    if (m_modalLoop)
        throw rtl::Exception(QStringLiteral("El formulario ya se está mostrando en forma modal."));
    // Show returns early for a visible form, skipping FormShow, and Qt applies a new modality only
    // at the next show.
    if (isVisible())
        hide();

    QPointer<TForm> self(this);
    QEventLoop loop;
    m_modalLoop = &loop;
    m_modalResult = mrNone;
    const bool window = isWindow();
    if (window)
        setWindowModality(Qt::ApplicationModal);
    // Covers exceptions from Show and FormClose as well as the returns. Being declared after loop,
    // it clears m_modalLoop before loop is destroyed.
    auto restore = qScopeGuard([&] {
        if (!self)
            return;
        m_modalLoop = nullptr;
        hide();
        if (window)
            setWindowModality(Qt::NonModal);
    });

    Show();
    m_modalResult = mrNone; // a result set while showing does not end the run
    // The zero timer fires once loop.exec() processes events; with the form as context, it is
    // dropped if the form dies first.
    if (ModalHook::Handler hook = ModalHook::Current())
        QTimer::singleShot(0, this, [this, hook] { Guard([&] { hook(*this); }); });

    for (;;) {
        if (m_modalResult == mrNone)
            loop.exec();
        if (!self)
            return mrCancel;
        // A handler may set mrCancel and then mrNone before control gets back here; with no result
        // left, the run goes on.
        if (m_modalResult == mrNone)
            continue;
        TCloseAction action = caHide;
        FormClose(this, action);
        if (action == caNone) {
            m_modalResult = mrNone;
            continue;
        }
        // deleteLater only queues the deletion, so m_modalResult can still be read. caMinimize has
        // no case here: the form is hidden.
        if (action == caFree)
            deleteLater();
        return m_modalResult;
    }
}

void TForm::SetModalResult(TModalResult result)
{
    m_modalResult = result;
    if (result != mrNone && m_modalLoop)
        m_modalLoop->quit();
}

void TForm::Close()
{
    if (m_modalLoop) {
        SetModalResult(mrCancel);
        return;
    }
    TCloseAction action = caHide;
    FormClose(this, action);
    switch (action) {
    case caNone:
        break;
    case caHide:
        hide();
        break;
    case caFree:
        hide();
        deleteLater();
        break;
    case caMinimize:
        showMinimized();
        break;
    }
}

uint32_t TForm::Handle()
{
    return static_cast<uint32_t>(winId());
}

void TForm::SetTabOrder(std::initializer_list<QWidget *> controls)
{
    if (controls.size() == 0)
        return;
    // Qt focuses the stop that follows the window in its focus chain; QWidget::setTabOrder
    // moves nothing next to a widget that takes no focus, so the form takes tab focus while
    // its first control is put right after it.
    const Qt::FocusPolicy policy = focusPolicy();
    setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(this, *controls.begin());
    setFocusPolicy(policy);
    // Qualified because the member of the same name hides the free function.
    ui::SetTabOrder(controls);
}

QObject *TForm::FindComponent(const QString &name) const { return ui::FindComponent(this, name); }

void TForm::DoCreate()
{
    Guard([this] { FormCreate(this); });
}

void TForm::FormCreate(QObject *) {}
void TForm::FormShow(QObject *) {}
void TForm::FormClose(QObject *, TCloseAction &) {}

void TForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown by other code than Show (the host, a plain show()): the handler still runs.
    if (!m_showHandled && !event->spontaneous()) {
        PrepareShow();
        Guard([this] { FormShow(this); });
    }
}

// Left accepted, the event would let Qt hide the form whatever FormClose answers. Ignoring it also
// makes QWidget::close() return false even when Close hides the form.
void TForm::closeEvent(QCloseEvent *event)
{
    // The close box or QWidget::close(): closing goes through Close and its handler.
    event->ignore();
    Guard([this] { Close(); });
}

void TForm::keyPressEvent(QKeyEvent *event)
{
    // The keypad's Enter carries KeypadModifier, hence the mask; Ctrl+Enter goes on to QWidget.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && ClickDialogButton(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TForm::ClickDialogButton(int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Escape)
        return false;
    // Leaves out buttons on hidden panels and those of embedded forms, which findChildren also
    // returns because it searches at any depth.
    auto usable = [this](TBitBtn *b) { return b->isEnabled() && b->isVisibleTo(this) && GetParentForm(b) == this; };
    if (enter) {
        auto *focused = qobject_cast<TBitBtn *>(QApplication::focusWidget());
        if (focused && usable(focused)) {
            focused->click();
            return true;
        }
    }
    const QList<TBitBtn *> buttons = findChildren<TBitBtn *>();
    for (TBitBtn *b : buttons) {
        if ((enter ? b->Default() : b->Cancel()) && usable(b)) {
            b->click();
            return true;
        }
    }
    return false;
}

TForm *GetParentForm(QWidget *control)
{
    // For a button in an embedded form the walk stops at that form, not at its host;
    // ClickDialogButton relies on this.
    for (QWidget *w = control; w; w = w->parentWidget())
        if (auto *form = qobject_cast<TForm *>(w))
            return form;
    return nullptr;
}

} // namespace ui
