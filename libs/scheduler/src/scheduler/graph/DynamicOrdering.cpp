#include "scheduler/graph/DynamicOrdering.h"

#include <algorithm>
#include <limits>

#include "scheduler/graph/ConjunctiveGraph.h"

namespace scheduler {

namespace {

using GraphEdge = BasicConjunctiveGraph::GraphEdge;

}  // namespace

void DynamicOrdering::reserve(unsigned a_nmbNodes) {
    m_visitStamps.assign(a_nmbNodes, 0);
    m_reorderPlaces.assign((2 * std::size_t{a_nmbNodes} + 2 + 63) / 64, 0);
    m_addedEdges.reserve(a_nmbNodes);
    m_reorderForward.reserve(a_nmbNodes);
    m_reorderBackward.reserve(a_nmbNodes);
    m_reorderStack.reserve(a_nmbNodes);
    m_reorderPositions.reserve(a_nmbNodes);
    m_ordering.reserve(2 * a_nmbNodes + 2);
    m_freePlaces.reserve((2 * std::size_t{a_nmbNodes} + 2 + 63) / 64);
    m_positions.reserve(a_nmbNodes);
}

void DynamicOrdering::noteEdge(unsigned a_from, unsigned a_to, unsigned a_nmbNodes) {
    if (!m_valid) {
        return;
    }
    // Many edits at once: building the order anew is cheaper than repairing it.
    if (m_addedEdges.size() >= a_nmbNodes) {
        invalidate();
        return;
    }
    // A copied graph's lists hold only what they had: reserved again once.
    if (m_addedEdges.capacity() < a_nmbNodes) {
        m_addedEdges.reserve(a_nmbNodes);
    }
    m_addedEdges.push_back(std::uint64_t{a_from} << 32 | a_to);
}

void DynamicOrdering::update(ConjunctiveGraph const& a_cg, TopologicalQueueStorage& a_queueStorage) {
    if (!m_valid) {
        reset(a_cg, a_queueStorage);
    } else if (!m_addedEdges.empty()) {
        repair(a_cg, a_queueStorage);
    }
}

void DynamicOrdering::reset(ConjunctiveGraph const& a_cg, TopologicalQueueStorage& a_queueStorage) {
    // The scheduled nodes in queue order at the front, each followed by a free
    // place, the final node at the very end and free places in between: a
    // node scheduled for the first time takes the free place in front of its
    // first successor where that is behind its predecessors (inserting into
    // the chains), otherwise the next place at the end with a free place
    // behind it, so appending at the chain tails (list scheduling) never goes
    // against the order. Every node not scheduled yet finds a place at the end.
    unsigned const nmbNodes = a_cg.getNmbNodes();
    unsigned const finalNode = a_cg.getFinalNodeIndex();
    {
        ConjunctiveGraph::Queue queue(a_cg, a_queueStorage);
        while (!queue.empty()) {
            queue.pop();
        }
    }
    auto const size = static_cast<unsigned>(2 * nmbNodes + 2);
    m_ordering.assign(size, INVALID_INDEX);
    m_positions.assign(nmbNodes, INVALID_INDEX);
    m_freePlaces.assign((std::size_t{size} + 63) / 64, ~std::uint64_t{0});
    if (size % 64 != 0) {
        m_freePlaces.back() = (std::uint64_t{1} << (size % 64)) - 1;
    }
    unsigned position = 0;
    for (unsigned const node : a_queueStorage.m_queue) {
        if (node != finalNode) {
            place(node, position);
            position += 2;
        }
    }
    place(finalNode, size - 1);
    m_nextEndPosition = position;
    m_addedEdges.clear();
    m_valid = true;
}

unsigned DynamicOrdering::findPlaceBetweenNeighbors(ConjunctiveGraph const& a_cg, unsigned a_node) {
    unsigned const finalPosition = m_positions[a_cg.getFinalNodeIndex()];
    unsigned firstSuccessor = finalPosition;
    for (GraphEdge const& edge : a_cg.getOutgoingEdges(a_node)) {
        firstSuccessor = std::min(firstSuccessor, m_positions[edge.m_oppositeNode]);
    }
    if (firstSuccessor == finalPosition) {
        return INVALID_INDEX;
    }
    unsigned lastPredecessor = 0;
    for (GraphEdge const& edge : a_cg.getIncomingEdges(a_node)) {
        unsigned const position = m_positions[edge.m_oppositeNode];
        if (position != INVALID_INDEX) {
            lastPredecessor = std::max(lastPredecessor, position);
        }
    }
    if (lastPredecessor >= firstSuccessor) {
        return INVALID_INDEX;
    }
    // The nearest of a few places in front of the successor.
    constexpr unsigned nmbLooks = 4;
    unsigned const near = findLastFree(
        std::max(lastPredecessor + 1, firstSuccessor < nmbLooks ? 0u : firstSuccessor - nmbLooks), firstSuccessor);
    if (near != INVALID_INDEX) {
        return near;
    }
    // Otherwise the successor and the nodes behind it up to a near free place
    // (not one of the end's) move one place on, which keeps their order.
    constexpr unsigned nmbMoves = 64;
    unsigned const freePlace = findFirstFree(firstSuccessor, std::min(m_nextEndPosition, firstSuccessor + nmbMoves));
    if (freePlace == INVALID_INDEX) {
        return INVALID_INDEX;
    }
    for (unsigned position = freePlace; position > firstSuccessor; --position) {
        place(m_ordering[position - 1], position);
    }
    vacate(firstSuccessor);
    return firstSuccessor;
}

unsigned DynamicOrdering::findFirstFree(unsigned a_begin, unsigned a_end) const {
    if (a_begin >= a_end) {
        return INVALID_INDEX;
    }
    std::size_t word = a_begin / 64;
    std::uint64_t bits = m_freePlaces[word] & (~std::uint64_t{0} << (a_begin % 64));
    while (bits == 0) {
        if (++word * 64 >= a_end) {
            return INVALID_INDEX;
        }
        bits = m_freePlaces[word];
    }
    auto const position = static_cast<unsigned>(word * 64 + static_cast<unsigned>(__builtin_ctzll(bits)));
    return position < a_end ? position : INVALID_INDEX;
}

unsigned DynamicOrdering::findLastFree(unsigned a_begin, unsigned a_end) const {
    if (a_begin >= a_end) {
        return INVALID_INDEX;
    }
    unsigned const last = a_end - 1;
    std::size_t word = last / 64;
    std::uint64_t bits = m_freePlaces[word] & (~std::uint64_t{0} >> (63 - last % 64));
    while (bits == 0) {
        if (word == a_begin / 64) {
            return INVALID_INDEX;
        }
        bits = m_freePlaces[--word];
    }
    auto const position = static_cast<unsigned>(word * 64 + 63 - static_cast<unsigned>(__builtin_clzll(bits)));
    return position >= a_begin ? position : INVALID_INDEX;
}

bool DynamicOrdering::standsBetweenNeighbors(ConjunctiveGraph const& a_cg, unsigned a_node) const {
    unsigned const position = m_positions[a_node];
    for (GraphEdge const& edge : a_cg.getIncomingEdges(a_node)) {
        unsigned const source = m_positions[edge.m_oppositeNode];
        if (edge->isEnabled() && source != INVALID_INDEX && source > position) {
            return false;
        }
    }
    for (GraphEdge const& edge : a_cg.getOutgoingEdges(a_node)) {
        if (edge->isEnabled() && m_positions[edge.m_oppositeNode] < position) {
            return false;
        }
    }
    return true;
}

void DynamicOrdering::repair(ConjunctiveGraph const& a_cg, TopologicalQueueStorage& a_queueStorage) {
    // Nodes scheduled for the first time take free places; a node put back
    // where its place is against its neighbours takes a free place between
    // them if there is one near.
    for (std::uint64_t const edge : m_addedEdges) {
        for (auto const node : {static_cast<unsigned>(edge >> 32), static_cast<unsigned>(edge)}) {
            // The start and final nodes stand at the ends, and a placed node
            // that is not scheduled has no enabled edge: both stand between
            // their neighbours.
            if (a_cg.isArtificial(node)) {
                continue;
            }
            unsigned const position = m_positions[node];
            if (position != INVALID_INDEX ? standsBetweenNeighbors(a_cg, node) : !a_cg.isScheduled(node)) {
                continue;
            }
            BASE_ASSERT(a_cg.isScheduled(node));
            unsigned const found = findPlaceBetweenNeighbors(a_cg, node);
            if (found != INVALID_INDEX) {
                if (m_positions[node] != INVALID_INDEX) {
                    vacate(m_positions[node]);
                }
                place(node, found);
                continue;
            }
            if (position != INVALID_INDEX) {
                continue;
            }
            if (m_nextEndPosition + 2 >= m_ordering.size()) {
                // No free place left: the order is built anew.
                reset(a_cg, a_queueStorage);
                return;
            }
            place(node, m_nextEndPosition);
            // A free place behind it for a node put in front of it later.
            m_nextEndPosition += 2;
        }
    }
    for (std::uint64_t const edge : m_addedEdges) {
        auto const from = static_cast<unsigned>(edge >> 32);
        auto const to = static_cast<unsigned>(edge);
        if (m_positions[from] < m_positions[to] || !a_cg.isScheduled(from) || !a_cg.isScheduled(to)) {
            continue;
        }
        // Only an edge that is still there constrains the order.
        auto const outEdges = a_cg.getOutgoingEdges(from);
        bool const present = std::any_of(outEdges.begin(), outEdges.end(), [to](GraphEdge const& a_edge) {
            return a_edge.m_oppositeNode == to && a_edge->isEnabled();
        });
        if (present) {
            reorder(a_cg, from, to);
        }
    }
    m_addedEdges.clear();
}

void DynamicOrdering::reorder(ConjunctiveGraph const& a_cg, unsigned a_from, unsigned a_to) {
    unsigned const nmbNodes = a_cg.getNmbNodes();
    if (m_reorderStack.capacity() < nmbNodes) {
        m_reorderForward.reserve(nmbNodes);
        m_reorderBackward.reserve(nmbNodes);
        m_reorderStack.reserve(nmbNodes);
        m_reorderPositions.reserve(nmbNodes);
    }
    std::size_t const nmbWords = (m_ordering.size() + 63) / 64;
    if (m_reorderPlaces.size() != nmbWords) {
        m_reorderPlaces.assign(nmbWords, 0);
    }
    unsigned const lower = m_positions[a_to];
    unsigned const upper = m_positions[a_from];
    // Two stamps a call: one for each search.
    if (m_visitStamp > std::numeric_limits<unsigned>::max() - 2) {
        std::fill(m_visitStamps.begin(), m_visitStamps.end(), 0u);
        m_visitStamp = 0;
    }
    m_visitStamp += 2;
    unsigned const forwardStamp = m_visitStamp - 1;
    unsigned const backwardStamp = m_visitStamp;
    auto mark = [this](unsigned a_node) {
        unsigned const position = m_positions[a_node];
        m_reorderPlaces[position / 64] |= std::uint64_t{1} << (position % 64);
    };
    // Only the window between the two positions is searched and reordered:
    // other edges may still go against the order (they are repaired in turn),
    // and none of them may pull a node from outside the window into it.
    // Forward from a_to: the nodes it reaches that stand in front of a_from.
    m_reorderStack.clear();
    m_reorderStack.push_back(a_to);
    m_visitStamps[a_to] = forwardStamp;
    while (!m_reorderStack.empty()) {
        unsigned const node = m_reorderStack.back();
        m_reorderStack.pop_back();
        mark(node);
        for (GraphEdge const& edge : a_cg.getOutgoingEdges(node)) {
            unsigned const target = edge.m_oppositeNode;
            BASE_ASSERT(target != a_from);
            unsigned const position = m_positions[target];
            if (m_visitStamps[target] != forwardStamp && position > lower && position < upper) {
                m_visitStamps[target] = forwardStamp;
                m_reorderStack.push_back(target);
            }
        }
    }
    // Backward from a_from: the nodes reaching it that stand behind a_to.
    m_reorderStack.push_back(a_from);
    m_visitStamps[a_from] = backwardStamp;
    while (!m_reorderStack.empty()) {
        unsigned const node = m_reorderStack.back();
        m_reorderStack.pop_back();
        mark(node);
        for (GraphEdge const& edge : a_cg.getIncomingEdges(node)) {
            unsigned const source = edge.m_oppositeNode;
            unsigned const position = m_positions[source];
            if (m_visitStamps[source] != forwardStamp && m_visitStamps[source] != backwardStamp && position > lower &&
                position < upper) {
                m_visitStamps[source] = backwardStamp;
                m_reorderStack.push_back(source);
            }
        }
    }
    // Both sets in their old order and the places they free, read off the
    // marks (linear in the window's words, no sorting).
    m_reorderForward.clear();
    m_reorderBackward.clear();
    m_reorderPositions.clear();
    for (std::size_t word = lower / 64; word <= upper / 64; ++word) {
        for (std::uint64_t bits = m_reorderPlaces[word]; bits != 0; bits &= bits - 1) {
            auto const position = static_cast<unsigned>(word * 64 + static_cast<unsigned>(__builtin_ctzll(bits)));
            unsigned const node = m_ordering[position];
            m_reorderPositions.push_back(position);
            (m_visitStamps[node] == backwardStamp ? m_reorderBackward : m_reorderForward).push_back(node);
        }
        m_reorderPlaces[word] = 0;
    }
    // The backward set takes the smallest of the freed positions, the forward set the rest.
    unsigned k = 0;
    for (unsigned const node : m_reorderBackward) {
        m_positions[node] = m_reorderPositions[k];
        m_ordering[m_reorderPositions[k]] = node;
        ++k;
    }
    for (unsigned const node : m_reorderForward) {
        m_positions[node] = m_reorderPositions[k];
        m_ordering[m_reorderPositions[k]] = node;
        ++k;
    }
}

}  // namespace scheduler
