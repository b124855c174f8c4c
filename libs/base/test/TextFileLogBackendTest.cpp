// The text file sinks of log.ini: every setting of the logging library's own
// sinks, and no file that is not a regular one is ever opened, waited for or
// changed.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <boost/log/core/core.hpp>
#include <gtest/gtest.h>

#include "base/files/RunFiles.h"
#include "base/log/Logging.h"
#include "testSupport/LogCapture.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/countOccurrences.h"

namespace textFileSinkTest {
namespace {

namespace fs = boost::filesystem;

std::string const FIFO = "<FIFO>";

std::string replaced(std::string a_text, std::string const& a_placeholder, std::string const& a_value) {
    for (std::size_t position = a_text.find(a_placeholder); position != std::string::npos;
         position = a_text.find(a_placeholder, position + a_value.size())) {
        a_text.replace(position, a_placeholder.size(), a_value);
    }
    return a_text;
}

std::string readFile(fs::path const& a_path) {
    std::ifstream file(a_path.string());
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// The regular files and FIFOs below the directory but log.ini: their contents
// ("<FIFO>" for a FIFO) by their paths relative to it.
std::map<std::string, std::string> contents(fs::path const& a_directory) {
    std::map<std::string, std::string> result;
    for (fs::recursive_directory_iterator entry(a_directory), end; entry != end; ++entry) {
        std::string const name = entry->path().lexically_relative(a_directory).string();
        fs::file_type const type = entry->symlink_status().type();
        if (type == fs::fifo_file) {
            result[name] = FIFO;
        } else if (type == fs::regular_file && name != "log.ini") {
            result[name] = readFile(entry->path());
        }
    }
    return result;
}

void makeFifo(fs::path const& a_path) { ASSERT_EQ(::mkfifo(a_path.c_str(), 0600), 0) << a_path; }

// The local date in the form of "%Y%m%d", a_days after today.
std::string localDate(int a_days) {
    std::time_t const time = std::time(nullptr) + a_days * 86400;
    std::tm local {};
    ::localtime_r(&time, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

struct SinkCase {
    std::string name;
    std::function<void(fs::path const&)> make;  // prepares the directory
    std::string keys;                            // of the sink, "<dir>" for the directory
    std::vector<std::string> records;            // made one after the other
    std::map<std::string, std::string> files;    // what the directory holds once the sink is gone
    std::string dropped;                         // the reason reported once for dropped records; none when empty
    std::string leftOut = {};                    // the reason the sink is left out at the check; kept when empty
};

void PrintTo(SinkCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class TextFileSink : public ::testing::TestWithParam<SinkCase> {
protected:
    void TearDown() override { testSupport::resetLoggingCore(); }
};

std::vector<std::string> const FOUR{"record 0", "record 1", "record 2", "record 3"};

// The records reach the files the settings name, never a FIFO or a device:
// a record that cannot be written is dropped with one report, and the next
// one goes to the next file of the pattern.
TEST_P(TextFileSink, WritesTheFilesOfItsSettings) {
    SinkCase const& c = GetParam();
    testSupport::TemporaryDirectory const dir("log-sink-");
    c.make(dir.path());
    std::string const settings = "[Core]\nFilter=\"%Severity% >= info\"\n"
                                 "[Sinks.Tried]\nDestination=TextFile\nFormat=\"%Message%\"\n" +
                                 replaced(c.keys, "<dir>", dir.path().string());
    testing::internal::CaptureStderr();
    base::log::setup(dir.write("log.ini", settings).wstring());
    base::log::checkFiles(base::RunFiles());
    for (std::string const& record : c.records) {
        EXPECT_NO_THROW(BASE_LOG(base::getLogger(), info) << record);
    }
    boost::log::core::get()->flush();
    testSupport::resetLoggingCore();  // the sink ends: its final rotation
    std::string const error = testing::internal::GetCapturedStderr();
    std::string const reason = replaced(c.dropped, "<dir>", dir.path().string());
    std::string const leftOut = replaced(c.leftOut, "<dir>", dir.path().string());
    EXPECT_EQ(error, (c.leftOut.empty() ? std::string()
                                        : "Error reading " + (dir.path() / "log.ini").string() +
                                              ": sink [Sinks.Tried] left out: " + leftOut + "\n") +
                         (c.dropped.empty() ? std::string()
                                            : "Cannot write a log record: " + reason +
                                                  " (records that cannot be written are dropped)\n"));
    EXPECT_EQ(contents(dir.path()), c.files);
}

INSTANTIATE_TEST_SUITE_P(
    LogSetup, TextFileSink,
    ::testing::Values(
        SinkCase{"PlainName", [](fs::path const&) {}, "FileName=\"<dir>/run.log\"\n", FOUR,
                 {{"run.log", "record 0\nrecord 1\nrecord 2\nrecord 3\n"}}, ""},
        // The first name of the pattern is a FIFO when the sink makes its
        // file (the check of the run's files): a counter takes the next free
        // name, and the FIFO is neither waited for nor changed.
        SinkCase{"CounterPatternOnAFifo", [](fs::path const& a_dir) { makeFifo(a_dir / "p_0.log"); },
                 "FileName=\"<dir>/p_%N.log\"\n", FOUR,
                 {{"p_0.log", FIFO}, {"p_1.log", "record 0\nrecord 1\nrecord 2\nrecord 3\n"}}, ""},
        // A name without a counter that is a FIFO at the check: the sink
        // cannot make its file, and is left out.
        SinkCase{"DatePatternOnAFifo",
                 [](fs::path const& a_dir) {
                     makeFifo(a_dir / ("d_" + localDate(0) + ".log"));
                     makeFifo(a_dir / ("d_" + localDate(1) + ".log"));  // past midnight
                 },
                 "FileName=\"<dir>/d_%Y%m%d.log\"\n", FOUR,
                 {{"d_" + localDate(0) + ".log", FIFO}, {"d_" + localDate(1) + ".log", FIFO}}, "",
                 "Cannot save '<dir>/d_" + localDate(0) + ".log': not a regular file but a FIFO"},
        SinkCase{"PatternOnALinkToADevice",
                 [](fs::path const& a_dir) { fs::create_symlink("/dev/null", a_dir / "p_00.log"); },
                 "FileName=\"<dir>/p_%2N.log\"\n", {"record 0", "record 1"}, {{"p_01.log", "record 0\nrecord 1\n"}},
                 ""},
        // Rotation after each record; the second name is a FIFO, which the
        // counter passes.
        SinkCase{"RotationOntoAFifo", [](fs::path const& a_dir) { makeFifo(a_dir / "run_1.log"); },
                 "FileName=\"<dir>/run_%N.log\"\nRotationSize=1\n", FOUR,
                 {{"run_0.log", "record 0\n"}, {"run_1.log", FIFO}, {"run_2.log", "record 1\n"},
                  {"run_3.log", "record 2\n"}, {"run_4.log", "record 3\n"}},
                 ""},
        // A file takes records while they stay below the size.
        SinkCase{"RotationBySize", [](fs::path const&) {}, "FileName=\"<dir>/run_%N.log\"\nRotationSize=20\n",
                 FOUR, {{"run_0.log", "record 0\nrecord 1\n"}, {"run_1.log", "record 2\nrecord 3\n"}}, ""},
        // Rotated under a name without a counter: the next file of that
        // name continues it, for a fixed name as for a date.
        SinkCase{"RotationUnderAFixedName", [](fs::path const&) {}, "FileName=\"<dir>/run.log\"\nRotationSize=20\n",
                 FOUR, {{"run.log", "record 0\nrecord 1\nrecord 2\nrecord 3\n"}}, ""},
        SinkCase{"RotationUnderADate", [](fs::path const&) {},
                 "FileName=\"<dir>/d_%Y%m%d.log\"\nRotationSize=20\n", {"record 0", "record 1", "record 2"},
                 {{"d_" + localDate(0) + ".log", "record 0\nrecord 1\nrecord 2\n"}}, ""},
        SinkCase{"RenamedOnRotation", [](fs::path const&) {},
                 "FileName=\"<dir>/active.log\"\nTargetFileName=\"<dir>/done_%N.log\"\nRotationSize=1\n",
                 {"record 0", "record 1", "record 2"},
                 {{"done_0.log", "record 0\n"}, {"done_1.log", "record 1\n"}, {"done_2.log", "record 2\n"}}, ""},
        // The rotated file keeps its name when the new name is a FIFO, and
        // the next file of that name continues it.
        SinkCase{"RenamedOntoAFifo", [](fs::path const& a_dir) { makeFifo(a_dir / "done_0.log"); },
                 "FileName=\"<dir>/active.log\"\nTargetFileName=\"<dir>/done_%N.log\"\nRotationSize=1\n",
                 {"record 0", "record 1", "record 2"},
                 {{"done_0.log", FIFO}, {"done_1.log", "record 0\nrecord 1\n"}, {"done_2.log", "record 2\n"}},
                 "Cannot save '<dir>/done_0.log': not a regular file but a FIFO"},
        // Rotated files go to the target folder, which keeps the newest two.
        SinkCase{"CollectedInATargetFolder", [](fs::path const&) {},
                 "FileName=\"<dir>/run_%N.log\"\nRotationSize=1\nTarget=\"<dir>/old\"\nMaxFiles=2\n", FOUR,
                 {{"old/run_2.log", "record 2\n"}, {"old/run_3.log", "record 3\n"}}, ""},
        SinkCase{"CollectedAsynchronouslyBesideAUsersFile",
                 [](fs::path const& a_dir) {
                     fs::create_directory(a_dir / "old");
                     std::ofstream((a_dir / "old" / "run_0.log").string()) << "user\n";
                 },
                 "FileName=\"<dir>/run_%N.log\"\nRotationSize=1\nTarget=\"<dir>/old\"\nMaxFiles=2\nAsynchronous=true\n",
                 FOUR, {{"old/run_0.log", "user\n"}, {"old/run_2.log", "record 2\n"}, {"old/run_3.log", "record 3\n"}},
                 ""},
        SinkCase{"WithoutFinalRotation", [](fs::path const&) {},
                 "FileName=\"<dir>/run_%N.log\"\nRotationSize=1\nTarget=\"<dir>/old\"\nEnableFinalRotation=false\n",
                 {"record 0", "record 1"}, {{"old/run_0.log", "record 0\n"}, {"run_1.log", "record 1\n"}}, ""},
        // The counter goes on after the files an earlier run left there.
        SinkCase{"ScanForFiles",
                 [](fs::path const& a_dir) {
                     fs::create_directory(a_dir / "old");
                     std::ofstream((a_dir / "old" / "run_5.log").string()) << "earlier\n";
                 },
                 "FileName=\"<dir>/run_%N.log\"\nTarget=\"<dir>/old\"\nScanForFiles=Matching\n", {"record 0"},
                 {{"old/run_5.log", "earlier\n"}, {"old/run_6.log", "record 0\n"}}, ""},
        // ... after those of the new names, with a TargetFileName.
        SinkCase{"ScanForFilesOfTheTargetFileName",
                 [](fs::path const& a_dir) {
                     fs::create_directory(a_dir / "old");
                     std::ofstream((a_dir / "old" / "done_7.log").string()) << "earlier\n";
                 },
                 "FileName=\"<dir>/run.log\"\nTargetFileName=\"<dir>/done_%N.log\"\nTarget=\"<dir>/old\"\n"
                 "ScanForFiles=Matching\n",
                 {"record 0"}, {{"old/done_7.log", "earlier\n"}, {"old/done_8.log", "record 0\n"}}, ""},
        SinkCase{"Append", [](fs::path const& a_dir) { std::ofstream((a_dir / "run.log").string()) << "before\n"; },
                 "FileName=\"<dir>/run.log\"\nAppend=true\n", {"record 0"}, {{"run.log", "before\nrecord 0\n"}}, ""},
        SinkCase{"Overwrite", [](fs::path const& a_dir) { std::ofstream((a_dir / "run.log").string()) << "before\n"; },
                 "FileName=\"<dir>/run.log\"\n", {"record 0"}, {{"run.log", "record 0\n"}}, ""},
        SinkCase{"WithoutNewlines", [](fs::path const&) {}, "FileName=\"<dir>/run.log\"\nAutoNewline=Disabled\n",
                 {"record 0", "record 1\n"}, {{"run.log", "record 0record 1\n"}}, ""},
        SinkCase{"AlwaysANewline", [](fs::path const&) {}, "FileName=\"<dir>/run.log\"\nAutoNewline=AlwaysInsert\n",
                 {"record 0", "record 1\n"}, {{"run.log", "record 0\nrecord 1\n\n"}}, ""},
        // An asynchronous sink goes on after a dropped record.
        SinkCase{"AsynchronousAfterAFifo", [](fs::path const& a_dir) { makeFifo(a_dir / "done_0.log"); },
                 "FileName=\"<dir>/active.log\"\nTargetFileName=\"<dir>/done_%N.log\"\nRotationSize=1\n"
                 "Asynchronous=true\n",
                 {"record 0", "record 1", "record 2"},
                 {{"done_0.log", FIFO}, {"done_1.log", "record 0\nrecord 1\n"}, {"done_2.log", "record 2\n"}},
                 "Cannot save '<dir>/done_0.log': not a regular file but a FIFO"}),
    [](::testing::TestParamInfo<SinkCase> const& a_info) { return a_info.param.name; });

// The collector of a Target folder counts and deletes only the files it
// stored itself. A file the sink did not write, under a rotated file's name
// in the folder or under a name of the pattern there (a user's, another
// program's, an earlier run's), is never replaced or deleted, in every scan
// mode; the oldest of the sink's own files still go beyond the limits. Each
// record is rotated (RotationSize=1); MaxFiles=2 unless a row says otherwise.
std::vector<SinkCase> collectorCases() {
    struct Situation {
        std::string name;
        std::function<void(fs::path const&)> make;
        std::string keys;
        std::map<std::string, std::string> files;
        std::map<std::string, std::string> filesWhenMatching;  // empty: as files
    };
    auto const userFile = [](std::string const& a_name, std::string const& a_text) {
        return [a_name, a_text](fs::path const& a_dir) {
            fs::create_directories((a_dir / a_name).parent_path());
            std::ofstream((a_dir / a_name).string()) << a_text;
        };
    };
    std::vector<Situation> const situations{
        {"UnderTheRotatedName", userFile("coll/old.log", "user\n"),
         "FileName=\"<dir>/a.log\"\nTargetFileName=\"<dir>/old.log\"\nTarget=\"<dir>/coll\"\nMaxFiles=2\n",
         {{"coll/old.log", "user\n"}, {"coll/old.log.00001", "record 3\n"}, {"coll/old.log.00003", "record 2\n"}},
         {}},
        {"UnderAPatternName", userFile("coll/report_0.txt", "user\n"),
         "FileName=\"<dir>/report_%N.txt\"\nTarget=\"<dir>/coll\"\nMaxFiles=2\n",
         {{"coll/report_0.txt", "user\n"}, {"coll/report_2.txt", "record 2\n"}, {"coll/report_3.txt", "record 3\n"}},
         {{"coll/report_0.txt", "user\n"}, {"coll/report_3.txt", "record 2\n"}, {"coll/report_4.txt", "record 3\n"}}},
        // The sink writes its files in the Target folder: a new file never
        // takes the name of one there.
        {"UnderAPatternNameWhereItWrites", userFile("coll/report_0.txt", "user\n"),
         "FileName=\"<dir>/coll/report_%N.txt\"\nTarget=\"<dir>/coll\"\nMaxFiles=2\nAppend=true\n",
         {{"coll/report_0.txt", "user\n"}, {"coll/report_3.txt", "record 2\n"}, {"coll/report_4.txt", "record 3\n"}},
         {}},
        {"AnotherProgramsFile", userFile("logs/Solution.xml", "solution\n"),
         "FileName=\"<dir>/Solution.xml\"\nTarget=\"<dir>/logs\"\nMaxFiles=1\n",
         {{"logs/Solution.xml", "solution\n"}, {"logs/Solution.xml.00002", "record 3\n"}}, {}},
        // 9 bytes a record: two files fit.
        {"AnEarlierRunsLogBelowMaxSize", userFile("old/run_0.log", "earlier\n"),
         "FileName=\"<dir>/run_%N.log\"\nTarget=\"<dir>/old\"\nMaxSize=20\n",
         {{"old/run_0.log", "earlier\n"}, {"old/run_2.log", "record 2\n"}, {"old/run_3.log", "record 3\n"}},
         {{"old/run_0.log", "earlier\n"}, {"old/run_3.log", "record 2\n"}, {"old/run_4.log", "record 3\n"}}},
        // Never that much free space: only the newest file stays.
        {"AnEarlierRunsLogBelowMinFreeSpace", userFile("old/run_0.log", "earlier\n"),
         "FileName=\"<dir>/run_%N.log\"\nTarget=\"<dir>/old\"\nMinFreeSpace=18446744073709551615\n",
         {{"old/run_0.log", "earlier\n"}, {"old/run_3.log", "record 3\n"}},
         {{"old/run_0.log", "earlier\n"}, {"old/run_4.log", "record 3\n"}}},
    };
    std::vector<SinkCase> cases;
    for (char const* const scan : {"None", "Matching", "All"}) {
        for (Situation const& situation : situations) {
            bool const matching = std::string(scan) == "Matching";
            cases.push_back(SinkCase{
                situation.name + "Scan" + scan, situation.make,
                situation.keys + "RotationSize=1\n" +
                    (std::string(scan) == "None" ? std::string() : std::string("ScanForFiles=") + scan + "\n"),
                FOUR, matching && !situation.filesWhenMatching.empty() ? situation.filesWhenMatching : situation.files,
                ""});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LogCollector, TextFileSink, ::testing::ValuesIn(collectorCases()),
                         [](::testing::TestParamInfo<SinkCase> const& a_info) { return a_info.param.name; });

// A file that someone else makes after the check of the run's files, under
// a name the sink is about to open, rotate onto or store in its Target
// folder, stays as it is: a counter goes on to the next free name, a rotated
// file gets the next free name; a name without a counter that is taken by a
// file the sink did not make drops its records, said once on standard error
// and as a warning in the other sink (whose own records all arrive). A file
// put in the place of the one the sink writes is neither renamed nor stored.
// (The sink emptied such a file and wrote its records into it.) Each record
// is rotated; the files are made after the second record.
TEST(TextFileSinkOwnFiles, AFileMadeAfterTheCheckIsNeverWrittenOver) {
    struct Case {
        char const* name;
        std::string keys;
        std::map<std::string, std::string> made;   // after the second record, in place of what is there
        std::map<std::string, std::string> files;  // besides kept.log and the files made
        std::vector<std::string> dropped;          // the files the notice may name (a date: also tomorrow's)
    };
    std::vector<Case> const cases{
        {"Counter", "FileName=\"<dir>/r_%N.log\"\n", {{"r_2.log", "user\n"}, {"r_3.log", "user\n"}},
         {{"r_0.log", "record 0\n"}, {"r_1.log", "record 1\n"}, {"r_4.log", "record 2\n"}, {"r_5.log", "record 3\n"}},
         {}},
        {"CounterWithTarget", "FileName=\"<dir>/r_%N.log\"\nTarget=\"<dir>/old\"\n",
         {{"r_2.log", "user\n"}, {"old/r_3.log", "user\n"}},
         {{"old/r_0.log", "record 0\n"},
          {"old/r_1.log", "record 1\n"},
          {"old/r_3.log.00001", "record 2\n"},
          {"old/r_4.log", "record 3\n"}},
         {}},
        {"RotatedName", "FileName=\"<dir>/a.log\"\nTargetFileName=\"<dir>/done_%N.log\"\n", {{"done_1.log", "user\n"}},
         {{"done_0.log", "record 0\n"},
          {"done_1.log.00001", "record 1\n"},
          {"done_2.log", "record 2\n"},
          {"done_3.log", "record 3\n"}},
         {}},
        {"FixedName", "FileName=\"<dir>/run.log\"\n", {{"run.log", "user\n"}}, {}, {"run.log"}},
        {"FixedNameWithTarget", "FileName=\"<dir>/run.log\"\nTarget=\"<dir>/old\"\n", {{"run.log", "user\n"}},
         {{"old/run.log", "record 0\n"}}, {"run.log"}},
        {"DateWithTarget", "FileName=\"<dir>/d_%Y%m%d.log\"\nTarget=\"<dir>/old\"\nScanForFiles=All\n",
         {{"d_" + localDate(0) + ".log", "user\n"}, {"d_" + localDate(1) + ".log", "user\n"}},
         {{"old/d_" + localDate(0) + ".log", "record 0\n"}},
         {"d_" + localDate(0) + ".log", "d_" + localDate(1) + ".log"}},
    };
    for (Case const& c : cases) {
        testSupport::TemporaryDirectory const dir("log-sink-");
        std::string const settings = "[Core]\nFilter=\"%Severity% >= info\"\n"
                                     "[Sinks.Kept]\nDestination=TextFile\nFormat=\"%Message%\"\nFileName=\"" +
                                     (dir.path() / "kept.log").string() +
                                     "\"\n[Sinks.Tried]\nDestination=TextFile\nFormat=\"%Message%\"\nRotationSize=1\n" +
                                     replaced(c.keys, "<dir>", dir.path().string());
        testing::internal::CaptureStderr();
        base::log::setup(dir.write("log.ini", settings).wstring());
        base::log::checkFiles(base::RunFiles());
        BASE_LOG(base::getLogger(), info) << "record 0";
        BASE_LOG(base::getLogger(), info) << "record 1";
        for (auto const& [name, text] : c.made) {
            fs::remove(dir.path() / name);
            dir.write(name, text);
        }
        BASE_LOG(base::getLogger(), info) << "record 2";
        BASE_LOG(base::getLogger(), info) << "record 3";
        testSupport::resetLoggingCore();
        std::string const error = testing::internal::GetCapturedStderr();

        std::map<std::string, std::string> expected = c.files;
        expected.insert(c.made.begin(), c.made.end());
        std::map<std::string, std::string> written = contents(dir.path());
        std::string const kept = written["kept.log"];
        written.erase("kept.log");
        EXPECT_EQ(written, expected) << c.name;
        EXPECT_EQ(kept.rfind("record 0\nrecord 1\nrecord 2\n", 0), 0u) << c.name << ": " << kept;
        EXPECT_EQ(testSupport::countOccurrences(kept, "record 3\n"), 1u) << c.name << ": " << kept;
        if (c.dropped.empty()) {
            EXPECT_EQ(error, "") << c.name;
            EXPECT_EQ(kept.find("drops its records"), std::string::npos) << c.name << ": " << kept;
        }
        for (std::string const& file : c.dropped) {
            std::string const notice = "Sink [Sinks.Tried] drops its records from record 3 on while no file can "
                                       "be had: Cannot save '" +
                                       (dir.path() / file).string() + "': a file the sink did not make has that name";
            if (error == notice + "\n" || file == c.dropped.back()) {
                EXPECT_EQ(error, notice + "\n") << c.name;
                EXPECT_EQ(testSupport::countOccurrences(kept, notice + "\n"), 1u) << c.name << ": " << kept;
                break;
            }
        }
    }
}

// An asynchronous sink drops the records of a name taken after the check on
// a thread of its own: the line on standard error comes at once, the warning
// in the other sinks with the next record made (or with the dropped one,
// where the sink's thread dropped it before its frontend looked).
TEST(TextFileSinkOwnFiles, AnAsynchronousSinkTellsOfItsDroppedRecordsWithTheNextRecord) {
    testSupport::TemporaryDirectory const dir("log-sink-");
    fs::path const file = dir.path() / "run.log";
    std::string const settings = "[Core]\nFilter=\"%Severity% >= info\"\n"
                                 "[Sinks.Kept]\nDestination=TextFile\nFormat=\"%Message%\"\nFileName=\"" +
                                 (dir.path() / "kept.log").string() +
                                 "\"\n[Sinks.Tried]\nDestination=TextFile\nFormat=\"%Message%\"\nRotationSize=1\n"
                                 "Asynchronous=true\nFileName=\"" + file.string() + "\"\n";
    testing::internal::CaptureStderr();
    base::log::setup(dir.write("log.ini", settings).wstring());
    base::log::checkFiles(base::RunFiles());
    BASE_LOG(base::getLogger(), info) << "record 0";
    boost::log::core::get()->flush();
    fs::remove(file);
    dir.write("run.log", "user\n");
    BASE_LOG(base::getLogger(), info) << "record 1";
    boost::log::core::get()->flush();
    BASE_LOG(base::getLogger(), info) << "record 2";
    boost::log::core::get()->flush();
    testSupport::resetLoggingCore();
    std::string const notice = "Sink [Sinks.Tried] drops its records from record 2 on while no file can be had: "
                               "Cannot save '" + file.string() +
                               "': a file the sink did not make has that name\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), notice);
    // With the next record made, or with the dropped one where the sink's
    // thread dropped it before its frontend looked.
    std::string const kept = readFile(dir.path() / "kept.log");
    EXPECT_TRUE(kept == "record 0\nrecord 1\nrecord 2\n" + notice ||
                kept == "record 0\nrecord 1\n" + notice + "record 2\n")
        << kept;
    EXPECT_EQ(readFile(file), "user\n");
}

// A file put in the place of one the collector stored is not the collector's:
// it stays when the stored one would be deleted.
TEST(TextFileSinkTarget, AFilePutInPlaceOfAStoredOneIsNeverDeleted) {
    testSupport::TemporaryDirectory const dir("log-sink-");
    std::string const settings = "[Core]\nFilter=\"%Severity% >= info\"\n"
                                 "[Sinks.Tried]\nDestination=TextFile\nFormat=\"%Message%\"\nFileName=\"" +
                                 (dir.path() / "run_%N.log").string() + "\"\nRotationSize=1\nTarget=\"" +
                                 (dir.path() / "old").string() + "\"\nMaxFiles=1\n";
    base::log::setup(dir.write("log.ini", settings).wstring());
    base::log::checkFiles(base::RunFiles());
    BASE_LOG(base::getLogger(), info) << "record 0";
    BASE_LOG(base::getLogger(), info) << "record 1";
    ASSERT_EQ(readFile(dir.path() / "old" / "run_0.log"), "record 0\n");
    fs::remove(dir.path() / "old" / "run_0.log");
    dir.write("old/run_0.log", "user\n");
    BASE_LOG(base::getLogger(), info) << "record 2";
    testSupport::resetLoggingCore();
    EXPECT_EQ(contents(dir.path()), (std::map<std::string, std::string>{{"old/run_0.log", "user\n"},
                                                                         {"old/run_2.log", "record 2\n"}}));
}

// A target folder that is no folder any more when a file is rotated into it:
// the record is dropped naming the folder and why, the file stays under its
// name and the next record continues it.
TEST(TextFileSinkTarget, ReplacedByAFifoWhileTheProgramRuns) {
    testSupport::TemporaryDirectory const dir("log-sink-");
    fs::create_directory(dir.path() / "old");
    std::string const settings = "[Core]\nFilter=\"%Severity% >= info\"\n"
                                 "[Sinks.Tried]\nDestination=TextFile\nFormat=\"%Message%\"\nFileName=\"" +
                                 (dir.path() / "run.log").string() + "\"\nRotationSize=1\nTarget=\"" +
                                 (dir.path() / "old").string() + "\"\nEnableFinalRotation=false\n";
    testing::internal::CaptureStderr();
    base::log::setup(dir.write("log.ini", settings).wstring());
    base::log::checkFiles(base::RunFiles());
    BASE_LOG(base::getLogger(), info) << "record 0";
    fs::remove(dir.path() / "old");
    makeFifo(dir.path() / "old");
    BASE_LOG(base::getLogger(), info) << "record 1";
    boost::log::core::get()->flush();
    testSupport::resetLoggingCore();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot write a log record: Cannot save '" + (dir.path() / "old").string() +
                  "': Not a directory (records that cannot be written are dropped)\n");
    EXPECT_EQ(contents(dir.path()), (std::map<std::string, std::string>{{"old", FIFO},
                                                                         {"run.log", "record 0\nrecord 1\n"}}));
}

// The records an asynchronous sink still holds when the program ends (as
// after a stop by a signal, which returns from main) are written, not dropped.
TEST(TextFileSinkAsynchronous, WritesEveryRecordBeforeTheProgramEnds) {
    testSupport::TemporaryDirectory const dir("log-sink-");
    fs::path const settings = dir.write("log.ini", "[Core]\nFilter=\"%Severity% >= info\"\n"
                                                   "[Sinks.Queued]\nDestination=TextFile\nFormat=\"%Message%\"\n"
                                                   "Asynchronous=true\nFileName=\"" +
                                                       (dir.path() / "run.log").string() + "\"\n");
    int const nmbRecords = 20000;
    pid_t const child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        base::log::setup(settings.wstring());
        base::log::checkFiles(base::RunFiles());
        for (int k = 0; k < nmbRecords; ++k) {
            BASE_LOG(base::getLogger(), info) << "record " << k;
        }
        std::exit(143);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 143);
    std::string const written = readFile(dir.path() / "run.log");
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), nmbRecords);
    EXPECT_NE(written.find("record " + std::to_string(nmbRecords - 1) + "\n"), std::string::npos);
}

// Values that cannot be read are refused naming the key and the value, and
// the settings without the file hold; the forms the settings allow are taken.
TEST(TextFileSinkSettings, ValuesAreReadOrRefusedNamingKeyAndValue) {
    struct Case {
        std::string keys;
        std::string reason;  // of "Error reading <file>: <reason>"; none when empty
    };
    std::vector<Case> const cases{
        {"RotationSize=-1\n", "RotationSize must be a whole number from 0 to 18446744073709551615, not \"-1\""},
        {"RotationSize=18446744073709551616\n",
         "RotationSize must be a whole number from 0 to 18446744073709551615, not \"18446744073709551616\""},
        {"MaxFiles=ten\nTarget=\"<dir>/old\"\n",
         "MaxFiles must be a whole number from 0 to 18446744073709551615, not \"ten\""},
        {"RotationInterval=0\n", "RotationInterval must be at least 1 second, not \"0\""},
        {"RotationInterval=2147483648\n",
         "RotationInterval must be a whole number from 0 to 2147483647, not \"2147483648\""},
        {"RotationTimePoint=\"25:00:00\"\n",
         "RotationTimePoint must be \"[<weekday>|<day of month>] HH:MM:SS\", not \"25:00:00\""},
        {"RotationTimePoint=\"Moon 02:00:00\"\n",
         "RotationTimePoint must be \"[<weekday>|<day of month>] HH:MM:SS\", not \"Moon 02:00:00\""},
        {"RotationTimePoint=\"32 02:00:00\"\n",
         "RotationTimePoint must be \"[<weekday>|<day of month>] HH:MM:SS\", not \"32 02:00:00\""},
        {"RotationInterval=60\nRotationTimePoint=\"02:00:00\"\n",
         "RotationInterval and RotationTimePoint exclude each other"},
        {"AutoFlush=sometimes\n", "AutoFlush must be true or false, not \"sometimes\""},
        {"AutoNewline=Never\n", "AutoNewline must be Disabled, AlwaysInsert or InsertIfMissing, not \"Never\""},
        {"ScanForFiles=Some\nTarget=\"<dir>/old\"\n", "ScanForFiles must be All or Matching, not \"Some\""},
        {"FileName=\"<dir>/run_%300N.log\"\n", "the counter of '<dir>/run_%300N.log' is wider than 255 digits"},
        {"RotationTimePoint=\"02:00:00\"\nAutoFlush=TRUE\nAppend=0\n", ""},
        {"RotationTimePoint=\"Sunday 23:59:59\"\n", ""},
        {"RotationTimePoint=\"mon 00:00:00\"\n", ""},
        {"RotationTimePoint=\"31 12:00:00\"\nRotationSize=1048576\n", ""},
        {"RotationInterval=3600\nTarget=\"<dir>/old\"\nMaxSize=1000000\nMinFreeSpace=0\nScanForFiles=All\n", ""},
    };
    for (Case const& c : cases) {
        testSupport::TemporaryDirectory const dir("log-sink-");
        std::string keys = replaced(c.keys, "<dir>", dir.path().string());
        if (keys.find("FileName=") == std::string::npos) {
            keys += "FileName=\"" + (dir.path() / "run.log").string() + "\"\n";
        }
        fs::path const settings = dir.write(
            "log.ini", "[Core]\nFilter=\"%Severity% >= trace\"\n[Sinks.Tried]\nDestination=TextFile\n" + keys);
        testing::internal::CaptureStderr();
        base::log::setup(settings.wstring());
        std::string const error = testing::internal::GetCapturedStderr();
        if (c.reason.empty()) {
            EXPECT_EQ(error, "") << c.keys;
        } else {
            EXPECT_EQ(error, "Error reading " + settings.string() + ": " +
                                 replaced(c.reason, "<dir>", dir.path().string()) + "\n")
                << c.keys;
            // The built-in settings: warnings on standard error, no file.
            testing::internal::CaptureStderr();
            BASE_LOG(base::getLogger(), info) << "dropped";
            BASE_LOG(base::getLogger(), warning) << "shown";
            std::string const console = testing::internal::GetCapturedStderr();
            EXPECT_NE(console.find("] [warning] shown\n"), std::string::npos) << c.keys << ": " << console;
            EXPECT_EQ(console.find("dropped"), std::string::npos) << c.keys << ": " << console;
            EXPECT_FALSE(fs::exists(dir.path() / "run.log")) << c.keys;
        }
        testSupport::resetLoggingCore();
    }
}

}  // namespace
}  // namespace textFileSinkTest
