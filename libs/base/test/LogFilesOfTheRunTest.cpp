// No setting of a text file sink replaces or deletes a file that is not its
// own log: not log.ini, not a file the run reads or writes, not a file of an
// input folder, not another file of its Target folder (in every scan mode),
// not an earlier rotated file.
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

#include <boost/filesystem.hpp>
#include <boost/log/core/core.hpp>
#include <gtest/gtest.h>

#include "base/core/Exception.h"
#include "base/files/RunFiles.h"
#include "base/log/Logging.h"
#include "base/run/checkRunFiles.h"
#include "testSupport/LogCapture.h"
#include "testSupport/TemporaryDirectory.h"

namespace logFilesOfTheRunTest {
namespace {

namespace fs = boost::filesystem;

// Works on its own copy of the text, so a Case keeps its "<dir>" marks. Occurrences are replaced
// from left to right, and a text without the placeholder comes back unchanged. The placeholder
// must not be empty, since an empty one is found at every position and the loop would not end.
std::string replaced(std::string a_text, std::string const& a_placeholder, std::string const& a_value) {
    // The search resumes behind the inserted value, so a value that contains the placeholder is
    // not expanded again. With "/tmp/x" for the "<dir>" at position 10 of
    // FileName="<dir>/run.log", it goes on at 16.
    for (std::size_t position = a_text.find(a_placeholder); position != std::string::npos;
         position = a_text.find(a_placeholder, position + a_value.size())) {
        a_text.replace(position, a_placeholder.size(), a_value);
    }
    return a_text;
}

// A file that cannot be opened reads as an empty string, just like an empty file. contents() tells
// the two apart, because it lists only files it has found.
std::string readFile(fs::path const& a_path) {
    std::ifstream file(a_path.string());
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// Makes the missing parent folders first, because an ofstream does not. A file already there is
// overwritten. The unnamed stream is closed at the end of its statement, so the text is in the
// file when the function returns.
void write(fs::path const& a_path, std::string const& a_text) {
    fs::create_directories(a_path.parent_path());
    std::ofstream(a_path.string()) << a_text;
}

// The regular files below the directory (links not followed), log.ini too:
// their contents by their paths relative to it.
std::map<std::string, std::string> contents(fs::path const& a_directory) {
    std::map<std::string, std::string> result;
    for (fs::recursive_directory_iterator entry(a_directory), end; entry != end; ++entry) {
        // symlink_status() looks at the link itself, so a symbolic link is not listed, while a
        // hard link is a regular file and appears under its own name. Folders are not listed
        // either: a test that cares about an empty one has to ask for it directly.
        if (entry->symlink_status().type() == fs::regular_file) {
            // The keys are relative, such as "out/run.log", so that they can be compared with the
            // paths in Case::written, which do not know the temporary directory.
            result[entry->path().lexically_relative(a_directory).string()] = readFile(entry->path());
        }
    }
    return result;
}

// One row of the table below. The texts carry "<dir>" because the temporary directory exists only
// once the test runs; replaced() fills it in then. The name becomes part of the test's name, so it
// has to be unique and made of letters, digits and underscores.
struct Case {
    std::string name;
    std::function<void(fs::path const&)> make;               // the files there before the run
    std::function<void(fs::path const&, base::RunFiles&)> files;  // the run's files
    std::string keys;    // of the sink [Sinks.Tried], "<dir>" for the directory
    std::string reason;  // why it is left out; kept when empty
    // Paths relative to the directory, as contents() gives them. Read only when the reason is
    // empty; kept.log is not listed here, as the test expects it in every case.
    std::map<std::string, std::string> written;  // by a kept sink, besides what was there
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(Case const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class LogFilesOfTheRun : public ::testing::TestWithParam<Case> {
protected:
    // The logging core is one per process, so a sink left in it would reach into the next case.
    // The test body resets it too; this call covers a body that ended early with an exception.
    void TearDown() override { testSupport::resetLoggingCore(); }
};

// What a sink with Format="%Message%" holds at the end if it does not rotate: the two records made
// before the check, then the two made after it. The debug record is missing because the core's
// filter starts at info.
std::string const FOUR = "record 0\nrecord 1\nrecord 2\nrecord 3\n";

// These two fill the table's columns where a case needs nothing, so that the test can call both
// functions without asking whether they are set.
void noFiles(fs::path const&) {}
void noRunFiles(fs::path const&, base::RunFiles&) {}

// The request and response of a run, and its input folder with a file.
void makeRun(fs::path const& a_dir) {
    // With makeRun the request and the response are there before the sinks start. Cases that pair
    // noFiles with runFiles name the same paths while nothing exists yet, so both states of an
    // output are tried.
    write(a_dir / "req.xml", "request\n");
    write(a_dir / "resp.xml", "response\n");
    write(a_dir / "fab" / "lots.xml", "lots\n");
    fs::create_directory(a_dir / "out");
}

// The labels given here, such as --request and --out, come back word for word in the expected
// reasons.
void runFiles(fs::path const& a_dir, base::RunFiles& a_files) {
    a_files.addInput("--request", a_dir / "req.xml");
    a_files.addInputDirectory("--in", a_dir / "fab");
    a_files.addOutput("--out", a_dir / "resp.xml");
    a_files.addOutputDirectory("--results", a_dir / "out");
    // This output lies inside an output folder. A log may be written into that folder
    // (FileNameInAnOutputFolder), but not under the name of this file
    // (TargetWouldTakeTheNameOfAnOutput).
    a_files.addOutput("--solution", a_dir / "out" / "Solution.xml");
}

// Two records are made before the run's files are checked, two after; the
// sink ends (its final rotation) with the logging core. A sink left out is
// reported once, touches no file, and the other sink and the core's settings
// hold; a kept one writes every record.
TEST_P(LogFilesOfTheRun, NoSettingReplacesOrDeletesAFileThatIsNotItsOwnLog) {
    Case const& c = GetParam();
    testSupport::TemporaryDirectory const dir("log-run-");
    c.make(dir.path());
    // [Sinks.Tried] has to be the last section, because the case's keys are appended to it. It
    // also has to follow [Sinks.Kept]: when both make the same name, the later sink is the one
    // expected to be left out.
    fs::path const settings = dir.write("log.ini", "[Core]\nFilter=\"%Severity% >= info\"\n"
                                                   "[Sinks.Kept]\nDestination=TextFile\nFileName=\"" +
                                                       (dir.path() / "kept.log").string() +
                                                       "\"\nFormat=\"%Message%\"\n"
                                                       "[Sinks.Tried]\nDestination=TextFile\nFormat=\"%Message%\"\n" +
                                                       replaced(c.keys, "<dir>", dir.path().string()));
    // Taken after log.ini is written, so that the settings file is among the files that must keep
    // their content.
    std::map<std::string, std::string> expected = contents(dir.path());
    base::RunFiles files;
    c.files(dir.path(), files);

    // One capture spans the set-up, the check and the end of the sinks. A reason may be reported
    // at either of the first two, and comparing the whole text shows that it came once and with
    // nothing beside it.
    testing::internal::CaptureStderr();
    base::log::setup(settings.wstring());
    // Below the filter's info. If leaving out a sink lost the core's settings, this line would
    // turn up in kept.log.
    BASE_LOG(base::getLogger(), debug) << "filtered";
    BASE_LOG(base::getLogger(), info) << "record 0";
    BASE_LOG(base::getLogger(), info) << "record 1";
    // Without the flush, an unchanged directory could merely mean that the records were still in a
    // buffer.
    boost::log::core::get()->flush();
    // Not even kept.log may exist at this point: sinks hold their records back until the run's
    // files have been checked.
    EXPECT_EQ(contents(dir.path()), expected) << "a file touched before the check";
    // From here on the kept sinks write. The records held back come first, so record 0 and record
    // 1 precede the two that follow.
    base::log::checkFiles(files);
    BASE_LOG(base::getLogger(), info) << "record 2";
    BASE_LOG(base::getLogger(), info) << "record 3";
    // Has to come before the files are compared, because the last file gets its final name only in
    // the final rotation: record 3 reaches old.log.00003 here. It also comes before the capture
    // ends, so that a message made while the sinks close is seen.
    testSupport::resetLoggingCore();
    std::string const report = testing::internal::GetCapturedStderr();

    expected["kept.log"] = FOUR;
    if (c.reason.empty()) {
        EXPECT_EQ(report, "");
        // Assigning replaces the text expected of a file that was there before, and adds a file
        // that was not.
        for (auto const& [file, text] : c.written) {
            expected[file] = text;
        }
    } else {
        EXPECT_EQ(report, "Error reading " + settings.string() + ": sink [Sinks.Tried] left out: " +
                              replaced(c.reason, "<dir>", dir.path().string()) + "\n");
    }
    // Compares the whole tree, so a file too many fails as well as a missing or changed one. In
    // the rotation cases active.log must therefore be gone at the end.
    EXPECT_EQ(contents(dir.path()), expected);
}

// A reason marks a row whose sink is left out; an empty one marks a kept sink and is followed by
// its files. RotationSize=1 is smaller than any record, so each of the four gets its own file:
// under the fixed name old.log they become old.log, old.log.00001, old.log.00002 and
// old.log.00003. With MaxFiles=2 and run_%N.log only the last two, run_2.log and run_3.log,
// remain. Kept rows without RotationSize expect all four records in one file.
INSTANTIATE_TEST_SUITE_P(
    LogSetup, LogFilesOfTheRun,
    ::testing::Values(
        // Refused when the settings are read.
        Case{"TargetFileNameIsLogIni", noFiles, noRunFiles,
             "FileName=\"<dir>/run.log\"\nTargetFileName=\"<dir>/log.ini\"\nRotationSize=1\n",
             "TargetFileName '<dir>/log.ini' is the logging settings file", {}},
        Case{"FileNameIsLogIniThroughDotDot", [](fs::path const& a_dir) { fs::create_directory(a_dir / "sub"); },
             noRunFiles, "FileName=\"<dir>/sub/../log.ini\"\n",
             "FileName '<dir>/sub/../log.ini' is the logging settings file", {}},
        Case{"UnknownPlaceholder", noFiles, noRunFiles, "FileName=\"<dir>/run_%Q.log\"\n",
             "FileName '<dir>/run_%Q.log': unknown placeholder %Q", {}},
        Case{"WidthOfADate", noFiles, noRunFiles, "FileName=\"<dir>/run_%4Y.log\"\n",
             "FileName '<dir>/run_%4Y.log': unknown placeholder %4Y", {}},
        Case{"TwoCounters", noFiles, noRunFiles, "FileName=\"<dir>/run_%N_%N.log\"\n",
             "FileName '<dir>/run_%N_%N.log': more than one counter %N", {}},
        Case{"TwoCountersOneWide", noFiles, noRunFiles,
             "FileName=\"<dir>/run.log\"\nTargetFileName=\"<dir>/old_%5N%N.log\"\n",
             "TargetFileName '<dir>/old_%5N%N.log': more than one counter %N", {}},
        Case{"LonePercentSign", noFiles, noRunFiles, "FileName=\"<dir>/run%\"\n",
             "FileName '<dir>/run%': a lone % at the end (\"%%\" is a percent sign)", {}},
        // Refused when the run's files are checked.
        Case{"FileNameIsAnInput", makeRun, runFiles, "FileName=\"<dir>/req.xml\"\n",
             "FileName '<dir>/req.xml' is read by the run (--request)", {}},
        Case{"FileNameIsAnOutput", makeRun, runFiles, "FileName=\"<dir>/resp.xml\"\nAppend=true\n",
             "FileName '<dir>/resp.xml' is written by the run (--out)", {}},
        Case{"FileNameIsAnOutputNotMadeYet", noFiles, runFiles, "FileName=\"<dir>/resp.xml\"\n",
             "FileName '<dir>/resp.xml' is written by the run (--out)", {}},
        // A file the run will make is the run's as much as one that is
        // there: a sink that would make it (or a folder in its place) first
        // is left out.
        Case{"TargetFileNameIsAnOutputNotMadeYet", noFiles, runFiles,
             "FileName=\"<dir>/run.log\"\nTargetFileName=\"<dir>/resp.xml\"\nRotationSize=1\n",
             "TargetFileName '<dir>/resp.xml' is written by the run (--out)", {}},
        Case{"TargetIsAnOutputNotMadeYet", noFiles, runFiles,
             "FileName=\"<dir>/app_%N.log\"\nRotationSize=20000\nTarget=\"<dir>/resp.xml\"\n",
             "Target '<dir>/resp.xml' is written by the run (--out)", {}},
        Case{"FileNameHoldsAnOutputNotMadeYet", noFiles,
             [](fs::path const& a_dir, base::RunFiles& a_files) { a_files.addOutput("--out", a_dir / "new" / "r.xml"); },
             "FileName=\"<dir>/new\"\n",
             "FileName '<dir>/new' holds a file the run writes (--out '<dir>/new/r.xml')", {}},
        Case{"FileNameIsALinkToAnInput",
             [](fs::path const& a_dir) {
                 makeRun(a_dir);
                 // The relative target is resolved from the link's own folder, so it means the
                 // req.xml beside it. The expected reason names the link as the settings spell it,
                 // not the file it leads to.
                 fs::create_symlink("req.xml", a_dir / "link.log");
             },
             runFiles, "FileName=\"<dir>/link.log\"\n", "FileName '<dir>/link.log' is read by the run (--request)",
             {}},
        Case{"FileNameIsAHardLinkToAnInput",
             [](fs::path const& a_dir) {
                 makeRun(a_dir);
                 // A hard link is a second name of the same file, and resolving the path does not
                 // reveal that. The case holds only if files are compared by identity and not by
                 // path. The request must exist before it can be linked.
                 fs::create_hard_link(a_dir / "req.xml", a_dir / "hard.log");
             },
             runFiles, "FileName=\"<dir>/hard.log\"\n", "FileName '<dir>/hard.log' is read by the run (--request)",
             {}},
        Case{"FileNameIsAnInputThroughDotDot",
             [](fs::path const& a_dir) {
                 makeRun(a_dir);
                 // The folder has to exist for the system to follow "sub/..". The two spellings
                 // differ as text but name one file.
                 fs::create_directory(a_dir / "sub");
             },
             runFiles, "FileName=\"<dir>/sub/../req.xml\"\n",
             "FileName '<dir>/sub/../req.xml' is read by the run (--request)", {}},
        Case{"FileNameInAnInputFolder", makeRun, runFiles, "FileName=\"<dir>/fab/run.log\"\n",
             "FileName '<dir>/fab/run.log' lies in a folder the run reads (--in '<dir>/fab')", {}},
        Case{"FileNamePatternMakesAnOutput", noFiles,
             [](fs::path const& a_dir, base::RunFiles& a_files) { a_files.addOutput("--out", a_dir / "resp_1.xml"); },
             "FileName=\"<dir>/resp_%N.xml\"\nRotationSize=1\n",
             "FileName '<dir>/resp_%N.xml': '<dir>/resp_1.xml' is written by the run (--out)", {}},
        Case{"FileNamePatternMakesAnInputThere",
             [](fs::path const& a_dir) {
                 makeRun(a_dir);
                 // Any year fits %Y, so the sink is refused for a file its pattern could make, and
                 // the result does not depend on the year in which the test runs.
                 fs::create_hard_link(a_dir / "req.xml", a_dir / "run_2026.log");
             },
             runFiles, "FileName=\"<dir>/run_%Y.log\"\n",
             "FileName '<dir>/run_%Y.log': '<dir>/run_2026.log' is read by the run (--request)", {}},
        // A file the run reads through a folder counts by what it is.
        Case{"FileNameIsAHardLinkOfAFileOfAnInputFolder",
             [](fs::path const& a_dir) {
                 makeRun(a_dir);
                 // The run names only the folder "fab", and hl.log lies outside it. The match can
                 // be found only by comparing the log with the files inside the folder, which is
                 // why the reason quotes --in and not a file.
                 fs::create_hard_link(a_dir / "fab" / "lots.xml", a_dir / "hl.log");
             },
             runFiles, "FileName=\"<dir>/hl.log\"\n",
             "FileName '<dir>/hl.log' is a file the run reads in --in '<dir>/fab'", {}},
        // A counter passes the name of a hard link of a file the run reads.
        Case{"FileNamePatternMakesAHardLinkOfAFileOfAnInputFolder",
             [](fs::path const& a_dir) {
                 makeRun(a_dir);
                 // Takes the first name of the pattern, as the counter starts at 0. The sink is
                 // kept, because it can step to hl1.log, where all four records are expected, and
                 // lots.xml stays as it was under both its names.
                 fs::create_hard_link(a_dir / "fab" / "lots.xml", a_dir / "hl0.log");
             },
             runFiles, "FileName=\"<dir>/hl%N.log\"\n", "", {{"hl1.log", FOUR}}},
        Case{"FileNamePatternBeginsWithAnInputPrefix", makeRun,
             [](fs::path const& a_dir, base::RunFiles& a_files) { a_files.addInputPrefix("--in", a_dir / "fab" / "lo"); },
             "FileName=\"<dir>/fab/lox_%N.log\"\n",
             "FileName '<dir>/fab/lox_%N.log' lies in a folder the run reads (--in '<dir>/fab/lo')", {}},
        Case{"FileNamePatternMakesTheFileOfTheSinkBefore", noFiles, noRunFiles, "FileName=\"<dir>/k%b.log\"\n",
             "FileName '<dir>/k%b.log' makes a name that sink [Sinks.Kept] makes too ('<dir>/kept.log')", {}},
        Case{"TargetFileNameIsAnOutput", makeRun, runFiles,
             "FileName=\"<dir>/run.log\"\nTargetFileName=\"<dir>/resp.xml\"\nRotationSize=1\n",
             "TargetFileName '<dir>/resp.xml' is written by the run (--out)", {}},
        Case{"TargetHoldsAnInputOfItsPattern",
             [](fs::path const& a_dir) { write(a_dir / "old" / "run_3.log", "an input\n"); },
             [](fs::path const& a_dir, base::RunFiles& a_files) {
                 // The request bears a name that run_%N.log makes with counter 3 and lies in the
                 // Target folder. A matching scan with MaxFiles=1 could count it as an old log and
                 // delete it, so the sink is left out.
                 a_files.addInput("--request", a_dir / "old" / "run_3.log");
             },
             "FileName=\"<dir>/run_%N.log\"\nRotationSize=1\nTarget=\"<dir>/old\"\nMaxFiles=1\n"
             "ScanForFiles=Matching\n",
             "Target '<dir>/old': '<dir>/old/run_3.log' is read by the run (--request)", {}},
        Case{"TargetWouldTakeTheNameOfAnOutput", noFiles, runFiles,
             "FileName=\"<dir>/Solution.xml\"\nRotationSize=1\nTarget=\"<dir>/out\"\n",
             "Target '<dir>/out': '<dir>/out/Solution.xml' is written by the run (--solution)", {}},
        Case{"TargetInAnInputFolder", makeRun, runFiles,
             "FileName=\"<dir>/run_%N.log\"\nTarget=\"<dir>/fab/old\"\n",
             "Target '<dir>/fab/old' lies in a folder the run reads (--in '<dir>/fab')", {}},
        // A first file that cannot be made.
        Case{"FileNameTooLong", noFiles, runFiles, "FileName=\"<dir>/" + std::string(260, 'x') + "\"\n",
             "Cannot save '<dir>/" + std::string(260, 'x') + "': File name too long", {}},
        Case{"PatternNameTooLong", noFiles, runFiles, "FileName=\"<dir>/" + std::string(250, 'x') + "_%N.log\"\n",
             "Cannot save '<dir>/" + std::string(250, 'x') + "_0.log': File name too long", {}},
        // Kept.
        Case{"RotationUnderAFixedTargetFileName", noFiles, noRunFiles,
             "FileName=\"<dir>/active.log\"\nTargetFileName=\"<dir>/old.log\"\nRotationSize=1\n", "",
             {{"old.log", "record 0\n"},
              {"old.log.00001", "record 1\n"},
              {"old.log.00002", "record 2\n"},
              {"old.log.00003", "record 3\n"}}},
        Case{"RotationOntoAnEarlierRunsFile", [](fs::path const& a_dir) { write(a_dir / "old_0.log", "earlier\n"); },
             noRunFiles, "FileName=\"<dir>/active.log\"\nTargetFileName=\"<dir>/old_%N.log\"\nRotationSize=1\n", "",
             {{"old_0.log.00001", "record 0\n"},
              {"old_1.log", "record 1\n"},
              {"old_2.log", "record 2\n"},
              {"old_3.log", "record 3\n"}}},
        Case{"FileNameInAnOutputFolder", makeRun, runFiles, "FileName=\"<dir>/out/run.log\"\n", "",
             {{"out/run.log", FOUR}}},
        Case{"ScanOfAllInAnEmptyOutputFolder", [](fs::path const& a_dir) { fs::create_directory(a_dir / "out"); },
             runFiles, "FileName=\"<dir>/run_%N.log\"\nRotationSize=1\nTarget=\"<dir>/out\"\nMaxFiles=2\nScanForFiles=All\n",
             "", {{"out/run_2.log", "record 2\n"}, {"out/run_3.log", "record 3\n"}}},
        // The collector counts and deletes only the files it stored: other
        // files of its Target folder stay, whatever ScanForFiles says.
        Case{"ScanOfAllInAnOutputFolder",
             [](fs::path const& a_dir) {
                 // Differs from the case before only in what the folder already holds. The same
                 // two logs must remain, and Solution.xml is expected through the snapshot taken
                 // before the set-up.
                 write(a_dir / "out" / "Solution.xml", "solution\n");
                 fs::create_directory(a_dir / "out" / "history");
             },
             runFiles,
             "FileName=\"<dir>/run_%N.log\"\nRotationSize=1\nTarget=\"<dir>/out\"\nMaxFiles=2\nScanForFiles=All\n",
             "", {{"out/run_2.log", "record 2\n"}, {"out/run_3.log", "record 3\n"}}},
        Case{"ScanOfAllInTheWorkingDirectory", noFiles, noRunFiles,
             "FileName=\"<dir>/run_%N.log\"\nRotationSize=1\nTarget=\"<dir>\"\nMaxFiles=1\nScanForFiles=all\n", "",
             {{"run_3.log", "record 3\n"}}},
        Case{"ScanOfAllAmongItsOwnLogs",
             [](fs::path const& a_dir) {
                 // Both names look like this sink's own earlier logs, one with the suffix given to
                 // a name already taken. They stay, and the counter does not go on from 7: the new
                 // file is done_0.log.
                 write(a_dir / "old" / "done_7.log", "earlier\n");
                 write(a_dir / "old" / "done_7.log.00001", "earlier\n");
             },
             noRunFiles,
             "FileName=\"<dir>/run.log\"\nTargetFileName=\"<dir>/done_%N.log\"\nTarget=\"<dir>/old\"\n"
             "ScanForFiles=All\n",
             "", {{"old/done_0.log", FOUR}}},
        Case{"PercentSign", noFiles, noRunFiles, "FileName=\"<dir>/100%%.log\"\n", "", {{"100%.log", FOUR}}}),
    [](::testing::TestParamInfo<Case> const& a_info) { return a_info.param.name; });

// A run that its files' check refuses makes no file of a sink, also not at
// its end, nor its Target folder: the records are dropped, and the refusal is
// the caller's to tell. (The sinks were released: run.log was made.)
TEST(LogFilesOfTheRunRefused, ARefusedRunMakesNoSinkFile) {
    testSupport::TemporaryDirectory const dir("log-run-");
    dir.write("req.xml", "request\n");
    // The two sinks cover different ways to a file: one with a fixed name and a Target folder that
    // would have to be made, one with a counter and asynchronous writing.
    fs::path const settings = dir.write(
        "log.ini", "[Core]\nFilter=\"%Severity% >= trace\"\n"
                   "[Sinks.Run]\nDestination=TextFile\nFileName=\"" + (dir.path() / "run.log").string() +
                       "\"\nTarget=\"" + (dir.path() / "old").string() +
                       "\"\n[Sinks.Counted]\nDestination=TextFile\nAsynchronous=true\nFileName=\"" +
                       (dir.path() / "c_%N.log").string() + "\"\n");
    std::map<std::string, std::string> const before = contents(dir.path());
    base::RunFiles files;
    files.addInput("--request", dir.path() / "req.xml");
    // The same file as input and as output is what gets the run refused. Neither sink touches it,
    // so the refusal has nothing to do with the log settings.
    files.addOutput("--out", dir.path() / "req.xml");
    testing::internal::CaptureStderr();
    base::log::setup(settings.wstring());
    BASE_LOG(base::getLogger(), info) << "before the check";
    EXPECT_THROW(base::checkRunFiles(files), base::Exception);
    // Even a record of high severity made after the refusal must not open a file.
    BASE_LOG(base::getLogger(), error) << "after the check";
    base::log::writeReportRecord(base::getLogger(), "the refusal");
    // Ends the sinks before the comparison, since a sink could still write or rotate what it holds
    // when it closes.
    testSupport::resetLoggingCore();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(contents(dir.path()), before);
    // Asked separately because contents() lists only files and would miss an empty folder.
    EXPECT_FALSE(fs::exists(dir.path() / "old"));
}

// A log.ini whose only sink is left out, when the settings are read or when
// the run's files are checked, leaves standard error at the severity it has
// without log.ini, whatever the core's filter lets through.
TEST(LogFilesOfTheRunFallback, ALeftOutSinkLeavesStandardErrorAtWarning) {
    struct FallbackCase {
        std::string name;
        std::string fileName;
        bool refusedAtCheck;
    };
    // %Q is an unknown placeholder, so the first sink is refused by setup(). The second name is
    // well formed and is refused only by checkFiles(), which knows req.xml as an input. Both
    // rounds make both calls.
    for (FallbackCase const& c : {FallbackCase{"at the set-up", "run_%Q.log", false},
                                  FallbackCase{"at the check", "req.xml", true}}) {
        testSupport::TemporaryDirectory const dir("log-run-");
        dir.write("req.xml", "request\n");
        fs::path const settings =
            dir.write("log.ini", "[Core]\nFilter=\"%Severity% >= trace\"\n[Sinks.Only]\nDestination=TextFile\n"
                                 "FileName=\"" + (dir.path() / c.fileName).string() + "\"\n");
        base::RunFiles files;
        files.addInput("--request", dir.path() / "req.xml");
        testing::internal::CaptureStderr();
        base::log::setup(settings.wstring());
        base::log::checkFiles(files);
        std::string const report = testing::internal::GetCapturedStderr();
        // rfind() with position 0 can match only at the very start, so the result is 0 exactly
        // when the report begins with this text. The reason behind it differs between the two
        // rounds and is not compared.
        EXPECT_EQ(report.rfind("Error reading " + settings.string() + ": sink [Sinks.Only] left out: ", 0), 0u)
            << c.name << ": " << report;

        // Shows that all three records pass the core, whose filter starts at trace. The two
        // missing on standard error are thus held back by the threshold there and not by the core.
        testSupport::LogCapture capture;  // what passes the core
        // A second capture, so that the report of the left-out sink is not mixed with the records.
        testing::internal::CaptureStderr();
        BASE_LOG(base::getLogger(), trace) << "trace record";
        BASE_LOG(base::getLogger(), info) << "info record";
        BASE_LOG(base::getLogger(), warning) << "warning record";
        std::string const console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(capture.entries().size(), 3u) << c.name;
        EXPECT_EQ(console.find("trace record"), std::string::npos) << c.name << ": " << console;
        EXPECT_EQ(console.find("info record"), std::string::npos) << c.name << ": " << console;
        EXPECT_NE(console.find("] [warning] warning record\n"), std::string::npos) << c.name << ": " << console;
        // In the second round this file was the sink's FileName, so it must still hold the
        // request.
        EXPECT_EQ(readFile(dir.path() / "req.xml"), "request\n") << c.name;
        // Needed in each round, because a plain TEST has no TearDown and the next set-up must not
        // meet this round's sinks.
        testSupport::resetLoggingCore();
    }
}

}  // namespace
}  // namespace logFilesOfTheRunTest
