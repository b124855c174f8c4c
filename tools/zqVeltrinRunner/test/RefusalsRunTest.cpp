// Runs the built program on copies of the site fixture that fail in one way
// each, and checks that each failure is said once.

#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "RunnerFixture.h"
#include "base/files/OutputDirectoryLock.h"
#include "testSupport/countOccurrences.h"

namespace zqVeltrinRunnerTest {
namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string err;
};

// Runs the program in the working directory after the shell text a_prefix,
// its input from /dev/null and its output to files.
ProgramRun runProgram(std::string const& a_arguments, std::string const& a_prefix) {
    fs::path const out = fs::absolute(fs::unique_path("../refusal-out-%%%%-%%%%"));
    fs::path const err = fs::absolute(fs::unique_path("../refusal-err-%%%%-%%%%"));
    std::string const command = a_prefix + "'" + std::string(ZQVELTRINRUNNER_EXECUTABLE) + "' " + a_arguments +
                                " </dev/null >'" + out.string() + "' 2>'" + err.string() + "'";
    int const status = std::system(command.c_str());
    ProgramRun result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = SiteCopy::read(err);
    fs::remove(out);
    fs::remove(err);
    return result;
}

void replaceInFile(fs::path const& a_path, std::string const& a_old, std::string const& a_new) {
    std::string text = SiteCopy::read(a_path);
    text.replace(text.find(a_old), a_old.size(), a_new);
    SiteCopy::write(a_path, text);
}

struct Refusal {
    std::string name;
    // Spoils the site; what it returns lives as long as the run.
    std::function<std::shared_ptr<void>()> prepare;
    std::string commandPrefix;  // such as a file-size limit
    std::string arguments;
    std::string message;
    int exitCode;
    bool endsTheRun;  // printed on the error stream, besides the log
    // Met before the program has checked its files (its command line, its
    // configuration file): no log file is written then.
    bool beforeTheCheck = false;
};

void PrintTo(Refusal const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqVeltrinRunnerRefusal : public ::testing::TestWithParam<Refusal> {};

// Each failure is said once: one record in the log and, when it ends the
// run, its text once on the error stream, also where it is met twice (a
// failing save is tried again at the end). One met before the program has
// checked its files is said on the error stream alone.
TEST_P(ZqVeltrinRunnerRefusal, IsReportedOnce) {
    SiteCopy const site;
    // Records of every channel go to run.log, nothing to the console.
    SiteCopy::write("log.ini", "[Core]\nFilter=\"%Severity% >= info\"\n[Sinks.File]\nDestination=TextFile\n"
                               "FileName=\"run.log\"\nAutoFlush=true\n");
    std::shared_ptr<void> const kept = GetParam().prepare();
    ProgramRun const result = runProgram(GetParam().arguments, GetParam().commandPrefix);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    EXPECT_EQ(testSupport::countOccurrences(result.err, GetParam().message), GetParam().endsTheRun ? 1u : 0u)
        << result.err;
    if (GetParam().beforeTheCheck) {
        EXPECT_FALSE(fs::exists("run.log"));
        return;
    }
    std::string const log = SiteCopy::read("run.log");
    EXPECT_EQ(testSupport::countOccurrences(log, GetParam().message), 1u) << log;
    EXPECT_EQ(log.find("Exception thrown"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    ZqVeltrinRunner, ZqVeltrinRunnerRefusal,
    ::testing::Values(
        Refusal{"UnknownOption", [] { return nullptr; }, "", "--bogus", "unrecognised option '--bogus'", 1, true,
                true},
        Refusal{"MissingConfiguration", [] { return nullptr; }, "", "-i other.cfg", "other.cfg", 1, true, true},
        Refusal{"BadSiteData",
                [] {
                    replaceInFile("input/lots.csv", "1;25;S1;L1", "1;0;S1;L1");
                    return nullptr;
                },
                "", "-i site.cfg",
                "Lot L1 must not contain 0 wafers. (file \"input/lots.csv\", line 2, column \"WafersCount\", value "
                "\"0\")",
                1, true},
        // Values the scheduler would refuse: the adapter refuses them first,
        // naming their rows or settings; nothing is saved.
        Refusal{"ReleaseAtTheInfinitePoint",
                [] {
                    replaceInFile("input/lots.csv", "Wait;;High_PIT;1;25;S1;L1",
                                  "Wait;2038-01-19T03:14:07;High_PIT;1;25;S1;L1");
                    return nullptr;
                },
                "", "-i site.cfg",
                "Lot L1 must not start at the infinitely late point in time 2038-01-19T03:14:07 (file "
                "\"input/lots.csv\", line 2, column \"OperationStartDateTime\", value \"2038-01-19T03:14:07\")",
                1, true},
        Refusal{"NoCriterionWeight",
                [] {
                    SiteCopy::write("site.cfg",
                                    "WEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE=0\n"
                                    "WEIGHT_OF_\"CYCLETIME\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE=0\n"
                                    "WEIGHT_OF_\"TargetSatisfactionIndicator\"_CRITERION_ONLY_USED_IN_"
                                    "MULTICRITERIA_MODE=0\n",
                                    true);
                    return nullptr;
                },
                "", "-i site.cfg", "At least one criterion weight must be above 0 (file \"site.cfg\", line 5", 1,
                true},
        Refusal{"MissingKind",
                [] {
                    fs::remove("input/tools.csv");
                    return nullptr;
                },
                "", "-i site.cfg", "No input tools found.", 1, true},
        Refusal{"UnreadableParameterFile",
                [] {
                    SiteCopy::write("site.cfg", "SCHEDULER_PARAMETERS_PATH=missing.parameters.xml\n", true);
                    return nullptr;
                },
                "", "-i site.cfg", "Cannot read parameter file \"missing.parameters.xml\"", 0, false},
        Refusal{"ParameterValuesOutOfRange",
                [] {
                    scheduler::Parameters parameters;
                    parameters.m_maxNmbThreads = 0;
                    base::persistence::saveToFile(L"zero.parameters.xml", parameters);
                    SiteCopy::write("site.cfg", "SCHEDULER_PARAMETERS_PATH=zero.parameters.xml\n", true);
                    return nullptr;
                },
                "", "-i site.cfg",
                "Cannot read parameter file \"zero.parameters.xml\": maxNmbThreads must be one or larger.", 0, false},
        Refusal{"BusyOutputDirectory",
                [] { return std::make_shared<base::OutputDirectoryLock>("output"); }, "", "-i site.cfg",
                "Output directory \"output\" is in use by another run.", 1, true},
        // The request file, over 20 KiB, fails at the first save and again at the end.
        Refusal{"FailingSave", [] { return nullptr; }, "ulimit -f 20; ", "-i site.cfg",
                "Cannot save 'output/CalvoraRequest.request.xml': File too large", 1, true}),
    [](testing::TestParamInfo<Refusal> const& a_info) { return a_info.param.name; });

}  // namespace
}  // namespace zqVeltrinRunnerTest
