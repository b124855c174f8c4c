// The numbers of every program's command line, end to end: a negative value,
// one that is not a number, an infinite one and one beyond the option's
// maximum are refused before any work, with exit code 1 and a message naming
// the option and the value, and nothing is written; leading zeros mean what
// they say. And a bench program whose run ends without a complete schedule
// ends with exit code 1, whether or not it was to write a result, and so does
// one that is given nothing to do.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/countOccurrences.h"

namespace {

namespace fs = boost::filesystem;
using testSupport::SiteCopy;

// Chooses the wording a refusal has to use: "a whole number from " for Count, "seconds " for
// Seconds.
enum class Kind { Count, Seconds };

using Check = std::function<void(fs::path const& a_directory, programTest::Run const& a_run)>;

// One row drives five runs: four refusals built on command, and one run with leadingZeros built on
// acceptCommand or, where that is empty, on command. The option and its value are appended at the
// end, so command must be complete up to that point.
struct NumericOption {
    // Used in failure labels alone; the executable that is run is the one in command.
    char const* program;
    // The program and the arguments before the option; run in an empty directory.
    std::string command;
    // Holds a bare pointer, so it has to point at text that outlives the table, as the string
    // literals in numericOptions do.
    char const* option;
    Kind kind;
    // Kept as text, as the message must repeat the value exactly as it was typed.
    std::string beyond;        // just beyond the option's maximum
    std::string leadingZeros;  // a value the option takes, written with leading zeros
    // What the run with leadingZeros shows of the value, where that is cheap;
    // without it only that the option was taken. Run with acceptCommand in
    // place of command where that is given.
    Check check;
    // Needed where command names an instance that is not there: enough for a refusal, which comes
    // before any work, but not for a run whose output is to be checked.
    std::string acceptCommand;
};

// Begins with a space, so that it can be appended directly to a command. No test here makes a file
// of this name.
std::string const MISSING = " missing.txt";

// The standard output holds the line (key=value pairs) with this text.
Check prints(std::string const& a_text) {
    // Captures the text by value, as the check is called long after the argument is gone.
    return [a_text](fs::path const&, programTest::Run const& a_run) {
        EXPECT_EQ(a_run.exitCode, 0) << a_run.err;
        // The texts in the table mostly carry their surrounding spaces, so that " threads=2 " is
        // not found in "threads=20" or in a longer key that ends in "threads".
        EXPECT_NE(a_run.out.find(a_text), std::string::npos) << a_run.out;
    };
}

// The file below the directory holds the text this many times.
Check holds(std::string const& a_file, std::string const& a_text, std::size_t a_count) {
    // For a CSV file the rows count line ends, the header's included: 20 lots make 21. The file
    // name is relative to the directory of the run.
    return [a_file, a_text, a_count](fs::path const& a_directory, programTest::Run const& a_run) {
        EXPECT_EQ(a_run.exitCode, 0) << a_run.err;
        EXPECT_EQ(testSupport::countOccurrences(SiteCopy::read(a_directory / a_file), a_text), a_count) << a_file;
    };
}

// The PNG written has this width and height (its header's fields).
Check pictureOf(unsigned a_width, unsigned a_height) {
    // Reads picture.png, the name that the chart command in numericOptions gives; the two have to
    // stay the same.
    return [a_width, a_height](fs::path const& a_directory, programTest::Run const& a_run) {
        // A failed ASSERT leaves only this lambda, so the test goes on with the next option.
        ASSERT_EQ(a_run.exitCode, 0) << a_run.err;
        std::string const png = SiteCopy::read(a_directory / "picture.png");
        // The two fields read below end at byte 24: 8 bytes of signature, 4 of chunk length, 4 of
        // chunk type, then 4 of width and 4 of height. A shorter file would be read past its end.
        ASSERT_GE(png.size(), 24u);
        // PNG stores its numbers with the highest byte first, so each step shifts what was read so
        // far and adds the next byte: 0, 0, 1, 44 gives 1 * 256 + 44 = 300.
        auto const field = [&png](std::size_t a_offset) {
            unsigned value = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                // The cast keeps a byte of 128 or more from being taken as negative where char is
                // signed; its sign bits would then overwrite the bytes already read.
                value = value << 8 | static_cast<unsigned char>(png[a_offset + k]);
            }
            return value;
        };
        EXPECT_EQ(field(16), a_width);
        EXPECT_EQ(field(20), a_height);
    };
}

// Builds the table anew from the program paths that the build defines as macros. A new numeric
// option of a program is covered by adding a row here.
std::vector<NumericOption> numericOptions() {
    // The input named here is not in the run's empty directory, so the rows built on it have no
    // check: they show only that the value was not refused.
    std::string const dorvan = std::string(DORVAN) + " --in missing --out missing";
    // Generates into a folder below the run's directory, the one whose files the holds checks
    // read.
    std::string const zq = std::string(ZQ_BENCH) + " --generate generated";
    std::string const zqIn = std::string(ZQ_BENCH) + " --in missing";
    std::string const veltrin = std::string(VELTRIN_BENCH) + " --generate generated";
    std::string const veltrinIn = std::string(VELTRIN_BENCH) + " --in missing.cfg";
    std::string const runner = std::string(RUNNER_BENCH) + " --in missing.cfg";
    // The option under test follows these values and has to win over them: "--jobs 3 --machines 2
    // --jobs 007" is expected to print jobs=7 machines=2.
    std::string const engine = std::string(ENGINE_BENCH) + " --jobs 3 --machines 2";
    // Ends with the input file, so the option under test comes after a positional argument here.
    std::string const moveRate = std::string(MOVE_RATE_BENCH) + " --parameters missing.xml" + MISSING;
    // With --width 0060 appended, the picture has to be 60 x 20: the later width replaces 40 and
    // the height stays.
    std::string const chart = std::string(CHART_PNG) + " picture.png --width 40 --height 20";
    // The value 4294967296 is 2 to the power 32, one more than 32 unsigned bits hold; a program
    // that cut it to 32 bits would see 0 and not refuse it as too large. The limits on seconds are
    // also passed by a fraction, as with 1000000.5. Expected CSV line counts are the rows plus the
    // header: 20 lots with 05 tools each give 20 * 5 + 1 = 101 processabilities lines, and 030
    // masks give 31. A leading zero read as octal would show here: 020 tools would be 16, not 20.
    std::vector<NumericOption> options{
        {"dorvan", dorvan, "--maxTime", Kind::Count, "4294967296", "000100", {}, {}},
        {"dorvan", dorvan, "--updatePeriod", Kind::Count, "4294967296", "00000000000000000100", {}, {}},
        {"zq_bench", zqIn, "--seconds", Kind::Seconds, "1000000.5", "0001.5", {}, {}},
        {"zq_bench", zq, "--lots", Kind::Count, "100001", "0020", holds("generated/lots.xml", "<XmlInputLot ", 20), {}},
        {"zq_bench", zq, "--steps", Kind::Count, "1001", "03", holds("generated/routes.xml", "<XmlInputRoute ", 2), {}},
        {"zq_bench", zq, "--seed", Kind::Count, "4294967296", "007", holds("generated/lots.xml", "<XmlInputLot ", 50),
         {}},
        {"veltrin_bench", veltrinIn, "--seconds", Kind::Seconds, "1000001", "0001.5", {}, {}},
        {"veltrin_bench", veltrin + " --tools 20 --masks 30", "--lots", Kind::Count, "100001", "0020",
         holds("generated/input/lots.csv", "\n", 21), {}},
        {"veltrin_bench", veltrin + " --lots 20 --masks 30", "--tools", Kind::Count, "10001", "020",
         holds("generated/input/tools.csv", "\n", 21), {}},
        {"veltrin_bench", veltrin + " --lots 20 --tools 20 --masks 30", "--tools-per-lot", Kind::Count, "21", "05",
         holds("generated/input/processabilities.csv", "\n", 101), {}},
        {"veltrin_bench", veltrin + " --lots 20 --tools 20", "--masks", Kind::Count, "100001", "030",
         holds("generated/input/masks.csv", "\n", 31), {}},
        {"veltrin_bench", veltrin + " --lots 20 --tools 20 --masks 30", "--frozen", Kind::Count, "21", "02",
         holds("generated/input/frozen.csv", "\n", 3), {}},
        {"veltrin_bench", veltrin + " --lots 20 --tools 20 --masks 30", "--seed", Kind::Count, "4294967296", "007",
         holds("generated/input/lots.csv", "\n", 21), {}},
        {"runner_bench", runner, "--seconds", Kind::Seconds, "1000001", "0001.5", {}, {}},
        {"engine_bench", engine, "--jobs", Kind::Count, "100001", "007", prints(" jobs=7 machines=2 "), {}},
        {"engine_bench", engine, "--machines", Kind::Count, "1001", "03", prints(" jobs=3 machines=3 "), {}},
        {"engine_bench", engine, "--seed", Kind::Count, "4294967296", "007", prints(" seed=7 "), {}},
        {"engine_bench", engine, "--repeat", Kind::Count, "4294967296", "02", prints(" seed=2 "), {}},
        {"engine_bench", engine, "--runs", Kind::Count, "4294967296", "02", prints(" runs=2 "), {}},
        {"engine_bench", engine, "--threads", Kind::Count, "257", "02", prints(" threads=2 "), {}},
        {"engine_bench", engine, "--time-limit", Kind::Seconds, "1000000.001", "000.5", prints(" timeLimit=0.5 "), {}},
        {"move_rate_bench", moveRate, "--budget", Kind::Count, "4294967296", "0100", {}, {}},
        {"move_rate_bench", moveRate, "--seconds", Kind::Seconds, "1000001", "00.5", {}, {}},
        {"move_rate_bench", moveRate, "--repeat", Kind::Count, "4294967296", "02", {}, {}},
        {"move_rate_bench", moveRate, "--seed", Kind::Count, "4294967296", "07", {}, {}},
        {"chart_png", chart, "--rows", Kind::Count, "10001", "03", pictureOf(40, 20), {}},
        {"chart_png", chart, "--bars", Kind::Count, "10001", "03", pictureOf(40, 20), {}},
        {"chart_png", chart, "--width", Kind::Count, "10001", "0060", pictureOf(60, 20), {}},
        {"chart_png", chart, "--height", Kind::Count, "10001", "0030", pictureOf(40, 30), {}},
    };
#ifdef QUALITY_BENCH
    // The program's macro is defined only in some builds, so its rows stand inside the #ifdef;
    // without it they would not compile.
    std::string const quality = std::string(QUALITY_BENCH) + MISSING;
    for (char const* option : {"--seeds", "--first-seed", "--limit"}) {
        options.push_back({"quality_bench", quality, option, Kind::Count, "4294967296", "003", {}, {}});
    }
#endif
#ifdef SEARCH_TIME_BENCH
    std::string const searchTime = std::string(SEARCH_TIME_BENCH) + " --parameters missing.xml" + MISSING;
    options.push_back({"search_time_bench", searchTime, "--threads", Kind::Count, "257", "02", {}, {}});
    // This option takes a list, so the accepted value has leading zeros in both of its elements;
    // the value beyond the maximum is a single one.
    options.push_back({"search_time_bench", searchTime, "--checkpoints", Kind::Seconds, "1000001", "0005,030", {}, {}});
    for (char const* option : {"--seeds", "--first-seed", "--seed-step"}) {
        options.push_back({"search_time_bench", searchTime, option, Kind::Count, "4294967296", "003", {}, {}});
    }
#endif
#ifdef WORKBENCH_RUN_BENCH
    // Accepted values run a job shop of 5 x 2 (or five generated jobs) for a fifth of a second.
    std::string const workbench = std::string(WORKBENCH_RUN_BENCH) + " --instance missing.txt";
    // Shared by the accepted runs of the options other than --seconds, whose own row leaves it out
    // because the option under test sets the time there.
    std::string const run = std::string(WORKBENCH_RUN_BENCH) + " --seconds 0.2";
    options.push_back({"workbench_run_bench", workbench, "--seconds", Kind::Seconds, "1000001", "00.2",
                       prints("case=jobShop5x2 "), std::string(WORKBENCH_RUN_BENCH) + " --jobs 5 --machines 2"});
    options.push_back({"workbench_run_bench", workbench, "--threads", Kind::Count, "257", "02",
                       prints(" threads=2 "), run + " --jobs 5 --machines 2"});
    // The other dimension is given beside the option under test, so that 005 jobs and 2 machines,
    // and below it 5 jobs and 02 machines, both lead to the case name jobShop5x2.
    options.push_back({"workbench_run_bench", workbench, "--jobs", Kind::Count, "100001", "005",
                       prints("case=jobShop5x2 "), run + " --machines 2"});
    options.push_back({"workbench_run_bench", workbench, "--machines", Kind::Count, "1001", "02",
                       prints("case=jobShop5x2 "), run + " --jobs 5"});
    // The case name shows the parsed count: 005 has to appear as generated5.
    options.push_back({"workbench_run_bench", workbench, "--generate", Kind::Count, "20001", "005",
                       prints("case=generated5 "), run + " --threads 1"});
#endif
    return options;
}

// Goes through the table and, for each option, first collects the four refusals and then makes the
// one accepted run. The checks are EXPECTs, so one failing option does not hide the others.
TEST(ProgramNumericOptions, EveryNumberIsRefusedBeforeAnyWorkUnlessItIsAWholeValueInItsRange) {
    for (NumericOption const& numeric : numericOptions()) {
        std::string const name = std::string(numeric.program) + " " + numeric.option;
        // The three fixed values are refused for both kinds, including inf and nan for seconds,
        // which a floating-point parser would accept as numbers.
        std::vector<std::string> const refused{"-1", "nan", "inf", numeric.beyond};
        // The refusals run side by side, each in a directory of its own.
        struct Refusal {
            std::string value;
            // The working directory of the run. It starts empty, so any entry in it afterwards was
            // written by the program.
            testSupport::TemporaryDirectory directory{"numbers-"};
            // Separate from the working directory, so that the captured output does not count as
            // something the program wrote.
            testSupport::TemporaryDirectory output{"numbers-output-"};
            // Declared last, so that it is destroyed before the two directories it works in. It is
            // a pointer because the process can be made only once the directories and the value
            // are there.
            std::unique_ptr<programTest::Process> process;
        };
        // Holds pointers, so that a growing vector moves no directory or process that is in use.
        std::vector<std::unique_ptr<Refusal>> refusals;
        for (std::string const& value : refused) {
            auto refusal = std::make_unique<Refusal>();
            refusal->value = value;
            // The value is put in single quotes for the shell, so that it reaches the program as
            // one argument, unchanged.
            refusal->process = std::make_unique<programTest::Process>(
                refusal->directory.path(), numeric.command + " " + numeric.option + " '" + value + "'",
                refusal->output.path());
            refusals.push_back(std::move(refusal));
        }
        // Waits only once all four have been started; a wait in the loop above would run them one
        // after the other.
        for (auto const& refusal : refusals) {
            programTest::Run const run = refusal->process->wait();
            std::string const label = name + " '" + refusal->value + "'";
            // Tells a program that was killed by a signal from one that ended by itself with an
            // error.
            EXPECT_EQ(run.signal, 0) << label << ": " << run.err;
            EXPECT_EQ(run.exitCode, 1) << label << ": " << run.err;
            // For --lots this is "--lots: expected a whole number from ", for --seconds
            // "--seconds: expected seconds ". The limits that follow in the message are not
            // compared.
            std::string const expected = std::string(numeric.option) + ": expected " +
                                         (numeric.kind == Kind::Count ? "a whole number from " : "seconds ");
            EXPECT_NE(run.err.find(expected), std::string::npos) << label << ": " << run.err;
            // The line has to end with the value as given, such as ", got '-1'", and not with a
            // converted number.
            EXPECT_NE(run.err.find(", got '" + refusal->value + "'\n"), std::string::npos) << label << ": " << run.err;
            EXPECT_EQ(run.out, "") << label;
            EXPECT_EQ(refusal->directory.nmbEntries(), 0u) << label << ": something was written";
        }

        // A fresh directory for the accepted run. It also takes the captured output, as its
        // entries are not counted.
        testSupport::TemporaryDirectory const directory("numbers-");
        std::string const command = numeric.acceptCommand.empty() ? numeric.command : numeric.acceptCommand;
        programTest::Run const run = programTest::runIn(
            directory.path(), command + " " + numeric.option + " " + numeric.leadingZeros, directory.path());
        std::string const label = name + " " + numeric.leadingZeros;
        EXPECT_EQ(run.signal, 0) << label << ": " << run.err;
        // Accepted means that the option's refusal is absent. The exit code is left to the checks,
        // since a run whose input is missing may well fail after its options were read.
        EXPECT_EQ(run.err.find(std::string(numeric.option) + ": expected"), std::string::npos) << label << ": " << run.err;
        // Rows with {} hold an empty function, and calling that would throw.
        if (numeric.check) {
            // The checks are shared by many rows, so a failure inside one would not tell which
            // option it belongs to without this label.
            SCOPED_TRACE(label);
            numeric.check(directory.path(), run);
        }
    }
}

// Counts that are each within their maximum but whose product is not, and
// values that are each in range but exclude each other.
TEST(ProgramNumericOptions, ProductsBeyondTheirMaximumAreRefusedNamingBothOptions) {
    struct Case {
        std::string command;
        std::string message;
    };
    // Each factor is within the limit of its own option and is the smallest that makes the product
    // too large: 100000 x 10 = 1000000 would still be allowed and 100000 x 11 is not, just as
    // 10000 x 20 = 200000 bars would be and 10000 x 21 are not.
    std::vector<Case> cases{
        {std::string(ZQ_BENCH) + " --generate generated --lots 100000 --steps 11",
         "--lots x --steps: expected at most 1000000 lot steps, got 100000 x 11 = 1100000\n"},
        {std::string(VELTRIN_BENCH) + " --generate generated --lots 100000 --tools-per-lot 11",
         "--lots x --tools-per-lot: expected at most 1000000 processabilities, got 100000 x 11 = 1100000\n"},
        {std::string(ENGINE_BENCH) + " --jobs 100000 --machines 11",
         "--jobs x --machines: expected at most 1000000 operations, got 100000 x 11 = 1100000\n"},
        {std::string(CHART_PNG) + " picture.png --rows 10000 --bars 21",
         "--rows x --bars: expected at most 200000 bars, got 10000 x 21 = 210000\n"},
        // Two budgets that exclude each other.
        {std::string(MOVE_RATE_BENCH) + " --parameters missing.xml --budget 20000 --seconds 1 missing.txt",
         "--budget and --seconds: give one of them, not both\n"},
    };
#ifdef WORKBENCH_RUN_BENCH
    cases.push_back({std::string(WORKBENCH_RUN_BENCH) + " --jobs 100000 --machines 11",
                     "--jobs x --machines: expected at most 1000000 operations, got 100000 x 11 = 1100000\n"});
#endif
    for (Case const& c : cases) {
        // Each case has its own empty directory, so that the count of entries at the end speaks
        // for this command alone.
        testSupport::TemporaryDirectory const directory("numbers-");
        testSupport::TemporaryDirectory const output("numbers-output-");
        programTest::Run const run = programTest::runIn(directory.path(), c.command, output.path());
        EXPECT_EQ(run.exitCode, 1) << c.command << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.command << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.command;
        EXPECT_EQ(directory.nmbEntries(), 0u) << c.command << ": something was written";
    }
}

// A time budget far too short for any schedule: the program reports it and
// ends with exit code 1, also when it had no result to write; nothing is
// written.
TEST(ProgramResults, ARunWithoutACompleteScheduleEndsWithExitCode1WithOrWithoutAnOutput) {
    // Begins with a space, as it is appended right after the option's name. It is above zero, so
    // that the run passes the reading of its options and fails only for want of a schedule.
    std::string const tiny = " 0.000001";
    // The programs are started in other directories than the test, so this path must not depend on
    // the working directory.
    std::string const data = SCHEDULER_CLI_DATA_DIR;
    struct Case {
        std::string command;  // run in a copy of the Veltrin site fixture
        std::string message;
    };
    // The bench programs that can store a result appear twice, as the message differs: without an
    // output they report the missing schedule, with --out or --save the missing response.
    // ZQ_FAB_DIR is joined to its neighbours as adjacent string literals, so the macro has to be a
    // quoted string.
    std::vector<Case> cases{
        {std::string(ZQ_BENCH) + " --in " ZQ_FAB_DIR " --seconds" + tiny,
         "No complete schedule within the time budget.\n"},
        {std::string(ZQ_BENCH) + " --in " ZQ_FAB_DIR " --out response.xml --seconds" + tiny,
         "No response to write to response.xml.\n"},
        {std::string(VELTRIN_BENCH) + " --in site.cfg --seconds" + tiny, "No complete schedule within the time budget.\n"},
        {std::string(VELTRIN_BENCH) + " --in site.cfg --save --seconds" + tiny, "No response to save.\n"},
        {std::string(RUNNER_BENCH) + " --in site.cfg --seconds" + tiny, "No solution within the time budget.\n"},
        {std::string(ENGINE_BENCH) + " --jobs 200 --machines 20 --method greedy --time-limit" + tiny,
         "no construction completed within the budget\n"},
        {std::string(MOVE_RATE_BENCH) + " --parameters " + data + "/lateAcceptance.parameters.xml " + data +
             "/ta12.txt --seconds" + tiny,
         "ta12: no construction completed within the budget\n"},
    };
#ifdef SEARCH_TIME_BENCH
    cases.push_back({std::string(SEARCH_TIME_BENCH) + " --parameters " + data + "/lateAcceptance.parameters.xml " +
                         data + "/ta12.txt --threads 1 --seeds 1 --checkpoints" + tiny,
                     "ta12: no construction completed in the time given\n"});
#endif
    for (Case const& c : cases) {
        testSupport::TemporaryDirectory const output("results-output-");
        // A new copy for each case, as a run with --save or --out could otherwise leave a file
        // that the next case would find.
        SiteCopy const site(VELTRIN_SITE_DIR, "results-");
        // Must be taken before the run, as the comparison at the end shows a file that was added
        // or removed only against this list.
        std::vector<std::string> const before = programTest::regularFiles(site.root());
        programTest::Run const run = programTest::runIn(site.root(), c.command, output.path());
        EXPECT_EQ(run.signal, 0) << c.command << ": " << run.err;
        EXPECT_EQ(run.exitCode, 1) << c.command << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.command << ": " << run.err;
        EXPECT_EQ(programTest::regularFiles(site.root()), before) << c.command;
    }
}

// A bench program given nothing to do (no method, no request, no result
// line) refuses with exit code 1 and says why, instead of printing a header
// alone.
TEST(ProgramResults, ARunWithNothingToDoEndsWithExitCode1) {
    std::string const data = SCHEDULER_CLI_DATA_DIR;
    // A result table with its column names and no line below them: a readable file that still
    // gives --compare and --summary nothing to work on.
    std::string const header = "instance\tmethod\tseed\tlevel0\tmakespan\tlevels\tmoves\tseconds\n";
    struct Case {
        std::string command;  // run in a directory holding header.tsv and an empty jobshop.txt
        std::string message;
    };
    // These messages end in a colon and a space because a reason follows them; only the part
    // before it is compared.
    std::vector<Case> cases{
        {std::string(ENGINE_BENCH) + " --file jobshop.txt", "engine_bench: No request read from 'jobshop.txt': "},
        {std::string(MOVE_RATE_BENCH) + " --parameters " + data + "/lateAcceptance.parameters.xml jobshop.txt",
         "No request read from 'jobshop.txt': "},
    };
#ifdef QUALITY_BENCH
    // Ends inside the opening quote, so that each case adds the value it gave and the closing
    // quote.
    std::string const methods = "quality_bench: --methods: expected a comma-separated list of greedy, list and search, got '";
    // The quoted '' passes an empty argument. Without it the shell would drop the value, and the
    // path after it would be taken as the list of methods.
    cases.push_back({std::string(QUALITY_BENCH) + " --methods '' " + data + "/ta12.txt", methods + "'\n"});
    // The comma at the end leaves an empty second name, which has to be refused although greedy
    // itself is valid.
    cases.push_back({std::string(QUALITY_BENCH) + " --methods greedy, " + data + "/ta12.txt", methods + "greedy,'\n"});
    cases.push_back({std::string(QUALITY_BENCH) + " jobshop.txt", "quality_bench: No request read from 'jobshop.txt': "});
    // The file is compared with itself, so the columns agree and the lack of a common instance and
    // method comes only from the missing result lines.
    cases.push_back({std::string(QUALITY_BENCH) + " --compare header.tsv header.tsv",
                     "quality_bench: no instance and method in both 'header.tsv' and 'header.tsv'\n"});
#endif
#ifdef SEARCH_TIME_BENCH
    // Ends with a space, as options or the input file are appended directly.
    std::string const searchTime =
        std::string(SEARCH_TIME_BENCH) + " --parameters " + data + "/lateAcceptance.parameters.xml ";
    cases.push_back({searchTime + "--checkpoints '' " + data + "/ta12.txt",
                     "search_time_bench: --checkpoints: expected increasing seconds, got ''\n"});
    cases.push_back({searchTime + "jobshop.txt", "search_time_bench: No request read from 'jobshop.txt': "});
    cases.push_back({std::string(SEARCH_TIME_BENCH) + " --summary header.tsv",
                     "search_time_bench: --summary: no result line in the files given\n"});
#endif
    for (Case const& c : cases) {
        testSupport::TemporaryDirectory const directory("nothing-");
        testSupport::TemporaryDirectory const output("nothing-output-");
        // Both files are written for each case, even where the command uses only one, so that the
        // count of two at the end holds for the whole table.
        directory.write("header.tsv", header);
        directory.write("jobshop.txt", "");
        programTest::Run const run = programTest::runIn(directory.path(), c.command, output.path());
        EXPECT_EQ(run.exitCode, 1) << c.command << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.command << ": " << run.err;
        EXPECT_EQ(directory.nmbEntries(), 2u) << c.command << ": something was written";
    }
}

}  // namespace
