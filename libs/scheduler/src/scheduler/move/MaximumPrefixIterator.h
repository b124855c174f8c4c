#pragma once

#include <vector>

#include <boost/container/small_vector.hpp>

#include "base/time/PointInTime.h"
#include "scheduler/graph/EdgeHandle.h"

namespace scheduler {

class ConjunctiveGraph;

// Walks the insertion positions of one node between a start prefix and an
// exclusive terminal prefix, one position per resource chain. Each step moves
// every position to the last node of its chain whose span (latest end of the
// node and of every operation in front of it) is at most the next level, so
// positions on different chains stay consistent and insertion creates no
// cycle. Positions directly behind an operation that holds the chain's
// resource until a later release are stepped over.
class MaximumPrefixIterator {
public:
    using Prefix = boost::container::small_vector<EdgeHandle, 2>;

    // a_terminalPrefix must outlive the iterator.
    MaximumPrefixIterator(ConjunctiveGraph const& a_cg, Prefix const& a_startPrefix, Prefix const& a_terminalPrefix);
    MaximumPrefixIterator(MaximumPrefixIterator const&) = delete;
    MaximumPrefixIterator& operator=(MaximumPrefixIterator const&) = delete;

    Prefix getCurrentPrefix() const { return m_currentPrefix; }
    bool isValid() const { return m_valid; }
    void advance();

    void stepForward();
    // The smallest span among the nodes behind the current positions; infinite when every chain is at its end.
    base::PointInTime getNextSpan() const;
    // Memoized, computed without recursion; an infinite span is computed again on every request.
    base::PointInTime getSpan(unsigned a_nodeIndex) const;
    // Some position lies directly behind a node that holds the chain's resource.
    bool existOpenAcquisitions() const;

private:
    ConjunctiveGraph const& m_cg;
    Prefix m_currentPrefix;
    Prefix const& m_terminalPrefix;
    bool m_valid = true;
    // Per node; infinite means not computed. The graph's scratch memory.
    std::vector<base::PointInTime>& m_spans;
};

}  // namespace scheduler
