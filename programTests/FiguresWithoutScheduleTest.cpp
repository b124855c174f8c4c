// Every measuring program, end to end, with a time limit that ends before the
// first construction completes: each figure of the schedule that does not
// exist is "-", never a number, the program fails with its line, and its
// summary reads what it printed. The workbench's run bench ends at once on a
// request the engine refuses, with its refusal.
#include <chrono>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "LargeInputs.h"
#include "ProgramRun.h"
#include "base/archive/persistence.h"
#include "scheduler/model/Request.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/instrumentedBuild.h"
#include "testSupport/taillardJobShop.h"

namespace {

namespace fs = boost::filesystem;
using testSupport::SiteCopy;

// The fields of a program's output: "key=value" items (a value runs to the
// next item, so levels separated by blanks stay one), or the columns of a
// tab-separated header and the first line below it.
std::map<std::string, std::string> outputFields(std::string const& a_out) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(a_out);
    std::string line;
    if (a_out.find('\t') != std::string::npos) {
        std::vector<std::string> names;
        while (std::getline(lines, line) && line.find('\t') == std::string::npos) {
        }
        std::istringstream header(line);
        for (std::string name; std::getline(header, name, '\t');) {
            names.push_back(name);
        }
        std::getline(lines, line);
        std::istringstream values(line);
        std::string value;
        for (std::size_t k = 0; k < names.size() && std::getline(values, value, '\t'); ++k) {
            fields[names[k]] = value;
        }
        return fields;
    }
    while (std::getline(lines, line)) {
        std::istringstream items(line);
        std::string key;
        for (std::string item; items >> item;) {
            std::size_t const equals = item.find('=');
            if (equals != std::string::npos) {
                key = item.substr(0, equals);
                fields[key] = item.substr(equals + 1);
            } else if (!key.empty()) {
                fields[key] += " " + item;
            }
        }
    }
    return fields;
}

struct MeasuringProgram {
    char const* name;
    // In the working directory (a copy of the Veltrin site fixture) prepares
    // the input and gives the command.
    std::function<std::string()> command;
    // The figures of a schedule in its output: each must be "-".
    std::vector<char const*> figures;
    // Figures it prints only of a schedule: none of them may be there.
    std::vector<char const*> absent;
    char const* failure;  // on standard error
    // Reads the output file "results" (empty: the program has no such reading)
    // and prints what the expected text below is part of.
    std::function<std::string()> summary;
    std::vector<char const*> summaryShows;
};

// A Taillard job shop of 500 jobs x 20 machines in "large.txt".
std::string largeJobShop() {
    SiteCopy::write("large.txt", testSupport::taillardJobShop(500, 20));
    return "large.txt";
}

std::vector<MeasuringProgram> measuringPrograms() {
    return {
        {"engine_bench",
         [] { return std::string(ENGINE_BENCH) + " --jobs 500 --machines 20 --method greedy --time-limit 0.01"; },
         {"makespan", "levels", "timeToBest"},
         {},
         "engine_bench: no construction completed within the budget",
         nullptr,
         {}},
#ifdef SEARCH_TIME_BENCH
        {"search_time_bench",
         [] {
             return std::string(SEARCH_TIME_BENCH) + " --parameters " LOCAL_SEARCH_PARAMETERS
                                                     " --threads 1 --seeds 1 --checkpoints 0.01 " +
                    largeJobShop();
         },
         {"makespan@0.01s", "gap%@0.01s", "lastImprovement[s]"},
         {},
         "search_time_bench: large: no construction completed in the time given",
         [] { return std::string(SEARCH_TIME_BENCH) + " --summary results"; },
         {"| 500x20 | 1 | - | - |", "no schedule: large seed 0 at 0.01s", "runs=1 worseLater=0 withoutSchedule=1"}},
#endif
        {"move_rate_bench",
         [] {
             return std::string(MOVE_RATE_BENCH) + " --parameters " LOCAL_SEARCH_PARAMETERS " --seconds 0.01 " +
                    largeJobShop();
         },
         {"makespan", "levels", "indicators"},
         {"meanMovesPerSecond"},
         "no construction completed within the budget",
         nullptr,
         {}},
        {"zq_bench",
         [] {
             programTest::generateLargeFab();
             return std::string(ZQ_BENCH) + " --in large --seconds 0.001";
         },
         {"initialSeconds", "initialLevels", "levels", "initialIndicators", "indicators", "movesPerSecond",
          "outputSteps"},
         {},
         "No complete schedule within the time budget.",
         nullptr,
         {}},
        {"veltrin_bench",
         [] {
             programTest::generateLargeSite(30);
             return std::string(VELTRIN_BENCH) + " --in site.cfg --seconds 0.001";
         },
         {"initialSeconds", "initialLevels", "levels", "initialIndicators", "indicators", "movesPerSecond"},
         {},
         "No complete schedule within the time budget.",
         nullptr,
         {}},
        {"runner_bench",
         [] {
             programTest::generateLargeSite(30);
             return std::string(RUNNER_BENCH) + " --in site.cfg --seconds 0.001";
         },
         {},
         {"firstSaveResidentBeforeMiB", "firstSaveSeconds", "laterSaveSeconds", "written"},
         "No solution within the time budget.",
         nullptr,
         {}},
    };
}

class ProgramFiguresWithoutSchedule : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ProgramFiguresWithoutSchedule, AreDashesAndTheProgramFails) {
    MeasuringProgram const program = measuringPrograms()[GetParam()];
    SiteCopy const site(VELTRIN_SITE_DIR, "figures-");
    testSupport::TemporaryDirectory const output("figures-output-");
    std::string const command = program.command();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    programTest::Run const run = programTest::Process(site.root(), command, output.path()).wait(180.0);
    EXPECT_EQ(run.exitCode, 1) << command << "\n" << run.err;
    EXPECT_NE(run.err.find(program.failure), std::string::npos) << run.err;
    std::map<std::string, std::string> const fields = outputFields(run.out);
    for (char const* const figure : program.figures) {
        auto const found = fields.find(figure);
        ASSERT_NE(found, fields.end()) << figure << " missing in\n" << run.out;
        EXPECT_EQ(found->second, "-") << figure << " in\n" << run.out;
    }
    for (char const* const figure : program.absent) {
        EXPECT_EQ(fields.count(figure), 0u) << figure << " in\n" << run.out;
    }
    if (!program.summary) {
        return;
    }
    SiteCopy::write(site.root() / "results", run.out);
    testSupport::TemporaryDirectory const summaryOutput("figures-summary-");
    programTest::Run const summary = programTest::Process(site.root(), program.summary(), summaryOutput.path()).wait();
    EXPECT_EQ(summary.exitCode, 0) << summary.err;
    for (char const* const text : program.summaryShows) {
        EXPECT_NE(summary.out.find(text), std::string::npos) << text << " not in\n" << summary.out;
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramFiguresWithoutSchedule, ProgramFiguresWithoutSchedule,
                         ::testing::Range(std::size_t(0), measuringPrograms().size()), [](auto const& a_info) {
                             return std::string(measuringPrograms()[a_info.param].name);
                         });

#ifdef SEARCH_TIME_BENCH
// The checkpoints of one run on both sides of its first complete schedule:
// "-" before it, the makespan and gap after, and a summary that takes both.
TEST(ProgramFiguresWithoutSchedule, SearchTimeBenchCheckpointsBeforeAndAfterTheFirstSchedule) {
    SiteCopy const site(VELTRIN_SITE_DIR, "figures-");
    SiteCopy::write(site.root() / "bounds.csv", "instance,lower,upper\nta,1,1000\n");
    SiteCopy::write(site.root() / "ta.txt", testSupport::taillardJobShop(30, 10));
    testSupport::TemporaryDirectory const output("figures-output-");
    std::string const last = testSupport::scheduleTime(2);
    std::string const command = std::string(SEARCH_TIME_BENCH) + " --parameters " LOCAL_SEARCH_PARAMETERS
                                " --threads 1 --seeds 1 --bounds bounds.csv --checkpoints 0.0001," + last + " ta.txt";
    programTest::Run const run = programTest::Process(site.root(), command, output.path()).wait(180.0);
    ASSERT_EQ(run.exitCode, 0) << command << "\n" << run.err;
    std::map<std::string, std::string> const fields = outputFields(run.out);
    EXPECT_EQ(fields.at("makespan@0.0001s"), "-") << run.out;
    EXPECT_EQ(fields.at("gap%@0.0001s"), "-") << run.out;
    EXPECT_NE(fields.at("makespan@" + last + "s"), "-") << run.out;
    EXPECT_NE(fields.at("gap%@" + last + "s"), "-") << run.out;

    SiteCopy::write(site.root() / "results", run.out);
    testSupport::TemporaryDirectory const summaryOutput("figures-summary-");
    programTest::Run const summary =
        programTest::Process(site.root(), std::string(SEARCH_TIME_BENCH) + " --summary results", summaryOutput.path())
            .wait();
    EXPECT_EQ(summary.exitCode, 0) << summary.err;
    EXPECT_NE(summary.out.find("| 30x10 | 1 | - | - | "), std::string::npos) << summary.out;
    EXPECT_NE(summary.out.find("no schedule: ta seed 0 at 0.0001s"), std::string::npos) << summary.out;
    EXPECT_NE(summary.out.find("runs=1 worseLater=0 withoutSchedule=1"), std::string::npos) << summary.out;
}
#endif

// A request the engine refuses (an operation on a resource that is not
// there): the window's error box is closed at once, and the program ends with
// the refusal's line, well within its ten minutes.
TEST(ProgramFiguresWithoutSchedule, WorkbenchRunBenchEndsAtOnceOnARefusedRequest) {
    testSupport::TemporaryDirectory const directory("figures-workbench-");
    scheduler::Request request;
    base::persistence::loadFromFile(L"" GANTT_PNG_DATA_DIR "/twoJobs.request.xml", request);
    bool broken = false;
    for (scheduler::Job& job : request.m_scenario.m_jobs) {
        for (scheduler::Operation& operation : job.m_operations) {
            if (!broken && !operation.m_resources.empty()) {
                operation.m_resources.front().m_resourceIndex = 99;
                broken = true;
            }
        }
    }
    ASSERT_TRUE(broken);
    base::persistence::saveToFile((directory.path() / "bad.request.xml").wstring(), request);
    fs::create_directory(directory.path() / "tmp");
    testSupport::TemporaryDirectory const output("figures-output-");
    auto const start = std::chrono::steady_clock::now();
    programTest::Run const run =
        programTest::Process(directory.path(),
                             "env QT_QPA_PLATFORM=offscreen TMPDIR=" + (directory.path() / "tmp").string() + " " +
                                 WORKBENCH_RUN_BENCH + " --instance bad.request.xml --seconds 1",
                             output.path())
            .wait(300.0);
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_LT(seconds, 60.0 * testSupport::INSTRUMENTED_SLOWDOWN) << run.err;
    std::string const refusal = "The scheduler refused the request";
    std::size_t const at = run.err.find(refusal);
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(refusal, at + 1), std::string::npos) << "told twice:\n" << run.err;
    EXPECT_EQ(run.err.find("Exception thrown"), std::string::npos) << run.err;
    std::map<std::string, std::string> const fields = outputFields(run.out);
    EXPECT_EQ(fields.count("makespan") != 0 ? fields.at("makespan") : "missing", "-") << run.out;
    EXPECT_EQ(fields.count("responsesShown") != 0 ? fields.at("responsesShown") : "missing", "0") << run.out;
}

}  // namespace
