#pragma once

#include <sys/types.h>

namespace zqVeltrinRunnerTest {

// The program started on site.cfg in the working directory, on /dev/null with
// its output in run.out and run.err, or with its standard output a pipe that
// nobody reads. The destructor kills a program that was not waited for.
class BackgroundRun {
public:
    explicit BackgroundRun(bool a_closedPipeAsOutput = false);
    ~BackgroundRun();
    BackgroundRun(BackgroundRun const&) = delete;
    BackgroundRun& operator=(BackgroundRun const&) = delete;

    void signal(int a_signal);
    // Waits until no thread of the program has the signal pending any more, so
    // that a further one is not merged into it; false when that took 20 s.
    bool waitUntilTaken(int a_signal);
    // The wait status, or -1 when it did not end in time.
    int waitForEnd(int a_seconds = 60);

private:
    // The process-wide pending set of /proc/<pid>/status ("ShdPnd:", hexadecimal).
    bool isPending(int a_signal) const;

    pid_t m_pid = -1;
    bool m_ended = false;
};

}  // namespace zqVeltrinRunnerTest
