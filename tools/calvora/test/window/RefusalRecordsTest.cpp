// What the log view holds of a failure: a refusal of the workbench's input or
// of a request is one error record, the text its box shows, without stack
// trace (none is taken); an internal error keeps the record with its stack
// trace.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStatusBar>

#include "ComputationFixtures.h"
#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "base/AssertionFailedException.h"
#include "base/raise.h"
#include "calvora/CalvoraApp.h"
#include "calvora/shell/MainWindow.h"
#include "scheduler/model/InvalidRequestException.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

struct LogRecord {
    QString severity;
    QString message;
};

// The log view's records from the row a_first on.
std::vector<LogRecord> recordsFrom(LogViewerModel const& a_model, int a_first) {
    QCoreApplication::processEvents();
    std::vector<LogRecord> records;
    for (int row = a_first; row < a_model.rowCount(); ++row) {
        records.push_back(
            {a_model.data(a_model.index(row, 1)).toString(), a_model.data(a_model.index(row, 3)).toString()});
    }
    return records;
}

QString describe(std::vector<LogRecord> const& a_records) {
    QString text;
    for (LogRecord const& record : a_records) {
        text += "[" + record.severity + "] " + record.message + "\n";
    }
    return text;
}

// A record of the exception with the stack trace where it was raised.
bool isTraceRecord(LogRecord const& a_record) {
    return a_record.message.startsWith("Exception thrown: ") || a_record.message.contains('\n');
}

void writeFile(QString const& a_path, QByteArray const& a_contents) {
    QFile file(a_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(a_contents);
}

// A copy of the ZQ fixture whose first lot has a wafer count that is no number.
void writeBrokenFab(QString const& a_directory) {
    ASSERT_TRUE(QDir().mkpath(a_directory));
    for (QString const& name : QDir(ZQ_FAB_DIR).entryList(QDir::Files)) {
        QFile source(QString(ZQ_FAB_DIR) + "/" + name);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray contents = source.readAll();
        if (name == "lots.xml") {
            contents.replace("WafersCount=\"25\"", "WafersCount=\"many\"");
        }
        writeFile(a_directory + "/" + name, contents);
    }
}

// A window with a request shown, and a failing action on it.
class RefusalWindow {
public:
    RefusalWindow() {
        m_window.show();
        m_window.setRequest(jobShop(3, 2));
    }
    bool waitUntilIdle() {
        return processEventsUntil(
            [this] { return !m_window.isComputationRunning() && !m_window.getMainScene().isUpdatePending(); });
    }

    TemporaryWorkingDirectory m_directory;
    ScriptedChooserScope m_chooser;
    ModalBoxRecorder m_boxes;
    MainWindow m_window;
};

struct RefusalCase {
    char const* name;
    // Makes the window refuse something; the test fails where it cannot.
    std::function<void(RefusalWindow&)> refuse;
    // The box's title and the start of its text (%1: the test's directory).
    char const* title;
    char const* text;
    // The status line after it, a regular expression; empty: not checked.
    char const* status;
};

void PrintTo(RefusalCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

std::vector<RefusalCase> refusalCases() {
    return {
        {"RequestTheEngineRefuses",
         [](RefusalWindow& a_test) {
             scheduler::Request request = jobShop(3, 2);
             request.m_scenario.m_jobs[0].m_operations[0].m_resources[0].m_resourceIndex = 99;
             a_test.m_window.setRequest(request);
             a_test.m_window.getUi().actionCalculate->trigger();
             ASSERT_TRUE(a_test.waitUntilIdle());
         },
         "Exception", "The scheduler refused the request 'jobShop': ",
         "^Schedule computation failed after \\d+ ms\\.$"},
        {"RequestFileThatCannotBeWritten",
         [](RefusalWindow& a_test) {
             ASSERT_TRUE(QDir().mkdir(a_test.m_directory.filePath("lastRequest.request.xml")));
             a_test.m_window.getUi().actionCalculate->trigger();
             ASSERT_TRUE(a_test.waitUntilIdle());
         },
         "Exception", "Cannot save 'lastRequest.request.xml': ",
         "^Schedule computation did not run: the request could not be written to lastRequest\\.request\\.xml\\.$"},
        {"InstanceFile",
         [](RefusalWindow& a_test) {
             writeFile(a_test.m_directory.filePath("broken.fjs"), "2 2 1\n2 1 1 x\n");
             a_test.m_chooser->answers.push_back(a_test.m_directory.filePath("broken.fjs"));
             a_test.m_window.getUi().actionImportRequest->trigger();
         },
         "Caught exception", "Cannot import '%1/broken.fjs': ", ""},
        {"InstanceFileThatIsAFolder",
         [](RefusalWindow& a_test) {
             ASSERT_TRUE(QDir().mkdir(a_test.m_directory.filePath("folder.fjs")));
             a_test.m_chooser->answers.push_back(a_test.m_directory.filePath("folder.fjs"));
             a_test.m_window.getUi().actionImportRequest->trigger();
         },
         "Caught exception", "Cannot ", ""},
        {"ZqImport",
         [](RefusalWindow& a_test) {
             writeBrokenFab(a_test.m_directory.filePath("fab"));
             a_test.m_chooser->answers.push_back(a_test.m_directory.filePath("fab"));
             a_test.m_window.getUi().actionImportXML->trigger();
         },
         "Caught exception", "", ""},
        {"Testcase",
         [](RefusalWindow& a_test) {
             writeFile(a_test.m_directory.filePath("cut.testcase.xml"), "<?xml version=\"1.0\"?><boost_serialization");
             a_test.m_chooser->answers.push_back(a_test.m_directory.filePath("cut.testcase.xml"));
             a_test.m_window.getUi().actionOpenTestcase->trigger();
         },
         "Caught exception", "", ""},
        {"ParameterSet",
         [](RefusalWindow& a_test) {
             writeFile(a_test.m_directory.filePath("cut.parameters.xml"), "<?xml version=\"1.0\"?><boost_serialization");
             a_test.m_chooser->answers.push_back(a_test.m_directory.filePath("cut.parameters.xml"));
             a_test.m_window.getUi().parametersOpen->click();
         },
         "Caught exception", "", ""},
    };
}

class CalvoraRefusalRecords : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CalvoraRefusalRecords, AreOneRecordOfTheBoxsTextWithoutStackTrace) {
    RefusalCase const& refusal = GetParam();
    RefusalWindow test;
    LogViewerModel const& log = test.m_window.getLogViewerModel();
    int const first = log.rowCount();
    refusal.refuse(test);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    ASSERT_EQ(test.m_boxes.boxes().size(), 1u) << test.m_boxes.describe().toStdString();
    ModalBoxRecorder::Box const& box = test.m_boxes.boxes()[0];
    EXPECT_EQ(box.title, refusal.title);
    QString const start = QString(refusal.text).replace("%1", test.m_directory.path());
    EXPECT_TRUE(box.text.startsWith(start)) << box.text.toStdString();
    // A refused file or folder is named.
    if (!test.m_chooser->asked.empty()) {
        EXPECT_TRUE(box.text.contains(test.m_directory.path())) << box.text.toStdString();
    }

    std::vector<LogRecord> const records = recordsFrom(log, first);
    std::vector<LogRecord> errors;
    for (LogRecord const& record : records) {
        EXPECT_FALSE(isTraceRecord(record)) << describe(records).toStdString();
        if (record.severity == "error") {
            errors.push_back(record);
        }
    }
    ASSERT_EQ(errors.size(), 1u) << describe(records).toStdString();
    EXPECT_EQ(errors[0].message, box.text);
    if (refusal.status[0] != '\0') {
        QString const status = test.m_window.statusBar()->currentMessage();
        EXPECT_TRUE(QRegularExpression(refusal.status).match(status).hasMatch()) << status.toStdString();
        EXPECT_TRUE(hasLogMessage(log, status));
    }
}

INSTANTIATE_TEST_SUITE_P(CalvoraRefusalRecords, CalvoraRefusalRecords, ::testing::ValuesIn(refusalCases()),
                         [](::testing::TestParamInfo<RefusalCase> const& a_info) {
                             return std::string(a_info.param.name);
                         });

// Throws from its event handler, as a view would.
class FailingReceiver : public QObject {
public:
    explicit FailingReceiver(std::function<void()> a_fail) : m_fail(std::move(a_fail)) {}
    bool event(QEvent* a_event) override {
        if (a_event->type() == QEvent::User) {
            m_fail();
            return true;
        }
        return QObject::event(a_event);
    }

private:
    std::function<void()> m_fail;
};

struct FailureCase {
    char const* name;
    std::function<void()> fail;
    bool refusal;
    char const* text;  // the box's
};

void PrintTo(FailureCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class CalvoraFailureRecords : public ::testing::TestWithParam<FailureCase> {};

// The same rule where a guarded slot and an event handler fail: a refusal is
// one record without stack trace, an internal error (a failed assertion, a
// logic error) the record with its stack trace, written where it was raised.
TEST_P(CalvoraFailureRecords, AGuardedSlotAndAnEventHandlerKeepATraceForInternalErrorsOnly) {
    FailureCase const& failure = GetParam();
    ModalBoxRecorder boxes;
    LogViewerModel log;
    FailingReceiver receiver(failure.fail);
    QEvent event(QEvent::User);
    for (bool const guarded : {true, false}) {
        SCOPED_TRACE(guarded ? "guarded slot" : "event handler");
        boxes.clear();
        int const first = log.rowCount();
        if (guarded) {
            CalvoraApp::guard(failure.fail);
        } else {
            EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &event));
        }
        ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.describe().toStdString();
        EXPECT_EQ(boxes.boxes()[0].text, failure.text);
        std::vector<LogRecord> const records = recordsFrom(log, first);
        ASSERT_EQ(records.size(), 1u) << describe(records).toStdString();
        EXPECT_EQ(records[0].severity, "error");
        if (failure.refusal) {
            EXPECT_EQ(records[0].message, failure.text);
        } else {
            EXPECT_TRUE(records[0].message.startsWith(QString("Exception thrown: ") + failure.text + "\n"))
                << records[0].message.toStdString();
            // the frames follow
            EXPECT_GT(records[0].message.size(), QString("Exception thrown: ").size() + QString(failure.text).size() + 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    CalvoraFailureRecords, CalvoraFailureRecords,
    ::testing::Values(
        FailureCase{"RefusedRequest",
                    [] { base::raise<scheduler::InvalidRequestException>("Job 'J0' refers to no resource 99."); },
                    true, "Job 'J0' refers to no resource 99."},
        FailureCase{"RefusedValue", [] { base::raise<base::Exception>("Cannot load 'x.xml': line 2: no number"); },
                    true, "Cannot load 'x.xml': line 2: no number"},
        FailureCase{"RefusedSettings",
                    [] { base::raise<std::runtime_error>("RandomRequestGenerator: Minimum must not be negative."); },
                    true, "RandomRequestGenerator: Minimum must not be negative."},
        FailureCase{"FailedAssertion",
                    [] { base::raise<base::AssertionFailedException>("1 + 1 == 3", "sum.cpp", 7L); }, false,
                    "AssertionFailedException: Assertion failed: 1 + 1 == 3 in sum.cpp on line 7"},
        FailureCase{"LogicError", [] { base::raise<std::logic_error>("index past the end"); }, false,
                    "index past the end"}),
    [](::testing::TestParamInfo<FailureCase> const& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace calvora::test
