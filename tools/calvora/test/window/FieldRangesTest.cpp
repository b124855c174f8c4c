// Every number field of the workbench's trees takes the range its own rule
// allows, the rule that would refuse the value later (the request's
// validation at Calculate, the generator's checks at Create Random), and its
// type's range where it has no rule of its own: a value just inside is
// stored, one just outside is refused in the box naming the field and that
// range, typed with key events into the real editor. A value the field holds
// outside its range (a new element's default) is shown as it is and kept
// without a box when the editor is left unchanged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDockWidget>
#include <QLocale>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTest>

#include "../ModelRows.h"
#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "calvora/GlobalConfiguration.h"
#include "calvora/shell/MainWindow.h"
#include "scheduler/model/Request.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

enum class Tree { Explorer, Configuration, Parameters, ObjectiveFunction };

// A number field, a text just inside its range with the value stored, and a
// text just outside it with the range the box names.
struct FieldRange {
    char const* name;
    Tree tree;
    std::vector<std::string> row;  // below "Request" in the Explorer, from the top elsewhere
    QString inside;
    double stored;
    QString outside;
    QString expected;
    bool rawSeconds = false;  // points in time and durations as numbers of seconds
};

void PrintTo(FieldRange const& a_field, std::ostream* a_stream) { *a_stream << a_field.name; }

// One element of every list whose fields have a rule of their own.
scheduler::Request requestWithEveryElement() {
    scheduler::Request request;
    request.m_scenario.m_resources.resize(1);
    scheduler::Job job;
    job.m_identifier = "J0";
    job.m_operations.resize(2);
    job.m_operations[0].m_processingDuration = base::Duration(5);
    job.m_operations[0].m_resources.emplace_back(0, false);
    job.m_operations[0].m_successorOperations.push_back(1);
    scheduler::TargetContribution contribution;
    contribution.m_volume = 1.0;
    job.m_operations[0].m_targetContributions.push_back(contribution);
    scheduler::MaximumTimeLag timeLag;
    timeLag.m_startDate = base::PointInTime(0);
    timeLag.m_endOperationIndex = 1;
    job.m_maximumTimeLags.push_back(timeLag);
    request.m_scenario.m_jobs.push_back(job);
    scheduler::BatchFamily family;
    family.m_maxNmbJobsPerBatch = 2;
    family.m_maxNmbItemsPerBatch = 2;
    request.m_scenario.m_batchFamilies.push_back(family);
    request.m_scenario.m_targetDemand.m_targets.resize(1);
    return request;
}

// A window showing requestWithEveryElement, and typing into its trees.
class FieldWindow {
public:
    FieldWindow() {
        m_window.show();
        m_window.setRequest(requestWithEveryElement());
        m_window.getUi().dockParameters->show();
        m_window.getUi().dockObjectiveFunction->show();
        QApplication::setActiveWindow(&m_window);
    }

    // The value cell of the field's row, its dock raised.
    QModelIndex cellOf(Tree a_tree, std::vector<std::string> const& a_row) {
        Ui_MainWindow& ui = m_window.getUi();
        switch (a_tree) {
            case Tree::Explorer:
                ui.dockExplorer->raise();
                m_view = ui.treeViewExplorer;
                return rowAt(m_window.getMasterModel(), m_window.getMasterModel().getRequestModelIndex(), a_row)
                    .siblingAtColumn(1);
            case Tree::Configuration:
                ui.dockConfiguration->raise();
                m_view = ui.treeViewConfiguration;
                return rowAt(m_window.getConfigurationModel(), QModelIndex(), a_row).siblingAtColumn(1);
            case Tree::Parameters:
                ui.dockParameters->raise();
                m_view = ui.parametersView;
                return rowAt(m_window.getParametersModel(), QModelIndex(), a_row).siblingAtColumn(1);
            case Tree::ObjectiveFunction:
                ui.dockObjectiveFunction->raise();
                m_view = ui.objectiveFunctionView;
                return rowAt(m_window.getObjectiveFunctionModel(), QModelIndex(), a_row).siblingAtColumn(1);
        }
        return QModelIndex();
    }

    // Opens the cell's editor as a user does; null when it is no number editor.
    QAbstractSpinBox* open(QModelIndex const& a_cell) { return openEditor(*m_view, a_cell); }

    // Types the text over the editor's and confirms it with Enter.
    void type(QModelIndex const& a_cell, QString const& a_text) {
        QAbstractSpinBox* const editor = open(a_cell);
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, a_text);
        ASSERT_EQ(editor->text(), a_text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // The cell as the view shows it.
    QString shown(QModelIndex const& a_cell) const {
        QLocale locale = QLocale::c();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return static_cast<QStyledItemDelegate*>(m_view->itemDelegate())->displayText(a_cell.data(), locale);
    }

    TemporaryWorkingDirectory m_directory;
    ModalBoxRecorder m_boxes;
    MainWindow m_window;
    MasterView* m_view = nullptr;
};

// The captions of the cell's row and the rows above it, as a refusal names the field.
QString fieldName(QModelIndex const& a_cell) {
    QStringList captions;
    for (QModelIndex row = a_cell.siblingAtColumn(0); row.isValid(); row = row.parent()) {
        captions.prepend(row.data(Qt::DisplayRole).toString());
    }
    return captions.join(QStringLiteral(" / "));
}

class CalvoraFieldRanges : public ::testing::TestWithParam<FieldRange> {};

TEST_P(CalvoraFieldRanges, TakeAValueJustInsideAndRefuseOneJustOutsideNamingTheRange) {
    FieldRange const& field = GetParam();
    FieldWindow window;
    GlobalConfiguration::instance().setUseRawSeconds(field.rawSeconds);
    QModelIndex const cell = window.cellOf(field.tree, field.row);
    ASSERT_TRUE(cell.isValid());
    QVariant const before = cell.data(Qt::EditRole);
    QString const shownBefore = window.shown(cell);

    window.type(cell, field.outside);
    ASSERT_EQ(window.m_boxes.boxes().size(), 1u) << window.m_boxes.describe().toStdString();
    EXPECT_EQ(window.m_boxes.boxes()[0].title, "Caught exception");
    EXPECT_EQ(window.m_boxes.boxes()[0].text.toStdString(),
              (fieldName(cell) + ": expected " + field.expected + ", got '" + field.outside + "'; it stays " +
               shownBefore + ".")
                  .toStdString());
    EXPECT_EQ(cell.data(Qt::EditRole), before);

    window.m_boxes.clear();
    window.type(cell, field.inside);
    EXPECT_TRUE(window.m_boxes.boxes().empty()) << window.m_boxes.describe().toStdString();
    EXPECT_EQ(cell.data(Qt::EditRole).toDouble(), field.stored);
    GlobalConfiguration::instance().setUseRawSeconds(true);
}

QString const LARGEST = QStringLiteral("1.7976931348623157e+308");
QString const FROM_ONE = QStringLiteral("a whole number from 1 to 4294967295");

std::vector<FieldRange> fieldRanges() {
    std::string const sa = "SimulatedAnnealingParameters";
    std::vector<std::string> const contribution{"Scenario", "Jobs", "#0", "Operations", "#0", "TargetContributions",
                                                "#0"};
    std::vector<std::string> const timeLag{"Scenario", "Jobs", "#0", "MaximumTimeLags", "#0"};
    auto const below = [](std::vector<std::string> a_row, char const* a_field) {
        a_row.push_back(a_field);
        return a_row;
    };
    Tree const e = Tree::Explorer;
    Tree const c = Tree::Configuration;
    return {
        // The request's parameters and objective function.
        {"NmbInitialSolutions", e, {"Parameters", "nmbInitialSolutions"}, "1", 1.0, "0", FROM_ONE},
        {"MaxNmbThreads", e, {"Parameters", "maxNmbThreads"}, "1", 1.0, "0", FROM_ONE},
        {"RelativeRclSize", e, {"Parameters", "ConstructionHeuristicParameters", "relativeRCLSize"}, "1", 1.0,
         "1.0000001", "a number from 0 to 1"},
        {"TournamentSize", e, {"Parameters", "ConstructionHeuristicParameters", "tournamentSize"}, "1", 1.0, "0",
         FROM_ONE},
        {"GrowthFactor", e, {"Parameters", "HillClimbingParameters", "growthFactor"}, "1", 1.0, "0.9999999",
         "a number from 1 to " + LARGEST},
        {"RelativeIterationLimit", e, {"Parameters", "HillClimbingParameters", "relativeIterationLimit"}, "1", 1.0,
         "0", FROM_ONE},
        {"InitialTemperatureNmbSamples", e, {"Parameters", sa, "initialTemperatureNmbSamples"}, "1", 1.0, "0",
         FROM_ONE},
        {"InitialTemperatureQuantile", e, {"Parameters", sa, "initialTemperatureQuantile"}, "1", 1.0, "1.0000001",
         "a number from 0 to 1"},
        {"CoolingFactorBelowOne", e, {"Parameters", sa, "coolingFactor"}, "0.9999999", 0.9999999, "1",
         "a number above 0, below 1"},
        {"CoolingFactorAboveZero", e, {"Parameters", sa, "coolingFactor"}, "1e-300", 1e-300, "0",
         "a number above 0, below 1"},
        {"CriterionWeight", e, {"ObjectiveFunction", "Makespan", "weight"}, "0", 0.0, "-1e-300",
         "a number from 0 to " + LARGEST},
        // The scenario's elements.
        {"InitiationDate", e, {"Scenario", "Jobs", "#0", "initiationDate"}, "0", 0.0, "-1",
         "a whole number from 0 to 2147483647", true},
        {"ProcessingDuration", e, {"Scenario", "Jobs", "#0", "Operations", "#0", "processingDuration"}, "2147483646",
         2147483646.0, "2147483647", "a whole number from 0 to 2147483646", true},
        {"TargetIndex", e, below(contribution, "targetIndex"), "4294967294", 4294967294.0, "4294967295",
         "a whole number from 0 to 4294967294"},
        {"ContributionVolume", e, below(contribution, "volume"), "1e-300", 1e-300, "0",
         "a number above 0, at most " + LARGEST},
        {"TimeLagStartDate", e, below(timeLag, "startDate"), "0", 0.0, "-1", "a whole number from 0 to 2147483647",
         true},
        {"EndOperationIndex", e, below(timeLag, "endOperationIndex"), "4294967294", 4294967294.0, "4294967295",
         "a whole number from 0 to 4294967294"},
        {"ViolationCost", e, below(timeLag, "violationCost"), "1e-300", 1e-300, "0",
         "a number above 0, at most " + LARGEST},
        {"MaxNmbJobsPerBatch", e, {"Scenario", "BatchFamilies", "#0", "maxNmbJobsPerBatch"}, "1", 1.0, "0",
         FROM_ONE},
        {"MaxNmbItemsPerBatch", e, {"Scenario", "BatchFamilies", "#0", "maxNmbItemsPerBatch"}, "1", 1.0, "0",
         FROM_ONE},
        {"TargetWeight", e, {"Scenario", "TargetDemand", "Targets", "#0", "weight"}, "1e-300", 1e-300, "0",
         "a number above 0, at most " + LARGEST},
        {"InitialVolume", e, {"Scenario", "TargetDemand", "Targets", "#0", "initialVolume"}, "0", 0.0, "-1e-300",
         "a number from 0 to " + LARGEST},
        {"RequestedVolume", e, {"Scenario", "TargetDemand", "Targets", "#0", "requestedVolume"}, "1e-300", 1e-300,
         "0", "a number above 0, at most " + LARGEST},
        // Fields without a rule of their own: their type's range.
        {"NmbItems", e, {"Scenario", "Jobs", "#0", "nmbItems"}, "4294967295", 4294967295.0, "4294967296",
         "a whole number from 0 to 4294967295"},
        {"JobWeight", e, {"Scenario", "Jobs", "#0", "weight"}, "-" + LARGEST, -1.7976931348623157e+308, "-1e309",
         "a number from -" + LARGEST + " to " + LARGEST},
        {"ReleaseDate", e, {"Scenario", "Jobs", "#0", "releaseDate"}, "-2147483648", -2147483648.0, "-2147483649",
         "a whole number from -2147483648 to 2147483647", true},
        // The generator's settings, its parameters among them.
        {"GeneratorCount", c, {"RandomRequestGenerator", "nmbJobs", "max"}, "2147483647", 2147483647.0,
         "2147483648", "a whole number from 0 to 2147483647"},
        {"TimeLagsNmbPerOperationMin", c, {"RandomRequestGenerator", "timeLagsNmbPerOperation", "min"}, "1", 1.0,
         "0", "a whole number from 1 to 2147483647"},
        // Its maximum has no rule of its own: a count the generator draws.
        {"TimeLagsNmbPerOperationMax", c, {"RandomRequestGenerator", "timeLagsNmbPerOperation", "max"}, "0", 0.0,
         "2147483648", "a whole number from 0 to 2147483647"},
        {"TimeLagViolationCost", c, {"RandomRequestGenerator", "timeLagViolationCost", "min"}, "0", 0.0, "-1e-300",
         "a number from 0 to " + LARGEST},
        {"TimeLagMaximumFactor", c, {"RandomRequestGenerator", "timeLagMaximumFactor", "min"}, "0", 0.0, "-1e-300",
         "a number from 0 to " + LARGEST},
        {"TimeLagUltimateFactor", c, {"RandomRequestGenerator", "timeLagUltimateFactor", "min"}, "0", 0.0,
         "-1e-300", "a number from 0 to " + LARGEST},
        {"GeneratorInitiationDate", c, {"RandomRequestGenerator", "jobInitiationDate", "min"}, "0", 0.0, "-1",
         "a whole number from 0 to 2147483647", true},
        {"BatchingProbability", c, {"RandomRequestGenerator", "batchingProbability"}, "1", 1.0, "1.0000001",
         "a number from 0 to 1"},
        {"HorizonSeconds", c, {"RandomRequestGenerator", "horizonDuration", "max"}, "2147483647", 2147483647.0,
         "2147483648", "a whole number from 0 to 2147483647"},
        {"GeneratorCoolingFactor", c, {"RandomRequestGenerator", "Parameters", sa, "coolingFactor"}, "0.9999999",
         0.9999999, "1", "a number above 0, below 1"},
        {"GeneratorTargetAlpha", c, {"RandomRequestGenerator", "targetAlpha", "min"}, "-" + LARGEST,
         -1.7976931348623157e+308, "-1e309", "a number from -" + LARGEST + " to " + LARGEST},
        // The docks of a parameter set and an objective function.
        {"DockMaxNmbThreads", Tree::Parameters, {"Parameters", "maxNmbThreads"}, "1", 1.0, "0", FROM_ONE},
        {"DockCriterionWeight", Tree::ObjectiveFunction, {"ObjectiveFunction", "Makespan", "weight"}, "0", 0.0,
         "-1e-300", "a number from 0 to " + LARGEST},
    };
}

INSTANTIATE_TEST_SUITE_P(CalvoraFieldRanges, CalvoraFieldRanges, ::testing::ValuesIn(fieldRanges()),
                         [](::testing::TestParamInfo<FieldRange> const& a_info) { return a_info.param.name; });

// A new element's default can lie outside a field's range (a time lag's end
// is no operation yet, a contribution has no volume): its editor shows the
// value held, not one cut to the range, and leaving it unchanged keeps the
// value without a box.
TEST(CalvoraFieldRanges, AHeldValueOutsideTheRangeIsShownAndKeptWhenLeftUnchanged) {
    scheduler::Request request = requestWithEveryElement();
    request.m_scenario.m_jobs[0].m_maximumTimeLags[0].m_endOperationIndex = scheduler::INVALID_INDEX;
    request.m_scenario.m_jobs[0].m_operations[0].m_targetContributions[0].m_volume = 0.0;
    FieldWindow window;
    window.m_window.setRequest(request);
    struct Held {
        std::vector<std::string> row;
        QString shown;
        QVariant value;
    };
    for (Held const& held :
         {Held{{"Scenario", "Jobs", "#0", "MaximumTimeLags", "#0", "endOperationIndex"}, "4294967295",
               QVariant(4294967295u)},
          Held{{"Scenario", "Jobs", "#0", "Operations", "#0", "TargetContributions", "#0", "volume"}, "0.0000000",
               QVariant(0.0)}}) {
        SCOPED_TRACE(held.row.back());
        QModelIndex const cell = window.cellOf(Tree::Explorer, held.row);
        QAbstractSpinBox* const editor = window.open(cell);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), held.shown);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.m_boxes.boxes().empty()) << window.m_boxes.describe().toStdString();
        EXPECT_EQ(cell.data(Qt::EditRole), held.value);
    }
    EXPECT_FALSE(window.m_window.isRequestChanged());
}

}  // namespace
}  // namespace calvora::test
