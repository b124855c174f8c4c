// A folder or file that cannot be listed, created, opened or read is named
// with the system's reason, never taken as empty or missing: the shared
// checks of base/fileAccess.h, the whole-file reader and the document loader,
// with the calls failed by the file-call shim (as for a user without rights,
// which root, who runs the tests, never is).
#include <functional>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "base/archive/persistence.h"
#include "base/core/Exception.h"
#include "base/files/fileAccess.h"
#include "base/files/pathChecks.h"
#include "base/files/regularFile.h"
#include "base/time/PointInTime.h"
#include "testSupport/FileFailures.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/messageOf.h"

namespace {

namespace fs = boost::filesystem;
using testSupport::FileFailures;
using testSupport::messageOf;

std::string quoted(fs::path const& a_path) { return "\"" + a_path.string() + "\""; }

// The text with "<file>" replaced by the name.
std::string naming(std::string a_text, std::string const& a_name) {
    std::string::size_type const at = a_text.find("<file>");
    return at == std::string::npos ? a_text : a_text.replace(at, 6, a_name);
}

class FileAccessFailures : public ::testing::Test {
protected:
    FileAccessFailures() : m_directory("file-access-") {}
    void SetUp() override { ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded"; }

    testSupport::TemporaryDirectory const m_directory;
};

// --- folders

struct ListingCase {
    char const* name;
    char const* call;
    char const* reason;
};

void PrintTo(ListingCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.call; }

class FileAccessListing : public FileAccessFailures, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(FileAccessListing, NamesTheFolderAndTheReason) {
    fs::path const folder = m_directory.path() / "unlistable";
    fs::create_directory(folder);
    m_directory.write("unlistable/a.csv", "a\n");
    FileFailures const failures(std::string(GetParam().call) + ":unlistable:" + GetParam().name);
    std::string const refusal = "Cannot list the directory " + quoted(folder) + ": " + GetParam().reason;

    EXPECT_EQ(refusal, messageOf([&] { base::listDirectory(folder); }));
    std::string reason;
    std::vector<fs::path> visited;
    EXPECT_FALSE(base::visitDirectory(
        folder,
        [&visited](fs::path const& a_entry) {
            visited.push_back(a_entry);
            return true;
        },
        reason));
    EXPECT_EQ(GetParam().reason, reason);
    EXPECT_TRUE(visited.empty());
    // Not an empty folder either.
    EXPECT_EQ(refusal, messageOf([&] { base::assertDirectoryIsEmpty(folder); }));
}

INSTANTIATE_TEST_SUITE_P(FileAccess, FileAccessListing,
                         ::testing::Values(ListingCase{"EACCES", "opendir", "Permission denied"},
                                           ListingCase{"EIO", "readdir", "Input/output error"}),
                         [](auto const& a_info) { return std::string(a_info.param.call); });

TEST_F(FileAccessFailures, CreatingNamesTheFolderThatCannotBeCreated) {
    fs::path const folder = m_directory.path() / "readOnly" / "generated" / "fab";
    FileFailures const failures("mkdir:readOnly:EACCES");
    EXPECT_EQ("Cannot create the directory " + quoted(m_directory.path() / "readOnly") + ": Permission denied",
              messageOf([&] { base::createDirectories(folder); }));
    EXPECT_FALSE(fs::exists(m_directory.path() / "readOnly"));
}

TEST_F(FileAccessFailures, CreatingMakesTheMissingParents) {
    fs::path const folder = m_directory.path() / "a" / "b" / "c";
    base::createDirectories(folder);
    EXPECT_TRUE(fs::is_directory(folder));
    base::createDirectories(folder);  // there already
    m_directory.write("file", "");
    EXPECT_EQ("Cannot create the directory " + quoted(m_directory.path() / "file") + ": File exists",
              messageOf([&] { base::createDirectories(m_directory.path() / "file" / "d"); }));
}

// --- files: the whole-file reader and the document loader

// How a file is spoilt: a failing call, or what it holds.
struct FileCase {
    char const* name;
    char const* rule;     // "<call>:<error>[:<offset>]" on the file, or empty
    char const* content;  // what the file holds ("" for the document)
    // What the reader of whole files and the document loader say ("<file>"
    // stands for the file's name); "read whole" and "loaded 42" for success.
    char const* wholeFile;
    char const* document;
};

void PrintTo(FileCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

std::string const DOCUMENT = [] {
    std::ostringstream text;
    base::persistence::saveToStream(base::PointInTime(42), text);
    return text.str();
}();

class FileAccessFiles : public FileAccessFailures, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileAccessFiles, TellCannotBeReadFromEmptyAndForeign) {
    FileCase const& c = GetParam();
    fs::path const file = m_directory.path() / "spoilt.xml";
    std::string const content = c.content == nullptr ? DOCUMENT : std::string(c.content);
    m_directory.write("spoilt.xml", content);
    std::string rule = c.rule;
    if (!rule.empty()) {
        // "read:EIO:end": from the end of the file on, after all of it was read.
        std::string::size_type const end = rule.find(":end");
        if (end != std::string::npos) {
            rule.replace(end, 4, ":" + std::to_string(content.size()));
        }
        rule.insert(rule.find(':'), ":spoilt.xml");
    }
    FileFailures const failures(rule);

    std::string const wholeFile = messageOf([&] {
        throw std::runtime_error(base::readRegularFile(file) == content ? "read whole" : "read in part");
    });
    EXPECT_EQ(naming(c.wholeFile, quoted(file)), wholeFile);

    base::PointInTime loaded(7);
    std::string const document = messageOf([&] {
        base::persistence::loadFromFile(file.wstring(), loaded);
        throw std::runtime_error("loaded " + std::to_string(loaded.getSeconds()));
    });
    EXPECT_EQ(naming(c.document, file.string()), document);
}

INSTANTIATE_TEST_SUITE_P(
    FileAccess, FileAccessFiles,
    ::testing::Values(
        FileCase{"CannotOpen", "open:EACCES", nullptr, "Cannot open <file>: Permission denied",
                 "Cannot load '<file>': Permission denied"},
        FileCase{"CannotRead", "read:EIO", nullptr, "Cannot read <file>: Input/output error",
                 "Cannot load '<file>': Input/output error"},
        // Every byte arrived, then the read failed: still a file that cannot be read.
        FileCase{"CannotReadAtTheEnd", "read:EIO:end", nullptr, "Cannot read <file>: Input/output error",
                 "Cannot load '<file>': Input/output error"},
        FileCase{"Empty", "", "", "read whole", "Cannot load '<file>': line 1, column 1: the document is empty"},
        FileCase{"NotADocument", "", "just text\n", "read whole",
                 "Cannot load '<file>': line 1, column 1: text outside the root element"},
        FileCase{"Readable", "", nullptr, "read whole", "loaded 42"}),
    [](auto const& a_info) { return std::string(a_info.param.name); });

}  // namespace
