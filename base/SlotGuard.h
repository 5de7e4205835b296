#pragma once

#include "TApplication.h"

#include <exception>
#include <utility>

// Qt does not let an exception unwind through its event and signal code. A handler
// connected to a signal is wrapped here: an error that leaves it is handed to the
// program-wide handler (the same "ОШИБКА:" report as before) at the slot's own
// boundary, and the program goes on.
template<class Handler>
auto guarded(Handler handler)
{
    return [handler = std::move(handler)](auto &&...args) mutable {
        try {
            handler(std::forward<decltype(args)>(args)...);
        } catch (...) {
            TApplication::handleException(std::current_exception());
        }
    };
}
