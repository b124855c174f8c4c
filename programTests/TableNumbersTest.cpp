// Every number of every table a bench program reads (bounds, a summary's
// results, the outputs it compares, recorded results) is read by the one
// rule of every table and command line: the whole field is the number, whole
// numbers in decimal digits, fractions in decimal notation with an exponent
// allowed. Any other form is refused with exit code 1 and one line naming the
// file, the line, the field and the range, and quoting the field.
#include <ostream>
#include <string>
#include <vector>

#include <boost/filesystem/fstream.hpp>
#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "testSupport/TemporaryDirectory.h"

namespace {

struct Table {
    char const* name;
    std::string command;  // run in the case directory, where the table is "table"
    char const* program;
    std::string before;  // the table up to the field under test
    std::string after;   // the rest of the table after it
    char const* field;
    unsigned line;
    std::string expected;  // the range as refusals name it
    bool fraction;
};

void PrintTo(Table const& a_table, std::ostream* a_stream) { *a_stream << a_table.name; }

std::string const MAX_INT64 = "9223372036854775807";
std::string const DOUBLES = "-1.7976931348623157e+308 to 1.7976931348623157e+308";

std::vector<Table> tables() {
    std::string const data = SCHEDULER_CLI_DATA_DIR;
    std::vector<Table> all;
    all.push_back({"MoveRateResults", std::string(MOVE_RATE_BENCH) + " --parameters " + data +
                                          "/lateAcceptance.parameters.xml --results table " + data + "/ta12.txt",
                   "move_rate_bench", "# identifier budget moves makespan indicators\nta12\t20000\t",
                   "\t1727\t1727,0,0,0,0,0,0,0,0,0\n", "moves", 2,
                   "a whole number from 0 to 18446744073709551615", false});
#ifdef SEARCH_TIME_BENCH
    std::string const summaryHeader =
        "instance\tsize\tseed\tbestKnown\tmakespan@1s\tgap%@1s\tconstructions\tevaluatedMoves\tlastImprovement[s]\n";
    all.push_back({"SearchTimeBounds",
                   std::string(SEARCH_TIME_BENCH) + " --parameters " LOCAL_SEARCH_PARAMETERS
                                                    " --checkpoints 0.01 --seeds 1 --bounds table " +
                       data + "/ta12.txt",
                   "search_time_bench", "instance,lower_bound,upper_bound\nta12,1000,", "\n", "upper_bound", 2,
                   "a whole number from 1 to " + MAX_INT64, false});
    all.push_back({"SearchTimeSummaryMakespan", std::string(SEARCH_TIME_BENCH) + " --summary table",
                   "search_time_bench", summaryHeader + "ta12\t20x15\t1\t1339\t", "\t-\t8\t40090\t0.10\n",
                   "makespan@1s", 2, "a whole number from 0 to " + MAX_INT64 + " or '-'", false});
    all.push_back({"SearchTimeSummaryGap", std::string(SEARCH_TIME_BENCH) + " --summary table", "search_time_bench",
                   summaryHeader + "ta12\t20x15\t1\t1339\t1400\t", "\t8\t40090\t0.10\n", "gap%@1s", 2,
                   "a number from " + DOUBLES + " or '-'", true});
#endif
#ifdef QUALITY_BENCH
    std::string const compareHeader = "instance\tmethod\tseed\tlevel0\tmakespan\tlevels\tmoves\tseconds\n";
    all.push_back({"QualityCompareMakespan", std::string(QUALITY_BENCH) + " --compare table table", "quality_bench",
                   compareHeader + "ta12\tgreedy\t1\t1.5\t", "\t1.5\t0\t0.1\n", "makespan", 2,
                   "a whole number from 0 to " + MAX_INT64, false});
    all.push_back({"QualityCompareLevel", std::string(QUALITY_BENCH) + " --compare table table", "quality_bench",
                   compareHeader + "ta12\tgreedy\t1\t", "\t1400\t1.5\t0\t0.1\n", "level0", 2,
                   "a number from " + DOUBLES, true});
#endif
    return all;
}

class TableNumbers : public ::testing::TestWithParam<Table> {};

TEST_P(TableNumbers, AreReadByTheOneRule) {
    Table const& table = GetParam();
    struct Form {
        std::string text;
        bool fraction;  // a fraction of the tables' ranges, no whole number
    };
    std::vector<Form> const forms{{"0x10", false}, {"5x", false},  {"1e999999", false},
                                  {" 5", false},   {"5 ", false},  {"-0", true},
                                  {"+5", false},   {"1e-1", true}, {".5", true},
                                  {"5.", true},    {"", false},    {"123456789012345678901234567890", true}};
    testSupport::TemporaryDirectory const directory("table-numbers-");
    for (Form const& form : forms) {
        SCOPED_TRACE("'" + form.text + "'");
        boost::filesystem::ofstream(directory.path() / "table") << table.before << form.text << table.after;
        programTest::Run const run = programTest::runIn(directory.path(), table.command, directory.path());
        if (form.fraction && table.fraction) {
            EXPECT_EQ(0, run.exitCode) << run.err;
            continue;
        }
        EXPECT_EQ(1, run.exitCode);
        EXPECT_EQ(std::string(table.program) + ": table, line " + std::to_string(table.line) + ", field \"" +
                      table.field + "\": expected " + table.expected + ", got '" + form.text + "'\n",
                  run.err);
        EXPECT_EQ("", run.out);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, TableNumbers, ::testing::ValuesIn(tables()),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

}  // namespace
