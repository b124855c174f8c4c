#pragma once

#include <cstdint>
#include <string>

#include <boost/optional/optional.hpp>
#include <boost/property_tree/ptree.hpp>

#include "zqVeltrinAdapter/DateTime.h"
#include "zqVeltrinAdapter/InputLot.h"
#include "zqVeltrinAdapter/LotRouteStepID.h"

namespace zqVeltrinAdapter {

// One lot at one route step on one tool, as the solution reports it.
class OutputLotRouteStep {
public:
    // Attributes only; the caller names the element.
    boost::property_tree::ptree getPropertyTree() const;

    LotRouteStepID m_lotRouteStepID;
    std::uint32_t m_waferCount = 0;
    std::uint32_t m_priority = 0;
    boost::optional<InputLot::LotPriorityClass> m_priorityClass;
    DateTime m_operationStartDateTime;
    std::string m_toolID;
    std::string m_maskID;
    DateTime m_startDateTime;
    DateTime m_endDateTime;
    bool m_isFrozen = false;
};

}  // namespace zqVeltrinAdapter
