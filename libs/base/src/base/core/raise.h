#pragma once

#include <type_traits>
#include <utility>

#include "base/core/DeferredExceptionLog.h"
#include "base/core/Exception.h"

namespace base {

namespace detail {
// Writes the exception's record; a failure while logging is swallowed so that
// it can never replace the exception being raised.
template <typename E>
void logBeforeThrow(E const& a_exception) noexcept {
    try {
        logException(a_exception);
    } catch (...) {
    }
}
}  // namespace detail

// Constructs E from the arguments, logs it and throws it by value. It is not
// logged here while a DeferredExceptionLog on the thread takes it: its catcher
// logs it with its place.
template <typename E, typename... Args>
[[noreturn]] void raise(Args&&... a_args) {
    static_assert(std::is_base_of<std::exception, E>::value, "raise throws std::exception types only");
    E exception(std::forward<Args>(a_args)...);
    if (!DeferredExceptionLog::defers(exception)) {
        detail::logBeforeThrow(exception);
    }
    throw exception;
}

}  // namespace base
