// The wall clock stepped while a request computes.
#include <ctime>
#include <ostream>
#include <regex>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "DorvanRun.h"
#include "TestSupport.h"
#include "scheduler/model/Response.h"
#include "testSupport/ClockStepShim.h"

namespace clockStepRunTest {
namespace {

using namespace dorvanTest;
using scheduler::ResponseType;

struct ClockStep {
    std::string name;
    long long seconds;
};

void PrintTo(ClockStep const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class DorvanClockStep : public DorvanRun, public ::testing::WithParamInterface<ClockStep> {};

// The UTC time of a result file's name, in seconds since 1970.
std::time_t nameTime(std::string const& a_name) {
    std::smatch match;
    EXPECT_TRUE(std::regex_search(a_name, match, std::regex("_(\\d{4})-(\\d\\d)-(\\d\\d)T(\\d\\d)(\\d\\d)(\\d\\d)\\.")))
        << a_name;
    if (match.empty()) {
        return 0;
    }
    std::tm time{};
    time.tm_year = std::stoi(match[1]) - 1900;
    time.tm_mon = std::stoi(match[2]) - 1;
    time.tm_mday = std::stoi(match[3]);
    time.tm_hour = std::stoi(match[4]);
    time.tm_min = std::stoi(match[5]);
    time.tm_sec = std::stoi(match[6]);
    return ::timegm(&time);
}

// The wall clock stepped an hour while a request computes: the time limit and
// the update period keep their length, while the names' time stamps follow
// the wall clock.
TEST_P(DorvanClockStep, KeepsTheTimeLimitAndTheUpdatePeriod) {
    fs::copy_file(fs::path(EXAMPLES_DIR) / "instances" / "taillard" / "ta01.txt", m_in / "ta01.txt");
    // Far more constructions than fit into the limit: only the limit ends the run.
    writeParameters(m_parameters / "many.parameters.xml", listSchedulingParameters(100000000));
    testSupport::ClockStepShim const shim(GetParam().seconds, 300);
    DorvanProcess process({"--in", m_in.string(), "--out", m_out.string(), "--parameters",
                           (m_parameters / "many.parameters.xml").string(), "--maxTime", "1500", "--updatePeriod",
                           "400"},
                          m_directory.path());
    RunResult const result = process.wait(60.0);
    std::time_t const end = std::time(nullptr);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(shim.wasStepSeen());
    EXPECT_GE(result.seconds, 1.5);
    auto const results = resultsByBase(m_out, ".response.xml");
    ASSERT_EQ(results.size(), 1u);
    unsigned nmbFinal = 0;
    unsigned nmbUpdates = 0;
    for (std::string const& name : results.begin()->second) {
        scheduler::Response const response = load<scheduler::Response>(m_out / name);
        if (response.m_type == ResponseType::Final) {
            ++nmbFinal;
            EXPECT_GT(response.m_statistics.m_elapsedSeconds, 1.0);
            EXPECT_LT(response.m_statistics.m_elapsedSeconds, 30.0);
        } else {
            ++nmbUpdates;
        }
        EXPECT_NEAR(static_cast<double>(nameTime(name) - end), static_cast<double>(GetParam().seconds), 60.0)
            << name;
    }
    EXPECT_EQ(nmbFinal, 1u);
    // Updates at about 0.4, 0.8 and 1.2 s; two engine threads may both be let
    // through at one moment.
    EXPECT_GE(nmbUpdates, 2u);
    EXPECT_LE(nmbUpdates, 4u);
}

INSTANTIATE_TEST_SUITE_P(Dorvan, DorvanClockStep,
                         ::testing::Values(ClockStep{"AnHourForward", 3600}, ClockStep{"AnHourBack", -3600}),
                         [](auto const& a_info) { return a_info.param.name; });

}  // namespace
}  // namespace clockStepRunTest
