/*
 * Builds the rows for the scheduler's parameters and objective function with the item factory and
 * checks their layout, their text and the way edits travel. A local struct is bound to rows under
 * the root of an empty model; setData on column 1 writes into that struct, and reading a row
 * fetches its present value. The struct must therefore stay alive for as long as the rows are
 * read. Rows that group others can show a summary of them in column 1, made anew when read.
 */
#include <gtest/gtest.h>

#include <string>

#include "TreeTestSupport.h"
#include "calvora/tree/ItemFactory.h"
#include "scheduler/model/ObjectiveFunction.h"
#include "scheduler/model/Parameters.h"

namespace calvora::test {
namespace {

// The standalone trees, under a bare model as their models will hold them.
class TreeParameters : public ::testing::Test {
protected:
    TestModel m_model;
    CheckedModel m_checked{m_model};
};

TEST_F(TreeParameters, ParametersRows) {
    scheduler::Parameters parameters;
    ItemFactory::createItemImpl(m_model.getRoot(), ItemFactory::refs::ParametersRef(parameters), parameters);
    QModelIndex const root = m_model.index(0, 0);
    EXPECT_EQ(textOf(root), "Parameters");
    EXPECT_EQ(textOf(root.siblingAtColumn(1)), "");
    EXPECT_EQ(m_model.rowCount(root), 9);
    EXPECT_EQ(m_model.rowCount(rowAt(m_model, root, {"ConstructionHeuristicParameters"})), 3);
    EXPECT_EQ(m_model.rowCount(rowAt(m_model, root, {"HillClimbingParameters"})), 6);
    EXPECT_EQ(m_model.rowCount(rowAt(m_model, root, {"SimulatedAnnealingParameters"})), 6);
    EXPECT_EQ(textOf(m_model.index(8, 0, root)), "randomSeed");

    // The path leads to column 0, where the captions and children are; the value sits beside it in
    // column 1.
    QModelIndex const strategy = rowAt(m_model, root, {"HillClimbingParameters", "strategy"}).siblingAtColumn(1);
    EXPECT_EQ(m_model.getItem(strategy)->getEnumerationValues(),
              (QStringList{"BestImprovement", "FirstImprovement", "Stochastic"}));
    // An enumeration is set by its position in the list above, so 0 picks BestImprovement.
    EXPECT_TRUE(m_model.setData(strategy, 0, Qt::EditRole));
    EXPECT_EQ(parameters.m_hillClimbingParameters.m_strategy, scheduler::HillClimbingParameters::Strategy::BestImprovement);
    QModelIndex const resequencing =
        rowAt(m_model, root, {"SimulatedAnnealingParameters", "performResequencing"}).siblingAtColumn(1);
    // Bools are edited through the check state, where 0 is Qt::Unchecked.
    EXPECT_TRUE(m_model.setData(resequencing, 0, Qt::CheckStateRole));
    EXPECT_FALSE(parameters.m_simulatedAnnealingParameters.m_performResequencing);
    // The flag of the same name in the other group must keep its value, which proves that the two
    // rows are bound to different members.
    EXPECT_TRUE(parameters.m_hillClimbingParameters.m_performResequencing);
    // Loaded values show in the same rows.
    parameters.m_randomSeed = 17;
    EXPECT_EQ(textOf(m_model.index(8, 1, root)), "17");
}

TEST_F(TreeParameters, ObjectiveFunctionRows) {
    scheduler::ObjectiveFunction objective;
    ItemFactory::createItemImpl(m_model.getRoot(), ItemFactory::refs::ObjectiveFunctionRef(objective), objective);
    QModelIndex const root = m_model.index(0, 0);
    EXPECT_EQ(textOf(root), "ObjectiveFunction");
    // Asserted, not just expected, because the loop below reads these ten rows by number.
    ASSERT_EQ(m_model.rowCount(root), 10);
    QStringList captions;
    for (int row = 0; row < 10; ++row) {
        QModelIndex const criterion = m_model.index(row, 0, root);
        captions.append(criterion.data().toString());
        ASSERT_EQ(m_model.rowCount(criterion), 2);
        EXPECT_EQ(textOf(m_model.index(0, 0, criterion)), "rank");
        EXPECT_EQ(textOf(m_model.index(1, 0, criterion)), "weight");
        // Makespan is left out since it starts with an impact of its own, rank 0 and weight 1. The
        // others have weight 0 and therefore an empty summary, though their rank and weight rows
        // still show numbers.
        if (row > 0) {
            EXPECT_EQ(textOf(criterion.siblingAtColumn(1)), "");
            EXPECT_EQ(textOf(m_model.index(0, 1, criterion)), "4294967295");
            EXPECT_EQ(textOf(m_model.index(1, 1, criterion)), "0");
        }
    }
    EXPECT_EQ(captions, (QStringList{"Makespan", "WeightedWaitingRatio", "TotalWeightedCompletionTime",
                                     "TotalWeightedTardiness", "MaximumLateness", "NmbTimeLagViolations",
                                     "TimeLagViolationSeverity", "TimeLagViolationExceedance", "TotalScore",
                                     "OverallTargetSatisfaction"}));
    QModelIndex const makespan = m_model.index(0, 0, root);
    EXPECT_EQ(textOf(makespan.siblingAtColumn(1)), "0, 1");
    // Taking the weight from 1 to 0 blanks the summary "0, 1", while the rank stays as it was. The
    // weight decides whether a summary is shown, not the rank.
    EXPECT_TRUE(m_model.setData(m_model.index(1, 1, makespan), 0, Qt::EditRole));
    EXPECT_EQ(textOf(makespan.siblingAtColumn(1)), "");
    EXPECT_EQ(objective.m_makespan.m_rank, 0u);

    QModelIndex const score = m_model.index(8, 0, root);
    EXPECT_TRUE(m_model.setData(m_model.index(0, 1, score), 1, Qt::EditRole));
    // Rank and weight are two separate edits; together they give "1, 0.5", rank first, in the same
    // order as the constructor arguments below.
    EXPECT_TRUE(m_model.setData(m_model.index(1, 1, score), 0.5, Qt::EditRole));
    EXPECT_EQ(textOf(score.siblingAtColumn(1)), "1, 0.5");
    EXPECT_TRUE(objective.m_totalScore == scheduler::CriterionImpact(1, 0.5));
}

}  // namespace
}  // namespace calvora::test
