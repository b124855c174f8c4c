/*
 * Each function raises its exception before touching the solution, and the message names the
 * setting that avoids the phase.
 */
#include "scheduler/solver/runPhases.h"

#include "base/raise.h"
#include "scheduler/model/Exception.h"

namespace scheduler {

// ListScheduling is the other method that SchedulingAlgorithm::computeSchedule can select.
void constructByGreedyJobInsertion(Request const& /*a_request*/, Solution& /*a_solution*/, unsigned /*a_seed*/) {
    base::raise<Exception>(
        "The construction method GreedyJobInsertions is not available yet; use ListScheduling.");
}

void improveByHillClimbing(Solution& /*a_solution*/, HillClimbingParameters const& /*a_parameters*/,
                           unsigned /*a_runNumber*/, unsigned /*a_seed*/) {
    // With the flag false, computeSchedule skips this phase and goes on to the annealing check.
    base::raise<Exception>("Hill climbing is not available yet; set performHillClimbing to false.");
}

void improveBySimulatedAnnealing(Solution& /*a_solution*/, SimulatedAnnealingParameters const& /*a_parameters*/,
                                 int /*a_seed*/) {
    base::raise<Exception>("Simulated annealing is not available yet; set performSimulatedAnnealing to false.");
}

}  // namespace scheduler
