#pragma once

#include <exception>
#include <new>
#include <utility>

#include <QApplication>

#include "base/core/DeferredExceptionLog.h"
#include "calvora/refusals.h"

namespace calvora {

// The workbench's application object. An exception that escapes an event
// handler is shown in a message box and the program goes on. While an event
// is handled, and while guarded work runs, refusals are not logged where they
// are raised: showException logs each once (see refusals.h). While it lives,
// an allocation that fails throws OutOfMemory, which keeps where it failed.
class CalvoraApp : public QApplication {
public:
    CalvoraApp(int& a_argc, char** a_argv);
    ~CalvoraApp() override;
    CalvoraApp(CalvoraApp const&) = delete;
    CalvoraApp& operator=(CalvoraApp const&) = delete;

    // QApplication::notify; after an exception: the box, then false.
    bool notify(QObject* a_receiver, QEvent* a_event) override;

    // Shows the box for an exception: a std::exception, std::string or
    // const char* as "Caught exception" with its text, anything else as
    // "Unexpected exception". A refusal is logged first, as its one record;
    // so is exhausted memory, with its stack trace (logInternalError).
    // Returns when the box is closed; throws nothing.
    static void showException(std::exception_ptr const& a_exception) noexcept;

    // Runs a_work and shows what it throws; for slots and other code that Qt
    // calls, which exceptions must not leave. Code that a_work runs on other
    // threads and whose failures it rethrows defers the refusals as well.
    template <typename Work>
    static void guard(Work&& a_work) noexcept {
        try {
            base::DeferredExceptionLog const deferred(&isRefusal);
            std::forward<Work>(a_work)();
        } catch (...) {
            showException(std::current_exception());
        }
    }

private:
    std::new_handler m_previousNewHandler;
};

}  // namespace calvora
