/*
 * Tests the callbacks through which the engine hands over solutions and asks whether to go on.
 * Each test makes a site copy first, because the callbacks read site.cfg and write to "output"
 * relative to the working directory. Most then deliver a real response under a chosen type and
 * look at the files, the log records and the answer of shouldContinueComputation().
 */
#include <gtest/gtest.h>

#include <thread>

#include "testSupport/LogCapture.h"
#include "RunnerFixture.h"
#include "scheduler/model/VoidCallbacks.h"
#include "scheduler/schedule.h"
#include "zqVeltrinRunner/InteractiveCallbacks.h"

using zqVeltrinRunner::InteractiveCallbacks;
using zqVeltrinRunner::RunRequest;

namespace zqVeltrinRunnerTest {
namespace {

using scheduler::ResponseType;

RunRequest siteRun() { return RunRequest{"site.cfg", {}}; }

// A response of the built request as the engine gives the first one.
scheduler::Response firstResponse(InteractiveCallbacks const& a_callbacks) {
    // Solving the request that the callbacks built themselves gives a response that fits it; the
    // separate quiet callbacks keep this solving from delivering anything to the object under
    // test.
    scheduler::Request const request = a_callbacks.getSchedulerRequest();
    scheduler::VoidCallbacks quiet;
    scheduler::Response response = scheduler::schedule(request, quiet);
    response.m_type = ResponseType::Initial;
    return response;
}

struct EmitCase {
    // GoogleTest prints a failing case through this operator, so it shows the type and not raw
    // bytes.
    friend std::ostream& operator<<(std::ostream& a_stream, EmitCase const& a_case) {
        return a_stream << a_case.type;
    }
    ResponseType type;
    bool wanted;
};

class InteractiveCallbacksEmit : public ::testing::TestWithParam<EmitCase> {};

TEST_P(InteractiveCallbacksEmit, WantsOnlyWhatItKeeps) {
    SiteCopy const site;
    InteractiveCallbacks const callbacks(siteRun());
    EXPECT_EQ(callbacks.shouldEmit(GetParam().type), GetParam().wanted);
}

INSTANTIATE_TEST_SUITE_P(InteractiveCallbacks, InteractiveCallbacksEmit,
                         ::testing::Values(EmitCase{ResponseType::Invalid, false},
                                           EmitCase{ResponseType::Incomplete, false},
                                           EmitCase{ResponseType::Initial, true},
                                           EmitCase{ResponseType::Updated, false},
                                           EmitCase{ResponseType::Intermediate, false},
                                           EmitCase{ResponseType::Improved, true},
                                           EmitCase{ResponseType::Final, true},
                                           EmitCase{static_cast<ResponseType>(17), false}),
                         [](auto const& a_info) {
                             // Test names must be non-empty and unique. The value 17 is no
                             // enumerator and prints as nothing, so it gets a name of its own.
                             std::ostringstream name;
                             name << a_info.param.type;
                             return name.str().empty() ? std::string("Other") : name.str();
                         });

TEST(InteractiveCallbacks, ASolvingDurationOfZeroStopsAtOnce) {
    SiteCopy const site;
    // Must come before the construction, which reads the configuration.
    SiteCopy::setSolvingDuration(0);
    InteractiveCallbacks const callbacks(siteRun());
    EXPECT_FALSE(callbacks.shouldContinueComputation());
}

TEST(InteractiveCallbacks, StopEndsTheComputationForGood) {
    SiteCopy const site;
    InteractiveCallbacks callbacks(siteRun());
    EXPECT_TRUE(callbacks.shouldContinueComputation());
    callbacks.stop();
    // A second stop must change nothing: it neither fails nor lets the computation go on again.
    callbacks.stop();
    EXPECT_FALSE(callbacks.shouldContinueComputation());
}

TEST(InteractiveCallbacks, InitialIsWrittenAtOnceImprovedOnlyBySave) {
    SiteCopy const site;
    InteractiveCallbacks callbacks(siteRun());
    callbacks.save();  // nothing delivered yet
    EXPECT_TRUE(fs::is_empty("output"));

    testSupport::LogCapture capture;
    callbacks.set(firstResponse(callbacks));
    ASSERT_TRUE(fs::is_regular_file("output/Solution.xml"));
    ASSERT_TRUE(fs::is_regular_file("output/CalvoraRequest.request.xml"));
    EXPECT_TRUE(callbacks.hasWritten());

    // With the file removed, a needless second write would show as a new file.
    fs::remove("output/Solution.xml");
    callbacks.save();  // nothing new since
    EXPECT_FALSE(fs::exists("output/Solution.xml"));

    scheduler::Response improved = firstResponse(callbacks);
    improved.m_type = ResponseType::Improved;
    // An improved response is only held: the file removed above must stay away until save().
    callbacks.set(std::move(improved));
    EXPECT_FALSE(fs::exists("output/Solution.xml"));
    callbacks.save();
    EXPECT_TRUE(fs::exists("output/Solution.xml"));

    bool foundInitial = false;
    bool foundImproved = false;
    for (auto const& entry : capture.entries()) {
        if (entry.channel == "zqVeltrinRunner" && entry.message.rfind("Found Initial solution (", 0) == 0) {
            foundInitial = true;
        }
        if (entry.channel == "zqVeltrinRunner" && entry.message.rfind("Found Improved solution (", 0) == 0) {
            foundImproved = true;
            EXPECT_NE(entry.message.find(')'), std::string::npos);
        }
    }
    EXPECT_TRUE(foundInitial);
    EXPECT_TRUE(foundImproved);
}

TEST(InteractiveCallbacks, FinalStopsButKeepsAnUnsavedResponse) {
    SiteCopy const site;
    InteractiveCallbacks callbacks(siteRun());
    scheduler::Response improved = firstResponse(callbacks);
    improved.m_type = ResponseType::Improved;
    callbacks.set(std::move(improved));
    // The final response ends the computation but writes nothing by itself, so the caller still
    // has to save afterwards.
    scheduler::Response final = firstResponse(callbacks);
    final.m_type = ResponseType::Final;
    callbacks.set(std::move(final));
    EXPECT_FALSE(callbacks.shouldContinueComputation());
    EXPECT_FALSE(fs::exists("output/Solution.xml"));
    callbacks.save();
    EXPECT_TRUE(fs::exists("output/Solution.xml"));
}

// An improvement of a partial schedule before any construction completed
// (typed Incomplete) is not a solution: neither kept, nor told, nor saved, nor
// does it replace a kept one.
TEST(InteractiveCallbacks, APartialScheduleIsNeitherKeptNorSaved) {
    SiteCopy const site;
    InteractiveCallbacks callbacks(siteRun());
    scheduler::Response partial = firstResponse(callbacks);
    partial.m_type = ResponseType::Incomplete;
    partial.m_statistics.m_nmbConstructedSolutions = 0;
    // The schedule has jobs, so what keeps it out is its being partial, not its being empty.
    ASSERT_FALSE(partial.m_jobs.empty());
    {
        testSupport::LogCapture capture;
        // Passes a copy, as the same partial response is delivered again below.
        callbacks.set(scheduler::Response(partial));
        callbacks.save();
        for (auto const& entry : capture.entries()) {
            EXPECT_EQ(entry.message.find("Found"), std::string::npos) << entry.message;
        }
    }
    EXPECT_TRUE(fs::is_empty("output"));
    EXPECT_FALSE(callbacks.hasWritten());

    scheduler::Response improved = firstResponse(callbacks);
    improved.m_type = ResponseType::Improved;
    callbacks.set(std::move(improved));
    // Delivered after the improved one on purpose: had it replaced or cleared the kept response,
    // the save below would write no solution.
    callbacks.set(std::move(partial));
    callbacks.save();
    EXPECT_TRUE(fs::is_regular_file("output/Solution.xml"));
    EXPECT_TRUE(callbacks.hasWritten());
}

// The failure goes to the handler, once and unlogged, not to the engine,
// which would log it again.
TEST(InteractiveCallbacks, AFailingFirstSaveStopsTheComputation) {
    SiteCopy const site;
    // A directory in the place of the file makes the write fail whatever rights the user has,
    // which removed write permission would not do for root.
    fs::create_directory("output/Solution.xml");
    std::vector<std::string> failures;
    InteractiveCallbacks callbacks(siteRun(), [&failures](std::string const& a_text) { failures.push_back(a_text); });
    testSupport::LogCapture capture;
    EXPECT_NO_THROW(callbacks.set(firstResponse(callbacks)));
    EXPECT_EQ(failures, std::vector<std::string>{"Cannot save 'output/Solution.xml': Is a directory"});
    EXPECT_FALSE(callbacks.shouldContinueComputation());
    EXPECT_FALSE(callbacks.hasWritten());
    EXPECT_TRUE(callbacks.hasFailedToSave());
    // Called directly, save() throws to its caller, whereas set() passes the failure to the
    // handler. That it throws again shows that the response is still held as unsaved.
    EXPECT_ANY_THROW(callbacks.save());  // still unsaved: tried again
    for (auto const& entry : capture.entries()) {
        EXPECT_LT(entry.severity, base::log::Severity::error) << entry.message;
    }
}

TEST(InteractiveCallbacks, ReadingFailuresReachTheCreator) {
    SiteCopy const site;
    // Without the output folder the constructor itself must throw, as there is no object yet that
    // could report the failure later.
    fs::remove_all("output");
    EXPECT_ANY_THROW(InteractiveCallbacks{siteRun()});
}

// Checks no particular interleaving: the two threads compete for the kept response, and the test
// passes if neither crashes nor hangs and a solution is saved.
TEST(InteractiveCallbacks, SavesAndDeliveriesDoNotInterleave) {
    SiteCopy const site;
    InteractiveCallbacks callbacks(siteRun());
    scheduler::Response const response = firstResponse(callbacks);
    std::thread engine([&] {
        for (int round = 0; round < 20; ++round) {
            // Each round needs a fresh copy because set() takes the response by move.
            scheduler::Response improved = response;
            improved.m_type = ResponseType::Improved;
            callbacks.set(std::move(improved));
        }
    });
    for (int round = 0; round < 20; ++round) {
        callbacks.save();
        (void)callbacks.shouldContinueComputation();
    }
    engine.join();
    // All saves in the loop may have run before the first delivery; this one, after the join, is
    // sure to find a response or an already written file.
    callbacks.save();
    EXPECT_TRUE(fs::exists("output/Solution.xml"));
}

}  // namespace
}  // namespace zqVeltrinRunnerTest
