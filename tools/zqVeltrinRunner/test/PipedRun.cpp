/*
 * Starts the built program through a shell and collects its exit code, both output streams and its
 * duration for the tests to check. Relative names resolve against the working directory, so a
 * SiteCopy must exist before these functions are called. The log settings must be written before
 * the run that is to use them.
 */
#include "PipedRun.h"

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace zqVeltrinRunnerTest {

namespace {

// Keeps blanks and shell characters in a path literal. The text itself must hold no single quote,
// which would end the quoting.
std::string quoted(std::string const& a_text) { return "'" + a_text + "'"; }

}  // namespace

void writeLogSettings() {
    SiteCopy::write("log.ini", "[Core]\nFilter=\"%Severity% >= info\"\n[Sinks.File]\nDestination=TextFile\n"
                               "FileName=\"run.log\"\nAutoFlush=true\n");
}

RunResult run(std::string const& a_arguments, std::string const& a_inputPrefix, std::string const& a_inputSuffix) {
    // The capture files lie beside the working directory, so they add no entry to the site under
    // test.
    fs::path const out = fs::absolute(fs::unique_path("../runner-out-%%%%-%%%%"));
    fs::path const err = fs::absolute(fs::unique_path("../runner-err-%%%%-%%%%"));
    std::string const command = a_inputPrefix + quoted(ZQVELTRINRUNNER_EXECUTABLE) + " " + a_arguments + " " +
                                a_inputSuffix + " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    auto const start = std::chrono::steady_clock::now();
    int const status = std::system(command.c_str());
    RunResult result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // std::system returns a wait status, not an exit code: an exit with 1 is typically the status
    // 256, which WEXITSTATUS turns back into 1. An end by a signal gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = SiteCopy::read(out);
    result.err = SiteCopy::read(err);
    fs::remove(out);
    fs::remove(err);
    return result;
}

std::vector<std::string> outputEntries() {
    std::vector<std::string> entries;
    for (fs::directory_iterator entry("output"), end; entry != end; ++entry) {
        entries.push_back(entry->path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool endsWith(std::string const& a_text, std::string const& a_end) {
    // The size is compared first because the subtraction is unsigned and would wrap for a text
    // shorter than the end.
    return a_text.size() >= a_end.size() && a_text.compare(a_text.size() - a_end.size(), a_end.size(), a_end) == 0;
}

}  // namespace zqVeltrinRunnerTest
