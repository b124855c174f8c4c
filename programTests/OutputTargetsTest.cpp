// The drawing programs and the generators write every file through the one
// target check: an entry that is no regular file (also behind a link) is
// refused, naming it and the reason, and left as it was; regular files and
// links to them are written.
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/makeSocket.h"

namespace {

namespace fs = boost::filesystem;
using programTest::quoted;
using programTest::regularFiles;

struct Program {
    char const* name;
    // The command that writes the target (given as the output directory and
    // the target in it).
    std::function<std::string(fs::path const& a_directory, fs::path const& a_target)> command;
    char const* targetName;
    std::string signature;  // the first bytes of a file it writes
};

std::vector<Program> programs() {
    std::string const data = std::string(GANTT_PNG_DATA_DIR) + "/twoJobs.";
    std::string const png("\x89PNG\r\n\x1a\n", 8);
    return {
        {"chart_png", [](fs::path const&, fs::path const& a_target) {
             return std::string(CHART_PNG) + " " + quoted(a_target) + " --width 200 --height 100";
         },
         "picture.png", png},
        {"gantt_png", [data](fs::path const&, fs::path const& a_target) {
             return std::string(GANTT_PNG) + " '" + data + "request.xml' '" + data + "response.xml' " + quoted(a_target);
         },
         "picture.png", png},
        {"zq_bench --generate", [](fs::path const& a_directory, fs::path const&) {
             return std::string(ZQ_BENCH) + " --generate " + quoted(a_directory) + " --lots 5";
         },
         "lots.xml", "<?xml"},
        {"veltrin_bench --generate", [](fs::path const& a_directory, fs::path const&) {
             return std::string(VELTRIN_BENCH) + " --generate " + quoted(a_directory) +
                    " --lots 20 --tools 20 --masks 30";
         },
         "site.cfg", "INPUT_DATA_PATH="},
    };
}

// What an entry is, to show that it was left as it was.
std::string describe(fs::path const& a_path) {
    struct stat status {};
    if (::lstat(a_path.c_str(), &status) != 0) {
        return "missing";
    }
    if (S_ISLNK(status.st_mode)) {
        return "link to " + fs::read_symlink(a_path).string();
    }
    if (S_ISCHR(status.st_mode)) {
        return "device " + std::to_string(major(status.st_rdev)) + ":" + std::to_string(minor(status.st_rdev));
    }
    return S_ISFIFO(status.st_mode) ? "FIFO" : S_ISSOCK(status.st_mode) ? "socket" : S_ISDIR(status.st_mode) ? "directory" : "file";
}

std::string startOf(fs::path const& a_file, std::size_t a_size) {
    return testSupport::SiteCopy::read(a_file).substr(0, a_size);
}

TEST(ProgramOutputs, TargetsThatAreNoRegularFilesAreRefusedAndLeftAsTheyWere) {
    struct Case {
        char const* name;
        // Makes the target; a_aside is a directory beside the output directory.
        std::function<bool(fs::path const& a_target, fs::path const& a_aside)> make;
        std::string reason;  // after "Cannot save '<target>': "
    };
    std::vector<Case> const cases{
        {"FIFO", [](fs::path const& a_target, fs::path const&) { return ::mkfifo(a_target.c_str(), 0600) == 0; },
         "not a regular file but a FIFO"},
        {"socket", [](fs::path const& a_target, fs::path const&) { return testSupport::makeSocket(a_target), true; },
         "not a regular file but a socket"},
        // A device node of the test's own (the numbers of /dev/null), so that
        // no device of the machine can be harmed; a user who may not make one
        // cannot replace /dev/null either.
        {"link to a device",
         [](fs::path const& a_target, fs::path const& a_aside) {
             fs::path device = a_aside / "null";
             if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
                 if (errno != EPERM || ::geteuid() == 0) {
                     return false;
                 }
                 device = "/dev/null";
             }
             fs::create_symlink(device, a_target);
             return true;
         },
         "not a regular file but a device"},
        {"directory", [](fs::path const& a_target, fs::path const&) { return fs::create_directory(a_target); },
         "Is a directory"},
        {"link into a missing directory",
         [](fs::path const& a_target, fs::path const& a_aside) {
             fs::create_symlink(a_aside / "missing" / "file", a_target);
             return true;
         },
         "No such file or directory"},
    };
    for (Program const& program : programs()) {
        for (Case const& c : cases) {
            std::string const name = std::string(program.name) + ", " + c.name;
            testSupport::TemporaryDirectory const root("targets-");
            fs::path const directory = root.path() / "out";
            fs::path const aside = root.path() / "aside";
            fs::create_directory(directory);
            fs::create_directory(aside);
            fs::path const target = directory / program.targetName;
            if (!c.make(target, aside)) {
                ADD_FAILURE() << name << ": the target cannot be made: " << std::strerror(errno);
                continue;
            }
            std::string const before = describe(target);

            programTest::Run const run = programTest::runIn(root.path(), program.command(directory, target), root.path());
            EXPECT_EQ(run.exitCode, 1) << name << " (signal " << run.signal << "): " << run.err;
            std::string const message = "Cannot save '" + target.string() + "': ";
            // A reason raised as an exception is logged before it is reported.
            std::size_t const begin = ("\n" + run.err).find("\n" + message);
            std::string const line =
                begin == std::string::npos ? std::string() : run.err.substr(begin, run.err.find('\n', begin) - begin);
            EXPECT_NE(line.find(c.reason, message.size()), std::string::npos) << name << ": " << run.err;
            EXPECT_EQ(describe(target), before) << name;
            EXPECT_EQ(regularFiles(directory), std::vector<std::string>{}) << name;
            EXPECT_EQ(regularFiles(aside), std::vector<std::string>{}) << name;
            EXPECT_FALSE(fs::exists(aside / "missing")) << name;
        }
    }
}

TEST(ProgramOutputs, RegularFilesAndLinksToThemAreWrittenWhole) {
    for (Program const& program : programs()) {
        for (bool const link : {false, true}) {
            std::string const name = std::string(program.name) + (link ? ", link to a file" : ", file");
            testSupport::TemporaryDirectory const root("targets-");
            fs::path const directory = root.path() / "out";
            fs::create_directory(directory);
            fs::path const target = directory / program.targetName;
            fs::path const file = link ? root.path() / "kept" : target;
            testSupport::SiteCopy::write(file, "old");
            if (link) {
                fs::create_symlink(file, target);
            }

            programTest::Run const run = programTest::runIn(root.path(), program.command(directory, target), root.path());
            EXPECT_EQ(run.exitCode, 0) << name << " (signal " << run.signal << "): " << run.err;
            EXPECT_EQ(startOf(file, program.signature.size()), program.signature) << name;
            EXPECT_EQ(describe(target), link ? "link to " + file.string() : "file") << name;
            for (std::string const& written : regularFiles(root.path())) {
                EXPECT_NE(fs::path(written).extension(), ".tmp") << name << ": " << written;
            }
        }
    }
}

}  // namespace
