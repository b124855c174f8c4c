// Every program that reads instance files through the readers (dorvan and the
// bench programs), given one of a gigabyte that turns hostile at its start
// (NUL bytes, a line without end), refuses it naming the file and the line,
// with exit code 1, having read hardly further: the program's reads of the
// file from a megabyte past the hostile part on fail through the file-call
// shim, so a program that read on would report the failed read instead. The
// files are sparse.
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "testSupport/FileCallShim.h"
#include "testSupport/FileFailures.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/instrumentedBuild.h"
#include "testSupport/sparseDocuments.h"

namespace {

namespace sparse = testSupport::sparseDocuments;

struct Program {
    char const* name;
    std::string command;  // run in the case directory, which holds in/a.fjs
    char const* naming;   // what comes before the reader's refusal
};

struct Case {
    Program program;
    bool nuls;  // else a line without end
};

void PrintTo(Case const& a_case, std::ostream* a_stream) {
    *a_stream << a_case.program.name << (a_case.nuls ? " NULs" : " long line");
}

std::vector<Case> cases() {
    std::string const parameters = " --parameters " LOCAL_SEARCH_PARAMETERS " ";
    std::vector<Program> programs = {
        {"Dorvan", std::string(DORVAN) + " --in in --out results --maxTime " + testSupport::scheduleTime(200),
         "  \"in/a.fjs\": "},
        {"EngineBench", std::string(ENGINE_BENCH) + " --file in/a.fjs", "engine_bench: 'in/a.fjs': "},
        {"MoveRateBench", std::string(MOVE_RATE_BENCH) + parameters + "in/a.fjs", "move_rate_bench: 'in/a.fjs': "},
    };
#ifdef SEARCH_TIME_BENCH
    programs.push_back({"SearchTimeBench", std::string(SEARCH_TIME_BENCH) + parameters + "in/a.fjs",
                        "search_time_bench: 'in/a.fjs': "});
#endif
#ifdef QUALITY_BENCH
    programs.push_back({"QualityBench", std::string(QUALITY_BENCH) + " in/a.fjs", "quality_bench: 'in/a.fjs': "});
#endif
    std::vector<Case> all;
    for (Program const& program : programs) {
        all.push_back({program, true});
        all.push_back({program, false});
    }
    return all;
}

class LargeInstanceFiles : public ::testing::TestWithParam<Case> {};

TEST_P(LargeInstanceFiles, AreRefusedNamingFileAndLine) {
    Case const& c = GetParam();
    testSupport::TemporaryDirectory const directory("large-instance-files-");
    boost::filesystem::create_directories(directory.path() / "in");
    boost::filesystem::create_directories(directory.path() / "results");
    std::string head = "2 2\n";
    std::string refusal = "Error in line 2: a NUL byte at column 1, which no text file holds";
    if (!c.nuls) {
        while (head.size() < (std::size_t(5) << 20)) {
            head += "1 ";
        }
        refusal = "Error in line 2: the line is longer than 4194304 bytes, the most a line may hold; it begins '" +
                  head.substr(4, 64) + "...'";
    }
    sparse::write(directory.path() / "in" / "a.fjs", head, std::uint64_t(1) << 30);
    programTest::Run run;
    {
        testSupport::FileCallShim const shim;
        testSupport::FileFailures const failures(sparse::readLimitRule("/a.fjs", head.size()));
        run = programTest::runIn(directory.path(), c.program.command, directory.path());
    }
    EXPECT_EQ(1, run.exitCode);
    EXPECT_NE(std::string::npos, run.err.find(c.program.naming + refusal + "\n")) << run.err;
    EXPECT_LT(run.err.size(), 1024u) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Programs, LargeInstanceFiles, ::testing::ValuesIn(cases()), [](auto const& a_info) {
    return std::string(a_info.param.program.name) + (a_info.param.nuls ? "Nuls" : "ALineWithoutEnd");
});

}  // namespace
