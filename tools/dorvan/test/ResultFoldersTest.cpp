// The folders a run makes directly in its output directory, told before it
// reads anything, so that no log sink takes their names: one per parameter
// set (or folder of parameter sets), or without parameter sets one per input
// folder that holds a file a reader takes, walked as the run walks.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "dorvan/resultFolders.h"
#include "testSupport/SiteCopy.h"

namespace resultFoldersTest {
namespace {

namespace fs = boost::filesystem;
// Writes the file, making its folders.
void write(fs::path const& a_file, std::string const& a_text) {
    fs::create_directories(a_file.parent_path());
    testSupport::SiteCopy::write(a_file, a_text);
}

std::string const INSTANCE = "2 2 1\n2 1 1 3 2 1 2 2 2\n1 2 1 4 2 5\n";

struct Layout {
    char const* what;
    std::function<void(fs::path const& a_root)> make;
    char const* in;          // relative to the root
    char const* parameters;  // relative to the root, or none
    std::set<std::string> folders;  // names in the output directory "out"
};

TEST(ResultFolders, AreTheFoldersTheRunMakesInItsOutputDirectory) {
    std::vector<Layout> const layouts{
        {"files at the top of the input", [](fs::path const& a_root) { write(a_root / "in/a.fjs", INSTANCE); },
         "in", nullptr, {}},
        {"input folders, one without a file a reader takes, a link to a folder and the output directory",
         [](fs::path const& a_root) {
             write(a_root / "in/sub/deep/a.fjs", INSTANCE);
             write(a_root / "in/notes/readme.notes", "no instance\n");
             fs::create_directory_symlink("sub", a_root / "in/linked");
             write(a_root / "in/out/b.fjs", INSTANCE);
         },
         "in", nullptr, {"sub"}},
        {"an input path prefix",
         [](fs::path const& a_root) {
             write(a_root / "in/sub/a.fjs", INSTANCE);
             write(a_root / "in/other/a.fjs", INSTANCE);
             write(a_root / "in/s.fjs", INSTANCE);
         },
         "in/s", nullptr, {"sub"}},
        {"a folder of parameter sets",
         [](fs::path const& a_root) {
             write(a_root / "in/sub/a.fjs", INSTANCE);
             write(a_root / "pdir/p.parameters.xml", "");
             write(a_root / "pdir/sets/deep/q.parameters.xml", "");
             write(a_root / "pdir/notes/readme.txt", "");
             write(a_root / "pdir/other.xml", "");
         },
         "in", "pdir", {"p", "sets"}},
        {"a parameter file", [](fs::path const& a_root) { write(a_root / "x/a b.parameters.xml", ""); },
         "in", "x/a b.parameters.xml", {"a b"}},
        {"a file that is no parameter set", [](fs::path const& a_root) { write(a_root / "x/p.xml", ""); },
         "in", "x/p.xml", {}},
    };
    for (Layout const& layout : layouts) {
        dorvanTest::TemporaryDirectory const directory;
        fs::path const root = directory.path();
        fs::create_directories(root / "in");
        layout.make(root);
        fs::create_directories(root / "in/out");
        std::set<std::string> folders;
        for (fs::path const& folder : dorvan::firstResultFolders(
                 root / layout.in, layout.parameters != nullptr ? root / layout.parameters : fs::path(),
                 root / "in/out")) {
            EXPECT_EQ(folder.parent_path(), root / "in/out") << layout.what;
            folders.insert(folder.filename().string());
        }
        EXPECT_EQ(folders, layout.folders) << layout.what;
    }
}

}  // namespace
}  // namespace resultFoldersTest
