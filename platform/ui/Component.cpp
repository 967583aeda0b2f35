/*
 * Returns the first match in findChildren's order when several names compare equal; the owner
 * itself is not compared.
 */
#include "platform/ui/Component.h"

namespace ui {

QObject *FindComponent(const QObject *owner, const QString &name)
{
    if (!owner || name.isEmpty())
        return nullptr;
    const QList<QObject *> all = owner->findChildren<QObject *>();
    for (QObject *child : all)
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}

} // namespace ui
