#pragma once

#include <set>
#include <string>

#include "zqVeltrinAdapter/CSVParser.h"
#include "zqVeltrinAdapter/Duration.h"

namespace zqVeltrinAdapter {

// The time to carry a lot from one tool to another (transport time export).
class InputTransportTime {
public:
    InputTransportTime() = default;
    explicit InputTransportTime(CSVParser& a_parser);

    static std::set<std::string> getSignature();

    std::string m_fromTool;
    std::string m_toTool;
    Duration m_transportTime;
};

}  // namespace zqVeltrinAdapter
