// Rows of every kind of site file that do not fit their header: each draws
// one warning naming the file, the line and what the row lacks or holds
// beyond the header, and is handled the same way in every kind of file,
// whatever the order of its columns.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "SiteFixture.h"
#include "base/core/stringtools.h"
#include "zqVeltrinAdapter/read.h"

namespace zqVeltrinAdapter::test {
namespace {

using base::log::Severity;

// One parameter of the suite, tying a file to the row, signature, counter and message texts that
// the tests expect for its kind. The two function pointers hide the row type, so the same test
// bodies serve vectors of different element types.
struct KindFile {
    char const* name;
    char const* file;      // below the fixture site
    char const* header;    // when not empty, the file is rewritten as this header and one row
    char const* firstRow;  // that row
    // The tests cut this row at its final separator and expect one field fewer than the header
    // has. It therefore needs a value for the last column and as many fields as there are columns.
    char const* row;       // a row that can be added, in the file's column order
    char const* kind;      // as messages name the kind
    std::set<std::string> (*signature)();
    std::size_t (*nmbRows)(Request const&);
    // An empty string, not null, marks a kind whose absence is no failure: the tests dereference
    // the pointer to choose between expecting a refusal and expecting none.
    char const* noRowsFailure;  // the start of the refusal of a site without rows of the kind, if any
};

// GoogleTest finds this overload by argument-dependent lookup and shows the name in its output;
// without it, the parameter would be printed as raw bytes.
void PrintTo(KindFile const& a_kind, std::ostream* a_stream) { *a_stream << a_kind.name; }

std::string readFile(std::string const& a_path) { return testSupport::SiteCopy::read(a_path); }

// The warnings of a read, without the one about the fixture's notes.txt and
// those the unchanged site draws.
struct Reading {
    std::vector<std::string> warnings;
    // Stays empty when the read succeeds, so comparing it with "" checks that nothing was thrown.
    std::string failure;
    // Keeps its zero when the read throws, because the assignment is then not reached.
    std::size_t nmbRows = 0;
};

// The capture is created before the read and evaluated after the catch, so warnings logged before
// a refusal are collected too. Tests can thus check the warnings and the failure of the same read.
Reading readSite(KindFile const& a_kind) {
    testSupport::LogCapture capture;
    Reading reading;
    try {
        reading.nmbRows = a_kind.nmbRows(read("site.cfg"));
    } catch (std::exception const& exception) {
        reading.failure = exception.what();
    }
    for (std::string const& warning : withoutSiteDefaults(messages(capture, Severity::warning))) {
        if (warning.find("notes.txt") == std::string::npos) {
            reading.warnings.push_back(warning);
        }
    }
    return reading;
}

// Counts line feeds, so a final line without one is not included. Callers that add one to get the
// number of an appended line rely on the text ending in a line feed.
unsigned nmbLines(std::string const& a_text) {
    return static_cast<unsigned>(std::count(a_text.begin(), a_text.end(), '\n'));
}

class VeltrinRowShapes : public testing::TestWithParam<KindFile> {
protected:
    void SetUp() override {
        KindFile const& kind = GetParam();
        // The rewrite has to come before the file is read below, because the header, the next line
        // number and the contents that the tests extend are all taken from the rewritten file.
        if (*kind.header != '\0') {
            SiteDirectory::write(kind.file, std::string(kind.header) + "\n" + kind.firstRow + "\n");
        }
        m_contents = readFile(kind.file);
        // Stopping at either character keeps a carriage return out of the header, where it would
        // otherwise become part of the last column's name. Without a line break the whole text is
        // the header.
        m_header = m_contents.substr(0, m_contents.find_first_of("\r\n"));
        m_nextLine = nmbLines(m_contents) + 1;
        // The signature is a set, so the names are joined in sorted order and not in the order of
        // the file's columns. The expected messages quote this form.
        m_signature = base::stringtools::join(kind.signature(), ";");
    }

    // With a single column, rfind gives npos, and adding one wraps to 0, so the whole header is
    // returned.
    std::string lastColumn() const { return m_header.substr(m_header.rfind(';') + 1); }
    unsigned nmbColumns() const { return static_cast<unsigned>(std::count(m_header.begin(), m_header.end(), ';')) + 1; }
    // Ends just before the line number and leaves the parenthesis open, since some messages add
    // field numbers and a value before closing it.
    std::string fileText() const { return std::string("(file \"") + GetParam().file + "\", line "; }

    SiteDirectory m_site;
    std::string m_contents;
    std::string m_header;
    unsigned m_nextLine = 0;
    std::string m_signature;
};

TEST_P(VeltrinRowShapes, AreWarnedAboutWithTheirPlace) {
    KindFile const& kind = GetParam();
    std::string const row = kind.row;
    // Baseline from the unchanged file, to which each shape's added rows are compared. A failed
    // read would give 0, so the assertion below also stops the test when the site can't be read at
    // all.
    std::size_t const nmbRows = readSite(kind).nmbRows;
    ASSERT_GT(nmbRows, 0u);
    std::string const withoutLastField = row.substr(0, row.rfind(';'));
    std::string const shortWarning = "Line " + withoutLastField + " in File with header " + m_signature +
                                     " is skipped: it has " + std::to_string(nmbColumns() - 1) +
                                     " fields, and column \"" + lastColumn() + "\" is field " +
                                     std::to_string(nmbColumns()) + " " + fileText() + std::to_string(m_nextLine) +
                                     ")";
    // Text to append to the unchanged file, with the exact warnings and the number of additional
    // rows it should yield.
    struct Shape {
        char const* name;
        std::string lines;
        std::vector<std::string> warnings;
        std::size_t nmbAdded;
    };
    // With 10 columns, "extra;more" is reported as fields 11 to 12 and the row still counts, while
    // surplus fields that are empty draw no warning. In the last shape the warning names the empty
    // line itself, and the row after it is still read.
    std::vector<Shape> const shapes = {
        {"WithoutItsLastField", withoutLastField + "\n", {shortWarning}, 0},
        // A final separator ends the last field, so an empty last field is missing as well.
        {"WithAnEmptyLastField", withoutLastField + ";\n", {shortWarning}, 0},
        {"WithTextAfterTheLastColumn",
         row + ";extra;more\n",
         {"Fields after the header's " + std::to_string(nmbColumns()) + " columns ignored " + fileText() +
          std::to_string(m_nextLine) + ", fields " + std::to_string(nmbColumns() + 1) + " to " +
          std::to_string(nmbColumns() + 2) + ", value \"extra;more\")"},
         1},
        {"WithEmptyFieldsAfterTheLastColumn", row + ";;\n", {}, 1},
        {"AfterAnEmptyLine",
         "\n" + row + "\n",
         {"Empty line in File with header " + m_signature + " is skipped " + fileText() + std::to_string(m_nextLine) +
          ")"},
         1},
    };
    for (Shape const& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // Starts again from the original contents, so shapes don't accumulate and the appended
        // text begins at the same line number every time.
        SiteDirectory::write(kind.file, m_contents + shape.lines);
        Reading const reading = readSite(kind);
        EXPECT_EQ(reading.failure, "");
        EXPECT_EQ(reading.warnings, shape.warnings);
        EXPECT_EQ(reading.nmbRows, nmbRows + shape.nmbAdded);
    }
}

TEST_P(VeltrinRowShapes, AFileWithoutRowsOrWithoutAColumnIsNamed) {
    KindFile const& kind = GetParam();
    std::string const noRows = std::string(kind.noRowsFailure) + " (directory \"input\": file \"" + kind.file + "\" ";

    // A valid header without rows draws no warning; for a required kind, the refusal names the
    // file instead.
    SiteDirectory::write(kind.file, m_header + "\n");
    Reading reading = readSite(kind);
    EXPECT_TRUE(reading.warnings.empty());
    EXPECT_EQ(reading.failure, *kind.noRowsFailure ? noRows + "holds no row that could be read)" : "");

    // An empty file, and one whose header line is empty.
    for (std::string const& text : {std::string(), "\n" + m_header + "\n" + kind.row + "\n"}) {
        SiteDirectory::write(kind.file, text);
        reading = readSite(kind);
        std::string const why = text.empty() ? "it is empty" : "its header line is empty";
        EXPECT_EQ(reading.warnings, std::vector<std::string>{"Skipped \"" + std::string(kind.file) + "\": " + why +
                                                             " " + fileText() + "1)"});
        // As no header could be recognised, the refusal lists the columns that were sought rather
        // than naming a file.
        EXPECT_EQ(reading.failure, *kind.noRowsFailure ? std::string(kind.noRowsFailure) +
                                                             " (directory \"input\": no file has the columns " +
                                                             m_signature + ")"
                                                       : "");
    }

    // A misspelt column: the file is of no kind, and the warning says what it lacks.
    std::string const firstColumn = m_header.substr(0, m_header.find(';'));
    // Replaces the first name and keeps the rest, so "LotNumber;RouteStepID;..." becomes
    // "Misspelt;RouteStepID;..." and lacks exactly "LotNumber". The first column has to be a
    // required one, or nothing would be lacking.
    SiteDirectory::write(kind.file, "Misspelt" + m_header.substr(firstColumn.size()) + "\n" + kind.row + "\n");
    reading = readSite(kind);
    std::string const lacked = "column \"" + firstColumn + "\"";
    EXPECT_EQ(reading.warnings, std::vector<std::string>{"Skipped \"" + std::string(kind.file) +
                                                         "\": its header holds the columns of no kind of data (for " +
                                                         kind.kind + " it lacks " + lacked + ") " + fileText() +
                                                         "1)"});
    // Unlike the refusal for an empty file, this one names the file that nearly matched, its
    // header line and the missing column.
    EXPECT_EQ(reading.failure, *kind.noRowsFailure ? std::string(kind.noRowsFailure) +
                                                         " (directory \"input\": file \"" + kind.file +
                                                         "\", line 1, lacks " + lacked + ")"
                                                   : "");
}

// Taking the member pointer as a template argument makes every instantiation a plain function of
// the same type, as KindFile::nmbRows needs. Row comes first because the type of Rows depends on
// it.
template <typename Row, std::vector<Row> Request::*Rows>
std::size_t count(Request const& a_request) {
    return (a_request.*Rows).size();
}

// Lots appear three times because their column order decides which column a short row lacks: the
// rewritten headers end once in ReportRunDateTime and once in Status. The lambda turns the entry's
// name into the test name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, VeltrinRowShapes,
    testing::Values(
        KindFile{"Tools", "input/tools.csv", "", "", "T9;2;1;4;HW9", "tools", &InputTool::getSignature,
                 &count<InputTool, &Request::m_tools>, "No input tools found."},
        KindFile{"ChangeoverTimes", "input/changeovers.csv", "", "", "HW1;RG2;RG3;60", "changeover times",
                 &InputChangeoverTime::getSignature, &count<InputChangeoverTime, &Request::m_changeoverTimes>, ""},
        KindFile{"TransportTimes", "input/transports.csv", "", "", "T2;T9;60", "transport times",
                 &InputTransportTime::getSignature, &count<InputTransportTime, &Request::m_transportTimes>, ""},
        KindFile{"ToolStatus", "input/toolstatus.csv", "", "",
                 "T9;0;2020-08-17T07:00:00;2020-08-17T07:30:00;2020-08-17T05:55:00", "tool status",
                 &InputToolStatus::getSignature, &count<InputToolStatus, &Request::m_toolStatuses>, ""},
        KindFile{"Masks", "input/masks.csv", "", "", "M9;UP;T1;P9;2020-08-17T05:55:00", "masks",
                 &InputMask::getSignature, &count<InputMask, &Request::m_masks>, "No input masks found."},
        // Extra columns, in another order, the optional Status among them.
        KindFile{"Lots", "input/lots.csv", "", "", "2020-08-17T05:55:00;new;M1;STK1;Wait;;Standard_PIT;2;25;S1;L9",
                 "lots", &InputLot::getSignature, &count<InputLot, &Request::m_lots>, "No input lots found."},
        KindFile{"LotsWithStatusBeforeTheLastColumn", "input/lots.csv",
                 "LotNumber;RouteStepID;WafersCount;Priority;PriorityClass;OperationStartDateTime;Location;MaskID;"
                 "Status;ReportRunDateTime",
                 "L1;S1;25;1;High_PIT;;T1;M1;Wait;2020-08-17T05:55:00",
                 "L9;S1;25;1;High_PIT;;T1;M1;Hold;2020-08-17T05:55:00", "lots", &InputLot::getSignature,
                 &count<InputLot, &Request::m_lots>, "No input lots found."},
        KindFile{"LotsWithStatusLast", "input/lots.csv",
                 "LotNumber;RouteStepID;WafersCount;Priority;PriorityClass;OperationStartDateTime;Location;MaskID;"
                 "ReportRunDateTime;Status",
                 "L1;S1;25;1;High_PIT;;T1;M1;2020-08-17T05:55:00;Wait",
                 "L9;S1;25;1;High_PIT;;T1;M1;2020-08-17T05:55:00;Hold", "lots", &InputLot::getSignature,
                 &count<InputLot, &Request::m_lots>, "No input lots found."},
        KindFile{"FrozenLots", "input/frozen.csv", "", "", "L6;S1;T1;2020-08-17T05:50:00;2020-08-17T05:55:00;2",
                 "frozen lots", &InputFrozenLot::getSignature, &count<InputFrozenLot, &Request::m_frozenLots>, ""},
        KindFile{"Processabilities", "input/plan/processabilities.csv", "", "",
                 "L9;S1;T1;RG1;60;300;2020-08-17T05:55:00", "processabilities", &InputProcessability::getSignature,
                 &count<InputProcessability, &Request::m_processabilities>, "No input processabilities found."},
        KindFile{"ProductionTargets", "input/targets.csv", "", "",
                 "S;TG9;10;1;2020-08-17T00:00:00;2020-08-18T00:00:00;L1;S1", "production targets",
                 &InputProductionTarget::getSignature, &count<InputProductionTarget, &Request::m_productionTargets>,
                 ""}),
    [](testing::TestParamInfo<KindFile> const& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace zqVeltrinAdapter::test
