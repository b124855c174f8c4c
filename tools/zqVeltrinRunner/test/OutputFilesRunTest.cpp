// The output files: ones that are no regular files are refused before the run,
// links are written through, a failing save ends the run, and a second run on
// the same output directory is refused.

#include <sys/stat.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PipedRun.h"
#include "RunnerFixture.h"
#include "base/archive/persistence.h"
#include "base/files/OutputDirectoryLock.h"
#include "scheduler/model/Request.h"
#include "testSupport/makeSocket.h"

namespace zqVeltrinRunnerTest {
namespace {

// One way to occupy an output file's place before the run, with the reason the program must give
// for refusing it.
struct OutputTarget {
    std::string name;
    std::string file;  // in the output directory
    // Gets the path relative to the site copy, so it may only be called while a SiteCopy is the
    // working directory.
    std::function<void(fs::path const&)> make;
    std::string reason;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OutputTarget. Failure messages then show the case name instead of the bytes of the struct.
void PrintTo(OutputTarget const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqVeltrinRunnerOutputTarget : public ::testing::TestWithParam<OutputTarget> {};

// An output file that is no regular file is refused before the site data are
// read, and left as it was.
TEST_P(ZqVeltrinRunnerOutputTarget, IsRefusedBeforeAnyComputation) {
    SiteCopy const site;
    // Has to follow the SiteCopy, which sets the working directory the settings are written to,
    // and precede the run, whose run.log is searched at the end.
    writeLogSettings();
    fs::path const target = fs::path("output") / GetParam().file;
    GetParam().make(target);
    // symlink_status does not follow links: for the link to /dev/null it gives the type of the
    // link, not of the device. The same call after the run thus notices a link that was replaced
    // by a regular file.
    fs::file_type const type = fs::symlink_status(target).type();
    RunResult const result = run("-i site.cfg");
    EXPECT_EQ(result.exitCode, 1);
    // Compares the whole error stream, so a second message or a repeated one fails the test too.
    EXPECT_EQ(result.err, "Cannot save '" + target.string() + "': " + GetParam().reason + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(fs::symlink_status(target).type(), type);
    // The refused entry stands alone: neither the other output file nor a temporary file was left
    // beside it.
    EXPECT_EQ(outputEntries(), std::vector<std::string>{GetParam().file});
    EXPECT_EQ(SiteCopy::read("run.log").find("Imported"), std::string::npos);
}


INSTANTIATE_TEST_SUITE_P(
    ZqVeltrinRunner, ZqVeltrinRunnerOutputTarget,
    ::testing::Values(
        OutputTarget{"SolutionAFifo", "Solution.xml",
                     [](fs::path const& a_path) { ASSERT_EQ(::mkfifo(a_path.c_str(), 0644), 0); },
                     "not a regular file but a FIFO"},
        OutputTarget{"RequestALinkToADevice", "CalvoraRequest.request.xml",
                     [](fs::path const& a_path) { fs::create_symlink("/dev/null", a_path); },
                     "not a regular file but a device"},
        OutputTarget{"SolutionASocket", "Solution.xml", testSupport::makeSocket, "not a regular file but a socket"},
        OutputTarget{"RequestADirectory", "CalvoraRequest.request.xml",
                     [](fs::path const& a_path) { fs::create_directory(a_path); }, "Is a directory"}),
    [](auto const& a_info) { return a_info.param.name; });

// Output files that are links stay links: the files they name are written.
TEST(ZqVeltrinRunner, OutputLinksAreWrittenThrough) {
    SiteCopy const site;
    writeLogSettings();
    fs::create_directory("kept");
    SiteCopy::write("kept/Solution.xml", "old");
    // A relative link is resolved from the directory that holds it, here output, hence the leading
    // "..". This link names an existing file, whose old text must be replaced.
    fs::create_symlink("../kept/Solution.xml", "output/Solution.xml");
    // Nothing exists at kept/CalvoraRequest.request.xml yet, so this link dangles and the save has
    // to create the file it names.
    fs::create_symlink("../kept/CalvoraRequest.request.xml", "output/CalvoraRequest.request.xml");
    RunResult const result = run("-i site.cfg");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink("output/Solution.xml"));
    EXPECT_TRUE(fs::is_symlink("output/CalvoraRequest.request.xml"));
    EXPECT_EQ(outputEntries(), bothFiles);
    EXPECT_TRUE(endsWith(SiteCopy::read("kept/Solution.xml"), "</ZQResponse>\n"));
    scheduler::Request stored;
    // Loading through the kept path rather than the link shows that a whole request arrived in the
    // file the link names.
    EXPECT_NO_THROW(base::persistence::loadFromFile(L"kept/CalvoraRequest.request.xml", stored));
}

TEST(ZqVeltrinRunner, AFailingSaveEndsABusyRunWithAnError) {
    SiteCopy const site;
    writeLogSettings();
    SiteCopy::writeBusyParameters();
    // The busy parameters and the 600 seconds keep the engine from finishing early, so an end
    // within the 20 seconds checked below can't be the normal end of the computation.
    SiteCopy::setSolvingDuration(600);
    fs::create_directory("output/Solution.xml");
    RunResult const result = run("-i site.cfg");
    EXPECT_EQ(result.exitCode, 1);
    // Searches for the message instead of comparing the whole stream, so other text may stand
    // beside it.
    EXPECT_NE(result.err.find("Cannot save 'output/Solution.xml': Is a directory"), std::string::npos) << result.err;
    EXPECT_LT(result.seconds, 20.0);
    EXPECT_TRUE(fs::is_directory("output/Solution.xml"));
}

TEST(ZqVeltrinRunner, ASecondRunOnTheSameOutputIsRefusedAtOnce) {
    SiteCopy const site;
    writeLogSettings();
    // Held by the test process in place of a first run. It must be taken before the run starts and
    // live until the run has ended, which the scope of this variable ensures.
    base::OutputDirectoryLock const firstRun("output");
    RunResult const result = run("-i site.cfg");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "Output directory \"output\" is in use by another run.\n");
    EXPECT_EQ(result.out, "");
    // Expects no entry at all: the refused run saved nothing, and the lock held here adds no file
    // to the directory either.
    EXPECT_TRUE(outputEntries().empty());
}

}  // namespace
}  // namespace zqVeltrinRunnerTest
