/*
 * Supplies the annealing rules to the LocalSearch loop. initialize samples random neighbours and
 * lets the rating derive its weights and the starting temperature, shouldAccept weighs worse
 * candidates against that temperature, and onIterationCompleted lowers it. aggregate depends on
 * the weights, so it can be used only after initialize.
 */
#include "scheduler/search/SimulatedAnnealing.h"

#include <cmath>

#include "base/core/AssertionChecker.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/model/SimulatedAnnealingParameters.h"
#include "scheduler/move/MoveEnvironment.h"
#include "scheduler/search/RandomNumberProvider.h"
#include "scheduler/search/performRandomMove.h"
#include "scheduler/solver/Solution.h"

namespace scheduler {

void SimulatedAnnealing::run(Solution& a_solution, SimulatedAnnealingParameters const& a_parameters, int a_seed) {
    SimulatedAnnealing search(a_solution, a_parameters, a_seed);
    search.LocalSearch::run();
}

SimulatedAnnealing::SimulatedAnnealing(Solution& a_solution, SimulatedAnnealingParameters const& a_parameters,
                                       int a_seed)
    : LocalSearch(a_solution, static_cast<unsigned>(a_seed)),
      m_parameters(a_parameters),
      m_rating(a_solution.m_cg.getIndicatorComparator(), a_solution.m_cg.getUtopiaIndicators()) {}

std::vector<Indicators> SimulatedAnnealing::getSamples() {
    unsigned const nmbSamples = m_parameters.m_initialTemperatureNmbSamples;
    BASE_ASSERT(nmbSamples > 0);
    ConjunctiveGraph& cg = m_solution.m_cg;
    std::vector<Indicators> samples;
    samples.reserve(nmbSamples);
    for (unsigned i = 0; i < nmbSamples; ++i) {
        // No search follows a stop, so sampling ends with the samples taken.
        if (cg.isStopRequested(cg.getNmbNodes())) {
            break;
        }
        // Never committed, so the move is undone at the end of each pass and the next sample
        // starts from the same schedule. The indicators have to be read before that.
        auto const environment = MoveEnvironment<RouteMove>::fromExecuted(
            cg, performRandomMove(*m_randomNumberProvider, cg), m_parameters.m_performResequencing,
            m_parameters.m_performReassignment);
        samples.push_back(cg.computeIndicators());
    }
    return samples;
}

void SimulatedAnnealing::initialize() {
    Indicators const current = m_solution.m_cg.computeIndicators();
    // With no samples, or none that is worse, the temperature is 0.0.
    m_currentTemperature =
        m_rating.initialize(current, getSamples(), m_parameters.m_initialTemperatureQuantile);
}

bool SimulatedAnnealing::shouldContinue() {
    return getNmbConsecutiveNonImprovingMoves() < m_parameters.m_maxNmbOfNonimprovingMoves &&
           m_solution.shouldContinueComputation();
}

bool SimulatedAnnealing::shouldAccept(Indicators const& a_candidate) {
    // Equal or better candidates return without a random draw, so the draws that follow depend on
    // the path of the search.
    if (!isBetter(m_previousIndicators, a_candidate)) {
        return true;
    }
    // An increase of 2 at temperature 4 gives exp(-0.5), about 0.61. If the comparator calls a
    // candidate worse but its aggregate is not larger, a positive temperature gives at least 1 and
    // the candidate passes.
    double const probability =
        std::exp(-(aggregate(a_candidate) - aggregate(m_previousIndicators)) / m_currentTemperature);
    return m_randomNumberProvider->generateDouble() <= probability;
}

void SimulatedAnnealing::onIterationCompleted() {
    // Applied after rejections too: a start of 10 with factor 0.9 is 8.1 after two iterations.
    m_currentTemperature *= m_parameters.m_coolingFactor;
}

LocalSearchParameters const& SimulatedAnnealing::getParameters() const {
    return m_parameters;
}

}  // namespace scheduler
