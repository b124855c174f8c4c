/*
 * Orders, compares and prints pairs of lot and route step.
 */
#include "zqAdapter/LotRouteStepID.h"

#include <ostream>
#include <tuple>

namespace zqAdapter {

// Compares the lot first and the step on a tie, so ("L1", "S2") comes before ("L2", "S1"); neither
// is less exactly when operator== holds.
bool LotRouteStepID::operator<(LotRouteStepID const& a_other) const {
    return std::tie(m_lotID, m_routeStepID) < std::tie(a_other.m_lotID, a_other.m_routeStepID);
}

bool LotRouteStepID::operator==(LotRouteStepID const& a_other) const {
    return m_lotID == a_other.m_lotID && m_routeStepID == a_other.m_routeStepID;
}

std::ostream& operator<<(std::ostream& a_stream, LotRouteStepID const& a_key) {
    return a_stream << "LotID: " << a_key.m_lotID << ", " << "RouteStepID: " << a_key.m_routeStepID;
}

}  // namespace zqAdapter
