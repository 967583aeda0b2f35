#pragma once

#include "platform/ui/UiExport.h"

#include <QObject>
#include <QString>

namespace ui {

// The component named name among all that owner holds (its children at any depth: a form
// owns the controls inside its panels too), comparing names without regard to letter case.
// Null when there is none or name is empty.
UI_API QObject *FindComponent(const QObject *owner, const QString &name);

} // namespace ui
