// The end of a run (base::StandardOutput::checkAtEnd, through
// base::Interruption::signalAtEnd): a stop signal that has arrived but that
// no thread has taken yet, as one that comes while the program returns from
// its work, stops the run all the same: 128 plus its number, and a last line
// on standard error that says so, and the log's record of it. Without one the
// run keeps its code and says nothing of a stop.
#include <pthread.h>

#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/run/Interruption.h"
#include "base/run/StandardOutput.h"
#include "testSupport/LogCapture.h"

namespace interruptionTest {

namespace {

// The last line of a text, without its line end.
std::string lastLine(std::string const& a_text) {
    std::string const text = !a_text.empty() && a_text.back() == '\n' ? a_text.substr(0, a_text.size() - 1) : a_text;
    return text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
}

// The run's end with a_signal (0: none) pending for the calling thread, held
// back there as the programs hold back the stop signals everywhere; the
// exit code, what it wrote on standard error and the records of its log.
struct End {
    int exitCode;
    std::string error;
    std::vector<std::string> records;
};

End endWithPending(int a_signal, int a_exitCode) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, a_signal == 0 ? SIGTERM : a_signal);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &signals, &before);
    if (a_signal != 0) {
        ::pthread_kill(::pthread_self(), a_signal);
    }
    testSupport::LogCapture const log;
    testing::internal::CaptureStderr();
    int const exitCode = base::StandardOutput::checkAtEnd(a_exitCode);
    std::string const error = testing::internal::GetCapturedStderr();
    base::Interruption::reset();
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return {exitCode, error, log.lines()};
}

}  // namespace

TEST(InterruptionAtTheEnd, ASignalNotTakenYetStopsTheRunAsItEnds) {
    for (int const signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (int const exitCode : {0, 1}) {
            std::string const name = std::string(base::Interruption::getSignalName(signal)) + ", run ending with " +
                                     std::to_string(exitCode);
            End const end = endWithPending(signal, exitCode);
            EXPECT_EQ(end.exitCode, 128 + signal) << name;
            std::regex const said(std::string("Stopped by ") + base::Interruption::getSignalName(signal) +
                                  "; (nothing was saved|saved '.*'|saved [0-9]+ files \\('.*' and [0-9]+ more\\))\\.");
            EXPECT_TRUE(std::regex_match(lastLine(end.error), said)) << name << ": " << end.error;
            EXPECT_EQ(end.records, std::vector<std::string>{"error base: " + lastLine(end.error)}) << name;
        }
    }
}

TEST(InterruptionAtTheEnd, WithoutASignalTheRunKeepsItsCodeAndSaysNothingOfAStop) {
    for (int const exitCode : {0, 1, 2}) {
        End const end = endWithPending(0, exitCode);
        EXPECT_EQ(end.exitCode, exitCode);
        EXPECT_EQ(end.error, "");
        EXPECT_EQ(end.records, std::vector<std::string>{});
    }
}

}  // namespace interruptionTest
