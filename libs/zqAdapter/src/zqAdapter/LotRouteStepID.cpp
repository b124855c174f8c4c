#include "zqAdapter/LotRouteStepID.h"

#include <ostream>
#include <tuple>

namespace zqAdapter {

bool LotRouteStepID::operator<(LotRouteStepID const& a_other) const {
    return std::tie(LotID, RouteStepID) < std::tie(a_other.LotID, a_other.RouteStepID);
}

bool LotRouteStepID::operator==(LotRouteStepID const& a_other) const {
    return LotID == a_other.LotID && RouteStepID == a_other.RouteStepID;
}

std::ostream& operator<<(std::ostream& a_stream, LotRouteStepID const& a_key) {
    return a_stream << "LotID: " << a_key.LotID << ", " << "RouteStepID: " << a_key.RouteStepID;
}

}  // namespace zqAdapter
