// The ZQ XML reader tells a folder or list file that cannot be listed, opened
// or read from an empty list file and from one of another kind: the first is
// refused with the system's reason, never read as a fab without that list.
// The calls fail through the file-call shim, as for a user without rights
// (root, who runs the tests, reads every file). A list file of gigabytes is
// refused at its first fault, read hardly further: its reads beyond fail;
// the reader holds little meanwhile, as the address space left to it is small
// (not in a build under a sanitizer). The long runs of the hostile lists are
// sparse files whose holes the shim reads as the run's byte.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "testSupport/AddressSpaceLimit.h"
#include "testSupport/FileFailures.h"
#include "testSupport/LogCapture.h"
#include "testSupport/ScopedEnvironmentVariable.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/hostileDocuments.h"
#include "testSupport/sparseDocuments.h"
#include "zqAdapter/read.h"

namespace {

namespace fs = boost::filesystem;
using testSupport::FileFailures;
using testSupport::SiteCopy;

struct ZqCase {
    char const* name;
    char const* rule;      // the file-call shim's; "<size>" stands for the size of lots.xml
    char const* lotsList;  // what lots.xml holds instead of the fixture's, or nothing
    char const* refusal;   // "<dir>" stands for the fab directory
};

void PrintTo(ZqCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqFileFailures : public ::testing::TestWithParam<ZqCase> {
protected:
    void SetUp() override { ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded"; }
};

std::string replaced(std::string a_text, std::string const& a_token, std::string const& a_by) {
    std::string::size_type const at = a_text.find(a_token);
    return at == std::string::npos ? a_text : a_text.replace(at, a_token.size(), a_by);
}

TEST_P(ZqFileFailures, NamesWhatCannotBeReadAndReadsNothing) {
    ZqCase const& c = GetParam();
    SiteCopy const fab(TEST_DATA_DIR "/fab", "zq-failures-");
    if (c.lotsList != nullptr) {
        SiteCopy::write(fab.root() / "lots.xml", c.lotsList);
    }
    std::string const size = std::to_string(fs::file_size(fab.root() / "lots.xml"));
    FileFailures const failures(replaced(c.rule, "<size>", size));
    std::string refusal = "nothing thrown";
    try {
        zqAdapter::read(fab.root());
    } catch (std::exception const& exception) {
        refusal = exception.what();
    }
    EXPECT_EQ(replaced(c.refusal, "<dir>", fab.root().string()), refusal);
}

INSTANTIATE_TEST_SUITE_P(
    ZqReader, ZqFileFailures,
    ::testing::Values(
        ZqCase{"ListFileThatCannotBeOpened", "open:lots.xml:EACCES", nullptr,
               "Cannot open \"<dir>/lots.xml\": Permission denied"},
        ZqCase{"ListFileThatCannotBeRead", "read:tools.xml:EIO", nullptr,
               "Cannot read \"<dir>/tools.xml\": Input/output error"},
        ZqCase{"ListFileThatFailsAfterItsLastByte", "read:lots.xml:EIO:<size>", nullptr,
               "Cannot read \"<dir>/lots.xml\": Input/output error"},
        ZqCase{"FolderThatCannotBeOpened", "opendir:zq-failures-:EACCES", nullptr,
               "Cannot list the directory \"<dir>\": Permission denied"},
        ZqCase{"FolderThatCannotBeListed", "readdir:zq-failures-:EIO", nullptr,
               "Cannot list the directory \"<dir>\": Input/output error"},
        // Readable, but no list of lots: told as such.
        ZqCase{"EmptyListFile", "", "", "\"<dir>/lots.xml\" does not contain exactly one root element."},
        ZqCase{"ListFileOfNoKind", "", "<Notes>nothing to schedule</Notes>\n", "No input lots found. (\"<dir>\")"}),
    [](auto const& a_info) { return std::string(a_info.param.name); });

namespace sparse = testSupport::sparseDocuments;

// The address space the reader may take beyond what the test program holds.
constexpr std::size_t HEADROOM = std::size_t(128) << 20;

// The refusal of the fab (or "nothing thrown"), read while the reads of
// lots.xml from a_readable bytes on fail and the reader may take little more
// address space than it holds.
std::string refusalOf(SiteCopy const& a_fab, std::uint64_t a_readable) {
    FileFailures const failures(sparse::readLimitRule("lots.xml", a_readable));
    std::optional<testSupport::AddressSpaceLimit> limit;
    if (!testSupport::INSTRUMENTED_BUILD) {
        limit.emplace(HEADROOM);
    }
    try {
        zqAdapter::read(a_fab.root());
    } catch (std::exception const& exception) {
        return exception.what();
    }
    return "nothing thrown";
}

class ZqLargeListFile : public ::testing::TestWithParam<sparse::BadStart> {
protected:
    void SetUp() override { ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded"; }

    // The refusal of the fab whose lots.xml holds the head and then a hole of
    // gigabytes, read while the reads from a_readable bytes on fail.
    static std::string refusal(SiteCopy const& a_fab, std::string const& a_head, std::size_t a_readable) {
        sparse::write(a_fab.root() / "lots.xml", a_head);
        return refusalOf(a_fab, a_readable);
    }
};

TEST_P(ZqLargeListFile, IsRefusedAtItsFirstByte) {
    SiteCopy const fab(TEST_DATA_DIR "/fab", "zq-large-");
    EXPECT_EQ(fab.root().string() + "/lots.xml(1): column 1: " + GetParam().reason,
              refusal(fab, GetParam().head, 0));
}

// A fault after megabytes of lots is refused at its place: the NUL bytes that
// follow the byte put there (inside the list a text is no fault: it is made
// storable where a record reads it).
TEST_P(ZqLargeListFile, IsRefusedAtAFaultAfterManyLots) {
    SiteCopy const fab(TEST_DATA_DIR "/fab", "zq-large-");
    std::string const lots = SiteCopy::read(fab.root() / "lots.xml");
    std::size_t const end = lots.rfind("</XmlInputLotsList>");
    ASSERT_NE(end, std::string::npos);
    std::string head = lots.substr(0, end);
    std::size_t const firstLot = head.find("<XmlInputLot ");
    ASSERT_NE(firstLot, std::string::npos);
    std::string const lot = head.substr(firstLot, head.find("<XmlInputLot ", firstLot + 1) - firstLot);
    while (head.size() < (std::size_t(3) << 20)) {
        head += lot;
    }
    head += GetParam().head;
    std::size_t const nul = head.back() == '\0' ? head.size() - 1 : head.size();
    std::size_t const line = 1 + static_cast<std::size_t>(std::count(head.begin(), head.begin() + nul, '\n'));
    std::size_t const column = nul - head.rfind('\n', nul);
    EXPECT_EQ(fab.root().string() + "/lots.xml(" + std::to_string(line) + "): column " + std::to_string(column) +
                  ": the document holds a NUL byte",
              refusal(fab, head, head.size()));
}

INSTANTIATE_TEST_SUITE_P(ZqReader, ZqLargeListFile, ::testing::ValuesIn(sparse::badStarts()),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

namespace hostile = testSupport::hostileDocuments;

class ZqHostileListFile : public ::testing::TestWithParam<hostile::Hostile> {
protected:
    void SetUp() override { ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded"; }
};

// Each large hostile lots.xml is refused at its fault, read hardly further,
// holding little: an attribute of the list element as soon as its name is
// read, a comment and a blank run passed over without being held, a lot's
// attribute value of a gigabyte past the longest text; a lot with a million
// attributes that no lot reads is read, the attributes left out with one
// warning, and so are the texts, CDATA sections and blanks of a gigabyte that
// no lot reads (between the lots, a lot's own text), a byte XML cannot hold
// deep inside one warned once with its line and column.
TEST_P(ZqHostileListFile, IsRefusedAtItsFaultHoldingLittle) {
    SiteCopy const fab(TEST_DATA_DIR "/fab", "zq-hostile-");
    fs::path const lots = fab.root() / "lots.xml";
    hostile::Written const written = GetParam().write(lots, true);
    testSupport::ScopedEnvironmentVariable const fill("FILE_CALL_FILL", written.fill.c_str());
    testSupport::LogCapture const log;
    std::string const said = hostile::naming(written.said, lots.string());
    EXPECT_EQ(written.isRead ? "nothing thrown" : said, refusalOf(fab, written.fault));
    if (written.isRead && !said.empty()) {
        std::vector<std::string> const lines = log.lines();
        EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(), [&said](std::string const& a_line) {
                      return a_line.find(said) != std::string::npos;
                  })) << testing::PrintToString(lines);
    }
}

INSTANTIATE_TEST_SUITE_P(ZqReader, ZqHostileListFile, ::testing::ValuesIn(hostile::all()),
                         [](auto const& a_info) { return std::string(a_info.param.name); });
INSTANTIATE_TEST_SUITE_P(ZqReaderInsideElements, ZqHostileListFile, ::testing::ValuesIn(hostile::insideElements()),
                         [](auto const& a_info) { return std::string(a_info.param.name); });
INSTANTIATE_TEST_SUITE_P(ZqReaderAroundRecords, ZqHostileListFile, ::testing::ValuesIn(hostile::aroundRecords()),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

}  // namespace
