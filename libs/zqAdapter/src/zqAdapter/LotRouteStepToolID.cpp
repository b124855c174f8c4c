/*
 * Compares the tool, then the lot, then the step, which keeps a tool's entries together when
 * sorted.
 */
#include "zqAdapter/LotRouteStepToolID.h"

namespace zqAdapter {

bool LotRouteStepToolID::operator<(LotRouteStepToolID const& a_other) const {
    if (m_toolID != a_other.m_toolID) {
        return m_toolID < a_other.m_toolID;
    }
    return m_lotRouteStepID < a_other.m_lotRouteStepID;
}

}  // namespace zqAdapter
