/*
 * Gives the pair of lot and route step its ordering, equality and text form, which lets it serve
 * as a map key.
 */
#include "zqVeltrinAdapter/LotRouteStepID.h"

#include <ostream>
#include <tuple>

namespace zqVeltrinAdapter {

LotRouteStepID::LotRouteStepID(std::string const& a_lotID, std::string const& a_routeStepID)
    : m_lotID(a_lotID), m_routeStepID(a_routeStepID) {}

bool LotRouteStepID::operator<(LotRouteStepID const& a_other) const {
    // The route step decides only between equal lots: lot A with step 2 comes before lot B with
    // step 1.
    return std::tie(m_lotID, m_routeStepID) < std::tie(a_other.m_lotID, a_other.m_routeStepID);
}

bool LotRouteStepID::operator==(LotRouteStepID const& a_other) const {
    return m_lotID == a_other.m_lotID && m_routeStepID == a_other.m_routeStepID;
}

std::ostream& operator<<(std::ostream& a_stream, LotRouteStepID const& a_id) {
    return a_stream << "LotID: " << a_id.m_lotID << ", RouteStepID: " << a_id.m_routeStepID;
}

}  // namespace zqVeltrinAdapter
