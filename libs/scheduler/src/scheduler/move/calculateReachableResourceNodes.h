#pragma once

#include <algorithm>
#include <functional>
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
// can be reached. Entries not found stay INVALID_INDEX. Only the reached
// nodes are visited, in order of their places (a heap of places), so the
// cost does not depend on how far apart they stand in the order.
template <class Graph>
NodeList calculateReachableResourceNodes(Graph const& a_graph, NodeList const& a_resources, NodeList const& a_sources) {
    unsigned const nmbResources = a_resources.size();
    NodeList result(nmbResources, INVALID_INDEX);
    // Reached flags: the entries holding the scratch's current stamp.
    MoveScratch& scratch = a_graph.getMoveScratch();
    unsigned const stamp = scratch.nextReachedStamp(a_graph.getNmbNodes());
    std::vector<unsigned>& reached = scratch.m_reachedStamps;
    std::vector<unsigned>& places = scratch.m_reachedPlaces;
    places.clear();
    if (places.capacity() < reached.size()) {
        places.reserve(reached.size());
    }
    auto reach = [&](unsigned a_node) {
        if (reached[a_node] != stamp) {
            reached[a_node] = stamp;
            places.push_back(a_graph.getOrderPosition(a_node));
            std::push_heap(places.begin(), places.end(), std::greater<unsigned>());
        }
    };
    for (unsigned const source : a_sources) {
        reach(source);
    }
    unsigned foundNodes = 0;
    while (!places.empty()) {
        std::pop_heap(places.begin(), places.end(), std::greater<unsigned>());
        unsigned const node = a_graph.getNodeAtOrderPosition(places.back());
        places.pop_back();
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
            reach(edge.m_oppositeNode);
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
