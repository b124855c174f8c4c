#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/filesystem.hpp>

#include "base/Exception.h"
#include "base/RunFiles.h"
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
