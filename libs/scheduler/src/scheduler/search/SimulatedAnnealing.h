#pragma once

#include <vector>

#include "scheduler/model/Indicators.h"
#include "scheduler/model/LocalSearchParameters.h"
#include "scheduler/search/AnnealingRating.h"
#include "scheduler/search/LocalSearch.h"

namespace scheduler {

class SimulatedAnnealingParameters;
class Solution;

// The second improvement phase of a run: the local search loop accepting a
// candidate that is not worse, and a worse one with probability
// exp(-(increase of the aggregate) / T). T starts at a quantile of the
// aggregate increases of sampled neighbours and falls by coolingFactor after
// every iteration.
class SimulatedAnnealing : public LocalSearch {
public:
    static void run(Solution& a_solution, SimulatedAnnealingParameters const& a_parameters, int a_seed);

    SimulatedAnnealing(Solution& a_solution, SimulatedAnnealingParameters const& a_parameters, int a_seed);

    // Indicators of initialTemperatureNmbSamples random neighbours of the
    // current schedule, each made and undone in place.
    std::vector<Indicators> getSamples();
    double aggregate(Indicators const& a_indicators) const { return m_rating.aggregate(a_indicators); }
    double getCurrentTemperature() const { return m_currentTemperature; }

protected:
    void initialize() override;
    bool shouldContinue() override;
    bool shouldAccept(Indicators const& a_candidate) override;
    void onIterationCompleted() override;
    LocalSearchParameters const& getParameters() const override;

private:
    SimulatedAnnealingParameters const& m_parameters;
    double m_currentTemperature = 0.0;
    AnnealingRating m_rating;
};

}  // namespace scheduler
