// Runs the keyboard probe program with a pseudo-terminal as its controlling
// terminal, standard output and (in most cases) standard input, and plays the
// user on the terminal's other side.

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testSupport/TerminalProcess.h"

namespace {

using Input = testSupport::TerminalProcess::Input;

// The keyboard probe in one of its modes.
class Probe : public testSupport::TerminalProcess {
public:
    // The piped text matters only with Input::Pipe, so the other cases leave it empty.
    Probe(char const* a_mode, Input a_input, std::string const& a_pipedText = std::string())
        : TerminalProcess({KEYBOARD_PROBE, a_mode}, a_input, a_pipedText) {}
};

::testing::AssertionResult sameSettings(struct termios const& a_expected, struct termios const& a_actual) {
    // Compares the flags field by field, along with VMIN and VTIME, which govern reads once
    // canonical mode is off. Control flags and line speeds are not compared.
    if (a_expected.c_lflag != a_actual.c_lflag || a_expected.c_iflag != a_actual.c_iflag ||
        a_expected.c_oflag != a_actual.c_oflag || a_expected.c_cc[VMIN] != a_actual.c_cc[VMIN] ||
        a_expected.c_cc[VTIME] != a_actual.c_cc[VTIME]) {
        // Only c_lflag is printed; if both values are equal, the difference lies in another of the
        // compared fields.
        return ::testing::AssertionFailure()
               << "terminal settings differ: c_lflag " << std::hex << a_expected.c_lflag << " / " << a_actual.c_lflag;
    }
    return ::testing::AssertionSuccess();
}

struct TerminalEnd {
    char const* description;
    std::function<void(Probe&)> act;
    std::string expectedOutput;
    // Gets the raw wait status, not an exit code, so that a normal exit can be told from death by
    // a signal.
    std::function<bool(int)> expectedStatus;
};

TEST(Keyboard, TerminalReadsKeysWithoutEchoAndIsRestoredOnEveryExit) {
    // Ctrl-C is typed as byte 3, which the terminal itself turns into SIGINT, whereas SIGTERM is
    // sent to the process. In both cases the probe must really die of the signal, not exit with a
    // code of its own.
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
        // The terminal has to start with line editing and echo on; otherwise finding them off
        // later would prove nothing.
        ASSERT_TRUE((probe.initialSettings().c_lflag & (ICANON | ECHO)) == (ICANON | ECHO));
        // The settings may be looked at only after "ready"; before that the probe may not have
        // changed them yet.
        ASSERT_TRUE(probe.waitForOutput("ready")) << probe.output();

        struct termios const during = probe.settings();
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
        // ISIG has to stay on while single keys are read, or Ctrl-C would arrive as a plain byte
        // and the second case could not end the probe.
        EXPECT_NE(during.c_lflag & ISIG, 0u);

        terminalEnd.act(probe);
        // The output and the restored settings are final only once the probe has ended, so this
        // wait comes before both comparisons.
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
    // The end of input yields an empty key list, and the probe still reports canonical mode and
    // echo as on.
    EXPECT_EQ(probe.output(), "keys [] end 0 0 pressed 0\nterminal icanon 1 echo 1\n");
    EXPECT_TRUE(sameSettings(probe.initialSettings(), probe.settings()));
}

TEST(Keyboard, BytesOnAPipeAreKeysAndTheTerminalIsLeftAlone) {
    Probe probe("drain", Input::Pipe, "xs");
    int const status = probe.waitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Both piped bytes come back as keys in their order, with no terminal mode switched for it.
    EXPECT_EQ(probe.output(), "keys [xs] end 0 0 pressed 0\nterminal icanon 1 echo 1\n");
    EXPECT_TRUE(sameSettings(probe.initialSettings(), probe.settings()));
}

}  // namespace
