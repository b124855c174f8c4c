#include "testSupport/xmllint.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include "testSupport/ChildEnd.h"

namespace testSupport::xmllint {

namespace {

// Runs xmllint with the arguments and returns what it wrote to the stream
// (STDOUT_FILENO or STDERR_FILENO; the other goes nowhere) and its exit code
// (-1 where a signal ended it). Its command line is made before the fork.
std::string run(std::vector<std::string> const& a_arguments, int a_captured, int& a_exitCode) {
    std::vector<std::string> arguments{"xmllint"};
    arguments.insert(arguments.end(), a_arguments.begin(), a_arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    ChildEnd const end = ChildEnd::of([a_captured, &argv](int a_pipe) {
        int const nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(a_pipe, a_captured);
        ::dup2(nowhere, a_captured == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO);
        ::execvp(argv[0], argv.data());
    });
    a_exitCode = end.exitCode();
    return end.output;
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
