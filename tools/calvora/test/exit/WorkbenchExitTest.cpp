// What stopping and closing the workbench do to its work: the workbench runs
// in a process of its own (calvora_exit_probe), offscreen, under an address
// space of 4 GB, as the program does.
//
// A generation of 10^8 jobs (gigabytes and minutes of work) and a run that
// does not end by itself are stopped by the run/stop button, File > Exit or
// the window's close once they have worked for a while: the work ends, and
// what the process spends after that is less than the work had taken before,
// measured in processor time, which a busy machine does not stretch. A stop
// keeps the request shown and the window; Exit and the close end the process
// with exit code 0 and nothing failed. Work that fails once the window has
// closed keeps its record in the log file and gives exit code 1 with a line
// on standard error.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <boost/filesystem/path.hpp>

#include "testSupport/NoLeakCheckAtExit.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/instrumentedBuild.h"

extern char** environ;

namespace {

struct ProbeRun {
    int exitCode = -1;  // -1 when the probe did not exit
    int signal = 0;     // the signal that ended it
    double processorSeconds = 0.0;
    std::string out;
    std::string err;
};

std::string readFile(boost::filesystem::path const& a_path) {
    std::ifstream file(a_path.string(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the probe with the case in a_directory, offscreen, under the address
// space limit (none in a build under a sanitizer, which needs terabytes of
// it); a probe that hangs is killed after a_guardSeconds.
ProbeRun runProbe(boost::filesystem::path const& a_directory, std::string const& a_case, double a_guardSeconds) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::string(*variable).rfind("QT_QPA_PLATFORM=", 0) != 0) {
            variables.emplace_back(*variable);
        }
    }
    variables.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> environment;
    for (std::string& variable : variables) {
        environment.push_back(variable.data());
    }
    environment.push_back(nullptr);
    std::string const out = (a_directory / "stdout.txt").string();
    std::string const err = (a_directory / "stderr.txt").string();
    std::string const probe = CALVORA_EXIT_PROBE;
    rlim_t const limit = testSupport::INSTRUMENTED_BUILD ? RLIM_INFINITY : rlim_t(4) << 30;

    pid_t const pid = ::fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        struct rlimit const space {limit, limit};
        int const outFile = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int const errFile = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::chdir(a_directory.c_str()) != 0 || ::setrlimit(RLIMIT_AS, &space) != 0 || outFile < 0 ||
            errFile < 0 || ::dup2(outFile, 1) < 0 || ::dup2(errFile, 2) < 0) {
            ::_exit(126);
        }
        char* const arguments[] = {const_cast<char*>(probe.c_str()), const_cast<char*>(a_case.c_str()), nullptr};
        ::execve(probe.c_str(), arguments, environment.data());
        ::_exit(127);
    }
    ProbeRun run;
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return run;
    }
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(a_guardSeconds);
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the probe hangs: killed";
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    auto const seconds = [](timeval const& a_time) { return a_time.tv_sec + a_time.tv_usec / 1e6; };
    run.processorSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

// The processor time the probe had used when it acted, from its "acted <ns>".
double actedAt(std::string const& a_out) {
    std::size_t const position = a_out.find("acted ");
    if (position == std::string::npos) {
        return -1.0;
    }
    return std::stod(a_out.substr(position + 6)) / 1e9;
}

struct ExitCase {
    char const* name;
    char const* probeCase;
    int exitCode;
    // Lines the probe prints after a stop; empty: the process ended instead.
    std::vector<std::string> shown;
    // A line on standard error (none that tells of a failure when empty); a
    // text the log file holds.
    std::string err;
    std::string logged;
};

void PrintTo(ExitCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class CalvoraWorkbenchExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(CalvoraWorkbenchExit, EndsTheWorkWithTheExitCodeAndRecordItCalls) {
    ExitCase const& exitCase = GetParam();
    bool const fails = std::string(exitCase.probeCase).find("-fails") != std::string::npos;
    if (testSupport::INSTRUMENTED_BUILD && std::string(exitCase.probeCase) == "generation-fails") {
        GTEST_SKIP() << "a sanitizer's allocator ends the program on such a size";
    }
    // The leak check at exit would add the processor time of a scan of the
    // whole heap to the end.
    testSupport::NoLeakCheckAtExit const noLeakCheck;
    testSupport::TemporaryDirectory const directory("workbench-exit-");
    directory.write("log.ini", "[Core]\nFilter=\"%Severity% >= info\"\n"
                               "[Sinks.File]\nDestination=TextFile\nFileName=\"workbench.log\"\n"
                               "Format=\"[%Severity%] %Message%\"\n");
    ProbeRun const run = runProbe(directory.path(), exitCase.probeCase, 240.0 * testSupport::INSTRUMENTED_SLOWDOWN);
    std::string const log = readFile(directory.path() / "workbench.log");
    std::string const context = "standard output:\n" + run.out + "standard error:\n" + run.err + "log:\n" + log;

    EXPECT_EQ(run.signal, 0) << context;
    EXPECT_EQ(run.exitCode, exitCase.exitCode) << context;
    EXPECT_EQ(run.out.find("ended by itself"), std::string::npos) << context;
    for (std::string const& line : exitCase.shown) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << '\n' << context;
    }
    // Beside what Qt's offscreen platform says.
    if (exitCase.err.empty()) {
        EXPECT_EQ(run.err.find("failed"), std::string::npos) << context;
    } else {
        EXPECT_NE(run.err.find(exitCase.err), std::string::npos) << exitCase.err << '\n' << context;
    }
    EXPECT_NE(log.find(exitCase.logged), std::string::npos) << exitCase.logged << '\n' << context;
    // The state was saved as the window closed.
    EXPECT_NE(readFile(directory.path() / "calvora.state.xml").find("<MainWindow"), std::string::npos);
    if (!fails) {
        EXPECT_EQ(log.find("bad_alloc"), std::string::npos) << context;
        // The work stopped: ending it took less than the work had taken.
        double const acted = actedAt(run.out);
        ASSERT_GT(acted, 0.0) << context;
        EXPECT_LT(run.processorSeconds - acted, acted)
            << "processor seconds before acting " << acted << ", in all " << run.processorSeconds << '\n'
            << context;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CalvoraWorkbenchExit, CalvoraWorkbenchExit,
    ::testing::Values(
        ExitCase{"GenerationStopped", "generation-stop", 0,
                 {"status: Random request generation stopped; the request shown stays.\n", "jobs: 0\n"}, "",
                 "[info] Random request generation stopped; the request shown stays."},
        ExitCase{"GenerationEndedByExit", "generation-exit", 0, {}, "",
                 "[info] Random request generation stopped as the window closed."},
        ExitCase{"GenerationEndedByClosingTheWindow", "generation-close", 0, {}, "",
                 "[info] Random request generation stopped as the window closed."},
        ExitCase{"RunStopped", "run-stop", 0, {"status: Schedule computation took ", "jobs: 400\n"}, "",
                 "[info] Schedule computation took "},
        ExitCase{"RunEndedByExit", "run-exit", 0, {}, "", "[info] schedule() was called."},
        ExitCase{"RunEndedByClosingTheWindow", "run-close", 0, {}, "", "[info] schedule() was called."},
        // Memory the generation cannot get: the record with the stack trace.
        ExitCase{"GenerationFailingOnceClosed", "generation-fails", 1, {},
                 "Random request generation failed after the window was closed: std::bad_alloc\n",
                 "[error] Exception thrown: std::bad_alloc\n 0# "},
        ExitCase{"RunFailingOnceClosed", "run-fails", 1, {},
                 "Schedule computation failed after the window was closed: The scheduler refused the request: ",
                 "[error] The scheduler refused the request: "}),
    [](::testing::TestParamInfo<ExitCase> const& a_info) { return std::string(a_info.param.name); });

}  // namespace
