// A value typed outside the range its editor holds is not cut to it without a
// word: a number editor keeps it as typed and, once confirmed, it is refused
// in a box that names the field, the text, the range and what the field
// keeps. So is a date or time typed outside its editor's range. The field
// does not change; its refusal is one record.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDockWidget>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTest>

#include "../ModelRows.h"
#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "calvora/GlobalConfiguration.h"
#include "calvora/shell/MainWindow.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

// A generator setting of the Configuration dock and what is typed into it:
// over the whole text, or over the first section of a date or time editor.
struct TypedValue {
    char const* name;
    std::vector<std::string> row;  // below "RandomRequestGenerator"
    QString typed;
    QString shown;     // by the editor then
    QString expected;  // the kind and range the box names
    QString quoted = QString();  // the text as the box quotes it, when not as shown
};

void PrintTo(TypedValue const& a_value, std::ostream* a_stream) { *a_stream << a_value.name; }

enum class Confirmation { Enter, Tab, ClickElsewhere };

char const* confirmationName(Confirmation a_confirmation) {
    switch (a_confirmation) {
        case Confirmation::Enter:
            return "Enter";
        case Confirmation::Tab:
            return "Tab";
        case Confirmation::ClickElsewhere:
            return "ClickElsewhere";
    }
    return "";
}

void PrintTo(Confirmation a_confirmation, std::ostream* a_stream) { *a_stream << confirmationName(a_confirmation); }

class CalvoraValueCut : public ::testing::TestWithParam<std::tuple<TypedValue, Confirmation>> {};

TEST_P(CalvoraValueCut, IsRefusedNamingTheRangeAndTheFieldKeepsItsValue) {
    auto const& [value, confirmation] = GetParam();
    TemporaryWorkingDirectory const directory;
    ModalBoxRecorder boxes;
    MainWindow window;
    window.show();
    // Dates as dates, so that the points in time get their date-time editors.
    GlobalConfiguration::instance().setUseRawSeconds(false);
    window.getUi().dockConfiguration->raise();
    MasterView& view = *window.getUi().treeViewConfiguration;
    ConfigurationModel& model = window.getConfigurationModel();
    std::vector<std::string> path{"RandomRequestGenerator"};
    path.insert(path.end(), value.row.begin(), value.row.end());
    QModelIndex const cell = rowAt(model, QModelIndex(), path).siblingAtColumn(1);
    ASSERT_TRUE(cell.isValid());
    // As the view shows it.
    QLocale locale = view.locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString const before = static_cast<QStyledItemDelegate*>(view.itemDelegate())->displayText(cell.data(), locale);
    LogViewerModel const& log = window.getLogViewerModel();
    int const first = log.rowCount();

    QApplication::setActiveWindow(&window);
    QAbstractSpinBox* const editor = openEditor(view, cell);
    ASSERT_NE(editor, nullptr);
    if (auto* const dateTimeEdit = qobject_cast<QDateTimeEdit*>(editor)) {
        dateTimeEdit->setSelectedSection(dateTimeEdit->sectionAt(0));
    } else {
        editor->selectAll();
    }
    QTest::keyClicks(editor, value.typed);
    // A number is kept as typed, not cut while typing.
    EXPECT_EQ(editor->text().toStdString(), value.shown.toStdString());
    switch (confirmation) {
        case Confirmation::Enter:
            QTest::keyClick(editor, Qt::Key_Return);
            break;
        case Confirmation::Tab:
            QTest::keyClick(editor, Qt::Key_Tab);
            break;
        case Confirmation::ClickElsewhere:
            window.getUi().treeViewExplorer->setFocus();
            break;
    }
    ASSERT_TRUE(processEventsUntil([&] { return !boxes.boxes().empty(); }, 10000)) << "no box";
    QCoreApplication::processEvents();

    ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.describe().toStdString();
    EXPECT_EQ(boxes.boxes()[0].title, "Caught exception");
    QString fieldName;
    for (std::string const& caption : path) {
        fieldName += (fieldName.isEmpty() ? "" : " / ") + QString::fromStdString(caption);
    }
    QString const quoted = value.quoted.isNull() ? value.shown : value.quoted;
    EXPECT_EQ(boxes.boxes()[0].text.toStdString(),
              (fieldName + ": expected " + value.expected + ", got '" + quoted + "'; it stays " + before + ".")
                  .toStdString());
    EXPECT_EQ(static_cast<QStyledItemDelegate*>(view.itemDelegate())->displayText(cell.data(), locale).toStdString(),
              before.toStdString());
    std::vector<QString> const messages = logMessages(log);
    ASSERT_EQ(messages.size(), static_cast<std::size_t>(first) + 1);
    EXPECT_EQ(messages.back().toStdString(), boxes.boxes()[0].text.toStdString());
}

std::vector<TypedValue> typedValues() {
    return {
        {"CountAboveItsRange", {"nmbJobs", "max"}, "99999999999", "99999999999",
         "a whole number from 0 to 2147483647"},
        {"CountBelowItsRange", {"nmbJobs", "min"}, "-3", "-3", "a whole number from 0 to 2147483647"},
        // A duration of a day or more is edited in seconds.
        {"SecondsAboveTheirRange", {"horizonDuration", "max"}, "99999999999", "99999999999",
         "a whole number from 0 to 2147483647"},
        // Quoted up to its 64th byte.
        {"RealAboveItsRange", {"jobWeight", "max"}, QString(400, '9'), QString(400, '9'),
         "a number from -1.7976931348623157e+308 to 1.7976931348623157e+308", QString(64, '9') + "... (400 bytes)"},
        // The year 2040 typed over the year: shown as typed.
        {"DateAfterItsRange", {"jobInitiationDate", "max"}, "2040", "2040-01-01 00:00:50",
         "a date and time from 1970-01-01 00:00:00 to 2038-01-19 03:14:07"},
        // 30 hours typed over the hours: shown as typed.
        {"TimeOfDayPastItsRange", {"processingDuration", "max"}, "30", "30:00:25",
         "a time of day from 00:00:00 to 23:59:59"},
    };
}

INSTANTIATE_TEST_SUITE_P(
    CalvoraValueCut, CalvoraValueCut,
    ::testing::Combine(::testing::ValuesIn(typedValues()),
                       ::testing::Values(Confirmation::Enter, Confirmation::Tab, Confirmation::ClickElsewhere)),
    [](::testing::TestParamInfo<std::tuple<TypedValue, Confirmation>> const& a_info) {
        return std::string(std::get<0>(a_info.param).name) + "_" + confirmationName(std::get<1>(a_info.param));
    });

// A value in range is taken as typed.
TEST(CalvoraValueCut, AValueInRangeIsTaken) {
    TemporaryWorkingDirectory const directory;
    ModalBoxRecorder boxes;
    MainWindow window;
    window.show();
    window.getUi().dockConfiguration->raise();
    MasterView& view = *window.getUi().treeViewConfiguration;
    ConfigurationModel& model = window.getConfigurationModel();
    QModelIndex const cell =
        rowAt(model, QModelIndex(), {"RandomRequestGenerator", "nmbJobs", "max"}).siblingAtColumn(1);
    QAbstractSpinBox* const editor = openEditor(view, cell);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // The largest count the generator draws.
    QTest::keyClicks(editor, "2147483647");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();
    EXPECT_EQ(model.m_generatorConfiguration.m_nmbJobs.m_max, 2147483647u);
}

}  // namespace
}  // namespace calvora::test
