#pragma once

#include <memory>

#include "scheduler/model/Indicators.h"
#include "scheduler/model/LocalSearchParameters.h"
#include "scheduler/search/RandomNumberProvider.h"

namespace scheduler {

class Solution;

// The loop shared by the stochastic searches: each iteration makes one random
// route move and a rearrangement on the solution's graph, rates it and keeps
// it when the variant accepts it, otherwise undoes it exactly.
class LocalSearch {
public:
    LocalSearch(Solution& a_solution, unsigned int a_seed);
    LocalSearch(LocalSearch const&) = delete;
    LocalSearch& operator=(LocalSearch const&) = delete;
    virtual ~LocalSearch();

    // Returns at once when the request has no movable node.
    void run();
    // The request's comparator: a_lhs strictly better than a_rhs.
    bool isBetter(Indicators const& a_lhs, Indicators const& a_rhs) const;
    unsigned getNmbConsecutiveNonImprovingMoves() const { return m_nmbConsecutiveNonImprovingMoves; }
    void resetNmbConsecutiveNonImprovingMoves() { m_nmbConsecutiveNonImprovingMoves = 0; }

protected:
    virtual void initialize() = 0;
    virtual bool shouldContinue() = 0;
    // May change the variant's state and draw random numbers.
    virtual bool shouldAccept(Indicators const& a_candidate) = 0;
    virtual void onIterationCompleted() = 0;
    virtual LocalSearchParameters const& getParameters() const = 0;

    RandomNumberProvider& getRandomNumberProvider() { return *m_randomNumberProvider; }
    // Replaces the provider, for tests that script the draws.
    void setRandomNumberProvider(std::unique_ptr<RandomNumberProvider> a_provider) {
        m_randomNumberProvider = std::move(a_provider);
    }

    Solution& m_solution;
    std::unique_ptr<RandomNumberProvider> m_randomNumberProvider;
    Indicators m_previousIndicators;
    unsigned m_nmbConsecutiveNonImprovingMoves = 0;
};

}  // namespace scheduler
