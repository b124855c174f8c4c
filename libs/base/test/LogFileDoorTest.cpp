// The one comparison that every file a text file sink opens goes through
// (LogFileDoor), and the backend that asks it for each name it opens,
// renames a rotated file to or stores in its Target folder.
#include <iostream>
#include <set>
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
#include "base/log/TextFileLogBackend.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"

namespace logFileDoorTest {
namespace {

namespace fs = boost::filesystem;
using base::log::FileRefusal;
using base::log::LogFileDoor;
using base::log::LogSinkFiles;

// Each name is compared when the sink is about to touch it, with the run's
// files and the other sinks' as a fixed name is at the check: a file made
// since (a hard link of an input) counts as much as one there before. The
// sink's own files are its own. A refusal of the folder (or of every name a
// pattern there makes) holds for every name in it.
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
    LogFileDoor door(files);
    door.addSink("Other", LogSinkFiles{(d / "other.log").string(), boost::none, boost::none});
    door.addSink("Pattern", LogSinkFiles{(d / "p_%N.log").string(), boost::none, boost::none});
    door.addSink("Own", LogSinkFiles{(d / "own_%N.log").string(), (d / "done.log").string(), (d / "old").string()});
    // Made once the door is: a hard link of a file the run reads, and a file
    // that a link in a folder the run reads leads to.
    fs::create_hard_link(d / "in" / "a.xml", d / "hard.log");
    dir.write("linked.log", "linked\n");
    fs::create_symlink("../linked.log", d / "in" / "l.xml");

    struct Case {
        char const* key;
        fs::path file;
        std::string reason;  // a part of it; none when empty
        bool wholeFolder;
    };
    std::vector<Case> const cases{
        {"FileName", d / "free.log", "", false},
        {"FileName", d / "own_3.log", "", false},
        {"TargetFileName", d / "done.log", "", false},
        {"Target", d / "old" / "done.log", "", false},
        {"FileName", d / "out" / "run.log", "", false},
        {"FileName", d / "req.xml", "FileName '" + (d / "req.xml").string() + "' is read by the run (--request)",
         false},
        {"TargetFileName", d / "resp.xml", "is written by the run (--response)", false},
        {"FileName", d / "hard.log", "is a file the run reads in --in '" + (d / "in").string() + "'", false},
        {"FileName", d / "linked.log", "is a file the run reads in --in '" + (d / "in").string() + "'", false},
        {"FileName", d / "out", "is a folder of the run (--results)", false},
        {"FileName", d / "new", "holds a file the run writes (--deep '" + (d / "new" / "r.xml").string() + "')",
         false},
        {"FileName", d / "pre_1.log", "lies in a folder the run reads (--prefix '" + (d / "pre").string() + "')",
         true},
        {"FileName", d / "log.ini", "is the logging settings file", false},
        {"FileName", d / "other.log", "the file is written by sink [Sinks.Other] already", false},
        {"Target", d / "p_3.log", "makes a name that sink [Sinks.Pattern] makes too", true},
        {"FileName", d / "in" / "new.log", "lies in a folder the run reads (--in '" + (d / "in").string() + "')",
         true},
        {"FileName", d / "req.xml" / "x.log", "lies below a file the run reads (--request", true},
    };
    for (Case const& c : cases) {
        FileRefusal const refusal = door.check("Own", c.key, c.file);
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
    EXPECT_EQ(door.check("Other", "FileName", d / "other.log").reason, "");
    EXPECT_NE(door.check("Other", "FileName", d / "own_3.log").reason, "");
}

// A door for a backend that refuses some names, or once refuseAll is set
// every name with its folder, and records every name it is asked about, by
// key.
struct RecordingDoor {
    std::set<std::pair<std::string, fs::path>> refused;
    std::set<std::pair<std::string, fs::path>> asked;
    bool refuseAll = false;

    base::log::FileDoor door() {
        return [this](char const* a_key, fs::path const& a_file) {
            asked.emplace(a_key, a_file);
            return refuseAll || refused.count({a_key, a_file}) > 0
                       ? FileRefusal{"refused: " + a_file.string(), refuseAll}
                       : FileRefusal{};
        };
    }
};

void consume(base::TextFileLogBackend& a_backend, std::string const& a_message) {
    a_backend.consume(boost::log::record_view(), a_message);
}

// Every file the backend opens, renames a rotated file to or stores in the
// Target folder passes the door first with the key that made its name; a
// name refused is never made: the counter goes on, a rotated file takes the
// next free name.
TEST(TextFileLogBackendDoor, EveryFileItTouchesPassesTheDoor) {
    testSupport::TemporaryDirectory const dir("log-door-");
    fs::path const d = dir.path();
    RecordingDoor recording;
    recording.refused = {{"FileName", d / "run_1.log"},
                         {"TargetFileName", d / "done_0.log"},
                         {"Target", d / "old" / "done_2.log"}};
    {
        base::TextFileLogBackend::Settings settings;
        settings.fileName = d / "run_%N.log";
        settings.targetFileName = d / "done_%N.log";
        settings.rotationSize = 1;
        settings.collector = std::make_shared<base::LogFileCollector>(d / "old", base::LogFileCollector::Limits());
        base::TextFileLogBackend backend(settings);
        ASSERT_EQ(backend.makeFirstFile(recording.door()), "");
        backend.release(recording.door());
        for (char const* const record : {"record 0", "record 1", "record 2", "record 3"}) {
            consume(backend, record);
        }
    }  // the final rotation
    std::vector<std::pair<fs::path, std::string>> const stored{{d / "old" / "done_0.log.00001", "record 0\n"},
                                                               {d / "old" / "done_2.log.00001", "record 1\n"},
                                                               {d / "old" / "done_3.log", "record 2\n"},
                                                               {d / "old" / "done_4.log", "record 3\n"}};
    for (auto const& [file, text] : stored) {
        EXPECT_EQ(testSupport::SiteCopy::read(file), text) << file;
        EXPECT_EQ(recording.asked.count({"Target", file}), 1u) << file;
    }
    for (auto const& [key, file] : recording.refused) {
        EXPECT_FALSE(fs::exists(file)) << file;
    }
    for (char const* const name : {"run_0.log", "run_1.log", "run_2.log", "run_3.log", "run_4.log"}) {
        EXPECT_EQ(recording.asked.count({"FileName", d / name}), 1u) << name;
    }
    for (char const* const name : {"done_0.log.00001", "done_2.log", "done_3.log", "done_4.log"}) {
        EXPECT_EQ(recording.asked.count({"TargetFileName", d / name}), 1u) << name;
    }
    EXPECT_EQ(dir.nmbEntries(), 1u);  // old
}

// A door that refuses every name in the folder: a sink with a counter or
// without one drops its records, and says so once (a line on standard error
// and the notice its frontend writes to the other sinks); none of its
// records reaches a file.
TEST(TextFileLogBackendDoor, ARefusedFolderDropsTheRecordsAndSaysSoOnce) {
    for (char const* const fileName : {"run_%N.log", "run.log"}) {
        testSupport::TemporaryDirectory const dir("log-door-");
        fs::path const d = dir.path();
        RecordingDoor recording;
        base::TextFileLogBackend::Settings settings;
        settings.fileName = d / fileName;
        settings.rotationSize = 1;
        settings.sinkName = "Tried";
        base::TextFileLogBackend backend(settings);
        ASSERT_EQ(backend.makeFirstFile(recording.door()), "") << fileName;
        backend.release(recording.door());
        fs::path const next = fs::path(fileName) == "run.log" ? d / "run.log" : d / "run_1.log";
        recording.refuseAll = true;
        testing::internal::CaptureStderr();
        for (char const* const record : {"record 0", "record 1", "record 2"}) {
            EXPECT_NO_THROW(consume(backend, record)) << fileName;
        }
        backend.flush();
        std::string const notice = "Sink [Sinks.Tried] drops its records: refused: " + next.string();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), notice + "\n") << fileName;
        EXPECT_TRUE(backend.hasNotice()) << fileName;
        EXPECT_EQ(backend.takeNotice(), notice) << fileName;
        EXPECT_FALSE(backend.hasNotice()) << fileName;
        EXPECT_EQ(backend.takeNotice(), "") << fileName;
        fs::path const first = fs::path(fileName) == "run.log" ? d / "run.log" : d / "run_0.log";
        EXPECT_EQ(testSupport::SiteCopy::read(first), "record 0\n") << fileName;
        EXPECT_EQ(dir.nmbEntries(), 1u) << fileName;
    }
}

}  // namespace
}  // namespace logFileDoorTest
