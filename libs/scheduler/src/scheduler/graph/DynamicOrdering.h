#pragma once

#include <cstdint>
#include <vector>

#include "scheduler/model/indices.h"

namespace scheduler {

class ConjunctiveGraph;
class TopologicalQueueStorage;

// An order of the scheduled nodes of a graph that every enabled edge follows,
// kept between edits and repaired locally (Pearce-Kelly: only the nodes
// between the ends of an edge against the order are reordered).
// INVALID_INDEX marks free places; nodes not scheduled yet have no place.
// Every list is reserved once, so that no edit or repair allocates.
class DynamicOrdering {
public:
    void reserve(unsigned a_nmbNodes);

    // The order must follow an edge from a_from to a_to of a graph of
    // a_nmbNodes nodes from the next update on.
    void noteEdge(unsigned a_from, unsigned a_to, unsigned a_nmbNodes);
    // The next update builds the order anew.
    void invalidate() {
        m_valid = false;
        m_addedEdges.clear();
    }
    bool needsUpdate() const { return !m_valid || !m_addedEdges.empty(); }
    // Builds the order anew or repairs it after the edits noted; the queue's
    // arrays are lent for the pass that builds it.
    void update(ConjunctiveGraph const& a_cg, TopologicalQueueStorage& a_queueStorage);

    std::vector<unsigned> const& get() const { return m_ordering; }
    unsigned getPosition(unsigned a_nodeIndex) const { return m_positions[a_nodeIndex]; }
    unsigned getNode(unsigned a_position) const { return m_ordering[a_position]; }

private:
    void reset(ConjunctiveGraph const& a_cg, TopologicalQueueStorage& a_queueStorage);
    void repair(ConjunctiveGraph const& a_cg, TopologicalQueueStorage& a_queueStorage);
    void reorder(ConjunctiveGraph const& a_cg, unsigned a_from, unsigned a_to);
    // A free place in front of the node's first placed successor and behind
    // its placed predecessors; INVALID_INDEX when there is none nearby or its
    // first successor is the final node.
    unsigned findPlaceBetweenNeighbors(ConjunctiveGraph const& a_cg, unsigned a_node);
    // No enabled edge of the node goes against the order.
    bool standsBetweenNeighbors(ConjunctiveGraph const& a_cg, unsigned a_node) const;
    // Puts the node at a free place; vacate frees a place.
    void place(unsigned a_node, unsigned a_position) {
        m_ordering[a_position] = a_node;
        m_positions[a_node] = a_position;
        m_freePlaces[a_position / 64] &= ~(std::uint64_t{1} << (a_position % 64));
    }
    void vacate(unsigned a_position) {
        m_ordering[a_position] = INVALID_INDEX;
        m_freePlaces[a_position / 64] |= std::uint64_t{1} << (a_position % 64);
    }
    // The first free place from a_begin on, before a_end; INVALID_INDEX when none.
    unsigned findFirstFree(unsigned a_begin, unsigned a_end) const;
    // The last free place before a_end, from a_begin on; INVALID_INDEX when none.
    unsigned findLastFree(unsigned a_begin, unsigned a_end) const;

    // The order, each node's place in it and the edges added since it was repaired.
    std::vector<unsigned> m_ordering;
    std::vector<unsigned> m_positions;
    // One bit per place of the order, set where it is free.
    std::vector<std::uint64_t> m_freePlaces;
    std::vector<std::uint64_t> m_addedEdges;
    bool m_valid = false;
    // The next place at the end for a node that finds none between its neighbours.
    unsigned m_nextEndPosition = 0;
    // Scratch of a reordering: the two searches' nodes and the places they free.
    std::vector<unsigned> m_reorderForward;
    std::vector<unsigned> m_reorderBackward;
    std::vector<unsigned> m_reorderStack;
    std::vector<unsigned> m_reorderPositions;
    // One bit per place of the order, all clear between repairs.
    std::vector<std::uint64_t> m_reorderPlaces;
    std::vector<unsigned> m_visitStamps;
    unsigned m_visitStamp = 0;
};

}  // namespace scheduler
