#pragma once

#include <vector>

#include "scheduler/graph/RouteMove.h"
#include "scheduler/model/HillClimbingParameters.h"
#include "scheduler/model/Indicators.h"
#include "scheduler/model/LocalSearchParameters.h"
#include "scheduler/search/LAHCBuffer.h"
#include "scheduler/search/LocalSearch.h"

namespace scheduler {

class ConjunctiveGraph;
class Solution;

// The first improvement phase of a run. Stochastic: late-acceptance hill
// climbing, the local search loop with a history whose length grows with the
// run number. BestImprovement and FirstImprovement: deterministic hill
// climbing over the route moves of critical movable nodes, until a local
// optimum.
class HillClimbing : public LocalSearch {
public:
    static void run(Solution& a_solution, HillClimbingParameters const& a_parameters, unsigned a_runNumber,
                    unsigned a_seed);
    static void runDeterministic(Solution& a_solution, HillClimbingParameters const& a_parameters);

    HillClimbing(Solution& a_solution, HillClimbingParameters const& a_parameters, std::vector<Indicators> a_history,
                 unsigned a_maxNmbOfNonimprovingMoves, unsigned a_seed);

protected:
    void initialize() override {}
    bool shouldContinue() override;
    bool shouldAccept(Indicators const& a_candidate) override;
    void onIterationCompleted() override {}
    LocalSearchParameters const& getParameters() const override { return m_parameters; }

private:
    HillClimbingParameters const& m_parameters;
    unsigned m_maxNmbOfNonimprovingMoves;
    LAHCBuffer m_lahcBuffer;
};

// Every route move that takes out the scheduled component of the movable node
// and reinserts the node's own component at a feasible combination of positions.
std::vector<RouteMove> getFeasibleRouteMoves(ConjunctiveGraph const& a_cg, unsigned a_nodeIndex);

}  // namespace scheduler
