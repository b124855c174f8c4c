/*
 * Runs the program as a real child process, so that tests can send it signals and see how it ends.
 * The constructor forks and executes it, and the other methods poll by its process id. Once
 * waitForEnd() has reaped the child, the destructor leaves that id alone.
 */
#include "BackgroundRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "testSupport/instrumentedBuild.h"

namespace zqVeltrinRunnerTest {

BackgroundRun::BackgroundRun(bool a_closedPipeAsOutput) {
    int pipeEnds[2] = {-1, -1};
    if (a_closedPipeAsOutput && ::pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "pipe failed";
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        int const input = ::open("/dev/null", O_RDONLY);
        int const output =
            a_closedPipeAsOutput ? pipeEnds[1] : ::open("run.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int const error = ::open("run.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(input, STDIN_FILENO);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(error, STDERR_FILENO);
        // The child must drop its own copy of the read end, or the pipe would still have a reader
        // and writes to it would not fail.
        if (a_closedPipeAsOutput) {
            ::close(pipeEnds[0]);
        }
        ::execl(ZQVELTRINRUNNER_EXECUTABLE, ZQVELTRINRUNNER_EXECUTABLE, "-i", "site.cfg",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The parent closes both ends too: with its read end open the pipe would not count as broken.
    if (a_closedPipeAsOutput) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
    }
}

BackgroundRun::~BackgroundRun() {
    if (m_pid > 0 && !m_ended) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void BackgroundRun::signal(int a_signal) { ::kill(m_pid, a_signal); }

bool BackgroundRun::waitUntilTaken(int a_signal) {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (isPending(a_signal)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int BackgroundRun::waitForEnd(int a_seconds) {
    auto const deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(a_seconds * testSupport::INSTRUMENTED_SLOWDOWN);
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        // On a timeout m_ended stays false, so the destructor still kills and reaps the child.
        if (std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_ended = true;
    return status;
}

bool BackgroundRun::isPending(int a_signal) const {
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("ShdPnd:", 0) == 0) {
            unsigned long long const pending = std::stoull(line.substr(7), nullptr, 16);
            // Signal n is bit n - 1: for SIGINT, 2, a mask of 0x2 shifted right by 1 gives 1.
            return (pending >> (a_signal - 1) & 1u) != 0;
        }
    }
    // A process that is gone has no status file and so counts as having nothing pending.
    return false;
}

}  // namespace zqVeltrinRunnerTest
