// A data file is not given only when no entry has its name; a regular file
// (links followed) is read, and anything else under the name is refused as a
// file that cannot be read, with one line naming it and the reason.
#include <functional>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "base/core/Exception.h"
#include "base/files/fileAccess.h"
#include "testSupport/TemporaryDirectory.h"

namespace dataFileGivenTest {
namespace {

namespace fs = boost::filesystem;

// Binds a socket of the file system to the path; the socket stays there
// when its descriptor is closed.
void makeSocket(fs::path const& a_path) {
    int const descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The comparison is strict because the path needs a zero after it: copy writes none, so the
    // end of the text comes from the zero-filled address.
    ASSERT_LT(a_path.string().size(), sizeof address.sun_path);
    a_path.string().copy(address.sun_path, a_path.string().size());
    // Binding is what creates the entry in the file system. No listen or connect follows, since
    // just the kind of the entry matters here.
    EXPECT_EQ(0, ::bind(descriptor, reinterpret_cast<sockaddr const*>(&address), sizeof address));
    ::close(descriptor);
}

// One state of the name and the outcome expected for it. The folder is passed rather than the
// entry, so that a case can also create the target of its link beside it.
struct EntryCase {
    char const* name;
    // Makes the entry "data.csv" in the folder.
    std::function<void(fs::path const& a_folder)> make;
    // "given", "not given", or the refusal, "<path>" standing for the entry quoted.
    char const* outcome;
};

// GoogleTest finds this function through the namespace of its argument; without it a failure would
// show the raw bytes of the struct.
void PrintTo(EntryCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class DataFileGiven : public ::testing::TestWithParam<EntryCase> {};

// Turns both return values and the refusal into one string, so that a single comparison tells the
// three outcomes apart. An exception that is no base::Exception is not caught here and fails the
// test.
TEST_P(DataFileGiven, OnlyANameThatDoesNotExistIsNotGiven) {
    testSupport::TemporaryDirectory const folder("data-file-");
    fs::path const entry = folder.path() / "data.csv";
    GetParam().make(folder.path());
    std::string outcome;
    try {
        outcome = base::isDataFileGiven(entry) ? "given" : "not given";
    } catch (base::Exception const& exception) {
        outcome = exception.what();
    }
    std::string expected = GetParam().outcome;
    // The path is known only at run time, so the table holds a mark of 6 characters. For the entry
    // /tmp/d/data.csv the text becomes: Cannot open "/tmp/d/data.csv": No such file or directory.
    // The texts "given" and "not given" have no mark and stay as they are.
    if (std::string::size_type const at = expected.find("<path>"); at != std::string::npos) {
        expected.replace(at, 6, "\"" + entry.string() + "\"");
    }
    EXPECT_EQ(expected, outcome);
}

// The last argument appends the case's name to the test's name, as in "/Fifo", so names must be
// unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Base, DataFileGiven,
    ::testing::Values(
        EntryCase{"Absent", [](fs::path const&) {}, "not given"},
        EntryCase{"RegularFile", [](fs::path const& a_folder) { fs::ofstream(a_folder / "data.csv") << "a;b\n"; },
                  "given"},
        EntryCase{"EmptyRegularFile", [](fs::path const& a_folder) { fs::ofstream(a_folder / "data.csv"); },
                  "given"},
        EntryCase{"LinkToARegularFile",
                  [](fs::path const& a_folder) {
                      // The temporary stream is closed at the end of the statement, so the content
                      // is written before the entry is checked.
                      fs::ofstream(a_folder / "export") << "a;b\n";
                      // A relative target is resolved from the folder of the link, whatever the
                      // working directory is.
                      fs::create_symlink("export", a_folder / "data.csv");
                  },
                  "given"},
        EntryCase{"LinkToNothing",
                  [](fs::path const& a_folder) {
                      // The link exists although its target does not. A lookup that follows links
                      // reports "not found" here just as for the absent name, so telling the two
                      // apart takes a look at the link itself.
                      fs::create_symlink("/nonexistent-share/data.csv", a_folder / "data.csv");
                  },
                  "Cannot open <path>: No such file or directory"},
        EntryCase{"LinkLoop",
                  [](fs::path const& a_folder) { fs::create_symlink("data.csv", a_folder / "data.csv"); },
                  "Cannot open <path>: Too many levels of symbolic links"},
        EntryCase{"Fifo",
                  [](fs::path const& a_folder) { ASSERT_EQ(0, ::mkfifo((a_folder / "data.csv").c_str(), 0600)); },
                  "Cannot read <path>: not a regular file but a FIFO"},
        EntryCase{"LinkToAFifo",
                  [](fs::path const& a_folder) {
                      // A blocking open of a FIFO for reading waits for a writer, and none comes
                      // here. The kind must be found out before such an open, or the test would
                      // hang instead of failing.
                      ASSERT_EQ(0, ::mkfifo((a_folder / "pipe").c_str(), 0600));
                      fs::create_symlink("pipe", a_folder / "data.csv");
                  },
                  "Cannot read <path>: not a regular file but a FIFO"},
        EntryCase{"LinkToDevZero", [](fs::path const& a_folder) { fs::create_symlink("/dev/zero", a_folder / "data.csv"); },
                  "Cannot read <path>: not a regular file but a device"},
        EntryCase{"LinkToDevNull", [](fs::path const& a_folder) { fs::create_symlink("/dev/null", a_folder / "data.csv"); },
                  "Cannot read <path>: not a regular file but a device"},
        EntryCase{"Socket", [](fs::path const& a_folder) { makeSocket(a_folder / "data.csv"); },
                  "Cannot read <path>: not a regular file but a socket"},
        EntryCase{"Directory", [](fs::path const& a_folder) { fs::create_directory(a_folder / "data.csv"); },
                  "Cannot read <path>: not a regular file but a directory"},
        EntryCase{"LinkToADirectory",
                  [](fs::path const& a_folder) { fs::create_directory_symlink(a_folder, a_folder / "data.csv"); },
                  "Cannot read <path>: not a regular file but a directory"}),
    [](auto const& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace dataFileGivenTest
