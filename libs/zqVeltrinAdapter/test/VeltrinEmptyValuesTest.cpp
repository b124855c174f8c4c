// Every column the reader uses, in every kind of file of the site, left out
// of the header, left empty and left blank, a date-time column also set to a
// date-time outside the range the system holds; and every key of the site
// configuration that the run uses, left out, left empty, left blank and set
// out of range. Each is refused or warned about with its place: the file, the
// line and the column or key, and the text found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>
#include <vector>

#include "SiteFixture.h"
#include "base/archive/persistence.h"
#include "scheduler/model/Parameters.h"
#include "zqVeltrinAdapter/TransformationImpl.h"
#include "zqVeltrinAdapter/read.h"

namespace zqVeltrinAdapter::test::emptyValues {
namespace {

using base::log::Severity;

// A CSV export as lines of fields, with the line end it uses.
struct CsvText {
    std::vector<std::vector<std::string>> lines;
    std::string lineEnd = "\n";

    static CsvText read(std::string const& a_file) {
        std::string const text = SiteDirectory::read(a_file);
        CsvText csv;
        if (text.find("\r\n") != std::string::npos) {
            csv.lineEnd = "\r\n";
        }
        for (std::string::size_type begin = 0; begin < text.size();) {
            std::string::size_type end = text.find(csv.lineEnd, begin);
            if (end == std::string::npos) {
                end = text.size();
            }
            std::vector<std::string> fields;
            std::string const line = text.substr(begin, end - begin);
            for (std::string::size_type start = 0;;) {
                std::string::size_type const separator = line.find(';', start);
                fields.push_back(line.substr(start, separator - start));
                if (separator == std::string::npos) {
                    break;
                }
                start = separator + 1;
            }
            csv.lines.push_back(fields);
            begin = end + csv.lineEnd.size();
        }
        return csv;
    }

    // A final separator ends the last field, so an empty last field takes one more.
    void write(std::string const& a_file) const {
        std::string text;
        for (auto const& fields : lines) {
            for (std::size_t index = 0; index < fields.size(); ++index) {
                text += (index == 0 ? "" : ";") + fields[index];
            }
            text += (fields.back().empty() ? ";" : "") + lineEnd;
        }
        SiteDirectory::write(a_file, text);
    }

    std::size_t column(std::string const& a_name) const {
        auto const& header = lines.front();
        auto const position = std::find(header.begin(), header.end(), a_name);
        EXPECT_NE(position, header.end()) << a_name;
        return static_cast<std::size_t>(position - header.begin());
    }
};

// What reading the site (and translating it) gives: the refusal, if any, and
// the warnings and errors logged.
struct Outcome {
    std::string failure;
    std::vector<std::string> messages;

    // The refusal or the record that holds the text; none when no one does.
    std::string find(std::string const& a_text) const {
        if (failure.find(a_text) != std::string::npos) {
            return failure;
        }
        for (std::string const& message : messages) {
            if (message.find(a_text) != std::string::npos) {
                return message;
            }
        }
        return std::string();
    }
};

void PrintTo(Outcome const& a_outcome, std::ostream* a_stream) {
    *a_stream << "failure: " << a_outcome.failure << "\nmessages: " << testing::PrintToString(a_outcome.messages);
}

Outcome readSite(bool a_translate) {
    testSupport::LogCapture capture;
    Outcome outcome;
    try {
        Request const request = read("site.cfg");
        if (a_translate) {
            TransformationImpl const impl(request);
        }
    } catch (std::exception const& exception) {
        outcome.failure = exception.what();
    }
    for (Severity const severity : {Severity::warning, Severity::error}) {
        for (std::string& message : messages(capture, severity)) {
            outcome.messages.push_back(std::move(message));
        }
    }
    return outcome;
}

struct KindColumns {
    char const* name;
    std::string file;
    std::vector<std::string> columns;  // every column the reader takes from the file
    std::vector<std::string> keys;     // those that name the row itself: refused when empty or blank
    std::vector<std::string> dateTimes = {};  // those read as date-times
};

void PrintTo(KindColumns const& a_kind, std::ostream* a_stream) { *a_stream << a_kind.name; }

class VeltrinEmptyColumns : public testing::TestWithParam<KindColumns> {};

// In the first data line (line 2) the field is left empty, then blank: a
// refusal or a warning names the file, the line, the column and the text.
TEST_P(VeltrinEmptyColumns, EmptyOrBlankFieldsAreRefusedOrWarnedAboutWithTheirPlace) {
    KindColumns const& kind = GetParam();
    for (std::string const& column : kind.columns) {
        for (std::string const& text : {std::string(), std::string(" \t ")}) {
            SCOPED_TRACE(column + " = \"" + text + "\"");
            SiteDirectory site;
            CsvText csv = CsvText::read(kind.file);
            csv.lines[1][csv.column(column)] = text;
            csv.write(kind.file);
            Outcome const outcome = readSite(false);
            std::string const place = " (file \"" + kind.file + "\", line 2, column \"" + column + "\", value \"" +
                                      text + "\")";
            std::string const told = outcome.find(place);
            ASSERT_FALSE(told.empty()) << place << "\nin\n" << testing::PrintToString(outcome);
            bool const isKey = std::count(kind.keys.begin(), kind.keys.end(), column) != 0;
            if (isKey) {
                EXPECT_EQ(outcome.failure, std::string("Identifier expected, found ") +
                                               (text.empty() ? "an empty" : "a blank") + " field" + place);
            } else {
                EXPECT_EQ(outcome.failure, "");
                EXPECT_EQ(told.rfind(text.empty() ? "Empty field, " : "Blank field, ", 0), 0u) << told;
            }
        }
    }
}

// The column is left out of the header and of every line; an intact copy of
// the file keeps the kind in the site. The file is skipped, or read without
// the column, with a warning that names the file, its header line and the
// column.
TEST_P(VeltrinEmptyColumns, AMissingColumnIsWarnedAboutWithItsPlace) {
    KindColumns const& kind = GetParam();
    for (std::string const& column : kind.columns) {
        SCOPED_TRACE(column);
        SiteDirectory site;
        std::string const original = SiteDirectory::read(kind.file);
        SiteDirectory::write("input/zz_copy.csv", original);
        CsvText csv = CsvText::read(kind.file);
        std::size_t const index = csv.column(column);
        for (auto& fields : csv.lines) {
            fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(index));
        }
        csv.write(kind.file);
        Outcome const outcome = readSite(false);
        EXPECT_EQ(outcome.failure, "");
        std::string const place = "(file \"" + kind.file + "\", line 1)";
        std::string const told = outcome.find(place);
        ASSERT_FALSE(told.empty()) << place << "\nin\n" << testing::PrintToString(outcome);
        EXPECT_NE(told.find('"' + column + '"'), std::string::npos) << told;
    }
}

// In the first data line a date-time field is set to a date-time just after
// the infinite point or long before the first point the system holds: the
// reading ends naming the range, the file, the line, the column and the text.
TEST_P(VeltrinEmptyColumns, ADateTimeOutsideTheRangeIsRefusedWithItsPlace) {
    KindColumns const& kind = GetParam();
    for (std::string const& column : kind.dateTimes) {
        for (std::string const text : {"2038-01-19T03:14:08", "1900-01-01T00:00:00"}) {
            SCOPED_TRACE(column + " = \"" + text + "\"");
            SiteDirectory site;
            CsvText csv = CsvText::read(kind.file);
            csv.lines[1][csv.column(column)] = text;
            csv.write(kind.file);
            Outcome const outcome = readSite(false);
            std::string const refusal = "Date-time outside the range the system holds, 1901-12-13T20:45:52 to "
                                        "2038-01-19T03:14:07 UTC (file \"" +
                                        kind.file + "\", line 2, column \"" + column + "\", value \"" + text + "\")";
            EXPECT_EQ(outcome.failure, refusal);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, VeltrinEmptyColumns,
    testing::Values(
        KindColumns{"Lots",
                    "input/lots.csv",
                    {"LotNumber", "RouteStepID", "WafersCount", "Priority", "PriorityClass", "OperationStartDateTime",
                     "Location", "MaskID", "Status", "ReportRunDateTime"},
                    {"LotNumber", "RouteStepID"},
                    {"OperationStartDateTime", "ReportRunDateTime"}},
        KindColumns{"Masks",
                    "input/masks.csv",
                    {"MaskID", "Status", "Location", "PodIDNew", "ReportRunDateTime"},
                    {"MaskID"},
                    {"ReportRunDateTime"}},
        KindColumns{"Processabilities",
                    "input/plan/processabilities.csv",
                    {"LotNumber", "RouteStepID", "ToolID", "ChangeoverTimeRecipeGroup", "PTime", "CTime",
                     "ReportRunDateTime"},
                    {},
                    {"ReportRunDateTime"}},
        KindColumns{"Tools",
                    "input/tools.csv",
                    {"ToolID", "LotsLoadPortsCount", "MasksLoadPortsCount", "MasksLibrarysize",
                     "ChangeoverTimeHardwareType"},
                    {"ToolID"}},
        KindColumns{"ToolStatus",
                    "input/toolstatus.csv",
                    {"ToolId", "LoadPortIndex", "StartDateTime", "EndDateTime", "ReportRunDateTime"},
                    {},
                    {"StartDateTime", "EndDateTime", "ReportRunDateTime"}},
        KindColumns{"TransportTimes", "input/transports.csv", {"FromTool", "ToTool", "TransportTime"}, {}},
        KindColumns{"ChangeoverTimes",
                    "input/changeovers.csv",
                    {"ChangeoverTimeHardwareType", "FromChangeoverTimeRecipeGroup", "ToChangeoverTimeRecipeGroup",
                     "ChangeoverTime"},
                    {}},
        KindColumns{"FrozenLots",
                    "input/frozen.csv",
                    {"LotId", "RouteStepId", "ToolId", "inst", "ReportRunDateTime", "Rank"},
                    {},
                    {"inst", "ReportRunDateTime"}},
        KindColumns{"ProductionTargets",
                    "input/targets.csv",
                    {"Type", "ProductionTargetID", "MovesTarget", "MovesDone", "StartDateTime", "EndDateTime",
                     "LotID", "RouteStepID"},
                    {"ProductionTargetID"},
                    {"StartDateTime", "EndDateTime"}}),
    [](testing::TestParamInfo<KindColumns> const& a_info) { return std::string(a_info.param.name); });

// The site's configuration with every key the run uses, each on its own line.
std::vector<std::pair<std::string, std::string>> const fullConfiguration = {
    {"INPUT_DATA_PATH", "input"},
    {"OUTPUT_DATA_PATH", "output"},
    {"SCHEDULER_PARAMETERS_PATH", "site.parameters.xml"},
    {"ORIGIN_OF_THE_SCHEDULE", "2020-08-17T06:00:00"},
    {"MOVES_WINDOW_IN_HOURS", "3"},
    {"SOLVING_DURATION_IN_SECONDS", "30"},
    {"WEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE", "1"},
    {"WEIGHT_OF_\"CYCLETIME\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE", "1"},
    {"WEIGHT_OF_\"TargetSatisfactionIndicator\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE", "1"},
    {"WEIGHT_FOR_HIGH_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", "3"},
    {"WEIGHT_FOR_STANDARD_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", "2"},
    {"WEIGHT_FOR_CUSTOMER_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", "1"},
    {"WEIGHT_FOR_FOCUS_MOVES", "1"},
    {"WEIGHT_FOR_SHIFTONLINE_MOVES", "1"},
    {"ALPHA_FOR_TARGET_SATISFACTION_INDICATOR", "1"}};

struct KeyValues {
    std::string key;
    std::vector<std::string> outOfRange;  // values refused with their place
};

void PrintTo(KeyValues const& a_key, std::ostream* a_stream) { *a_stream << a_key.key; }

class VeltrinEmptySettings : public testing::TestWithParam<KeyValues> {
protected:
    VeltrinEmptySettings() {
        base::persistence::saveToFile(L"site.parameters.xml", scheduler::Parameters());
    }

    // The full configuration with the key's line left out, or with the value.
    static std::size_t write(std::string const& a_key, boost::optional<std::string> const& a_value) {
        std::string text;
        std::size_t keyLine = 0;
        std::size_t line = 0;
        for (auto const& [key, value] : fullConfiguration) {
            if (key != a_key) {
                text += key + "=" + value + "\n";
                ++line;
            } else if (a_value) {
                text += key + "=" + *a_value + "\n";
                keyLine = ++line;
            }
        }
        SiteDirectory::write("site.cfg", text);
        return keyLine;
    }

    SiteDirectory m_site;
};

// Left out, the key is named with the file; left empty, blank or out of
// range, its line is named with the key and the text.
TEST_P(VeltrinEmptySettings, AreRefusedOrWarnedAboutWithTheirPlace) {
    std::string const& key = GetParam().key;
    write(key, boost::none);
    Outcome outcome = readSite(true);
    std::string const told = outcome.find("(file \"site.cfg\": no line gives");
    EXPECT_NE(told.find(key), std::string::npos) << testing::PrintToString(outcome);

    std::vector<std::string> values = {"", "   "};
    values.insert(values.end(), GetParam().outOfRange.begin(), GetParam().outOfRange.end());
    for (std::string const& value : values) {
        SCOPED_TRACE('"' + value + '"');
        std::size_t const line = write(key, value);
        outcome = readSite(true);
        std::string const place = "(file \"site.cfg\", line " + std::to_string(line) + ", key \"" + key +
                                  "\", value \"" + value + "\")";
        EXPECT_FALSE(outcome.find(place).empty()) << place << "\nin\n" << testing::PrintToString(outcome);
        if (std::count(GetParam().outOfRange.begin(), GetParam().outOfRange.end(), value) != 0) {
            EXPECT_NE(outcome.failure.find(place), std::string::npos) << outcome.failure;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKey, VeltrinEmptySettings,
    testing::Values(KeyValues{"INPUT_DATA_PATH", {}}, KeyValues{"OUTPUT_DATA_PATH", {}},
                    KeyValues{"SCHEDULER_PARAMETERS_PATH", {}},
                    KeyValues{"ORIGIN_OF_THE_SCHEDULE", {"2038-01-19T03:14:08", "1900-01-01T00:00:00"}},
                    KeyValues{"MOVES_WINDOW_IN_HOURS", {"-1"}}, KeyValues{"SOLVING_DURATION_IN_SECONDS", {"-2"}},
                    KeyValues{"WEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE", {"-1"}},
                    KeyValues{"WEIGHT_OF_\"CYCLETIME\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE", {"-1"}},
                    KeyValues{"WEIGHT_OF_\"TargetSatisfactionIndicator\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE",
                              {"-1"}},
                    KeyValues{"WEIGHT_FOR_HIGH_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", {"-3"}},
                    KeyValues{"WEIGHT_FOR_STANDARD_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", {"-3"}},
                    KeyValues{"WEIGHT_FOR_CUSTOMER_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", {"-3"}},
                    KeyValues{"WEIGHT_FOR_FOCUS_MOVES", {"-1"}}, KeyValues{"WEIGHT_FOR_SHIFTONLINE_MOVES", {"-1"}},
                    KeyValues{"ALPHA_FOR_TARGET_SATISFACTION_INDICATOR", {}}),
    [](testing::TestParamInfo<KeyValues> const& a_info) {
        std::string name;
        for (char const character : a_info.param.key) {
            if (std::isalnum(static_cast<unsigned char>(character))) {
                name += character;
            }
        }
        return name;
    });

}  // namespace
}  // namespace zqVeltrinAdapter::test::emptyValues
