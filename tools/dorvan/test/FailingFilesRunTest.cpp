// Runs on files that cannot be read or written: an unwritable output, links
// and FIFOs, broken documents and a full disk.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "DorvanRun.h"
#include "TestSupport.h"
#include "scheduler/model/Request.h"
#include "testSupport/instrumentedBuild.h"

namespace failingFilesRunTest {
namespace {

using namespace dorvanTest;

// An output directory that cannot be written must end the run at once with the reason, not after
// the schedules are computed. The test sets up a directory that the program may enter and list but
// not change, and is skipped where that cannot be arranged.
TEST_F(DorvanRun, UnwritableOutputDirectoryIsRefusedBeforeAnyComputation) {
    // Permissions do not bind root: as root the program runs as "nobody", for
    // whom the directory is read-only whatever the file system supports. That
    // user must reach the directories, so they lie in a directory of their own
    // under the temporary folder, not below the build directory.
    TemporaryDirectory const place(fs::temp_directory_path());
    fs::path const in = place.path() / "in";
    fs::path const out = place.path() / "out";
    fs::create_directories(in);
    fs::create_directories(out);
    save(in / "s.request.xml", storedRequest());
    // As modes, readable is 0444 and enterable 0555. Adding the owner's write permission gives
    // 0755 for the directories and 0644 for the request, while out stays at 0555, without write
    // permission for anyone.
    fs::perms const readable = fs::owner_read | fs::group_read | fs::others_read;
    fs::perms const enterable = readable | fs::owner_exe | fs::group_exe | fs::others_exe;
    fs::permissions(place.path(), enterable | fs::owner_write);
    fs::permissions(in, enterable | fs::owner_write);
    fs::permissions(in / "s.request.xml", readable | fs::owner_write);
    fs::permissions(out, enterable);
    std::string wrapper;
    if (::geteuid() == 0) {
        // Drops the user, the group and the supplementary groups of root, so that only the
        // permissions for others apply. The run with --version shows first whether the switch
        // works and whether that user can reach the program at all.
        wrapper = "setpriv --reuid=65534 --regid=65534 --clear-groups";
        if (runDorvan({"--version"}, place.path(), wrapper).exitCode != 0) {
            GTEST_SKIP() << "cannot run the program as another user in " << place.path();
        }
    }
    // Tries the permission instead of relying on it: if touch succeeds, the directory is writable
    // after all and the test has nothing to check. The word after the script becomes $0 in it,
    // here the output directory. The probe runs under the same wrapper as the program.
    if (std::system((wrapper + " sh -c 'touch \"$0\"/probe' " + out.string() + " 2>/dev/null").c_str()) == 0) {
        GTEST_SKIP() << "cannot make a directory unwritable here";
    }
    RunResult const result =
        runDorvan({"--in", in.string(), "--out", out.string(), "--maxTime", "20000"}, place.path(), wrapper);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(result.err, "Output directory \"" + out.string() + "\" is not writable: Permission denied."))
        << result.err;
    // No request may have been started, which the log would show as "Evaluate".
    EXPECT_FALSE(contains(result.out + result.err, "Evaluate")) << result.out;
    // Ten seconds are half the time limit given, so a run that used up its limit before failing
    // would be noticed.
    EXPECT_LT(result.seconds, 10.0);
    EXPECT_TRUE(listFiles(out).empty());
}

// Files that cannot be opened in the usual way stand among good ones, in the input and in the
// parameters. Each must be named with its reason, and both good requests must still be scheduled.
TEST_F(DorvanRun, LoopsAndFifosAreSkippedByNameAndTheGoodFilesScheduled) {
    fs::copy_file(fs::path(TEST_DATA_DIR) / "tree" / "x" / "a.fjs", m_in / "a.fjs");
    save(m_in / "s.request.xml", storedRequest());
    fs::create_directories(m_in / "sub");
    // This link points to itself, and the two in sub point to each other. Resolving any of them
    // never reaches a file, so the system gives up with its error about too many levels.
    fs::create_symlink("loop.fjs", m_in / "loop.fjs");
    fs::create_symlink("l2.txt", m_in / "sub" / "l1.txt");
    fs::create_symlink("l1.txt", m_in / "sub" / "l2.txt");
    fs::create_directory_symlink("..", m_in / "sub" / "up");  // a link to a directory is not followed
    // Opening a FIFO for reading waits until someone opens it for writing, which nobody does here.
    // The program therefore has to look at the file's type before it opens the file.
    ASSERT_EQ(::mkfifo((m_in / "f.fjs").c_str(), 0644), 0);
    writeParameters(m_parameters / "list.parameters.xml", listSchedulingParameters(1));
    ASSERT_EQ(::mkfifo((m_parameters / "hang.parameters.xml").c_str(), 0644), 0);
    fs::create_symlink("loop.parameters.xml", m_parameters / "loop.parameters.xml");

    // The time-out only bounds the test should the program hang.
    RunResult const result =
        runDorvan({"--in", m_in.string(), "--out", m_out.string(), "--parameters", m_parameters.string()},
                  m_directory.path(), "timeout -s KILL 120");
    // A skipped file makes the exit code 1 even though everything readable was scheduled.
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    auto const results = resultsByBase(m_out, ".response.xml");
    std::set<std::string> bases;
    for (auto const& entry : results) {
        bases.insert(entry.first);
    }
    ASSERT_EQ(bases.size(), 2u) << result.out << result.err;
    // The set is sorted, so the result of a.fjs comes first and that of the stored request last.
    EXPECT_EQ(bases.begin()->rfind("list/a", 0), 0u);
    EXPECT_EQ(*bases.rbegin(), "list/s.request");
    // Looks for the complete line, from its indentation to the line break, so additional text
    // after the reason would fail the check.
    auto const named = [&](fs::path const& a_file, std::string const& a_reason) {
        return contains(result.err, "  \"" + a_file.string() + "\": Skipped: " + a_reason + "\n");
    };
    EXPECT_TRUE(named(m_in / "loop.fjs", "Too many levels of symbolic links")) << result.err;
    EXPECT_TRUE(named(m_in / "sub" / "l1.txt", "Too many levels of symbolic links")) << result.err;
    EXPECT_TRUE(named(m_in / "sub" / "l2.txt", "Too many levels of symbolic links")) << result.err;
    EXPECT_TRUE(named(m_in / "f.fjs", "not a regular file but a FIFO")) << result.err;
    EXPECT_TRUE(named(m_parameters / "hang.parameters.xml", "not a regular file but a FIFO")) << result.err;
    EXPECT_TRUE(named(m_parameters / "loop.parameters.xml", "Too many levels of symbolic links")) << result.err;
    // Four files of the input (loop.fjs, l1.txt, l2.txt and f.fjs) and two of the parameters (hang
    // and loop) make six.
    EXPECT_TRUE(contains(result.err, "6 input file(s) or request(s) failed:\n")) << result.err;
    // A link to a directory is passed over without a word; it counts neither as a failure nor as a
    // file.
    EXPECT_FALSE(contains(result.err, "up")) << result.err;
}

// Four inputs, two of which fail: bad.fjs in the reader, and "zero" because of its parameters. The
// other two must be computed all the same, each under the parameters stored with it, as no
// parameter set is given.
TEST_F(DorvanRun, ErrorsNameTheFileAndTheRequestAndTheRunGoesOn) {
    // The "x" stands where a number is expected, so the file has the right extension but cannot be
    // read.
    writeText(m_in / "bad.fjs", "2 2\n1 1 x\n");
    save(m_in / "s.request.xml", storedRequest());
    scheduler::Request zero = storedRequest();
    zero.m_identifier = "zero";
    zero.m_parameters.m_nmbInitialSolutions = 0;
    save(m_in / "z.request.xml", zero);
    // Once ended in std::bad_alloc; now capped.
    scheduler::Request many = storedRequest();
    many.m_identifier = "many";
    many.m_parameters.m_maxNmbThreads = 4294967295u;
    many.m_parameters.m_nmbInitialSolutions = 4294967295u;
    save(m_in / "t.request.xml", many);

    RunResult const result =
        runDorvan({"--in", m_in.string(), "--out", m_out.string(), "--maxTime", testSupport::scheduleTime(500)},
                  m_directory.path());
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    auto const results = resultsByBase(m_out, ".response.xml");
    EXPECT_EQ(results.size(), 2u) << result.out << result.err;
    EXPECT_EQ(results.count("s.request"), 1u);
    // The identifier follows the file's name after a hyphen; s.request.xml has none and keeps its
    // name alone.
    EXPECT_EQ(results.count("t.request-many"), 1u);
    // Only bad.fjs and "zero" count. Capping the threads of "many" is reported in the log but is
    // no failure.
    EXPECT_TRUE(contains(result.err, "2 input file(s) or request(s) failed:\n")) << result.err;
    EXPECT_TRUE(contains(result.err, "  \"" + (m_in / "bad.fjs").string() + "\": ")) << result.err;
    // The file was read without trouble, so the message names the request in it as well, which
    // matters when one file holds several.
    EXPECT_TRUE(contains(result.err, "  \"" + (m_in / "z.request.xml").string() +
                                         "\" request \"zero\": nmbInitialSolutions must be one or larger.\n"))
        << result.err;
    EXPECT_TRUE(contains(result.out + result.err, "\"" + (m_in / "t.request.xml").string() +
                                                      "\" request \"many\": maxNmbThreads 4294967295 is capped at 256"))
        << result.out;
}

// A stored request and a parameter set that cannot be loaded are named with
// the line and column of the fault and what was expected; the rest is run.
TEST_F(DorvanRun, BrokenDocumentsNameTheirPlace) {
    // An intact request stands beside the broken one, so that there is something left to run.
    save(m_in / "s.request.xml", storedRequest());
    save(m_in / "b.request.xml", storedRequest());
    std::string request = readText(m_in / "b.request.xml");
    std::size_t const seed = request.find("<randomSeed>");
    ASSERT_NE(seed, std::string::npos);
    // Puts a minus sign directly before the number, which leaves the XML well formed and makes
    // only the value wrong. The offset seed stays valid, since the insertion lies behind it.
    request.insert(seed + std::string("<randomSeed>").size(), "-");
    writeText(m_in / "b.request.xml", request);
    writeParameters(m_parameters / "list.parameters.xml", listSchedulingParameters(1));
    writeParameters(m_parameters / "bad.parameters.xml", listSchedulingParameters(1));
    std::string parameters = readText(m_parameters / "bad.parameters.xml");
    std::size_t const solutions = parameters.find("<nmbInitialSolutions>");
    ASSERT_NE(solutions, std::string::npos);
    // The same fault in a parameter set, which is read by way of another folder and must be
    // reported with the same precision.
    parameters.insert(solutions + std::string("<nmbInitialSolutions>").size(), "-");
    writeText(m_parameters / "bad.parameters.xml", parameters);
    // "line L, column C" of the text after the start tag at the offset.
    auto const placeOf = [](std::string const& a_text, std::size_t a_tag, std::string const& a_name) {
        // On the first line rfind finds nothing and returns npos; adding 1 wraps it round to 0,
        // the beginning of the text.
        std::size_t const lineBegin = a_text.rfind('\n', a_tag) + 1;
        // Lines and columns count from 1. With the tag 4 characters into its line and a name of 10
        // characters, the column is 4 + 10 + 3 = 17: the tag with its two brackets fills columns 5
        // to 16, and the value begins at 17.
        return "line " + std::to_string(1 + std::count(a_text.begin(), a_text.begin() + a_tag, '\n')) +
               ", column " + std::to_string(a_tag - lineBegin + a_name.size() + 3);
    };

    RunResult const result = runDorvan(
        {"--in", m_in.string(), "--out", m_out.string(), "--parameters", m_parameters.string(), "--maxTime",
         testSupport::scheduleTime(500)},
        m_directory.path());
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    // Two requests and two sets would give four results; with one of each broken, a single one
    // remains.
    EXPECT_EQ(resultsByBase(m_out, ".response.xml").size(), 1u) << result.out << result.err;
    // The expected text stops after the minus sign, so the check does not depend on the number
    // that follows it.
    EXPECT_TRUE(contains(result.err, placeOf(request, seed, "randomSeed") +
                                         ": expected a whole number from 0 to 4294967295 in <randomSeed>, found '-"))
        << result.err;
    EXPECT_TRUE(contains(result.err, "  \"" + (m_parameters / "bad.parameters.xml").string() +
                                         "\": Cannot load document: " +
                                         placeOf(parameters, solutions, "nmbInitialSolutions") +
                                         ": expected a whole number from 0 to 4294967295 in <nmbInitialSolutions>, "
                                         "found '-"))
        << result.err;
}

// Every write of a result fails for lack of space. The summary must name each request once, with
// the first reason and the number of further failures, instead of one line for each failed write.
TEST_F(DorvanRun, AFullDiskFailsEachRequestOnceWithTheReason) {
    fs::copy_file(fs::path(TEST_DATA_DIR) / "tree" / "orlib" / "jobshop.txt", m_in / "jobshop.txt");
    writeParameters(m_parameters / "list.parameters.xml", listSchedulingParameters(1));
    // A tiny file system, mounted in a mount namespace of the program's own
    // (gone with it) and filled up before the program starts.
    fs::path const disk = m_directory.path() / "disk";
    fs::create_directories(disk);
    // In the script $1 is the mount point; after the shift "$@" is the program with its arguments.
    // The folder out is made before the filler takes all the space, and head stops by itself once
    // the 64 KiB are full. The listing goes to standard error while the file system still exists,
    // as nothing of it can be seen after the run. The program's exit code is kept across that
    // listing and passed on.
    std::string const wrapper =
        "unshare --mount --propagation private sh -c '"
        "d=$1; shift; mount -t tmpfs -o size=64k tmpfs \"$d\" || exit 77; mkdir \"$d/out\"; "
        "head -c 1000000 /dev/zero >\"$d/filler\" 2>/dev/null; "
        "\"$@\"; code=$?; echo \"left: $(ls -A \"$d/out\")\" >&2; exit $code' sh " +
        disk.string();
    RunResult const result = runDorvan({"--in", m_in.string(), "--out", (disk / "out").string(), "--parameters",
                                        (m_parameters / "list.parameters.xml").string(), "-r", "-m", "1000"},
                                       m_directory.path(), wrapper);
    // Code 77 comes from the script when the mount is refused; a message of unshare means that not
    // even the namespace could be made. In both cases the program was never started.
    if (result.exitCode == 77 || contains(result.err, "unshare: ")) {
        GTEST_SKIP() << "cannot mount a file system here: " << result.err;
    }
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    // Two writes failed per request (initial and final response): one line each.
    std::string const file = "\"" + (m_in / "jobshop.txt").string() + "\"";
    // Two is the number of instances in jobshop.txt, not the number of failed writes.
    std::size_t const summaryBegin = result.err.find("2 input file(s) or request(s) failed:\n");
    ASSERT_NE(summaryBegin, std::string::npos) << result.err;
    // The summary follows the log records, which go to standard error too.
    std::string const summary = result.err.substr(summaryBegin);
    for (std::string const identifier : {"ft06", "ft10"}) {
        // The line break at the front ties the match to the beginning of a line. The text stops
        // before the parameters' name, so that the search below finds any second line on the same
        // request.
        std::string const subject = "\n  " + file + " request \"" + identifier + "\" with parameters ";
        std::size_t const begin = summary.find(subject);
        ASSERT_NE(begin, std::string::npos) << identifier << "\n" << result.err;
        // Skips the leading line break of the match and takes the text up to the next one, so the
        // two checks below look at this request's line only.
        std::string const line = summary.substr(begin + 1, summary.find('\n', begin + 1) - begin - 1);
        EXPECT_TRUE(contains(line, ": Results not written: Cannot save '")) << line;
        // The reason is that of one failed write, and the other one is only counted, hence 1.
        EXPECT_TRUE(contains(line, ": No space left on device (and 1 more failure(s))")) << line;
        // Searching on from just behind the first match must find nothing, or the request would be
        // listed twice.
        EXPECT_EQ(summary.find(subject, begin + 1), std::string::npos) << summary;
    }
    // The directories of the results, no temporary file.
    EXPECT_TRUE(contains(result.err, "left: list\n")) << result.err;
}

}  // namespace
}  // namespace failingFilesRunTest
