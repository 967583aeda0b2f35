#pragma once

#include "platform/suite/FormaProcesos.h"

#include <QPointer>
#include <QString>

namespace tavex {

// The module's main window, embedded by the host. It derives from the base process form and
// lives from the load entry to the unload entry; its controls sit in the inherited scroll box
// ScBFrm.
class TFrmNmTavex : public suite::TFrmFormaProcesos
{
    Q_OBJECT
public:
    explicit TFrmNmTavex(QWidget *parent = nullptr);
    ~TFrmNmTavex() override;

    // The session's user code; the audit user of the rows the copy writes.
    QString CodiUsua() const;

    // Points the copy data module's datasets at this form's connection, sets the program code
    // and opens the session through the base form.
    void FormCreate(QObject *Sender) override;
    void FormClose(QObject *Sender, ui::TCloseAction &Action) override;
    void cmbEmpresaChange(QObject *Sender) override;
};

// The one main form; set by CrearModulo, cleared by the unload entry (or when the form goes).
extern QPointer<TFrmNmTavex> FrmNmTavex;

} // namespace tavex
