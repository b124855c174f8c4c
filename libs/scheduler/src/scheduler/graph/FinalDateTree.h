#pragma once

#include <vector>

#include "base/time/PointInTime.h"
#include "scheduler/graph/BasicConjunctiveGraph.h"

namespace scheduler {

// The final node's date, the latest ready date over its incoming slots, read
// from a max-tree over the slots: only the slots noted since the last
// computation are recomputed, so appending at the chain tails does not pay for
// every job and resource. Only with many slots is the tree cheaper than a scan
// over them (greedy insertion, which changes many slots per trial, gains from
// it later still): with few it is not used.
class FinalDateTree {
public:
    using GraphEdge = BasicConjunctiveGraph::GraphEdge;

    // For a final node of a_nmbSlots incoming slots.
    void resize(unsigned a_nmbSlots);
    bool isUsed() const { return m_used; }

    // Slot a_slot must be recomputed: its edge or its source's date changed.
    void noteSlot(unsigned a_slot) {
        if (m_used && !m_isSlotStale[a_slot]) {
            // A copied graph's list holds only what it had: reserved again once.
            if (m_staleSlots.capacity() < m_isSlotStale.size()) {
                m_staleSlots.reserve(m_isSlotStale.size());
            }
            m_isSlotStale[a_slot] = 1;
            m_staleSlots.push_back(a_slot);
        }
    }
    // Every slot must be recomputed (a full pass, or the start node's date changed).
    void invalidate() { m_valid = false; }

    // The latest ready date over the final node's incoming slots a_inEdges.
    base::PointInTime compute(RowRange<GraphEdge const> a_inEdges,
                              std::vector<base::PointInTime> const& a_earliestStartDates);

private:
    unsigned getWinner(unsigned a_lhs, unsigned a_rhs) const;

    // The ready date of each incoming slot and, from entry 1 (the root) on,
    // the slot with the latest ready date of each subtree; the leaves start
    // at m_firstLeaf. Valid only while every change of a slot's edge or of
    // its source's date since the last computation is noted (m_staleSlots).
    std::vector<base::PointInTime> m_readyDates;
    std::vector<unsigned> m_tree;
    unsigned m_firstLeaf = 0;
    std::vector<unsigned> m_staleSlots;
    std::vector<unsigned char> m_isSlotStale;
    bool m_valid = false;
    bool m_used = false;
};

}  // namespace scheduler
