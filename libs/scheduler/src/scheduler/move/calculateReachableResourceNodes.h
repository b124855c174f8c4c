#pragma once

#include <sstream>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "base/AssertionChecker.h"
#include "scheduler/model/indices.h"

namespace scheduler {

using NodeList = boost::container::small_vector<unsigned, 4>;

// Per resource, the first node of that resource's chain reached from a source
// (a source itself included), going through a_graph's topological order.
// On a ReversedGraph that is the last node of the chain from which a source
// can be reached. Entries not found stay INVALID_INDEX.
template <class Graph>
NodeList calculateReachableResourceNodes(Graph const& a_graph, NodeList const& a_resources, NodeList const& a_sources) {
    unsigned const nmbResources = a_resources.size();
    NodeList result(nmbResources, INVALID_INDEX);
    std::vector<unsigned char>& reached = a_graph.getMoveScratch().m_reached;
    reached.assign(a_graph.getNmbNodes(), 0);
    for (unsigned const source : a_sources) {
        reached[source] = 1;
    }
    unsigned foundNodes = 0;
    for (unsigned const node : a_graph.getTopologicalOrdering()) {
        if (!reached[node]) {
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
            reached[edge.m_oppositeNode] = 1;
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
