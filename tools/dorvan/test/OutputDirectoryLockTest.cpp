/*
 * Checks on a real temporary directory that a lock shuts out a second holder, ends with its scope
 * or by a move, leaves no file behind, and that failures carry the exact text.
 */
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "dorvan/OutputDirectoryLock.h"

namespace {

using namespace dorvanTest;

// Gives the message of a thrown std::exception, or an empty string when the action returns
// normally.
std::string errorOf(void (*a_action)(fs::path const&), fs::path const& a_directory) {
    try {
        a_action(a_directory);
    } catch (std::exception const& exception) {
        return exception.what();
    }
    return "";
}

TEST(OutputDirectoryLock, OneHolderAtATimeAndNoFileLeft) {
    TemporaryDirectory out;
    {
        dorvan::OutputDirectoryLock const first(out.path());
        EXPECT_TRUE(first.isLocked());
        // flock locks are per open file: a second holder fails in this process too.
        EXPECT_EQ(errorOf([](fs::path const& a_path) { dorvan::OutputDirectoryLock const second(a_path); }, out.path()),
                  "Output directory \"" + out.path().string() + "\" is in use by another run.");
        // Throws nothing while the lock is held: a directory in use still counts as writable.
        dorvan::OutputDirectoryLock::assertWritable(out.path());
    }
    dorvan::OutputDirectoryLock moved = dorvan::OutputDirectoryLock(out.path());
    EXPECT_TRUE(moved.isLocked());
    // Assigning an empty lock must release the held one, or the next constructor would throw.
    moved = dorvan::OutputDirectoryLock();
    dorvan::OutputDirectoryLock const again(out.path());
    EXPECT_TRUE(listFiles(out.path()).empty());
}

TEST(OutputDirectoryLock, WritabilityCheckGivesTheSystemsReason) {
    TemporaryDirectory out;
    EXPECT_EQ(errorOf(&dorvan::OutputDirectoryLock::assertWritable, out.path() / "missing"),
              "Output directory \"" + (out.path() / "missing").string() +
                  "\" is not writable: No such file or directory.");
}

}  // namespace
