/*
 * Checks how a flat list of operations is linked into groups of alternative chains that stand
 * between separators. The appender writes into the vector it was given, so the tests call it and
 * then read the successor lists from that vector. A separator closes the open chains, and
 * initializeMovableComponent starts a new chain beside the earlier ones of the same group.
 */
#include <vector>

#include <gtest/gtest.h>

#include "base/core/AssertionChecker.h"
#include "base/core/AssertionFailedException.h"
#include "importer/OperationAppender.h"

namespace importer::test {
namespace {

using Successors = std::vector<std::vector<unsigned>>;

Successors successorsOf(std::vector<scheduler::Operation> const& a_operations) {
    Successors result;
    for (scheduler::Operation const& operation : a_operations) {
        result.push_back(operation.m_successorOperations);
    }
    return result;
}

// The resource demand tells these operations from separators, which have none.
scheduler::Operation operationOf(int a_seconds) {
    scheduler::Operation operation;
    operation.m_processingDuration = base::Duration(a_seconds);
    operation.m_resources.emplace_back(0, false);
    return operation;
}

TEST(OperationAppender, SeparatorsOnly) {
    std::vector<scheduler::Operation> operations;
    OperationAppender appender(operations);
    // An empty list counts as unseparated, although there is no operation yet; the first separator
    // changes that.
    EXPECT_TRUE(appender.hasUnseparatedOperations());  // empty list
    appender.separate();
    EXPECT_EQ((Successors{{}}), successorsOf(operations));
    appender.separate();
    EXPECT_EQ((Successors{{1}, {}}), successorsOf(operations));
    EXPECT_FALSE(appender.hasUnseparatedOperations());
}

TEST(OperationAppender, AlternativeChainsBetweenSeparators) {
    std::vector<scheduler::Operation> operations;
    OperationAppender appender(operations);
    appender.separate();
    appender.initializeMovableComponent();
    appender.append(operationOf(1));  // A
    EXPECT_TRUE(appender.hasUnseparatedOperations());
    appender.initializeMovableComponent();
    appender.append(operationOf(2));  // B
    appender.append(operationOf(3));  // C
    appender.separate();
    EXPECT_FALSE(appender.hasUnseparatedOperations());

    EXPECT_EQ(5u, appender.size());
    // The indices are 0 separator, 1 A, 2 B, 3 C, 4 separator. The opening separator leads to the
    // head of each chain, A and B; B leads to C, and the chain ends A and C lead to the closing
    // separator.
    EXPECT_EQ((Successors{{1, 2}, {4}, {3}, {4}, {}}), successorsOf(operations));
    EXPECT_EQ(base::Duration(2), operations[2].m_processingDuration);
    EXPECT_TRUE(operations[0].m_resources.empty());
    EXPECT_TRUE(operations[4].m_resources.empty());
}

TEST(OperationAppender, ChainReplacesGivenSuccessors) {
    std::vector<scheduler::Operation> operations;
    OperationAppender appender(operations);
    appender.separate();
    appender.initializeMovableComponent();
    for (int seconds = 1; seconds <= 3; ++seconds) {
        scheduler::Operation operation = operationOf(seconds);
        // Both indices lie outside the list of five operations. They must be replaced by the link
        // to the next operation, not kept beside it.
        operation.m_successorOperations = {7, 9};
        appender.append(std::move(operation));
    }
    appender.separate();
    EXPECT_EQ((Successors{{1}, {2}, {3}, {4}, {}}), successorsOf(operations));
}

TEST(OperationAppender, EmptyGroupLinksSeparators) {
    std::vector<scheduler::Operation> operations;
    OperationAppender appender(operations);
    appender.separate();
    appender.initializeMovableComponent();
    appender.append(operationOf(1));
    appender.separate();
    appender.separate();
    EXPECT_EQ((Successors{{1}, {2}, {3}, {}}), successorsOf(operations));
}

TEST(OperationAppender, AssertionOnOpenChainWithoutOperations) {
    // The checker and the connection outlast this test, so both are undone at its end.
    // EXPECT_THROW does not leave the function on failure, so the undoing is still reached.
    base::AssertionChecker::enable();
    base::AssertionFailedException::connect();
    std::vector<scheduler::Operation> operations;
    OperationAppender appender(operations);
    appender.separate();
    appender.initializeMovableComponent();
    EXPECT_THROW(appender.separate(), base::AssertionFailedException);
    base::AssertionFailedException::disconnect();
    base::AssertionChecker::disable();
}

}  // namespace
}  // namespace importer::test
