// Runs the keyboard probe program with a pseudo-terminal as its controlling
// terminal, standard output and (in most cases) standard input, and plays the
// user on the terminal's other side.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

enum class Input { Terminal, DevNull, Pipe };

// Generous bounds that only keep a broken run from hanging the test.
constexpr auto PATIENCE = std::chrono::seconds(20);

class Probe {
public:
    Probe(char const* a_mode, Input a_input, std::string const& a_pipedText = std::string()) {
        if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "openpty failed";
            return;
        }
        ::tcgetattr(m_slave, &m_initialSettings);
        int pipeEnds[2] = {-1, -1};
        if (a_input == Input::Pipe) {
            // The text is in the pipe and its writing end closed before the probe starts.
            if (::pipe(pipeEnds) != 0 || ::write(pipeEnds[1], a_pipedText.data(), a_pipedText.size()) !=
                                             static_cast<ssize_t>(a_pipedText.size())) {
                ADD_FAILURE() << "pipe failed";
                return;
            }
            ::close(pipeEnds[1]);
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(m_master);
            for (int const signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
                ::signal(signalNumber, SIG_DFL);
            }
            if (::login_tty(m_slave) != 0) {
                ::_exit(126);
            }
            if (a_input == Input::Pipe) {
                ::dup2(pipeEnds[0], STDIN_FILENO);
                ::close(pipeEnds[0]);
            } else if (a_input == Input::DevNull) {
                int const devNull = ::open("/dev/null", O_RDONLY);
                ::dup2(devNull, STDIN_FILENO);
                ::close(devNull);
            }
            ::execl(KEYBOARD_PROBE, KEYBOARD_PROBE, a_mode, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (a_input == Input::Pipe) {
            ::close(pipeEnds[0]);
        }
    }

    ~Probe() {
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

    // Reads the probe's output until it contains the text.
    bool waitForOutput(std::string const& a_text) {
        auto const deadline = std::chrono::steady_clock::now() + PATIENCE;
        while (m_output.find(a_text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            readOutput(100);
        }
        return true;
    }

    void type(std::string const& a_keys) {
        ASSERT_EQ(::write(m_master, a_keys.data(), a_keys.size()), static_cast<ssize_t>(a_keys.size()));
    }

    void signal(int a_signal) { ::kill(m_pid, a_signal); }

    // Waits for the probe to end; returns its wait status.
    int waitForEnd() {
        auto const deadline = std::chrono::steady_clock::now() + PATIENCE;
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            readOutput(10);
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the probe did not end";
                return -1;
            }
        }
        m_ended = true;
        while (readOutput(0)) {
        }
        return status;
    }

    // Everything the probe wrote, line ends as "\n".
    std::string output() const {
        std::string text = m_output;
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }

    struct termios settings() const {
        struct termios current {};
        ::tcgetattr(m_slave, &current);
        return current;
    }

    struct termios const& initialSettings() const {
        return m_initialSettings;
    }

private:
    // Takes what the probe wrote within the time; false when there was nothing.
    bool readOutput(int a_milliseconds) {
        struct pollfd output {};
        output.fd = m_master;
        output.events = POLLIN;
        if (::poll(&output, 1, a_milliseconds) <= 0 || (output.revents & POLLIN) == 0) {
            return false;
        }
        char buffer[256];
        ssize_t const count = ::read(m_master, buffer, sizeof buffer);
        if (count <= 0) {
            return false;
        }
        m_output.append(buffer, static_cast<std::size_t>(count));
        return true;
    }

    int m_master = -1;
    int m_slave = -1;
    pid_t m_pid = -1;
    bool m_ended = false;
    struct termios m_initialSettings {};
    std::string m_output;
};

::testing::AssertionResult sameSettings(struct termios const& a_expected, struct termios const& a_actual) {
    if (a_expected.c_lflag != a_actual.c_lflag || a_expected.c_iflag != a_actual.c_iflag ||
        a_expected.c_oflag != a_actual.c_oflag || a_expected.c_cc[VMIN] != a_actual.c_cc[VMIN] ||
        a_expected.c_cc[VTIME] != a_actual.c_cc[VTIME]) {
        return ::testing::AssertionFailure()
               << "terminal settings differ: c_lflag " << std::hex << a_expected.c_lflag << " / " << a_actual.c_lflag;
    }
    return ::testing::AssertionSuccess();
}

struct TerminalEnd {
    char const* description;
    std::function<void(Probe&)> act;
    std::string expectedOutput;
    std::function<bool(int)> expectedStatus;
};

TEST(Keyboard, TerminalReadsKeysWithoutEchoAndIsRestoredOnEveryExit) {
    std::vector<TerminalEnd> const cases = {
        {"key, then normal exit", [](Probe& a_probe) { a_probe.type("k"); }, "ready 0\nkey k pending 0\n",
         [](int a_status) { return WIFEXITED(a_status) && WEXITSTATUS(a_status) == 0; }},
        {"Ctrl-C", [](Probe& a_probe) { a_probe.type("\x03"); }, "ready 0\n",
         [](int a_status) { return WIFSIGNALED(a_status) && WTERMSIG(a_status) == SIGINT; }},
        {"SIGTERM", [](Probe& a_probe) { a_probe.signal(SIGTERM); }, "ready 0\n",
         [](int a_status) { return WIFSIGNALED(a_status) && WTERMSIG(a_status) == SIGTERM; }},
    };
    for (auto const& terminalEnd : cases) {
        SCOPED_TRACE(terminalEnd.description);
        Probe probe("wait", Input::Terminal);
        ASSERT_TRUE((probe.initialSettings().c_lflag & (ICANON | ECHO)) == (ICANON | ECHO));
        ASSERT_TRUE(probe.waitForOutput("ready")) << probe.output();

        struct termios const during = probe.settings();
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_NE(during.c_lflag & ISIG, 0u);

        terminalEnd.act(probe);
        int const status = probe.waitForEnd();
        EXPECT_TRUE(terminalEnd.expectedStatus(status)) << "wait status " << status;
        // An echoed key would show up in the output.
        EXPECT_EQ(probe.output(), terminalEnd.expectedOutput);
        EXPECT_TRUE(sameSettings(probe.initialSettings(), probe.settings()));
    }
}

TEST(Keyboard, EndOfInputGivesNoKeyAndDoesNotWait) {
    Probe probe("drain", Input::DevNull);
    int const status = probe.waitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(probe.output(), "keys [] end 0 0 pressed 0\nterminal icanon 1 echo 1\n");
    EXPECT_TRUE(sameSettings(probe.initialSettings(), probe.settings()));
}

TEST(Keyboard, BytesOnAPipeAreKeysAndTheTerminalIsLeftAlone) {
    Probe probe("drain", Input::Pipe, "xs");
    int const status = probe.waitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(probe.output(), "keys [xs] end 0 0 pressed 0\nterminal icanon 1 echo 1\n");
    EXPECT_TRUE(sameSettings(probe.initialSettings(), probe.settings()));
}

}  // namespace
