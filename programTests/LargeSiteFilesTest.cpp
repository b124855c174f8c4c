// Every program that reads a Veltrin site, given a configuration file or an
// export that no site file can be (a program, megabytes or a gigabyte of NUL
// bytes), ends with exit code 1 and a handful of short lines naming the file
// and the place of its first fault, having read hardly further: its reads of
// the file from a megabyte on fail through the file-call shim, and it runs in
// an address space of 100 MiB, less than the file, which the whole run of the
// fixture site needs no more than. The files of NULs are sparse: they take no
// room on disk.
#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "CaseDirectory.h"
#include "ProgramRun.h"
#include "testSupport/FileCallShim.h"
#include "testSupport/FileFailures.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/instrumentedBuild.h"
#include "testSupport/sparseDocuments.h"

namespace {

namespace fs = boost::filesystem;
namespace sparse = testSupport::sparseDocuments;
using testSupport::SiteCopy;

constexpr std::size_t LONGEST_LINE = 1000;
constexpr std::size_t MOST_LINES = 10;

struct Program {
    char const* name;
    std::string command;  // up to the configuration file, run in the case directory
    std::string binary;
};

std::vector<Program> programs() {
    programTest::CaseCommands const commands;
    return {{"ZqVeltrinRunner", commands.runner, ZQVELTRINRUNNER},
            {"VeltrinBench", commands.veltrin + "--in ", VELTRIN_BENCH},
            {"RunnerBench", commands.runnerBench + "--in ", RUNNER_BENCH}};
}

// The column of the first NUL byte of a program's ELF header, which holds no
// line end before it.
std::size_t firstNulOf(std::string const& a_binary) {
    char head[16] = {};
    std::ifstream(a_binary, std::ios::binary).read(head, sizeof head);
    std::size_t const column = std::string(head, sizeof head).find('\0') + 1;
    EXPECT_EQ(std::string(head, column).find_first_of("\r\n"), std::string::npos);
    return column;
}

std::string nulAt(std::size_t a_column) {
    return "it holds a NUL byte at line 1, column " + std::to_string(a_column) + ", which no text file holds";
}

struct Input {
    char const* name;
    // Makes the input in the case directory; returns the FileFailures rule
    // that fails the reads past the fault and the line that refuses the run.
    std::function<std::pair<std::string, std::string>(Program const&)> make;
};

std::vector<Input> const INPUTS = {
    {"ItselfAsConfiguration",
     [](Program const& a_program) {
         fs::remove("site.cfg");
         fs::create_symlink(a_program.binary, "site.cfg");
         return std::make_pair(sparse::readLimitRule(fs::path(a_program.binary).filename().string()),
                               "Cannot read \"site.cfg\": " + nulAt(firstNulOf(a_program.binary)));
     }},
    {"NulsAsConfiguration",
     [](Program const&) {
         sparse::write("site.cfg", "", std::uint64_t(16) << 20);
         return std::make_pair(sparse::readLimitRule("site.cfg"), "Cannot read \"site.cfg\": " + nulAt(1));
     }},
    {"NulsAsLots",
     [](Program const&) {
         sparse::write("input/lots.csv", "", std::uint64_t(1) << 30);
         return std::make_pair(
             sparse::readLimitRule("input/lots.csv"),
             "No input lots found. (directory \"input\": no file has the columns Location;LotNumber;MaskID;"
             "OperationStartDateTime;Priority;PriorityClass;ReportRunDateTime;RouteStepID;WafersCount; file "
             "\"input/lots.csv\" was skipped: " +
                 nulAt(1) + ")");
     }},
};

struct Case {
    Program program;
    Input input;
};

void PrintTo(Case const& a_case, std::ostream* a_stream) { *a_stream << a_case.program.name << a_case.input.name; }

class LargeSiteFiles : public ::testing::TestWithParam<Case> {};

TEST_P(LargeSiteFiles, AreRefusedAtTheirFirstFault) {
    Case const& c = GetParam();
    SiteCopy const directory(fs::path(), "large-site-files-");
    programTest::prepare(directory.root());
    auto const [rule, refusal] = c.input.make(c.program);
    // A sanitizer's runtime reserves far more address space.
    std::string const limit = testSupport::INSTRUMENTED_BUILD ? "" : "prlimit --as=" + std::to_string(100 << 20) + " ";
    programTest::Run run;
    {
        testSupport::FileCallShim const shim;
        testSupport::FileFailures const failures(rule);
        run = programTest::runIn(directory.root(), limit + c.program.command + "site.cfg", directory.root());
    }
    EXPECT_EQ(run.exitCode, 1) << run.err.substr(0, 4000);
    std::vector<std::string> lines;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) {
        lines.push_back(line);
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), refusal), lines.end()) << refusal << "\n" << run.err.substr(0, 4000);
    EXPECT_LE(lines.size(), MOST_LINES) << run.err.substr(0, 4000);
    for (std::string const& line : lines) {
        EXPECT_LE(line.size(), LONGEST_LINE) << line.substr(0, LONGEST_LINE);
    }
    EXPECT_EQ(programTest::regularFiles(directory.root() / "output"), std::vector<std::string>());
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (Program const& program : programs()) {
        for (Input const& input : INPUTS) {
            all.push_back({program, input});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Programs, LargeSiteFiles, ::testing::ValuesIn(cases()), [](auto const& a_info) {
    return std::string(a_info.param.program.name) + a_info.param.input.name;
});

}  // namespace
