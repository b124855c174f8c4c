// A folder that a program makes is an output of its run: a log sink named
// at it (or a pattern that makes its name) is left out at the check with its
// reason, and so is one whose Target is such a folder or whose file would lie
// in one; the program runs as without the sink and makes its folder. (The
// sink made a file of that name, and dorvan then failed with "Cannot create
// the directory ...: File exists", the generators likewise.)
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "CaseDirectory.h"
#include "ProgramRun.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/countOccurrences.h"

namespace {

namespace fs = boost::filesystem;
using testSupport::SiteCopy;

struct MadeFolderCase {
    char const* what;
    std::string command;
    std::string sinkKeys;      // of [Sinks.F]
    std::string reason;        // a part of the report that leaves the sink out
    char const* folder;        // made by the run
    char const* madeFile;      // a file the run makes in it, or none
};

std::vector<MadeFolderCase> madeFolderCases() {
    programTest::CaseCommands const c;
    std::string const dorvan = c.dorvan + "-i in -o results ";
    std::string const site = "--lots 20 --tools 5 --tools-per-lot 2 --masks 5";
    auto const madeBy = [](char const* a_option) { return std::string(" is a folder the run makes (") + a_option + ")"; };
    auto const inMade = [](char const* a_option, char const* a_folder) {
        return std::string(" lies in a folder the run makes (") + a_option + " '" + a_folder + "')";
    };
    return {
        {"dorvan, a parameter set's folder", dorvan + "-p pdir", "FileName=\"results/p\"\n",
         "FileName 'results/p'" + madeBy("--out"), "results/p", nullptr},
        {"dorvan, the folder of parameter sets in a folder", dorvan + "-p pdir2", "FileName=\"results/sets\"\n",
         "FileName 'results/sets'" + madeBy("--out"), "results/sets/q", nullptr},
        {"dorvan, a parameter file's folder", dorvan + "-p pdir/p.parameters.xml", "FileName=\"results/p\"\n",
         "FileName 'results/p'" + madeBy("--out"), "results/p", nullptr},
        {"dorvan, an input folder's", c.dorvan + "-i in2 -o results",
         "FileName=\"results/sub\"\n", "FileName 'results/sub'" + madeBy("--out"), "results/sub", nullptr},
        {"dorvan, an input prefix's folder", c.dorvan + "-i in2/su -o results",
         "FileName=\"results/sub\"\n", "FileName 'results/sub'" + madeBy("--out"), "results/sub", nullptr},
        {"dorvan, a pattern that makes a folder's name", dorvan + "-p pdir3", "FileName=\"results/p%N\"\n",
         "FileName 'results/p%N': 'results/p1'" + madeBy("--out"), "results/p1", nullptr},
        {"dorvan, a Target at a folder", dorvan + "-p pdir", "FileName=\"run.log\"\nTarget=\"results/p\"\n",
         "Target 'results/p'" + inMade("--out", "results/p"), "results/p", nullptr},
        {"dorvan, a file in a folder", dorvan + "-p pdir", "FileName=\"results/p/run.log\"\n",
         "Cannot save 'results/p/run.log': cannot create a file in 'results/p': No such file or directory",
         "results/p", nullptr},
        {"zq_bench, the folder to generate", c.zq + "--generate g --lots 20 --steps 3", "FileName=\"g\"\n",
         "FileName 'g'" + madeBy("--generate"), "g", "g/lots.xml"},
        {"zq_bench, the folder above it", c.zq + "--generate new/g --lots 20 --steps 3", "FileName=\"new\"\n",
         "FileName 'new'" + madeBy("--generate"), "new/g", "new/g/lots.xml"},
        {"zq_bench, a Target at it", c.zq + "--generate new/g --lots 20 --steps 3",
         "FileName=\"run.log\"\nTarget=\"new\"\n", "Target 'new'" + inMade("--generate", "new"), "new/g",
         "new/g/lots.xml"},
        {"veltrin_bench, the exports' folder", c.veltrin + "--generate s " + site, "FileName=\"s/input\"\n",
         "FileName 's/input'" + madeBy("--generate"), "s/input", "s/input/lots.csv"},
        {"veltrin_bench, the solution's folder", c.veltrin + "--generate s " + site, "FileName=\"s/output\"\n",
         "FileName 's/output'" + madeBy("--generate"), "s/output", "s/site.cfg"},
        {"veltrin_bench, a Target at it", c.veltrin + "--generate s " + site,
         "FileName=\"run.log\"\nTarget=\"s/output\"\n", "Target 's/output'" + inMade("--generate", "s/output"),
         "s/output", "s/site.cfg"},
        {"veltrin_bench, the site's folder", c.veltrin + "--generate t " + site, "FileName=\"t\"\n",
         "FileName 't'" + madeBy("--generate"), "t/input", "t/input/lots.csv"},
    };
}

TEST(ProgramSinkFileFolders, ASinkAtAFolderTheRunMakesIsLeftOut) {
    for (MadeFolderCase const& c : madeFolderCases()) {
        SiteCopy const directory(fs::path(), "sinkFolders-");
        programTest::prepare(directory.root());
        fs::create_directories("pdir");
        fs::copy_file("params.xml", "pdir/p.parameters.xml");
        fs::create_directories("pdir2/sets");
        fs::copy_file("params.xml", "pdir2/sets/q.parameters.xml");
        fs::create_directories("pdir3");
        fs::copy_file("params.xml", "pdir3/p1.parameters.xml");
        fs::create_directories("in2/sub");
        fs::copy_file("in/a.request.xml", "in2/sub/b.request.xml");
        fs::create_directories("s");
        SiteCopy::write("log.ini", "[Core]\nFilter=\"%Severity% >= trace\"\n[Sinks.F]\nDestination=TextFile\n"
                                   "Format=\"LOG|%Message%\"\nRotationSize=1\n" + c.sinkKeys);

        programTest::Run const run = programTest::runIn(directory.root(), c.command, directory.root());
        EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
        EXPECT_EQ(testSupport::countOccurrences(run.err, "Error reading log.ini: sink [Sinks.F] left out: " + c.reason),
                  1u)
            << c.what << ": " << run.err;
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(c.folder))) << c.what;
        if (c.madeFile != nullptr) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.madeFile))) << c.what;
        } else {
            EXPECT_FALSE(programTest::regularFiles(c.folder).empty()) << c.what;
        }
        // Its records are dropped.
        for (std::string const& file : programTest::regularFiles(directory.root())) {
            if (fs::path(file).filename() != "log.ini") {
                EXPECT_EQ(SiteCopy::read(file).find("LOG|"), std::string::npos) << c.what << ": " << file;
            }
        }
    }
}

}  // namespace
