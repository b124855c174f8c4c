#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "base/files/RunFiles.h"
#include "base/log/Logging.h"
#include "base/run/checkRunFiles.h"
#include "base/run/runReportingErrors.h"

namespace bench {

// The body with the program's name before the text of a failure.
template <class Body>
std::function<int()> namingFailures(char const* a_name, Body& a_body) {
    return [a_name, &a_body]() -> int {
        try {
            return a_body();
        } catch (std::exception const& a_exception) {
            throw std::runtime_error(std::string(a_name) + ": " + a_exception.what());
        }
    };
}

// Runs the body of a bench program's main (base::runReportingErrors): a
// failure is reported once, as one line that starts with the program's name,
// and ends it with exit code 1.
template <class Body>
int runReporting(char const* a_name, Body a_body) {
    return base::runReportingErrors(namingFailures(a_name, a_body));
}

// Runs a step of a bench program's work that way, without the checks of the
// program's end (base::runStepReportingErrors).
template <class Step>
int runStepReporting(char const* a_name, Step a_step) {
    return base::runStepReportingErrors(namingFailures(a_name, a_step));
}

// Checks the files that a bench program reads (it writes none: its results go
// to standard output), each named by its option or as "argument", so that the
// log settings may not write over one (base::RunFiles).
inline void checkInputFiles(std::vector<std::pair<std::string, std::string>> const& a_files) {
    base::RunFiles files;
    for (auto const& [name, path] : a_files) {
        boost::system::error_code error;
        if (path.empty()) {
            continue;
        }
        if (boost::filesystem::is_directory(path, error)) {
            files.addInputDirectory(name, path);
        } else {
            files.addInput(name, path);
        }
    }
    base::checkRunFiles(files);
}

// The frame of a bench program's main: logging configured from "log.ini" in
// the working directory, the arguments parsed, then the work, whose exit code
// is returned; bad arguments and errors are reported once (runReporting) with
// exit code 1.
template <class Parse, class Work>
int runProgram(char const* a_name, int a_argc, char** a_argv, Parse a_parse, Work a_work) {
    base::log::setup(L"log.ini");
    return runReporting(a_name, [&]() -> int {
        auto const options = a_parse(a_argc, a_argv);
        return a_work(options);
    });
}

}  // namespace bench
