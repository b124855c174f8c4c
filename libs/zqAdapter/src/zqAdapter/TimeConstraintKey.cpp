#include "zqAdapter/TimeConstraintKey.h"

#include <ostream>
#include <tuple>

namespace zqAdapter {

bool TimeConstraintKey::operator<(TimeConstraintKey const& a_other) const {
    return std::tie(GenericTimeConstraintID, StartRouteStepID, EndRouteStepID) <
           std::tie(a_other.GenericTimeConstraintID, a_other.StartRouteStepID, a_other.EndRouteStepID);
}

std::ostream& operator<<(std::ostream& a_stream, TimeConstraintKey const& a_key) {
    return a_stream << "GenericTimeConstraintID: " << a_key.GenericTimeConstraintID << ", "
                    << "StartRouteStepID: " << a_key.StartRouteStepID << ", "
                    << "EndRouteStepID: " << a_key.EndRouteStepID;
}

}  // namespace zqAdapter
