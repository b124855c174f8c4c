#pragma once

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "base/core/AssertionChecker.h"
#include "scheduler/graph/MoveScratch.h"
#include "scheduler/model/indices.h"

namespace scheduler {

using NodeList = boost::container::small_vector<unsigned, 4>;

// Per resource, the first node of that resource's chain reached from a source
// (a source itself included), going through a_graph's order (any order that
// every edge follows gives the same result) from the first source on.
// On a ReversedGraph that is the last node of the chain from which a source
// can be reached. Entries not found stay INVALID_INDEX. The reached nodes
// wait as one bit per place of the order, and a scan skips 64 empty places at
// a time, so nodes far apart in the order cost little.
template <class Graph>
NodeList calculateReachableResourceNodes(Graph const& a_graph, NodeList const& a_resources, NodeList const& a_sources) {
    unsigned const nmbResources = a_resources.size();
    NodeList result(nmbResources, INVALID_INDEX);
    // Reached flags: the entries holding the scratch's current stamp.
    MoveScratch& scratch = a_graph.getMoveScratch();
    unsigned const stamp = scratch.nextReachedStamp(a_graph.getNmbNodes());
    std::vector<unsigned>& reached = scratch.m_reachedStamps;
    // One bit per place, all clear between calls.
    std::vector<std::uint64_t>& waiting = scratch.m_reachedPlaces;
    std::size_t const nmbWords = (std::size_t{a_graph.getOrderSize()} + 63) / 64;
    if (waiting.size() != nmbWords) {
        waiting.assign(nmbWords, 0);
    }
    std::size_t word = nmbWords;
    std::size_t lastWord = 0;
    auto reach = [&](unsigned a_node) {
        if (reached[a_node] != stamp) {
            reached[a_node] = stamp;
            unsigned const position = a_graph.getOrderPosition(a_node);
            waiting[position / 64] |= std::uint64_t{1} << (position % 64);
            word = std::min<std::size_t>(word, position / 64);
            lastWord = std::max<std::size_t>(lastWord, position / 64);
        }
    };
    for (unsigned const source : a_sources) {
        reach(source);
    }
    unsigned foundNodes = 0;
    // Every node reached stands behind the one that reaches it.
    for (; word <= lastWord; ++word) {
        while (waiting[word] != 0) {
            auto const bit = static_cast<unsigned>(__builtin_ctzll(waiting[word]));
            waiting[word] &= waiting[word] - 1;
            unsigned const node = a_graph.getNodeAtOrderPosition(static_cast<unsigned>(word * 64 + bit));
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
                std::fill(waiting.begin() + static_cast<std::ptrdiff_t>(word),
                          waiting.begin() + static_cast<std::ptrdiff_t>(lastWord) + 1, std::uint64_t{0});
                return result;
            }
            for (auto const& edge : a_graph.getOutgoingEdges(node)) {
                reach(edge.m_oppositeNode);
            }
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
