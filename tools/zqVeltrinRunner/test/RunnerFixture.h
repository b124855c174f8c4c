#pragma once

#include <string>

#include <boost/filesystem.hpp>

#include "base/archive/persistence.h"
#include "scheduler/model/Parameters.h"
#include "testSupport/SiteCopy.h"

namespace zqVeltrinRunnerTest {

namespace fs = boost::filesystem;

// A solving duration that a run on a test site does not reach: the engine
// ends first, also in an instrumented build on a busy machine, where a first
// schedule of the 60-lot site has taken more than a second.
constexpr int UNREACHED_SOLVING_SECONDS = 120;

// A fresh copy of the adapter's site fixture as the working directory for the
// scope.
class SiteCopy : public testSupport::SiteCopy {
public:
    SiteCopy() : testSupport::SiteCopy(SITE_DIR, "runner-") {}

    // Parameters that keep the engine busy for a long time: many greedy
    // constructions with hill climbing on one thread.
    static void writeBusyParameters() {
        scheduler::Parameters parameters;
        parameters.m_nmbInitialSolutions = 100000000;
        parameters.m_maxNmbThreads = 2;
        parameters.m_performHillClimbing = true;
        base::persistence::saveToFile(L"busy.parameters.xml", parameters);
        write("site.cfg", "SCHEDULER_PARAMETERS_PATH=busy.parameters.xml\n", true);
    }
    static void setSolvingDuration(int a_seconds) {
        write("site.cfg", "SOLVING_DURATION_IN_SECONDS=" + std::to_string(a_seconds) + "\n", true);
    }
};

}  // namespace zqVeltrinRunnerTest
