#include "scheduler/construction/GreedyJobInserter.h"

#include <algorithm>
#include <cstddef>
#include <sstream>

#include <boost/range/iterator_range.hpp>
#include <string>

#include "base/core/raise.h"
#include "scheduler/construction/GreedyJobInsertionRules.h"
#include "scheduler/construction/InsertionBound.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/model/Exception.h"
#include "scheduler/model/Logging.h"
#include "scheduler/model/Request.h"
#include "scheduler/move/InsertionPositionFinder.h"
#include "scheduler/move/MoveEvaluator.h"
#include "scheduler/solver/Solution.h"

namespace scheduler {

namespace {

template <class Describe>
[[noreturn]] void raiseNoMove(Describe a_describe) {
    std::ostringstream message;
    message << "Construction algorithm: No move found for ";
    a_describe(message);
    message << ".\n";
    base::raise<Exception>(message.str());
}

// Executes the best of the candidates under the tie-breaking comparator;
// a_describe names the step for the error when there is none. Asks the
// solution every few candidates whether to go on (a step of a large schedule
// tries thousands); false, with the graph unchanged, when it says no. With
// a_bound, the candidates sure to lose are not dated, which changes nothing in
// the choice.
template <class Describe>
bool insertBest(ConjunctiveGraph& a_cg, IndicatorComparator const& a_comparator, InsertionBound* a_bound,
                std::vector<RouteMove> const& a_candidates, Solution const& a_solution, Describe a_describe) {
    if (a_bound != nullptr) {
        std::size_t best = 0;
        if (!a_bound->findBest(a_cg, a_candidates, [&a_solution] { return a_solution.shouldContinueComputation(); },
                               best)) {
            return false;
        }
        if (best == a_candidates.size()) {
            raiseNoMove(a_describe);
        }
        execute(a_candidates[best], a_cg);
        a_bound->noteExecutedOneOf(a_candidates);
        return true;
    }
    constexpr std::size_t pollInterval = 8;
    MoveEvaluator evaluator(a_cg, a_comparator, false, false, false);
    for (std::size_t first = 0; first < a_candidates.size(); first += pollInterval) {
        if (first != 0 && !a_solution.shouldContinueComputation()) {
            return false;
        }
        std::size_t const last = std::min(first + pollInterval, a_candidates.size());
        evaluator.evaluate(boost::make_iterator_range(a_candidates.begin() + static_cast<std::ptrdiff_t>(first),
                                                      a_candidates.begin() + static_cast<std::ptrdiff_t>(last)));
    }
    if (evaluator.getBest().isNop()) {
        raiseNoMove(a_describe);
    }
    execute(evaluator.getBest(), a_cg);
    return true;
}

}  // namespace

void GreedyJobInserter::run(Request const& a_request, Solution& a_solution, unsigned a_seed) {
    GreedyJobInserter inserter(a_request, a_solution, a_seed);
    inserter.run();
}

GreedyJobInserter::GreedyJobInserter(Request const& a_request, Solution& a_solution, unsigned a_seed)
    : m_request(a_request),
      m_rclSize(getRclSize(a_request)),
      m_solution(a_solution),
      m_unscheduledJobs(computeJobPermutation()),
      m_randomNumberProvider(static_cast<int>(a_seed)) {
    BASE_LOG(getLogger(), info) << "Initialized GreedyJobInserter with an RCL size of " << m_rclSize;
}

unsigned GreedyJobInserter::getRclSize(Request const& a_request) {
    return GreedyJobInsertionRules::getRclSize(a_request);
}

std::vector<unsigned> GreedyJobInserter::computeJobPermutation() const {
    return GreedyJobInsertionRules::computeJobPermutation(m_solution.m_cg.getPreprocessor());
}

IndicatorComparator GreedyJobInserter::getTieBreakingComparator() const {
    return IndicatorComparator(
        GreedyJobInsertionRules::getTieBreakingObjectiveFunction(m_request.m_objectiveFunction));
}

unsigned GreedyJobInserter::popUnscheduledJob() {
    return GreedyJobInsertionRules::popJob(m_unscheduledJobs, m_rclSize, m_randomNumberProvider.generateInteger());
}

void GreedyJobInserter::run() {
    ConjunctiveGraph& cg = m_solution.m_cg;
    auto const& routes = cg.getRoutes();
    IndicatorComparator const comparator = getTieBreakingComparator();
    unsigned const nmbSamples =
        m_request.m_parameters.m_constructionHeuristicParameters.m_tournamentSize.value_or(0);
    bool const useTournament = m_request.m_parameters.m_constructionHeuristicParameters.m_tournamentSize.has_value();
    InsertionBound bound(cg, comparator);
    InsertionBound* const useBound = InsertionBound::isApplicable(cg) ? &bound : nullptr;

    while (!unscheduledJobsEmpty()) {
        unsigned const job = popUnscheduledJob();
        unsigned const first = cg.getJobData(job).m_firstNodeIndex;
        if (!insertBest(cg, comparator, useBound, InsertionPositionFinder::findInsertions(cg, {first}), m_solution,
                        [job](std::ostream& a_stream) { a_stream << "the initial node of job " << job; })) {
            m_solution.update(cg.computeIndicators());
            return;
        }

        unsigned current = first;
        while (routes.getOutgoingEdges(current).size() != 0) {
            std::vector<RouteMove> candidates;
            std::vector<unsigned> const successors = [&] {
                std::vector<unsigned> nodes;
                for (auto const& edge : routes.getOutgoingEdges(current)) {
                    nodes.push_back(edge.m_oppositeNode);
                }
                return nodes;
            }();
            unsigned last = current;
            for (unsigned const successor : successors) {
                if (!m_solution.shouldContinueComputation()) {
                    m_solution.update(cg.computeIndicators());
                    return;
                }
                std::vector<unsigned> piece{successor};
                while (!cg.getNodeData(piece.back()).m_isSeparator &&
                       routes.getOutgoingEdges(piece.back()).size() != 0) {
                    piece.push_back(routes.getOutgoingEdges(piece.back()).front().m_oppositeNode);
                }
                std::vector<RouteMove> found = InsertionPositionFinder::findInsertions(cg, piece);
                std::move(found.begin(), found.end(), std::back_inserter(candidates));
                last = piece.back();
            }
            if (useTournament) {
                std::vector<RouteMove> sampled;
                auto const nmbCandidates = static_cast<unsigned>(candidates.size());
                unsigned const nmbDraws = std::min(nmbSamples, nmbCandidates);
                sampled.reserve(nmbDraws);
                for (unsigned i = 0; i < nmbDraws; ++i) {
                    sampled.push_back(
                        candidates[static_cast<unsigned>(m_randomNumberProvider.generateInteger()) % nmbCandidates]);
                }
                candidates = std::move(sampled);
            }
            unsigned const operation = cg.getOperationIndex(current);
            if (!insertBest(cg, comparator, useBound, candidates, m_solution, [job, operation](std::ostream& a_stream) {
                    a_stream << "job " << job << ", operation " << operation;
                })) {
                m_solution.update(cg.computeIndicators());
                return;
            }
            m_solution.emitIfRequested(ResponseType::Incomplete);
            current = last;
        }
    }
    m_solution.notifyConstructionCompleted();
}

}  // namespace scheduler
