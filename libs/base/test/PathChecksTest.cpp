/*
 * Exercises four path checks and the text of their exceptions on a small directory tree that is
 * built anew for each test. A table of cases covers paths that exist, are missing or are of the
 * wrong kind. Two further tests look at names beyond ASCII and at a path the system cannot
 * resolve. A failed check throws base::FilesystemException, whereas the unresolvable path must
 * raise a base::Exception that is not one.
 */
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/filesystem.hpp>

#include "base/files/FilesystemException.h"
#include "base/files/pathChecks.h"
#include "testSupport/TemporaryDirectory.h"

namespace fs = boost::filesystem;

namespace {

// Each test works in a directory of its own below the working directory.
class PathChecks : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_directory / "empty");
        fs::create_directories(m_directory / "holdsEmptyDirectory" / "inner");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test looks at it.
        std::ofstream((m_directory / "file.txt").string()) << "content";
    }
    testSupport::TemporaryDirectory const m_temporary{"pathChecks-", fs::current_path()};
    // Must stay below m_temporary: members are initialised in the order of their declaration, and
    // this one is taken from it.
    fs::path const m_directory = m_temporary.path();
};

struct CheckCase {
    char const* check;
    std::function<void(fs::path const&)> function;
    char const* path;    // below the test's directory
    char const* reason;  // empty: the check passes
};

TEST_F(PathChecks, ChecksPassOrThrowWithPathAndReason) {
    std::vector<CheckCase> const cases = {
        {"assertExists", base::assertExists, "file.txt", ""},
        {"assertExists", base::assertExists, "empty", ""},
        {"assertExists", base::assertExists, "missing", "does not exist."},
        {"assertExistsNot", base::assertExistsNot, "missing", ""},
        {"assertExistsNot", base::assertExistsNot, "empty", "already exists."},
        {"assertExistsNot", base::assertExistsNot, "file.txt", "already exists."},
        {"assertIsDirectory", base::assertIsDirectory, "empty", ""},
        {"assertIsDirectory", base::assertIsDirectory, "file.txt", "is not a directory."},
        {"assertIsDirectory", base::assertIsDirectory, "missing", "is not a directory."},
        {"assertDirectoryIsEmpty", base::assertDirectoryIsEmpty, "empty", ""},
        {"assertDirectoryIsEmpty", base::assertDirectoryIsEmpty, "missing", "is not a directory."},
        {"assertDirectoryIsEmpty", base::assertDirectoryIsEmpty, "file.txt", "is not a directory."},
        {"assertDirectoryIsEmpty", base::assertDirectoryIsEmpty, "holdsEmptyDirectory", "is not an empty directory."},
    };
    for (auto const& check : cases) {
        fs::path const path = m_directory / check.path;
        SCOPED_TRACE(std::string(check.check) + " " + check.path);
        if (std::string(check.reason).empty()) {
            EXPECT_NO_THROW(check.function(path));
            continue;
        }
        try {
            check.function(path);
            ADD_FAILURE() << "no exception";
        } catch (base::FilesystemException const& exception) {
            EXPECT_EQ(std::string(exception.what()), path.string() + " " + check.reason);
        }
    }
}

TEST_F(PathChecks, CharactersWithoutNarrowFormBecomeQuestionMarks) {
    // The literal is split in two because a hex escape takes in all hex digits that follow it:
    // without the gap, the e would become part of the escape \x9f.
    fs::path const path = m_directory /
                          "Gr\xc3\xb6\xc3\x9f"
                          "e\xe2\x82\xac";  // "Größe€" in UTF-8
    try {
        base::assertExists(path);
        FAIL() << "no exception";
    } catch (base::FilesystemException const& exception) {
        // One question mark stands for one character, not for one byte: the three characters take
        // two, two and three bytes in UTF-8 but give three marks.
        EXPECT_EQ(std::string(exception.what()), (m_directory / "Gr??e?").string() + " does not exist.");
    }
    EXPECT_STREQ(base::FilesystemException(L"a\u00e9b", "is broken.").what(), "a?b is broken.");
}

// Named with the system's reason in one line, without the file-system
// library's words.
TEST_F(PathChecks, PathThatCannotBeExaminedIsNamedWithTheReason) {
    // The two links point at each other, so following either of them never reaches a file and the
    // system gives up with an error. That is neither "exists" nor "does not exist", so even
    // assertExistsNot must throw.
    fs::create_symlink("loopB", m_directory / "loopA");
    fs::create_symlink("loopA", m_directory / "loopB");
    std::string const refusal = "Cannot access \"" + (m_directory / "loopA").string() +
                                "\": Too many levels of symbolic links";
    for (auto const check : {&base::assertExists, &base::assertExistsNot, &base::assertIsDirectory,
                             &base::assertDirectoryIsEmpty}) {
        try {
            check(m_directory / "loopA");
            ADD_FAILURE() << "no exception";
        } catch (base::FilesystemException const& exception) {
            ADD_FAILURE() << exception.what();
        } catch (base::Exception const& exception) {
            EXPECT_EQ(refusal, exception.what());
        }
    }
}

}  // namespace
