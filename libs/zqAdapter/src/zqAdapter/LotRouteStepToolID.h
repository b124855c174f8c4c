#pragma once

#include <string>

#include "zqAdapter/LotRouteStepID.h"

namespace zqAdapter {

// A lot route step on one tool; ordered by tool first.
class LotRouteStepToolID {
public:
    LotRouteStepID m_lotRouteStepID;
    std::string m_toolID;

    bool operator<(LotRouteStepToolID const& a_other) const;
};

}  // namespace zqAdapter
