/*
 * Runs the engine on the calling thread and turns the way it ends into a ComputationEnd, letting
 * no exception from the request or the engine through. On failure a_stop is called before the
 * report, so whoever waits on the callbacks can finish.
 */
#include "zqVeltrinRunner/scheduleReporting.h"

#include <exception>

#include "base/core/DeferredExceptionLog.h"
#include "scheduler/model/InvalidRequestException.h"
#include "scheduler/schedule.h"

namespace zqVeltrinRunner {

ComputationEnd scheduleReporting(std::function<scheduler::Request()> const& a_request,
                                 scheduler::Callbacks& a_callbacks, std::function<void()> const& a_stop,
                                 std::string const& a_source, FailureReport& a_failures) {
    try {
        // Built inside the try block, so a failure to get the request is reported like one of the
        // engine.
        scheduler::Request const request = a_request();
        // Reported once, below; the engine's other failures keep their records.
        base::DeferredExceptionLog const deferred(
            &base::DeferredExceptionLog::takes<scheduler::InvalidRequestException>);
        scheduler::schedule(request, a_callbacks);
        return ComputationEnd::Completed;
    } catch (scheduler::InvalidRequestException const& exception) {
        a_stop();
        a_failures.report("The scheduler refused the request built from " + a_source + ": " + exception.what());
        return ComputationEnd::Refused;
    } catch (std::exception const& exception) {
        a_stop();
        a_failures.report(exception.what());
    } catch (...) {
        a_stop();
        a_failures.report("Unknown error.");
    }
    return ComputationEnd::Failed;
}

}  // namespace zqVeltrinRunner
