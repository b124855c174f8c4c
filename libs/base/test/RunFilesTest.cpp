#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/filesystem.hpp>

#include "base/Exception.h"
#include "base/LogSinkFiles.h"
#include "base/RunFiles.h"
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
    testSupport::TemporaryDirectory const m_temporary{"runFiles-", fs::current_path()};
    testSupport::WorkingDirectory const m_working{m_temporary.path()};
};

struct RunFilesCase {
    char const* what;
    std::function<void(base::RunFiles&)> add;
    // The names that the refusal gives; none: the files pass.
    std::vector<std::string> named;
};

TEST_F(RunFilesTest, AnOutputThatIsAnInputOrAnotherOutputIsRefusedNamingBoth) {
    using base::RunFiles;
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
                           f.addOutput("-c", "out/x.xml"); }, {}},
        {"a registered file of an output directory in the input directory",
         [](RunFiles& f) { f.addInputDirectory("-a", "in"); f.addOutputDirectory("-b", "in", true);
                           f.addOutput("-c", "in/Solution.xml"); }, {"-a", "-c"}},
        {"an output directory of registered files beside the inputs",
         [](RunFiles& f) { f.addInput("-a", "p.xml"); f.addInputDirectory("-b", "in"); f.addOutputDirectory("-c", ".", true);
                           f.addOutput("-d", "Solution.xml"); f.addOutput("-e", "Request.xml"); }, {}},
        {"a file whose path begins with an input prefix",
         [](RunFiles& f) { f.addInputPrefix("-a", "in/s"); f.addOutput("-b", "in/sub/new.xml"); }, {"-a", "-b"}},
        {"a file whose path begins with an input prefix that is a link",
         [](RunFiles& f) { f.addInputPrefix("-a", "link.xml"); f.addOutput("-b", "link.xml.d/new.xml"); }, {"-a", "-b"}},
        {"a file beside an input prefix that its path does not begin with",
         [](RunFiles& f) { f.addInputPrefix("-a", "in/s"); f.addOutput("-b", "in/new.xml"); }, {}},
        {"distinct files",
         [](RunFiles& f) { f.addInput("-a", "p.xml"); f.addInputDirectory("-b", "in"); f.addOutput("-c", "out/x.xml");
                           f.addOutput("-d", "y.xml"); f.addOutputDirectory("-e", "out/z"); }, {}},
    };
    for (RunFilesCase const& c : cases) {
        RunFiles files;
        c.add(files);
        if (c.named.empty()) {
            EXPECT_NO_THROW(files.check()) << c.what;
            continue;
        }
        try {
            files.check();
            ADD_FAILURE() << c.what << ": not refused";
        } catch (base::Exception const& refusal) {
            std::string const text = refusal.what();
            for (std::string const& name : c.named) {
                EXPECT_NE(text.find(" " + name + " \""), std::string::npos) << c.what << ": " << text;
            }
            EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        }
    }
}

// One check of the run's files with one of its paths spelt otherwise.
struct SpeltCase {
    char const* check;
    std::string spelt;  // the path, relative to the working directory
    bool isFolder;
    std::function<void(base::RunFiles&, std::string const& a_spelt)> add;
    std::vector<std::string> named;  // none: the files pass
};

// Every check compares the paths as the system resolves them: each spelling
// of a path that the system reads as the same path (a leading "//" too, which
// Boost.Filesystem takes for a network root name) is that path.
TEST_F(RunFilesTest, EachCheckTakesEverySpellingOfAPathAsThatPath) {
    using base::RunFiles;
    testSupport::makeSpellingLinks();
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
             f.addInputDirectory("-a", ".", true);
             f.addOutputDirectory("-b", s);
             f.addOutput("-c", "out/x.xml");
         },
         {}},
    };
    for (testSupport::PathSpelling const& spelling : testSupport::pathSpellings("out")) {
        for (SpeltCase const& c : cases) {
            if (spelling.forFoldersOnly && !c.isFolder) {
                continue;
            }
            std::string const what = std::string(c.check) + ", spelt " + spelling.name;
            RunFiles files;
            c.add(files, spelling.spell(c.spelt));
            if (c.named.empty()) {
                EXPECT_NO_THROW(files.check()) << what;
                continue;
            }
            try {
                files.check();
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
        std::function<void(base::log::LogSinkFiles&, base::RunFiles&, std::string const& a_spelt)> set;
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
             k.fileName = "run_%N.log";
             k.target = s;
             f.addInputDirectory("--in", "in");
         },
         "lies in a folder the run reads (--in 'in')"},
    };
    for (testSupport::PathSpelling const& spelling : testSupport::pathSpellings("out")) {
        for (Case const& c : cases) {
            if (spelling.forFoldersOnly && !c.isFolder) {
                continue;
            }
            LogSinkFiles keys;
            RunFiles files;
            c.set(keys, files, spelling.spell(c.spelt));
            EXPECT_NE(keys.findConflict(files).find(c.reason), std::string::npos)
                << c.key << ", spelt " << spelling.name << ": " << keys.findConflict(files);
        }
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
    files.addInputPrefix("--in", "/nonexistent-prefix");
    EXPECT_EQ(files.findName("/nonexistent-prefix.d/x"), "--in");
    EXPECT_EQ(files.findName("/nonexistent-prefix"), "--in");
    EXPECT_EQ(files.findName(fs::current_path() / "p.xml"), "");
    EXPECT_EQ(files.findName("/tmp"), "");
}

}  // namespace
