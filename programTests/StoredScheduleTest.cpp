// Every program that stores schedules, end to end, with a time limit that
// ends before, during and after the first construction: each result it
// writes holds a schedule, or it writes none and fails with its line. A
// limit that ends during the first construction may still see one complete
// on a fast machine; either outcome must keep the rule.
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "LargeInputs.h"
#include "ProgramRun.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/taillardJobShop.h"

namespace {

namespace fs = boost::filesystem;
using programTest::generateLargeFab;
using programTest::generateLargeSite;
using programTest::regularFiles;
using testSupport::SiteCopy;

enum class Limit { BeforeTheFirstConstruction, DuringTheFirstConstruction, AfterTheFirstConstruction };

char const* limitName(Limit a_limit) {
    switch (a_limit) {
        case Limit::BeforeTheFirstConstruction:
            return "BeforeTheFirstConstruction";
        case Limit::DuringTheFirstConstruction:
            return "DuringTheFirstConstruction";
        case Limit::AfterTheFirstConstruction:
            break;
    }
    return "AfterTheFirstConstruction";
}

struct StoringProgram {
    char const* name;
    // In the working directory (a copy of the Veltrin site fixture) prepares
    // the input for the limit and gives the command.
    std::function<std::string(Limit)> command;
    char const* results;  // the result file, or the folder ("/" at the end) of the results
    int failureExitCode;
    char const* failure;  // what a run that stored nothing says
};

std::string dorvan(Limit a_limit) {
    fs::create_directories("in");
    fs::create_directories("results");
    std::string const command = std::string(DORVAN) + " --in in --out results --storeInitialResponse ";
    switch (a_limit) {
        case Limit::BeforeTheFirstConstruction:
            fs::copy_file(std::string(GANTT_PNG_DATA_DIR) + "/twoJobs.request.xml", "in/twoJobs.request.xml");
            return command + "--maxTime 0";
        case Limit::DuringTheFirstConstruction:
            // Greedy insertion on eight threads takes well over 200 ms before
            // its first schedule, while partial schedules of the threads
            // improve on each other.
            SiteCopy::write("in/large.txt", testSupport::taillardJobShop(500, 20));
            return command + "--parameters " LOCAL_SEARCH_PARAMETERS " --maxTime 200 --updatePeriod 20";
        case Limit::AfterTheFirstConstruction:
            break;
    }
    fs::copy_file(std::string(GANTT_PNG_DATA_DIR) + "/twoJobs.request.xml", "in/twoJobs.request.xml");
    return command + "--maxTime 300 --updatePeriod 20";
}

// The fixture's data after the first construction; before, the limit ends
// while the large data are preprocessed.
std::string zqBench(Limit a_limit) {
    std::string const command = std::string(ZQ_BENCH) + " --out out.ZQResponse.xml ";
    if (a_limit == Limit::AfterTheFirstConstruction) {
        return command + "--in " ZQ_FAB_DIR " --seconds 1";
    }
    generateLargeFab();
    return command + "--in large --seconds " + (a_limit == Limit::BeforeTheFirstConstruction ? "0.001" : "0.3");
}

std::string siteBench(char const* a_program, Limit a_limit) {
    std::string const command = std::string(a_program) + " --in site.cfg --seconds ";
    if (a_limit == Limit::AfterTheFirstConstruction) {
        return command + "1";
    }
    generateLargeSite(30);
    return command + (a_limit == Limit::BeforeTheFirstConstruction ? "0.001" : "1");
}

std::string runner(Limit a_limit) {
    switch (a_limit) {
        case Limit::BeforeTheFirstConstruction:
            SiteCopy::write("site.cfg", "SOLVING_DURATION_IN_SECONDS=0\n", true);
            break;
        case Limit::DuringTheFirstConstruction:
            generateLargeSite(1);
            break;
        case Limit::AfterTheFirstConstruction:
            break;  // the fixture's 30 s, of which the construction takes a fraction
    }
    return std::string(ZQVELTRINRUNNER) + " -i site.cfg";
}

std::vector<StoringProgram> storingPrograms() {
    return {
        {"dorvan", dorvan, "results/", 1, "No result written: no construction completed within "},
        {"zq_bench", zqBench, "out.ZQResponse.xml", 1, "No response to write to out.ZQResponse.xml."},
        {"veltrin_bench", [](Limit a_limit) { return siteBench(VELTRIN_BENCH " --save", a_limit); },
         "output/Solution.xml", 1, "No response to save."},
        {"runner_bench", [](Limit a_limit) { return siteBench(RUNNER_BENCH, a_limit); }, "output/Solution.xml", 1,
         "No solution within the time budget."},
        {"zqVeltrinRunner", runner, "output/Solution.xml", 3, "No solution was found; nothing has been saved."},
    };
}

// The files a program wrote as its results.
std::vector<std::string> resultFiles(char const* a_results) {
    std::string const results = a_results;
    if (results.back() == '/') {
        return regularFiles(results);
    }
    return fs::exists(results) ? std::vector<std::string>{results} : std::vector<std::string>();
}

// Whether a result file holds a schedule: its counters tell of a completed
// construction and, where it is a stored response, its type is one of a
// complete schedule (Initial to Final).
bool holdsSchedule(std::string const& a_file, std::string& a_why) {
    std::string const text = SiteCopy::read(a_file);
    std::smatch match;
    if (!std::regex_search(text, match, std::regex("<nmbConstructedSolutions>([0-9]+)<")) ||
        std::stoul(match[1]) == 0) {
        a_why = "no construction completed";
        return false;
    }
    if (text.find("<Response ") == std::string::npos) {
        return true;
    }
    if (!std::regex_search(text, match, std::regex("<type>([0-9])</type>")) || std::stoi(match[1]) < 2) {
        a_why = "not typed as a complete schedule";
        return false;
    }
    return true;
}

struct StoredScheduleCase {
    friend std::ostream& operator<<(std::ostream& a_stream, StoredScheduleCase const& a_case) {
        return a_stream << storingPrograms()[a_case.program].name << " " << limitName(a_case.limit);
    }
    std::size_t program;  // in storingPrograms()
    Limit limit;
};

class ProgramStoredSchedule : public ::testing::TestWithParam<StoredScheduleCase> {};

TEST_P(ProgramStoredSchedule, EachResultHoldsAScheduleOrTheRunFailsStoringNone) {
    StoringProgram const program = storingPrograms()[GetParam().program];
    Limit const limit = GetParam().limit;
    SiteCopy const site(VELTRIN_SITE_DIR, "stored-");
    testSupport::TemporaryDirectory const output("stored-output-");
    std::string const command = program.command(limit);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    programTest::Run const run = programTest::Process(site.root(), command, output.path()).wait(180.0);
    std::vector<std::string> const results = resultFiles(program.results);
    if (limit == Limit::BeforeTheFirstConstruction) {
        EXPECT_TRUE(results.empty()) << program.name;
    } else if (limit == Limit::AfterTheFirstConstruction) {
        EXPECT_FALSE(results.empty()) << program.name << ": exit code " << run.exitCode << "\n" << run.err;
    }
    if (results.empty()) {
        EXPECT_EQ(run.exitCode, program.failureExitCode) << program.name << "\n" << run.err;
        EXPECT_NE(run.err.find(program.failure), std::string::npos) << program.name << "\n" << run.err;
    } else {
        EXPECT_EQ(run.exitCode, 0) << program.name << "\n" << run.err;
        for (std::string const& file : results) {
            std::string why;
            EXPECT_TRUE(holdsSchedule(file, why)) << program.name << ": " << file << ": " << why;
        }
    }
}

std::vector<StoredScheduleCase> storedScheduleCases() {
    std::vector<StoredScheduleCase> cases;
    for (std::size_t program = 0; program < storingPrograms().size(); ++program) {
        for (Limit const limit :
             {Limit::BeforeTheFirstConstruction, Limit::DuringTheFirstConstruction, Limit::AfterTheFirstConstruction}) {
            cases.push_back({program, limit});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ProgramStoredSchedule, ProgramStoredSchedule, ::testing::ValuesIn(storedScheduleCases()),
                         [](auto const& a_info) {
                             return std::string(storingPrograms()[a_info.param.program].name) + "_" +
                                    limitName(a_info.param.limit);
                         });

}  // namespace
