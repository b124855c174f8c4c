/*
 * Runs a function in a forked child, gathers what it writes into a pipe and decodes its wait
 * status. The parent closes its own writing end before it reads, or the read would never meet the
 * end of the file. The queries then work on the stored status alone.
 */
#include "testSupport/ChildEnd.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace testSupport {

bool ChildEnd::succeeded() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

int ChildEnd::exitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

std::string ChildEnd::describeFailure() const {
    if (WIFSIGNALED(status)) {
        return "the child was ended by signal " + std::to_string(WTERMSIG(status));
    }
    if (!succeeded()) {
        return "the child ended with exit code " + std::to_string(exitCode());
    }
    return "";
}

ChildEnd ChildEnd::of(std::function<void(int a_pipe)> const& a_child) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_t const child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        ::close(ends[0]);
        a_child(ends[1]);
        ::_exit(127);
    }
    ::close(ends[1]);
    ChildEnd end;
    char block[4096];
    for (;;) {
        ssize_t const length = ::read(ends[0], block, sizeof block);
        if (length > 0) {
            end.output.append(block, static_cast<std::size_t>(length));
        } else if (length == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(ends[0]);
    // Comes after the reading: a child that fills the pipe blocks until someone drains it, so
    // waiting first could leave both processes stuck.
    while (::waitpid(child, &end.status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("waitpid failed");
        }
    }
    return end;
}

}  // namespace testSupport
