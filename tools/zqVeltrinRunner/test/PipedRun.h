#pragma once

#include <string>
#include <vector>

#include "RunnerFixture.h"

namespace zqVeltrinRunnerTest {

// The key menu the program prints on its standard output.
inline std::string const menu = std::string(80, '-') +
                                "\nWait for computation to complete or press a key:\n  (s) Save and continue.\n"
                                "  (x) Save and exit.\n" +
                                std::string(80, '-') + "\n\n";

// The files a run saves in the output directory, in the order of outputEntries.
inline std::vector<std::string> const bothFiles = {"CalvoraRequest.request.xml", "Solution.xml"};

// Records of every channel go to run.log, nothing to the console.
void writeLogSettings();

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    double seconds = 0.0;
};

// Runs the program in the working directory with the arguments after the
// shell text a_input (such as "</dev/null" or "printf x |").
RunResult run(std::string const& a_arguments, std::string const& a_inputPrefix = "",
              std::string const& a_inputSuffix = "</dev/null");

// The names in the output directory, sorted.
std::vector<std::string> outputEntries();

bool endsWith(std::string const& a_text, std::string const& a_end);

}  // namespace zqVeltrinRunnerTest
