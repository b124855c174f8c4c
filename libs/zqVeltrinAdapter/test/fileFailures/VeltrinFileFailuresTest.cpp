// The Veltrin site reader tells a configuration file, data export or folder
// that cannot be opened, read or listed from an empty one and from one of
// another kind: the first ends the reading with the system's reason, never
// read as a site without that file. The calls fail through the file-call
// shim, as for a user without rights (root, who runs the tests, reads every
// file). A parameter set of gigabytes is refused at its first fault, read
// hardly further.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "testSupport/FileFailures.h"
#include "testSupport/LogCapture.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/sparseDocuments.h"
#include "zqVeltrinAdapter/read.h"

namespace {

namespace fs = boost::filesystem;
using testSupport::FileFailures;
using testSupport::SiteCopy;

std::string readSite() {
    try {
        zqVeltrinAdapter::read("site.cfg");
    } catch (std::exception const& exception) {
        return exception.what();
    }
    return "read";
}

class VeltrinFileFailures : public ::testing::TestWithParam<char const*> {
protected:
    void SetUp() override { ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded"; }

    SiteCopy const m_site{TEST_DATA_DIR "/site", "veltrin-failures-"};
};

// The configuration and every file of the input folder, data of each kind
// and a file of no kind alike.
std::vector<char const*> const SITE_FILES = {
    "site.cfg",          "input/tools.csv",    "input/changeovers.csv", "input/transports.csv",
    "input/toolstatus.csv", "input/masks.csv", "input/lots.csv",        "input/frozen.csv",
    "input/plan/processabilities.csv", "input/targets.csv", "input/notes.txt"};

TEST_P(VeltrinFileFailures, AFileThatCannotBeOpenedEndsTheReading) {
    ASSERT_EQ("read", readSite());
    FileFailures const failures(std::string("open:") + GetParam() + ":EACCES");
    EXPECT_EQ("Cannot open \"" + std::string(GetParam()) + "\": Permission denied", readSite());
}

TEST_P(VeltrinFileFailures, AFileThatCannotBeReadEndsTheReading) {
    std::string const size = std::to_string(fs::file_size(GetParam()));
    // From its first byte on, and once every byte has arrived.
    for (std::string const& from : {std::string("0"), size}) {
        SCOPED_TRACE(from);
        FileFailures const failures(std::string("read:") + GetParam() + ":EIO:" + from);
        EXPECT_EQ("Cannot read \"" + std::string(GetParam()) + "\": Input/output error", readSite());
    }
}

INSTANTIATE_TEST_SUITE_P(VeltrinReader, VeltrinFileFailures, ::testing::ValuesIn(SITE_FILES),
                         [](auto const& a_info) {
                             std::string name = fs::path(a_info.param).stem().string();
                             name[0] = static_cast<char>(std::toupper(name[0]));
                             return name;
                         });

struct FolderCase {
    char const* name;
    char const* rule;
    char const* refusal;
};

void PrintTo(FolderCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class VeltrinFolderFailures : public ::testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override { ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded"; }

    SiteCopy const m_site{TEST_DATA_DIR "/site", "veltrin-failures-"};
};

TEST_P(VeltrinFolderFailures, AFolderThatCannotBeListedEndsTheReading) {
    FileFailures const failures(GetParam().rule);
    EXPECT_EQ(GetParam().refusal, readSite());
}

INSTANTIATE_TEST_SUITE_P(
    VeltrinReader, VeltrinFolderFailures,
    ::testing::Values(
        FolderCase{"InputFolderThatCannotBeOpened", "opendir:input:EACCES",
                   "Cannot list the directory \"input\": Permission denied"},
        FolderCase{"InputFolderThatCannotBeListed", "readdir:input:EIO",
                   "Cannot list the directory \"input\": Input/output error"},
        FolderCase{"SubfolderThatCannotBeOpened", "opendir:input/plan:EACCES",
                   "Cannot list the directory \"input/plan\": Permission denied"}),
    [](auto const& a_info) { return std::string(a_info.param.name); });

// A parameter set that cannot be opened is logged with the reason, and the
// run only constructs solutions, as with one that cannot be loaded.
TEST(VeltrinParameterFile, ThatCannotBeOpenedIsLoggedWithTheReason) {
    ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded";
    SiteCopy const site(TEST_DATA_DIR "/site", "veltrin-failures-");
    SiteCopy::write("site.cfg", "SCHEDULER_PARAMETERS_PATH=search.parameters.xml\n", true);
    SiteCopy::write("search.parameters.xml", "<parameters the test never lets be read/>");
    FileFailures const failures("open:search.parameters.xml:EACCES");
    testSupport::LogCapture const records;
    zqVeltrinAdapter::Request const request = zqVeltrinAdapter::read("site.cfg");
    EXPECT_FALSE(request.m_schedulerParametersLoaded);
    std::vector<std::string> const lines = records.lines();
    std::string const record = "error zqVeltrinAdapter: Cannot read parameter file \"search.parameters.xml\": "
                               "Cannot open \"search.parameters.xml\": Permission denied.";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&record](std::string const& a_line) {
        return a_line.compare(0, record.size(), record) == 0;
    })) << testing::PrintToString(lines);
}

namespace sparse = testSupport::sparseDocuments;

class VeltrinLargeParameterFile : public ::testing::TestWithParam<sparse::BadStart> {};

// A parameter set of gigabytes is logged as one that cannot be loaded, at its
// first byte, within seconds: the reads from a megabyte on fail, and reading
// the whole file would take far longer.
TEST_P(VeltrinLargeParameterFile, IsRefusedAtItsFirstByte) {
    ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded";
    SiteCopy const site(TEST_DATA_DIR "/site", "veltrin-large-");
    SiteCopy::write("site.cfg", "SCHEDULER_PARAMETERS_PATH=large.parameters.xml\n", true);
    sparse::write("large.parameters.xml", GetParam().head);
    FileFailures const failures(sparse::readLimitRule("large.parameters.xml"));
    testSupport::LogCapture const records;
    auto const start = std::chrono::steady_clock::now();
    zqVeltrinAdapter::Request const request = zqVeltrinAdapter::read("site.cfg");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(request.m_schedulerParametersLoaded);
    std::vector<std::string> const lines = records.lines();
    std::string const record = std::string("error zqVeltrinAdapter: Cannot read parameter file \"large.parameters.xml\": "
                                           "Cannot load document: line 1, column 1: ") +
                               GetParam().reason + ".";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&record](std::string const& a_line) {
        return a_line.compare(0, record.size(), record) == 0;
    })) << testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(VeltrinReader, VeltrinLargeParameterFile, ::testing::ValuesIn(sparse::badStarts()),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

// Readable files: an empty or foreign one is told as such, as before.
struct ReadableCase {
    char const* name;
    char const* file;
    char const* content;
    char const* result;   // "read", or the text that refuses the site
    char const* warning;  // a part of a warning record, or empty
};

void PrintTo(ReadableCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class VeltrinReadableFiles : public ::testing::TestWithParam<ReadableCase> {
protected:
    SiteCopy const m_site{TEST_DATA_DIR "/site", "veltrin-failures-"};
};

TEST_P(VeltrinReadableFiles, AreNoFilesThatCannotBeRead) {
    SiteCopy::write(GetParam().file, GetParam().content);
    testSupport::LogCapture const records;
    EXPECT_EQ(GetParam().result, readSite());
    std::vector<std::string> const lines = records.lines();
    std::string const warning = GetParam().warning;
    EXPECT_TRUE(warning.empty() || std::any_of(lines.begin(), lines.end(), [&warning](std::string const& a_line) {
                    return a_line.find(warning) != std::string::npos;
                })) << warning;
}

INSTANTIATE_TEST_SUITE_P(
    VeltrinReader, VeltrinReadableFiles,
    ::testing::Values(
        ReadableCase{"EmptyConfiguration", "site.cfg", "",
                     "Input directory \"\" does not exist. (file \"site.cfg\": no line gives the key "
                     "\"INPUT_DATA_PATH\")",
                     ""},
        ReadableCase{"EmptyLots", "input/lots.csv", "",
                     "No input lots found. (directory \"input\": no file has the columns "
                     "Location;LotNumber;MaskID;OperationStartDateTime;Priority;PriorityClass;ReportRunDateTime;"
                     "RouteStepID;WafersCount)",
                     "Skipped \"input/lots.csv\": it is empty"},
        ReadableCase{"EmptyTargets", "input/targets.csv", "", "read", "Skipped \"input/targets.csv\": it is empty"},
        ReadableCase{"TargetsOfNoKind", "input/targets.csv", "Notes\nnothing to schedule\n", "read",
                     "Skipped \"input/targets.csv\": its header holds the columns of no kind of data"}),
    [](auto const& a_info) { return std::string(a_info.param.name); });

}  // namespace
