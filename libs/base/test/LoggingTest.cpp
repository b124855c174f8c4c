/*
 * Checks how the logging set-up reads its settings, which sinks it keeps and where records end up.
 * The usual path is to write a log.ini into a temporary directory, call base::log::setup, then
 * base::log::checkFiles, make records with BASE_LOG, and read back files, captured standard error
 * or a LogCapture. The order matters: a text file sink holds its records and touches no file until
 * checkFiles runs. The logging core is shared by the whole process, so the LogSetup fixture resets
 * it after a test, and some tests reset it earlier to end their sinks before they read. Two
 * parameterised suites run one scenario over a table of cases, and the tests at the end drive the
 * accumulating backend without the fixture.
 */
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <boost/filesystem.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/smart_ptr/make_shared_object.hpp>
#include <gtest/gtest.h>

#include "testSupport/LogCapture.h"
#include "base/core/Exception.h"
#include "base/files/RunFiles.h"
#include "base/log/AccumulatingLogBackend.h"
#include "base/log/Logging.h"
#include "base/log/TextFileLogBackend.h"
#include "base/run/runReportingErrors.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/ScopedEnvironmentVariable.h"
#include "testSupport/WorkingDirectory.h"

namespace loggingTest {
namespace {

namespace fs = boost::filesystem;
using base::log::Severity;

// Each set-up test changes the process-wide logging core.
class LogSetup : public ::testing::Test {
protected:
    // GoogleTest calls this even when an ASSERT has left the body early, so a failed test does not
    // hand its sinks or filter to the next one. The body's local objects are gone by then. A test
    // that needs its sinks ended while its directory still stands resets the core itself, and this
    // second reset must then do no harm.
    void TearDown() override { testSupport::resetLoggingCore(); }
};

// Returns an empty string for a file that cannot be opened, just as for an empty one. Where the
// difference matters, the tests also ask fs::exists or fs::is_regular_file.
std::string readFile(fs::path const& a_path) {
    std::ifstream file(a_path.string());
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// Pins the numbering as well as the names, since filters compare severities by order: 4 must print
// as error. The values 6 and -1 lie just outside the range and print nothing, which leaves the two
// bars side by side.
TEST(Severity, TextForms) {
    std::ostringstream out;
    out << Severity::trace << ' ' << static_cast<Severity>(4) << ' ' << Severity::fatal << '|' << static_cast<Severity>(6)
        << static_cast<Severity>(-1) << '|';
    EXPECT_EQ(out.str(), "trace error fatal||");

    // Reading takes one word at a time, so two severities can follow each other in one stream.
    std::istringstream in("warning debug");
    Severity first = Severity::trace;
    Severity second = Severity::trace;
    in >> first >> second;
    EXPECT_EQ(first, Severity::warning);
    EXPECT_EQ(second, Severity::debug);
}

TEST(Severity, UnknownNamesRaise) {
    // Names must match in full and in case: "Warning" and "warn" are both refused. The empty text
    // is refused too, and its message then ends right after the colon and the space.
    for (const char* text : {"Warning", "warn", ""}) {
        std::istringstream in(text);
        Severity severity = Severity::info;
        try {
            in >> severity;
            FAIL() << "no exception for '" << text << "'";
        } catch (base::Exception const& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Unknown severity: ") + text);
        }
        // A failed read must leave the variable as it was, so a caller that catches the exception
        // still holds its earlier value.
        EXPECT_EQ(severity, Severity::info);
    }
}

TEST_F(LogSetup, BuiltInSettingsPassWarningsWithOurSeverityNames) {
    // No settings file can be read at this path, so the built-in settings apply: warning and above
    // pass, and records go to standard error.
    base::log::setup(L"/nonexistent-directory/log.ini");
    testSupport::LogCapture capture;
    // Standard output is captured only to show that it stays empty. A program's own output must
    // not be mixed with log records.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    BASE_LOG(base::getLogger(), info) << "dropped";
    BASE_LOG(base::getLogger(), warning) << "shown";
    BASE_LOG(base::getLogger(), error) << "also shown";
    std::string const console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    auto const entries = capture.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "shown");
    EXPECT_EQ(entries[0].severity, Severity::warning);
    EXPECT_EQ(entries[0].channel, "base");
    EXPECT_EQ(console.find("dropped"), std::string::npos);
    // The severity is padded so that messages start in one column: "[warning]" has 9 characters
    // and one space after it, "[error]" has 7 and three spaces, 10 in both cases.
    EXPECT_NE(console.find("] [warning] shown\n"), std::string::npos) << console;
    EXPECT_NE(console.find("] [error]   also shown\n"), std::string::npos) << console;
}

TEST_F(LogSetup, SettingsWithoutASinkWriteToStandardError) {
    testSupport::TemporaryDirectory const dir("log-test-");
    // The file gives a core filter but no [Sinks...] section. The filter must hold, so the warning
    // is dropped, while the output falls back to standard error in the built-in format.
    base::log::setup(dir.write("log.ini", "[Core]\nFilter=\"%Severity% >= error\"\n").wstring());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    BASE_LOG(base::getLogger(), warning) << "dropped";
    BASE_LOG(base::getLogger(), error) << "shown";
    std::string const console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(console.find("dropped"), std::string::npos);
    EXPECT_NE(console.find("] [error]   shown\n"), std::string::npos) << console;
}

TEST_F(LogSetup, BuiltInSettingsSurviveAnUnusableLocale) {
    // A locale that is not installed makes std::locale("") throw, and path conversions between
    // wide and narrow text can depend on it. LC_ALL takes precedence over LANG, so both are set to
    // leave no usable setting behind. The wide path given to setup must not let that exception
    // out.
    testSupport::ScopedEnvironmentVariable const lang("LANG", "xx_XX.UTF-8");
    testSupport::ScopedEnvironmentVariable const all("LC_ALL", "xx_XX.UTF-8");
    EXPECT_NO_THROW(base::log::setup(L"log-missing.ini"));
}

TEST_F(LogSetup, SettingsFileRoutesChannelsAndSeverities) {
    testSupport::TemporaryDirectory const dir("log-test-");
    fs::path const logFile = dir.path() / "out.log";
    // The core filter is applied before the filters of the sinks. The trace record is stopped by
    // the core, and the File sink, without a filter of its own, takes the remaining three. The
    // Errors sink takes only the fatal one, since warning is below error.
    std::wstring const settings = dir.write("log.ini",
                                            "[Core]\n"
                                            "DisableLogging=false\n"
                                            "Filter=\"%Severity% >= debug\"\n"
                                            "[Sinks.File]\n"
                                            "Destination=TextFile\n"
                                            "FileName=\"" + logFile.string() + "\"\n"
                                            "Format=\"%Channel%|%Severity%|%Message%\"\n"
                                            "AutoFlush=true\n"
                                            "[Sinks.Errors]\n"
                                            "Destination=TextFile\n"
                                            "FileName=\"" + (dir.path() / "errors.log").string() + "\"\n"
                                            "Filter=\"%Severity% >= error\"\n"
                                            "Format=\"%Severity%:%Message%\"\n"
                                            "AutoFlush=true\n").wstring();
    base::log::setup(settings);
    // Without this call the sinks would go on holding their records and both files would still be
    // missing when they are read.
    base::log::checkFiles(base::RunFiles());
    // A second logger with its own channel shows that %Channel% comes from the logger that made
    // the record and is not fixed by the set-up.
    base::log::Logger other(boost::log::keywords::channel = "importer");
    BASE_LOG(base::getLogger(), trace) << "filtered";
    BASE_LOG(base::getLogger(), debug) << "one";
    BASE_LOG(other, warning) << "two";
    BASE_LOG(other, fatal) << "three";
    boost::log::core::get()->flush();

    EXPECT_EQ(readFile(logFile), "base|debug|one\nimporter|warning|two\nimporter|fatal|three\n");
    EXPECT_EQ(readFile(dir.path() / "errors.log"), "fatal:three\n");
}

// One row of the sink check. A case either has a reason, and the sink must be left out, or has an
// empty reason and a file in written, and the sink must be kept and receive the record.
struct LogFileCase {
    // Becomes the last part of the test's name, so it may hold only letters and digits and must be
    // unique in the table.
    std::string name;
    std::function<void(fs::path const&)> make;  // makes what the sink's keys name, in the directory given
    std::string keys;                            // the keys of the sink [Sinks.Tried] besides its destination
    std::string reason;                          // of the report, with "<dir>" for the directory; none when empty
    std::string written;                         // the file the sink writes to when it is kept
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LogFileCase. Without it a failure would show the bytes of the struct instead of the case's name.
void PrintTo(LogFileCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class LogFileSinkCheck : public LogSetup, public ::testing::WithParamInterface<LogFileCase> {};

// Replaces the placeholder wherever it occurs. The search goes on behind the inserted value, so a
// value that contains the placeholder is not expanded again. With "<dir>/a <dir>/b" and "/t", the
// first replacement at 0 gives "/t/a <dir>/b", the search resumes at 2 and finds the second one at
// 5. The placeholder must not be empty: it would match at each position and the loop would not
// end.
std::string replaced(std::string a_text, std::string const& a_placeholder, std::string const& a_value) {
    for (std::size_t position = a_text.find(a_placeholder); position != std::string::npos;
         position = a_text.find(a_placeholder, position + a_value.size())) {
        a_text.replace(position, a_placeholder.size(), a_value);
    }
    return a_text;
}

// A text file sink whose file (or folder) cannot be written is left out and
// reported, naming the sink and the reason; the core's settings and the other
// sink hold, and nothing waits or fails when records are made.
TEST_P(LogFileSinkCheck, AnUnusableFileLeavesOutItsSinkOnly) {
    testSupport::TemporaryDirectory const dir("log-test-");
    // The files must be in place before setup runs, because the check judges what it finds on disk
    // at that time.
    GetParam().make(dir.path());
    std::string const keys = replaced(GetParam().keys, "<dir>", dir.path().string());
    // The keys of the case come last so that they fall into the section [Sinks.Tried]. The sink
    // [Sinks.Kept] stands before it and claims kept.log first, which is why the cases with a
    // shared file blame the tried sink and not the kept one.
    fs::path const settings = dir.write("log.ini",
                                        "[Core]\nFilter=\"%Severity% >= info\"\n"
                                        "[Sinks.Kept]\nDestination=TextFile\nFileName=\"" +
                                            (dir.path() / "kept.log").string() +
                                            "\"\nFormat=\"%Message%\"\nAutoFlush=true\n"
                                            "[Sinks.Tried]\nDestination=TextFile\nFormat=\"%Message%\"\n"
                                            "AutoFlush=true\n" + keys);
    // The capture spans both calls, so the report may come from either of them. The comparison is
    // with the whole text, so a second report or a stray warning fails the test too.
    testing::internal::CaptureStderr();
    base::log::setup(settings.wstring());
    base::log::checkFiles(base::RunFiles());
    std::string const report = testing::internal::GetCapturedStderr();
    if (GetParam().reason.empty()) {
        EXPECT_EQ(report, "");
    } else {
        EXPECT_EQ(report, "Error reading " + settings.string() + ": sink [Sinks.Tried] left out: " +
                              replaced(GetParam().reason, "<dir>", dir.path().string()) + "\n");
    }

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    BASE_LOG(base::getLogger(), debug) << "dropped";
    BASE_LOG(base::getLogger(), info) << "kept";
    boost::log::core::get()->flush();
    // The Kept sink is still there, so the fallback to standard error for a set-up without sinks
    // must not come into play, even when the tried sink was left out.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(readFile(dir.path() / "kept.log"), "kept\n");
    if (!GetParam().written.empty()) {
        EXPECT_EQ(readFile(dir.path() / GetParam().written), "kept\n");
    }
    // Ends the sinks while the temporary directory still exists. The fixture would do it only
    // after the directory object has been destroyed.
    testSupport::resetLoggingCore();
}

// Returns void because ASSERT_EQ needs that. A failure here leaves only this function, and the
// test goes on after being marked as failed.
void makeFifo(fs::path const& a_path) { ASSERT_EQ(::mkfifo(a_path.c_str(), 0600), 0); }
// The text lets the test tell replaced content from appended content: ExistingFile expects exactly
// "kept\n" afterwards, so "before\n" must be gone.
void makeFile(fs::path const& a_path) { std::ofstream(a_path.string()) << "before\n"; }

// The table goes from names that cannot be written, over a Target or TargetFileName that cannot be
// used, and files that another sink already writes, to sinks that must be kept. The reasons quote
// the path as the settings spell it, not as it resolves: a double slash or a link appears
// unchanged in the report. In the kept pattern case %N is a counter that starts at 0, hence
// run_0.log.
INSTANTIATE_TEST_SUITE_P(
    LogSetup, LogFileSinkCheck,
    ::testing::Values(
        LogFileCase{"Fifo", [](fs::path const& a_dir) { makeFifo(a_dir / "fifo"); }, "FileName=\"<dir>/fifo\"\n",
                    "Cannot save '<dir>/fifo': not a regular file but a FIFO", ""},
        LogFileCase{"Directory", [](fs::path const& a_dir) { fs::create_directory(a_dir / "d"); },
                    "FileName=\"<dir>/d\"\n", "Cannot save '<dir>/d': Is a directory", ""},
        LogFileCase{"LinkToADevice", [](fs::path const& a_dir) { fs::create_symlink("/dev/full", a_dir / "full"); },
                    "FileName=\"<dir>/full\"\n", "Cannot save '<dir>/full': not a regular file but a device", ""},
        LogFileCase{"NoFileName", [](fs::path const& a_dir) { fs::create_directory(a_dir / "d"); },
                    "FileName=\"<dir>/d/\"\n", "Cannot save '<dir>/d/': the path names no file", ""},
        LogFileCase{"MissingFolder", [](fs::path const&) {}, "FileName=\"<dir>/missing/run.log\"\n",
                    "Cannot save '<dir>/missing/run.log': cannot create a file in '<dir>/missing': No such file "
                    "or directory", ""},
        // A pattern: the names come at run time, its folder is checked.
        LogFileCase{"PatternInAMissingFolder", [](fs::path const&) {}, "FileName=\"<dir>/missing/run_%N.log\"\n",
                    "Cannot save '<dir>/missing/run_%N.log': cannot create a file in '<dir>/missing': No such "
                    "file or directory", ""},
        LogFileCase{"PatternInAFile", [](fs::path const& a_dir) { makeFile(a_dir / "f"); },
                    "FileName=\"<dir>/f/run_%Y%m%d.log\"\n",
                    "Cannot save '<dir>/f/run_%Y%m%d.log': cannot create a file in '<dir>/f': Not a directory", ""},
        LogFileCase{"TargetFileNameIsADirectory", [](fs::path const& a_dir) { fs::create_directory(a_dir / "d"); },
                    "FileName=\"<dir>/run.log\"\nTargetFileName=\"<dir>/d\"\n",
                    "Cannot save '<dir>/d': Is a directory", ""},
        LogFileCase{"TargetIsAFile", [](fs::path const& a_dir) { makeFile(a_dir / "f"); },
                    "FileName=\"<dir>/run.log\"\nTarget=\"<dir>/f\"\n", "Target '<dir>/f': Not a directory", ""},
        LogFileCase{"TargetIsADanglingLink",
                    [](fs::path const& a_dir) { fs::create_symlink(a_dir / "missing", a_dir / "old"); },
                    "FileName=\"<dir>/run.log\"\nTarget=\"<dir>/old\"\n",
                    "Target '<dir>/old': No such file or directory", ""},
        LogFileCase{"TargetInAMissingFolder", [](fs::path const&) {},
                    "FileName=\"<dir>/run.log\"\nTarget=\"<dir>/missing/old\"\n",
                    "Target '<dir>/missing/old': cannot create a folder in '<dir>/missing': No such file or "
                    "directory",
                    ""},
        // Two sinks would write over each other's records in one file.
        LogFileCase{"FileOfAnotherSink", [](fs::path const&) {}, "FileName=\"<dir>/kept.log\"\n",
                    "Cannot save '<dir>/kept.log': the file is written by sink [Sinks.Kept] already", ""},
        LogFileCase{"HardLinkToTheFileOfAnotherSink",
                    [](fs::path const& a_dir) {
                        // The file must exist before a hard link to it can be made. Afterwards
                        // both names stand for one file and neither points to the other, so
                        // comparing or resolving paths cannot show that they are the same; only
                        // the identity of the file can.
                        makeFile(a_dir / "kept.log");
                        fs::create_hard_link(a_dir / "kept.log", a_dir / "same.log");
                    },
                    "FileName=\"<dir>/same.log\"\n",
                    "Cannot save '<dir>/same.log': the file is written by sink [Sinks.Kept] already", ""},
        LogFileCase{"TargetFileNameIsAHardLinkToTheFileOfAnotherSink",
                    [](fs::path const& a_dir) {
                        // The same pair of names, but reached through TargetFileName: the tried
                        // sink writes run.log itself and would replace the other sink's file only
                        // when it rotates.
                        makeFile(a_dir / "kept.log");
                        fs::create_hard_link(a_dir / "kept.log", a_dir / "same.log");
                    },
                    "FileName=\"<dir>/run.log\"\nTargetFileName=\"<dir>/same.log\"\n",
                    "Cannot save '<dir>/same.log': the file is written by sink [Sinks.Kept] already", ""},
        // The collector would make a folder where the other sink writes its file.
        LogFileCase{"TargetIsTheFileOfAnotherSink", [](fs::path const&) {},
                    "FileName=\"<dir>/run_%N.log\"\nRotationSize=1\nTarget=\"<dir>/kept.log\"\n",
                    "Target '<dir>/kept.log' is written by sink [Sinks.Kept] already", ""},
        LogFileCase{"FileOfAnotherSinkFromADoubleSlash", [](fs::path const&) {}, "FileName=\"/<dir>/kept.log\"\n",
                    "Cannot save '/<dir>/kept.log': the file is written by sink [Sinks.Kept] already", ""},
        LogFileCase{"LinkToTheFileOfAnotherSink",
                    [](fs::path const& a_dir) {
                        makeFile(a_dir / "kept.log");
                        // A relative link target counts from the folder of the link, not from the
                        // working directory, so this one leads to kept.log beside it.
                        fs::create_symlink("kept.log", a_dir / "same.log");
                    },
                    "FileName=\"<dir>/same.log\"\n",
                    "Cannot save '<dir>/same.log': the file is written by sink [Sinks.Kept] already", ""},
        // Kept: what can be written.
        LogFileCase{"ExistingFile", [](fs::path const& a_dir) { makeFile(a_dir / "run.log"); },
                    "FileName=\"<dir>/run.log\"\n", "", "run.log"},
        LogFileCase{"LinkToAFile",
                    [](fs::path const& a_dir) {
                        makeFile(a_dir / "real.log");
                        // The record is expected in real.log: the sink writes through the link,
                        // and a link to a regular file is no reason to refuse the name.
                        fs::create_symlink("real.log", a_dir / "run.log");
                    },
                    "FileName=\"<dir>/run.log\"\n", "", "real.log"},
        LogFileCase{"PatternInAFolder", [](fs::path const&) {}, "FileName=\"<dir>/run_%N.log\"\n", "", "run_0.log"},
        LogFileCase{"TargetIsALinkToAFolder",
                    [](fs::path const& a_dir) {
                        fs::create_directory(a_dir / "rotated");
                        // The target folder is reached through a link. Unlike the dangling link
                        // above, this one ends at an existing folder and must be accepted.
                        fs::create_symlink("rotated", a_dir / "old");
                    },
                    "FileName=\"<dir>/run.log\"\nTarget=\"<dir>/old\"\n", "", "run.log"},
        LogFileCase{"TargetAbsentInAFolder", [](fs::path const&) {},
                    "FileName=\"<dir>/run.log\"\nTarget=\"<dir>/old\"\n", "", "run.log"}),
    [](::testing::TestParamInfo<LogFileCase> const& a_info) { return a_info.param.name; });

// The check counts from the working directory, as the logging library does.
TEST_F(LogSetup, RelativeLogFileNamesAreCheckedInTheWorkingDirectory) {
    testSupport::TemporaryDirectory const dir("log-test-");
    fs::create_directory(dir.path() / "d");
    // Declared after dir, so it is destroyed first and the directory is no longer in use as the
    // working directory's object when dir itself goes.
    testSupport::WorkingDirectory const workingDirectory(dir.path());
    dir.write("log.ini", "[Sinks.Tried]\nDestination=TextFile\nFileName=\"d\"\n");
    testing::internal::CaptureStderr();
    // The file name in the report is the relative one given here. No checkFiles follows, so the
    // refusal must come from setup itself.
    base::log::setup(L"log.ini");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error reading log.ini: sink [Sinks.Tried] left out: Cannot save 'd': Is a directory\n");
    // No sink is left: the records go to standard error, as without sinks.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    BASE_LOG(base::getLogger(), warning) << "shown";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("] [warning] shown\n"), std::string::npos);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A record that cannot be written once the program runs (here the folder of
// the next file of a rotation became a file) is dropped: the caller goes on,
// the other sinks get every record, and the first failure is reported.
TEST_F(LogSetup, ARecordThatCannotBeWrittenIsDropped) {
    testSupport::TemporaryDirectory const dir("log-test-");
    fs::create_directory(dir.path() / "d");
    // With RotationSize=1 a record already exceeds the limit of a file, so the next record opens a
    // new one: record 0 goes to run_0.log and record 1 would go to run_1.log. The Rotated sink is
    // listed before the Kept sink, so a failure that escaped from it could cost the Kept sink its
    // record.
    base::log::setup(dir.write("log.ini",
                               "[Core]\nFilter=\"%Severity% >= info\"\n"
                               "[Sinks.Rotated]\nDestination=TextFile\nFileName=\"" +
                                   (dir.path() / "d" / "run_%N.log").string() +
                                   "\"\nRotationSize=1\nFormat=\"%Message%\"\nAutoFlush=true\n"
                                   "[Sinks.Kept]\nDestination=TextFile\nFileName=\"" +
                                   (dir.path() / "kept.log").string() +
                                   "\"\nFormat=\"%Message%\"\nAutoFlush=true\n")
                          .wstring());
    base::log::checkFiles(base::RunFiles());
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(BASE_LOG(base::getLogger(), info) << "record 0");
    // The open run_0.log moves along with its folder and keeps its content. The name "d" becomes
    // free for a plain file, so opening d/run_1.log fails with "Not a directory". This works even
    // for a superuser, whom folder permissions would not stop.
    fs::rename(dir.path() / "d", dir.path() / "moved");
    dir.write("d", "a file\n");
    // Three records fail here, and only the first may be reported. That is why the expected text
    // names run_1.log and nothing later.
    for (int k = 1; k < 4; ++k) {
        EXPECT_NO_THROW(BASE_LOG(base::getLogger(), info) << "record " << k);
    }
    EXPECT_NO_THROW(boost::log::core::get()->flush());
    std::string const error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, "Cannot write a log record: Cannot save '" + (dir.path() / "d" / "run_1.log").string() +
                         "': Not a directory (records that cannot be written are dropped)\n");
    EXPECT_EQ(readFile(dir.path() / "kept.log"), "record 0\nrecord 1\nrecord 2\nrecord 3\n");
    EXPECT_EQ(readFile(dir.path() / "moved" / "run_0.log"), "record 0\n");
    // The failing sink must not damage what stands in the place of its folder.
    EXPECT_EQ(readFile(dir.path() / "d"), "a file\n");
}

// A folder that becomes unwritable after the set-up (a file in its place):
// records made on several threads at once are all dropped without an
// exception, and the failure is reported once.
TEST_F(LogSetup, RecordsOfAFileThatBecameUnwritableAreDroppedOnEveryThread) {
    testSupport::TemporaryDirectory const dir("log-test-");
    fs::create_directory(dir.path() / "d");
    // Each record goes to a file of its own; the sink makes the first one
    // when the run's files are checked, and every later one would be in a
    // folder that is a file by then.
    testing::internal::CaptureStderr();
    // As in the test before, a file is full after one record, so the records made after the rename
    // need new files below "d".
    base::log::setup(dir.write("log.ini", "[Sinks.File]\nDestination=TextFile\nFileName=\"" +
                                              (dir.path() / "d" / "run_%N.log").string() +
                                              "\"\nAutoFlush=true\nRotationSize=1\n")
                         .wstring());
    base::log::checkFiles(base::RunFiles());
    fs::rename(dir.path() / "d", dir.path() / "moved");
    dir.write("d", "a file\n");
    // Atomic because the four threads count in it at the same time.
    std::atomic<int> nmbThrown{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k) {
        // Four threads with 50 records each make 200 failing writes, which gives them a good
        // chance to meet in the backend and to race for the first report.
        threads.emplace_back([&nmbThrown] {
            for (int record = 0; record < 50; ++record) {
                try {
                    BASE_LOG(base::getLogger(), error) << "record " << record;
                } catch (...) {
                    ++nmbThrown;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::string const error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nmbThrown.load(), 0);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the prefix.
    EXPECT_EQ(error.rfind("Cannot write a log record: ", 0), 0u) << error;
    // The first line break must be the last character, which means exactly one line. An empty text
    // would satisfy this as well, since npos equals 0 - 1 in the unsigned type; the check before
    // it rules that out.
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
    EXPECT_EQ(readFile(dir.path() / "d"), "a file\n");
}

// A text file sink touches no file before the run's files are checked: one
// never checked (a program that ends before) writes nothing when it ends,
// not even into its Target folder. One that passes makes its file at once,
// before any record; records beyond what a sink holds until then are dropped
// and counted in a warning.
TEST_F(LogSetup, ATextFileSinkWritesOnlyOnceTheRunsFilesAreChecked) {
    // Ends inside the opened quotes of FileName. Each block below completes it with a name, the
    // closing quote and, where needed, further keys of the same sink. The names are relative, so
    // each block first changes into a directory of its own.
    std::string const keys = "[Core]\nFilter=\"%Severity% >= info\"\n[Sinks.File]\nDestination=TextFile\n"
                             "Format=\"%Message%\"\nTarget=\"logs\"\nFileName=\"";
    {
        testSupport::TemporaryDirectory const dir("log-test-");
        testSupport::WorkingDirectory const working(dir.path());
        dir.write("input.xml", "an input\n");
        // The log file is given the name of an input, as a mistaken setting would do. Opening it
        // would empty the input, so the sink must not touch it before the check, not even to write
        // the held error record.
        base::log::setup(dir.write("log.ini", keys + "input.xml\"\n").wstring());
        BASE_LOG(base::getLogger(), error) << "a refusal before the check";
        testSupport::resetLoggingCore();  // the sink ends
        EXPECT_EQ(readFile(dir.path() / "input.xml"), "an input\n");
        // A final rotation at the end of the sink would move the file into Target and create that
        // folder. A sink that was never checked must skip this step as well.
        EXPECT_FALSE(fs::exists(dir.path() / "logs"));
    }
    {
        testSupport::TemporaryDirectory const dir("log-test-");
        testSupport::WorkingDirectory const working(dir.path());
        base::log::setup(dir.write("log.ini", keys + "run.log\"\nFilter=\"%Severity% >= error\"\n").wstring());
        EXPECT_FALSE(fs::exists(dir.path() / "run.log"));
        // No record is made in this block, so the empty file found afterwards comes from the check
        // alone.
        base::log::checkFiles(base::RunFiles());
        EXPECT_TRUE(fs::is_regular_file(dir.path() / "run.log"));
        EXPECT_EQ(fs::file_size(dir.path() / "run.log"), 0u);
        testSupport::resetLoggingCore();
    }
    {
        testSupport::TemporaryDirectory const dir("log-test-");
        testSupport::WorkingDirectory const working(dir.path());
        // Without this key the sink would move run.log into the folder "logs" when it ends, and
        // the read below would find nothing under the old name.
        base::log::setup(dir.write("log.ini", keys + "run.log\"\nEnableFinalRotation=false\n").wstring());
        std::string const record(1023, 'r');  // 1 KiB with its line break
        std::size_t const nmbHeld = base::TextFileLogBackend::MAX_HELD_SIZE / record.size();
        // Ten records more than the limit allows. The same ten must appear in the warning, so none
        // may vanish uncounted.
        for (std::size_t k = 0; k < nmbHeld + 10; ++k) {
            BASE_LOG(base::getLogger(), info) << record;
        }
        // Reaching the limit must not make the sink open its file early to get rid of what it
        // holds.
        EXPECT_FALSE(fs::exists(dir.path() / "run.log"));
        base::log::checkFiles(base::RunFiles());
        // The settings have no AutoFlush, so the sink is ended first to bring the file to disk in
        // full.
        testSupport::resetLoggingCore();
        std::istringstream log(readFile(dir.path() / "run.log"));
        std::vector<std::string> others;
        std::size_t nmbRecords = 0;
        // Sorts the lines into held records and everything else. The remaining line must be the
        // single warning about the dropped records.
        for (std::string line; std::getline(log, line);) {
            if (line == record) {
                ++nmbRecords;
            } else {
                others.push_back(line);
            }
        }
        EXPECT_EQ(nmbRecords, nmbHeld);
        ASSERT_EQ(others.size(), 1u);
        EXPECT_EQ(others.front().rfind("Sink [Sinks.File] dropped 10 records made before the files of the run were "
                                       "checked",
                                       0),
                  0u)
            << others.front();
    }
}

TEST_F(LogSetup, UnparsableSettingsAreReportedAndIgnored) {
    testSupport::TemporaryDirectory const dir("log-test-");
    // The section header has no closing bracket, so the file cannot be parsed at all.
    std::wstring const settings = dir.write("log.ini", "[Core\nFilter=\"%Severity% >= error\"\n").wstring();
    testing::internal::CaptureStderr();
    base::log::setup(settings);
    std::string const error = testing::internal::GetCapturedStderr();
    std::string const prefix = "Error reading " + fs::path(settings).string() + ": ";
    EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
    // The reason is worded by the parser and is not compared. More than the prefix and one line
    // break means that some reason is given.
    EXPECT_GT(error.size(), prefix.size() + 1);
    EXPECT_EQ(error.back(), '\n');
    // Nothing is expected of the output; the record only has to be made without an exception after
    // the failed set-up.
    BASE_LOG(base::getLogger(), warning) << "the program goes on";
}

TEST_F(LogSetup, BrokenSettingsAreReportedAndTheBuiltInSettingsHold) {
    testSupport::TemporaryDirectory const dir("log-test-");
    std::string const traceCore = "[Core]\nDisableLogging=false\nFilter=\"%Severity% >= trace\"\n";
    std::string const deepFilter = "Filter=\"" + std::string(60000, '(') + "%Severity% >= trace" +
                                   std::string(60000, ')') + "\"\n";
    std::string dottedPath;  // a section 30,000 levels deep
    for (int level = 0; level < 30000; ++level) {
        dottedPath += ".a";
    }
    // Describes what stands under the name: a symbolic link when linkTo is set, else a directory
    // when content is empty, else a file with that content. An empty reason accepts any wording of
    // the report.
    struct Case {
        std::string name;
        std::string content;  // a directory when empty
        std::string reason;
        char const* linkTo = nullptr;  // the file is a symbolic link to this name instead
    };
    // The expected positions follow from the texts. In deep-format.ini the key and "%Message%"
    // take 8 + 9 = 17 characters, so the brackets start at column 18 and the 33rd of the 16 + 17
    // is at column 50. The section path of 30,000 levels has 60,000 characters and is stopped by
    // the line length. The long key has 4097 characters before its equals sign. The link loop
    // points to its own name.
    std::vector<Case> const cases{
        {"malformed.ini", traceCore + "[Sinks.Console\nDestination=Console\n", ""},
        // The core's settings are applied before the sink fails.
        {"failing-sink.ini", traceCore + "[Sinks.Console]\nDestination=Console\nFilter=\"%Severity% >= Warning\"\n",
         "Unknown severity: Warning"},
        {"oversized.ini", traceCore + std::string(1u << 20, '#') + "\n", "larger than 1048576 bytes"},
        {"directory.ini", "", "not a regular file but a directory"},
        // Refused before anything is parsed: the core's settings above the
        // line do not hold either.
        {"deep-filter.ini", traceCore + "[Sinks.Console]\nDestination=Console\n" + deepFilter,
         "line 6, column 41: brackets nested deeper than 32 levels"},
        // Brackets count inside quotes (a regular expression nests too) and
        // of every kind.
        {"deep-format.ini",
         traceCore + "[Sinks.Console]\nFormat=\"%Message%" + std::string(16, '[') + std::string(17, '{') + "\"\n",
         "line 5, column 50: brackets nested deeper than 32 levels"},
        {"deep-section.ini", traceCore + "[Sinks" + dottedPath + "]\n",
         "line 4 is longer than 4096 bytes"},
        {"long-key.ini", traceCore + std::string(4097, 'a') + "=1\n", "line 4 is longer than 4096 bytes"},
        // The console sinks are this system's own; they read their keys as
        // the logging library does.
        {"console-flag.ini", traceCore + "[Sinks.Console]\nDestination=Console\nAutoFlush=maybe\n",
         "AutoFlush must be true or false, not \"maybe\""},
        {"link-loop.ini", "", "Too many levels of symbolic links", "link-loop.ini"},
        {"dangling-link.ini", "", "No such file or directory", "missing/log.ini"},
    };
    for (Case const& c : cases) {
        fs::path const file = dir.path() / c.name;
        if (c.linkTo != nullptr) {
            // The target is used as written and need not exist, which is how the loop and the
            // dangling link can be made.
            fs::create_symlink(c.linkTo, file);
        } else if (c.content.empty()) {
            fs::create_directory(file);
        } else {
            dir.write(c.name, c.content);
        }
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        base::log::setup(file.wstring());
        std::string const error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
        // A reason raised as an exception is logged before it is reported.
        std::size_t const begin = error.rfind("Error reading " + file.string() + ": ");
        ASSERT_NE(begin, std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(begin == 0 || error[begin - 1] == '\n') << c.name << ": " << error;
        // Cuts out just the report's line, so a reason that appears only in an earlier logged line
        // does not count.
        std::string const line = error.substr(begin, error.find('\n', begin) - begin);
        EXPECT_NE(line.find(c.reason), std::string::npos) << c.name << ": " << error;

        // Shows that the built-in settings are in force after the refusal: info is dropped,
        // warning passes, and the console has the built-in format.
        testSupport::LogCapture capture;
        testing::internal::CaptureStderr();
        BASE_LOG(base::getLogger(), info) << "dropped";
        BASE_LOG(base::getLogger(), warning) << "shown";
        std::string const console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"warning base: shown"}) << c.name;
        EXPECT_NE(console.find("] [warning] shown\n"), std::string::npos) << c.name << ": " << console;
        EXPECT_EQ(console.find("dropped"), std::string::npos) << c.name << ": " << console;
        // The next case must start from an untouched core; the fixture resets it only once, after
        // the whole loop.
        testSupport::resetLoggingCore();
    }
}

// Lines of 4096 bytes and brackets nested 32 deep are within the limits.
TEST_F(LogSetup, SettingsAtTheLimitsAreApplied) {
    testSupport::TemporaryDirectory const dir("log-test-");
    fs::path const logFile = dir.path() / "out.log";
    // The format has 8 + 32 + 9 + 32 + 1 = 82 characters. In a format the brackets are plain text
    // and return in the output, while in the core filter they group the condition.
    std::string const format = "Format=\"" + std::string(32, '(') + "%Message%" + std::string(32, ')') + "\"";
    // Takes the closing quote off, adds 4096 - 82 = 4014 dots and puts the quote back: 81 + 4014 +
    // 1 = 4096, exactly the longest line allowed.
    std::string const longFormat = format.substr(0, format.size() - 1) + std::string(4096 - format.size(), '.') + "\"";
    std::string const settings = "[Core]\nFilter=\"" + std::string(32, '(') + "%Severity% >= warning" +
                                 std::string(32, ')') + "\"\n[Sinks.File]\nDestination=TextFile\nFileName=\"" +
                                 logFile.string() + "\"\n" + longFormat + "\nAutoFlush=true\n";
    ASSERT_EQ(longFormat.size(), 4096u);
    testing::internal::CaptureStderr();
    base::log::setup(dir.write("log.ini", settings).wstring());
    base::log::checkFiles(base::RunFiles());
    // No report at all: both limits are inclusive, so neither the length nor the depth may be
    // refused.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    BASE_LOG(base::getLogger(), info) << "dropped";
    BASE_LOG(base::getLogger(), warning) << "shown";
    boost::log::core::get()->flush();
    EXPECT_EQ(readFile(logFile), std::string(32, '(') + "shown" + std::string(32, ')') +
                                     std::string(4096 - format.size(), '.') + "\n");
}

TEST_F(LogSetup, UnknownSeverityInFilterIsReported) {
    testSupport::TemporaryDirectory const dir("log-test-");
    std::wstring const settings = dir.write("log.ini", "[Core]\nFilter=\"%Severity% >= Warning\"\n").wstring();
    testing::internal::CaptureStderr();
    base::log::setup(settings);
    std::string const error = testing::internal::GetCapturedStderr();
    // Names in a filter follow the same case-sensitive reading as the stream operator, and the
    // exception's text reaches the report unchanged.
    EXPECT_NE(error.find(": Unknown severity: Warning\n"), std::string::npos) << error;
}

TEST_F(LogSetup, DisabledLoggingWritesNothing) {
    testSupport::TemporaryDirectory const dir("log-test-");
    base::log::setup(dir.write("log.ini", "[Core]\nDisableLogging=true\n").wstring());
    testSupport::LogCapture capture;
    // Uses the highest severity, so a record that is missing here was stopped by the switch and
    // not by a filter.
    BASE_LOG(base::getLogger(), fatal) << "nothing";
    EXPECT_TRUE(capture.entries().empty());
}

// One row of the failure report check: the sinks to set up and the exact content expected in their
// files. A case without files checks standard error only.
struct ReportCase {
    std::string name;
    std::string sinks;  // of log.ini, with "<dir>" for the directory; no log.ini when empty
    // What each file sink's file holds then (records "<severity>|<message>").
    std::vector<std::pair<std::string, std::string>> files;
};

void PrintTo(ReportCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

// Inherits the reset of the logging core from LogSetup and the table row from the GoogleTest
// interface.
class FailureReport : public LogSetup, public ::testing::WithParamInterface<ReportCase> {};

// A failure is reported once on each destination: its line once on standard
// error, never a second time by a console sink, and its record (without a
// stack trace) in every other sink whose filter takes it, never one left
// without it. Other records reach the console sinks as before.
TEST_P(FailureReport, IsSaidOnceOnEachDestination) {
    ReportCase const& c = GetParam();
    testSupport::TemporaryDirectory const dir("log-report-");
    fs::path const settings = dir.path() / "log.ini";
    // An empty text leaves log.ini out altogether, so setup is given a path where nothing exists.
    // A text with only a comment line makes a file that has settings but no sink.
    if (!c.sinks.empty()) {
        dir.write("log.ini", "[Core]\nFilter=\"%Severity% >= info\"\n" + replaced(c.sinks, "<dir>", dir.path().string()));
    }
    testing::internal::CaptureStderr();
    base::log::setup(settings.wstring());
    base::log::checkFiles(base::RunFiles());
    BASE_LOG(base::getLogger(), warning) << "a warning";
    // The message contains a line break. The report must come out as one line with a space in its
    // place, so that a failure stays one line on the console and one record in a file.
    base::reportFailure("Cannot read 'a.xml':\nline 3");
    boost::log::core::get()->flush();
    std::string const console = testing::internal::GetCapturedStderr();
    // The file sinks have no AutoFlush. Ending them here makes their files complete before they
    // are read, while the directory still exists.
    testSupport::resetLoggingCore();

    std::string const line = "Cannot read 'a.xml': line 3\n";
    // Compares the end of the text with the report, which must be the last thing said. The minimum
    // guards texts shorter than the 28 characters of the line: with 10 characters the start is 10
    // - 10 = 0 and the comparison simply fails, while 10 - 28 would wrap around and make substr
    // throw.
    EXPECT_EQ(console.substr(console.size() - std::min(console.size(), line.size())), line) << console;
    // The first and the last occurrence are the same, so the failure is said once, whatever format
    // a second report would have.
    EXPECT_EQ(console.find("Cannot read"), console.rfind("Cannot read")) << console;
    // Ordinary records reach standard error when there is no sink at all or when one of the sinks
    // is a console. With file sinks only, the warning must stay off it, although the failure's
    // line is still written there.
    bool const onConsole =
        c.sinks.find("[Sinks.") == std::string::npos || c.sinks.find("Destination=Console") != std::string::npos;
    EXPECT_EQ(console.find("a warning") != std::string::npos, onConsole) << console;
    for (auto const& [file, records] : c.files) {
        EXPECT_EQ(readFile(dir.path() / file), records) << file;
    }
}

// Has no filter of its own, so it takes both the warning and the failure. The placeholder is
// filled in by the test, because the directory is not known before it runs.
std::string const FILE_SINK = "[Sinks.File]\nDestination=TextFile\nFileName=\"<dir>/run.log\"\n"
                              "Format=\"%Severity%|%Message%\"\n";
// Its format differs from the plain line of the report. A failure passed on to this sink would
// appear as "error|Cannot read ..." and be caught as a second occurrence.
std::string const CONSOLE_SINK = "[Sinks.Console]\nDestination=Console\nFormat=\"%Severity%|%Message%\"\nAutoFlush=true\n";
// The content expected from FILE_SINK: the failure arrives as an ordinary record of severity
// error, after the warning.
std::string const REPORTED = "warning|a warning\nerror|Cannot read 'a.xml': line 3\n";

// The console and file sinks come in both orders, since holding the failure back from the console
// must not depend on which sink is asked first. In the last case the filters split the records:
// the Errors file gets only the failure, the Warnings file only the warning, and run.log both.
INSTANTIATE_TEST_SUITE_P(
    LogSetup, FailureReport,
    ::testing::Values(ReportCase{"NoSettings", "", {}},
                      ReportCase{"ConsoleSink", CONSOLE_SINK, {}},
                      ReportCase{"NoSink", "# records on standard error\n", {}},
                      ReportCase{"FileSink", FILE_SINK, {{"run.log", REPORTED}}},
                      ReportCase{"ConsoleAndFileSinks", CONSOLE_SINK + FILE_SINK, {{"run.log", REPORTED}}},
                      ReportCase{"FileAndConsoleSinks", FILE_SINK + CONSOLE_SINK, {{"run.log", REPORTED}}},
                      ReportCase{"ConsoleAndTwoFileSinks",
                                 CONSOLE_SINK + FILE_SINK +
                                     "[Sinks.Errors]\nDestination=TextFile\nFileName=\"<dir>/errors.log\"\n"
                                     "Filter=\"%Severity% >= error\"\nFormat=\"%Message%\"\n"
                                     "[Sinks.Warnings]\nDestination=TextFile\nFileName=\"<dir>/warnings.log\"\n"
                                     "Filter=\"%Severity% < error\"\nFormat=\"%Message%\"\n",
                                 {{"run.log", REPORTED},
                                  {"errors.log", "Cannot read 'a.xml': line 3\n"},
                                  {"warnings.log", "a warning\n"}}}),
    [](::testing::TestParamInfo<ReportCase> const& a_info) { return a_info.param.name; });

// Counts the calls so that the test can tell which operations notify. A plain int is enough,
// because the test makes its records and reads the count on one thread.
class CountingNotifier : public base::AccumulatingLogBackend::FlushNotifier {
public:
    void notify() override { ++m_count; }
    int m_count = 0;
};

TEST(AccumulatingLogBackend, CollectsRecordsAndNotifies) {
    base::log::setup(L"/nonexistent-directory/log.ini");
    CountingNotifier notifier;
    using Sink = boost::log::sinks::synchronous_sink<base::AccumulatingLogBackend>;
    // The backend is given the address of a local notifier, so the notifier is declared first and
    // outlives the local sink pointer. The synchronous frontend hands records over on the logging
    // thread, so the counts can be checked right after a record is made.
    auto sink = boost::make_shared<Sink>(boost::make_shared<base::AccumulatingLogBackend>(&notifier));
    boost::log::core::get()->add_sink(sink);

    // Taken before the first record and cut to whole seconds. The bounds of -1 and 5 seconds leave
    // room for a slow run but are far below the hours by which most time zones differ from UTC.
    auto const before = boost::posix_time::second_clock::local_time();
    BASE_LOG(base::getLogger(), warning) << "first";
    BASE_LOG(base::getLogger(), error) << "second";
    EXPECT_EQ(notifier.m_count, 2);
    {
        // Keeps the backend locked while the entries are looked at. The block ends the lock before
        // more records are made, and the reference to an entry is not used after clear.
        auto backend = sink->locked_backend();
        ASSERT_EQ(backend->getEntries().size(), 2u);
        auto const& entry = backend->getEntries()[1];
        EXPECT_EQ(entry.message, "second");
        EXPECT_EQ(entry.channel, "base");
        EXPECT_EQ(entry.severity, Severity::error);
        EXPECT_LE((entry.timestamp - before).total_seconds(), 5);  // local time, not UTC
        EXPECT_GE((entry.timestamp - before).total_seconds(), -1);
        backend->clear();
        EXPECT_TRUE(backend->getEntries().empty());
    }
    // Clearing is not announced: the count is still that of the two records.
    EXPECT_EQ(notifier.m_count, 2);
    BASE_LOG(base::getLogger(), warning) << "third";
    EXPECT_EQ(sink->locked_backend()->getEntries().front().message, "third");
    EXPECT_EQ(notifier.m_count, 3);
    // A flush notifies even though no record has been added, so the count goes from 3 to 4.
    sink->flush();
    EXPECT_EQ(notifier.m_count, 4);
    // Null is a valid notifier. The fourth record is still collected, beside the third, and only
    // the call is left out.
    sink->locked_backend()->setFlushNotifier(nullptr);
    BASE_LOG(base::getLogger(), warning) << "fourth";
    EXPECT_EQ(notifier.m_count, 4);
    EXPECT_EQ(sink->locked_backend()->getEntries().size(), 2u);
    // The core would otherwise keep the sink and go on feeding it records from later tests.
    boost::log::core::get()->remove_sink(sink);
}

TEST(AccumulatingLogBackend, RecordWithoutRequiredValuesIsRejected) {
    using Sink = boost::log::sinks::synchronous_sink<base::AccumulatingLogBackend>;
    // A sink of its own makes the core open the record whatever earlier
    // tests left in the logging set-up.
    auto const core = boost::log::core::get();
    core->set_logging_enabled(true);
    // The record opened below has no severity, so a severity filter left over from another test
    // would turn it away before the backend is reached.
    core->reset_filter();
    auto const accepting = boost::make_shared<Sink>(boost::make_shared<base::AccumulatingLogBackend>(nullptr));
    core->add_sink(accepting);
    base::AccumulatingLogBackend backend(nullptr);
    // An empty set, passed straight to the core: a logger would add its channel and severity,
    // which are the values meant to be missing here.
    boost::log::attribute_set attributes;
    boost::log::record record = core->open_record(attributes);
    // The record is already open and stays usable. It is never pushed, so no sink receives it by
    // the usual way.
    core->remove_sink(accepting);
    // The core returns an empty record when it refuses one, and an empty record must not be
    // locked.
    ASSERT_TRUE(record);
    // Calls the backend directly, so no frontend with an exception handler stands between the
    // throw and this check.
    EXPECT_ANY_THROW(backend.consume(record.lock()));
    // The required values must be read before anything is stored, so that a rejected record leaves
    // no partial entry.
    EXPECT_TRUE(backend.getEntries().empty());
}

}  // namespace
}  // namespace loggingTest
