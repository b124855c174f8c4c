#pragma once

#include <exception>
#include <utility>

#include <QApplication>

#include "base/DeferredExceptionLog.h"
#include "calvora/refusals.h"

namespace calvora {

// The workbench's application object. An exception that escapes an event
// handler is shown in a message box and the program goes on. While an event
// is handled, and while guarded work runs, refusals are not logged where they
// are raised: showException logs each once (see refusals.h).
class CalvoraApp : public QApplication {
public:
    using QApplication::QApplication;

    // QApplication::notify; after an exception: the box, then false.
    bool notify(QObject* a_receiver, QEvent* a_event) override;

    // Shows the box for an exception: a std::exception, std::string or
    // const char* as "Caught exception" with its text, anything else as
    // "Unexpected exception". A refusal is logged first, as its one record.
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
};

}  // namespace calvora
