#pragma once

#include "platform/ui/DataModule.h"
#include "platform/ui/Form.h"
#include "platform/ui/UiExport.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

namespace ui {

// The application object of the process. The host creates the QApplication; this object
// finds it through qApp and is freed with it (before its windows go). It owns the module
// objects created through it: data modules and other components become its children, forms
// stay top-level widgets that it tracks and frees at the end. Whatever is freed explicitly
// (as the unload entry does) simply leaves its list.
class UI_API TApplication : public QObject
{
    Q_OBJECT
public:
    TApplication();
    ~TApplication() override;

    // The current company code.
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // Caption of plain messages and of the error display.
    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }

    // Handles the events waiting in the event loop once, then returns. A window painted less
    // than a screen refresh ago is painted again at the next refresh instead of at once: a
    // loop that pumps for every row shows every change a screen can show, without a paint
    // per row.
    void ProcessMessages();

    // The default error display: the error's message in an error box; rtl::EAbort is silent.
    void HandleException(const std::exception &e);
    // The same for the exception being handled; call it only inside a catch block.
    void HandleCurrentException();

    // Creates a form or data module owned by this object and runs its creation handler;
    // an error inside the handler is shown by the error display and the object is still
    // returned. An error of the constructor itself reaches the caller.
    template <class T, class... Args>
    T *CreateForm(Args &&...args)
    {
        static_assert(std::is_base_of_v<TForm, T> || std::is_base_of_v<TDataModule, T>,
                      "CreateForm makes forms and data modules");
        T *object = new T(std::forward<Args>(args)...);
        Adopt(object);
        object->DoCreate();
        return object;
    }

    // Creates any other component owned by this object.
    template <class T, class... Args>
    T *CreateComponent(Args &&...args)
    {
        T *object = new T(std::forward<Args>(args)...);
        Adopt(object);
        return object;
    }

    // The owned component of that name, letter case ignored; null when none.
    QObject *FindComponent(const QString &name) const;
    // The live owned components, in order of creation.
    QList<QObject *> Components() const;

private:
    void Adopt(QObject *component);

    class PaintPacer;
    PaintPacer *m_pacer = nullptr;   // a child of this object
    int m_tag = 0;
    QString m_title;
    QList<QPointer<QObject>> m_components;
};

// The process's application object, created on first use.
UI_API TApplication &Application();

} // namespace ui
