#pragma once

#include <cstdint>
#include <string>

#include <boost/optional/optional.hpp>

#include "zqVeltrinAdapter/DateTime.h"
#include "zqVeltrinAdapter/InputLot.h"
#include "zqVeltrinAdapter/LotRouteStepID.h"

namespace zqVeltrinAdapter {

// A lot route step on a tool with what the solution reports of it. Ordered by
// tool, then lot route step; the other members take no part.
class LotRouteStepToolID {
public:
    bool operator<(LotRouteStepToolID const& a_other) const;

    LotRouteStepID m_lotRouteStepID;
    std::string m_toolID;  // empty for an operation that stands for no tool step
    std::string m_maskID;
    std::uint32_t m_wafersCount = 0;
    std::uint32_t m_priority = 0;
    boost::optional<InputLot::LotPriorityClass> m_priorityClass;
    DateTime m_operationStartDateTime;
};

}  // namespace zqVeltrinAdapter
