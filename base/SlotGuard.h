#pragma once

#include "TApplication.h"

#include <QEvent>

#include <concepts>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// Qt does not let an exception unwind through its event and signal code. A handler
// connected to a signal that Qt's code emits (a click, a menu command, typed text, a
// change of focus, a timer) is wrapped here: an error that leaves it is handed to the
// program-wide handler (the same "ОШИБКА:" report as before) at the slot's own
// boundary, and the program goes on. The wrapper takes as many of the signal's
// arguments as the handler does, so Qt's connect drops the rest as for the bare handler.
template<class Handler>
auto guarded(Handler handler)
{
    return [handler = std::move(handler)]<class... Args>(Args &&...args) mutable -> void
        requires std::invocable<Handler &, Args...>
    {
        try {
            std::invoke(handler, std::forward<Args>(args)...);
        } catch (...) {
            TApplication::handleException(std::current_exception());
        }
    };
}

// A member function as the handler: guarded(this, &TfPath::bOkClick).
template<class Object, class Method>
    requires std::is_member_function_pointer_v<Method>
auto guarded(Object *object, Method method)
{
    return guarded([object, method]<class... Args>(Args &&...args) -> void
                       requires std::invocable<Method, Object *, Args...>
                   { std::invoke(method, object, std::forward<Args>(args)...); });
}

// The same boundary for an event handler that a widget overrides (keyPressEvent,
// eventFilter …), written as a function try block:
//     void X::keyPressEvent(QKeyEvent *event)
//     try { … } catch (...) { eventFailed(event); }
// The error is reported as above and the event counts as taken, as it did when the error
// left the event code; a handler that answers returns eventFailed's true.
inline bool eventFailed(QEvent *event)
{
    event->accept();
    TApplication::handleException(std::current_exception());
    return true;
}
