// Runs ended by signals, beside a second run and with a closed log pipe.
#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "DorvanRun.h"
#include "TestSupport.h"
#include "scheduler/model/Response.h"
#include "testSupport/FileCallShim.h"

namespace signalsRunTest {
namespace {

using namespace dorvanTest;
using scheduler::ResponseType;

TEST_F(DorvanRun, SigtermKeepsTheBestScheduleOfTheRunningRequestAndEndsWith143) {
    fs::copy_file(fs::path(EXAMPLES_DIR) / "instances" / "taillard" / "ta01.txt", m_in / "ta01.txt");
    fs::copy_file(fs::path(TEST_DATA_DIR) / "tree" / "x" / "a.fjs", m_in / "a.fjs");
    // Far more constructions than fit into the time: only the signal ends the request.
    writeParameters(m_parameters / "many.parameters.xml", listSchedulingParameters(100000000));
    DorvanProcess process({"--in", m_in.string(), "--out", m_out.string(), "--parameters",
                           (m_parameters / "many.parameters.xml").string(), "--maxTime", "120000",
                           "--storeInitialResponse"},
                          m_directory.path());
    // The initial response shows that the request is being computed.
    ASSERT_TRUE(waitUntil([&] { return !resultsByBase(m_out, ".response.xml").empty(); }, 60.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    process.signal(SIGTERM);
    RunResult const result = process.wait(60.0);
    EXPECT_EQ(result.exitCode, 143) << result.out << result.err;
    EXPECT_LT(result.seconds, 60.0);
    EXPECT_TRUE(contains(result.err, "Stopped by SIGTERM: the request in progress stored its best schedule so far"))
        << result.err;
    // One request ran and has its initial and final result; the other one never started.
    auto const results = resultsByBase(m_out, ".response.xml");
    ASSERT_EQ(results.size(), 1u) << result.out << result.err;
    EXPECT_EQ(listFiles(m_out).size(), 2u);
    std::vector<ResponseType> types;
    for (std::string const& name : results.begin()->second) {
        scheduler::Response const response = load<scheduler::Response>(m_out / name);
        types.push_back(response.m_type);
        EXPECT_FALSE(response.m_jobs.empty());
        EXPECT_FALSE(response.m_statistics.m_completedComputation);
    }
    EXPECT_EQ(types, (std::vector<ResponseType>{ResponseType::Initial, ResponseType::Final}));
    for (fs::recursive_directory_iterator it(m_out), end; it != end; ++it) {
        EXPECT_FALSE(contains(it->path().filename().string(), ".tmp")) << it->path();
    }
}

// A result held while it is being written: the second SIGINT ends the run at
// once and removes the file.
TEST_F(DorvanRun, ASecondSigintWhileAResultIsWrittenLeavesNoTemporaryFile) {
    fs::copy_file(fs::path(EXAMPLES_DIR) / "instances" / "taillard" / "ta01.txt", m_in / "ta01.txt");
    writeParameters(m_parameters / "many.parameters.xml", listSchedulingParameters(100000000));
    testSupport::FileCallShim const shim("fsync:.tmp");
    DorvanProcess process({"--in", m_in.string(), "--out", m_out.string(), "--parameters",
                           (m_parameters / "many.parameters.xml").string(), "--maxTime", "120000",
                           "--storeInitialResponse"},
                          m_directory.path());
    ASSERT_TRUE(shim.waitUntilHeld());
    process.signal(SIGINT);
    ASSERT_TRUE(process.waitUntilTaken(SIGINT));
    process.signal(SIGINT);
    ASSERT_TRUE(process.waitUntilTaken(SIGINT));
    shim.release();
    RunResult const result = process.wait(60.0);
    EXPECT_EQ(result.signal, SIGINT) << result.exitCode << result.err;
    std::vector<std::string> entries;
    for (fs::recursive_directory_iterator it(m_out), end; it != end; ++it) {
        entries.push_back(it->path().filename().string());
    }
    EXPECT_EQ(entries, std::vector<std::string>{"many"});
}

TEST_F(DorvanRun, ASecondRunOnTheSameOutputRefusesAtOnceAndSigintEndsTheFirstWith130) {
    fs::copy_file(fs::path(EXAMPLES_DIR) / "instances" / "taillard" / "ta01.txt", m_in / "ta01.txt");
    writeParameters(m_parameters / "many.parameters.xml", listSchedulingParameters(100000000));
    DorvanProcess first({"--in", m_in.string(), "--out", m_out.string(), "--parameters",
                         (m_parameters / "many.parameters.xml").string(), "--maxTime", "120000", "-r"},
                        m_directory.path());
    ASSERT_TRUE(waitUntil([&] { return !resultsByBase(m_out, ".response.xml").empty(); }, 60.0));
    RunResult const second = runDorvan({"--in", m_in.string(), "--out", m_out.string()}, m_directory.path());
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(contains(second.err, "Output directory \"" + m_out.string() + "\" is in use by another run.\n"))
        << second.err;
    EXPECT_LT(second.seconds, 10.0);
    first.signal(SIGINT);
    RunResult const result = first.wait(60.0);
    EXPECT_EQ(result.exitCode, 130) << result.out << result.err;
    EXPECT_EQ(resultsByBase(m_out, ".response.xml").size(), 1u);
}

// The milliseconds of the "Evaluated <n> moves in <ms>ms." records in the log.
std::vector<long> loggedSearchTimes(std::string const& a_log) {
    std::regex const pattern("\": Evaluated \\d+ moves in (\\d+)ms\\.");
    std::vector<long> times;
    for (std::sregex_iterator it(a_log.begin(), a_log.end(), pattern), end; it != end; ++it) {
        times.push_back(std::stol((*it)[1].str()));
    }
    return times;
}

// A request's record of its evaluated moves names the time its search ran, not
// the limit: within the run's own duration, whether the search ends on its own
// or a signal stops it, far below a limit of ten minutes.
TEST_F(DorvanRun, TheEvaluatedMovesAreLoggedWithTheTimeTheSearchRan) {
    writeText(m_directory.path() / "log.ini", "[Core]\nDisableLogging=false\nFilter=\"%Severity% >= info\"\n");
    fs::copy_file(fs::path(TEST_DATA_DIR) / "tree" / "x" / "a.fjs", m_in / "a.fjs");
    writeParameters(m_parameters / "few.parameters.xml", listSchedulingParameters(2));
    RunResult const ended = runDorvan({"--in", m_in.string(), "--out", m_out.string(), "--parameters",
                                       (m_parameters / "few.parameters.xml").string(), "--maxTime", "600000"},
                                      m_directory.path());
    ASSERT_EQ(ended.exitCode, 0) << ended.err;
    std::vector<long> const endedTimes = loggedSearchTimes(ended.out + ended.err);
    ASSERT_EQ(endedTimes.size(), 1u) << ended.err;
    EXPECT_LE(endedTimes[0], ended.seconds * 1000.0) << ended.err;

    // Stopped half a second after its first schedule at the earliest.
    fs::path const stoppedIn = m_directory.path() / "stoppedIn";
    fs::path const stoppedOut = m_directory.path() / "stoppedOut";
    fs::create_directories(stoppedIn);
    fs::create_directories(stoppedOut);
    fs::copy_file(fs::path(EXAMPLES_DIR) / "instances" / "taillard" / "ta01.txt", stoppedIn / "ta01.txt");
    writeParameters(m_parameters / "many.parameters.xml", listSchedulingParameters(100000000));
    DorvanProcess process({"--in", stoppedIn.string(), "--out", stoppedOut.string(), "--parameters",
                           (m_parameters / "many.parameters.xml").string(), "--maxTime", "600000",
                           "--storeInitialResponse"},
                          m_directory.path());
    ASSERT_TRUE(waitUntil([&] { return !resultsByBase(stoppedOut, ".response.xml").empty(); }, 60.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    process.signal(SIGTERM);
    RunResult const stopped = process.wait(60.0);
    EXPECT_EQ(stopped.exitCode, 143) << stopped.err;
    std::vector<long> const stoppedTimes = loggedSearchTimes(stopped.out + stopped.err);
    ASSERT_EQ(stoppedTimes.size(), 1u) << stopped.err;
    EXPECT_GE(stoppedTimes[0], 500) << stopped.err;
    EXPECT_LE(stoppedTimes[0], stopped.seconds * 1000.0) << stopped.err;
}

TEST_F(DorvanRun, AClosedLogPipeDoesNotEndTheRun) {
    save(m_in / "s.request.xml", storedRequest());
    // The warning about the file that is no parameter set goes to the log on
    // the standard output first.
    writeParameters(m_parameters / "list.parameters.xml", listSchedulingParameters(1));
    writeText(m_parameters / "notes.txt", "");
    DorvanProcess process({"--in", m_in.string(), "--out", m_out.string(), "--parameters", m_parameters.string(),
                           "--maxTime", "300"},
                          m_directory.path(), true);
    RunResult const result = process.wait(60.0);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(resultsByBase(m_out, ".response.xml").size(), 1u);
}

}  // namespace
}  // namespace signalsRunTest
