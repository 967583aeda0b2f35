/*
 * Puts a module's form inside a host window and keeps the two in step. The form is found by its
 * numeric handle, reparented and then watched by an event filter, which carries its title and its
 * closing over to the window. Resizes go the other way, through the module's entry table, which
 * must outlive the window.
 */
#include "host/HostWindow.h"

#include "platform/ui/Guard.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>

namespace host {

QWidget *FindWindowByHandle(uint32_t handle)
{
    if (handle == 0)
        return nullptr;
    // window() climbs to the top level, so a child's handle also finds its form.
    if (QWidget *w = QWidget::find(WId(handle)))
        return w->window();
    // Platforms whose ids do not fit in 32 bits: compare the low half.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->internalWinId() && uint32_t(w->internalWinId()) == handle)
            return w;
    return nullptr;
}

HostWindow::HostWindow(const ModuleEntries &entries) : m_entries(entries)
{
    setObjectName(QStringLiteral("HostWindow"));
    setWindowTitle(QStringLiteral("Norvia"));
}

HostWindow::~HostWindow() { Release(); }

bool HostWindow::Embed(uint32_t handle)
{
    QWidget *form = FindWindowByHandle(handle);
    if (!form)
        return false;
    // Taken before reparenting, since this size becomes the window's.
    const QSize size = form->size();
    form->setParent(this);
    form->move(0, 0);
    // Set before resize, so a resulting resize event already reaches the module.
    m_form = form;
    setWindowTitle(form->windowTitle());
    resize(size);
    // setParent hides a widget, so it has to be shown again. The filter goes in afterwards and
    // does not see that hiding.
    form->show();
    form->installEventFilter(this);
    return true;
}

void HostWindow::Release()
{
    if (m_form)
        m_form->removeEventFilter(this);
    m_form = nullptr;
}

void HostWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_form)
        return;
    const QSize size = event->size();
    ui::Guard([&] { m_entries.CambiarTamano(size.width(), size.height()); });
}

bool HostWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Hiding the host window also hides the form; isVisibleTo is false only when the form itself
    // was hidden.
    if (watched == m_form) {
        if (event->type() == QEvent::WindowTitleChange)
            setWindowTitle(m_form->windowTitle());
        // The form closed itself (its Salir button): the session ends with it.
        else if (event->type() == QEvent::Hide && !m_form->isVisibleTo(this))
            close();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace host
