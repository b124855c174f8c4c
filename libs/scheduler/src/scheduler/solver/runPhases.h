#pragma once

namespace scheduler {

class HillClimbingParameters;
class Request;
class SimulatedAnnealingParameters;
class Solution;

// The phases of one run that the driver calls by configuration: the greedy
// construction and the two local searches. Each reports through the solution.
// Until their engines are built they raise scheduler::Exception saying so; a
// request that asks for them fails instead of running something else.

// Randomized greedy job insertion with the run's seed.
void constructByGreedyJobInsertion(Request const& a_request, Solution& a_solution, unsigned a_seed);
// Hill climbing of the constructed schedule.
void improveByHillClimbing(Solution& a_solution, HillClimbingParameters const& a_parameters, unsigned a_runNumber,
                           unsigned a_seed);
// Simulated annealing of the schedule that hill climbing left.
void improveBySimulatedAnnealing(Solution& a_solution, SimulatedAnnealingParameters const& a_parameters, int a_seed);

}  // namespace scheduler
