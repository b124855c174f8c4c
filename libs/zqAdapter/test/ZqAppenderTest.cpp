/*
 * Checks how the steps of one lot become a flat list of scheduler operations linked by successor
 * indices. Each test hands two empty vectors and a lot name to an appender, feeds it start
 * separators, tool operations and end separators in step order, and checks the indices it answers
 * with or the state it reports. The two vectors grow together, so entry i of the assignments tells
 * which lot, step and tool operation i belongs to.
 */
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "zqAdapter/OperationAppender.h"

using namespace zqAdapter;

namespace {

scheduler::Operation operation(int a_seconds) {
    scheduler::Operation result;
    result.m_processingDuration = base::Duration(a_seconds);
    return result;
}

using Key = std::tuple<std::string, std::string, std::string>;

// Flattens the nested identifiers into tuples, which bring their own equality, so that one
// EXPECT_EQ compares the whole list including its order.
std::vector<Key> keysOf(std::vector<LotRouteStepToolID> const& a_assignments) {
    std::vector<Key> keys;
    for (auto const& assignment : a_assignments) {
        keys.emplace_back(assignment.m_lotRouteStepID.m_lotID, assignment.m_lotRouteStepID.m_routeStepID,
                          assignment.m_toolID);
    }
    return keys;
}

TEST(ZqAppender, WorkedExample) {
    std::vector<scheduler::Operation> operations;
    std::vector<LotRouteStepToolID> assignments;
    // The appender goes on writing to both vectors in later calls, so they are declared before it
    // and must outlive it.
    OperationAppender appender(operations, "L", assignments);
    appender.appendStartSeparator("S1");
    // Starts a new branch at the step's start separator. A and B each get their own call, so both
    // follow operation 0 directly; the three C operations share one call and so form the chain 5,
    // 6, 7.
    appender.initializeMovableComponent();
    appender.append(operation(10), "A");
    appender.initializeMovableComponent();
    appender.append(operation(20), "B");
    // Both branches are in, but the initial step counts as entire only once its end separator
    // stands.
    EXPECT_FALSE(appender.hasEntirelyAppendedInitialStep());
    appender.appendEndSeparator();
    EXPECT_TRUE(appender.hasEntirelyAppendedInitialStep());
    appender.appendStartSeparator("S2");
    appender.initializeMovableComponent();
    appender.append(operation(1), "C");
    appender.append(operation(2), "C");
    appender.append(operation(3), "C");
    appender.appendEndSeparator();

    ASSERT_EQ(9u, operations.size());
    EXPECT_EQ(9u, appender.size());
    // Entry i lists the successors of operation i. S1 fills 0 to 3: separator 0 forks to A at 1
    // and B at 2, which join again in separator 3. S2 fills 4 to 8, and the link from 3 to 4 keeps
    // the steps in order. Operation 8 is the last and has no successor.
    std::vector<std::vector<unsigned>> const successors = {{1, 2}, {3}, {3}, {4}, {5}, {6}, {7}, {8}, {}};
    for (unsigned i = 0; i < operations.size(); ++i) {
        EXPECT_EQ(successors[i], operations[i].m_successorOperations) << "operation " << i;
    }
    EXPECT_EQ(10, operations[1].m_processingDuration.getSeconds());
    EXPECT_EQ(3, operations[7].m_processingDuration.getSeconds());
    EXPECT_TRUE(operations[3].m_resources.empty());
    // Separators have a key too, with the lot and the step but an empty tool.
    EXPECT_EQ((std::vector<Key>{{"L", "S1", ""},
                                {"L", "S1", "A"},
                                {"L", "S1", "B"},
                                {"L", "S1", ""},
                                {"L", "S2", ""},
                                {"L", "S2", "C"},
                                {"L", "S2", "C"},
                                {"L", "S2", "C"},
                                {"L", "S2", ""}}),
              keysOf(assignments));
    EXPECT_EQ(0u, appender.getSeparatorBeforeStep("S1"));
    EXPECT_EQ(4u, appender.getSeparatorBeforeStep("S2"));
    EXPECT_EQ(3u, appender.getSeparatorAfterStep("S1"));
    EXPECT_EQ(8u, appender.getSeparatorAfterStep("S2"));
}

TEST(ZqAppender, UnseparatedOperationsAndTheInitialStep) {
    std::vector<scheduler::Operation> operations;
    std::vector<LotRouteStepToolID> assignments;
    OperationAppender appender(operations, "L", assignments);
    appender.appendStartSeparator("S1");
    EXPECT_FALSE(appender.hasUnseparatedOperations());
    EXPECT_FALSE(appender.hasEntirelyAppendedInitialStep());
    appender.initializeMovableComponent();
    appender.append(operation(1), "A");
    // One tool operation after the start separator is enough to count as unseparated; the end
    // separator clears this again.
    EXPECT_TRUE(appender.hasUnseparatedOperations());
    EXPECT_FALSE(appender.hasEntirelyAppendedInitialStep());
    appender.appendEndSeparator();
    EXPECT_FALSE(appender.hasUnseparatedOperations());
    EXPECT_TRUE(appender.hasEntirelyAppendedInitialStep());
}

TEST(ZqAppender, StepWithoutOperationsEndsWithItsStartSeparator) {
    std::vector<scheduler::Operation> operations;
    std::vector<LotRouteStepToolID> assignments;
    OperationAppender appender(operations, "L", assignments);
    appender.appendStartSeparator("S1");
    appender.initializeMovableComponent();
    appender.append(operation(1), "A");
    appender.appendEndSeparator();
    appender.appendStartSeparator("S2");
    // S1 fills 0 to 2, so the start separator of S2 is 3. With nothing behind it, that one
    // separator answers for both sides of the step.
    EXPECT_EQ(3u, appender.getSeparatorBeforeStep("S2"));
    EXPECT_EQ(3u, appender.getSeparatorAfterStep("S2"));
    EXPECT_EQ(2u, appender.getSeparatorAfterStep("S1"));
    EXPECT_EQ(std::vector<unsigned>{3}, operations[2].m_successorOperations);
    EXPECT_EQ(operations.size(), assignments.size());
}

TEST(ZqAppender, StepsNeverStartedHaveNoSeparators) {
    std::vector<scheduler::Operation> operations;
    std::vector<LotRouteStepToolID> assignments;
    OperationAppender appender(operations, "L", assignments);
    EXPECT_FALSE(appender.getSeparatorBeforeStep("S1"));
    EXPECT_FALSE(appender.getSeparatorAfterStep("S1"));
    appender.appendStartSeparator("S1");
    // Once another step has been started, an unknown one must still give a result that tests
    // false, not the separator of S1.
    EXPECT_FALSE(appender.getSeparatorBeforeStep("S9"));
    EXPECT_FALSE(appender.getSeparatorAfterStep("S9"));
}

TEST(ZqAppender, AStepStartedTwiceAnswersForItsFirstOccurrence) {
    std::vector<scheduler::Operation> operations;
    std::vector<LotRouteStepToolID> assignments;
    OperationAppender appender(operations, "L", assignments);
    for (int round = 0; round < 2; ++round) {
        appender.appendStartSeparator("S1");
        appender.initializeMovableComponent();
        appender.append(operation(1), "A");
        appender.appendEndSeparator();
    }
    // The rounds fill 0 to 2 and 3 to 5. The answers are 0 and 2, not 3 and 5, so a repeated step
    // does not move the separators found for it.
    EXPECT_EQ(0u, appender.getSeparatorBeforeStep("S1"));
    EXPECT_EQ(2u, appender.getSeparatorAfterStep("S1"));
}

}  // namespace
