#include "calvora/shell/runWhilePainting.h"

#include <exception>
#include <thread>

#include <QEventLoop>
#include <QMetaObject>

#include "base/core/DeferredExceptionLog.h"
#include "base/progress/Progress.h"
#include "calvora/refusals.h"

namespace calvora {

void runWhilePainting(std::function<void()> const& a_work) {
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&a_work, &failure, &loop]() {
        base::Progress::Activity const activity("");
        try {
            base::DeferredExceptionLog const deferred(&isRefusal);
            a_work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Wakes the loop, also when it has not started yet.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop also ends when the application quits meanwhile: the work is
    // waited for all the same.
    worker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace calvora
