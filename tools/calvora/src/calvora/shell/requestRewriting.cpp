/*
 * Derives smaller requests from a given one. reduceFailingRequest drops jobs from the front while
 * scheduling still fails, saves each smaller failing request and reports through the optional
 * callbacks of its view. removeUnreferencedResources and removeUnselectedOperations change a
 * request taken by value and return it, the latter guided by the response that was scheduled for
 * it.
 */
#include "calvora/shell/requestRewriting.h"

#include <exception>
#include <string>
#include <vector>

#include <boost/log/core/core.hpp>

#include "base/archive/persistence.h"
#include "base/core/AssertionChecker.h"
#include "base/core/Exception.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "base/text/CountedWarning.h"
#include "base/text/filename.h"
#include "calvora/Logging.h"
#include "calvora/shell/TimeLimitedCallback.h"
#include "importer/scenarioUtilities.h"
#include "scheduler/model/indices.h"
#include "scheduler/schedule.h"

namespace calvora {

namespace {

// Calling an empty std::function throws std::bad_function_call; going through here lets a view
// leave these callbacks unset.
template <typename Function, typename... Args>
void callIfSet(Function const& a_function, Args const&... a_args) {
    if (a_function) {
        a_function(a_args...);
    }
}

// Keeps the records of an attempt's run out of the log: its failure is the
// result the reduction looks for, logged afterwards in one line, not a fault
// to be logged with its stack trace at every attempt. The reduction runs
// alone (the window starts nothing else meanwhile), so only the attempt's
// own records are held back.
class QuietLog {
public:
    // set_logging_enabled returns the previous state, so logging that was off already stays off
    // afterwards. The switch acts on the logging core of the whole process.
    QuietLog() : m_wasEnabled(boost::log::core::get()->set_logging_enabled(false)) {}
    ~QuietLog() { boost::log::core::get()->set_logging_enabled(m_wasEnabled); }
    QuietLog(QuietLog const&) = delete;
    QuietLog& operator=(QuietLog const&) = delete;

private:
    bool const m_wasEnabled;
};

// One record for the failure being handled: a_what, ": " and its text. The
// system's own exceptions are the results a reduction expects (info); others
// were not raised by the system and get a warning.
void logFailure(std::string const& a_what) {
    // The bare throw raises the current exception again to sort it by type, so this may be called
    // only while one is being handled; otherwise it would end the program.
    try {
        throw;
    } catch (base::Exception const& exception) {
        BASE_LOG(getLogger(), info) << a_what << ": " << exception.what();
    } catch (std::exception const& exception) {
        BASE_LOG(getLogger(), warning) << a_what << ": " << exception.what();
    } catch (...) {
        BASE_LOG(getLogger(), warning) << a_what << ": unknown exception";
    }
}

}  // namespace

std::optional<scheduler::Request> reduceFailingRequest(scheduler::Request const& a_request,
                                                       ReductionView const& a_view,
                                                       std::chrono::milliseconds a_timeLimit,
                                                       std::wstring const& a_file) {
    // The limit runs once from here, over the first check and all candidates together, not anew
    // for each attempt.
    TimeLimitedCallback callbacks(a_timeLimit);
    try {
        // Unwinding destroys this before the handler runs, so the record of logFailure is not held
        // back.
        QuietLog const quiet;
        scheduler::schedule(a_request, callbacks);
        return std::nullopt;
    } catch (...) {
        logFailure("Reduce Failing Request: the request fails");
    }

    scheduler::Request reduced = a_request;
    std::size_t const nmbJobs = a_request.m_scenario.m_jobs.size();
    std::string const file = "'" + base::filename::toFsString(a_file) + "'";
    auto const jobsLeft = [nmbJobs](std::size_t a_nmbLeft) {
        return base::stringtools::concat("Reduction stopped with ", a_nmbLeft, " of ", nmbJobs, " jobs left");
    };
    // Position of the job to remove. A failing candidate becomes the reduced
    // request and its job at this position is tried next; the first working
    // candidate ends the search, so the position never moves.
    std::size_t const i = 0;
    // Take jobs A, B and C with the fault in B: without A the request still fails, so B and C are
    // saved and kept; without B it works, so B and C are the result. The loop also ends when even
    // the request without jobs fails.
    while (i != reduced.m_scenario.m_jobs.size()) {
        scheduler::Request candidate = reduced;
        candidate.m_scenario.m_jobs.erase(candidate.m_scenario.m_jobs.begin() + static_cast<std::ptrdiff_t>(i));
        std::string const attempt =
            base::stringtools::concat("Trying to remove job ", i, " of ", reduced.m_scenario.m_jobs.size());
        bool candidateWorks = false;
        bool stopped = false;
        try {
            callIfSet(a_view.showStatus, attempt);
            callIfSet(a_view.processEvents);
            // Events are processed first, so that a stop the user has just asked for is seen
            // before the next run. A view without stopRequested is never stopped.
            stopped = a_view.stopRequested && a_view.stopRequested();
            if (!stopped) {
                callIfSet(a_view.showRequest, candidate);
                scheduler::Response response;
                {
                    // The inner scope restores logging before the success is recorded below.
                    QuietLog const quiet;
                    response = scheduler::schedule(candidate, callbacks);
                }
                // Outside the quiet run: a failure to show it is no result of the attempt.
                callIfSet(a_view.showResponse, response);
                candidateWorks = true;
                BASE_LOG(getLogger(), info) << attempt << ": the request works.";
            }
        } catch (...) {
            logFailure(attempt + ": the request still fails");
        }
        if (stopped) {
            // No candidate is saved without becoming the reduced request, so an unchanged job
            // count means that the file was not written. Otherwise the file holds the request
            // returned here.
            std::size_t const nmbLeft = reduced.m_scenario.m_jobs.size();
            callIfSet(a_view.showStatus, nmbLeft == nmbJobs
                                             ? base::stringtools::concat("Reduction stopped with all ", nmbJobs,
                                                                         " jobs left; ", file, " was not written.")
                                             : jobsLeft(nmbLeft) + ", as written to " + file + ".");
            return reduced;
        }
        if (candidateWorks) {
            break;
        }
        try {
            // Saved before it is adopted, so that reduced never runs ahead of what the file holds.
            base::persistence::saveToFile(a_file, candidate);
        } catch (std::exception const& exception) {
            // The candidate is shown, and fails: the reduction ends on it.
            callIfSet(a_view.showStatus, jobsLeft(candidate.m_scenario.m_jobs.size()) +
                                             ", which could not be written: " + exception.what());
            throw;
        }
        reduced = std::move(candidate);
    }

    std::string const done = "All possible reductions done.";
    callIfSet(a_view.showStatus, reduced.m_scenario.m_jobs.size() == nmbJobs
                                     ? done + " No job could be removed, so " + file + " was not written."
                                     : done);
    // After a working candidate the view shows that one, not the failing request returned here.
    callIfSet(a_view.showRequest, reduced);
    return reduced;
}

scheduler::Request removeUnreferencedResources(scheduler::Request a_request) {
    importer::removeUnreferencedResources(a_request.m_scenario);
    BASE_LOG(getLogger(), info) << "Removed unreferenced machines.";
    return a_request;
}

// Keeps in each job the operations the response schedules, in its order, as a chain. Example: a
// job has operations 0 to 3 and the response schedules 0, 2 and 3. Then its newPositions are 0,
// invalid, 1, 2; the three kept operations follow one another; a time lag from 0 to 3 becomes one
// from 0 to 2, and one from 1 to 3 is removed.
scheduler::Request removeUnselectedOperations(scheduler::Request a_request, scheduler::Response const& a_response) {
    std::vector<scheduler::Job>& jobs = a_request.m_scenario.m_jobs;
    if (a_response.m_jobs.size() > jobs.size()) {
        base::raise<base::Exception>(base::stringtools::concat(
            "Cannot remove unselected operations: the response schedules ", a_response.m_jobs.size(),
            " jobs, the request has only ", jobs.size(), "."));
    }
    // Jobs are paired by index: job j of the response belongs to job j of the request.
    BASE_ASSERT(a_response.m_jobs.size() == a_request.m_scenario.m_jobs.size());

    // Checked for every job before anything changes.
    std::vector<std::vector<unsigned>> newPositions(a_response.m_jobs.size());
    for (std::size_t j = 0; j < a_response.m_jobs.size(); ++j) {
        std::size_t const nmbOperations = jobs[j].m_operations.size();
        // INVALID_INDEX marks an operation that is not scheduled; below it also tells a first
        // entry from a second.
        newPositions[j].assign(nmbOperations, scheduler::INVALID_INDEX);
        auto const& scheduled = a_response.m_jobs[j].m_operations;
        for (std::size_t k = 0; k < scheduled.size(); ++k) {
            unsigned const original = scheduled[k].m_originalIndex;
            // Checked before the index is used on newPositions and, in the second loop, on the
            // job's operations.
            if (original >= nmbOperations) {
                base::raise<base::Exception>(base::stringtools::concat(
                    "Cannot remove unselected operations: the response schedules operation ", original, " of job ",
                    j, " ('", jobs[j].m_identifier, "'), which has ", nmbOperations, " operations."));
            }
            if (newPositions[j][original] != scheduler::INVALID_INDEX) {
                base::raise<base::Exception>(base::stringtools::concat(
                    "Cannot remove unselected operations: the response schedules operation ", original, " of job ",
                    j, " ('", jobs[j].m_identifier, "') twice."));
            }
            newPositions[j][original] = static_cast<unsigned>(k);
        }
    }

    // A request stands in no file: the first time lags removed are told by
    // their jobs, the others counted.
    base::CountedWarning removed(getLogger(), std::string(), "maximum time lags whose operations are gone removed",
                                 base::CountedWarning::Unit::records);
    for (std::size_t j = 0; j < a_response.m_jobs.size(); ++j) {
        scheduler::Job& job = jobs[j];
        auto const& scheduled = a_response.m_jobs[j].m_operations;
        std::vector<scheduler::Operation> operations;
        operations.reserve(scheduled.size());
        for (std::size_t k = 0; k < scheduled.size(); ++k) {
            operations.push_back(job.m_operations[scheduled[k].m_originalIndex]);
            // The old successors are indices into the old list. Each operation gets the next one
            // as its only successor, the last gets none.
            operations.back().m_successorOperations.clear();
            if (k + 1 < scheduled.size()) {
                operations.back().m_successorOperations.push_back(static_cast<unsigned>(k + 1));
            }
        }
        job.m_operations = std::move(operations);

        auto const remap = [&positions = newPositions[j]](unsigned a_index) {
            // An index outside the old list counts as gone, so its time lag is removed and nothing
            // is read past the end.
            return a_index < positions.size() ? positions[a_index] : scheduler::INVALID_INDEX;
        };
        std::vector<scheduler::MaximumTimeLag> timeLags;
        for (scheduler::MaximumTimeLag const& timeLag : job.m_maximumTimeLags) {
            scheduler::MaximumTimeLag moved = timeLag;
            moved.m_endOperationIndex = remap(timeLag.m_endOperationIndex);
            // An unset start means the job's start date; it stays unset and cannot be the reason
            // to remove the time lag.
            if (timeLag.m_startOperationIndex) {
                moved.m_startOperationIndex = remap(*timeLag.m_startOperationIndex);
            }
            if (moved.m_endOperationIndex == scheduler::INVALID_INDEX ||
                (moved.m_startOperationIndex && *moved.m_startOperationIndex == scheduler::INVALID_INDEX)) {
                // The text uses timeLag, not moved, so it names the operations by their old
                // numbers.
                removed.add(0, [&] {
                    return base::stringtools::concat(
                        "Removed the maximum time lag ",
                        timeLag.m_startOperationIndex
                            ? base::stringtools::concat("from operation ", *timeLag.m_startOperationIndex)
                            : std::string("from its start date"),
                        " to operation ", timeLag.m_endOperationIndex, " of job ", j, " ('", job.m_identifier,
                        "'): its operations are no longer there.");
                });
                continue;
            }
            timeLags.push_back(std::move(moved));
        }
        job.m_maximumTimeLags = std::move(timeLags);
    }
    removed.tell();
    return a_request;
}

}  // namespace calvora
