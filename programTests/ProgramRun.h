#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include "testSupport/SiteCopy.h"
#include "testSupport/ThreadTurns.h"

namespace programTest {

struct Run {
    int exitCode = -1;  // -1 when the program did not exit normally
    int signal = 0;     // the signal that ended it, 0 when it exited
    bool stoodStill = false;  // killed for doing nothing for too long (Process::waitWhileWorking)
    std::string out;
    std::string err;
};

// A program started by a shell command in a directory, with no standard input
// (or the file a_standardInput, opened before the shell starts); its output
// goes through files below a_outputDirectory (stdout.txt and stderr.txt,
// copied from pipes as it comes, so that a limit on the program's files does
// not bound them). The shell gives way to the command (exec), so
// signals reach the program itself. The program gets the default dispositions
// of SIGINT, SIGTERM, SIGPIPE and SIGXFSZ and, when given, a file-size limit
// in bytes. Files given as a_inherited are open (for reading) on the
// descriptors named, above 2, when the program starts, as a caller of it may
// leave them.
class Process {
public:
    using Inherited = std::vector<std::pair<int, boost::filesystem::path>>;

    Process(boost::filesystem::path const& a_directory, std::string const& a_command,
            boost::filesystem::path const& a_outputDirectory, rlim_t a_fileSizeLimit = RLIM_INFINITY,
            boost::filesystem::path const& a_standardInput = "/dev/null", Inherited const& a_inherited = {})
        : m_out(a_outputDirectory / "stdout.txt"), m_err(a_outputDirectory / "stderr.txt") {
        std::string const line = "cd '" + a_directory.string() + "' && exec " + a_command;
        int out[2] = {-1, -1};
        int err[2] = {-1, -1};
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            if (a_fileSizeLimit != RLIM_INFINITY) {
                struct rlimit const limit {a_fileSizeLimit, a_fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            for (int const signal : {SIGINT, SIGTERM, SIGPIPE, SIGXFSZ}) {
                ::signal(signal, SIG_DFL);
            }
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            int const in = ::open(a_standardInput.c_str(), O_RDONLY);
            if (in < 0) {
                ::_exit(127);
            }
            ::dup2(in, 0);
            if (in != 0) {
                ::close(in);
            }
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            for (auto const& [descriptor, file] : a_inherited) {
                int const opened = ::open(file.c_str(), O_RDONLY);
                if (opened < 0 || descriptor <= 2) {
                    ::_exit(127);
                }
                if (opened != descriptor) {
                    ::dup2(opened, descriptor);
                    ::close(opened);
                }
            }
            ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        m_copy = std::thread(copyOutput, out[0], err[0], m_out, m_err);
    }
    ~Process() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_copy.joinable()) {
            m_copy.join();
        }
    }
    Process(Process const&) = delete;
    Process& operator=(Process const&) = delete;

    void signal(int a_signal) const { ::kill(m_pid, a_signal); }
    // Waits until the program has taken the signal (it is no longer pending),
    // so that a further one is not merged into it; false after the timeout.
    bool waitUntilTaken(int a_signal, double a_timeoutSeconds = 60.0) const {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(a_timeoutSeconds);
        while (isPending(a_signal)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    pid_t id() const { return m_pid; }
    // Whether it has ended (it is left for wait to collect).
    bool hasEnded() const {
        siginfo_t info{};
        return m_pid > 0 && ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == m_pid;
    }

    // Waits for the end as long as the program works, however slowly a busy
    // machine lets it (testSupport::ThreadTurns::look: a thread of it runs,
    // waits for a processor or for the disk); one whose threads all slept or
    // were stopped for a_stillSeconds, or that still runs after the timeout,
    // is killed (signal SIGKILL), the first noted as stood still.
    Run waitWhileWorking(double a_stillSeconds, double a_timeoutSeconds) {
        auto const start = std::chrono::steady_clock::now();
        auto lastWork = start;
        testSupport::ThreadTurns turns(m_pid);
        bool stoodStill = false;
        while (!hasEnded() &&
               std::chrono::steady_clock::now() - start < std::chrono::duration<double>(a_timeoutSeconds)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            auto const now = std::chrono::steady_clock::now();
            if (turns.look()) {
                lastWork = now;
            } else if (now - lastWork >= std::chrono::duration<double>(a_stillSeconds)) {
                stoodStill = true;
                break;
            }
        }
        Run run = wait(0.0);
        run.stoodStill = stoodStill;
        return run;
    }

    // Waits for the end; a program still running after the timeout is killed
    // (signal SIGKILL).
    Run wait(double a_timeoutSeconds = 60.0) {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(a_timeoutSeconds);
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_pid = -1;
        m_copy.join();
        Run run;
        if (WIFEXITED(status)) {
            // 128 plus the signal's number: a program that a signal stopped
            // (or a shell that reports one ended by a signal).
            int const code = WEXITSTATUS(status);
            if (code > 128 && code < 160) {
                run.signal = code - 128;
            } else {
                run.exitCode = code;
            }
        } else if (WIFSIGNALED(status)) {
            run.signal = WTERMSIG(status);
        }
        run.out = testSupport::SiteCopy::read(m_out);
        run.err = testSupport::SiteCopy::read(m_err);
        return run;
    }

private:
    // Whether the signal is in the process-wide pending set of
    // /proc/<pid>/status ("ShdPnd:", hexadecimal).
    bool isPending(int a_signal) const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("ShdPnd:", 0) == 0) {
                unsigned long long const pending = std::stoull(line.substr(7), nullptr, 16);
                return (pending >> (a_signal - 1) & 1u) != 0;
            }
        }
        return false;
    }

    // Copies both pipes into the files until both are closed.
    static void copyOutput(int a_out, int a_err, boost::filesystem::path const& a_outFile,
                           boost::filesystem::path const& a_errFile) {
        struct pollfd pipes[2] = {{a_out, POLLIN, 0}, {a_err, POLLIN, 0}};
        int const files[2] = {::open(a_outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644),
                              ::open(a_errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
        for (int nmbOpen = 2; nmbOpen > 0;) {
            if (::poll(pipes, 2, -1) < 0) {
                continue;
            }
            for (int k = 0; k < 2; ++k) {
                if (pipes[k].fd < 0 || pipes[k].revents == 0) {
                    continue;
                }
                char buffer[4096];
                ssize_t const size = ::read(pipes[k].fd, buffer, sizeof buffer);
                if (size > 0) {
                    [[maybe_unused]] ssize_t const written = ::write(files[k], buffer, static_cast<std::size_t>(size));
                } else if (size == 0 || errno != EINTR) {
                    ::close(pipes[k].fd);
                    pipes[k].fd = -1;
                    --nmbOpen;
                }
            }
        }
        ::close(files[0]);
        ::close(files[1]);
    }

    boost::filesystem::path m_out;
    boost::filesystem::path m_err;
    pid_t m_pid = -1;
    std::thread m_copy;
};

// Runs the shell command in the directory, with no standard input, killed
// after 60 s; its output goes through files below a_outputDirectory.
inline Run runIn(boost::filesystem::path const& a_directory, std::string const& a_command,
                 boost::filesystem::path const& a_outputDirectory, rlim_t a_fileSizeLimit = RLIM_INFINITY) {
    return Process(a_directory, a_command, a_outputDirectory, a_fileSizeLimit).wait();
}

inline std::string quoted(boost::filesystem::path const& a_path) { return "'" + a_path.string() + "'"; }

// The regular files below the directory.
inline std::vector<std::string> regularFiles(boost::filesystem::path const& a_directory) {
    std::vector<std::string> files;
    for (boost::filesystem::recursive_directory_iterator entry(a_directory), end; entry != end; ++entry) {
        if (boost::filesystem::is_regular_file(entry->symlink_status())) {
            files.push_back(entry->path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace programTest
