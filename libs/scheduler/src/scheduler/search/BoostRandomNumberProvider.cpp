/*
 * Draws integers and reals from one shared generator, so an extra draw of either kind shifts the
 * later ones.
 */
#include "scheduler/search/BoostRandomNumberProvider.h"

#include <cstdint>

namespace scheduler {

// A negative seed wraps modulo 2^32, so -1 becomes 4294967295.
BoostRandomNumberProvider::BoostRandomNumberProvider(int a_seed)
    : m_generator(static_cast<std::uint32_t>(a_seed)), m_integerDistribution(0, 2147483647), m_realDistribution(0.0, 1.0) {}

int BoostRandomNumberProvider::generateInteger() { return m_integerDistribution(m_generator); }

double BoostRandomNumberProvider::generateDouble() { return m_realDistribution(m_generator); }

}  // namespace scheduler
