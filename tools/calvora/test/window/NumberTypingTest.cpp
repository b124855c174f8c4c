// The number fields take what the strict number reader of every table takes
// and nothing else: what is typed stays as typed (no key is dropped), and a
// text the reader refuses is refused in a box naming the field, what it
// expects (the field's own range) and the text; the field keeps its value.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDockWidget>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTest>

#include "../ModelRows.h"
#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "calvora/shell/MainWindow.h"
#include "generator/RandomRequestGeneratorConfiguration.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

using Configuration = generator::RandomRequestGeneratorConfiguration;

// A kind of number field: a generator row, what it expects, and its value.
struct NumberField {
    char const* name;
    std::vector<std::string> row;  // below "RandomRequestGenerator"
    char const* expected;
    std::function<double(Configuration const&)> value;
};

// A text typed into every kind of field, and the value each kind stores
// (nullopt: refused), in the order of numberFields().
struct TypedNumber {
    char const* name;
    QString typed;
    std::vector<std::optional<double>> stored;
};

void PrintTo(TypedNumber const& a_typed, std::ostream* a_stream) { *a_stream << a_typed.name; }

std::vector<NumberField> numberFields() {
    return {
        // A count the generator draws, as a signed 32-bit number.
        {"Count", {"nmbJobs", "max"}, "a whole number from 0 to 2147483647",
         [](Configuration const& a_c) { return static_cast<double>(a_c.m_nmbJobs.m_max); }},
        {"Probability", {"batchingProbability"}, "a number from 0 to 1",
         [](Configuration const& a_c) { return a_c.m_batchingProbability; }},
        {"Real", {"jobWeight", "max"}, "a number from -1.7976931348623157e+308 to 1.7976931348623157e+308",
         [](Configuration const& a_c) { return a_c.m_jobWeight.m_max; }},
        // A duration of a day or more is edited in seconds, never negative.
        {"Seconds", {"horizonDuration", "max"}, "a whole number from 0 to 2147483647",
         [](Configuration const& a_c) { return static_cast<double>(a_c.m_horizonDuration.m_max.getSeconds()); }},
    };
}

std::optional<double> const NOT_TAKEN;

std::vector<TypedNumber> typedNumbers() {
    // Count, Probability, Real, Seconds
    return {
        {"Exponent", "1e9", {NOT_TAKEN, NOT_TAKEN, 1e9, NOT_TAKEN}},
        {"Hexadecimal", "0x10", {NOT_TAKEN, NOT_TAKEN, NOT_TAKEN, NOT_TAKEN}},
        {"Fraction", "1e-1", {NOT_TAKEN, 0.1, 0.1, NOT_TAKEN}},
        {"Two", "2", {2.0, NOT_TAKEN, 2.0, 2.0}},
        {"MinusOne", "-1", {NOT_TAKEN, NOT_TAKEN, -1.0, NOT_TAKEN}},
        {"Empty", "", {NOT_TAKEN, NOT_TAKEN, NOT_TAKEN, NOT_TAKEN}},
        {"TrailingLetter", "5x", {NOT_TAKEN, NOT_TAKEN, NOT_TAKEN, NOT_TAKEN}},
        {"LeadingBlank", " 5", {NOT_TAKEN, NOT_TAKEN, NOT_TAKEN, NOT_TAKEN}},
    };
}

class CalvoraNumberTyping : public ::testing::TestWithParam<std::tuple<std::size_t, TypedNumber>> {};

TEST_P(CalvoraNumberTyping, TakesWhatTheStrictReaderTakesAndRefusesTheRestNamingTheRange) {
    std::size_t const kind = std::get<0>(GetParam());
    TypedNumber const& typed = std::get<1>(GetParam());
    NumberField const field = numberFields().at(kind);
    TemporaryWorkingDirectory const directory;
    ModalBoxRecorder boxes;
    MainWindow window;
    window.show();
    window.getUi().dockConfiguration->raise();
    MasterView& view = *window.getUi().treeViewConfiguration;
    ConfigurationModel& model = window.getConfigurationModel();
    std::vector<std::string> path{"RandomRequestGenerator"};
    path.insert(path.end(), field.row.begin(), field.row.end());
    QModelIndex const cell = rowAt(model, QModelIndex(), path).siblingAtColumn(1);
    ASSERT_TRUE(cell.isValid());
    double const before = field.value(model.m_generatorConfiguration);
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString const shownBefore =
        static_cast<QStyledItemDelegate*>(view.itemDelegate())->displayText(cell.data(), locale);

    QApplication::setActiveWindow(&window);
    QAbstractSpinBox* const editor = openEditor(view, cell);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, typed.typed);
    EXPECT_EQ(editor->text().toStdString(), typed.typed.toStdString());  // nothing dropped
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();

    std::optional<double> const stored = typed.stored.at(kind);
    if (stored) {
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();
        EXPECT_EQ(field.value(model.m_generatorConfiguration), *stored);
        return;
    }
    ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.describe().toStdString();
    EXPECT_EQ(boxes.boxes()[0].title, "Caught exception");
    QString fieldName = "RandomRequestGenerator";
    for (std::string const& caption : field.row) {
        fieldName += " / " + QString::fromStdString(caption);
    }
    EXPECT_EQ(boxes.boxes()[0].text.toStdString(), (fieldName + ": expected " + field.expected + ", got '" +
                                                    typed.typed + "'; it stays " + shownBefore + ".")
                                                       .toStdString());
    EXPECT_EQ(field.value(model.m_generatorConfiguration), before);
}

INSTANTIATE_TEST_SUITE_P(CalvoraNumberTyping, CalvoraNumberTyping,
                         ::testing::Combine(::testing::Range<std::size_t>(0, 4), ::testing::ValuesIn(typedNumbers())),
                         [](::testing::TestParamInfo<std::tuple<std::size_t, TypedNumber>> const& a_info) {
                             return std::string(numberFields().at(std::get<0>(a_info.param)).name) + "_" +
                                    std::get<1>(a_info.param).name;
                         });

}  // namespace
}  // namespace calvora::test
