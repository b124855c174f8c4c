#pragma once
// The steps of a greedy construction for engine tests: a job's first node,
// then the pieces that follow the last inserted one (a route-graph successor
// up to the next separator), and the candidates of a step.

#include <vector>

#include <gtest/gtest.h>

#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/move/InsertionPositionFinder.h"

namespace scheduler::test {

// The pieces greedy insertion takes after inserting a_last; none at the end of the route.
inline std::vector<std::vector<unsigned>> getNextPieces(ConjunctiveGraph const& a_cg, unsigned a_last) {
    auto const& routes = a_cg.getRoutes();
    std::vector<std::vector<unsigned>> pieces;
    for (auto const& edge : routes.getOutgoingEdges(a_last)) {
        std::vector<unsigned> piece{edge.m_oppositeNode};
        while (!a_cg.getNodeData(piece.back()).m_isSeparator && routes.getOutgoingEdges(piece.back()).size() != 0) {
            piece.push_back(routes.getOutgoingEdges(piece.back()).front().m_oppositeNode);
        }
        pieces.push_back(piece);
    }
    return pieces;
}

// Every position of every piece, in the pieces' order.
inline std::vector<RouteMove> getCandidates(ConjunctiveGraph& a_cg, std::vector<std::vector<unsigned>> const& a_pieces) {
    std::vector<RouteMove> candidates;
    for (std::vector<unsigned> const& piece : a_pieces) {
        std::vector<RouteMove> found = InsertionPositionFinder::findInsertions(a_cg, piece);
        candidates.insert(candidates.end(), found.begin(), found.end());
    }
    return candidates;
}

// Every job in index order, piece by piece as greedy insertion takes it:
// a_step(job, candidates) gets the candidates of each step and must execute
// one of them. Ends at the first fatal failure (wrap the call in
// ASSERT_NO_FATAL_FAILURE).
template <class Step>
void forEachGreedyStep(ConjunctiveGraph& a_cg, Step a_step) {
    for (unsigned job = 0; job < a_cg.getNmbJobs(); ++job) {
        unsigned const first = a_cg.getJobData(job).m_firstNodeIndex;
        if (first == INVALID_INDEX) {
            continue;
        }
        std::vector<std::vector<unsigned>> pieces{{first}};
        while (!pieces.empty()) {
            std::vector<RouteMove> const candidates = getCandidates(a_cg, pieces);
            ASSERT_FALSE(candidates.empty());
            a_step(job, candidates);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
            pieces = getNextPieces(a_cg, pieces.back().back());
        }
    }
}

}  // namespace scheduler::test
