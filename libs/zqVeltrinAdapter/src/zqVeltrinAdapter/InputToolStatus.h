#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "zqVeltrinAdapter/CSVParser.h"
#include "zqVeltrinAdapter/DateTime.h"

namespace zqVeltrinAdapter {

// One period of a load port of a tool (tool status export).
class InputToolStatus {
public:
    InputToolStatus() = default;
    explicit InputToolStatus(CSVParser& a_parser);

    static std::set<std::string> getSignature();

    std::string m_toolID;
    std::uint32_t m_loadPortIndex = 0;
    DateTime m_startDateTime;
    DateTime m_endDateTime;
    DateTime m_reportRunDateTime;
};

}  // namespace zqVeltrinAdapter
