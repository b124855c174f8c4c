#pragma once

#include <vector>

#include "scheduler/model/Operation.h"

namespace importer {

// Builds a job's operation list as empty separator operations in series with one
// or more alternative chains of operations between two consecutive separators,
// computing every successor index.
//
// Calling order: separate() once for separator 0; then per group, for each chain
// initializeMovableComponent() followed by one or more append(); then separate().
class OperationAppender {
public:
    // Binds the list, which must outlive the builder and be empty.
    explicit OperationAppender(std::vector<scheduler::Operation>& a_operations);

    unsigned size() const;
    // True when operations were appended since the last separator.
    bool hasUnseparatedOperations();
    // Opens a new chain after the last separator.
    void initializeMovableComponent();
    // Appends the operation to the open chain; its own successors are replaced.
    void append(scheduler::Operation&& a_operation);
    // Closes the group: every chain tail and an empty group's separator lead to a
    // new separator, which is appended.
    void separate();

private:
    std::vector<scheduler::Operation>& m_operations;
    unsigned m_lastSeparatorIndex = 0;
    std::vector<unsigned> m_unconnectedOperations;
};

}  // namespace importer
