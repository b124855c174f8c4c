// What a stop by a signal says about the request in progress.
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/archive/persistence.h"
#include "scheduler/model/Parameters.h"
#include "testSupport/taillardJobShop.h"

namespace stopRunTest {
namespace {

using namespace dorvanTest;

// Stopped before any construction of its request completed, the run stores
// nothing and does not claim to have stored a schedule.
TEST(DorvanStop, BeforeTheFirstCompleteScheduleSaysThatNothingWasStored) {
    TemporaryDirectory const directory;
    fs::path const in = directory.path() / "in";
    fs::path const out = directory.path() / "out";
    fs::create_directories(in);
    fs::create_directories(out);
    // Greedy insertion of 20,000 operations takes far longer than the test.
    writeText(in / "large.txt", testSupport::taillardJobShop(1000, 20));
    scheduler::Parameters parameters;
    parameters.m_performHillClimbing = false;
    parameters.m_performSimulatedAnnealing = false;
    base::persistence::saveToFile((directory.path() / "greedy.parameters.xml").wstring(), parameters);
    writeText(directory.path() / "log.ini", "[Core]\nFilter=\"%Severity% >= info\"\n[Sinks.File]\n"
                                            "Destination=TextFile\nFileName=\"run.log\"\nFormat=\"%Message%\"\n"
                                            "AutoFlush=true\n");
    DorvanProcess process({"--in", in.string(), "--out", out.string(), "--parameters",
                           (directory.path() / "greedy.parameters.xml").string(), "--maxTime", "120000"},
                          directory.path());
    // "Evaluate ..." is logged as the scheduling begins.
    ASSERT_TRUE(waitUntil([&] { return readText(directory.path() / "run.log").find("Evaluate ") != std::string::npos; },
                          60.0));
    process.signal(SIGTERM);
    RunResult const result = process.wait(60.0);
    EXPECT_EQ(result.exitCode, 143) << result.err;
    EXPECT_NE(result.err.find("Stopped by SIGTERM: the request in progress had no complete schedule to store; "
                              "later requests were not run."),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("stored its best schedule"), std::string::npos) << result.err;
    EXPECT_TRUE(listFiles(out).empty());
}

// With summaries only, what was stored is the summary of the best schedule,
// and the stop says so.
TEST(DorvanStop, WithSummariesSaysThatTheSummaryOfTheBestScheduleWasStored) {
    TemporaryDirectory const directory;
    fs::path const in = directory.path() / "in";
    fs::path const out = directory.path() / "out";
    fs::create_directories(in);
    fs::create_directories(out);
    fs::copy_file(fs::path(EXAMPLES_DIR) / "instances" / "taillard" / "ta01.txt", in / "ta01.txt");
    // Far more constructions than fit into the time: only the signal ends the request.
    base::persistence::saveToFile((directory.path() / "many.parameters.xml").wstring(),
                                  listSchedulingParameters(100000000));
    DorvanProcess process({"--in", in.string(), "--out", out.string(), "--parameters",
                           (directory.path() / "many.parameters.xml").string(), "--maxTime", "120000",
                           "--storeInitialResponse", "--onlySummaries"},
                          directory.path());
    fs::path const results = out / "many";
    // The initial summary shows that a schedule is kept.
    ASSERT_TRUE(waitUntil([&] { return fs::is_directory(results) && !listFiles(results).empty(); }, 60.0));
    process.signal(SIGTERM);
    RunResult const result = process.wait(60.0);
    EXPECT_EQ(result.exitCode, 143) << result.err;
    EXPECT_NE(result.err.find("Stopped by SIGTERM: the request in progress stored the summary of its best schedule "
                              "so far; later requests were not run."),
              std::string::npos)
        << result.err;
    std::set<std::string> const files = listFiles(results);
    EXPECT_EQ(files.size(), 2u);
    for (std::string const& name : files) {
        std::string const text = readText(results / name);
        EXPECT_NE(text.find("<nmbConstructedSolutions>"), std::string::npos) << name;
        EXPECT_EQ(text.find("<nmbConstructedSolutions>0<"), std::string::npos) << name;
        // Initial (2) and Final (6), never Invalid (0) or Incomplete (1).
        EXPECT_TRUE(text.find("<responseType>2<") != std::string::npos ||
                    text.find("<responseType>6<") != std::string::npos)
            << name;
    }
}

}  // namespace
}  // namespace stopRunTest
