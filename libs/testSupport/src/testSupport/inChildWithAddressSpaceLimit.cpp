#include "testSupport/inChildWithAddressSpaceLimit.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <optional>
#include <stdexcept>

#include "testSupport/AddressSpaceLimit.h"
#include "testSupport/instrumentedBuild.h"

namespace testSupport {

namespace {

// The child's part: limits itself, runs the call and writes what it gave.
[[noreturn]] void runChild(int a_output, std::size_t a_headroom, std::function<std::string()> const& a_call) {
    std::string result;
    try {
        std::optional<AddressSpaceLimit> limit;
        if (!INSTRUMENTED_BUILD) {
            limit.emplace(a_headroom);
        }
        result = a_call();
    } catch (std::exception const& exception) {
        result = exception.what();
    } catch (...) {
        result = "an exception of an unknown type";
    }
    for (std::size_t at = 0; at < result.size();) {
        ssize_t const written = ::write(a_output, result.data() + at, result.size() - at);
        if (written <= 0) {
            break;
        }
        at += static_cast<std::size_t>(written);
    }
    ::_exit(0);
}

}  // namespace

std::string inChildWithAddressSpaceLimit(std::size_t a_headroom, std::function<std::string()> const& a_call) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_t const child = ::fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        ::close(pipe[0]);
        runChild(pipe[1], a_headroom, a_call);
    }
    ::close(pipe[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t nmbRead; (nmbRead = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
        if (nmbRead < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        result.append(buffer, static_cast<std::size_t>(nmbRead));
    }
    ::close(pipe[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        return "the child was ended by signal " + std::to_string(WTERMSIG(status));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "the child ended with exit code " + std::to_string(WEXITSTATUS(status));
    }
    return result;
}

}  // namespace testSupport
