// A fault that stands on many lines of a site file draws a handful of
// warnings, not one per line: the first lines with it are each told, the
// others are counted in one warning. A message quotes the start of a long
// text, with its length.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SiteFixture.h"
#include "base/text/CountedWarning.h"
#include "zqVeltrinAdapter/read.h"

namespace zqVeltrinAdapter::test {
namespace {

using base::log::Severity;

constexpr unsigned NMB_LINES = 1000;
constexpr unsigned NMB_TOLD = base::CountedWarning::NMB_TOLD;

struct RepeatedCase {
    char const* name;
    char const* file;
    std::function<std::string(unsigned a_k)> line;  // the k-th line appended, from 0
    unsigned nmbFaults;                              // of the lines appended
    char const* start;                               // of the warnings about them
    // The kind the count names.
    char const* kind;
};

void PrintTo(RepeatedCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class VeltrinRepeatedWarnings : public ::testing::TestWithParam<RepeatedCase> {
protected:
    SiteDirectory const m_site;
};

std::string const lotRow = "2020-08-17T05:55:00;c;M1;STK1;Wait;;Standard_PIT;2;";

std::string lotsLine(unsigned a_line) { return "(file \"input/lots.csv\", line " + std::to_string(a_line); }

TEST_P(VeltrinRepeatedWarnings, AreCountedAfterTheFirstFew) {
    RepeatedCase const& c = GetParam();
    std::string const before = SiteDirectory::read(c.file);
    unsigned const nmbLinesBefore = static_cast<unsigned>(std::count(before.begin(), before.end(), '\n'));
    std::string appended;
    for (unsigned k = 0; k < NMB_LINES; ++k) {
        appended += c.line(k) + "\n";
    }
    SiteDirectory::write(c.file, appended, true);
    testSupport::LogCapture capture;
    read("site.cfg");
    std::vector<std::string> warnings;
    for (std::string const& warning : messages(capture, Severity::warning)) {
        if (warning.compare(0, std::string(c.start).size(), c.start) == 0 ||
            (warning.compare(0, std::string(c.file).size() + 2, std::string(c.file) + ": ") == 0 &&
             warning.find(std::string("(") + c.kind + ")") != std::string::npos)) {
            warnings.push_back(warning);
        }
    }
    ASSERT_EQ(warnings.size(), NMB_TOLD + 1) << testing::PrintToString(warnings);
    EXPECT_EQ(warnings.back(), std::string(c.file) + ": " + std::to_string(c.nmbFaults - NMB_TOLD) +
                                   " more lines alike (" + c.kind + "), up to line " +
                                   std::to_string(nmbLinesBefore + NMB_LINES));
}

INSTANTIATE_TEST_SUITE_P(
    SiteFiles, VeltrinRepeatedWarnings,
    ::testing::Values(
        RepeatedCase{"ConfigurationLinesWithoutValue", "site.cfg",
                     [](unsigned a_k) { return "# note " + std::to_string(a_k); }, NMB_LINES, "Configuration parameter #",
                     "no value"},
        RepeatedCase{"EmptyConfigurationLines", "site.cfg", [](unsigned) { return std::string(); }, NMB_LINES,
                     "Configuration parameter  is not given", "no value"},
        RepeatedCase{"UnknownConfigurationKeys", "site.cfg",
                     [](unsigned a_k) { return "UNKNOWN_" + std::to_string(a_k) + "=1"; }, NMB_LINES,
                     "Unknown configuration parameter ignored",
                     "unknown key"},
        // The first line sets the key; each later one repeats the one before.
        RepeatedCase{"ConfigurationKeysGivenAgain", "site.cfg", [](unsigned) { return std::string("SKIP_HOLD=no"); },
                     NMB_LINES - 1, "Configuration parameter given more than once",
                     "repeated key"},
        RepeatedCase{"ShortLinesOfAnExport", "input/lots.csv", [](unsigned) { return std::string("L;S"); }, NMB_LINES,
                     "Line L;S in File with header ",
                     "short line"},
        RepeatedCase{"EmptyLinesOfAnExport", "input/lots.csv", [](unsigned) { return std::string(); }, NMB_LINES,
                     "Empty line in File with header ",
                     "empty line"},
        RepeatedCase{"FieldsAfterTheHeader", "input/tools.csv",
                     [](unsigned a_k) { return "TX" + std::to_string(a_k) + ";1;1;1;HW1;extra"; }, NMB_LINES,
                     "Fields after the header's",
                     "fields after the header's columns"},
        RepeatedCase{"FieldsReadAsAValueTheyDoNotHold", "input/lots.csv",
                     [](unsigned a_k) { return lotRow + std::to_string(a_k) + " wafers;S1;LX" + std::to_string(a_k); },
                     NMB_LINES, "Text after the count ignored",
                     "column \"WafersCount\": Text after the count ignored"},
        RepeatedCase{"RepeatedLots", "input/lots.csv", [](unsigned) { return lotRow + "25;S1;L1"; }, NMB_LINES,
                     "Duplicated LotRouteStepID",
                     "repeated lot route step"}),
    [](auto const& a_info) { return std::string(a_info.param.name); });

// A text longer than 200 bytes is quoted as its first 200, with its length,
// in a warning, an error record or a refusal.
struct ExcerptCase {
    char const* name;
    std::function<void()> write;
    std::string message;  // a warning, or the refusal
};

void PrintTo(ExcerptCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class VeltrinMessageExcerpts : public ::testing::TestWithParam<ExcerptCase> {
protected:
    SiteDirectory const m_site;
};

TEST_P(VeltrinMessageExcerpts, QuoteTheStartOfALongText) {
    GetParam().write();
    testSupport::LogCapture capture;
    std::vector<std::string> messagesSeen;
    try {
        read("site.cfg");
    } catch (std::exception const& exception) {
        messagesSeen.push_back(exception.what());
    }
    for (Severity const severity : {Severity::warning, Severity::error}) {
        for (std::string const& message : messages(capture, severity)) {
            messagesSeen.push_back(message);
        }
    }
    EXPECT_EQ(std::count(messagesSeen.begin(), messagesSeen.end(), GetParam().message), 1)
        << GetParam().message << "\namong\n"
        << testing::PrintToString(messagesSeen);
}

std::string const a5000(5000, 'a');
std::string const shown = std::string(200, 'a') + "... (5000 bytes)";

INSTANTIATE_TEST_SUITE_P(
    SiteFiles, VeltrinMessageExcerpts,
    ::testing::Values(
        ExcerptCase{"ConfigurationLine", [] { SiteDirectory::write("site.cfg", a5000 + "\n", true); },
                    "Configuration parameter " + shown +
                        " is not given a corresponding value in the file site.cfg (line 5)"},
        ExcerptCase{"ConfigurationPath", [] { SiteDirectory::write("site.cfg", "INPUT_DATA_PATH=" + a5000 + "\n", true); },
                    "Cannot access \"" + shown + "\": File name too long (file \"site.cfg\", line 5, key "
                                                 "\"INPUT_DATA_PATH\", value \"" +
                        shown + "\")"},
        ExcerptCase{"ParameterPath",
                    [] { SiteDirectory::write("site.cfg", "SCHEDULER_PARAMETERS_PATH=" + a5000 + "\n", true); },
                    "Cannot read parameter file \"" + shown +
                        "\": File name too long. The run only constructs solutions (file \"site.cfg\", line 5, key "
                        "\"SCHEDULER_PARAMETERS_PATH\", value \"" +
                        shown + "\")"},
        ExcerptCase{"ExportField",
                    [] { SiteDirectory::write("input/lots.csv", lotRow + "25;S1;L9 " + a5000 + "\n", true); },
                    "Text after the first word ignored, read as \"L9\" " + lotsLine(10) +
                        ", column \"LotNumber\", value \"L9 " + std::string(197, 'a') + "... (5003 bytes)\")"}),
    [](auto const& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace zqVeltrinAdapter::test
