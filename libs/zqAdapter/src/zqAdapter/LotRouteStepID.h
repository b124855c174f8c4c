#pragma once

#include <iosfwd>
#include <string>

namespace zqAdapter {

// A lot at one step of its route.
class LotRouteStepID {
public:
    std::string m_lotID;
    std::string m_routeStepID;

    LotRouteStepID() = default;
    LotRouteStepID(std::string const& a_lotID, std::string const& a_routeStepID)
        : m_lotID(a_lotID), m_routeStepID(a_routeStepID) {}

    bool operator<(LotRouteStepID const& a_other) const;
    bool operator==(LotRouteStepID const& a_other) const;
    bool operator!=(LotRouteStepID const& a_other) const { return !(*this == a_other); }
};

// "LotID: <lot>, RouteStepID: <step>"
std::ostream& operator<<(std::ostream& a_stream, LotRouteStepID const& a_key);

}  // namespace zqAdapter
