#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "zqVeltrinAdapter/CSVParser.h"

namespace zqVeltrinAdapter {

// One tool with its load ports and mask library (tool export).
class InputTool {
public:
    InputTool() = default;
    explicit InputTool(CSVParser& a_parser);

    static std::set<std::string> getSignature();

    std::string m_toolID;
    std::uint32_t m_lotsLoadPortsCount = 0;
    std::uint32_t m_masksLoadPortsCount = 0;
    std::uint32_t m_masksLibrarySize = 0;
    std::string m_changeoverTimeHardwareType;
};

}  // namespace zqVeltrinAdapter
