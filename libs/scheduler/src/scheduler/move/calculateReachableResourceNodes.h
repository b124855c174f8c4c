#pragma once

#include <algorithm>
#include <sstream>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "base/AssertionChecker.h"
#include "scheduler/model/indices.h"
#include "scheduler/move/MoveScratch.h"

namespace scheduler {

using NodeList = boost::container::small_vector<unsigned, 4>;

// Per resource, the first node of that resource's chain reached from a source
// (a source itself included), going through a_graph's order (any order that
// every edge follows gives the same result) from the first source on.
// On a ReversedGraph that is the last node of the chain from which a source
// can be reached. Entries not found stay INVALID_INDEX.
template <class Graph>
NodeList calculateReachableResourceNodes(Graph const& a_graph, NodeList const& a_resources, NodeList const& a_sources) {
    unsigned const nmbResources = a_resources.size();
    NodeList result(nmbResources, INVALID_INDEX);
    // Reached flags: the entries holding the scratch's current stamp.
    MoveScratch& scratch = a_graph.getMoveScratch();
    unsigned const stamp = scratch.nextReachedStamp(a_graph.getNmbNodes());
    std::vector<unsigned>& reached = scratch.m_reachedStamps;
    // Nothing in front of the first source in the order is reached.
    unsigned const orderSize = a_graph.getOrderSize();
    unsigned first = orderSize;
    for (unsigned const source : a_sources) {
        reached[source] = stamp;
        first = std::min(first, a_graph.getOrderPosition(source));
    }
    unsigned foundNodes = 0;
    for (unsigned position = first; position < orderSize; ++position) {
        unsigned const node = a_graph.getNodeAtOrderPosition(position);
        if (node == INVALID_INDEX || reached[node] != stamp) {
            continue;
        }
        auto const inEdges = a_graph.getIncomingEdges(node);
        for (unsigned i = 0; i < nmbResources; ++i) {
            if (result[i] != INVALID_INDEX) {
                continue;
            }
            for (auto const& edge : inEdges) {
                if (edge->m_resourceIndex == a_resources[i]) {
                    result[i] = node;
                    ++foundNodes;
                    break;
                }
            }
        }
        if (foundNodes == nmbResources) {
            return result;
        }
        for (auto const& edge : a_graph.getOutgoingEdges(node)) {
            reached[edge.m_oppositeNode] = stamp;
        }
    }
    if (base::AssertionChecker::isEnabled()) {
        std::ostringstream text;
        text << "foundNodes != nmbResources, sources: ";
        for (unsigned const source : a_sources) {
            text << source << ' ';
        }
        text << ", resources: ";
        for (unsigned const resource : a_resources) {
            text << resource << ' ';
        }
        text << "results ";
        for (unsigned const node : result) {
            text << node << ' ';
        }
        text << "\n\n" << a_graph;
        base::AssertionChecker::check(false, text.str().c_str(), __FILE__, __LINE__);
    }
    return result;
}

}  // namespace scheduler
