#pragma once
// Inputs so large that a time limit of a few milliseconds ends before the
// first construction completes, made in the working directory.

#include <sstream>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"

namespace programTest {

// Runs a generating command in the working directory; the test fails when it does.
inline void generate(std::string const& a_command) {
    testSupport::TemporaryDirectory const output("generate-");
    Run const run = runIn(boost::filesystem::current_path(), a_command, output.path());
    ASSERT_EQ(run.exitCode, 0) << a_command << "\n" << run.err;
}

// A generated fab of 3,000 lots through 20 steps in "large": 2,850 jobs.
inline void generateLargeFab() { generate(std::string(ZQ_BENCH) + " --generate large --lots 3000 --steps 20"); }

// A generated site of 5,000 lots (4,400 jobs) in "large", scheduled by the
// working directory's site.cfg into "output" for a_seconds.
inline void generateLargeSite(int a_seconds) {
    generate(std::string(VELTRIN_BENCH) + " --generate large --lots 5000 --tools 200 --masks 500");
    std::istringstream lines(testSupport::SiteCopy::read("large/site.cfg"));
    std::string configuration;
    for (std::string line; std::getline(lines, line);) {
        configuration +=
            (line.rfind("OUTPUT_DATA_PATH=", 0) == 0 ? std::string("OUTPUT_DATA_PATH=output") : line) + "\n";
    }
    testSupport::SiteCopy::write("site.cfg",
                                 configuration + "SOLVING_DURATION_IN_SECONDS=" + std::to_string(a_seconds) + "\n");
}

}  // namespace programTest
