#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/UiExport.h"

#include <QCheckBox>

namespace ui {

// Check box with its caption on the right. OnClick: every change of Checked, by the user or by code.
class UI_API TCheckBox : public TControl<QCheckBox>
{
    Q_OBJECT
public:
    explicit TCheckBox(QWidget *parent = nullptr, const QString &name = QString());

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }

signals:
    void OnClick(QObject *Sender);
};

} // namespace ui
