// Log settings that name one of the workbench's own files, at start-up.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <boost/log/core/core.hpp>
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "CalvoraStartup.h"
#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "base/log/Logging.h"
#include "calvora/shell/MainWindow.h"
#include "testSupport/LogCapture.h"

namespace calvora::test {
namespace {

struct LogFileCase {
    std::string name;
    std::string keys;              // of the sink [Sinks.Tried]; "<dir>" for the working directory
    std::function<void()> make;    // entries besides the workbench's files
    std::string reason;            // why the sink is left out; kept when empty
};

void PrintTo(LogFileCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class CalvoraStartupLogFiles : public CalvoraStartup, public ::testing::WithParamInterface<LogFileCase> {
protected:
    void TearDown() override {
        testSupport::resetLoggingCore();
        CalvoraStartup::TearDown();
    }
};

QString replacedDir(std::string const& a_text, QString const& a_dir) {
    return QString::fromStdString(a_text).replace(QStringLiteral("<dir>"), a_dir);
}

// The text file sinks are checked against the workbench's own files before
// any of them is read or written: a sink that would write, rename into or
// delete one, in any spelling of its name, is left out, reported on standard
// error and in a box, and writes nothing; the state is restored from the file
// as it was, which a kill at that moment would leave, and the other files stay
// as they were. A name that only resembles one is a log file like any other.
TEST_P(CalvoraStartupLogFiles, ASinkThatWouldWriteOneIsLeftOutBeforeAnyIsTouched) {
    LogFileCase const& c = GetParam();
    QString const dir = m_directory.path();
    {
        MainWindow window;
        window.getConfigurationModel().m_behaviourConfiguration.showEachStep = true;
        window.saveCalvoraState(STATE_FILE.toStdWString());
    }
    QByteArray const state = readFile(STATE_FILE);
    std::map<QString, QByteArray> others{{"lastRequest.request.xml", "last request\n"},
                                         {"reducedRequest.request.xml", "reduced request\n"}};
    for (auto const& [name, contents] : others) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    c.make();
    for (auto& [name, contents] : others) {
        contents = readFile(name);  // empty when absent
    }
    QFile settings(QStringLiteral("log.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(("[Core]\nFilter=\"%Severity% >= trace\"\n[Sinks.Tried]\nDestination=TextFile\n"
                    "Format=\"%Message%\"\nAutoFlush=true\n" +
                    replacedDir(c.keys, dir))
                       .toUtf8());
    settings.close();

    testing::internal::CaptureStderr();
    base::log::setup(L"log.ini");
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        boost::log::core::get()->flush();
        EXPECT_EQ(readFile(STATE_FILE), state);
        EXPECT_TRUE(a_window.getConfigurationModel().m_behaviourConfiguration.showEachStep);
    });
    testSupport::resetLoggingCore();
    std::string const error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0);

    for (auto const& [name, contents] : others) {
        EXPECT_EQ(readFile(name), contents) << name.toStdString();
    }
    QByteArray const saved = readFile(STATE_FILE);
    EXPECT_TRUE(saved.contains("<MainWindow")) << saved.toStdString();
    // the log's text is in no file of the working directory, or in the sink's own file only
    QStringList withLogText;
    QDirIterator files(dir, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QString const file = files.next();
        if (readFile(file).contains("Successfully loaded calvora.state.xml.")) {
            withLogText << QDir(dir).relativeFilePath(file);
        }
    }
    // (The offscreen platform adds lines of its own.)
    if (c.reason.empty()) {
        EXPECT_EQ(error.find("log"), std::string::npos) << error;
        EXPECT_EQ(boxes.boxes().size(), 0u) << boxes.describe().toStdString();
        EXPECT_EQ(withLogText.size(), 1) << withLogText.join(' ').toStdString();
        return;
    }
    QString const report = "Error reading log.ini: sink [Sinks.Tried] left out: " + replacedDir(c.reason, dir);
    EXPECT_EQ(error.rfind(report.toStdString() + "\n", 0), 0u) << error;
    EXPECT_TRUE(withLogText.isEmpty()) << withLogText.join(' ').toStdString();
    ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.describe().toStdString();
    ModalBoxRecorder::Box const& box = boxes.boxes()[0];
    EXPECT_EQ(box.title, "Log settings");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.text, report + "\nA sink left out writes nothing; the workbench goes on. No log file may be one of "
                                 "its own files: calvora.state.xml, lastRequest.request.xml, "
                                 "reducedRequest.request.xml.");
}

void noEntries() {}

void makeFolder() { ASSERT_TRUE(QDir().mkdir(QStringLiteral("sub"))); }

std::function<void()> makeLink(std::string const& a_target) {
    return [a_target] { ASSERT_TRUE(QFile::link(QString::fromStdString(a_target), QStringLiteral("link.log"))); };
}

// Every spelling of each file, the keys that name files, and names that only
// resemble one.
std::vector<LogFileCase> logFileCases() {
    std::vector<LogFileCase> cases;
    for (std::string const file : {"calvora.state.xml", "lastRequest.request.xml", "reducedRequest.request.xml"}) {
        std::string const name = file.substr(0, file.find('.'));
        std::string const key = "FileName=\"";
        cases.push_back({name + "Plain", key + file + "\"\n", noEntries,
                         "FileName '" + file + "' is written by the run (" + file + ")"});
        cases.push_back({name + "DotSlash", key + "./" + file + "\"\n", noEntries,
                         "FileName './" + file + "' is written by the run (" + file + ")"});
        cases.push_back({name + "Absolute", key + "<dir>/" + file + "\"\n", noEntries,
                         "FileName '<dir>/" + file + "' is written by the run (" + file + ")"});
        cases.push_back({name + "DotDot", key + "sub/../" + file + "\"\n", makeFolder,
                         "FileName 'sub/../" + file + "' is written by the run (" + file + ")"});
        cases.push_back({name + "Link", key + "link.log\"\n", makeLink(file),
                         "FileName 'link.log' is written by the run (" + file + ")"});
    }
    std::vector<LogFileCase> const more{
        {"reducedRequestNotThereYet", "FileName=\"reducedRequest.request.xml\"\n",
         [] { ASSERT_TRUE(QFile::remove(QStringLiteral("reducedRequest.request.xml"))); },
         "FileName 'reducedRequest.request.xml' is written by the run (reducedRequest.request.xml)"},
        {"calvoraHardLink", "FileName=\"hard.log\"\n",
         [] { ASSERT_EQ(::link("calvora.state.xml", "hard.log"), 0) << std::strerror(errno); },
         "FileName 'hard.log' is written by the run (calvora.state.xml)"},
        {"lastRequestAsTargetFileName",
         "FileName=\"run.log\"\nTargetFileName=\"lastRequest.request.xml\"\nRotationSize=1\n", noEntries,
         "TargetFileName 'lastRequest.request.xml' is written by the run (lastRequest.request.xml)"},
        {"reducedRequestInTheTargetFolder",
         "FileName=\"sub/reducedRequest.request.xml\"\nRotationSize=1\nTarget=\"<dir>\"\n", makeFolder,
         "Target '<dir>': 'reducedRequest.request.xml' is written by the run (reducedRequest.request.xml)"},
        {"resemblesTheStateFile", "FileName=\"calvora.state.xml.log\"\n", noEntries, ""},
        {"sameNameInAFolder", "FileName=\"sub/lastRequest.request.xml\"\n", makeFolder, ""},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

INSTANTIATE_TEST_SUITE_P(CalvoraStartup, CalvoraStartupLogFiles, ::testing::ValuesIn(logFileCases()),
                         [](::testing::TestParamInfo<LogFileCase> const& a_info) { return a_info.param.name; });

// Every sink left out is named in the box with its reason, whether the
// settings' reading left it out or the check against the workbench's files
// and the sinks before it: the box lists the reports of standard error, in
// their order. The sinks kept write.
TEST_F(CalvoraStartup, TheLogSettingsBoxNamesEverySinkLeftOut) {
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("folder")));
    {
        QFile plain(QStringLiteral("plain.txt"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    QFile settings(QStringLiteral("log.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Core]\nFilter=\"%Severity% >= trace\"\n"
                   "[Sinks.UnknownPlaceholder]\nDestination=TextFile\nFileName=\"a_%Q.log\"\n"
                   "[Sinks.AFolder]\nDestination=TextFile\nFileName=\"folder\"\n"
                   "[Sinks.TargetAFile]\nDestination=TextFile\nFileName=\"c.log\"\nTarget=\"plain.txt\"\n"
                   "[Sinks.TheState]\nDestination=TextFile\nFileName=\"calvora.state.xml\"\n"
                   "[Sinks.Kept]\nDestination=TextFile\nFileName=\"kept.log\"\nFormat=\"%Message%\"\n"
                   "AutoFlush=true\n"
                   "[Sinks.SameAsKept]\nDestination=TextFile\nFileName=\"kept.log\"\n"
                   "[Sinks.TheLastRequest]\nDestination=TextFile\nFileName=\"lastRequest.request.xml\"\n");
    settings.close();

    testing::internal::CaptureStderr();
    base::log::setup(L"log.ini");
    ModalBoxRecorder boxes;
    int const result = runWorkbench([](MainWindow&) {});
    boost::log::core::get()->flush();
    // No sink is left from these settings, nor a report of their reading.
    base::log::setup(L"");
    testSupport::resetLoggingCore();
    std::string const error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0);

    QStringList reports;
    for (QString const& line : QString::fromStdString(error).split('\n')) {
        if (line.startsWith("Error reading log.ini: sink [Sinks.")) {
            reports << line;
        }
    }
    QStringList sinks;
    for (QString const& report : reports) {
        sinks << report.section('[', 1).section(']', 0, 0);
    }
    EXPECT_EQ(sinks, (QStringList{"Sinks.UnknownPlaceholder", "Sinks.AFolder", "Sinks.TargetAFile", "Sinks.TheState",
                                  "Sinks.SameAsKept", "Sinks.TheLastRequest"}))
        << error;
    ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.describe().toStdString();
    EXPECT_EQ(boxes.boxes()[0].title, "Log settings");
    EXPECT_EQ(boxes.boxes()[0].text,
              reports.join('\n') + "\nA sink left out writes nothing; the workbench goes on. No log file may be one "
                                   "of its own files: calvora.state.xml, lastRequest.request.xml, "
                                   "reducedRequest.request.xml.");
    EXPECT_TRUE(readFile(QStringLiteral("kept.log")).contains("File calvora.state.xml does not exist.")) << error;
    EXPECT_FALSE(readFile(STATE_FILE).isEmpty());
    EXPECT_TRUE(readFile(STATE_FILE).startsWith("<?xml"));
}

// None of the workbench's own files may be the log settings file, which
// every run reads (a link to it, a hard link, or the place a link to an
// absent one names): the workbench ends with 1 before it reads or writes any
// of them, the refusal said once on standard error and in a box, and the
// settings stay as they were.
TEST_F(CalvoraStartup, OneOfItsFilesThatIsTheLogSettingsFileEndsItBeforeAnyIsTouched) {
    struct Case {
        char const* name;
        char const* file;
        bool linkToAnAbsentOne;  // else log.ini is there, and the file is a link (or a hard one)
        bool hard;
    };
    for (Case const& c : {Case{"state, a link", "calvora.state.xml", false, false},
                          Case{"last request, a hard link", "lastRequest.request.xml", false, true},
                          Case{"reduced request, a link to an absent one", "reducedRequest.request.xml", true, false}}) {
        TemporaryWorkingDirectory const directory;
        QByteArray const settings = "[Core]\nFilter=\"%Severity% >= warning\"\n";
        if (!c.linkToAnAbsentOne) {
            QFile file(QStringLiteral("log.ini"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(settings);
        }
        if (c.hard) {
            ASSERT_EQ(::link("log.ini", c.file), 0) << std::strerror(errno);
        } else {
            ASSERT_TRUE(QFile::link(QStringLiteral("log.ini"), QString::fromLatin1(c.file)));
        }
        testing::internal::CaptureStderr();
        base::log::setup(L"log.ini");
        ModalBoxRecorder boxes;
        bool shown = false;
        int const result = runWorkbench([&shown](MainWindow&) { shown = true; });
        testSupport::resetLoggingCore();
        std::string const error = testing::internal::GetCapturedStderr();

        EXPECT_EQ(result, 1) << c.name;
        EXPECT_FALSE(shown) << c.name;
        std::string const line = std::string("Output ") + c.file + " \"" + c.file +
                                 "\" is the file of input log settings \"" +
                                 QDir::current().absoluteFilePath(QStringLiteral("log.ini")).toStdString() +
                                 "\": a run never writes over a file it reads, nor two outputs into one file.";
        EXPECT_EQ(error.find(line + "\n"), error.rfind(line)) << c.name << ": " << error;
        EXPECT_NE(error.find(line + "\n"), std::string::npos) << c.name << ": " << error;
        ASSERT_EQ(boxes.boxes().size(), 1u) << c.name << ": " << boxes.describe().toStdString();
        EXPECT_EQ(boxes.boxes()[0].title, "Log settings") << c.name;
        EXPECT_EQ(boxes.boxes()[0].text.toStdString(), line) << c.name;
        EXPECT_EQ(readFile(QStringLiteral("log.ini")), c.linkToAnAbsentOne ? QByteArray() : settings) << c.name;
        EXPECT_EQ(QFile::exists(QStringLiteral("log.ini")), !c.linkToAnAbsentOne) << c.name;
        for (char const* const other : {"calvora.state.xml", "lastRequest.request.xml", "reducedRequest.request.xml"}) {
            if (std::string(other) != c.file) {
                EXPECT_FALSE(QFileInfo::exists(QString::fromLatin1(other))) << c.name << ": " << other;
            }
        }
    }
}

}  // namespace
}  // namespace calvora::test
