#pragma once

#include <string>
#include <vector>

#include <sys/types.h>
#include <termios.h>

namespace testSupport {

// A program with a pseudo-terminal as its controlling terminal and standard
// output, and by default as its standard input; the test plays the user on the
// terminal's other side. The program starts with the default dispositions of
// the terminal's signals, whatever the test runner set.
class TerminalProcess {
public:
    enum class Input {
        Terminal,
        DevNull,
        Pipe  // a_pipedText, then the end of input
    };

    // a_command: the program's path and its arguments.
    explicit TerminalProcess(std::vector<std::string> const& a_command, Input a_input = Input::Terminal,
                             std::string const& a_pipedText = std::string());
    ~TerminalProcess();
    TerminalProcess(TerminalProcess const&) = delete;
    TerminalProcess& operator=(TerminalProcess const&) = delete;

    // Reads the program's output until it contains the text; false when it
    // did not within 20 s.
    bool waitForOutput(std::string const& a_text);
    void type(std::string const& a_keys);
    void signal(int a_signal);
    bool isRunning();
    // Waits for the end; returns the wait status, or -1 (a test failure) when
    // the program did not end within 20 s.
    int waitForEnd();

    // Everything the program wrote, line ends as "\n".
    std::string output() const;
    struct termios settings() const;
    struct termios const& initialSettings() const { return m_initialSettings; }

private:
    // Takes what the program wrote within the time; false when there was nothing.
    bool readOutput(int a_milliseconds);

    int m_master = -1;
    int m_slave = -1;
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_ended = false;
    struct termios m_initialSettings {};
    std::string m_output;
};

}  // namespace testSupport
