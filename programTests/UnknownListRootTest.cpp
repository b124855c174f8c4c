// A list file of a ZQ fab whose root element names no list: zq_bench reads
// the fab without it, says so in one warning naming the file and its root,
// and schedules the rest.
#include <string>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "CaseDirectory.h"
#include "ProgramRun.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"

namespace {

namespace fs = boost::filesystem;
using testSupport::SiteCopy;

TEST(ProgramUnknownListRoot, ZqBenchWarnsOnceAndSchedulesTheRest) {
    SiteCopy const directory(fs::path(), "unknown-root-");
    programTest::prepare(directory.root());
    std::string content = SiteCopy::read("fab/changeovers.xml");
    std::string const time = "XmlInputChangeoverTime";
    for (std::string::size_type at = content.find(time + "sList"); at != std::string::npos;
         at = content.find(time + "sList", at)) {
        content.erase(at + time.size(), 1);
    }
    SiteCopy::write("fab/changeovers.xml", content);

    testSupport::TemporaryDirectory const output("unknown-root-output-");
    programTest::Run const run =
        programTest::runIn(directory.root(), programTest::CaseCommands().zq + "--in fab --out response.xml", output.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string const warning = "Skipped \"fab/changeovers.xml\": its root element <XmlInputChangeoverTimeList> "
                                "names no list (nearest list: <XmlInputChangeoverTimesList>)\n";
    std::string::size_type const at = run.err.find(warning);
    ASSERT_NE(at, std::string::npos) << run.err;
    std::string const line = run.err.substr(run.err.rfind('\n', at) + 1, at - run.err.rfind('\n', at) - 1);
    EXPECT_NE(line.find("[warning]"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Skipped", at + 1), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(directory.root() / "response.xml"));
}

}  // namespace
