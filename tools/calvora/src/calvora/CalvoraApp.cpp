/*
 * Keeps the event loop running when an event handler throws. notify wraps the delivery of an event
 * and hands what escapes to showException, which rethrows it to sort it by type and shows a box.
 * The constructor and destructor bracket this with an exchange of the process's new handler.
 */
#include "calvora/CalvoraApp.h"

#include <stdexcept>
#include <string>

#include <QMessageBox>

#include "calvora/Logging.h"
#include "calvora/OutOfMemory.h"

namespace calvora {

// The base is built first, so allocations that fail in QApplication's own constructor still meet
// the previous handler.
CalvoraApp::CalvoraApp(int& a_argc, char** a_argv)
    : QApplication(a_argc, a_argv), m_previousNewHandler(std::set_new_handler(&OutOfMemory::handler)) {}

CalvoraApp::~CalvoraApp() { std::set_new_handler(m_previousNewHandler); }

bool CalvoraApp::notify(QObject* a_receiver, QEvent* a_event) {
    try {
        // Unwinding destroys this object before the catch block runs, so its deferral is over when
        // showException logs.
        base::DeferredExceptionLog const deferred(&isRefusal);
        return QApplication::notify(a_receiver, a_event);
    } catch (...) {
        showException(std::current_exception());
    }
    return false;
}

void CalvoraApp::showException(std::exception_ptr const& a_exception) noexcept {
    try {
        try {
            // Rethrowing is the way to reach the type behind an exception_ptr. The handlers below
            // sit inside the outer try, so a box that throws ends in the outer catches instead of
            // terminating the program at noexcept.
            std::rethrow_exception(a_exception);
        } catch (std::exception const& exception) {
            logFailure(exception);
            QMessageBox::warning(nullptr, QApplication::tr("Caught exception"), QString::fromUtf8(exception.what()),
                                 QMessageBox::Ok, QMessageBox::NoButton);
        } catch (std::string const& text) {
            QMessageBox::warning(nullptr, QApplication::tr("Caught exception"), QString::fromStdString(text),
                                 QMessageBox::Ok, QMessageBox::NoButton);
        } catch (char const* text) {
            QMessageBox::warning(nullptr, QApplication::tr("Caught exception"), QString::fromUtf8(text),
                                 QMessageBox::Ok, QMessageBox::NoButton);
        } catch (...) {
            QMessageBox::critical(nullptr, QApplication::tr("Unexpected exception"),
                                  QApplication::tr("An unexpected exception occured"), QMessageBox::Ok,
                                  QMessageBox::NoButton);
        }
    } catch (std::exception const& exception) {
        // The box itself failed: the record is all that is left.
        BASE_LOG(calvora::getLogger(), error) << "Cannot show an exception: " << exception.what();
    } catch (...) {
        BASE_LOG(calvora::getLogger(), error) << "Cannot show an exception.";
    }
}

}  // namespace calvora
