/*
 * Checks that a lock on an output directory admits one holder at a time, can be handed on by
 * moving, and leaves no file in the directory. Both tests use errorOf to turn an exception into
 * its text, so that the whole message is compared.
 */
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "base/files/OutputDirectoryLock.h"
#include "testSupport/TemporaryDirectory.h"

namespace {

namespace fs = boost::filesystem;

// Returns an empty string when the action does not throw. The parameter is a plain function
// pointer, so a lambda passed here must not capture anything.
std::string errorOf(void (*a_action)(fs::path const&), fs::path const& a_directory) {
    try {
        a_action(a_directory);
    } catch (std::exception const& exception) {
        return exception.what();
    }
    return "";
}

TEST(OutputDirectoryLock, OneHolderAtATimeAndNoFileLeft) {
    testSupport::TemporaryDirectory const out("lock-");
    {
        base::OutputDirectoryLock const first(out.path());
        EXPECT_TRUE(first.isLocked());
        // flock locks are per open file: a second holder fails in this process too.
        EXPECT_EQ(errorOf([](fs::path const& a_path) { base::OutputDirectoryLock const second(a_path); }, out.path()),
                  "Output directory \"" + out.path().string() + "\" is in use by another run.");
        base::OutputDirectoryLock::assertWritable(out.path());
    }
    base::OutputDirectoryLock moved = base::OutputDirectoryLock(out.path());
    EXPECT_TRUE(moved.isLocked());
    // Assigning an empty lock must release the directory; otherwise the construction of again
    // would throw and end the test.
    moved = base::OutputDirectoryLock();
    base::OutputDirectoryLock const again(out.path());
    // The directory must be empty even now, while again still holds it.
    EXPECT_TRUE(fs::is_empty(out.path()));
}

TEST(OutputDirectoryLock, WritabilityCheckGivesTheSystemsReason) {
    testSupport::TemporaryDirectory const out("lock-");
    EXPECT_EQ(errorOf(&base::OutputDirectoryLock::assertWritable, out.path() / "missing"),
              "Output directory \"" + (out.path() / "missing").string() +
                  "\" is not writable: No such file or directory.");
}

}  // namespace
