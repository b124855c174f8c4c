// A date-time outside the range the system holds, in the data of each program
// that reads a Veltrin site or a ZQ fab: the program stores nothing and ends
// with exit code 1 and one line (besides the warnings about the fixture's
// data) that names the range, the file, the line, the field and the text.
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "CaseDirectory.h"
#include "ProgramRun.h"
#include "testSupport/SiteCopy.h"

namespace {

namespace fs = boost::filesystem;
using testSupport::SiteCopy;

std::string const OUT_OF_RANGE =
    "Date-time outside the range the system holds, 1901-12-13T20:45:52 to 2038-01-19T03:14:07 UTC";

struct DateTimeInData {
    char const* name;
    std::string command;
    std::string file;
    std::string text;         // replaced in the file
    std::string replacement;  // holding the date-time
    std::string line;         // the one line on the error stream; "{root}" stands for the working directory
    std::string result;       // what a run stores
};

void PrintTo(DateTimeInData const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

std::string const lotStart2040 =
    OUT_OF_RANGE +
    " (file \"input/lots.csv\", line 2, column \"OperationStartDateTime\", value \"2040-01-01T00:00:00\")";
std::string const origin1900 =
    OUT_OF_RANGE + " (file \"site.cfg\", line 3, key \"ORIGIN_OF_THE_SCHEDULE\", value \"1900-01-01T00:00:00\")";
std::string const stepStart2040 = OUT_OF_RANGE +
                                  " (\"fab/lots.xml\" line 3, column 108, record 1 XmlInputLot: "
                                  "StepStartDateTime=\"2040-03-01T07:58:38\")";

std::vector<DateTimeInData> cases() {
    std::string const veltrin = std::string(VELTRIN_BENCH) + " --seconds 1 --in site.cfg --save";
    std::string const runnerBench = std::string(RUNNER_BENCH) + " --seconds 1 --in site.cfg";
    std::string const runner = std::string(ZQVELTRINRUNNER) + " -i site.cfg";
    std::string const zq = std::string(ZQ_BENCH) + " --seconds 1 --in fab --out response.xml";
    std::string const lots = "input/lots.csv";
    std::string const lotFields = "Wait;;High_PIT";
    std::string const origin = "ORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00";
    std::string const stepStart = "StepStartDateTime=\"2017-03-01T08:00:00\"";
    std::vector<DateTimeInData> result = {
        {"veltrin_bench_LotStart", veltrin, lots, lotFields, "Wait;2040-01-01T00:00:00;High_PIT", lotStart2040,
         "output/Solution.xml"},
        {"veltrin_bench_Origin", veltrin, "site.cfg", origin, "ORIGIN_OF_THE_SCHEDULE=1900-01-01T00:00:00", origin1900,
         "output/Solution.xml"},
        {"runner_bench_LotStart", runnerBench, lots, lotFields, "Wait;2040-01-01T00:00:00;High_PIT", lotStart2040,
         "output/Solution.xml"},
        {"zqVeltrinRunner_Origin", runner, "site.cfg", origin, "ORIGIN_OF_THE_SCHEDULE=1900-01-01T00:00:00",
         origin1900, "output/Solution.xml"},
        {"zq_bench_StepStart", zq, "fab/lots.xml", stepStart, "StepStartDateTime=\"2040-03-01T07:58:38\"",
         stepStart2040, "response.xml"},
    };
#ifdef QUALITY_BENCH
    // It names itself before its refusals, and the site by its whole path.
    std::string const quality = std::string(QUALITY_BENCH) + " --methods list ";
    std::string wholeOrigin = origin1900;
    wholeOrigin.replace(wholeOrigin.find("site.cfg"), 0, "{root}/");
    result.push_back({"quality_bench_Origin", quality + "site.cfg", "site.cfg", origin,
                      "ORIGIN_OF_THE_SCHEDULE=1900-01-01T00:00:00", "quality_bench: " + wholeOrigin, ""});
    result.push_back({"quality_bench_StepStart", quality + "fab", "fab/lots.xml", stepStart,
                      "StepStartDateTime=\"2040-03-01T07:58:38\"", "quality_bench: " + stepStart2040, ""});
#endif
    return result;
}

class ProgramDateTimeRange : public testing::TestWithParam<DateTimeInData> {};

TEST_P(ProgramDateTimeRange, IsRefusedWithOneLineNamingTheRangeAndThePlace) {
    DateTimeInData const& c = GetParam();
    SiteCopy const directory(fs::path(), "datetimes-");
    programTest::prepare(directory.root());
    std::string content = SiteCopy::read(c.file);
    std::size_t const at = content.find(c.text);
    ASSERT_NE(at, std::string::npos) << c.text;
    content.replace(at, c.text.size(), c.replacement);
    SiteCopy::write(c.file, content);

    std::string line = c.line;
    if (std::size_t const root = line.find("{root}"); root != std::string::npos) {
        line.replace(root, 6, directory.root().string());
    }
    programTest::Run const run = programTest::runIn(directory.root(), c.command, directory.root());
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(programTest::linesBesideWarnings(run.err), std::vector<std::string>{line}) << run.err;
    if (!c.result.empty()) {
        EXPECT_FALSE(fs::exists(directory.root() / c.result));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramDateTimeRange, testing::ValuesIn(cases()),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

}  // namespace
