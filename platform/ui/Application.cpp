/*
 * Keeps one process-wide application object that owns the forms and data modules created through
 * it, pumps events and shows errors in a message box. Application() creates the object on first
 * use and FreeApplication deletes it. Components enter one list of guarded pointers through Adopt,
 * and lookups and the destructor skip entries that have become null. ProcessMessages counts itself
 * in on the pacer, whose event filter delays repaint requests only while that count is above zero.
 */
#include "platform/ui/Application.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/MessageBoxService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace ui {

namespace {

TApplication *g_application = nullptr;

// Runs at the start of the QApplication's destructor, while windows can still be freed.
void FreeApplication()
{
    // The pointer is cleared after the delete, so a form's destructor that calls Application()
    // still gets this object instead of creating a second one.
    delete g_application;
    g_application = nullptr;
}

} // namespace

// While messages are pumped, holds back the repaint request of a window painted less than a
// screen refresh ago and sends it at that window's next refresh. Only the moment of painting
// changes: the widgets keep their values, and the paint shows whatever they hold then.
class TApplication::PaintPacer : public QObject
{
public:
    explicit PaintPacer(QObject *parent) : QObject(parent)
    {
        m_clock.start();
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { SendDue(); });
        QCoreApplication::instance()->installEventFilter(this);
    }

    // Depth of running ProcessMessages calls; a counter, because an event handler may pump again
    // inside the outer pump.
    int Pumping = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // m_sending lets the request sent by SendDue through; otherwise it would be held again,
        // since LastPaint has just been set.
        if (event->type() != QEvent::UpdateRequest || Pumping == 0 || m_sending || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow())
            return false;
        Window &w = entry(window);
        const qint64 now = m_clock.nsecsElapsed();
        if (!w.Held && now - w.LastPaint >= interval(window)) {
            w.LastPaint = now;
            return false;
        }
        // Further requests for a held window fold into the one pending repaint. At 60 Hz, a
        // request 5 ms after a paint waits about 12 ms more.
        w.Held = true;
        schedule(now);
        return true;
    }

private:
    struct Window
    {
        QPointer<QWidget> Widget;
        // Far enough in the past (1000 s) that a window's first request passes at once.
        qint64 LastPaint = -1'000'000'000'000;
        bool Held = false;
    };

    static qint64 interval(QWidget *window)
    {
        const QScreen *screen = window->screen();
        const qreal rate = screen ? screen->refreshRate() : 0;
        return qint64(1e9 / (rate >= 1 ? rate : 60));
    }

    Window &entry(QWidget *window)
    {
        for (Window &w : m_windows)
            if (w.Widget == window)
                return w;
        // The returned reference holds only until the list next changes, as erasing or adding
        // moves elements.
        std::erase_if(m_windows, [](const Window &w) { return !w.Widget; });
        m_windows.push_back(Window{window});
        return m_windows.back();
    }

    void schedule(qint64 now)
    {
        qint64 next = -1;
        for (const Window &w : m_windows)
            if (w.Held && w.Widget) {
                const qint64 due = w.LastPaint + interval(w.Widget);
                next = next < 0 ? due : std::min(next, due);
            }
        if (next < 0)
            return;
        // Rounds up to whole milliseconds: 11.67 ms left gives 12, while 11 would wake the timer
        // before the window is due. An overdue window gives 0.
        const int ms = int(std::max<qint64>(0, (next - now + 999'999) / 1'000'000));
        // A running timer is restarted only for an earlier deadline; SendDue schedules whatever
        // remains.
        if (!m_timer.isActive() || m_timer.remainingTime() > ms)
            m_timer.start(ms);
    }

    // Runs from the timer whether or not a pump is active, so a request held near the end of a
    // pump is still delivered.
    void SendDue()
    {
        const qint64 now = m_clock.nsecsElapsed();
        for (size_t i = 0; i < m_windows.size(); ++i) {
            Window &w = m_windows[i];
            if (!w.Held || !w.Widget || now - w.LastPaint < interval(w.Widget))
                continue;
            w.Held = false;
            w.LastPaint = now;
            const QPointer<QWidget> window = w.Widget;
            m_sending = true;
            QEvent request(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(window, &request);
            m_sending = false;
        }
        schedule(m_clock.nsecsElapsed());
    }

    QElapsedTimer m_clock;
    QTimer m_timer;
    std::vector<Window> m_windows;
    bool m_sending = false;
};

TApplication::TApplication()
{
    setObjectName(QStringLiteral("Application"));
    InstallFontSubstitutions();
}

TApplication::~TApplication()
{
    // Forms first, newest first; the data modules go with this object's children.
    for (qsizetype i = m_components.size() - 1; i >= 0; --i) {
        QObject *component = m_components[i];
        if (component && component->isWidgetType())
            delete component;
    }
}

void TApplication::ProcessMessages()
{
    if (!m_pacer && QCoreApplication::instance())
        m_pacer = new PaintPacer(this);
    if (m_pacer)
        ++m_pacer->Pumping;
    try {
        QCoreApplication::processEvents();
    } catch (...) {
        // The count must also drop when an exception leaves the pump, or later repaints outside
        // any pump would still be delayed.
        if (m_pacer)
            --m_pacer->Pumping;
        throw;
    }
    if (m_pacer)
        --m_pacer->Pumping;
}

void TApplication::HandleException(const std::exception &e)
{
    if (dynamic_cast<const rtl::EAbort *>(&e))
        return;
    QString text;
    if (auto *own = dynamic_cast<const rtl::Exception *>(&e))
        text = own->Message();
    else
        text = QString::fromUtf8(e.what());
    MessageBoxService::Show({text, m_title, mtError, mbOK});
}

void TApplication::HandleCurrentException()
{
    try {
        // Rethrows the active exception to recover its type; with none active, this ends the
        // program through std::terminate.
        throw;
    } catch (const std::exception &e) {
        HandleException(e);
    } catch (...) {
        MessageBoxService::Show({QStringLiteral("Se produjo un error desconocido."), m_title, mtError, mbOK});
    }
}

QObject *TApplication::FindComponent(const QString &name) const
{
    // Without this check an empty name would match the first unnamed component.
    if (name.isEmpty())
        return nullptr;
    for (const QPointer<QObject> &component : m_components)
        if (component && component->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return component;
    return nullptr;
}

QList<QObject *> TApplication::Components() const
{
    QList<QObject *> live;
    for (const QPointer<QObject> &component : m_components)
        if (component)
            live.append(component);
    return live;
}

void TApplication::Adopt(QObject *component)
{
    // Drop the entries of objects already freed, so the list does not grow across reloads.
    m_components.removeIf([](const QPointer<QObject> &p) { return p.isNull(); });
    // A widget can't have a non-widget parent, so widgets stay unparented here and the
    // destructor's loop deletes them.
    if (!component->isWidgetType())
        component->setParent(this);
    m_components.append(component);
}

TApplication &Application()
{
    if (!g_application) {
        g_application = new TApplication;
        if (QCoreApplication::instance())
            qAddPostRoutine(FreeApplication);
    }
    return *g_application;
}

} // namespace ui
