/*
 * Sets up a flat button without focus whose user clicks reach Click() through Guard, while direct
 * calls bypass it.
 */
#include "platform/ui/SpeedButton.h"

#include "platform/ui/Guard.h"

namespace ui {

TSpeedButton::TSpeedButton(QWidget *parent, const QString &name) : TControl<QToolButton>(parent, name)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] { Guard([this] { Click(); }); });
}

} // namespace ui
