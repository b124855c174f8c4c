#pragma once

#include <exception>
#include <type_traits>

namespace base {

class Exception;

// While an object of this class lives on a thread, no exception record is
// written on that thread (base::raise, base::log::writeExceptionRecord) for
// the exceptions the object takes (by default every base::Exception): the
// code that holds the object catches them, adds where they arose to their
// text and logs or reports them itself, so that each failure is reported
// once, with its place. Objects nest; one taking a single type serves a
// catcher that handles only that type.
class DeferredExceptionLog {
public:
    using Takes = bool (*)(std::exception const&);

    DeferredExceptionLog() noexcept;
    explicit DeferredExceptionLog(Takes a_takes) noexcept;
    ~DeferredExceptionLog();
    DeferredExceptionLog(DeferredExceptionLog const&) = delete;
    DeferredExceptionLog& operator=(DeferredExceptionLog const&) = delete;

    // For the constructor: takes the exceptions of type E (and derived ones);
    // takes<std::exception> takes every exception.
    template <typename E>
    static bool takes(std::exception const& a_exception) {
        if constexpr (std::is_base_of<E, std::exception>::value) {
            return true;
        } else {
            return dynamic_cast<E const*>(&a_exception) != nullptr;
        }
    }

    // True while an object on the calling thread takes the exception.
    static bool defers(std::exception const& a_exception) noexcept;

private:
    Takes m_takes;
    DeferredExceptionLog const* m_outer;
};

}  // namespace base
