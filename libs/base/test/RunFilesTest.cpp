/*
 * Exercises the check that a run performs on its files before it starts: no output may overwrite
 * an input or another output, by whatever path it is reached. Most tests are tables whose cases
 * register named paths in a RunFiles, run the check and look for those names in the refusal. The
 * log settings file, the standard streams and the files of log sinks take part as well; a sink in
 * conflict is reported and left out, where a conflict between the run's own files throws. Paths
 * are relative, so the tests depend on the fixture's working directory.
 */
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <boost/filesystem.hpp>

#include "base/core/Exception.h"
#include "base/log/LogFileDoor.h"
#include "base/log/LogSinkFiles.h"
#include "base/log/Logging.h"
#include "testSupport/LogCapture.h"
#include "base/files/RunFiles.h"
#include "base/run/checkRunFiles.h"
#include "testSupport/PathSpelling.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/WorkingDirectory.h"

namespace fs = boost::filesystem;

namespace {

// Works in a directory of its own, made the working directory:
//   in/a.xml, in/sub/b.xml   an input directory
//   p.xml                    a file of its own
//   hard.xml                 a hard link of in/a.xml
//   link.xml                 a link to in/a.xml
//   dangling.xml             a link to new.xml, which does not exist
//   out/                     an empty directory
class RunFilesTest : public ::testing::Test {
protected:
    // The members are constructed before SetUp runs, so these relative paths already land in the
    // temporary directory. The hard link needs in/a.xml to exist, while a symbolic link may point
    // at nothing. A hard link has a path of its own and no target to follow, so comparing resolved
    // paths cannot reveal it.
    void SetUp() override {
        fs::create_directories("in/sub");
        fs::create_directories("out");
        std::ofstream("in/a.xml") << "a";
        std::ofstream("in/sub/b.xml") << "b";
        std::ofstream("p.xml") << "p";
        fs::create_hard_link("in/a.xml", "hard.xml");
        fs::create_symlink("in/a.xml", "link.xml");
        fs::create_symlink("new.xml", "dangling.xml");
    }
    // Declared before m_working, which needs its path. Destruction runs the other way round, so
    // m_working ends while the directory is still there.
    testSupport::TemporaryDirectory const m_temporary{"runFiles-", fs::current_path()};
    testSupport::WorkingDirectory const m_working{m_temporary.path()};
};

struct RunFilesCase {
    // Printed with a failure, since all cases share one test body and the line number alone would
    // not tell them apart.
    char const* what;
    std::function<void(base::RunFiles&)> add;
    // The names that the refusal gives; none: the files pass.
    std::vector<std::string> named;
};

TEST_F(RunFilesTest, AnOutputThatIsAnInputOrAnotherOutputIsRefusedNamingBoth) {
    using base::RunFiles;
    // The names -a, -b and so on stand for command line options and are what the refusal must
    // quote. The cases run in order in one directory, so a file that one of them creates is there
    // for the later ones.
    std::vector<RunFilesCase> const cases = {
        {"same path", [](RunFiles& f) { f.addInput("-a", "p.xml"); f.addOutput("-b", "p.xml"); }, {"-a", "-b"}},
        {"a link to the input", [](RunFiles& f) { f.addInput("-a", "in/a.xml"); f.addOutput("-b", "link.xml"); },
         {"-a", "-b"}},
        {"a hard link of the input", [](RunFiles& f) { f.addInput("-a", "in/a.xml"); f.addOutput("-b", "hard.xml"); },
         {"-a", "-b"}},
        {"a .. form", [](RunFiles& f) { f.addInput("-a", "in/a.xml"); f.addOutput("-b", "in/sub/../a.xml"); },
         {"-a", "-b"}},
        {"an existing file of the input directory",
         [](RunFiles& f) { f.addInputDirectory("-a", "in"); f.addOutput("-b", "in/sub/b.xml"); }, {"-a", "-b"}},
        {"a new file in the input directory",
         [](RunFiles& f) { f.addInputDirectory("-a", "in/"); f.addOutput("-b", "./in/new.xml"); }, {"-a", "-b"}},
        {"a hard link of a file of the input directory",
         [](RunFiles& f) { f.addInputDirectory("-a", "in"); f.addOutput("-b", "hard.xml"); }, {"-a", "-b"}},
        {"two spellings of a new output",
         [](RunFiles& f) { f.addOutput("-a", "new.xml"); f.addInput("-c", "p.xml"); f.addOutput("-b", "out/../new.xml"); },
         {"-a", "-b"}},
        {"a new output and a link to it",
         [](RunFiles& f) { f.addOutput("-a", "dangling.xml"); f.addOutput("-b", "./new.xml"); }, {"-a", "-b"}},
        {"an output directory holding an input",
         [](RunFiles& f) { f.addInput("-a", "in/sub/b.xml"); f.addOutputDirectory("-b", "in"); }, {"-a", "-b"}},
        {"an output directory that is the input directory",
         [](RunFiles& f) { f.addInputDirectory("-a", "in"); f.addOutputDirectory("-b", "./in/sub/.."); }, {"-a", "-b"}},
        {"an output directory holding the input directory",
         [](RunFiles& f) { f.addInputDirectory("-a", "in/sub"); f.addOutputDirectory("-b", "."); }, {"-a", "-b"}},
        {"an output directory in an input directory",
         [](RunFiles& f) { f.addInputDirectory("-a", "."); f.addOutputDirectory("-b", "out"); }, {"-a", "-b"}},
        {"an output directory in an input directory whose walk leaves it out",
         [](RunFiles& f) { f.addInputDirectory("-a", ".", true); f.addOutputDirectory("-b", "out"); }, {}},
        {"an output file in such an output directory",
         [](RunFiles& f) { f.addInputDirectory("-a", ".", true); f.addOutputDirectory("-b", "out");
                           // Without the flag on the input directory, out/x.xml would be a new
                           // file inside "." and be refused. With it, the walk of "." skips the
                           // output directory out, and x.xml lies in there.
                           f.addOutput("-c", "out/x.xml"); }, {}},
        {"a registered file of an output directory in the input directory",
         [](RunFiles& f) { f.addInputDirectory("-a", "in"); f.addOutputDirectory("-b", "in", true);
                           // With the flag on the output directory, the folder itself claims
                           // nothing, although it is the input folder. The conflict comes from the
                           // registered Solution.xml, so the refusal must name -c, not -b.
                           f.addOutput("-c", "in/Solution.xml"); }, {"-a", "-c"}},
        {"an output directory of registered files beside the inputs",
         [](RunFiles& f) { f.addInput("-a", "p.xml"); f.addInputDirectory("-b", "in"); f.addOutputDirectory("-c", ".", true);
                           // The folder "." holds both p.xml and in, which would be refused for a
                           // plain output directory. Here only Solution.xml and Request.xml count
                           // as written, and neither is read.
                           f.addOutput("-d", "Solution.xml"); f.addOutput("-e", "Request.xml"); }, {}},
        {"a file whose path begins with an input prefix",
         [](RunFiles& f) { f.addInputPrefix("-a", "in/s"); f.addOutput("-b", "in/sub/new.xml"); }, {"-a", "-b"}},
        {"a file whose path begins with an input prefix that is a link",
         [](RunFiles& f) { f.addInputPrefix("-a", "link.xml"); f.addOutput("-b", "link.xml.d/new.xml"); }, {"-a", "-b"}},
        {"a hard link of a file that an input prefix reads",
         [](RunFiles& f) { f.addInputPrefix("-a", "in/a"); f.addOutput("-b", "hard.xml"); }, {"-a", "-b"}},
        {"a hard link of a file in a folder that an input prefix reads",
         [](RunFiles& f) { f.addInputPrefix("-a", "i"); f.addOutput("-b", "hard.xml"); }, {"-a", "-b"}},
        // An input that is not there (log settings a user has not written)
        // is made only by an output of its path.
        {"an output directory that could hold an input not there",
         [](RunFiles& f) { f.addInput("-a", "out/absent.ini"); f.addOutputDirectory("-b", "out"); }, {}},
        {"an output directory that would take the name of an input not there",
         [](RunFiles& f) { f.addInput("-a", "absent.ini"); f.addOutputDirectory("-b", "./absent.ini"); },
         {"-a", "-b"}},
        {"an output directory holding a link to an input not there",
         [](RunFiles& f) {
             // The link's target is resolved from out/, so it means out/absent.ini, which does not
             // exist. The link itself does exist in out/, which sets this case apart from the one
             // above where out/ merely could hold the input.
             fs::create_symlink("absent.ini", "out/dangling.ini");
             f.addInput("-a", "out/dangling.ini");
             f.addOutputDirectory("-b", "out");
         },
         {"-a", "-b"}},
        {"an output that is an input not there",
         [](RunFiles& f) { f.addInput("-a", "absent.ini"); f.addOutput("-b", "out/../absent.ini"); }, {"-a", "-b"}},
        {"a file beside an input prefix that its path does not begin with",
         [](RunFiles& f) { f.addInputPrefix("-a", "in/s"); f.addOutput("-b", "in/new.xml"); }, {}},
        {"distinct files",
         [](RunFiles& f) { f.addInput("-a", "p.xml"); f.addInputDirectory("-b", "in"); f.addOutput("-c", "out/x.xml");
                           // out/x.xml and out/z are neighbours in out, neither holding the other,
                           // and y.xml lies outside in, so nothing overlaps.
                           f.addOutput("-d", "y.xml"); f.addOutputDirectory("-e", "out/z"); }, {}},
    };
    for (RunFilesCase const& c : cases) {
        // Each case starts with no registered paths; only the files on disk carry over.
        RunFiles files;
        c.add(files);
        if (c.named.empty()) {
            EXPECT_NO_THROW(base::checkRunFiles(files)) << c.what;
            continue;
        }
        try {
            base::checkRunFiles(files);
            // Records the failure and goes on, where FAIL would return and leave the remaining
            // cases untested.
            ADD_FAILURE() << c.what << ": not refused";
        } catch (base::Exception const& refusal) {
            std::string const text = refusal.what();
            for (std::string const& name : c.named) {
                // The space before and the quote after make the name match as a whole: in 'Output
                // --out "keys.txt"' the search is for ' --out "', so a longer name that merely
                // contains it does not count.
                EXPECT_NE(text.find(" " + name + " \""), std::string::npos) << c.what << ": " << text;
            }
            EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        }
    }
}

// The log settings file is an input of every run, whether it exists or not:
// no output may be it, in any form, nor lie in it; an output directory that
// holds it (a generator's) is refused like one holding any input. Reading it
// is no conflict. Checked with and without the sinks.
TEST_F(RunFilesTest, TheLogSettingsFileIsAnInputOfEveryRun) {
    using base::RunFiles;
    struct Case {
        char const* what;
        bool exists;  // log.ini is there
        // May create links as well as register paths. It runs after log.ini is written, which a
        // hard link to it requires.
        std::function<void(RunFiles&)> add;
        bool refused;
    };
    // No case registers log.ini as the settings file. The check has to add that input by itself,
    // from what the logging setup was given.
    std::vector<Case> const cases = {
        {"the same path", true, [](RunFiles& f) { f.addOutput("--out", "log.ini"); }, true},
        {"a .. form", true, [](RunFiles& f) { f.addOutput("--out", "in/../log.ini"); }, true},
        {"a link to it", true,
         [](RunFiles& f) {
             // A relative link target counts from the link's own folder, so from out/ the leading
             // ".." leads back to the log.ini of the working directory.
             fs::create_symlink("../log.ini", "out/Solution.xml");
             f.addOutput("--out", "out/Solution.xml");
         },
         true},
        {"a hard link of it", true,
         [](RunFiles& f) {
             fs::create_hard_link("log.ini", "picture.png");
             f.addOutput("--out", "picture.png");
         },
         true},
        {"the path when it does not exist", false, [](RunFiles& f) { f.addOutput("--out", "./log.ini"); }, true},
        {"a link to it when it does not exist", false,
         [](RunFiles& f) {
             fs::create_symlink("../log.ini", "out/request.xml");
             f.addOutput("--request", "out/request.xml");
         },
         true},
        {"an output directory holding it", true, [](RunFiles& f) { f.addOutputDirectory("--generate", "."); }, true},
        {"an output directory of registered files holding it", true,
         [](RunFiles& f) {
             // The folder holds log.ini, but with the flag only Solution.xml is written there, so
             // nothing touches the settings. The case above, without the flag, is refused for the
             // same folder.
             f.addOutputDirectory("OUTPUT_DATA_PATH", ".", true);
             f.addOutput("OUTPUT_DATA_PATH (Solution.xml)", "Solution.xml");
         },
         false},
        {"read", true, [](RunFiles& f) { f.addInput("argument 1 (request)", "log.ini"); }, false},
        {"another file", true, [](RunFiles& f) { f.addOutput("--out", "log.ini.xml"); }, false},
    };
    // Both forms of the check must give the same verdict on the settings file, so the whole table
    // runs through each.
    for (bool const withSinks : {true, false}) {
        for (Case const& c : cases) {
            std::string const what = std::string(c.what) + (withSinks ? "" : ", without the sinks");
            // Every case gets a new directory. The links made by one case would otherwise stand in
            // the way when the table runs a second time, and a log.ini left behind would spoil the
            // cases that need it missing.
            testSupport::TemporaryDirectory const directory("runFiles-", fs::current_path());
            testSupport::WorkingDirectory const working(directory.path());
            fs::create_directory("in");
            fs::create_directory("out");
            if (c.exists) {
                std::ofstream("log.ini") << "[Core]\nFilter=\"%Severity% >= error\"\n";
            }
            // Comes before the check, which learns the path of the settings from it. It is also
            // called when the file does not exist, as that path must be protected all the same.
            base::log::setup(L"log.ini");
            RunFiles files;
            c.add(files);
            try {
                if (withSinks) {
                    base::checkRunFiles(files);
                } else {
                    base::checkRunFilesWithoutSinks(files);
                }
                // Reached only when the check returned normally; the catch block handles the
                // opposite outcome. Each thus tests one value of refused.
                EXPECT_FALSE(c.refused) << what << ": not refused";
            } catch (base::Exception const& refusal) {
                std::string const text = refusal.what();
                EXPECT_TRUE(c.refused) << what << ": " << text;
                // The refusal gives the settings file by its absolute path, whatever link or
                // spelling the output used to reach it.
                EXPECT_NE(text.find(" input log settings \"" + (fs::current_path() / "log.ini").string() + "\": "),
                          std::string::npos)
                    << what << ": " << text;
                EXPECT_EQ(text.find('\n'), std::string::npos) << text;
            }
            // Neither the setup nor the check may create a missing settings file or remove an
            // existing one.
            EXPECT_EQ(fs::exists("log.ini"), c.exists) << what;
            // Stands after the try block so that it runs whether or not the case was refused, and
            // the next setup starts from a reset core.
            testSupport::resetLoggingCore();
        }
    }
}

// One check of the run's files with one of its paths spelt otherwise.
struct SpeltCase {
    char const* check;
    std::string spelt;  // the path, relative to the working directory
    // Spellings marked as fit for folders only are skipped where this is false.
    bool isFolder;
    // Receives the path already respelt. The other paths of the case stay plain, so the check has
    // to match two different texts for one place.
    std::function<void(base::RunFiles&, std::string const& a_spelt)> add;
    std::vector<std::string> named;  // none: the files pass
};

// Every check compares the paths as the system resolves them: each spelling
// of a path that the system reads as the same path (a leading "//" too, which
// Boost.Filesystem takes for a network root name) is that path.
TEST_F(RunFilesTest, EachCheckTakesEverySpellingOfAPathAsThatPath) {
    using base::RunFiles;
    testSupport::makeSpellingLinks();
    // The part of each title before the colon tells which comparison the case aims at, the part
    // after it which path is respelt. The input folder and the input prefix appear on both sides,
    // once spelt plainly and once otherwise.
    std::vector<SpeltCase> const cases = {
        {"is the file of: a new output", "new.xml", false,
         [](RunFiles& f, std::string const& s) { f.addOutput("-a", "new.xml"); f.addOutput("-b", s); }, {"-a", "-b"}},
        {"lies in: a new file of the input folder", "in/new.xml", false,
         [](RunFiles& f, std::string const& s) { f.addInputDirectory("-a", "in"); f.addOutput("-b", s); }, {"-a", "-b"}},
        {"lies in: the input folder", "in", true,
         [](RunFiles& f, std::string const& s) { f.addInputDirectory("-a", s); f.addOutput("-b", "in/new.xml"); },
         {"-a", "-b"}},
        {"is or holds: the input folder", "in", true,
         [](RunFiles& f, std::string const& s) { f.addInputDirectory("-a", "in"); f.addOutputDirectory("-b", s); },
         {"-a", "-b"}},
        {"holds: an input", "in", true,
         [](RunFiles& f, std::string const& s) { f.addInput("-a", "in/sub/b.xml"); f.addOutputDirectory("-b", s); },
         {"-a", "-b"}},
        {"lies in: the input prefix", "in/s", false,
         [](RunFiles& f, std::string const& s) { f.addInputPrefix("-a", s); f.addOutput("-b", "in/sub/new.xml"); },
         {"-a", "-b"}},
        {"lies in: a new file whose path begins with the input prefix", "in/sub/new.xml", false,
         [](RunFiles& f, std::string const& s) { f.addInputPrefix("-a", "in/s"); f.addOutput("-b", s); }, {"-a", "-b"}},
        {"a file in an output folder that the input walk leaves out", "out", true,
         [](RunFiles& f, std::string const& s) {
             // Here a spelling that is not recognized shows as a false refusal instead of a missed
             // one: the walk of "." would not leave out the folder -b, and out/x.xml would count
             // as a file in the input.
             f.addInputDirectory("-a", ".", true);
             f.addOutputDirectory("-b", s);
             f.addOutput("-c", "out/x.xml");
         },
         {}},
    };
    // Every spelling is tried with every case. The cases only register paths and create nothing,
    // so they can share the fixture's directory.
    for (testSupport::PathSpelling const& spelling : testSupport::pathSpellings("out")) {
        for (SpeltCase const& c : cases) {
            if (spelling.forFoldersOnly && !c.isFolder) {
                continue;
            }
            std::string const what = std::string(c.check) + ", spelt " + spelling.name;
            RunFiles files;
            // The path is respelt before it is registered, so the RunFiles never sees the plain
            // form from this argument.
            c.add(files, spelling.spell(c.spelt));
            if (c.named.empty()) {
                EXPECT_NO_THROW(base::checkRunFiles(files)) << what;
                continue;
            }
            try {
                base::checkRunFiles(files);
                ADD_FAILURE() << what << ": not refused";
            } catch (base::Exception const& refusal) {
                for (std::string const& name : c.named) {
                    EXPECT_NE(std::string(refusal.what()).find(" " + name + " \""), std::string::npos)
                        << what << ": " << refusal.what();
                }
            }
        }
    }
}

// The keys of a text file sink are compared with the run's files in the same
// way, spelt either side.
TEST_F(RunFilesTest, LogSinkFilesTakeEverySpellingOfAPathAsThatPath) {
    struct Case {
        char const* key;
        std::string spelt;
        bool isFolder;
        // Fills both the sink's keys and the run's files, because the respelt path belongs to the
        // sink in most cases but to the output in one of them.
        std::function<void(base::log::LogSinkFiles&, base::RunFiles&, std::string const& a_spelt)> set;
        // Only a part is compared, since the full text may also quote the path in the spelling
        // under test.
        std::string reason;  // a part of it
    };
    using base::RunFiles;
    using base::log::LogSinkFiles;
    testSupport::makeSpellingLinks();
    std::vector<Case> const cases = {
        {"FileName in an input folder", "in/run.log", false,
         [](LogSinkFiles& k, RunFiles& f, std::string const& s) { k.fileName = s; f.addInputDirectory("--in", "in"); },
         "lies in a folder the run reads (--in 'in')"},
        {"FileName of a new output", "new.xml", false,
         [](LogSinkFiles& k, RunFiles& f, std::string const& s) { k.fileName = s; f.addOutput("--out", "new.xml"); },
         "is written by the run (--out)"},
        {"an output spelt otherwise", "run.log", false,
         [](LogSinkFiles& k, RunFiles& f, std::string const& s) { k.fileName = "run.log"; f.addOutput("--out", s); },
         "is written by the run (--out)"},
        {"Target in an input folder", "in/old", true,
         [](LogSinkFiles& k, RunFiles& f, std::string const& s) {
             // The file name alone lies in the working directory and conflicts with nothing. The
             // Target folder, where rotated files are collected, is what reaches into the input
             // folder.
             k.fileName = "run_%N.log";
             k.target = s;
             f.addInputDirectory("--in", "in");
         },
         "lies in a folder the run reads (--in 'in')"},
        // The collector would make the folder first, and the run's save fail.
        {"Target of a new output", "new.xml", false,
         [](LogSinkFiles& k, RunFiles& f, std::string const& s) {
             k.fileName = "run_%N.log";
             k.target = s;
             f.addOutput("--out", "new.xml");
         },
         "is written by the run (--out)"},
        {"Target below a new output", "new.xml/old", false,
         [](LogSinkFiles& k, RunFiles& f, std::string const& s) {
             // new.xml is to become a file, so it cannot also be a folder on the way to the
             // Target. The file does not exist yet, so the conflict has to be found from the paths
             // alone.
             k.fileName = "run_%N.log";
             k.target = s;
             f.addOutput("--out", "new.xml");
         },
         "lies below a file the run writes (--out 'new.xml')"},
        {"FileName below an input", "p.xml/run.log", false,
         [](LogSinkFiles& k, RunFiles& f, std::string const& s) {
             // The same rule for a file that is read: p.xml exists and is no folder, so no log
             // file can be opened below it.
             k.fileName = s;
             f.addInput("--parameters", "p.xml");
         },
         "lies below a file the run reads (--parameters 'p.xml')"},
        {"FileName holding a new output", "new", false,
         [](LogSinkFiles& k, RunFiles& f, std::string const& s) {
             // The reverse of the cases above: the log would be a file called new, where the run
             // needs a folder of that name to hold r.xml.
             k.fileName = s;
             f.addOutput("--out", "new/r.xml");
         },
         "holds a file the run writes (--out 'new/r.xml')"},
    };
    for (testSupport::PathSpelling const& spelling : testSupport::pathSpellings("out")) {
        for (Case const& c : cases) {
            if (spelling.forFoldersOnly && !c.isFolder) {
                continue;
            }
            LogSinkFiles keys;
            RunFiles files;
            c.set(keys, files, spelling.spell(c.spelt));
            // Made after c.set, so that it is given a RunFiles that already holds the case's
            // entries.
            base::log::LogFileDoor const door(files);
            EXPECT_NE(keys.findConflict(door).find(c.reason), std::string::npos)
                << c.key << ", spelt " << spelling.name << ": " << keys.findConflict(door);
        }
    }
}

// A sink is checked against the sinks kept before it as against the run's
// files (LogSinkFiles::addTo): two sinks never write one file, also through a
// hard link, nor one the other's folder; one pattern spelt twice is one.
TEST_F(RunFilesTest, TheFilesOfTheSinksBeforeAreFilesOfTheRun) {
    using base::log::LogSinkFiles;
    struct Case {
        char const* what;
        // The three values are FileName, TargetFileName and Target, in that order. Those left at
        // boost::none are keys that the settings do not give.
        LogSinkFiles before;
        LogSinkFiles tried;
        std::string reason;  // empty: kept
    };
    // Gives p.xml a second name for the first case. The fixture's hard.xml would not do, as it is
    // a link to in/a.xml.
    fs::create_hard_link("p.xml", "hard.log");
    // Two patterns conflict when some name can come from both, not only when their texts are
    // equal. A %N may stand for 5, so t_%N.log meets t_5.log, and also t_5.log.00001, the name
    // with a counter added because it was taken. %T contains colons and %H%M only digits, so these
    // never meet; neither do a counter and the month name of %b. Two sinks may share one Target
    // folder, but neither may use the other's file as a folder or its folder as a file.
    std::vector<Case> const cases = {
        {"one file, a hard link", {"p.xml", boost::none, boost::none}, {"hard.log", boost::none, boost::none},
         "Cannot save 'hard.log': the file is written by sink [Sinks.Before] already"},
        {"one new file, a .. form", {"new.log", boost::none, boost::none}, {"in/../new.log", boost::none, boost::none},
         "Cannot save 'in/../new.log': the file is written by sink [Sinks.Before] already"},
        {"TargetFileName, the file of the other", {"new.log", boost::none, boost::none},
         {"run.log", std::string("./new.log"), boost::none},
         "Cannot save './new.log': the file is written by sink [Sinks.Before] already"},
        {"one pattern, two spellings", {"run_%N.log", boost::none, boost::none},
         {"./run_%N.log", boost::none, boost::none},
         "FileName './run_%N.log' makes a name that sink [Sinks.Before] makes too ('run_%N.log')"},
        {"a name the pattern before makes", {"a_%Y.log", boost::none, boost::none},
         {"a_2026.log", boost::none, boost::none},
         "FileName 'a_2026.log' makes a name that sink [Sinks.Before] makes too ('a_%Y.log')"},
        {"two counters of other widths", {"x_%N.log", boost::none, boost::none},
         {"x_%1N.log", boost::none, boost::none},
         "FileName 'x_%1N.log' makes a name that sink [Sinks.Before] makes too ('x_%N.log')"},
        {"a name the rotated names before take", {"t.log", std::string("t_%N.log"), boost::none},
         {"t_5.log", boost::none, boost::none},
         "FileName 't_5.log' makes a name that sink [Sinks.Before] makes too ('t_%N.log')"},
        {"a taken name's counter", {"t.log", std::string("t_%N.log"), boost::none},
         {"t_5.log.00001", boost::none, boost::none},
         "FileName 't_5.log.00001' makes a name that sink [Sinks.Before] makes too ('t_%N.log')"},
        {"a time and a date", {"a_%H%M.log", boost::none, boost::none},
         {"a_%T.log", boost::none, boost::none}, ""},
        {"wider counters that meet", {"x_%3N.log", boost::none, boost::none},
         {"x_1%N.log", boost::none, boost::none},
         "FileName 'x_1%N.log' makes a name that sink [Sinks.Before] makes too ('x_%3N.log')"},
        {"patterns that never meet", {"a_%N.log", boost::none, boost::none},
         {"a_%b.log", boost::none, boost::none}, ""},
        {"a pattern that makes the other's file", {"run_3.log", boost::none, boost::none},
         {"run_%N.log", boost::none, boost::none},
         "FileName 'run_%N.log' makes a name that sink [Sinks.Before] makes too ('run_3.log')"},
        {"Target, the file of the other", {"new.log", boost::none, boost::none},
         {"run_%N.log", boost::none, std::string("new.log")},
         "Target 'new.log' is written by sink [Sinks.Before] already"},
        {"FileName, the Target folder of the other", {"run_%N.log", boost::none, std::string("old")},
         {"old", boost::none, boost::none}, "FileName 'old' is the Target folder of sink [Sinks.Before]"},
        {"one Target folder", {"a_%N.log", boost::none, std::string("old")},
         {"b_%N.log", boost::none, std::string("./old")}, ""},
        {"distinct files", {"a.log", boost::none, boost::none}, {"b_%N.log", std::string("c.log"), boost::none}, ""},
        // "%%" is one percent sign: "f_%%N.log" is the file "f_%N.log".
        {"a percent sign and a counter", {"f_%%N.log", boost::none, boost::none},
         {"f_%N.log", boost::none, boost::none}, ""},
        {"a counter and a percent sign", {"f_%N.log", boost::none, boost::none},
         {"f_%%N.log", boost::none, boost::none}, ""},
        {"a percent sign and a time", {"pT%%T.log", boost::none, boost::none},
         {"pT%T.log", boost::none, boost::none}, ""},
        {"one file with a percent sign, two spellings", {"f_%%N.log", boost::none, boost::none},
         {"./f_%%N.log", boost::none, boost::none},
         "Cannot save './f_%%N.log': the file is written by sink [Sinks.Before] already"},
        {"a percent sign and a counter after it", {"f_%%%N.log", boost::none, boost::none},
         {"f_%%7.log", boost::none, boost::none},
         "FileName 'f_%%7.log' makes a name that sink [Sinks.Before] makes too ('f_%%%N.log')"},
    };
    for (Case const& c : cases) {
        // Starts with no files of the run, so a conflict can only come from the sink added next.
        // The name Before given to addTo is the one quoted as [Sinks.Before] in the reasons.
        base::log::LogFileDoor files;
        c.before.addTo(files, "Before");
        std::string const reason = c.tried.findConflict(files);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        // Needed besides the search above, which finds an empty text in any string. For a case
        // that should be kept, this is the line that demands an empty reason.
        EXPECT_EQ(reason.empty(), c.reason.empty()) << c.what << ": " << reason;
    }
}

// Standard output, and standard error where asked, on a file (appended)
// while it lives.
class StandardStreamsOnFile {
public:
    // Flushes first, so that text buffered earlier goes to the old destination and not into the
    // file. The old descriptors are duplicated before dup2 replaces them, and the opened one can
    // be closed afterwards because 1 and 2 keep the file open. O_APPEND leaves earlier content in
    // place and lets both streams write to one file without overwriting each other.
    StandardStreamsOnFile(fs::path const& a_file, bool a_alsoError) {
        std::fflush(stdout);
        std::fflush(stderr);
        int const file = ::open(a_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        m_out = ::dup(1);
        ::dup2(file, 1);
        if (a_alsoError) {
            m_err = ::dup(2);
            ::dup2(file, 2);
        }
        ::close(file);
    }
    // Flushes while the file is still in place, so that what was printed during the object's life
    // ends up there. Then the saved descriptors are put back and their copies closed.
    ~StandardStreamsOnFile() {
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(m_out, 1);
        ::close(m_out);
        if (m_err >= 0) {
            ::dup2(m_err, 2);
            ::close(m_err);
        }
    }
    // A copy would hold the same descriptor numbers, and the second destructor would restore from
    // ones already closed.
    StandardStreamsOnFile(StandardStreamsOnFile const&) = delete;
    StandardStreamsOnFile& operator=(StandardStreamsOnFile const&) = delete;

private:
    int m_out = -1;
    // Stays -1 when standard error was not redirected, which tells the destructor to leave it
    // alone.
    int m_err = -1;
};

// Standard output and standard error on files are written by every run:
// no output, input or sink may be one of them; both on one file are one.
TEST_F(RunFilesTest, StandardStreamsOnFilesAreOutputsOfTheRun) {
    struct Case {
        char const* what;
        bool alsoError;
        std::function<void(base::RunFiles&)> add;
        // Searched for in the refusal next to the entry for standard output, as both sides of the
        // conflict must be named.
        char const* named;  // none: the files pass
    };
    std::vector<Case> const cases{
        {"an output", false, [](base::RunFiles& f) { f.addOutput("--out", "stream.txt"); }, "--out"},
        {"an output through a link", false,
         [](base::RunFiles& f) {
             // The link may be created here because stream.txt has already been opened, and so
             // created, by the time add runs.
             fs::create_symlink("stream.txt", "streamLink.txt");
             f.addOutput("--out", "streamLink.txt");
         },
         "--out"},
        {"an input", false, [](base::RunFiles& f) { f.addInput("--request", "stream.txt"); }, "--request"},
        {"both streams on one file", true, [](base::RunFiles&) {}, nullptr},
        {"an output beside them", true, [](base::RunFiles& f) { f.addOutput("--out", "r.xml"); }, nullptr},
    };
    for (Case const& c : cases) {
        // Puts the directory back to its first state: the stream's file starts anew, and the name
        // of the link is free. Removing a file that is not there is no error.
        fs::remove("stream.txt");
        fs::remove("streamLink.txt");
        // Kept outside the block so that the expectations run after the streams are restored. A
        // failure message would otherwise be written into stream.txt.
        std::string refusal;
        {
            StandardStreamsOnFile const streams("stream.txt", c.alsoError);
            base::RunFiles files;
            c.add(files);
            try {
                base::checkRunFiles(files);
            } catch (base::Exception const& e) {
                refusal = e.what();
            }
        }
        // The check must have passed, so the text is still empty. With both streams on one file
        // this shows that the two are not taken for outputs in conflict with each other.
        if (c.named == nullptr) {
            EXPECT_EQ(refusal, "") << c.what;
            continue;
        }
        EXPECT_NE(refusal.find(std::string(" ") + c.named + " \""), std::string::npos) << c.what << ": " << refusal;
        EXPECT_NE(refusal.find(" standard output \"" + (fs::current_path() / "stream.txt").string() + "\""),
                  std::string::npos)
            << c.what << ": " << refusal;
    }
}

// A sink of a_fileName, while a standard stream is on a file (a_stream), is
// left out for the reason and writes nothing there; returns what the
// stream's file a_streamFile then holds.
std::string sinkOnStreamLeftOut(char const* a_fileName, std::function<std::shared_ptr<void>()> const& a_stream,
                                fs::path const& a_streamFile, std::string const& a_reason) {
    // Outlives the block, so the reports are judged only when the standard streams are back in
    // place.
    std::vector<std::string> reports;
    {
        // The shared_ptr<void> remembers how to destroy the real object, so one function serves
        // both the output and the input redirection. As the first object of the block it is
        // destroyed last, after the logging has been reset.
        std::shared_ptr<void> const stream = a_stream();
        // The temporary stream is closed at the end of this statement, so the settings are
        // complete on disk when setup reads them.
        std::ofstream("log.ini") << "[Sinks.S]\nDestination=TextFile\nFormat=\"SINK|%Message%\"\nFileName=\""
                                 << a_fileName << "\"\n";
        base::log::setup(L"log.ini");
        // The RunFiles is empty, so only the redirected stream can conflict with the sink. The
        // result lists the sinks left out, one text for each; nothing is thrown for them.
        reports = base::checkRunFiles(base::RunFiles());
        // Logged after the check on purpose: a sink still in place would now write "SINK|a record"
        // to the file, which the callers look for.
        BASE_LOG(base::getLogger(), error) << "a record";
        testSupport::resetLoggingCore();
    }
    // Read after the block, when the redirection has ended and its buffered output has been
    // flushed.
    std::ifstream file(a_streamFile.string());
    std::string const text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(reports.size(), 1u) << a_fileName << ": " << text;
    // The size check above does not stop the function, so an empty list has to be handled before
    // front() is called. It then yields npos, which fails the expectation.
    EXPECT_NE(reports.empty() ? std::string::npos : reports.front().find("sink [Sinks.S] left out: "),
              std::string::npos)
        << a_fileName;
    EXPECT_NE(reports.empty() ? std::string::npos : reports.front().find(a_reason), std::string::npos) << a_fileName;
    return text;
}

// A sink on standard output or standard error, where they are files, is
// left out: the console sink is the way to log on standard error.
TEST_F(RunFilesTest, ASinkOnAStandardStreamIsLeftOut) {
    // The first three names reach the file through a descriptor of the process, the last by its
    // ordinary path. All must be recognized as the same file.
    for (char const* const fileName : {"/dev/stdout", "/proc/self/fd/1", "/dev/stderr", "stream.txt"}) {
        fs::remove("stream.txt");
        std::ofstream("stream.txt") << "earlier\n";
        // /dev/stderr means stream.txt only if descriptor 2 is redirected too. Standard output is
        // on the same file then, so the reason expected is still the one for standard output.
        bool const alsoError = std::string(fileName) == "/dev/stderr";
        std::string const stream = sinkOnStreamLeftOut(
            fileName, [alsoError] { return std::make_shared<StandardStreamsOnFile>("stream.txt", alsoError); },
            "stream.txt", "is written by the run (standard output");
        // rfind from position 0 tests whether the text begins so: the earlier content was neither
        // cut nor overwritten. What follows is not compared exactly, since other output may be
        // appended while the stream is on the file.
        EXPECT_EQ(stream.rfind("earlier\n", 0), 0u) << fileName << ": " << stream;
        EXPECT_EQ(stream.find("SINK|"), std::string::npos) << fileName << ": " << stream;
    }
}

// Standard input from a file, or from a pipe, while it lives.
class StandardInputFrom {
public:
    // An empty path, or one that cannot be opened, leads to a pipe. Its write end is closed at
    // once, so a reader gets end of file instead of waiting. Whichever descriptor was chosen is
    // copied to 0 and then closed, as 0 keeps it open.
    explicit StandardInputFrom(fs::path const& a_file) : m_in(::dup(0)) {
        int const file = a_file.empty() ? -1 : ::open(a_file.c_str(), O_RDONLY | O_CLOEXEC);
        int pipe[2] = {-1, -1};
        if (file < 0 && ::pipe2(pipe, O_CLOEXEC) == 0) {
            ::close(pipe[1]);
        }
        ::dup2(file >= 0 ? file : pipe[0], 0);
        ::close(file >= 0 ? file : pipe[0]);
    }
    ~StandardInputFrom() {
        ::dup2(m_in, 0);
        ::close(m_in);
    }
    // Two objects with one saved descriptor would both restore and close it.
    StandardInputFrom(StandardInputFrom const&) = delete;
    StandardInputFrom& operator=(StandardInputFrom const&) = delete;

private:
    // The original standard input, duplicated before descriptor 0 is replaced, so that the
    // destructor can put it back.
    int m_in;
};

// Standard input from a file is read by every run: no output may be it, and
// a sink on it, by any of its names, is left out and writes nothing there.
// From a pipe it is no file of the run; on the file of standard output (as
// the user redirected both) it is that output.
TEST_F(RunFilesTest, StandardInputFromAFileIsAnInputOfTheRun) {
    std::ofstream("keys.txt") << "x\n";
    struct Case {
        char const* what;
        char const* input;  // empty: a pipe
        bool outputToo;     // standard output appended to keys.txt
        std::function<void(base::RunFiles&)> add;
        char const* refused;  // the refusal's start; none: the files pass
    };
    // The last case puts both streams on keys.txt and registers nothing. It must pass, although an
    // output registered on that same file is refused in the first one.
    std::vector<Case> const cases{
        {"an output", "keys.txt", false, [](base::RunFiles& f) { f.addOutput("--out", "keys.txt"); },
         "Output --out \"keys.txt\" is the file of input standard input \""},
        {"an output through a hard link", "keys.txt", false,
         [](base::RunFiles& f) {
             fs::create_hard_link("keys.txt", "hardKeys.txt");
             f.addOutput("--out", "hardKeys.txt");
         },
         "Output --out \"hardKeys.txt\" is the file of input standard input \""},
        {"an output, standard input a pipe", "", false,
         [](base::RunFiles& f) { f.addOutput("--out", "keys.txt"); }, nullptr},
        {"standard output on its file", "keys.txt", true, [](base::RunFiles&) {}, nullptr},
    };
    for (Case const& c : cases) {
        // The second case creates this link and would fail if the name were taken. Clearing it
        // before each case also leaves the name free for the link made after the loop.
        fs::remove("hardKeys.txt");
        std::string refusal;
        {
            StandardInputFrom const input(c.input);
            // The object can be neither copied nor moved. make_optional builds it in place, and
            // the conditional's result becomes output directly. Being declared after input, it is
            // destroyed first, so standard output is restored before standard input.
            std::optional<StandardStreamsOnFile> const output =
                c.outputToo ? std::make_optional<StandardStreamsOnFile>("keys.txt", false) : std::nullopt;
            base::RunFiles files;
            c.add(files);
            try {
                base::checkRunFilesWithoutSinks(files);
            } catch (base::Exception const& e) {
                refusal = e.what();
            }
        }
        // Compares the start of the refusal. For a case that should pass the text sought is empty
        // and matches anything, so the next line must also demand that nothing was refused.
        EXPECT_EQ(refusal.rfind(c.refused != nullptr ? c.refused : "", 0), 0u) << c.what << ": " << refusal;
        EXPECT_EQ(refusal.empty(), c.refused == nullptr) << c.what << ": " << refusal;
    }

    fs::create_hard_link("keys.txt", "hardKeys.txt");
    // Three names go through descriptor 0, one is the plain path and one a hard link, which only
    // the identity of the file can connect with keys.txt.
    for (char const* const fileName : {"/dev/stdin", "/proc/self/fd/0", "/dev/fd/0", "keys.txt", "hardKeys.txt"}) {
        std::string const keys = sinkOnStreamLeftOut(
            fileName, [] { return std::make_shared<StandardInputFrom>("keys.txt"); }, "keys.txt",
            " is read by the run (standard input)");
        // An exact comparison is possible here, unlike for standard output, because nothing else
        // writes to the file that standard input comes from.
        EXPECT_EQ(keys, "x\n") << fileName;
    }
}

TEST_F(RunFilesTest, FindNameGivesTheEntryThatAPathIsOrLiesIn) {
    base::RunFiles files;
    files.addInputDirectory("--in", "in");
    files.addInput("--parameters", "p.xml");
    files.addOutput("--out", "new.xml");
    EXPECT_EQ(files.findName("in/sub/b.xml"), "--in");
    EXPECT_EQ(files.findName("./in"), "--in");
    EXPECT_EQ(files.findName(fs::current_path() / "p.xml"), "--parameters");
    EXPECT_EQ(files.findName("dangling.xml"), "--out");
    EXPECT_EQ(files.findName("out/new.xml"), "");
}

// A prefix below the root names the files that begin with it, not all of /.
TEST_F(RunFilesTest, APrefixCoversOnlyThePathsThatBeginWithIt) {
    base::RunFiles files;
    // The prefix is plain text at the end of a path, not a folder: it covers the path itself and
    // also /nonexistent-prefix.d with its contents. /tmp shares only the root with it and must
    // give no name.
    files.addInputPrefix("--in", "/nonexistent-prefix");
    EXPECT_EQ(files.findName("/nonexistent-prefix.d/x"), "--in");
    EXPECT_EQ(files.findName("/nonexistent-prefix"), "--in");
    EXPECT_EQ(files.findName(fs::current_path() / "p.xml"), "");
    EXPECT_EQ(files.findName("/tmp"), "");
}

// A folder the run makes stands for the first folder missing on its way,
// which holds all it makes there: once, and none for one that is there.
TEST_F(RunFilesTest, AMadeFolderIsTheFirstOneMissingOnItsWay) {
    base::RunFiles files;
    // For out/new/deep the folder out exists and new does not, so the entry is out/new;
    // out/new/other leads to the same one and adds nothing. The folders out, in/ and / are there
    // already, and p.xml/x gives no entry as p.xml is a file. fresh/ is missing itself and is kept
    // without its slash.
    for (char const* const folder : {"out/new/deep", "out/new/other", "out", "in/", "p.xml/x", "fresh/", "/"}) {
        files.addMadeDirectory("--made", folder);
    }
    std::vector<std::string> made;
    for (base::RunFiles::Entry const& entry : files.getEntries()) {
        EXPECT_TRUE(entry.isMade && entry.isDirectory && entry.isOutput) << entry.path;
        made.push_back(entry.path.string());
    }
    // The entries keep the order in which they were registered, so the lists can be compared
    // directly.
    EXPECT_EQ(made, (std::vector<std::string>{"out/new", "fresh"}));
    // Folders to be made do not conflict with one another when the entries are checked.
    EXPECT_NO_THROW(files.checkEntries());
}

}  // namespace
