// What the log view holds of a failure: a refusal of the workbench's input or
// of a request is one error record, the text its box shows, without stack
// trace (none is taken); an internal error keeps the record with its stack
// trace.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>

#include "../ModelRows.h"
#include "ComputationFixtures.h"
#include "RefusalWindow.h"
#include "base/core/AssertionFailedException.h"
#include "base/core/raise.h"
#include "calvora/CalvoraApp.h"
#include "calvora/shell/MainWindow.h"
#include "scheduler/model/InvalidRequestException.h"
#include "testSupport/AddressSpaceLimit.h"
#include "testSupport/instrumentedBuild.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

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

// --- the generator's settings

// A count past what the generator draws, as the tree takes it (up to
// 4294967295): refused naming the row, the end and the value, before the
// question about a changed request; nothing is generated.
TEST(CalvoraGeneratorCounts, PastTheLargestDrawnAreRefusedNamingTheValue) {
    struct Case {
        generator::RandomRequestGeneratorConfiguration::Range<unsigned> nmbJobs;
        char const* text;
    };
    for (Case const& c :
         {Case{{3000000000U, 4000000000U},
               "RandomRequestGenerator: nmbJobs min 3000000000 is larger than 2147483647, the largest count the "
               "generator draws."},
          Case{{1, 3000000000U},
               "RandomRequestGenerator: nmbJobs max 3000000000 is larger than 2147483647, the largest count the "
               "generator draws."},
          Case{{2147483648U, 2147483648U},
               "RandomRequestGenerator: nmbJobs min 2147483648 is larger than 2147483647, the largest count the "
               "generator draws."}}) {
        SCOPED_TRACE(c.text);
        RefusalWindow test;
        MasterModel& model = test.m_window.getMasterModel();
        ASSERT_TRUE(model.removeRows(0, 1, rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs"})));
        scheduler::Request const shown = model.getRequest();
        test.m_window.getConfigurationModel().m_generatorConfiguration.m_nmbJobs = c.nmbJobs;
        LogViewerModel const& log = test.m_window.getLogViewerModel();
        int const first = log.rowCount();

        test.m_window.getUi().actionCreateRandom->trigger();
        ASSERT_TRUE(processEventsUntil([&test] { return !test.m_window.isBusy(); }));

        ASSERT_EQ(test.m_boxes.boxes().size(), 1u) << test.m_boxes.describe().toStdString();
        EXPECT_EQ(test.m_boxes.boxes()[0].title, "Caught exception");
        EXPECT_EQ(test.m_boxes.boxes()[0].text, c.text);
        std::vector<LogRecord> const records = recordsFrom(log, first);
        ASSERT_EQ(records.size(), 1u) << describe(records).toStdString();
        EXPECT_EQ(records[0].message, c.text);
        EXPECT_EQ(model.getRequest(), shown);
        EXPECT_TRUE(test.m_window.isRequestChanged());
        EXPECT_TRUE(test.m_window.getUi().actionCreateRandom->isEnabled());
    }
}

// Memory the generator cannot get is an internal error: the box, and the
// record with the stack trace where the generator's allocation failed.
TEST(CalvoraExhaustedMemory, InTheGeneratorKeepsItsRecordWithTheStackTrace) {
    if (testSupport::INSTRUMENTED_BUILD) {
        GTEST_SKIP() << "a sanitizer's allocator ends the program instead, and needs more address space";
    }
    RefusalWindow test;
    scheduler::Request const shown = test.m_window.getMasterModel().getRequest();
    // Two thousand million resources, each far larger than a byte.
    test.m_window.getConfigurationModel().m_generatorConfiguration.m_nmbResources = {2000000000U, 2000000000U};
    LogViewerModel const& log = test.m_window.getLogViewerModel();
    int const first = log.rowCount();
    {
        testSupport::AddressSpaceLimit const limit(std::size_t(1) << 30);
        test.m_window.getUi().actionCreateRandom->trigger();
        ASSERT_TRUE(processEventsUntil([&test] { return !test.m_window.isBusy(); }));
    }
    ASSERT_EQ(test.m_boxes.boxes().size(), 1u) << test.m_boxes.describe().toStdString();
    EXPECT_EQ(test.m_boxes.boxes()[0].title, "Caught exception");
    EXPECT_EQ(test.m_boxes.boxes()[0].text, "std::bad_alloc");
    std::vector<LogRecord> const records = recordsFrom(log, first);
    ASSERT_EQ(records.size(), 1u) << describe(records).toStdString();
    EXPECT_EQ(records[0].severity, "error");
    EXPECT_TRUE(records[0].message.startsWith("Exception thrown: std::bad_alloc\n 0# ")) << records[0].message.toStdString();
    EXPECT_TRUE(records[0].message.contains("RandomRequestGenerator::generate")) << records[0].message.toStdString();
    EXPECT_EQ(test.m_window.getMasterModel().getRequest(), shown);
    EXPECT_TRUE(test.m_window.getUi().actionCreateRandom->isEnabled());
}

// So is memory that reading the stored state cannot get (a window geometry
// of 40 MB): the record with the stack trace, then the warning that the state
// was not loaded.
TEST(CalvoraExhaustedMemory, InReadingTheStateKeepsItsRecordWithTheStackTrace) {
    if (testSupport::INSTRUMENTED_BUILD) {
        GTEST_SKIP() << "a sanitizer's allocator ends the program instead, and needs more address space";
    }
    RefusalWindow test;
    test.m_window.saveCalvoraState(L"calvora.state.xml");
    QByteArray state = readFile("calvora.state.xml");
    int const geometry = state.indexOf("<QByteArray>") + static_cast<int>(std::strlen("<QByteArray>"));
    ASSERT_GT(geometry, 20) << state.toStdString();
    state.replace(geometry, state.indexOf("</QByteArray>", geometry) - geometry, QByteArray(40 << 20, 'A'));
    writeFile("calvora.state.xml", state);
    LogViewerModel const& log = test.m_window.getLogViewerModel();
    int const first = log.rowCount();
    {
        // Room for the reading thread's stack, not for the geometry.
        testSupport::AddressSpaceLimit const limit(std::size_t(48) << 20);
        test.m_window.restoreCalvoraState(L"calvora.state.xml");
    }
    std::vector<LogRecord> const records = recordsFrom(log, first);
    ASSERT_EQ(records.size(), 2u) << describe(records).toStdString();
    EXPECT_EQ(records[0].severity, "error");
    EXPECT_TRUE(records[0].message.startsWith("Exception thrown: std::bad_alloc\n 0# ")) << records[0].message.toStdString();
    EXPECT_EQ(records[1].severity, "warning");
    EXPECT_EQ(records[1].message, "Loading calvora.state.xml failed: std::bad_alloc");
    EXPECT_EQ(test.m_boxes.boxes().size(), 0u) << test.m_boxes.describe().toStdString();
}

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
    // Text the stack trace of an internal error holds: the place of the failure.
    char const* place = "";
    bool allocatesTooMuch = false;  // a sanitizer ends the program instead
};

// Asks for more memory than any machine has: the allocation fails at once,
// through the new-handler of the application object.
__attribute__((noinline)) void allocateMoreThanAnyMachineHas() {
    void* const memory = ::operator new(std::numeric_limits<std::size_t>::max() / 4);
    ::operator delete(memory);
}

void PrintTo(FailureCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class CalvoraFailureRecords : public ::testing::TestWithParam<FailureCase> {};

// The same rule where a guarded slot and an event handler fail: a refusal is
// one record without stack trace, an internal error (a failed assertion, a
// logic error) the record with its stack trace, written where it was raised.
TEST_P(CalvoraFailureRecords, AGuardedSlotAndAnEventHandlerKeepATraceForInternalErrorsOnly) {
    FailureCase const& failure = GetParam();
    if (failure.allocatesTooMuch && testSupport::INSTRUMENTED_BUILD) {
        GTEST_SKIP() << "a sanitizer's allocator ends the program on such a size";
    }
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
            EXPECT_TRUE(records[0].message.contains(failure.place)) << records[0].message.toStdString();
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
                    "index past the end"},
        // Raised by the allocation, not by base::raise: the record where it
        // is caught, with the stack trace where the allocation failed.
        FailureCase{"ExhaustedMemory", [] { allocateMoreThanAnyMachineHas(); }, false, "std::bad_alloc",
                    "allocateMoreThanAnyMachineHas", true},
        // Where the failed allocation is not known: the stack trace where it is caught.
        FailureCase{"BadAllocOfUnknownPlace", [] { throw std::bad_alloc(); }, false, "std::bad_alloc",
                    "CalvoraApp::showException"}),
    [](::testing::TestParamInfo<FailureCase> const& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace calvora::test
