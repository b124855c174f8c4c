#pragma once

#include <iosfwd>
#include <string>

namespace zqVeltrinAdapter {

// The key of one lot at one route step.
class LotRouteStepID {
public:
    LotRouteStepID() = default;
    LotRouteStepID(std::string const& a_lotID, std::string const& a_routeStepID);

    // By lot, then by route step; texts compare byte by byte.
    bool operator<(LotRouteStepID const& a_other) const;
    bool operator==(LotRouteStepID const& a_other) const;
    bool operator!=(LotRouteStepID const& a_other) const { return !(*this == a_other); }

    std::string m_lotID;
    std::string m_routeStepID;
};

// "LotID: <lot>, RouteStepID: <route step>"
std::ostream& operator<<(std::ostream& a_stream, LotRouteStepID const& a_id);

}  // namespace zqVeltrinAdapter
