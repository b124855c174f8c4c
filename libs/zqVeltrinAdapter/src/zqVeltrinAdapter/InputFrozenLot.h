#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "zqVeltrinAdapter/CSVParser.h"
#include "zqVeltrinAdapter/DateTime.h"
#include "zqVeltrinAdapter/LotRouteStepID.h"

namespace zqVeltrinAdapter {

// A lot route step the site has already committed to a tool (frozen-lot export).
class InputFrozenLot {
public:
    InputFrozenLot() = default;
    explicit InputFrozenLot(CSVParser& a_parser);

    static std::set<std::string> getSignature();

    LotRouteStepID m_lotRouteStepID;
    std::string m_toolID;
    DateTime m_inst;
    DateTime m_reportRunDateTime;
    std::uint32_t m_rank = 0;
};

}  // namespace zqVeltrinAdapter
