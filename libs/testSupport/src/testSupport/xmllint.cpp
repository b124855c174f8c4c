#include "testSupport/xmllint.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace testSupport::xmllint {

namespace {

// Runs xmllint with the arguments and returns what it wrote to the stream
// (STDOUT_FILENO or STDERR_FILENO; the other goes nowhere) and its exit code.
std::string run(std::vector<std::string> const& a_arguments, int a_captured, int& a_exitCode) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_t const child = ::fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        int const nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(pipe[1], a_captured);
        ::dup2(nowhere, a_captured == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO);
        std::vector<char*> argv;
        std::string program = "xmllint";
        argv.push_back(program.data());
        std::vector<std::string> arguments = a_arguments;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ::execvp("xmllint", argv.data());
        ::_exit(127);
    }
    ::close(pipe[1]);
    std::string output;
    char block[4096];
    ssize_t length = 0;
    while ((length = ::read(pipe[0], block, sizeof block)) != 0) {
        if (length > 0) {
            output.append(block, static_cast<std::size_t>(length));
        } else if (errno != EINTR) {
            break;
        }
    }
    ::close(pipe[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    a_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

}  // namespace

bool isAvailable() {
    int exitCode = 0;
    run({"--version"}, STDERR_FILENO, exitCode);
    return exitCode == 0;
}

bool isWellFormed(boost::filesystem::path const& a_file, std::string& a_message) {
    int exitCode = 0;
    std::string const report = run({"--noout", a_file.string()}, STDERR_FILENO, exitCode);
    a_message = report.substr(0, report.find('\n'));
    return exitCode == 0;
}

std::string stringOf(boost::filesystem::path const& a_file, std::string const& a_expression) {
    int exitCode = 0;
    std::string text = run({"--xpath", "string(" + a_expression + ")", a_file.string()}, STDOUT_FILENO, exitCode);
    if (exitCode != 0 || text.empty() || text.back() != '\n') {
        throw std::runtime_error("xmllint cannot read " + a_expression + " from " + a_file.string());
    }
    text.pop_back();  // the line end xmllint adds
    return text;
}

}  // namespace testSupport::xmllint
