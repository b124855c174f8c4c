#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include "scheduler/model/Parameters.h"
#include "testSupport/TemporaryDirectory.h"

namespace dorvanTest {

namespace fs = boost::filesystem;

// A fresh directory below the given one (by default the test's working
// directory). Tests make files in it immutable or unwritable, so it takes
// those marks off before it is removed.
class TemporaryDirectory : public testSupport::TemporaryDirectory {
public:
    explicit TemporaryDirectory(fs::path const& a_parent = fs::current_path());
    ~TemporaryDirectory();
};

struct RunResult {
    int exitCode = -1;
    int signal = 0;  // the signal that ended the process, 0 when it exited
    std::string out;
    std::string err;
    double seconds = 0.0;
};

// Runs the built program with the arguments (each quoted) in the directory.
// A wrapper, shell text put before the program, runs it under another
// identity or in another mount namespace.
RunResult runDorvan(std::vector<std::string> const& a_arguments, fs::path const& a_workingDirectory,
                    std::string const& a_wrapper = "");

// The built program running in the background, for tests that signal it or
// start a second run beside it. Its output goes to files; the destructor
// kills a process that was not waited for.
class DorvanProcess {
public:
    // With a_closedStdout the standard output is a pipe whose reading end is
    // closed, so every write to it fails with EPIPE.
    DorvanProcess(std::vector<std::string> const& a_arguments, fs::path const& a_workingDirectory,
                  bool a_closedStdout = false);
    ~DorvanProcess();
    DorvanProcess(DorvanProcess const&) = delete;
    DorvanProcess& operator=(DorvanProcess const&) = delete;

    void signal(int a_signal);
    // Waits until the process has taken the signal (or ended), so that a
    // further one is not merged into it; false after 20 s.
    bool waitUntilTaken(int a_signal) const;
    // Waits for the end (killing the process after the timeout); exitCode is
    // -1 when it did not exit normally.
    RunResult wait(double a_timeoutSeconds);

private:
    int m_pid = -1;
    fs::path m_out;
    fs::path m_err;
    double m_startSeconds = 0.0;
};

// Polls the condition until it holds (true) or the timeout has passed (false).
bool waitUntil(std::function<bool()> const& a_condition, double a_timeoutSeconds);

// The regular files below the directory, as generic paths relative to it.
std::set<std::string> listFiles(fs::path const& a_directory);

// Parameters the engine can run now: list scheduling without local search.
scheduler::Parameters listSchedulingParameters(unsigned a_nmbInitialSolutions);

void writeText(fs::path const& a_file, std::string const& a_text);
std::string readText(fs::path const& a_file);

}  // namespace dorvanTest
