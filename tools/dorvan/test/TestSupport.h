#pragma once

#include <set>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "scheduler/model/Parameters.h"

namespace dorvanTest {

namespace fs = boost::filesystem;

// A fresh directory below the test's working directory, removed at the end.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(TemporaryDirectory const&) = delete;
    TemporaryDirectory& operator=(TemporaryDirectory const&) = delete;
    fs::path const& path() const { return m_path; }

private:
    fs::path m_path;
};

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    double seconds = 0.0;
};

// Runs the built program with the arguments (each quoted) in the directory.
RunResult runDorvan(std::vector<std::string> const& a_arguments, fs::path const& a_workingDirectory);

// The regular files below the directory, as generic paths relative to it.
std::set<std::string> listFiles(fs::path const& a_directory);

// Parameters the engine can run now: list scheduling without local search.
scheduler::Parameters listSchedulingParameters(unsigned a_nmbInitialSolutions);

void writeText(fs::path const& a_file, std::string const& a_text);
std::string readText(fs::path const& a_file);

}  // namespace dorvanTest
