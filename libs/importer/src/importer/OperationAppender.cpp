/*
 * Links operations by their indices in the bound list while it grows. Successors are set to the
 * index that the next element will get, and the last index of each open chain is remembered so
 * that separate() can redirect it to the new separator.
 */
#include "importer/OperationAppender.h"

#include "base/core/AssertionChecker.h"

namespace importer {

OperationAppender::OperationAppender(std::vector<scheduler::Operation>& a_operations) : m_operations(a_operations) {}

unsigned OperationAppender::size() const { return static_cast<unsigned>(m_operations.size()); }

bool OperationAppender::hasUnseparatedOperations() { return size() - 1 != m_lastSeparatorIndex; }

void OperationAppender::initializeMovableComponent() {
    // at(): a chain opened before the first separator must not write outside the list.
    m_operations.at(m_lastSeparatorIndex).m_successorOperations.push_back(size());
    // A placeholder for the new chain's tail, which the first append() overwrites with the index
    // of its operation.
    m_unconnectedOperations.push_back(size() - 1);
}

void OperationAppender::append(scheduler::Operation&& a_operation) {
    unsigned const index = size();
    a_operation.m_successorOperations.assign(1, index + 1);
    m_operations.push_back(std::move(a_operation));
    BASE_ASSERT(!m_unconnectedOperations.empty());
    if (!m_unconnectedOperations.empty()) {
        m_unconnectedOperations.back() = index;
    }
}

void OperationAppender::separate() {
    unsigned const nmbOperations = size();
    // Nothing stands after the last separator. On the very first call the list is empty, 0 differs
    // from 1, and no link is made.
    if (nmbOperations == m_lastSeparatorIndex + 1) {
        BASE_ASSERT(m_unconnectedOperations.empty());
        m_operations[m_lastSeparatorIndex].m_successorOperations.assign(1, nmbOperations);
    }
    m_lastSeparatorIndex = nmbOperations;
    for (unsigned const tail : m_unconnectedOperations) {
        m_operations.at(tail).m_successorOperations.assign(1, nmbOperations);
    }
    m_unconnectedOperations.clear();
    m_operations.emplace_back();
}

}  // namespace importer
