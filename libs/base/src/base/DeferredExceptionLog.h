#pragma once

namespace base {

// While an object of this class lives on a thread, base::raise does not log
// the base::Exception types it throws on that thread: the code that holds the
// object catches them, adds where they arose to their text and logs them
// itself, so that each failure is logged once, with its place. Objects nest.
class DeferredExceptionLog {
public:
    DeferredExceptionLog() noexcept;
    ~DeferredExceptionLog();
    DeferredExceptionLog(DeferredExceptionLog const&) = delete;
    DeferredExceptionLog& operator=(DeferredExceptionLog const&) = delete;

    // True while an object lives on the calling thread.
    static bool isActive() noexcept;
};

}  // namespace base
