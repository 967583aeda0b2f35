#pragma once

#include "platform/ui/UiExport.h"

#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>

namespace ui {

// The one entry of every event handler: runs body and hands whatever it throws to the
// application's error display (a silent abort shows nothing), so that no exception crosses
// the Qt event loop.
UI_API void Guard(const std::function<void()> &body) noexcept;

namespace detail {

// Calls a handler with the signal's arguments when it takes them, else with none.
template <typename Receiver, typename Handler, typename... Args>
void InvokeHandler(Receiver *receiver, const Handler &handler, Args &&...args)
{
    if constexpr (std::is_member_function_pointer_v<Handler>) {
        if constexpr (std::is_invocable_v<Handler, Receiver *, Args...>)
            std::invoke(handler, receiver, std::forward<Args>(args)...);
        else
            std::invoke(handler, receiver);
    } else {
        if constexpr (std::is_invocable_v<const Handler &, Args...>)
            std::invoke(handler, std::forward<Args>(args)...);
        else
            std::invoke(handler);
    }
}

} // namespace detail

// Connects a signal to a handler entered through Guard. The handler is a member function of
// receiver or any callable; it takes the signal's arguments, or none.
//   ui::On(BtnErrores, &TBitBtn::OnClick, this, &TFrmNmTavex::BtnErroresClick);
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection On(Sender *sender, Signal signal, Receiver *receiver, Handler handler)
{
    return QObject::connect(sender, signal, receiver, [receiver, handler](auto &&...args) {
        Guard([&] { detail::InvokeHandler(receiver, handler, std::forward<decltype(args)>(args)...); });
    });
}

} // namespace ui
