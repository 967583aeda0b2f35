/*
 * Keeps the single application object, which owns the forms and modules created through it and
 * shows errors in message boxes. Application() creates it on first use and registers
 * FreeApplication to delete it when the QApplication ends. Adopt puts components in a list of
 * guarded pointers, which the lookups and the destructor read, skipping entries whose object is
 * already gone.
 */
#include "platform/ui/Application.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/MessageBoxService.h"

#include <QCoreApplication>
#include <QWidget>

namespace ui {

namespace {

TApplication *g_application = nullptr;

// Runs at the start of the QApplication's destructor, while windows can still be freed.
void FreeApplication()
{
    delete g_application;
    // Cleared only after the delete, so code running in a form's destructor still reaches the same
    // object through Application().
    g_application = nullptr;
}

} // namespace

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
        // Freeing one form may free others; their guarded pointers then read null and are passed
        // over.
        if (component && component->isWidgetType())
            delete component;
    }
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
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
    // Rethrows the current exception to recover its type. With no exception being handled, this
    // throw would end the process.
    try {
        throw;
    } catch (const std::exception &e) {
        HandleException(e);
    } catch (...) {
        MessageBoxService::Show({QStringLiteral("Se produjo un error desconocido."), m_title, mtError, mbOK});
    }
}

QObject *TApplication::FindComponent(const QString &name) const
{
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
    // A widget can have only a widget as parent, so forms are merely listed here and the
    // destructor deletes them.
    if (!component->isWidgetType())
        component->setParent(this);
    m_components.append(component);
}

TApplication &Application()
{
    if (!g_application) {
        g_application = new TApplication;
        // Checked only on the call that creates the object, so the QApplication must exist before
        // the first use for the cleanup to be registered.
        if (QCoreApplication::instance())
            qAddPostRoutine(FreeApplication);
    }
    return *g_application;
}

} // namespace ui
