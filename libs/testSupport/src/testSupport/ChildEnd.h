#pragma once

#include <functional>
#include <string>

namespace testSupport {

// What a child process wrote into its pipe and how it ended.
struct ChildEnd {
    // Forks a child that runs a_child with the writing end of a pipe (a
    // descriptor that exec closes); a child that returns from it exits with
    // 127. The parent reads everything written into the pipe until every
    // writer has closed it, retrying reads that a signal interrupts, then
    // waits for the child. Throws std::runtime_error where the pipe or the
    // child cannot be made.
    //
    // The child of a process that runs threads may only make calls that are
    // safe after fork (no allocation, no lock): a test makes what it needs
    // before, unless it runs no other thread meanwhile.
    static ChildEnd of(std::function<void(int a_pipe)> const& a_child);

    std::string output;
    int status = 0;  // as waitpid gives it

    // Exited with 0.
    bool succeeded() const;
    // The exit code, or -1 where a signal ended it.
    int exitCode() const;
    // How it ended where it did not succeed ("the child was ended by signal
    // 9", "the child ended with exit code 127"); empty where it did.
    std::string describeFailure() const;
};

}  // namespace testSupport
