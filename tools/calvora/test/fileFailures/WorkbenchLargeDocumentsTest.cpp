// The workbench reads its state file at start, a request to import and a test
// case to open on a thread of its own. A document of gigabytes whose first
// byte no document begins with is refused at once, having been read hardly
// further (its reads from a megabyte on fail through the file-call shim, so
// a reader that read on would report the failed read instead), and so is each
// large hostile document at its fault; a document read slowly (each read of
// it takes long) leaves the window painting meanwhile, and is taken once read.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "base/archive/persistence.h"
#include "calvora/shell/MainWindow.h"
#include "importer/Collection.h"
#include "scheduler/model/Testcase.h"
#include "testSupport/FileFailures.h"
#include "testSupport/ScopedEnvironmentVariable.h"
#include "testSupport/hostileDocuments.h"
#include "testSupport/sparseDocuments.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

namespace sparse = testSupport::sparseDocuments;
using testSupport::FileFailures;

scheduler::Request ta01() { return importer::Collection::instance().getRequests(TA01_FILE).at(0); }

// A way the workbench reads a document.
struct Reading {
    char const* name;
    char const* file;  // in the working directory
    // Writes a well-formed document of its kind there.
    std::function<void(QString const&)> writeWellFormed;
    // Reads the document at the path into the window.
    std::function<void(MainWindow&, QString const&)> read;
    // The refusal of a document whose first byte is refused for the reason,
    // "<file>" standing for its path.
    std::string refusal;
    // Whether the window took the well-formed document.
    std::function<bool(MainWindow&)> took;
};

void PrintTo(Reading const& a_reading, std::ostream* a_stream) { *a_stream << a_reading.name; }

void choose(QString const& a_path, std::function<void()> const& a_action) {
    ScriptedChooserScope chooser;
    chooser->answers.push_back(a_path);
    a_action();
}

std::vector<Reading> readings() {
    auto const showsTa01 = [](MainWindow& a_window) { return a_window.getMasterModel().getRequest() == ta01(); };
    return {
        {"StateFile", "calvora.state.xml",
         [](QString const& a_path) {
             MainWindow window;
             window.getParametersModel().m_parameters.m_nmbInitialSolutions = 7;
             window.saveCalvoraState(a_path.toStdWString());
         },
         [](MainWindow& a_window, QString const& a_path) { a_window.restoreCalvoraState(a_path.toStdWString()); },
         "Loading <file> failed: Cannot load '<file>': line 1, column 1: ",
         [](MainWindow& a_window) { return a_window.getParametersModel().m_parameters.m_nmbInitialSolutions == 7u; }},
        {"ImportRequest", "large.request.xml",
         [](QString const& a_path) { base::persistence::saveToFile(a_path.toStdWString(), ta01()); },
         [](MainWindow& a_window, QString const& a_path) {
             choose(a_path, [&a_window]() { a_window.getUi().actionImportRequest->trigger(); });
         },
         "Cannot import '<file>': Cannot load document: line 1, column 1: ", showsTa01},
        {"OpenTestcase", "large.testcase.xml",
         [](QString const& a_path) {
             scheduler::Testcase testcase;
             testcase.m_request = ta01();
             base::persistence::saveToFile(a_path.toStdWString(), testcase);
         },
         [](MainWindow& a_window, QString const& a_path) {
             choose(a_path, [&a_window]() { a_window.getUi().actionOpenTestcase->trigger(); });
         },
         "Cannot load '<file>': line 1, column 1: ", showsTa01},
    };
}

std::string naming(std::string a_text, std::string const& a_name) {
    for (std::string::size_type at = a_text.find("<file>"); at != std::string::npos; at = a_text.find("<file>")) {
        a_text.replace(at, 6, a_name);
    }
    return a_text;
}

class WorkbenchDocuments {
protected:
    WorkbenchDocuments() { m_window.show(); }

    // The refusal told: the state file's warning, or the box of an action.
    std::string refusal(Reading const& a_reading) {
        if (std::string(a_reading.name) == "StateFile") {
            for (QString const& message : logMessages(m_window.getLogViewerModel())) {
                if (message.startsWith("Loading ")) {
                    return message.toStdString();
                }
            }
            return "no warning";
        }
        return m_boxes.boxes().size() == 1 ? m_boxes.boxes()[0].text.toStdString()
                                           : "boxes: " + m_boxes.describe().toStdString();
    }

    TemporaryWorkingDirectory m_directory;
    ModalBoxRecorder m_boxes;
    MainWindow m_window;
};

struct LargeCase {
    Reading reading;
    sparse::BadStart start;
};

void PrintTo(LargeCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.reading.name << a_case.start.name; }

class WorkbenchLargeDocuments : public WorkbenchDocuments, public ::testing::TestWithParam<LargeCase> {
protected:
    void SetUp() override { ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded"; }
};

TEST_P(WorkbenchLargeDocuments, AreRefusedAtOnce) {
    LargeCase const& c = GetParam();
    QString const path = m_directory.filePath(c.reading.file);
    sparse::write(path.toStdString(), c.start.head);
    // The state file is named as the workbench names it, in the working directory.
    QString const named = std::string(c.reading.name) == "StateFile" ? QString(c.reading.file) : path;
    {
        FileFailures const failures(sparse::readLimitRule(c.reading.file));
        c.reading.read(m_window, named);
    }
    EXPECT_EQ(naming(c.reading.refusal, named.toStdString()) + c.start.reason, refusal(c.reading));
}

std::vector<LargeCase> largeCases() { return sparse::withEveryBadStart<LargeCase>(readings()); }

INSTANTIATE_TEST_SUITE_P(Calvora, WorkbenchLargeDocuments, ::testing::ValuesIn(largeCases()),
                         [](auto const& a_info) {
                             return std::string(a_info.param.reading.name) + a_info.param.start.name;
                         });

namespace hostile = testSupport::hostileDocuments;

struct HostileCase {
    Reading reading;
    hostile::Hostile input;
};

void PrintTo(HostileCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.reading.name << a_case.input.name; }

class WorkbenchHostileDocuments : public WorkbenchDocuments, public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override { ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded"; }
};

TEST_P(WorkbenchHostileDocuments, AreRefusedAtTheirFault) {
    HostileCase const& c = GetParam();
    QString const path = m_directory.filePath(c.reading.file);
    c.reading.writeWellFormed(path);
    hostile::Written const written = c.input.write(path.toStdString(), false);
    QString const named = std::string(c.reading.name) == "StateFile" ? QString(c.reading.file) : path;
    {
        FileFailures const failures(hostile::readLimitRule(c.reading.file, written));
        testSupport::ScopedEnvironmentVariable const fill("FILE_CALL_FILL", written.fill.c_str());
        c.reading.read(m_window, named);
    }
    std::string const before = c.reading.refusal.substr(0, c.reading.refusal.rfind("line 1, column 1: "));
    EXPECT_EQ(naming(before, named.toStdString()) + written.said, refusal(c.reading));
}

std::vector<HostileCase> hostileCases() {
    std::vector<HostileCase> all;
    for (Reading const& reading : readings()) {
        for (hostile::Hostile const& input : hostile::all()) {
            all.push_back({reading, input});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Calvora, WorkbenchHostileDocuments, ::testing::ValuesIn(hostileCases()),
                         [](auto const& a_info) {
                             return std::string(a_info.param.reading.name) + a_info.param.input.name;
                         });

// Counts the paint events of the window and its children.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& a_window) : m_window(a_window) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject* a_watched, QEvent* a_event) override {
        auto const* const widget = qobject_cast<QWidget*>(a_watched);
        if (a_event->type() == QEvent::Paint && widget != nullptr && widget->window() == &m_window) {
            ++count;
        }
        return false;
    }

private:
    QWidget& m_window;
};

class WorkbenchSlowDocuments : public WorkbenchDocuments, public ::testing::TestWithParam<Reading> {
protected:
    void SetUp() override { ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded"; }
};

// Each read of the document takes a fifth of a second: the window's thread
// handles its timers and paints the window meanwhile. (Read on the window's
// thread, the timer would not fire once before the reading ends.)
TEST_P(WorkbenchSlowDocuments, LeaveTheWindowPainting) {
    Reading const& c = GetParam();
    QString const path = m_directory.filePath(c.file);
    c.writeWellFormed(path);
    int nmbTicks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [this, &nmbTicks]() {
        ++nmbTicks;
        m_window.update();
    });
    PaintCounter paints(m_window);
    {
        testSupport::ScopedEnvironmentVariable const slowReads("FILE_CALL_DELAY",
                                                               (std::string("read:") + c.file + ":200").c_str());
        timer.start();
        c.read(m_window, path);
        timer.stop();
    }
    EXPECT_GT(nmbTicks, 0);
    EXPECT_GT(paints.count, 0);
    EXPECT_TRUE(c.took(m_window));
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Calvora, WorkbenchSlowDocuments, ::testing::ValuesIn(readings()),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace calvora::test
