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

// Connects a signal to a handler entered through Guard. The handler is a member function of
// receiver or any callable; it takes the signal's arguments, or none.
//   ui::On(BtnErrores, &TBitBtn::OnClick, this, &TFrmNmTavex::BtnErroresClick);
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection On(Sender *sender, Signal signal, Receiver *receiver, Handler handler)
{
    return QObject::connect(sender, signal, receiver, [receiver, handler](auto &&...args) {
        Guard([&] {
            if constexpr (std::is_member_function_pointer_v<Handler>) {
                if constexpr (std::is_invocable_v<Handler, Receiver *, decltype(args)...>)
                    std::invoke(handler, receiver, std::forward<decltype(args)>(args)...);
                else
                    std::invoke(handler, receiver);
            } else {
                if constexpr (std::is_invocable_v<Handler, decltype(args)...>)
                    std::invoke(handler, std::forward<decltype(args)>(args)...);
                else
                    std::invoke(handler);
            }
        });
    });
}

} // namespace ui
