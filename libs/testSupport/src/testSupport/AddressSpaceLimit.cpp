#include "testSupport/AddressSpaceLimit.h"

#include <cerrno>
#include <exception>
#include <fstream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testSupport/instrumentedBuild.h"

namespace testSupport {

namespace {

std::string textOf(std::function<std::string()> const& a_work) {
    try {
        return a_work();
    } catch (std::exception const& exception) {
        return std::string("exception: ") + exception.what();
    } catch (...) {
        return "exception";
    }
}

void writeAll(int a_descriptor, std::string const& a_text) {
    for (std::size_t at = 0; at < a_text.size();) {
        ssize_t const written = ::write(a_descriptor, a_text.data() + at, a_text.size() - at);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        at += static_cast<std::size_t>(written);
    }
}

}  // namespace

std::string runWithAddressSpaceLimit(std::size_t a_headroom, std::function<std::string()> const& a_work) {
    if (INSTRUMENTED_BUILD) {
        return textOf(a_work);
    }
    int pipe[2] = {-1, -1};
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        return "pipe failed";
    }
    pid_t const child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + a_headroom;
        if (::setrlimit(RLIMIT_AS, &limit) != 0) {
            writeAll(pipe[1], "setrlimit failed");
            ::_exit(1);
        }
        writeAll(pipe[1], textOf(a_work));
        ::_exit(0);
    }
    ::close(pipe[1]);
    if (child < 0) {
        ::close(pipe[0]);
        return "fork failed";
    }
    std::string text;
    char block[4096];
    for (ssize_t nmbRead; (nmbRead = ::read(pipe[0], block, sizeof block)) != 0;) {
        if (nmbRead > 0) {
            text.append(block, static_cast<std::size_t>(nmbRead));
        } else if (errno != EINTR) {
            break;
        }
    }
    ::close(pipe[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status));
    }
    return text;
}

}  // namespace testSupport
