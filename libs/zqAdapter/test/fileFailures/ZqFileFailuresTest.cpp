// The ZQ XML reader tells a folder or list file that cannot be listed, opened
// or read from an empty list file and from one of another kind: the first is
// refused with the system's reason, never read as a fab without that list.
// The calls fail through the file-call shim, as for a user without rights
// (root, who runs the tests, reads every file).
#include <string>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "testSupport/FileFailures.h"
#include "testSupport/SiteCopy.h"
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

}  // namespace
