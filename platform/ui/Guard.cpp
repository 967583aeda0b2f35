#include "platform/ui/Guard.h"

#include "platform/ui/Application.h"

#include <QtGlobal>

namespace ui {

void Guard(const std::function<void()> &body) noexcept
{
    try {
        body();
    } catch (...) {
        try {
            Application().HandleCurrentException();
        } catch (...) {
            // The error display itself failed; nothing is left to show it with.
            qWarning("ui::Guard: the error display raised an exception");
        }
    }
}

} // namespace ui
