/*
 * Forwards Qt's toggled signal as OnClick; setting the state already held emits nothing.
 */
#include "platform/ui/CheckBox.h"

namespace ui {

TCheckBox::TCheckBox(QWidget *parent, const QString &name) : TControl<QCheckBox>(parent, name)
{
    connect(this, &QCheckBox::toggled, this, [this] { emit OnClick(this); });
}

} // namespace ui
