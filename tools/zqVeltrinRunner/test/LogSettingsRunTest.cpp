#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"

namespace {

namespace fs = boost::filesystem;

// A FIFO or a malformed "log.ini" in the working directory: the runner reports
// it, ends promptly and logs as it does without the file.
TEST(ZqVeltrinRunnerLogSettings, AnUnusableLogIniIsReportedAndTheProgramRunsWithoutIt) {
    struct Case {
        char const* name;
        bool fifo;
        std::string reason;
    };
    std::vector<Case> const cases{{"FIFO", true, "not a regular file but a FIFO"},
                                  {"malformed", false, "Section header is invalid"}};
    for (Case const& c : cases) {
        testSupport::TemporaryDirectory const directory("runner-log-");
        fs::path const settings = directory.path() / "log.ini";
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
        } else {
            directory.write("log.ini", "[Core\nFilter=\"%Severity% >= trace\"\n");
        }
        std::string const command = "cd '" + directory.path().string() + "' && timeout -s KILL 10 '" +
                                    ZQVELTRINRUNNER_EXECUTABLE + "' --license </dev/null >out 2>err";
        int const status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": status " << status;
        std::string const out = testSupport::SiteCopy::read(directory.path() / "out");
        std::string const err = testSupport::SiteCopy::read(directory.path() / "err");
        EXPECT_EQ(err.rfind("Error reading log.ini: ", 0), 0u) << c.name << ": " << err;
        EXPECT_NE(err.substr(0, err.find('\n')).find(c.reason), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << c.name << ": " << err;
        EXPECT_FALSE(out.empty()) << c.name;
        EXPECT_EQ(out.find("] ["), std::string::npos) << c.name << ": " << out;
    }
}

}  // namespace
