#include "TestSupport.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include <boost/filesystem/operations.hpp>

namespace dorvanTest {

namespace {

std::string quoted(std::string const& a_text) {
    std::string result = "'";
    for (char const character : a_text) {
        result += character == '\'' ? std::string("'\\''") : std::string(1, character);
    }
    return result + "'";
}

}  // namespace

TemporaryDirectory::TemporaryDirectory()
    : m_path(fs::absolute(fs::unique_path("dorvan-test-%%%%-%%%%-%%%%"))) {
    fs::create_directories(m_path);
}

TemporaryDirectory::~TemporaryDirectory() {
    boost::system::error_code ignored;
    std::system(("chattr -R -i " + quoted(m_path.string()) + " 2>/dev/null").c_str());
    std::system(("chmod -R u+rwx " + quoted(m_path.string()) + " 2>/dev/null").c_str());
    fs::remove_all(m_path, ignored);
}

RunResult runDorvan(std::vector<std::string> const& a_arguments, fs::path const& a_workingDirectory) {
    fs::path const out = fs::absolute(fs::unique_path("dorvan-stdout-%%%%-%%%%"));
    fs::path const err = fs::absolute(fs::unique_path("dorvan-stderr-%%%%-%%%%"));
    std::string command = "cd " + quoted(a_workingDirectory.string()) + " && " + quoted(DORVAN_EXECUTABLE);
    for (std::string const& argument : a_arguments) {
        command += " " + quoted(argument);
    }
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    auto const start = std::chrono::steady_clock::now();
    int const status = std::system(command.c_str());
    RunResult result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readText(out);
    result.err = readText(err);
    fs::remove(out);
    fs::remove(err);
    return result;
}

std::set<std::string> listFiles(fs::path const& a_directory) {
    std::set<std::string> files;
    for (fs::recursive_directory_iterator it(a_directory), end; it != end; ++it) {
        if (fs::is_regular_file(it->path())) {
            files.insert(fs::relative(it->path(), a_directory).generic_string());
        }
    }
    return files;
}

scheduler::Parameters listSchedulingParameters(unsigned a_nmbInitialSolutions) {
    scheduler::Parameters parameters;
    parameters.m_constructionHeuristicParameters.m_method =
        scheduler::ConstructionHeuristicParameters::Method::ListScheduling;
    parameters.m_performHillClimbing = false;
    parameters.m_performSimulatedAnnealing = false;
    parameters.m_nmbInitialSolutions = a_nmbInitialSolutions;
    return parameters;
}

void writeText(fs::path const& a_file, std::string const& a_text) {
    std::ofstream file(a_file.string(), std::ios::binary);
    file << a_text;
}

std::string readText(fs::path const& a_file) {
    std::ifstream file(a_file.string(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace dorvanTest
