/*
 * Orders and prints resource demands and searches lists of them by resource index alone, whatever
 * the acquire flag or setup family.
 */
#include "scheduler/model/ResourceDemand.h"

#include <algorithm>
#include <ostream>

namespace scheduler {

bool ResourceDemand::operator<(ResourceDemand const& a_other) const {
    if (m_resourceIndex != a_other.m_resourceIndex) {
        return m_resourceIndex < a_other.m_resourceIndex;
    }
    if (m_acquire != a_other.m_acquire) {
        // The flags differ here, so this demand is the smaller one exactly when its own flag is
        // false.
        return !m_acquire;
    }
    // boost::optional sorts an empty value before a set one, so neither side has to be unwrapped.
    return m_setupFamilyIndex < a_other.m_setupFamilyIndex;
}

std::ostream& operator<<(std::ostream& a_stream, ResourceDemand const& a_demand) {
    a_stream << "(" << a_demand.m_resourceIndex << (a_demand.m_acquire ? ", acquire" : ", release");
    if (a_demand.m_setupFamilyIndex) {
        a_stream << ", " << *a_demand.m_setupFamilyIndex;
    }
    return a_stream << ")";
}

bool contains(std::vector<ResourceDemand> const& a_demands, unsigned a_resourceIndex) {
    return std::any_of(a_demands.begin(), a_demands.end(),
                       [a_resourceIndex](ResourceDemand const& a_demand) { return a_demand.m_resourceIndex == a_resourceIndex; });
}

}  // namespace scheduler
