// The one way of the text file sinks to the file system (LogFileDoor): it
// judges each name when a sink is about to touch it, opens without
// following a link and judges the file it opened before it empties it, and
// the backend that goes through it for each file it opens, renames a
// rotated file to or stores in its Target folder.
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/log/core/record_view.hpp>
#include <gtest/gtest.h>

#include "base/files/RunFiles.h"
#include "base/log/LogFileCollector.h"
#include "base/log/LogFileDoor.h"
#include "base/log/LogSinkFiles.h"
#include "base/log/Logging.h"
#include "base/log/TextFileLogBackend.h"
#include "testSupport/LogCapture.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/countOccurrences.h"

namespace logFileDoorTest {
namespace {
// Set while a test plays a file system that cannot rename without replacing.
std::atomic<bool> g_withoutNoReplace{false};
}  // namespace
}  // namespace logFileDoorTest

// The system's renameat2 for this test program, which fails as on a file
// system without RENAME_NOREPLACE while g_withoutNoReplace is set.
extern "C" int renameat2(int a_fromFolder, char const* a_from, int a_toFolder, char const* a_to,
                         unsigned int a_flags) noexcept {
    if (logFileDoorTest::g_withoutNoReplace && (a_flags & RENAME_NOREPLACE) != 0) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_renameat2, a_fromFolder, a_from, a_toFolder, a_to, a_flags));
}

namespace logFileDoorTest {
namespace {

namespace fs = boost::filesystem;
using base::log::FileRefusal;
using base::log::LogFileDoor;
using base::log::LogSinkFiles;

// Each name is compared when the sink is about to touch it, with the run's
// files and the other sinks' as a fixed name is at the check: a file made
// since (a hard link of an input) counts as much as one there before. The
// sink's own files are its own. Only a refusal of the folder itself holds
// for every name in it; a link to a file of the run refuses its own name.
TEST(LogFileDoor, ComparesEachNameWithTheFilesOfTheRunAtThatMoment) {
    testSupport::TemporaryDirectory const dir("log-door-");
    fs::path const d = dir.path();
    dir.write("req.xml", "request\n");
    fs::create_directory(d / "in");
    dir.write("in/a.xml", "input\n");
    fs::create_directory(d / "out");
    base::RunFiles files;
    files.addInput(LogSinkFiles::SETTINGS_FILE, d / "log.ini");
    files.addInput("--request", d / "req.xml");
    files.addInputDirectory("--in", d / "in");
    files.addOutput("--response", d / "resp.xml");
    files.addOutput("--deep", d / "new" / "r.xml");
    files.addOutputDirectory("--results", d / "out");
    files.addInputPrefix("--prefix", d / "pre");
    files.addMadeDirectory("--made", d / "made" / "deep");
    files.addMadeDirectory("--set", d / "set7");
    LogFileDoor door(files);
    door.addSink("Other", LogSinkFiles{(d / "other.log").string(), boost::none, boost::none});
    door.addSink("Pattern", LogSinkFiles{(d / "p_%N.log").string(), boost::none, boost::none});
    door.addSink("Own", LogSinkFiles{(d / "own_%N.log").string(), (d / "done.log").string(), (d / "old").string()});
    // Made once the door is: a hard link of a file the run reads, a file
    // that a link in a folder the run reads leads to, and a link to a file
    // the run reads.
    fs::create_hard_link(d / "in" / "a.xml", d / "hard.log");
    dir.write("linked.log", "linked\n");
    fs::create_symlink("../linked.log", d / "in" / "l.xml");
    fs::create_symlink("in/a.xml", d / "own_3.log");

    struct Case {
        char const* key;
        fs::path file;
        std::string reason;  // a part of it; none when empty
        bool wholeFolder;
    };
    std::vector<Case> const cases{
        {"FileName", d / "free.log", "", false},
        {"FileName", d / "own_4.log", "", false},
        {"TargetFileName", d / "done.log", "", false},
        {"Target", d / "old" / "done.log", "", false},
        {"FileName", d / "out" / "run.log", "", false},
        {"FileName", d / "req.xml", "FileName '" + (d / "req.xml").string() + "' is read by the run (--request)",
         false},
        {"TargetFileName", d / "resp.xml", "is written by the run (--response)", false},
        {"FileName", d / "hard.log", "is a file the run reads in --in '" + (d / "in").string() + "'", false},
        {"FileName", d / "linked.log", "is a file the run reads in --in '" + (d / "in").string() + "'", false},
        {"FileName", d / "own_3.log", "lies in a folder the run reads (--in '" + (d / "in").string() + "')", false},
        {"FileName", d / "out", "is a folder of the run (--results)", false},
        {"FileName", d / "new", "holds a file the run writes (--deep '" + (d / "new" / "r.xml").string() + "')",
         false},
        {"FileName", d / "pre_1.log", "lies in a folder the run reads (--prefix '" + (d / "pre").string() + "')",
         false},
        {"FileName", d / "log.ini", "is the logging settings file", false},
        {"FileName", d / "other.log", "the file is written by sink [Sinks.Other] already", false},
        {"Target", d / "p_3.log", "makes a name that sink [Sinks.Pattern] makes too", false},
        {"FileName", d / "in" / "new.log", "lies in a folder the run reads (--in '" + (d / "in").string() + "')",
         true},
        {"FileName", d / "req.xml" / "x.log", "lies below a file the run reads (--request", true},
        {"FileName", d / "made", "is a folder the run makes (--made)", false},
        {"TargetFileName", d / "set7", "is a folder the run makes (--set)", false},
        {"FileName", d / "made" / "r.log",
         "lies in a folder the run makes (--made '" + (d / "made").string() + "')", true},
        {"Target", d / "made" / "deep" / "done.log", "lies in a folder the run makes (--made", true},
    };
    for (Case const& c : cases) {
        FileRefusal const refusal = door.judge("Own", c.key, c.file);
        if (c.reason.empty()) {
            EXPECT_EQ(refusal.reason, "") << c.file;
        } else {
            EXPECT_NE(refusal.reason.find(c.reason), std::string::npos) << c.file << ": " << refusal.reason;
            EXPECT_NE(refusal.reason.find("'" + c.file.string() + "'"), std::string::npos)
                << c.file << ": " << refusal.reason;
            EXPECT_EQ(refusal.wholeFolder, c.wholeFolder) << c.file << ": " << refusal.reason;
        }
    }
    // Another sink's own files are its own only.
    EXPECT_EQ(door.judge("Other", "FileName", d / "other.log").reason, "");
    EXPECT_NE(door.judge("Other", "FileName", d / "own_4.log").reason, "");
    // At the check, a sink whose names include a folder the run makes, or
    // whose Target is one, is left out.
    for (auto const& [keys, reason] : std::vector<std::pair<LogSinkFiles, std::string>>{
             {LogSinkFiles{(d / "set%N").string(), boost::none, boost::none},
              "'" + (d / "set7").string() + "' is a folder the run makes (--set)"},
             {LogSinkFiles{(d / "set7").string(), boost::none, boost::none}, "is a folder the run makes (--set)"},
             {LogSinkFiles{(d / "r.log").string(), boost::none, (d / "made").string()},
              "Target '" + (d / "made").string() + "' lies in a folder the run makes (--made"},
         }) {
        std::string const conflict = door.findConflict(keys);
        EXPECT_NE(conflict.find(reason), std::string::npos) << keys.fileName << ": " << conflict;
    }
}

// What is at a name when the door opens it for a sink's first file (emptied
// or appended to): only a regular file, or a user's link to one, is opened,
// and only once it is seen not to be a file of the run; nothing else is
// opened, emptied or waited for (a FIFO without a reader).
TEST(LogFileDoor, OpensOnlyARegularFileThatIsNoFileOfTheRun) {
    struct Case {
        char const* what;
        void (*make)(fs::path const& a_dir);  // puts something at <dir>/run.log
        std::string reason;                   // a part of the refusal; opened when empty
    };
    std::vector<Case> const cases{
        {"no entry", [](fs::path const&) {}, ""},
        {"a regular file", [](fs::path const& a_d) { testSupport::SiteCopy::write(a_d / "run.log", "old\n"); }, ""},
        {"a link to a log of the user's",
         [](fs::path const& a_d) {
             testSupport::SiteCopy::write(a_d / "mine.log", "old\n");
             fs::create_symlink("mine.log", a_d / "run.log");
         },
         ""},
        {"a link to a file the run reads", [](fs::path const& a_d) { fs::create_symlink("req.xml", a_d / "run.log"); },
         "is read by the run (--request)"},
        {"a hard link of a file the run reads",
         [](fs::path const& a_d) { fs::create_hard_link(a_d / "req.xml", a_d / "run.log"); },
         "is read by the run (--request)"},
        {"a hard link of a file in a folder the run reads",
         [](fs::path const& a_d) { fs::create_hard_link(a_d / "in" / "a.xml", a_d / "run.log"); },
         "is a file the run reads in --in"},
        {"a FIFO", [](fs::path const& a_d) { ::mkfifo((a_d / "run.log").c_str(), 0600); },
         "not a regular file but a FIFO"},
        {"a folder", [](fs::path const& a_d) { fs::create_directory(a_d / "run.log"); }, "Is a directory"},
    };
    for (Case const& c : cases) {
        for (auto const mode : {LogFileDoor::OpenMode::empty, LogFileDoor::OpenMode::append}) {
            testSupport::TemporaryDirectory const dir("log-door-");
            fs::path const d = dir.path();
            dir.write("req.xml", "request\n");
            fs::create_directory(d / "in");
            dir.write("in/a.xml", "input\n");
            base::RunFiles files;
            files.addInput("--request", d / "req.xml");
            files.addInputDirectory("--in", d / "in");
            LogFileDoor const door(files);
            c.make(d);

            LogFileDoor::Opened const opened = door.open("F", d / "run.log", mode);
            if (c.reason.empty()) {
                ASSERT_GE(opened.descriptor, 0) << c.what << ": " << opened.refusal.reason;
                EXPECT_EQ(::write(opened.descriptor, "new\n", 4), 4);
                ::close(opened.descriptor);
                std::string const before = *c.what == 'n' ? "" : "old\n";
                EXPECT_EQ(testSupport::SiteCopy::read(d / "run.log"),
                          (mode == LogFileDoor::OpenMode::append ? before : std::string()) + "new\n")
                    << c.what;
            } else {
                EXPECT_LT(opened.descriptor, 0) << c.what;
                EXPECT_NE(opened.refusal.reason.find(c.reason), std::string::npos)
                    << c.what << ": " << opened.refusal.reason;
            }
            EXPECT_EQ(testSupport::SiteCopy::read(d / "req.xml"), "request\n") << c.what;
            EXPECT_EQ(testSupport::SiteCopy::read(d / "in" / "a.xml"), "input\n") << c.what;
        }
    }
}

void consume(base::TextFileLogBackend& a_backend, std::string const& a_message) {
    a_backend.consume(boost::log::record_view(), a_message);
}

// The regular files below the folder (links not followed) by their paths
// relative to it, with their contents.
std::map<std::string, std::string> regularFiles(fs::path const& a_folder) {
    std::map<std::string, std::string> files;
    for (fs::recursive_directory_iterator entry(a_folder), end; entry != end; ++entry) {
        if (fs::is_regular_file(entry->symlink_status())) {
            files[entry->path().lexically_relative(a_folder).string()] = testSupport::SiteCopy::read(entry->path());
        }
    }
    return files;
}

// Names a counter will reach taken by links (symbolic and hard) to a file the
// run reads, planted before the run and while it runs: each refuses its own
// name only, so the counter goes on to the next value and every record is
// written, once; the input stays whole. (Such a link refused the whole
// folder: the records that would have gone to its name were lost, with a
// notice that the sink drops its records while the next ones were written.)
TEST(TextFileLogBackendDoor, LinksAtACountersComingNamesAreSkipped) {
    testSupport::TemporaryDirectory const dir("log-door-");
    fs::path const d = dir.path();
    fs::create_directories(d / "in");
    fs::create_directories(d / "logs");
    std::string const input = "3 3\n1 2 3\n";
    dir.write("in/ta01.txt", input);
    base::RunFiles files;
    files.addInputDirectory("--in", d / "in");
    auto const door = std::make_shared<LogFileDoor>(files);
    door->addSink("F", LogSinkFiles{(d / "logs" / "p_%N.log").string(), boost::none, boost::none});
    fs::create_symlink(d / "in" / "ta01.txt", d / "logs" / "p_3.log");
    fs::create_symlink("../in/ta01.txt", d / "logs" / "p_6.log");
    fs::create_hard_link(d / "in" / "ta01.txt", d / "logs" / "p_7.log");

    testing::internal::CaptureStderr();
    {
        base::TextFileLogBackend::Settings settings;
        settings.fileName = d / "logs" / "p_%N.log";
        settings.rotationSize = 1;
        settings.sinkName = "F";
        base::TextFileLogBackend backend(settings);
        ASSERT_EQ(backend.makeFirstFile(*door), "");
        backend.release(door);
        for (int record = 1; record <= 15; ++record) {
            if (record == 9) {
                // Planted while it runs, at the names it comes to next.
                fs::create_symlink(d / "in" / "ta01.txt", d / "logs" / "p_12.log");
                fs::create_hard_link(d / "in" / "ta01.txt", d / "logs" / "p_13.log");
            }
            consume(backend, "record " + std::to_string(record));
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::map<std::string, std::string> const written = regularFiles(d / "logs");
    std::string all;
    for (auto const& [name, text] : written) {
        all += text;
    }
    for (int record = 1; record <= 15; ++record) {
        EXPECT_EQ(testSupport::countOccurrences(all, "record " + std::to_string(record) + "\n"), 1u)
            << record << ": " << all;
    }
    EXPECT_EQ(testSupport::SiteCopy::read(d / "in" / "ta01.txt"), input);
    EXPECT_EQ(fs::hard_link_count(d / "in" / "ta01.txt"), 3u);
    EXPECT_EQ(regularFiles(d / "in").size(), 1u);
    for (char const* const link : {"p_3.log", "p_6.log", "p_12.log"}) {
        EXPECT_TRUE(fs::is_symlink(d / "logs" / link)) << link;
    }
}

// Every name the backend opens, renames a rotated file to or stores in the
// Target folder goes through the door: a name the door refuses (a file the
// run writes, made or not) is never made; the counter goes on, a rotated
// file takes the next free name.
TEST(TextFileLogBackendDoor, ANameTheDoorRefusesIsNeverMade) {
    testSupport::TemporaryDirectory const dir("log-door-");
    fs::path const d = dir.path();
    base::RunFiles files;
    files.addOutput("--out", d / "run_1.log");
    files.addOutput("--response", d / "done_0.log");
    files.addOutput("--summary", d / "old" / "done_2.log");
    auto const door = std::make_shared<LogFileDoor>(files);
    {
        base::TextFileLogBackend::Settings settings;
        settings.fileName = d / "run_%N.log";
        settings.targetFileName = d / "done_%N.log";
        settings.rotationSize = 1;
        settings.sinkName = "F";
        settings.collector = std::make_shared<base::LogFileCollector>(d / "old", base::LogFileCollector::Limits());
        base::TextFileLogBackend backend(settings);
        ASSERT_EQ(backend.makeFirstFile(*door), "");
        backend.release(door);
        for (char const* const record : {"record 0", "record 1", "record 2", "record 3"}) {
            consume(backend, record);
        }
    }  // the final rotation
    std::map<std::string, std::string> const expected{{"old/done_0.log.00001", "record 0\n"},
                                                      {"old/done_2.log.00001", "record 1\n"},
                                                      {"old/done_3.log", "record 2\n"},
                                                      {"old/done_4.log", "record 3\n"}};
    EXPECT_EQ(regularFiles(d), expected);
    EXPECT_EQ(dir.nmbEntries(), 1u);  // old
}

// A folder that a sink's names lead into only once it writes (its own
// folder put aside for a link to a folder the run reads): no name in it can
// be had, so a sink with a counter or without one drops its records and
// says once which and why (a line on standard error and the notice its
// frontend writes to the other sinks); none of them reaches the folder the
// run reads.
TEST(TextFileLogBackendDoor, AFolderTheRunReadsDropsTheRecordsAndSaysWhichOnce) {
    for (char const* const fileName : {"run_%N.log", "run.log"}) {
        testSupport::TemporaryDirectory const dir("log-door-");
        fs::path const d = dir.path();
        fs::create_directories(d / "in");
        fs::create_directories(d / "logs");
        dir.write("in/a.xml", "input\n");
        base::RunFiles files;
        files.addInputDirectory("--in", d / "in");
        auto const door = std::make_shared<LogFileDoor>(files);
        base::TextFileLogBackend::Settings settings;
        settings.fileName = d / "logs" / fileName;
        settings.rotationSize = 1;
        settings.sinkName = "Tried";
        base::TextFileLogBackend backend(settings);
        ASSERT_EQ(backend.makeFirstFile(*door), "") << fileName;
        backend.release(door);
        consume(backend, "record 1");
        fs::rename(d / "logs", d / "aside");
        fs::create_directory_symlink("in", d / "logs");
        testing::internal::CaptureStderr();
        for (char const* const record : {"record 2", "record 3", "record 4"}) {
            EXPECT_NO_THROW(consume(backend, record)) << fileName;
        }
        backend.flush();
        std::string const error = testing::internal::GetCapturedStderr();
        std::string const notice = "Sink [Sinks.Tried] drops its records from record 2 on while no file can be had: ";
        EXPECT_EQ(error.rfind(notice, 0), 0u) << fileName << ": " << error;
        EXPECT_NE(error.find("lies in a folder the run reads (--in '" + (d / "in").string() + "')"), std::string::npos)
            << fileName << ": " << error;
        EXPECT_EQ(testSupport::countOccurrences(error, "\n"), 1u) << fileName << ": " << error;
        EXPECT_TRUE(backend.hasNotice()) << fileName;
        EXPECT_EQ(backend.takeNotice() + "\n", error) << fileName;
        EXPECT_FALSE(backend.hasNotice()) << fileName;
        std::map<std::string, std::string> const input{{"a.xml", "input\n"}};
        EXPECT_EQ(regularFiles(d / "in"), input) << fileName;
        std::string const first = fs::path(fileName) == "run.log" ? "run.log" : "run_0.log";
        std::map<std::string, std::string> const logs{{first, "record 1\n"}};
        EXPECT_EQ(regularFiles(d / "aside"), logs) << fileName;
    }
}

// A sink's folder removed while the program runs is made again, with the
// folder above it, in the folder above that as the door opened and judged
// it: the records go on in the folders made again; where a link to a folder
// the run reads is put in place of the folder above, nothing is made there
// and the records are dropped, as said once.
TEST(TextFileLogBackendDoor, AFolderRemovedWhileItRunsIsMadeAgainOnlyWhereItWas) {
    testSupport::TemporaryDirectory const dir("log-door-");
    fs::path const d = dir.path();
    fs::create_directories(d / "in");
    fs::create_directories(d / "logs" / "day");
    dir.write("in/a.xml", "input\n");
    base::RunFiles files;
    files.addInputDirectory("--in", d / "in");
    auto const door = std::make_shared<LogFileDoor>(files);
    base::TextFileLogBackend::Settings settings;
    settings.fileName = d / "logs" / "day" / "run_%N.log";
    settings.rotationSize = 1;
    settings.finalRotation = false;
    settings.sinkName = "F";
    base::TextFileLogBackend backend(settings);
    ASSERT_EQ(backend.makeFirstFile(*door), "");
    backend.release(door);
    consume(backend, "record 0");
    fs::remove_all(d / "logs");
    consume(backend, "record 1");
    backend.flush();
    // record 0's file was removed with the folders; record 1's is in those made again.
    EXPECT_EQ(regularFiles(d / "logs"), (std::map<std::string, std::string>{{"day/run_1.log", "record 1\n"}}));
    fs::rename(d / "logs", d / "aside");
    fs::create_directory_symlink("in", d / "logs");
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(consume(backend, "record 2"));
    std::string const error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("lies in a folder the run reads (--in '" + (d / "in").string() + "')"), std::string::npos)
        << error;
    EXPECT_EQ(regularFiles(d / "in"), (std::map<std::string, std::string>{{"a.xml", "input\n"}}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(d / "in" / "day")));
}

// The rename across file systems (a Target or a TargetFileName on another
// one, here /dev/shm): each rotated file is copied there and then removed
// through its folder; every record is in the file it was stored as, the
// collector counts and deletes the copies it stored there (a rotated file
// copied to its TargetFileName is then stored in Target), no file is left
// beside the sink's own and the run's files stay as they were. (The
// collector took a copy for a file put in the place of the one it stored:
// it deleted none, and left a copy at its TargetFileName.)
TEST(TextFileLogBackendDoor, RotatedFilesGoToAnotherFileSystem) {
    testSupport::TemporaryDirectory const dir("log-door-");
    fs::path const d = dir.path();
    struct stat here {};
    struct stat shm {};
    if (::stat("/dev/shm", &shm) != 0 || !S_ISDIR(shm.st_mode) || ::access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "/dev/shm is no folder that can be written here";
    }
    ASSERT_EQ(::stat(d.c_str(), &here), 0);
    if (here.st_dev == shm.st_dev) {
        GTEST_SKIP() << "/dev/shm is on the file system of " << d << ": no rename crosses file systems";
    }
    dir.write("req.xml", "request\n");
    fs::create_directories(d / "in");
    dir.write("in/a.xml", "input\n");
    base::RunFiles files;
    files.addInput("--request", d / "req.xml");
    files.addInputDirectory("--in", d / "in");
    auto const door = std::make_shared<LogFileDoor>(files);
    struct Case {
        char const* what;
        bool targetFileName;
        bool target;
    };
    for (Case const& c : {Case{"TargetFileName", true, false}, Case{"Target", false, true},
                          Case{"TargetFileName and Target", true, true}}) {
        testSupport::TemporaryDirectory const other("log-door-", "/dev/shm");
        fs::path const o = other.path();
        {
            base::TextFileLogBackend::Settings settings;
            settings.fileName = d / "run_%N.log";
            settings.rotationSize = 1;
            settings.sinkName = "F";
            if (c.targetFileName) {
                settings.targetFileName = o / "done_%N.log";
            }
            if (c.target) {
                base::LogFileCollector::Limits limits;
                limits.maxFiles = 3;
                settings.collector = std::make_shared<base::LogFileCollector>(o / "old", limits);
            }
            base::TextFileLogBackend backend(settings);
            ASSERT_EQ(backend.makeFirstFile(*door), "") << c.what;
            backend.release(door);
            for (int record = 0; record < 6; ++record) {
                consume(backend, "record " + std::to_string(record));
            }
        }  // the final rotation
        std::map<std::string, std::string> expected;
        for (int record = c.target ? 3 : 0; record < 6; ++record) {
            expected[std::string(c.target ? "old/" : "") + (c.targetFileName ? "done_" : "run_") +
                     std::to_string(record) + ".log"] = "record " + std::to_string(record) + "\n";
        }
        EXPECT_EQ(regularFiles(o), expected) << c.what;
        EXPECT_EQ(regularFiles(d), (std::map<std::string, std::string>{{"in/a.xml", "input\n"},
                                                                        {"req.xml", "request\n"}}))
            << c.what;
        EXPECT_EQ(fs::hard_link_count(d / "req.xml"), 1u) << c.what;
    }
}

// Where the file system cannot rename without replacing, a rotated file
// stays under its name, continued by the next file of that name, and the
// sink says so once: no entry is ever replaced (here the user's file that
// has the second rotated file's name).
TEST(TextFileLogBackendDoor, WithoutRenamesThatReplaceNothingARotatedFileStays) {
    testSupport::TemporaryDirectory const dir("log-door-");
    fs::path const d = dir.path();
    dir.write("done_1.log", "user\n");
    std::string const settings = "[Core]\nFilter=\"%Severity% >= info\"\n"
                                 "[Sinks.Tried]\nDestination=TextFile\nFormat=\"%Message%\"\nRotationSize=1\n"
                                 "FileName=\"" + (d / "run.log").string() + "\"\nTargetFileName=\"" +
                                 (d / "done_%N.log").string() + "\"\n";
    testing::internal::CaptureStderr();
    base::log::setup(dir.write("log.ini", settings).wstring());
    base::log::checkFiles(base::RunFiles());
    g_withoutNoReplace = true;
    for (char const* const record : {"record 0", "record 1", "record 2"}) {
        BASE_LOG(base::getLogger(), info) << record;
    }
    testSupport::resetLoggingCore();
    g_withoutNoReplace = false;
    std::string const error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, "Cannot write a log record: Cannot save '" + (d / "done_0.log").string() +
                         "': the file system cannot rename a file without replacing another one, so '" +
                         (d / "run.log").string() + "' stays under its name (records that cannot be written "
                         "are dropped)\n");
    std::map<std::string, std::string> const expected{{"done_1.log", "user\n"},
                                                      {"log.ini", testSupport::SiteCopy::read(d / "log.ini")},
                                                      {"run.log", "record 0\nrecord 1\nrecord 2\n"}};
    EXPECT_EQ(regularFiles(d), expected);
}

}  // namespace
}  // namespace logFileDoorTest
