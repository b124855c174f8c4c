/*
 * Checks the tree model that shows and edits the workbench's settings. An edit goes through
 * setData on column 1 of a row and is written to one of the model's public configuration records,
 * which the tests then read directly. Chart edits also emit a signal, behaviour edits switch the
 * process-wide assertion handling at once, and generate validates the generator's record before
 * using it. Since assertion handling outlives a model, tests that depend on it save and restore it
 * around the model.
 */
#include <gtest/gtest.h>

#include <functional>

#include <stdexcept>
#include <string>
#include <vector>

#include <QSignalSpy>

#include "testSupport/LogCapture.h"
#include "TreeTestSupport.h"
#include "base/core/AssertionChecker.h"
#include "base/core/AssertionFailedException.h"
#include "base/core/AssertionFailedLogger.h"
#include "calvora/tree/ConfigurationModel.h"
#include "scheduler/model/Request.h"

namespace calvora::test {
namespace {

// Leaves the process-wide assertion state as the tests found it.
class AssertionState {
public:
    // Declare this before the model: locals are destroyed in reverse order, so the old state is
    // then restored after the model is gone and has the last word.
    AssertionState()
        : m_enabled(base::AssertionChecker::isEnabled()), m_throwing(base::AssertionFailedException::isConnected()) {}
    ~AssertionState() {
        m_enabled ? base::AssertionChecker::enable() : base::AssertionChecker::disable();
        m_throwing ? base::AssertionFailedException::connect() : base::AssertionFailedException::disconnect();
    }
    // A copy would restore the saved state a second time, at the end of its own life.
    AssertionState(AssertionState const&) = delete;
    AssertionState& operator=(AssertionState const&) = delete;

private:
    bool m_enabled;
    bool m_throwing;
};

// Lists the direct children only, in row order, from column 0. An invalid parent index stands for
// the root and yields the sections.
std::vector<std::string> captionsBelow(QAbstractItemModel const& a_model, QModelIndex const& a_parent) {
    std::vector<std::string> captions;
    for (int row = 0; row < a_model.rowCount(a_parent); ++row) {
        captions.push_back(textOf(a_model.index(row, 0, a_parent)));
    }
    return captions;
}

// Captions are in column 0 and check boxes in column 1, so callers can pass the row index just as
// rowAt returns it. The result is that of setData, false when the model refuses the edit.
bool setCheck(QAbstractItemModel& a_model, QModelIndex const& a_row, bool a_checked) {
    return a_model.setData(a_row.siblingAtColumn(1), a_checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

TEST(TreeConfiguration, FourSectionsInTableOrder) {
    AssertionState const state;
    ConfigurationModel model;
    CheckedModel const checked(model);
    // The order is part of the check, because other lines of this test address the sections by
    // their row numbers 0 to 3.
    EXPECT_EQ(captionsBelow(model, QModelIndex()),
              (std::vector<std::string>{"Visualization", "ZQ-ImportParameters", "Behaviour",
                                        "RandomRequestGenerator"}));
    EXPECT_EQ(captionsBelow(model, model.index(0, 0)),
              (std::vector<std::string>{"mode", "colorCriterion", "sortingCriterion", "operationHeight",
                                        "highlightCriticalOperations", "showMaximumTimeLags",
                                        "showUnreferencedResources", "identifierFilter"}));
    EXPECT_EQ(captionsBelow(model, model.index(1, 0)),
              (std::vector<std::string>{"model", "importLotStatusFrozen", "importLotStatusHold",
                                        "importLotStatusRunning", "importLotStatusWait"}));
    EXPECT_EQ(captionsBelow(model, model.index(2, 0)),
              (std::vector<std::string>{"checkAssertions", "throwIfAssertionFails", "setRandomSeed",
                                        "showConstructionSteps", "showEachStep", "showIntermediateSteps"}));
    EXPECT_EQ(captionsBelow(model, model.index(3, 0)),
              (std::vector<std::string>{
                  "horizonDuration", "nmbResources", "nmbResourcesPerOperation", "nmbJobs", "nmbOperationChains",
                  "nmbParallelOperationChains", "operationChainLength", "jobWeight", "jobNmbItems",
                  "nmbBatchFamilies", "familyMaxNmbJobsPerBatch", "familyMaxNmbItemsPerBatch",
                  "batchingProbability", "nmbSetupFamilies", "setupDuration", "setupDurationBetweenSameFamily",
                  "setupProbability", "processingDuration", "jobInitiationDate", "jobReleaseDate",
                  "resourceAvailabilityDate", "nmbUnavailabilityPeriods", "unavailabilityPeriodDuration",
                  "durationBetweenUnavailabilities", "addDueDates", "dueDateFactor", "acquireResources",
                  "timeLagProbability", "timeLagsNmbPerOperation", "timeLagViolationCost", "timeLagOffset",
                  "timeLagMaximumFactor", "timeLagUltimateFactor", "nmbTargets", "nmbTargetsPerOperation",
                  "targetAlpha", "volumePerTargetContribution", "targetRequestedVolume",
                  "targetContributionUniformForSameJob", "ObjectiveFunction", "Parameters"}));
    // A range row shows both of its ends together in column 1, while each end has a child row, min
    // and max, with its single value.
    EXPECT_EQ(textOf(rowAt(model, QModelIndex(), {"RandomRequestGenerator", "nmbResources"}).siblingAtColumn(1)),
              "[8, 10]");
    EXPECT_EQ(textOf(rowAt(model, QModelIndex(), {"RandomRequestGenerator", "nmbJobs", "max"}).siblingAtColumn(1)),
              "25");
    EXPECT_EQ(textOf(rowAt(model, QModelIndex(), {"Visualization", "mode"}).siblingAtColumn(1)), "Resources");
    EXPECT_EQ(textOf(rowAt(model, QModelIndex(), {"ZQ-ImportParameters", "model"}).siblingAtColumn(1)),
              "SimplifiedWithBatching");
    // The items held as members must be the very objects found through the index, not equal
    // copies, so that code using either way reaches the same row.
    EXPECT_EQ(model.m_visualizationItem.get(), model.getItem(model.index(0, 0)));
    EXPECT_EQ(model.m_zqAdapterParametersItem.get(), model.getItem(model.index(1, 0)));
    EXPECT_EQ(model.m_behaviourItem.get(), model.getItem(model.index(2, 0)));
}

TEST(TreeConfiguration, RecordsStartWithTheirDefaults) {
    AssertionState const state;
    ConfigurationModel const model;
    generator::RandomRequestGeneratorConfiguration const& generator = model.m_generatorConfiguration;
    EXPECT_EQ(generator.m_nmbResources.m_min, 8u);
    EXPECT_EQ(generator.m_nmbJobs.m_max, 25u);
    EXPECT_EQ(generator.m_setupDuration.m_max, base::Duration(10));
    EXPECT_EQ(generator.m_jobInitiationDate.m_max, base::PointInTime(50));
    // Both ends are infinite, so by default the horizon is unbounded.
    EXPECT_EQ(generator.m_horizonDuration.m_min, base::Duration::infinity());
    EXPECT_EQ(generator.m_horizonDuration.m_max, base::Duration::infinity());
    // This range has no caption in the section's list above, so its defaults are checked in the
    // record alone.
    EXPECT_EQ(generator.m_operationScore.m_min, 1.0);
    EXPECT_EQ(generator.m_operationScore.m_max, 4.0);
    EXPECT_EQ(generator.m_targetAlpha.m_min, -5.0);
    EXPECT_EQ(generator.m_timeLagProbability, 0.1);
    EXPECT_FALSE(generator.m_addDueDates);
    EXPECT_FALSE(generator.m_acquireResources);
    EXPECT_TRUE(generator.m_targetContributionUniformForSameJob);
    EXPECT_TRUE(generator.m_objectiveFunction == scheduler::ObjectiveFunction());

    using drawer::VisualizationConfiguration;
    VisualizationConfiguration const& chart = model.m_visualizationConfiguration;
    EXPECT_EQ(chart.m_mode, VisualizationConfiguration::Mode::Resources);
    EXPECT_EQ(chart.m_colorCriterion, VisualizationConfiguration::ColorCriterion::Job);
    EXPECT_EQ(chart.m_sortingCriterion, VisualizationConfiguration::SortingCriterion::Index);
    EXPECT_EQ(chart.m_operationHeight, VisualizationConfiguration::OperationHeight::Uniform);
    EXPECT_FALSE(chart.m_highlightCriticalOperations);
    EXPECT_TRUE(chart.m_showMaximumTimeLags);
    EXPECT_FALSE(chart.m_showUnreferencedResources);
    EXPECT_TRUE(chart.m_identifierFilter.empty());

    zqAdapter::Parameters const& import = model.m_zqAdapterParameters;
    EXPECT_EQ(import.model, zqAdapter::Parameters::Model::SimplifiedWithBatching);
    EXPECT_TRUE(import.importLotStatusFrozen);
    EXPECT_TRUE(import.importLotStatusRunning);
    EXPECT_TRUE(import.importLotStatusWait);
    EXPECT_FALSE(import.importLotStatusHold);

    BehaviourConfiguration const& behaviour = model.m_behaviourConfiguration;
    // Throwing is on while checking is off. A failed assertion therefore throws only after
    // checkAssertions has been switched on, as the test of the behaviour flags shows.
    EXPECT_FALSE(behaviour.checkAssertions);
    EXPECT_TRUE(behaviour.throwIfAssertionFails);
    EXPECT_FALSE(behaviour.setRandomSeed);
    EXPECT_FALSE(behaviour.showConstructionSteps);
    EXPECT_FALSE(behaviour.showEachStep);
    EXPECT_FALSE(behaviour.showIntermediateSteps);
}

TEST(TreeConfiguration, OnlyChartEditsTellTheChart) {
    AssertionState const state;
    ConfigurationModel model;
    CheckedModel const checked(model);
    // The spy counts emissions from here on. The filter edit brings the count to 1, and it has to
    // stay there through all the edits that follow.
    QSignalSpy const chart(&model, &ConfigurationModel::visualizationConfigurationChanged);

    QModelIndex const filter = rowAt(model, QModelIndex(), {"Visualization", "identifierFilter"}).siblingAtColumn(1);
    EXPECT_TRUE(model.setData(filter, QString("J1"), Qt::EditRole));
    EXPECT_EQ(chart.count(), 1);
    EXPECT_EQ(model.m_visualizationConfiguration.m_identifierFilter, "J1");

    QModelIndex const jobsMin = rowAt(model, QModelIndex(), {"RandomRequestGenerator", "nmbJobs", "min"});
    // Written straight into the generator's record, without telling the chart.
    EXPECT_TRUE(model.setData(jobsMin.siblingAtColumn(1), 3u, Qt::EditRole));
    EXPECT_EQ(model.m_generatorConfiguration.m_nmbJobs.m_min, 3u);
    EXPECT_TRUE(setCheck(model, rowAt(model, QModelIndex(), {"ZQ-ImportParameters", "importLotStatusHold"}), true));
    EXPECT_TRUE(model.m_zqAdapterParameters.importLotStatusHold);
    // Whatever the setting was before, at least the second call changes it. Neither call may be
    // reported as a change of the chart's configuration.
    GlobalConfiguration::instance().setUseRawSeconds(false);
    GlobalConfiguration::instance().setUseRawSeconds(true);
    EXPECT_EQ(chart.count(), 1);
    EXPECT_FALSE(base::AssertionChecker::isEnabled());
}

TEST(TreeConfiguration, BehaviourFlagsTakeEffectAtOnce) {
    AssertionState const state;
    testSupport::LogCapture const log;
    ConfigurationModel model;
    // A new model brings the process in line with its default flags: checking off, throwing
    // connected. The logger is connected as well, independently of these two flags.
    EXPECT_FALSE(base::AssertionChecker::isEnabled());
    EXPECT_TRUE(base::AssertionFailedException::isConnected());
    EXPECT_TRUE(base::AssertionFailedLogger::isConnected());

    QModelIndex const check = rowAt(model, QModelIndex(), {"Behaviour", "checkAssertions"});
    ASSERT_TRUE(setCheck(model, check, true));
    EXPECT_TRUE(base::AssertionChecker::isEnabled());
    // The failed assertion is both logged and thrown. The number of entries is kept so that the
    // next failure can be recognised by the growth of the log.
    EXPECT_THROW(BASE_ASSERT(1 + 1 == 3), base::AssertionFailedException);
    std::size_t const logged = log.entries().size();
    EXPECT_GT(logged, 0u);

    // With throwing off, a failed assertion returns to its caller and execution goes on, but it
    // must still leave a record in the log.
    ASSERT_TRUE(setCheck(model, rowAt(model, QModelIndex(), {"Behaviour", "throwIfAssertionFails"}), false));
    EXPECT_FALSE(base::AssertionFailedException::isConnected());
    EXPECT_NO_THROW(BASE_ASSERT(1 + 1 == 3));
    EXPECT_GT(log.entries().size(), logged);

    ASSERT_TRUE(setCheck(model, check, false));
    EXPECT_FALSE(base::AssertionChecker::isEnabled());
    ASSERT_TRUE(setCheck(model, rowAt(model, QModelIndex(), {"Behaviour", "setRandomSeed"}), true));
    EXPECT_TRUE(model.m_behaviourConfiguration.setRandomSeed);
    // Switching checking off and editing an unrelated flag must not connect throwing again:
    // throwIfAssertionFails is still unchecked.
    EXPECT_FALSE(base::AssertionFailedException::isConnected());
}

TEST(TreeConfiguration, GenerateUsesTheSettings) {
    AssertionState const state;
    ConfigurationModel model;
    // Equal ends leave the generator no choice, so the number of jobs is exactly 4 although the
    // other settings are random ranges. The record is changed directly here, without going through
    // a row.
    model.m_generatorConfiguration.m_nmbJobs = {4, 4};
    scheduler::Request const request = model.generate();
    EXPECT_EQ(request.m_scenario.m_jobs.size(), 4u);

    QModelIndex const jobsMin = rowAt(model, QModelIndex(), {"RandomRequestGenerator", "nmbJobs", "min"});
    // The row accepts a minimum of 5 above the maximum of 4, since the ends are edited one after
    // the other and may be reversed for a while. The pair is checked only when generate is called.
    ASSERT_TRUE(model.setData(jobsMin.siblingAtColumn(1), 5u, Qt::EditRole));
    try {
        model.generate();
        ADD_FAILURE() << "no error";
    } catch (std::runtime_error const& error) {
        EXPECT_STREQ(error.what(), "RandomRequestGenerator / nmbJobs: Maximum must not be smaller than minimum.");
    }
    // The refusal leaves the settings as entered, neither swapped nor clamped, and the row goes on
    // showing them as [5, 4] for the user to correct.
    EXPECT_EQ(model.m_generatorConfiguration.m_nmbJobs.m_min, 5u);
    EXPECT_EQ(model.m_generatorConfiguration.m_nmbJobs.m_max, 4u);
    EXPECT_EQ(model.m_generatorConfiguration.m_operationScore.m_max, 4.0);
    EXPECT_EQ(textOf(rowAt(model, QModelIndex(), {"RandomRequestGenerator", "nmbJobs"}).siblingAtColumn(1)), "[5, 4]");
}

// A range whose maximum lies below its minimum is refused naming its row, of
// every value type the ranges have.
TEST(TreeConfiguration, AReversedRangeIsRefusedNamingItsRow) {
    using Configuration = generator::RandomRequestGeneratorConfiguration;
    // Pairs the caption expected in the message with a function that puts the matching range in
    // the wrong order.
    struct Case {
        char const* row;
        std::function<void(Configuration&)> reverse;
    };
    // Covers counts, floating-point numbers, durations and points in time, each with a maximum
    // just below or clearly below its minimum.
    std::vector<Case> const cases = {
        {"nmbResourcesPerOperation", [](Configuration& a_c) { a_c.m_nmbResourcesPerOperation = {2, 1}; }},
        {"jobWeight", [](Configuration& a_c) { a_c.m_jobWeight = {1.0, 0.5}; }},
        {"processingDuration",
         [](Configuration& a_c) { a_c.m_processingDuration = {base::Duration(9), base::Duration(8)}; }},
        {"resourceAvailabilityDate",
         [](Configuration& a_c) { a_c.m_resourceAvailabilityDate = {base::PointInTime(9), base::PointInTime(8)}; }},
        {"timeLagUltimateFactor", [](Configuration& a_c) { a_c.m_timeLagUltimateFactor = {2.0, 1.0}; }},
    };
    for (Case const& reversed : cases) {
        // A new model for each case leaves a single range reversed, so the message can name no
        // other row.
        ConfigurationModel model;
        reversed.reverse(model.m_generatorConfiguration);
        try {
            model.generate();
            ADD_FAILURE() << reversed.row << ": no error";
        } catch (std::runtime_error const& error) {
            EXPECT_EQ(std::string(error.what()), std::string("RandomRequestGenerator / ") + reversed.row +
                                                     ": Maximum must not be smaller than minimum.");
        }
    }
}

// The generator draws counts up to 2147483647, as far as the rows' editors
// take them; a count past that (as a state file may hold, up to 4294967295)
// is refused naming the row, the end and the value, before anything is
// generated; 2147483647 passes the check.
TEST(TreeConfiguration, EveryGeneratorCountPastTheLargestDrawnIsRefusedNamingIt) {
    // Collected from the tree instead of written out, so a count range added later is tested as
    // well.
    std::vector<std::string> counts;
    {
        ConfigurationModel const model;
        QModelIndex const generator = rowAt(model, QModelIndex(), {"RandomRequestGenerator"});
        for (int row = 0; row < model.rowCount(generator); ++row) {
            QModelIndex const range = model.index(row, 0, generator);
            // A count range has exactly two children, and the value of its second one, max, is an
            // unsigned integer. This picks nmbJobs but leaves out jobWeight, whose ends are
            // floating-point numbers, and rows without children.
            if (model.rowCount(range) == 2 &&
                model.index(1, 1, range).data(Qt::EditRole).userType() == QMetaType::UInt) {
                counts.push_back(textOf(range));
            }
        }
    }
    // Guards the search itself: if it found too few rows, or none, the loop below would pass
    // without testing them.
    EXPECT_EQ(counts.size(), 15u) << testing::PrintToString(counts);
    for (std::string const& caption : counts) {
        for (char const* const end : {"min", "max"}) {
            SCOPED_TRACE(caption + " " + end);
            ConfigurationModel model;
            QModelIndex const value = rowAt(model, QModelIndex(), {"RandomRequestGenerator", caption, end}).siblingAtColumn(1);
            ASSERT_TRUE(model.setData(value, 2147483647U, Qt::EditRole));
            // Calls the check alone, as generating with counts of this size would not be
            // practical. It looks at each end by itself: nmbJobs with a minimum of 2147483647 and
            // a maximum of 25 passes here, although generate would refuse the reversed range.
            EXPECT_NO_THROW(ConfigurationModel::checkGeneratorCounts(model.m_generatorConfiguration));
            // The largest 32-bit unsigned value. The model stores it without complaint, so
            // generate has to catch it.
            ASSERT_TRUE(model.setData(value, 4294967295U, Qt::EditRole));
            try {
                model.generate();
                ADD_FAILURE() << "no error";
            } catch (std::runtime_error const& error) {
                // For the min end the range is reversed too, as with 4294967295 above a maximum of
                // 25. Getting this message shows that the size of the counts is checked before the
                // order of the ends.
                EXPECT_EQ(std::string(error.what()), "RandomRequestGenerator: " + caption + " " + end +
                                                         " 4294967295 is larger than 2147483647, the largest count "
                                                         "the generator draws.");
            }
        }
    }
}

}  // namespace
}  // namespace calvora::test
