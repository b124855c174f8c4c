/*
 * Checks how a range with a minimum and a maximum appears in the tree: one row that sums up both
 * bounds and two editable rows beneath it. The setup binds four ranges of different value types to
 * one configuration, so edits write straight into it and the summary follows.
 */
#include <gtest/gtest.h>

#include <string>

#include "TreeTestSupport.h"
#include "calvora/tree/ItemFactory.h"
#include "generator/RandomRequestGeneratorConfiguration.h"

namespace calvora::test {
namespace {

using Configuration = generator::RandomRequestGeneratorConfiguration;

// The generator's ranges, under a bare model as the configuration model will hold them.
class TreeRangeItem : public ::testing::Test {
protected:
    void SetUp() override {
        // Infinite bounds are the special case: the summary says INF, while the rows below show
        // the underlying number.
        m_configuration.m_horizonDuration = {base::Duration::infinity(), base::Duration::infinity()};
        m_configuration.m_jobInitiationDate = {base::PointInTime(0), base::PointInTime(3600)};
        m_configuration.m_jobWeight = {0.1, 2.5};
        m_configuration.m_nmbJobs = {2, 5};
        auto const& root = m_model.getRoot();
        ItemFactory::addItemsForRange(root, "horizonDuration", m_configuration, &Configuration::m_horizonDuration);
        ItemFactory::addItemsForRange(root, "jobInitiationDate", m_configuration, &Configuration::m_jobInitiationDate);
        ItemFactory::addItemsForRange(root, "jobWeight", m_configuration, &Configuration::m_jobWeight);
        ItemFactory::addItemsForRange(root, "nmbJobs", m_configuration, &Configuration::m_nmbJobs);
    }

    Configuration m_configuration;
    TestModel m_model;
    CheckedModel m_checked{m_model};
};

TEST_F(TreeRangeItem, Rows) {
    // The trailing E stands at the bounds and not at the range itself, which can be changed just
    // through its two children.
    EXPECT_EQ(dumpRows(m_model, QModelIndex()), R"(horizonDuration | [INF, INF] |
  min | 2147483647 | E
  max | 2147483647 | E
jobInitiationDate | [0, 3600] |
  min | 0 | E
  max | 3600 | E
jobWeight | [0.1, 2.5] |
  min | 0.1 | E
  max | 2.5 | E
nmbJobs | [2, 5] |
  min | 2 | E
  max | 5 | E
)");
    EXPECT_FALSE(m_model.getItem(m_model.index(0, 0))->isEditable());
}

TEST_F(TreeRangeItem, PointInTimeTextStaysInSeconds) {
    RawSeconds const dates(false);
    QModelIndex const range = m_model.index(1, 0);
    EXPECT_EQ(textOf(range.siblingAtColumn(1)), "[0, 3600]");
    // With raw seconds off, the bound turns into a date while the summary keeps its seconds. The
    // infinite duration stays a number in either mode.
    EXPECT_EQ(m_model.index(1, 1, range).data(), QVariant(QDateTime::fromSecsSinceEpoch(3600)));
    EXPECT_EQ(m_model.index(1, 1, m_model.index(0, 0)).data(), QVariant(2147483647));
}

TEST_F(TreeRangeItem, MaximumBelowMinimumAccepted) {
    QModelIndex const range = m_model.index(3, 0);
    // The minimum is 2, so a maximum of 1 turns the range round. It is stored as given, neither
    // swapped nor clamped, and the summary shows "[2, 1]".
    EXPECT_TRUE(m_model.setData(m_model.index(1, 1, range), 1, Qt::EditRole));
    EXPECT_EQ(m_configuration.m_nmbJobs.m_max, 1u);
    EXPECT_EQ(textOf(range.siblingAtColumn(1)), "[2, 1]");
    EXPECT_EQ(textOf(m_model.index(2, 1)), "[0.1, 2.5]");
}

}  // namespace
}  // namespace calvora::test
