#pragma once

#include <utility>
#include <vector>

#include "base/core/AssertionChecker.h"
#include "scheduler/graph/TopologicalQueueStorage.h"
#include "scheduler/model/indices.h"

namespace scheduler {

// Breadth-first topological traversal of a graph: a node becomes ready when
// every source of its incoming slots (disabled slots included) has been taken.
// m_queue[m_head..] is the pending part. Once exhausted, the queue holds the
// nodes reachable in topological order.
template <class Graph>
class TopologicalQueue {
public:
    // Uses arrays of its own.
    explicit TopologicalQueue(Graph const& a_graph) : m_graph(a_graph), m_storage(m_ownStorage) { initialize(); }
    // Reuses the caller's arrays; they stay with the caller after the pass.
    TopologicalQueue(Graph const& a_graph, TopologicalQueueStorage& a_storage)
        : m_graph(a_graph), m_storage(a_storage) {
        initialize();
    }
    TopologicalQueue(TopologicalQueue const&) = delete;
    TopologicalQueue& operator=(TopologicalQueue const&) = delete;

    bool empty() const { return m_head == m_storage.m_queue.size(); }
    unsigned top() const {
        BASE_ASSERT(!empty());
        return m_storage.m_queue[m_head];
    }

    // Takes the top node; each target of its outgoing edges waits for one
    // source less and joins the queue when it waits for none.
    void pop() {
        unsigned const node = top();
        for (auto const& edge : m_graph.getOutgoingEdges(node)) {
            unsigned const target = edge.m_oppositeNode;
            BASE_ASSERT(m_storage.m_nmbInEdges[target] > 0);
            if (--m_storage.m_nmbInEdges[target] == 0) {
                append(target);
            }
        }
        ++m_head;
    }

    bool isPending(unsigned a_nodeIndex) const {
        unsigned const position = m_storage.m_positions[a_nodeIndex];
        return position >= m_head && position < m_storage.m_queue.size() &&
               m_storage.m_queue[position] == a_nodeIndex;
    }
    // Taken from the queue already.
    bool isSettled(unsigned a_nodeIndex) const {
        return m_storage.m_nmbInEdges[a_nodeIndex] == 0 && !isPending(a_nodeIndex);
    }

    // A pending node leaves the pending part; the last pending entry takes its place.
    void removeFromPending(unsigned a_nodeIndex) {
        BASE_ASSERT(isPending(a_nodeIndex));
        unsigned const position = m_storage.m_positions[a_nodeIndex];
        unsigned const last = m_storage.m_queue.back();
        m_storage.m_queue[position] = last;
        m_storage.m_positions[last] = position;
        m_storage.m_queue.pop_back();
    }

    // The node waits for one source less (its source was bridged to a taken
    // node) and joins the pending part when it waits for none.
    void stopWaiting(unsigned a_nodeIndex) {
        BASE_ASSERT(m_storage.m_nmbInEdges[a_nodeIndex] > 0);
        if (--m_storage.m_nmbInEdges[a_nodeIndex] == 0) {
            append(a_nodeIndex);
        }
    }

    // Makes the node the next one to take after it was put into new chains:
    // successors on its resource slots whose sources are settled wait for it.
    void setTop(unsigned a_nodeIndex) {
        auto const inEdges = m_graph.getIncomingEdges(a_nodeIndex);
        auto const outEdges = m_graph.getOutgoingEdges(a_nodeIndex);
        for (unsigned k = 1; k < inEdges.size() && k < outEdges.size(); ++k) {
            if (!isSettled(inEdges[k].m_oppositeNode)) {
                continue;
            }
            unsigned const successor = outEdges[k].m_oppositeNode;
            if (m_storage.m_nmbInEdges[successor] == 0 && isPending(successor)) {
                removeFromPending(successor);
            }
            ++m_storage.m_nmbInEdges[successor];
            BASE_ASSERT(m_storage.m_nmbInEdges[successor] <= m_graph.getIncomingEdges(successor).size());
        }
        if (!isPending(a_nodeIndex)) {
            append(a_nodeIndex);
        }
        swapPositions(m_storage.m_positions[a_nodeIndex], m_head);
        m_storage.m_nmbInEdges[a_nodeIndex] = 0;
    }

    unsigned getHead() const { return m_head; }
    // Place of a queued node in getQueue().
    unsigned getPosition(unsigned a_nodeIndex) const { return m_storage.m_positions[a_nodeIndex]; }
    // Every node queued so far, in queue order; the pending part starts at getHead().
    std::vector<unsigned> const& getQueue() const { return m_storage.m_queue; }
    std::vector<unsigned> const& getNmbInEdges() const { return m_storage.m_nmbInEdges; }
    TopologicalQueueStorage& getStorage() { return m_storage; }

private:
    void initialize() {
        unsigned const nmbNodes = m_graph.getNmbNodes();
        m_storage.m_nmbInEdges.resize(nmbNodes);
        m_storage.m_positions.resize(nmbNodes, INVALID_INDEX);
        m_storage.m_queue.clear();
        m_storage.m_queue.reserve(nmbNodes);
        for (unsigned node = 0; node < nmbNodes; ++node) {
            unsigned const nmbInEdges = m_graph.getIncomingEdges(node).size();
            m_storage.m_nmbInEdges[node] = nmbInEdges;
            if (nmbInEdges == 0) {
                append(node);
            }
        }
    }

    void append(unsigned a_nodeIndex) {
        m_storage.m_positions[a_nodeIndex] = static_cast<unsigned>(m_storage.m_queue.size());
        m_storage.m_queue.push_back(a_nodeIndex);
    }

    void swapPositions(unsigned a_lhs, unsigned a_rhs) {
        std::vector<unsigned>& queue = m_storage.m_queue;
        std::swap(queue[a_lhs], queue[a_rhs]);
        m_storage.m_positions[queue[a_lhs]] = a_lhs;
        m_storage.m_positions[queue[a_rhs]] = a_rhs;
    }

    Graph const& m_graph;
    TopologicalQueueStorage m_ownStorage;
    TopologicalQueueStorage& m_storage;
    unsigned m_head = 0;
};

}  // namespace scheduler
