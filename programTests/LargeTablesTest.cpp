// Every table a bench program reads (recorded results, a summary's results,
// bounds, the outputs it compares), given one of gigabytes that turns hostile
// after a valid first line (NUL bytes, a line without end), is refused at that
// byte with one short line naming the file and the line, and exit code 1,
// having read hardly further: the program's reads of the file from a megabyte
// past the hostile part on fail through the file-call shim, so a program that
// read on would report the failed read instead. The files are sparse.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "testSupport/FileCallShim.h"
#include "testSupport/FileFailures.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/sparseDocuments.h"

namespace {

namespace sparse = testSupport::sparseDocuments;

struct Table {
    char const* name;
    std::string command;  // run in the case directory, where the table is "table"
    char const* program;
    char const* firstLine;  // valid, with its line end
};

enum class Hostile { NulsAfterTheFirstLine, ALineWithoutEnd };

struct Case {
    Table table;
    Hostile hostile;
};

void PrintTo(Case const& a_case, std::ostream* a_stream) {
    *a_stream << a_case.table.name << (a_case.hostile == Hostile::NulsAfterTheFirstLine ? " NULs" : " long line");
}

std::vector<Table> tables() {
    std::string const data = SCHEDULER_CLI_DATA_DIR;
    std::vector<Table> all = {
        {"MoveRateResults",
         std::string(MOVE_RATE_BENCH) + " --parameters " + data + "/lateAcceptance.parameters.xml --results table " +
             data + "/ta12.txt",
         "move_rate_bench", "# identifier budget moves makespan indicators\n"},
    };
#ifdef SEARCH_TIME_BENCH
    all.push_back({"SearchTimeSummary", std::string(SEARCH_TIME_BENCH) + " --summary table", "search_time_bench",
                   "instance\tsize\tseed\tbestKnown\tmakespan@1s\tgap%@1s\tconstructions\tevaluatedMoves\t"
                   "lastImprovement[s]\n"});
    all.push_back({"SearchTimeBounds",
                   std::string(SEARCH_TIME_BENCH) + " --parameters " LOCAL_SEARCH_PARAMETERS " --bounds table " +
                       data + "/ta12.txt",
                   "search_time_bench", "instance,lower_bound,upper_bound\n"});
#endif
#ifdef QUALITY_BENCH
    all.push_back({"QualityCompare", std::string(QUALITY_BENCH) + " --compare table table", "quality_bench",
                   "instance\tmethod\tseed\tlevel0\tmakespan\tlevels\tmoves\tseconds\n"});
#endif
    return all;
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (Table const& table : tables()) {
        all.push_back({table, Hostile::NulsAfterTheFirstLine});
        all.push_back({table, Hostile::ALineWithoutEnd});
    }
    return all;
}

class LargeTables : public ::testing::TestWithParam<Case> {};

TEST_P(LargeTables, AreRefusedAtTheirFirstHostileByte) {
    Case const& c = GetParam();
    testSupport::TemporaryDirectory const directory("large-tables-");
    std::string head = c.table.firstLine;
    std::string refusal;
    if (c.hostile == Hostile::NulsAfterTheFirstLine) {
        refusal = "a NUL byte at column 1, which no text file holds";
    } else {
        while (head.size() < std::string(c.table.firstLine).size() + 128 * 1024) {
            head += "1 ";
        }
        refusal = "the line is longer than 65536 bytes, the most a line may hold; it begins '" +
                  std::string(head, std::string(c.table.firstLine).size(), 64) + "...'";
    }
    sparse::write(directory.path() / "table", head);
    programTest::Run run;
    {
        testSupport::FileCallShim const shim;
        testSupport::FileFailures const failures(sparse::readLimitRule("/table", head.size()));
        run = programTest::runIn(directory.path(), c.table.command, directory.path());
    }
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ(std::string(c.table.program) + ": 'table': Error in line 2: " + refusal + "\n", run.err);
    EXPECT_EQ("", run.out);
}

INSTANTIATE_TEST_SUITE_P(Programs, LargeTables, ::testing::ValuesIn(cases()), [](auto const& a_info) {
    return std::string(a_info.param.table.name) +
           (a_info.param.hostile == Hostile::NulsAfterTheFirstLine ? "NulsAfterTheFirstLine" : "ALineWithoutEnd");
});

}  // namespace
