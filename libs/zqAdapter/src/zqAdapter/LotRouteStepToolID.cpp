#include "zqAdapter/LotRouteStepToolID.h"

namespace zqAdapter {

bool LotRouteStepToolID::operator<(LotRouteStepToolID const& a_other) const {
    if (ToolID != a_other.ToolID) {
        return ToolID < a_other.ToolID;
    }
    return m_lotRouteStepID < a_other.m_lotRouteStepID;
}

}  // namespace zqAdapter
