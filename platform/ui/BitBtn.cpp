/*
 * Turns a push button's click into a modal result for its form and an OnClick signal. User clicks
 * arrive through Guard, while code calling Click gets the errors itself.
 */
#include "platform/ui/BitBtn.h"

#include "platform/ui/Form.h"
#include "platform/ui/Guard.h"

namespace ui {

TBitBtn::TBitBtn(QWidget *parent, const QString &name) : TControl<QPushButton>(parent, name)
{
    // Otherwise Qt could make any focused button in a dialog answer Enter, not just the one marked
    // by SetDefault.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Guard([this] { Click(); }); });
}

void TBitBtn::SetKind(TBitBtnKind kind)
{
    // Presets add to the current state: a caption already set is kept, and going back to bkCustom
    // does not clear an earlier modal result.
    m_kind = kind;
    switch (kind) {
    case bkOK:
        m_modalResult = mrOk;
        SetDefault(true);
        if (text().isEmpty())
            setText(QStringLiteral("&Aceptar"));
        break;
    case bkCancel:
        m_modalResult = mrCancel;
        m_cancel = true;
        if (text().isEmpty())
            setText(QStringLiteral("&Cancelar"));
        break;
    case bkClose:
        if (text().isEmpty())
            setText(QStringLiteral("&Cerrar"));
        break;
    case bkCustom:
        break;
    }
}

void TBitBtn::SetDefault(bool isDefault)
{
    m_default = isDefault;
    setDefault(isDefault);
}

void TBitBtn::Click()
{
    TForm *form = GetParentForm(this);
    // A bkClose button without a form falls through and fires OnClick like any other.
    if (m_kind == bkClose && form) {
        form->Close();
        return;
    }
    if (form && m_modalResult != mrNone)
        form->SetModalResult(m_modalResult);
    emit OnClick(this);
}

} // namespace ui
