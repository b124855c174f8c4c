/*
 * Orders keys by generic constraint, then start step, then end step, which lets them serve in
 * ordered containers, and prints the three parts for messages; keys are equivalent only when all
 * three parts match.
 */
#include "zqAdapter/TimeConstraintKey.h"

#include <ostream>
#include <tuple>

namespace zqAdapter {

bool TimeConstraintKey::operator<(TimeConstraintKey const& a_other) const {
    return std::tie(m_genericTimeConstraintID, m_startRouteStepID, m_endRouteStepID) <
           std::tie(a_other.m_genericTimeConstraintID, a_other.m_startRouteStepID, a_other.m_endRouteStepID);
}

std::ostream& operator<<(std::ostream& a_stream, TimeConstraintKey const& a_key) {
    return a_stream << "GenericTimeConstraintID: " << a_key.m_genericTimeConstraintID << ", "
                    << "StartRouteStepID: " << a_key.m_startRouteStepID << ", "
                    << "EndRouteStepID: " << a_key.m_endRouteStepID;
}

}  // namespace zqAdapter
