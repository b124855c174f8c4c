// A file that a run chooses once its log's sinks write (a save of the
// workbench) is compared with what each text file sink kept writes, renames
// into or deletes, in any spelling; a sink left out at the check, or taken
// out of the logging core since, writes nothing and counts for nothing.
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "base/files/RunFiles.h"
#include "base/log/Logging.h"
#include "base/run/checkRunFiles.h"
#include "testSupport/LogCapture.h"
#include "testSupport/TemporaryDirectory.h"

namespace logSinkConflictsTest {
namespace {

namespace fs = boost::filesystem;

std::string replaced(std::string a_text, std::string const& a_value) {
    for (std::size_t position = a_text.find("<dir>"); position != std::string::npos;
         position = a_text.find("<dir>", position + a_value.size())) {
        a_text.replace(position, 5, a_value);
    }
    return a_text;
}

struct Case {
    std::string name;
    std::string keys;    // of the sink [Sinks.Tried], "<dir>" for the directory
    std::string chosen;  // relative to the directory
    std::function<void(fs::path const&)> make;  // once the sink writes
    std::string report;  // none when empty
};

void PrintTo(Case const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class LogSinkConflicts : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { testSupport::resetLoggingCore(); }
};

TEST_P(LogSinkConflicts, NameTheKeptSinkThatTouchesTheFile) {
    Case const& c = GetParam();
    testSupport::TemporaryDirectory const dir("sink-conflicts-");
    fs::create_directory(dir.path() / "old");
    fs::path const settings =
        dir.write("log.ini", "[Core]\nFilter=\"%Severity% >= info\"\n[Sinks.Tried]\nDestination=TextFile\n" +
                                 replaced(c.keys, dir.path().string()));
    testing::internal::CaptureStderr();
    base::log::setup(settings.wstring());
    base::checkRunFiles(base::RunFiles());
    testing::internal::GetCapturedStderr();
    if (c.make) {
        c.make(dir.path());
    }

    base::RunFiles chosen;
    chosen.addOutput("Save", dir.path() / c.chosen);
    std::vector<std::string> const reports = base::log::findSinkConflicts(chosen);
    if (c.report.empty()) {
        EXPECT_TRUE(reports.empty()) << reports.front();
        return;
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], replaced(c.report, dir.path().string()));
}

void hardLink(fs::path const& a_dir) { fs::create_hard_link(a_dir / "app.log", a_dir / "hard.xml"); }
void symbolicLink(fs::path const& a_dir) { fs::create_symlink(a_dir / "app.log", a_dir / "link.xml"); }

std::vector<Case> cases() {
    std::string const fileName = "FileName=\"<dir>/app.log\"\n";
    std::string const targetKeys = "FileName=\"<dir>/app.log\"\nTarget=\"<dir>/old\"\nRotationSize=1000\n";
    std::string const written = "sink [Sinks.Tried] FileName '<dir>/app.log' is written by the run (Save)";
    return {
        {"ItsFile", fileName, "app.log", nullptr, written},
        {"ItsFileAsAHardLink", fileName, "hard.xml", hardLink, written},
        {"ItsFileAsASymbolicLink", fileName, "link.xml", symbolicLink, written},
        {"ItsFileWithDotDot", fileName, "old/../app.log", nullptr, written},
        {"ANameItsPatternMakes", "FileName=\"<dir>/run_%N.log\"\n", "run_7.log", nullptr,
         "sink [Sinks.Tried] FileName '<dir>/run_%N.log': '<dir>/run_7.log' is written by the run (Save)"},
        // The collector moves a rotated file into its Target folder under its name.
        {"ANameInItsTargetFolder", targetKeys, "old/app.log", nullptr,
         "sink [Sinks.Tried] Target '<dir>/old': '<dir>/old/app.log' is written by the run (Save)"},
        {"AnotherNameInItsTargetFolder", targetKeys, "old/kept.xml", nullptr, ""},
        {"AnotherFile", fileName, "other.log", nullptr, ""},
        {"ANameThatOnlyResemblesItsPattern", "FileName=\"<dir>/run_%N.log\"\n", "run_x.log", nullptr, ""},
        // Left out at the check: it writes nothing.
        {"ASinkLeftOut", "FileName=\"<dir>/log.ini\"\n", "log.ini", nullptr, ""},
        {"ASinkTakenOutOfTheCore", fileName, "app.log",
         [](fs::path const&) { testSupport::resetLoggingCore(); }, ""},
    };
}

INSTANTIATE_TEST_SUITE_P(LogSinkConflicts, LogSinkConflicts, ::testing::ValuesIn(cases()),
                         [](::testing::TestParamInfo<Case> const& a_info) { return a_info.param.name; });

}  // namespace
}  // namespace logSinkConflictsTest
