#pragma once

#include "platform/ui/Application.h"

#include <QObject>

#include <type_traits>
#include <utility>

namespace pramix {

// Runs a handler so that nothing it throws reaches Qt's event loop: the exception goes to the
// application's exception hook with the sender, and control returns to the caller.
template <typename Fn>
void runGuarded(QObject *sender, Fn &&fn) noexcept
{
    try {
        std::forward<Fn>(fn)();
    } catch (...) {
        Application::instance().handleException(sender, std::current_exception());
    }
}

// Binds a widget's signal to a handler that runs inside the guard. The handler takes the
// signal's arguments or none.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection bindEvent(Sender *sender, Signal signal, const QObject *context, Handler handler)
{
    return QObject::connect(sender, signal, context, [sender, handler](auto &&...args) {
        runGuarded(sender, [&] {
            if constexpr (std::is_invocable_v<const Handler &, decltype(args)...>)
                handler(args...);
            else
                handler();
        });
    });
}

} // namespace pramix
