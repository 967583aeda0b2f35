/*
 * Keeps one process-wide handler; Current hands out a copy, which is empty when none is set.
 */
#include "platform/ui/ModalHook.h"

namespace ui {

namespace {
ModalHook::Handler &Slot()
{
    static ModalHook::Handler handler;
    return handler;
}
} // namespace

void ModalHook::Set(Handler handler) { Slot() = std::move(handler); }

void ModalHook::Clear() { Slot() = nullptr; }

ModalHook::Handler ModalHook::Current() { return Slot(); }

} // namespace ui
