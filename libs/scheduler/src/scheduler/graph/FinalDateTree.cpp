/*
 * Keeps the latest ready date of the final node's slots in a binary tree of slot numbers, where
 * each inner entry holds the winner of its two children. Changed slots are noted as stale, and
 * compute refreshes their dates and replays the entries above them before it reads the root. The
 * flags and the list of stale slots must be emptied together, since noteSlot skips a slot whose
 * flag is set.
 */
#include "scheduler/graph/FinalDateTree.h"

#include "scheduler/model/indices.h"

namespace scheduler {

void FinalDateTree::resize(unsigned a_nmbSlots) {
    constexpr unsigned minNmbSlotsForTree = 1024;
    m_used = a_nmbSlots >= minNmbSlotsForTree;
    // The leaf count is the next power of two: 1500 slots get 2048 leaves, and the spare leaves
    // stay INVALID_INDEX. Entry e has the children 2e and 2e + 1.
    m_firstLeaf = 1;
    while (m_firstLeaf < a_nmbSlots) {
        m_firstLeaf *= 2;
    }
    m_tree.assign(2 * m_firstLeaf, INVALID_INDEX);
    m_readyDates.assign(a_nmbSlots, base::PointInTime(0));
    m_isSlotStale.assign(a_nmbSlots, 0);
    m_staleSlots.reserve(a_nmbSlots);
}

// An empty subtree loses to any slot; on equal dates the left slot wins.
unsigned FinalDateTree::getWinner(unsigned a_lhs, unsigned a_rhs) const {
    if (a_lhs == INVALID_INDEX) {
        return a_rhs;
    }
    if (a_rhs == INVALID_INDEX) {
        return a_lhs;
    }
    return m_readyDates[a_lhs] < m_readyDates[a_rhs] ? a_rhs : a_lhs;
}

base::PointInTime FinalDateTree::compute(RowRange<GraphEdge const> a_inEdges,
                                         std::vector<base::PointInTime> const& a_earliestStartDates) {
    auto readyDate = [&a_inEdges, &a_earliestStartDates](unsigned a_slot) {
        return a_earliestStartDates[a_inEdges[a_slot].m_oppositeNode] + a_inEdges[a_slot]->getDuration();
    };
    if (!m_valid) {
        for (unsigned const slot : m_staleSlots) {
            m_isSlotStale[slot] = 0;
        }
        m_staleSlots.clear();
        for (unsigned slot = 0; slot < a_inEdges.size(); ++slot) {
            m_readyDates[slot] = readyDate(slot);
            m_tree[m_firstLeaf + slot] = slot;
        }
        // From the last inner entry to the root, so that both children are settled before their
        // parent reads them.
        for (unsigned entry = m_firstLeaf - 1; entry >= 1; --entry) {
            m_tree[entry] = getWinner(m_tree[2 * entry], m_tree[2 * entry + 1]);
        }
        m_valid = true;
    } else if (8 * m_staleSlots.size() > a_inEdges.size()) {
        // Many stale slots: replaying every inner entry once is cheaper than a path per slot.
        for (unsigned const slot : m_staleSlots) {
            m_isSlotStale[slot] = 0;
            m_readyDates[slot] = readyDate(slot);
        }
        m_staleSlots.clear();
        for (unsigned entry = m_firstLeaf - 1; entry >= 1; --entry) {
            m_tree[entry] = getWinner(m_tree[2 * entry], m_tree[2 * entry + 1]);
        }
    } else {
        for (unsigned const slot : m_staleSlots) {
            m_isSlotStale[slot] = 0;
            m_readyDates[slot] = readyDate(slot);
            // With 1024 leaves, slot 5 replays entry 1029 / 2 = 514 and so on up to 1, 10 entries
            // in all. An entry shared by several stale slots is settled by the last of their
            // paths.
            for (unsigned entry = (m_firstLeaf + slot) / 2; entry >= 1; entry /= 2) {
                m_tree[entry] = getWinner(m_tree[2 * entry], m_tree[2 * entry + 1]);
            }
        }
        m_staleSlots.clear();
    }
    return m_readyDates[m_tree[1]];
}
}  // namespace scheduler
