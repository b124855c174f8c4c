// Schedules a small job shop as the scheduling programs do (a stoppable phase,
// the engine on a worker thread of its own, the result saved, then the rest of
// the program), for the tests of what a program asked to stop does in each
// phase of its run:
//   stopProbe <phase> <work> <target>
// <phase>: "construction" (the engine's worker in its construction), "search"
// (in its search) or "afterSave" (the main thread once the result is saved and
// the stoppable phase is over). The worker waits there for a first SIGINT or
// SIGTERM, having made the file "stoppable" in the working directory (in
// afterSave it waits in the search and then goes on at once). Then, in the
// phase, the thread does <work>: "computes" uses 120 ms of processor time
// without asking whether to stop (a long step of that phase), "standsStill"
// stands in a read that does not return. The result, the response, is saved
// to <target>. Exit codes as the programs': 128 plus the signal's number.

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "base/archive/persistence.h"
#include "base/log/Logging.h"
#include "base/progress/Progress.h"
#include "base/run/Interruption.h"
#include "base/run/StandardOutput.h"
#include "base/run/runReportingErrors.h"
#include "base/text/filename.h"
#include "common/JobShop.h"
#include "scheduler/model/Callbacks.h"
#include "scheduler/model/Response.h"
#include "scheduler/schedule.h"

namespace {

enum class Phase { Construction, Search, AfterSave };

double processorMilliseconds() {
    timespec time{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

void work(bool a_computes) {
    if (!a_computes) {
        int ends[2] = {-1, -1};
        char byte = 0;
        if (::pipe(ends) != 0 || ::read(ends[0], &byte, 1) < 0) {
            throw std::runtime_error("pipe failed");
        }
    }
    double const start = processorMilliseconds();
    volatile double sum = 0;
    while (processorMilliseconds() - start < 120) {
        for (int i = 0; i < 1000; ++i) {
            sum = sum + i * 0.5;
        }
    }
}

void waitForTheStop() {
    std::ofstream("stoppable").close();  // for the test, which then signals
    while (!base::Interruption::isRequested()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Continues until a stop; holds the worker in the phase until then.
class ProbeCallbacks : public scheduler::Callbacks {
public:
    ProbeCallbacks(Phase a_phase, bool a_computes) : m_phase(a_phase), m_computes(a_computes) {}

    bool shouldContinueComputation() const override {
        // The first question after the first schedule comes from the search.
        if (m_phase != Phase::Construction && m_constructed.load() && !m_held.exchange(true)) {
            waitForTheStop();
            if (m_phase == Phase::Search) {
                work(m_computes);
            }
        }
        return !base::Interruption::isRequested();
    }
    bool shouldEmit(scheduler::ResponseType a_type) const override {
        // Asked after each step of the construction.
        if (a_type == scheduler::ResponseType::Incomplete && m_phase == Phase::Construction && !m_held.exchange(true)) {
            waitForTheStop();
            work(m_computes);
        }
        return a_type == scheduler::ResponseType::Initial;
    }
    void set(scheduler::Response&&) override { m_constructed.store(true); }

private:
    Phase m_phase;
    bool m_computes;
    std::atomic<bool> mutable m_held{false};
    std::atomic<bool> m_constructed{false};
};

int run(int a_argc, char** a_argv) {
    base::log::setup(L"log.ini");
    std::string const phase = a_argc == 4 ? a_argv[1] : "";
    std::string const what = a_argc == 4 ? a_argv[2] : "";
    if ((phase != "construction" && phase != "search" && phase != "afterSave") ||
        (what != "computes" && what != "standsStill")) {
        throw std::invalid_argument(
            "usage: stopProbe construction|search|afterSave computes|standsStill <target>");
    }
    Phase const probed =
        phase == "construction" ? Phase::Construction : phase == "search" ? Phase::Search : Phase::AfterSave;
    bool const computes = what == "computes";
    scheduler::Request request = bench::makeJobShop(10, 5);
    // One worker on a thread of its own; the caller's thread waits for it.
    request.m_parameters.m_maxNmbThreads = 2;
    request.m_parameters.m_nmbInitialSolutions = 1;
    request.m_parameters.m_constructionHeuristicParameters.m_method =
        scheduler::ConstructionHeuristicParameters::Method::ListScheduling;
    {
        base::Interruption::Stoppable const stoppable;
        ProbeCallbacks callbacks(probed, computes);
        scheduler::Response response;
        {
            base::Progress::Activity const activity("scheduling 'probe'");
            response = scheduler::schedule(request, callbacks);
        }
        base::persistence::saveToFile(base::filename::fromFsString(a_argv[3]), response);
        base::Interruption::noteResultSaved();
    }
    if (probed == Phase::AfterSave) {
        work(computes);
    }
    return 0;
}

}  // namespace

int main(int a_argc, char** a_argv) {
    base::StandardOutput::prepare();
    base::Interruption::installHandlers();
    return base::runReportingErrors([a_argc, a_argv] { return run(a_argc, a_argv); });
}
