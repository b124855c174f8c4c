/*
 * Runs a program on the slave side of a pseudo-terminal while the test holds the master side. What
 * the program writes gathers in m_output only while readOutput runs, which waitForOutput and
 * waitForEnd call in their loops, so output() shows just what these have taken so far. Once
 * isRunning has found the end, m_ended keeps the pid from being waited for again.
 */
#include "testSupport/TerminalProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <chrono>

#include <gtest/gtest.h>

namespace testSupport {

namespace {

// A generous bound that only keeps a broken run from hanging the test.
constexpr auto PATIENCE = std::chrono::seconds(20);

}  // namespace

TerminalProcess::TerminalProcess(std::vector<std::string> const& a_command, Input a_input,
                                 std::string const& a_pipedText) {
    if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty failed";
        return;
    }
    ::tcgetattr(m_slave, &m_initialSettings);
    int pipeEnds[2] = {-1, -1};
    if (a_input == Input::Pipe) {
        // The text is in the pipe and its writing end closed before the program starts.
        if (::pipe(pipeEnds) != 0 || ::write(pipeEnds[1], a_pipedText.data(), a_pipedText.size()) !=
                                         static_cast<ssize_t>(a_pipedText.size())) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        ::close(pipeEnds[1]);
    }
    // Built before the fork, as allocating memory in the child of a multithreaded process can
    // deadlock. The pointers lead into a_command's strings.
    std::vector<char*> argv;
    for (std::string const& word : a_command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(m_master);
        // An ignored signal would stay ignored across execv.
        for (int const signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
            ::signal(signalNumber, SIG_DFL);
        }
        if (::login_tty(m_slave) != 0) {
            ::_exit(126);
        }
        // Must follow login_tty, which puts the terminal on all three standard descriptors and
        // would replace this input.
        if (a_input == Input::Pipe) {
            ::dup2(pipeEnds[0], STDIN_FILENO);
            ::close(pipeEnds[0]);
        } else if (a_input == Input::DevNull) {
            int const devNull = ::open("/dev/null", O_RDONLY);
            ::dup2(devNull, STDIN_FILENO);
            ::close(devNull);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (a_input == Input::Pipe) {
        ::close(pipeEnds[0]);
    }
}

TerminalProcess::~TerminalProcess() {
    if (m_pid > 0 && !m_ended) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_master >= 0) {
        ::close(m_master);
    }
    if (m_slave >= 0) {
        ::close(m_slave);
    }
}

// Searches all output since the start, so a text that came earlier matches at once. The carriage
// returns are still in it, unlike in output().
bool TerminalProcess::waitForOutput(std::string const& a_text) {
    auto const deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (m_output.find(a_text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        readOutput(100);
    }
    return true;
}

// The terminal treats the bytes as keystrokes: "\x03" raises SIGINT in the program while the
// terminal's settings turn Ctrl-C into a signal.
void TerminalProcess::type(std::string const& a_keys) {
    ASSERT_EQ(::write(m_master, a_keys.data(), a_keys.size()), static_cast<ssize_t>(a_keys.size()));
}

void TerminalProcess::signal(int a_signal) { ::kill(m_pid, a_signal); }

bool TerminalProcess::isRunning() {
    if (!m_ended && ::waitpid(m_pid, &m_status, WNOHANG) == 0) {
        return true;
    }
    m_ended = true;
    return false;
}

int TerminalProcess::waitForEnd() {
    auto const deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (isRunning()) {
        // Reading while waiting keeps the program from blocking on a full terminal buffer, which
        // would delay its end.
        readOutput(10);
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the program did not end";
            return -1;
        }
    }
    // Takes what was written between the last read and the end.
    while (readOutput(0)) {
    }
    return m_status;
}

std::string TerminalProcess::output() const {
    std::string text = m_output;
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The test's own slave descriptor stays open, so the settings can be read after the program has
// ended too.
struct termios TerminalProcess::settings() const {
    struct termios current {};
    ::tcgetattr(m_slave, &current);
    return current;
}

bool TerminalProcess::readOutput(int a_milliseconds) {
    struct pollfd output {};
    output.fd = m_master;
    output.events = POLLIN;
    if (::poll(&output, 1, a_milliseconds) <= 0 || (output.revents & POLLIN) == 0) {
        return false;
    }
    // One call takes at most 256 bytes; callers loop for more.
    char buffer[256];
    ssize_t const count = ::read(m_master, buffer, sizeof buffer);
    if (count <= 0) {
        return false;
    }
    m_output.append(buffer, static_cast<std::size_t>(count));
    return true;
}

}  // namespace testSupport
