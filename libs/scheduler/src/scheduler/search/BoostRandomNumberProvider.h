#pragma once

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>
#include <boost/random/uniform_real_distribution.hpp>

#include "scheduler/search/RandomNumberProvider.h"

namespace scheduler {

// Both kinds of numbers from one 32-bit Mersenne twister, so the sequence is
// fixed by the seed and the order of the calls.
class BoostRandomNumberProvider : public RandomNumberProvider {
public:
    explicit BoostRandomNumberProvider(int a_seed);

    int generateInteger() override;
    double generateDouble() override;

private:
    boost::random::mt19937 m_generator;
    boost::random::uniform_int_distribution<int> m_integerDistribution;
    boost::random::uniform_real_distribution<double> m_realDistribution;
};

}  // namespace scheduler
