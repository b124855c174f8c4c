// A request in which nothing can be moved, end to end: the request of a ZQ
// fab whose lots are all on hold is the empty schedule, which zq_bench says
// in one line; every program that measures the search refuses it, and a
// request whose operations demand no resource, before it schedules anything.
#include <regex>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "CaseDirectory.h"
#include "ProgramRun.h"
#include "base/archive/persistence.h"
#include "scheduler/model/Request.h"
#include "scheduler/schedule.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"

namespace {

namespace fs = boost::filesystem;
using testSupport::SiteCopy;

std::string const NO_JOB = scheduler::NO_JOB_WARNING;

// Two jobs of one operation each that demands no resource.
scheduler::Request withoutResourceDemands() {
    scheduler::Request request;
    request.m_identifier = "unplaced";
    request.m_scenario.m_resources.resize(1);
    request.m_scenario.m_resources[0].m_identifier = "M0";
    for (char const* const identifier : {"J0", "J1"}) {
        scheduler::Job job;
        job.m_identifier = identifier;
        job.m_operations.resize(1);
        job.m_operations[0].m_processingDuration = base::Duration(5);
        request.m_scenario.m_jobs.push_back(job);
    }
    return request;
}

TEST(ProgramNothingToMove, ARequestWithoutAnOperationToMoveIsRefusedBeforeAnyScheduling) {
    testSupport::TemporaryDirectory const directory("nothing-to-move-");
    testSupport::TemporaryDirectory const output("nothing-to-move-output-");
    auto const run = [&](std::string const& a_command) {
        return programTest::runIn(directory.path(), a_command, output.path());
    };
    programTest::Run const generated = run(std::string(ZQ_BENCH) + " --generate fab --lots 20 --steps 3");
    ASSERT_EQ(generated.exitCode, 0) << generated.err;
    fs::path const lots = directory.path() / "fab" / "lots.xml";
    SiteCopy::write(lots, std::regex_replace(SiteCopy::read(lots), std::regex("Status=\"[A-Za-z]+\""),
                                             "Status=\"Hold\""));
    // The empty schedule, said in one line.
    programTest::Run const empty = run(std::string(ZQ_BENCH) + " --in fab --seconds 1 --request empty.request.xml");
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_NE(empty.out.find("jobs=0\n"), std::string::npos) << empty.out;
    EXPECT_EQ(programTest::linesBesideWarnings(empty.err), std::vector<std::string>()) << empty.err;
    EXPECT_EQ(empty.err.find(NO_JOB), empty.err.rfind(NO_JOB)) << empty.err;
    EXPECT_NE(empty.err.find("[warning] " + NO_JOB + "\n"), std::string::npos) << empty.err;
    base::persistence::saveToFile((directory.path() / "unplaced.request.xml").wstring(), withoutResourceDemands());
    // The engine schedules both: the refusal is the measuring programs' own.
    for (std::string const name : {"empty", "unplaced"}) {
        fs::create_directories(directory.path() / ("out-" + name));
        programTest::Run const stored =
            run(std::string(DORVAN) + " --in " + name + ".request.xml --out out-" + name + " --maxTime 500");
        EXPECT_EQ(stored.exitCode, 0) << name << ": " << stored.err;
        EXPECT_EQ(programTest::regularFiles(directory.path() / ("out-" + name)).size(), 1u) << name;
    }

    std::string const parameters = std::string(" --parameters ") + LOCAL_SEARCH_PARAMETERS + " ";
    struct Case {
        std::string command;
        std::string line;
    };
    std::string const noJob = ": no operation to move, as the request has no job\n";
    std::string const noDemand = ": no operation to move, as no operation of its 2 job(s) demands a resource\n";
    std::vector<Case> cases{
        {std::string(MOVE_RATE_BENCH) + parameters + "empty.request.xml", "move_rate_bench: empty.request" + noJob},
        {std::string(MOVE_RATE_BENCH) + parameters + "--budget 100 empty.request.xml",
         "move_rate_bench: empty.request" + noJob},
        {std::string(MOVE_RATE_BENCH) + parameters + "unplaced.request.xml", "move_rate_bench: unplaced" + noDemand},
        {std::string(ENGINE_BENCH) + " --file empty.request.xml --defaults", "engine_bench: empty.request.xml" + noJob},
        {std::string(ENGINE_BENCH) + " --file unplaced.request.xml", "engine_bench: unplaced" + noDemand},
    };
#ifdef SEARCH_TIME_BENCH
    cases.push_back({std::string(SEARCH_TIME_BENCH) + parameters + "empty.request.xml",
                     "search_time_bench: empty.request" + noJob});
#endif
#ifdef QUALITY_BENCH
    cases.push_back({std::string(QUALITY_BENCH) + " fab", "quality_bench: zq:fab" + noJob});
    cases.push_back({std::string(QUALITY_BENCH) + " unplaced.request.xml", "quality_bench: unplaced" + noDemand});
#endif
    for (Case const& c : cases) {
        programTest::Run const refused = run(c.command);
        EXPECT_EQ(refused.exitCode, 1) << c.command << ": " << refused.err;
        EXPECT_NE(refused.err.find(c.line), std::string::npos) << c.command << ": " << refused.err;
        // Nothing was scheduled: no output, and not the engine's word on the empty request.
        EXPECT_EQ(refused.out, "") << c.command;
        EXPECT_EQ(refused.err.find(NO_JOB), std::string::npos) << c.command << ": " << refused.err;
    }
}

}  // namespace
