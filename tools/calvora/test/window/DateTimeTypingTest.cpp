// What a planner types into a date-time or time editor of the Explorer is
// what is stored: typed whole over the selection, typed key by key after
// Home with the events let through between the keys, or pasted. A text that
// is no date or time, or lies outside the field's range, is refused in a box
// naming the field, the text and the range; the field keeps its value.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QTest>

#include "../ModelRows.h"
#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "calvora/GlobalConfiguration.h"
#include "calvora/shell/MainWindow.h"
#include "testSupport/ScopedTimeZone.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

// The ways of entering the same text. Every text runs with all of them, as they reach the editor
// through different events.
enum class Typing { OverTheSelection, KeyByKeyAfterHome, Pasted };

char const* typingName(Typing a_typing) {
    switch (a_typing) {
        case Typing::OverTheSelection:
            return "OverTheSelection";
        case Typing::KeyByKeyAfterHome:
            return "KeyByKeyAfterHome";
        case Typing::Pasted:
            // Left to the return after the switch, so that every path returns a value. Without a
            // default label the compiler can warn about an enumerator that is missing here.
            break;
    }
    return "Pasted";
}

// A field of job 0 and what is typed into it; stored: the seconds the field
// then holds, or -1 for a refusal.
struct TypedDate {
    char const* name;
    // The last caption also picks the field in storedSeconds and the wording of the expected
    // refusal.
    std::vector<std::string> row;  // below the job
    QString typed;
    std::int64_t stored;
};

void PrintTo(TypedDate const& a_value, std::ostream* a_stream) { *a_stream << a_value.name; }
void PrintTo(Typing a_typing, std::ostream* a_stream) { *a_stream << typingName(a_typing); }

std::int64_t const REFUSED = -1;

// The job's release date and its first operation's duration: 100 s, shown
// as 1970-01-01 00:01:40 and 00:01:40.
scheduler::Request oneJob() {
    scheduler::Request request;
    // The demand below is on resource 0, which has to exist.
    request.m_scenario.m_resources.resize(1);
    scheduler::Job job;
    job.m_releaseDate = base::PointInTime(100);
    job.m_operations.resize(1);
    job.m_operations[0].m_processingDuration = base::Duration(100);
    job.m_operations[0].m_resources.emplace_back(0, false);
    request.m_scenario.m_jobs.push_back(job);
    return request;
}

// Any name other than "releaseDate" reads the duration of operation 0, so a case for a further
// field needs its own branch here.
std::int64_t storedSeconds(scheduler::Request const& a_request, std::string const& a_field) {
    scheduler::Job const& job = a_request.m_scenario.m_jobs.at(0);
    if (a_field == "releaseDate") {
        return job.m_releaseDate.getSeconds();
    }
    return job.m_operations.at(0).m_processingDuration.getSeconds();
}

class CalvoraDateTimeTyping : public ::testing::TestWithParam<std::tuple<TypedDate, Typing>> {};

// Opens the field's editor in a real window, enters the text in one of the three ways and commits
// it with Return. Then either the new seconds are stored and no box came up, or exactly one box
// did and the value is as before.
TEST_P(CalvoraDateTimeTyping, StoresWhatIsTypedOrRefusesItNamingTheRange) {
    auto const& [value, typing] = GetParam();
    ::testSupport::ScopedTimeZone const utc("UTC0");
    TemporaryWorkingDirectory const directory;
    ModalBoxRecorder boxes;
    MainWindow window;
    window.show();
    window.setRequest(oneJob());
    // Dates as dates (a request of early dates is shown in seconds).
    bool const raw = GlobalConfiguration::instance().useRawSeconds();
    // Has to come after setRequest, which turns to seconds for dates as early as this request's,
    // and before the editor is opened, which would otherwise not be a date editor.
    GlobalConfiguration::instance().setUseRawSeconds(false);
    MasterModel& model = window.getMasterModel();
    MasterView& view = *window.getUi().treeViewExplorer;
    // The captions from the request down to the field, with "#0" for the first job, as in
    // Scenario, Jobs, #0, releaseDate.
    std::vector<std::string> path{"Scenario", "Jobs", "#0"};
    path.insert(path.end(), value.row.begin(), value.row.end());
    QModelIndex const cell = rowAt(model, model.getRequestModelIndex(), path).siblingAtColumn(1);
    ASSERT_TRUE(cell.isValid());
    std::string const field = value.row.back();
    std::int64_t const before = storedSeconds(model.getRequest(), field);

    // Qt gives keyboard focus to widgets of the active window, so the window is made active before
    // the editor opens.
    QApplication::setActiveWindow(&window);
    // The cast gives null for any other kind of editor, and the assertion then ends the test
    // before the pointer is used.
    auto* const editor = qobject_cast<QDateTimeEdit*>(openEditor(view, cell));
    ASSERT_NE(editor, nullptr);
    switch (typing) {
        case Typing::OverTheSelection:
            editor->selectAll();
            QTest::keyClicks(editor, value.typed);
            break;
        case Typing::KeyByKeyAfterHome:
            // Home puts the cursor in front of the first section with nothing selected as a whole,
            // so the keys have to work their way through the sections.
            QTest::keyClick(editor, Qt::Key_Home);
            for (QChar const character : value.typed) {
                QTest::keyClick(editor, character.toLatin1());
                // Lets pending events run between two keys, as they would with a person typing.
                QCoreApplication::processEvents();
            }
            break;
        case Typing::Pasted:
            QGuiApplication::clipboard()->setText(value.typed);
            editor->selectAll();
            QTest::keySequence(editor, QKeySequence::Paste);
            break;
    }
    // Holds for the texts to be refused as well: the editor has to keep 2026-02-30 as typed, so
    // that the refusal can quote it.
    EXPECT_EQ(editor->text().toStdString(), value.typed.toStdString());
    // Return commits the text; a refusal shows its box from here on.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Put back before the checks, because a failing ASSERT_EQ below leaves the test at once and
    // the switch is shared by the whole process.
    GlobalConfiguration::instance().setUseRawSeconds(raw);

    if (value.stored != REFUSED) {
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();
        EXPECT_EQ(storedSeconds(model.getRequest(), field), value.stored);
        return;
    }
    ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.describe().toStdString();
    EXPECT_EQ(boxes.boxes()[0].title, "Caught exception");
    // The message names the path to the field, the accepted range, the text as typed and the value
    // kept, which is 100 s in both fields: 00:01:40.
    QString const refusal =
        field == "releaseDate"
            ? "Request / Scenario / Jobs / Job / releaseDate: expected a date and time from 1970-01-01 00:00:00 to "
              "2038-01-19 03:14:07, got '" +
                  value.typed + "'; it stays 1970-01-01 00:01:40."
            : "Request / Scenario / Jobs / Job / Operations / Operation / processingDuration: expected a time of day "
              "from 00:00:00 to 23:59:59, got '" +
                  value.typed + "'; it stays 00:01:40.";
    EXPECT_EQ(boxes.boxes()[0].text.toStdString(), refusal.toStdString());
    EXPECT_EQ(storedSeconds(model.getRequest(), field), before);
}

// The seconds count from 1970 in UTC, which the test sets as its time zone. The range ends at
// 2147483647, the largest signed 32-bit number, so 03:14:07 is stored and one second later is
// refused. The time of day 01:02:03 is 3600 + 120 + 3 = 3723.
std::vector<TypedDate> typedDates() {
    return {
        {"Noon", {"releaseDate"}, "2030-06-15 12:00:00", 1907755200},
        {"EverySectionSet", {"releaseDate"}, "2030-06-15 12:34:56", 1907757296},
        {"EarlyInTheCentury", {"releaseDate"}, "2001-02-03 04:05:06", 981173106},
        {"TheLastSecond", {"releaseDate"}, "2038-01-19 03:14:07", 2147483647},
        {"NoSuchDay", {"releaseDate"}, "2026-02-30 00:00:00", REFUSED},
        {"AfterTheRange", {"releaseDate"}, "2038-01-19 03:14:08", REFUSED},
        {"BeforeTheRange", {"releaseDate"}, "1969-12-31 23:59:59", REFUSED},
        {"TimeOfDay", {"Operations", "#0", "processingDuration"}, "01:02:03", 3723},
        {"NoSuchHour", {"Operations", "#0", "processingDuration"}, "25:00:00", REFUSED},
    };
}

// Crosses the nine texts with the three ways of typing, 27 tests in all, named like Noon_Pasted.
INSTANTIATE_TEST_SUITE_P(
    CalvoraDateTimeTyping, CalvoraDateTimeTyping,
    ::testing::Combine(::testing::ValuesIn(typedDates()),
                       ::testing::Values(Typing::OverTheSelection, Typing::KeyByKeyAfterHome, Typing::Pasted)),
    [](::testing::TestParamInfo<std::tuple<TypedDate, Typing>> const& a_info) {
        return std::string(std::get<0>(a_info.param).name) + "_" + typingName(std::get<1>(a_info.param));
    });

}  // namespace
}  // namespace calvora::test
