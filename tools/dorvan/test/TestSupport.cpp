/*
 * These helpers let tests run the built program and look at what it leaves behind. runDorvan goes
 * through a shell and blocks until the end, while DorvanProcess spawns the program directly, so
 * signals reach it and not a shell. Both send output to uniquely named files, read them back with
 * readText once the program has ended, and remove them afterwards. In DorvanProcess, m_pid is
 * positive only while there is a child still to be reaped; signal, wait and the destructor all
 * rely on that. Timeouts are measured on the steady clock.
 */
#include "TestSupport.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>

namespace dorvanTest {

namespace {

// Makes one shell word of any text. Nothing is special inside single quotes except the quote
// itself, so each one closes the word, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'. An empty text gives '', which still counts as an argument.
std::string quoted(std::string const& a_text) {
    std::string result = "'";
    for (char const character : a_text) {
        result += character == '\'' ? std::string("'\\''") : std::string(1, character);
    }
    return result + "'";
}

}  // namespace

TemporaryDirectory::TemporaryDirectory(fs::path const& a_parent)
    : testSupport::TemporaryDirectory("dorvan-test-", a_parent) {}

// This body runs before the base class destructor, while the directory still exists. The immutable
// mark has to go first, because chmod fails on an immutable file. Error output is discarded, since
// chattr is not supported on every file system.
TemporaryDirectory::~TemporaryDirectory() {
    std::system(("chattr -R -i " + quoted(path().string()) + " 2>/dev/null").c_str());
    std::system(("chmod -R u+rwx " + quoted(path().string()) + " 2>/dev/null").c_str());
}

RunResult runDorvan(std::vector<std::string> const& a_arguments, fs::path const& a_workingDirectory,
                    std::string const& a_wrapper) {
    // The paths must be absolute: the shell opens the redirections after its cd, so relative ones
    // would land in a_workingDirectory and readText would look elsewhere.
    fs::path const out = fs::absolute(fs::unique_path("dorvan-stdout-%%%%-%%%%"));
    fs::path const err = fs::absolute(fs::unique_path("dorvan-stderr-%%%%-%%%%"));
    // Joined with &&, so a failing cd skips the program and the shell's own non-zero status
    // becomes the exit code. The wrapper is left unquoted because it may consist of several shell
    // words.
    std::string command =
        "cd " + quoted(a_workingDirectory.string()) + " && " + a_wrapper + " " + quoted(DORVAN_EXECUTABLE);
    for (std::string const& argument : a_arguments) {
        command += " " + quoted(argument);
    }
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    auto const start = std::chrono::steady_clock::now();
    int const status = std::system(command.c_str());
    RunResult result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The status is that of the shell, which passes on the program's exit code.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readText(out);
    result.err = readText(err);
    fs::remove(out);
    fs::remove(err);
    return result;
}

namespace {

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

DorvanProcess::DorvanProcess(std::vector<std::string> const& a_arguments, fs::path const& a_workingDirectory,
                             bool a_closedStdout)
    : m_out(fs::absolute(fs::unique_path("dorvan-stdout-%%%%-%%%%"))),
      m_err(fs::absolute(fs::unique_path("dorvan-stderr-%%%%-%%%%"))) {
    std::vector<std::string> words{DORVAN_EXECUTABLE};
    words.insert(words.end(), a_arguments.begin(), a_arguments.end());
    // The pointers refer into the strings of words, which must therefore stay alive and unchanged
    // until posix_spawn has returned. The list ends with a null pointer, as exec requires.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out the file actions in the order they were added, before it executes the
    // program.
    posix_spawn_file_actions_addchdir_np(&actions, a_workingDirectory.c_str());
    int pipeEnds[2] = {-1, -1};
    if (a_closedStdout) {
        if (::pipe(pipeEnds) != 0) {
            throw std::runtime_error("pipe failed");
        }
        ::close(pipeEnds[0]);
        // The write end becomes descriptor 1 and its original number is closed, so the program
        // sees an ordinary standard output. The read end is already closed here, before the spawn,
        // so no process holds a reader.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
        writeText(m_out, "");
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The program gets the default dispositions, whatever the test runner set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    // Ignored signals stay ignored across exec, so without this a runner that ignores SIGINT would
    // make the program deaf to it.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    // The signal mask is inherited too; an empty one keeps signals from staying blocked in the
    // program.
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without these flags posix_spawn disregards both sets.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    m_startSeconds = nowSeconds();
    // The error number is the return value; errno is not used.
    int const error = posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (a_closedStdout) {
        ::close(pipeEnds[1]);
    }
    if (error != 0) {
        m_pid = -1;
        throw std::runtime_error("posix_spawn failed");
    }
}

// A child still running is killed and then reaped, so that no zombie remains. The files are
// removed with an error code because a destructor must not throw.
DorvanProcess::~DorvanProcess() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    boost::system::error_code ignored;
    fs::remove(m_out, ignored);
    fs::remove(m_err, ignored);
}

void DorvanProcess::signal(int a_signal) {
    if (m_pid > 0) {
        ::kill(m_pid, a_signal);
    }
}

bool DorvanProcess::waitUntilTaken(int a_signal) const {
    double const end = nowSeconds() + 20.0;
    for (;;) {
        bool pending = false;
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            // ShdPnd is a hexadecimal mask of the signals pending for the whole process, with
            // signal n at bit n-1. For SIGTERM (15) the pending mask is 4000, and shifted right by
            // 14 it gives 1. If the status file cannot be opened, no line is read and the signal
            // counts as taken.
            if (line.rfind("ShdPnd:", 0) == 0) {
                pending = (std::stoull(line.substr(7), nullptr, 16) >> (a_signal - 1) & 1u) != 0;
            }
        }
        if (!pending) {
            return true;
        }
        if (nowSeconds() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Polls without blocking so that the timeout can be checked between attempts. An exit with code 3
// gives exitCode 3 and signal 0; an end by SIGKILL from elsewhere gives -1 and 9. Once the child
// is reaped the loop is skipped, so a further call returns at once with exitCode -1 and the same
// output files read again.
RunResult DorvanProcess::wait(double a_timeoutSeconds) {
    RunResult result;
    double const end = nowSeconds() + a_timeoutSeconds;
    int status = 0;
    while (m_pid > 0) {
        pid_t const done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            // The system may reuse the number of a reaped process, so it is forgotten at once;
            // signal and the destructor then do nothing.
            m_pid = -1;
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        } else if (nowSeconds() >= end) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    result.seconds = nowSeconds() - m_startSeconds;
    result.out = readText(m_out);
    result.err = readText(m_err);
    return result;
}

bool waitUntil(std::function<bool()> const& a_condition, double a_timeoutSeconds) {
    double const end = nowSeconds() + a_timeoutSeconds;
    // The condition is tested before the time, so it is evaluated at least once even with a
    // timeout of 0, and once more after the last sleep.
    while (!a_condition()) {
        if (nowSeconds() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::set<std::string> listFiles(fs::path const& a_directory) {
    // A running program renames its temporary files into place: an entry may
    // vanish while the walk passes it, and the walk then starts again.
    for (unsigned attempt = 1;; ++attempt) {
        try {
            // Declared inside the try block, so each new walk starts empty and keeps no names from
            // an abandoned one.
            std::set<std::string> files;
            for (fs::recursive_directory_iterator it(a_directory), end; it != end; ++it) {
                if (fs::is_regular_file(it->path())) {
                    files.insert(fs::relative(it->path(), a_directory).generic_string());
                }
            }
            return files;
        } catch (fs::filesystem_error const& a_error) {
            // Other errors are passed on at once. A directory that does not exist gives the same
            // code as a vanished entry, so it is thrown only after 100 attempts.
            if (attempt == 100 || a_error.code() != boost::system::errc::no_such_file_or_directory) {
                throw;
            }
        }
    }
}

scheduler::Parameters listSchedulingParameters(unsigned a_nmbInitialSolutions) {
    scheduler::Parameters parameters;
    parameters.m_constructionHeuristicParameters.m_method =
        scheduler::ConstructionHeuristicParameters::Method::ListScheduling;
    parameters.m_performHillClimbing = false;
    parameters.m_performSimulatedAnnealing = false;
    parameters.m_nmbInitialSolutions = a_nmbInitialSolutions;
    return parameters;
}

void writeText(fs::path const& a_file, std::string const& a_text) {
    std::ofstream file(a_file.string(), std::ios::binary);
    file << a_text;
}

// Binary mode keeps the bytes as written. A file that is empty or cannot be opened gives an empty
// string.
std::string readText(fs::path const& a_file) {
    std::ifstream file(a_file.string(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace dorvanTest
