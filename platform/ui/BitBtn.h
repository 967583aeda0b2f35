#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/UiExport.h"
#include "platform/ui/UiTypes.h"

#include <QIcon>
#include <QPushButton>

namespace ui {

// Push button. A click (mouse, Space, its & accelerator, Enter as the form's Default button,
// Escape as its Cancel button, or Click) first sets the form's ModalResult to the button's
// own when that is not mrNone, then fires OnClick. Kind bkClose closes the button's form
// instead (the form's FormClose runs) and fires nothing. bkOK and bkCancel preset the modal
// result, Default/Cancel and the caption.
class UI_API TBitBtn : public TControl<QPushButton>
{
    Q_OBJECT
public:
    explicit TBitBtn(QWidget *parent = nullptr, const QString &name = QString());

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }
    TBitBtnKind Kind() const { return m_kind; }
    void SetKind(TBitBtnKind kind);
    TModalResult ModalResult() const { return m_modalResult; }
    void SetModalResult(TModalResult result) { m_modalResult = result; }
    bool Default() const { return m_default; }
    void SetDefault(bool isDefault);
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool isCancel) { m_cancel = isCancel; }
    void SetGlyph(const QIcon &glyph) { setIcon(glyph); }

    // What a click does (see above). Errors reach the caller; clicks by the user go through ui::Guard.
    void Click();

signals:
    void OnClick(QObject *Sender);

private:
    TBitBtnKind m_kind = bkCustom;
    TModalResult m_modalResult = mrNone;
    bool m_default = false;
    bool m_cancel = false;
};

} // namespace ui
