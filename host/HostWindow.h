#pragma once

#include "host/ModuleLibrary.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>

namespace host {

// The host's main window: it holds the module's main form, which runs in the same process
// and on the same Qt, as a child filling the window. Every resize of the window is handed to
// the module's CambiarTamano (width, height). Closing the embedded form (its Salir button)
// closes the window.
class HostWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HostWindow(const ModuleEntries &entries);
    ~HostWindow() override;

    // Takes the module's window of that handle into this window and sizes this window to it.
    // False when no window of the process has that handle.
    bool Embed(uint32_t handle);
    QWidget *EmbeddedForm() const { return m_form; }
    // Stop following the form (before the module frees it).
    void Release();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const ModuleEntries &m_entries;
    QPointer<QWidget> m_form;
};

// The top-level widget whose native window id, as a 32-bit value, is handle.
QWidget *FindWindowByHandle(uint32_t handle);

} // namespace host
