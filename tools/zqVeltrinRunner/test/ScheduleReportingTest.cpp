// The computation task: a request that the engine refuses, and any other
// failure, is reported once and stops the run.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>

#include "RunnerFixture.h"
#include "testSupport/LogCapture.h"
#include "testSupport/countOccurrences.h"
#include "zqVeltrinRunner/InteractiveCallbacks.h"
#include "zqVeltrinRunner/scheduleReporting.h"

namespace zqVeltrinRunnerTest {
namespace {

using zqVeltrinRunner::ComputationEnd;

// Callbacks that run to the end, or fail in the first response they get.
class TestCallbacks : public scheduler::Callbacks {
public:
    explicit TestCallbacks(bool a_fail) : m_fail(a_fail) {}
    bool shouldContinueComputation() const override { return true; }
    bool shouldEmit(scheduler::ResponseType) const override { return true; }
    // The exception leaves through the engine that delivers the response, which is how the
    // "Failed" case brings about an error that is no refusal. Its text is the report that case
    // expects.
    void set(scheduler::Response&&) override {
        if (m_fail) {
            throw std::runtime_error("Disk gone");
        }
    }

private:
    bool m_fail;
};

// One request and callback behaviour with the end and the report expected of it. The report is
// compared with the whole error stream, so it must be the full text without the closing line
// break.
struct Computation {
    std::string name;
    std::function<void(scheduler::Request&)> spoil;  // the site's built request
    bool failingCallbacks;
    ComputationEnd end;
    std::string report;  // said once; empty: nothing
};

// Lets GoogleTest name the case in its messages. It is found through the namespace of Computation
// and must stay there.
void PrintTo(Computation const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ScheduleReporting : public ::testing::TestWithParam<Computation> {};

TEST_P(ScheduleReporting, SaysAFailureOnceAndStops) {
    SiteCopy const site;
    // Each case starts from the request built from the site files, so a refusal comes from the one
    // value that spoil changes.
    scheduler::Request request = zqVeltrinRunner::InteractiveCallbacks({"site.cfg", {}}).getSchedulerRequest();
    GetParam().spoil(request);
    TestCallbacks callbacks(GetParam().failingCallbacks);
    std::ostringstream stream;
    zqVeltrinRunner::FailureReport failures(stream);
    bool stopped = false;
    // Capturing starts after the request has been built, so records made while reading the site
    // are not among those counted.
    testSupport::LogCapture capture;
    // The quoted file name passed here returns in the refusal texts as the origin of the request,
    // so the expected reports have to name it in the same form.
    ComputationEnd const end = zqVeltrinRunner::scheduleReporting(
        [&request] { return request; }, callbacks, [&stopped] { stopped = true; }, "\"site.cfg\"", failures);
    EXPECT_EQ(end, GetParam().end);
    // The stop function must be called for a refusal and for a failure, but not after a completed
    // computation.
    EXPECT_EQ(stopped, end != ComputationEnd::Completed);
    // The engine's own records of a failure in its workers stay.
    std::string log;
    // The runner's channel is kept apart because the engine may log the same failure itself. "Disk
    // gone" must therefore occur once in this text, while its count over all channels is left
    // open.
    std::string runnerLog;
    for (auto const& entry : capture.entries()) {
        log += entry.message + "\n";
        if (entry.channel == "zqVeltrinRunner") {
            runnerLog += entry.message + "\n";
        }
    }
    // A completed computation has no report to count, so only the silence of the error stream is
    // checked.
    if (GetParam().report.empty()) {
        EXPECT_EQ(stream.str(), "");
        return;
    }
    EXPECT_EQ(stream.str(), GetParam().report + "\n");
    EXPECT_EQ(testSupport::countOccurrences(runnerLog, GetParam().report), 1u) << runnerLog;
    // A refusal is held to more than a failure: its text may occur only once over all channels,
    // and no record may speak of a thrown exception.
    if (end == ComputationEnd::Refused) {
        EXPECT_EQ(testSupport::countOccurrences(log, GetParam().report), 1u) << log;
        EXPECT_EQ(log.find("Exception thrown"), std::string::npos) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ZqVeltrinRunner, ScheduleReporting,
    ::testing::Values(
        Computation{"Scheduled", [](scheduler::Request&) {}, false, ComputationEnd::Completed, ""},
        Computation{"RefusedByTheValidation",
                    [](scheduler::Request& a_request) {
                        // Needs a site with at least two targets, as the index is not checked. One
                        // target without volume is enough for the refusal.
                        a_request.m_scenario.m_targetDemand.m_targets[1].m_requestedVolume = 0.0;
                    },
                    false, ComputationEnd::Refused,
                    "The scheduler refused the request built from \"site.cfg\": total target volume must be "
                    "strictly positive"},
        Computation{"RefusedByThePreprocessing",
                    [](scheduler::Request& a_request) {
                        // The expected report names 'L1', so the first job of the site's request
                        // has to be that lot. Another order of jobs would change the text.
                        a_request.m_scenario.m_jobs[0].m_releaseDate = base::PointInTime::infinity();
                    },
                    false, ComputationEnd::Refused,
                    "The scheduler refused the request built from \"site.cfg\": Job 'L1' has an infinite release "
                    "date."},
        Computation{"Failed", [](scheduler::Request&) {}, true, ComputationEnd::Failed, "Disk gone"}),
    [](auto const& a_info) { return a_info.param.name; });

}  // namespace
}  // namespace zqVeltrinRunnerTest
